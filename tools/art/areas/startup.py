"""The login road's own pictures, drawn to the places and colours the screens give their texts.

The login and registration forms: the typed text is white, so the fields it is typed into are
dark. The role screen: the hero's description is white on its plate, so the plate is dark; the
sex words are brown, so a light plate stands behind the controls; the selection frame goes round
the chosen card and leaves its hero's name in sight; the standing sparks are as large as the
hero's figure and go round it; the name is typed in red on a black plate. The loading pictures leave the progress bar below them free.
"""
import math

import draw as D

FIELD = "#26303f"          # a text field under white typed text
FIELD_RIM = "#8aa0c0"

# The role screen's standing effects (their pictures are as large as the hero's figure).
ROLE_AURAS = {790: "#ffb0d0", 791: "#ffe080", 792: "#ffffff", 793: "#ff90c0", 796: "#90d0ff", 797: "#c0e8ff",
              799: "#b0f090", 800: "#ffffff", 802: "#e0ff90", 803: "#90f0c0", 808: "#70c060"}

# The loading pictures' bottom band stays empty: the bar stands there (150 below the middle,
# the picture's middle 68 above it). Standing 68 above the middle, a picture 504 high reaches
# the screen's top edge, so no black band is left above it.
LOADING_FREE_BAND = 62


def field(s, x, y, w, h):
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="8" fill="%s" stroke="%s" stroke-width="2.5"/>'
          % (x, y, w, h, FIELD, D.OL))
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="6" fill="none" stroke="%s" stroke-width="1.2" '
          'opacity="0.6"/>' % (x + 3, y + 3, w - 6, h - 6, FIELD_RIM))


def login_form(s):
    # The boxes (250 x 36) start 75 left of the middle, 72 and 2 above it.
    D.form(s, "登录", [(95, 78, "账号", "middle"), (95, 148, "密码", "middle")])
    field(s, 151, 58, 258, 40)
    field(s, 151, 128, 258, 40)


def register_form(s):
    # The picture (378 x 390) is centred on the 378 x 296 panel, so it reaches 47 past both of
    # the panel's edges: round the four boxes (249 x 39 at x 238 and y 279, 208, 142, 76) and the
    # two buttons under them (y -26), and no lower, where the title's start button stands. The
    # form starts 30 below the picture's top, clear of the title above it; that strip is empty.
    top = 30
    rows = [64 - top, 135 - top, 201 - top, 267 - top]
    full = s.h
    s.h = full - top
    s.add('<g transform="translate(0 %d)">' % top)
    D.form(s, None, [(58, y, label, "middle") for y, label in zip(rows, ("账号", "密码", "确认密码", "邮箱"))])
    for y in rows:
        field(s, 110, y - 22, 256, 44)
    s.text(s.w / 2, rows[-1] + 40, "账号与密码至少六个字符", 15, fill="#8a6a40", stroke="#fff4d8", weight="normal")
    s.add('</g>')
    s.h = full


def role_background(s):
    w, h = s.w, s.h
    D.sky(s, "#4a6a9a", "#f0e0c0", seed=3)
    s.add('<rect width="%d" height="%d" fill="#101820" opacity="0.55"/>' % (w, h))
    # The light plate behind the sex words (brown), the name plate, the dice and the enter button:
    # 195 to 475 right of the middle, 128 to 316 below it.
    x0, x1, y0, y1 = w / 2 + 195, w / 2 + 475, h / 2 + 128, h / 2 + 316
    s.shaded(D.rrect(x0, y0, x1 - x0, y1 - y0, 18), "#f6e3b4", "#dcc089", 3)


def role_introduction(s):
    w, h = s.w, s.h
    D.panel(s, "#34405a", "#28324a", inner=False)
    s.add('<rect x="8" y="8" width="%.1f" height="%.1f" rx="12" fill="none" stroke="#e8c060" stroke-width="2" '
          'stroke-dasharray="8 5" opacity="0.7"/>' % (w - 16, h - 16))


def selection_frame(s):
    """A frame round the chosen card: the card (8 units smaller on each side) stays uncovered."""
    w, h = s.w, s.h
    s.add('<rect x="3.5" y="3.5" width="%.1f" height="%.1f" rx="18" fill="none" stroke="#fff4a0" stroke-width="7" '
          'opacity="0.5"/>' % (w - 7, h - 7))
    s.add('<rect x="4" y="4" width="%.1f" height="%.1f" rx="18" fill="none" stroke="%s" stroke-width="4"/>'
          % (w - 8, h - 8, D.OL))
    s.add('<rect x="4" y="4" width="%.1f" height="%.1f" rx="18" fill="none" stroke="#f0d040" stroke-width="2.5"/>'
          % (w - 8, h - 8))


def name_plate(s):
    """The plate under the name field: dark, as the typed name is red and its placeholder white;
    inset in its box so the dice beside it stays uncovered."""
    w, h = s.w, s.h
    s.add('<rect x="12" y="3" width="%.1f" height="%.1f" rx="8" fill="#0c0c12" stroke="%s" stroke-width="2.5"/>'
          % (w - 24, h - 6, D.OL))
    s.add('<rect x="15" y="6" width="%.1f" height="%.1f" rx="6" fill="none" stroke="%s" stroke-width="1.2" '
          'opacity="0.6"/>' % (w - 30, h - 12, FIELD_RIM))


def dice(s):
    D.button(s, "#f8f8f8", "")
    w, h = s.w, s.h
    for dx, dy in ((-.2, -.2), (.2, .2), (0, 0), (.2, -.2), (-.2, .2)):
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#d03030"/>' % (w * (.5 + dx), h * (.5 + dy), w * .07))


def role_aura(s, effect_id, frame):
    """Sparks round the edge of the figure's box and a glow under its feet; the middle stays clear."""
    w, h = s.w, s.h
    colour = ROLE_AURAS[effect_id]
    f = int(frame) if frame is not None else 0
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" opacity="%.2f"/>'
          % (w / 2, h * 0.9, w * (0.36 + 0.03 * f), h * 0.045, colour, 0.22 + 0.05 * (f % 2)))
    seed = effect_id * 7
    for i in range(7):
        a = (i / 7.0 + f * 0.035 + (seed % 13) / 13.0) * 2 * math.pi
        # on an ellipse wider than the hero's head and body
        x = w / 2 + math.cos(a) * w * 0.44
        y = h * 0.5 + math.sin(a) * h * 0.42
        # none over the hero's head, where a wider window brings the screen's logo near
        if y < h * 0.3:
            continue
        r = 6 + ((i + f) % 3) * 2.5
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="0.35"/>' % (x, y, r * 1.3, colour))
        s.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" '
              'fill="%s" stroke="%s" stroke-width="1.3" opacity="0.95"/>'
              % (x, y - r * 2, x, y, x + r * 2, y, x, y, x, y + r * 2, x, y, x - r * 2, y, x, y, x, y - r * 2,
                 D.light(colour, 0.4), D.OL))


def loading_picture(s, n):
    inner = D.Svg(s.w, s.h - LOADING_FREE_BAND)
    D.loading_art(inner, n)
    s.defs += inner.defs
    cid = s.uid()
    s.defs.append('<clipPath id="%s"><rect width="%d" height="%d"/></clipPath>' % (cid, inner.w, inner.h))
    s.add('<g clip-path="url(#%s)">%s</g>' % (cid, "".join(inner.parts)))
    s.add('<rect x="0" y="0" width="%d" height="%d" fill="none" stroke="%s" stroke-width="4"/>' % (inner.w, inner.h, D.OL))


def draw(row, s):
    name = row[0]
    base = name.split("/")[-1][:-4]
    if name == "login/login.png":
        login_form(s)
    elif name == "login/login_registration_id.png":
        register_form(s)
    elif name == "role/creat_hero_background_dark.png":
        role_background(s)
    elif name == "role/creat_hero_introduction.png":
        role_introduction(s)
    elif name == "role/creat_hero_portraits2.png":
        selection_frame(s)
    elif name == "role/creat_hero_name.png":
        name_plate(s)
    elif name == "role/creat_hero_dice.png":
        dice(s)
    elif name.startswith("data/res/background/resource_loading_"):
        loading_picture(s, int(base[-1]))
    elif name.startswith("data/res/gameEffect/fx_"):
        parts = base.split("_")
        if int(parts[1]) not in ROLE_AURAS:
            return False
        role_aura(s, int(parts[1]), parts[2] if len(parts) > 2 else None)
    else:
        return False
    return True
