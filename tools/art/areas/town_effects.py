"""The town's own effects, the challenger's waiting box and the guide's speaker: butterflies over the lawns by the home and the
notice board and a pair of birds behind the castle (in place of spiky sparks sitting on the
buildings), a soft shimmer over the arena's carpet, and the king who slides in beside the guide's
words. Frame pictures end in _0.._3; the plain name is the first frame.
"""
import math
import re

import draw as D


def _frame(base):
    m = re.match(r"(town_[a-z_]+?)(?:_(\d))?$", base)
    return (m.group(1), int(m.group(2)) if m.group(2) else 0) if m else (None, 0)


def _attrs(fill, sw=1.5, extra=""):
    return ' fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"%s/>' % (fill, D.OL, sw, extra)


def _butterfly(s, cx, cy, r, colour, f):
    # the wings open and close over the four frames
    open_ = (1.0, 0.6, 0.22, 0.6)[f]
    for side in (-1, 1):
        for dy, rr in ((-0.35, 1.0), (0.45, 0.7)):
            s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f"%s'
                  % (cx + side * r * 0.55 * open_, cy + dy * r, r * 0.55 * open_ + 0.6, r * rr * 0.55,
                     _attrs(colour if dy < 0 else D.light(colour, 0.3))))
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f"%s' % (cx, cy, r * 0.14, r * 0.7, _attrs("#3a2a20", 1)))


def butterflies(s, colours, f):
    w, h = s.w, s.h
    # two butterflies drifting round each other
    a = f * math.pi / 2
    _butterfly(s, w * (0.35 + 0.08 * math.cos(a)), h * (0.45 + 0.1 * math.sin(a)), h * 0.2, colours[0], f)
    _butterfly(s, w * (0.68 - 0.08 * math.cos(a)), h * (0.6 - 0.1 * math.sin(a)), h * 0.16, colours[1], (f + 2) % 4)


def birds(s, f):
    w, h = s.w, s.h
    beat = (0.55, 0.2, -0.25, 0.2)[f]
    for x, y, r in ((0.35, 0.45, 0.16), (0.66, 0.32, 0.12)):
        cx, cy, rr = w * x, h * (y + 0.03 * (f % 2)), w * r
        s.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f" fill="none" stroke="%s" '
              'stroke-width="%.1f" stroke-linecap="round" stroke-linejoin="round"/>'
              % (cx - rr, cy - rr * beat, cx - rr * 0.4, cy - rr * beat * 1.2, cx, cy,
                 cx + rr * 0.4, cy - rr * beat * 1.2, cx + rr, cy - rr * beat, D.OL, max(2.0, rr * 0.22)))


def arena_shimmer(s, f):
    """A soft gold light on the arena's carpet and three small glints that come and go."""
    w, h = s.w, s.h
    s.defs.append('<radialGradient id="shine"><stop offset="0" stop-color="#fff2a0" stop-opacity="0.5"/>'
                  '<stop offset="1" stop-color="#fff2a0" stop-opacity="0"/></radialGradient>')
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="url(#shine)" opacity="%.2f"/>'
          % (w / 2, h / 2, w * 0.45, h * 0.4, (0.7, 0.9, 1.0, 0.85)[f]))
    spots = ((0.25, 0.4), (0.72, 0.35), (0.55, 0.7), (0.38, 0.68))
    for i, (x, y) in enumerate(spots):
        o = (1.0, 0.45, 0.0, 0.45)[(f + i) % 4]
        if o <= 0:
            continue
        r = h * 0.12
        cx, cy = w * x, h * y
        s.add('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="#fffbe0" opacity="%.2f"/>'
              % (cx, cy - r, cx + r * 0.28, cy, cx, cy + r, cx - r * 0.28, cy, o))
        s.add('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="#fffbe0" opacity="%.2f"/>'
              % (cx - r, cy, cx, cy - r * 0.28, cx + r, cy, cx, cy + r * 0.28, o))


def king(s, f):
    """The guide's speaker: a hero in a gold crown and a red cape, breathing as he talks."""
    w, h = s.w, s.h
    bob = (0, -2, -4, -2)[f] * h / 240
    cx, cy = w / 2, h * 0.6 + bob
    scale = w / 60.0 * 0.9
    # the cape behind the figure
    s.shaded('<path d="M%.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f Z"/>'
             % (cx - w * 0.3, cy - h * 0.05, cx + w * 0.3, cy - h * 0.05, cx, cy + h * 0.42, cx - w * 0.3, cy - h * 0.05),
             "#e04848", "#a82c2c", 3)
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000000" opacity="0.2"/>'
          % (cx, h * 0.95, w * 0.32, h * 0.03))
    D.place_figure(s, "kesi", cx, cy, scale, tag="king")
    # the crown on the head's top
    top = cy - 26 * scale + h * 0.02
    cw, ch = w * 0.36, h * 0.12
    pts = [(cx - cw / 2, top), (cx - cw / 2, top - ch), (cx - cw / 4, top - ch * 0.55), (cx, top - ch * 1.15),
           (cx + cw / 4, top - ch * 0.55), (cx + cw / 2, top - ch), (cx + cw / 2, top)]
    s.shaded(D.poly(pts), "#ffe060", "#d0a020", 3)
    for x in (-cw / 4, 0, cw / 4):
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f"%s' % (cx + x, top - ch * 0.3, w * 0.025, _attrs("#e03050", 1.5)))


def challenge_waiting(s, f):
    """Effect 1107, the box a challenger waits in: crossed swords and the words "等待回应" on a
    plate, its dots filling one by one, so the wait reads as a wait for the other player."""
    w, h = s.w, s.h
    s.shaded(D.rrect(3, 3, w - 6, h - 6, 16), "#f6e3b4", "#dcc089", 3)
    D.icon_glyph(s, "sword", h * 0.42, h / 2, h * 0.26)
    s.text(w * 0.58, h * 0.42, "等待回应", h * 0.24, fill="#5a3a20", stroke="#fff4d8")
    for i in range(3):
        lit = i <= f % 4 - 1 or f % 4 == 3
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="1.5"/>'
              % (w * 0.5 + i * h * 0.18, h * 0.72, h * 0.055, "#d9822b" if lit else "#f6e3b4", D.OL))


def draw(row, s):
    name = row[0]
    base = name.split("/")[-1][:-4]
    if name.startswith("data/res/gameEffect/fx_1107"):
        challenge_waiting(s, int(base[-1]) if base[-2] == "_" else 0)
        return True
    if not name.startswith("data/res/gameEffect/town_"):
        return False
    kind, f = _frame(name.split("/")[-1][:-4])
    if kind == "town_butterflies_home":
        butterflies(s, ("#ffd040", "#ff90c0"), f)
    elif kind == "town_butterflies_board":
        butterflies(s, ("#80c8ff", "#ffffff"), f)
    elif kind == "town_birds":
        birds(s, f)
    elif kind == "town_arena_shimmer":
        arena_shimmer(s, f)
    elif kind == "town_king":
        king(s, f)
    else:
        return False
    return True
