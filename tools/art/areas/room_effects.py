"""The battle room's effects: the flash over a figure that sits down, the side rings under the
figures, the tables' glow and sparks, and the room's decorations (two corner braziers, the side
banners and the crystal lamps). Frame pictures end in _0.._3; the plain name is the first frame.
"""
import math
import re

import draw as D

# The two sides as the battle colours them: seats 0-3 (left) red, seats 4-7 (right) blue.
LEFT = "#ff5050"
RIGHT = "#4a90ff"
GOLD = "#ffd040"


def _frame(base):
    m = re.match(r"(room_[a-z_]+?)(?:_(\d))?$", base)
    return (m.group(1), int(m.group(2)) if m.group(2) else 0) if m else (None, 0)


def _attrs(fill, sw=2.0, extra=""):
    return ' fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"%s/>' % (fill, D.OL, sw, extra)


def _twinkle(s, cx, cy, r, colour, opacity=1.0):
    """A four-point star with a white heart."""
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.32
        a = i * math.pi / 4 - math.pi / 2
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    s.add('<g opacity="%.2f">' % opacity)
    s.add(D.poly(pts).replace("/>", _attrs(colour, max(1.0, r / 6))))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff"/>' % (cx, cy, r * 0.22))
    s.add('</g>')


def _flame(s, cx, base_y, height, width, colour, f):
    """A flame standing on (cx, base_y), its tip leaning with the frame."""
    lean = (-0.18, 0.1, 0.2, -0.06)[f] * width
    tall = height * (1.0, 0.9, 1.06, 0.95)[f]
    outer = ('<path d="M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z"/>'
             % (cx - width / 2, base_y,
                cx - width * 0.7, base_y - tall * 0.45, cx + lean - width * 0.2, base_y - tall * 0.7, cx + lean, base_y - tall,
                cx + lean + width * 0.25, base_y - tall * 0.65, cx + width * 0.7, base_y - tall * 0.4, cx + width / 2, base_y))
    s.shaded(outer, D.light(colour, 0.25), colour, 2)
    inner_h, inner_w = tall * 0.55, width * 0.5
    s.add('<path d="M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" fill="%s"/>'
          % (cx - inner_w / 2, base_y,
             cx - inner_w * 0.6, base_y - inner_h * 0.5, cx + lean * 0.6, base_y - inner_h * 0.8, cx + lean * 0.6, base_y - inner_h,
             cx + lean * 0.6 + inner_w * 0.3, base_y - inner_h * 0.6, cx + inner_w * 0.6, base_y - inner_h * 0.4, cx + inner_w / 2, base_y,
             "#fff6c0"))


def brazier(s, colour, f):
    w, h = s.w, s.h
    cx = w / 2
    # the glow the fire throws
    s.defs.append('<radialGradient id="glow"><stop offset="0" stop-color="%s" stop-opacity="0.55"/>'
                  '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (colour, colour))
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="url(#glow)"/>'
          % (cx, h * 0.28, w * (0.48 + 0.02 * f), h * (0.26 + 0.01 * f)))
    # the stand: foot, post and bowl, dark iron
    iron, iron_dark = "#6a5a50", "#463a34"
    s.shaded(D.rrect(cx - w * 0.3, h * 0.9, w * 0.6, h * 0.08, 3), D.light(iron, 0.1), iron_dark, 2)
    s.shaded(D.rrect(cx - w * 0.08, h * 0.5, w * 0.16, h * 0.42, 3), D.light(iron, 0.15), iron_dark, 2)
    s.shaded(D.rrect(cx - w * 0.16, h * 0.62, w * 0.32, h * 0.05, 2), "#c89a50", "#94703a", 1.5)
    bowl = ('<path d="M%.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f L%.1f %.1f Z"/>'
            % (cx - w * 0.42, h * 0.38, cx + w * 0.42, h * 0.38, cx + w * 0.4, h * 0.5, cx + w * 0.1, h * 0.52,
               cx, h * 0.53, cx - w * 0.1, h * 0.52, cx - w * 0.42, h * 0.38))
    # the flame behind the bowl's rim, then the rim over its foot
    _flame(s, cx, h * 0.4, h * 0.36, w * 0.62, colour, f)
    s.shaded(bowl, "#c89a50", "#94703a", 2)
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="2" fill="#ffe090" opacity="0.6"/>'
          % (cx - w * 0.34, h * 0.395, w * 0.68, h * 0.02))
    # sparks rising from it
    for k in range(3):
        t = ((f + k * 1.4) % 4) / 4.0
        x = cx + (k - 1) * w * 0.18 + math.sin(t * 6 + k) * 3
        y = h * 0.08 + (1 - t) * h * 0.12
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="%.2f"/>'
              % (x, y, 2.2 - t, D.light(colour, 0.5), 1 - t * 0.7))


def banner(s, f):
    w, h = s.w, s.h
    # the pole with its golden knob
    s.shaded(D.rrect(w * 0.12, h * 0.08, w * 0.09, h * 0.9, 2), "#b5794a", "#8a5530", 2)
    s.shaded(D.ellipse(w * 0.165, h * 0.07, w * 0.09, w * 0.09), D.light(GOLD, 0.2), "#c8a030", 2)
    # the cloth, its free edge waving with the frame
    x0, y0, y1 = w * 0.21, h * 0.13, h * 0.72
    ph = f * math.pi / 2
    pts = [(x0, y0)]
    for i in range(1, 9):
        t = i / 8.0
        pts.append((x0 + t * (w * 0.74), y0 + math.sin(ph + t * 3.0) * 4 * t))
    tail = w * 0.95
    pts.append((tail + math.sin(ph + 3.0) * 2, (y0 + y1) / 2 + math.sin(ph + 3.3) * 3))
    for i in range(8, -1, -1):
        t = i / 8.0
        pts.append((x0 + t * (w * 0.74), y1 + math.sin(ph + t * 3.0 + 0.4) * 4 * t - t * h * 0.06))
    s.shaded(D.poly(pts), "#e0553a", "#b03a26", 2)
    # a golden border stripe and the star of the arena
    s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="3" opacity="0.9"/>'
          % (x0 + 3, y0 + 3, x0 + 3, y1 - 3, GOLD))
    _twinkle(s, w * 0.55, (y0 + y1) / 2 + math.sin(ph + 1.5) * 2, w * 0.2, GOLD)


def lamp(s, f):
    w, h = s.w, s.h
    cx = w / 2
    glow = 0.35 + 0.15 * (1, 2, 3, 2)[f] / 3.0
    s.defs.append('<radialGradient id="lampglow"><stop offset="0" stop-color="#80f0ff" stop-opacity="%.2f"/>'
                  '<stop offset="1" stop-color="#80f0ff" stop-opacity="0"/></radialGradient>' % glow)
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#lampglow)"/>' % (cx, h * 0.38, w * 0.5))
    # a stone pedestal
    s.shaded(D.rrect(cx - w * 0.36, h * 0.8, w * 0.72, h * 0.16, 4), "#b8b0a8", "#888078", 2)
    s.shaded(D.rrect(cx - w * 0.2, h * 0.6, w * 0.4, h * 0.22, 3), "#a8a098", "#787068", 2)
    # the crystal cluster: a tall one between two short ones
    for dx, top, half in ((-0.2, 0.36, 0.1), (0.2, 0.4, 0.1), (0.0, 0.1, 0.15)):
        x = cx + dx * w
        pts = [(x - half * w, h * 0.62), (x - half * w, h * (top + 0.12)), (x, h * top),
               (x + half * w, h * (top + 0.12)), (x + half * w, h * 0.62)]
        s.shaded(D.poly(pts), "#c8fbff", "#58c8e0", 2)
        s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="#ffffff" stroke-width="1.5" opacity="0.8"/>'
              % (x - half * w * 0.4, h * (top + 0.14), x - half * w * 0.4, h * 0.58))
    _twinkle(s, cx + (-0.22, 0.25, 0.1, -0.05)[f] * w, h * (0.14, 0.3, 0.2, 0.08)[f], w * 0.1, "#e8ffff", 0.9)


def seat_flash(s, f):
    w, h = s.w, s.h
    cx, cy = w / 2, h / 2
    t = (f + 1) / 4.0
    R = min(w, h) / 2 - 3
    s.add('<g opacity="%.2f">' % (1.0 - 0.6 * t))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
          % (cx, cy, R * (0.35 + 0.6 * t), D.OL, 7 - 4 * t))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
          % (cx, cy, R * (0.35 + 0.6 * t), GOLD, 4 - 2.5 * t))
    for i in range(6):
        a = i * math.pi / 3 + t * 0.8
        rr = R * (0.25 + 0.65 * t)
        _twinkle(s, cx + rr * math.cos(a), cy + rr * math.sin(a), R * (0.2 - 0.1 * t), D.light(GOLD, 0.3))
    s.add('</g>')


def side_ring(s, colour):
    w, h = s.w, s.h
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" fill-opacity="0.45" stroke="%s" stroke-width="3"/>'
          % (w / 2, h / 2, w / 2 - 3, h / 2 - 3, colour, D.dark(colour, 0.2)))
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="#ffffff" stroke-width="2" '
          'stroke-dasharray="7 5" opacity="0.85"/>' % (w / 2, h / 2, w / 2 - 10, h / 2 - 7))


def table_glow(s):
    w, h = s.w, s.h
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="%s" stroke-width="9" opacity="0.35"/>'
          % (w / 2, h / 2, w / 2 - 6, h / 2 - 6, GOLD))
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="#fff0b0" stroke-width="3" opacity="0.8"/>'
          % (w / 2, h / 2, w / 2 - 6, h / 2 - 6))


def table_sparks(s, f):
    w, h = s.w, s.h
    spots = ((0.18, 0.35), (0.42, 0.15), (0.7, 0.28), (0.86, 0.55), (0.3, 0.65), (0.58, 0.5))
    for i, (x, y) in enumerate(spots):
        phase = (f + i) % 4
        size = (0.0, 0.5, 1.0, 0.5)[phase]
        if size:
            _twinkle(s, x * w, y * h, 7 * size + 2, D.light(GOLD, 0.4), 0.95)


def draw(row, s):
    name = row[0]
    if not name.startswith("data/res/gameEffect/room_"):
        return False
    kind, f = _frame(name.split("/")[-1][:-4])
    if kind == "room_brazier_left":
        brazier(s, "#ff7a30", f)
    elif kind == "room_brazier_right":
        brazier(s, "#40a8ff", f)
    elif kind == "room_banner":
        banner(s, f)
    elif kind == "room_lamp":
        lamp(s, f)
    elif kind == "room_seat_flash":
        seat_flash(s, f)
    elif kind == "room_ring_left":
        side_ring(s, LEFT)
    elif kind == "room_ring_right":
        side_ring(s, RIGHT)
    elif kind == "room_table_glow":
        table_glow(s)
    elif kind == "room_table_sparks":
        table_sparks(s, f)
    else:
        return False
    return True
