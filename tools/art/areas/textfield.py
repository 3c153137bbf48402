# The text fields: a flat face the typed text stands on, so the text's own colour decides
# its contrast. The face stays one colour (no shading under the letters).
import draw as D

FIELDS = {"comm/textfield_dark.png": ("#14161f", "#5a4a3a"), "comm/textfield_light.png": ("#fff8e8", D.OL)}


def draw(row, s):
    name = row[0]
    if name not in FIELDS:
        return False
    face, rim = FIELDS[name]
    w, h = s.w, s.h
    sw = 2.5
    s.add(D.rrect(sw / 2, sw / 2, w - sw, h - sw, 9).replace("/>", ' fill="%s" stroke="%s" stroke-width="%.1f"/>'
                                                             % (face, rim, sw), 1))
    return True
