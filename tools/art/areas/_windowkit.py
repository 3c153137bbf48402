"""Pieces the shop, backpack and reward windows share: the window frame with its title plate,
sunken wells for grids and lists, paper sheets for the texts the code writes, dark plates for
white texts, headings, tabs, cell boxes and small goods glyphs.

Coordinates are the picture's own (x right, y down). A window's code places its labels as
offsets from the window's centre with y up; at(s, dx, dy) turns such an offset into picture
coordinates, so each drawing can name the spots the code writes on.
"""
import math

import draw as D
from draw import OL

# The colour the windows write their names, descriptions and counts in: (142, 73, 53).
TEXT_BROWN = "#8e4935"
# Heading words drawn into pictures: a darker brown with a light rim, as the road's forms do.
HEAD = "#5a3a20"
HEAD_RIM = "#fff4d8"

# Palettes per window kind: rim (light, shade), face (light, shade), title plate, sunken well and
# dark plate colours.
WOOD = dict(rim=("#b5794a", "#8a5530"), face=("#f6e3b4", "#dcc089"), title="#d2642e", well="#e4c48e", plate="#4a3222")
ARCANE = dict(rim=("#5d7fb8", "#3e5c8e"), face=("#e3ecf6", "#c4d4e6"), title="#3f6fb8", well="#c9d8ea", plate="#2c3a58")
FESTIVE = dict(rim=("#c9573a", "#9a3b26"), face=("#f8e8c0", "#e2c890"), title="#d0402e", well="#ecd29c")
STONE = dict(rim=("#8a8f9e", "#62677a"), face=("#efe4c8", "#d6c6a0"), title="#5a6a9a", well="#dccca4")


def at(s, dx, dy):
    """Picture point of an offset from the picture's centre, y up (as the windows place things)."""
    return s.w / 2 + dx, s.h / 2 - dy


def words(s, x, y, text, size, fill="#ffffff", stroke=OL, anchor="middle"):
    """Words whose glyphs' middle is at y: librsvg draws a text of dominant-baseline central
    about a third of its size higher than asked."""
    s.text(x, y + size * .3, text, size, fill=fill, stroke=stroke, anchor=anchor)


def heading(s, x, y, text, size=18, anchor="middle"):
    words(s, x, y, text, size, fill=HEAD, stroke=HEAD_RIM, anchor=anchor)


def button(s, colour, label, pressed=False):
    """A worded button, its words in its middle (a little lower when pressed)."""
    D.button(s, colour, "", pressed)
    m = D.outline_w(s.w, s.h)
    size = min(s.h * .46, (s.w - 2 * m - 8) / max(1, len(label)))
    words(s, s.w / 2, s.h / 2 + (1.5 if pressed else 0), label, size)


def frame(s, pal, title=None):
    """The window: a rim, a parchment face inside it with a stitched edge, a title plate on top."""
    w, h = s.w, s.h
    sw = D.outline_w(w, h)
    s.shaded(D.rrect(sw, sw, w - 2 * sw, h - 2 * sw, 28), pal["rim"][0], pal["rim"][1], sw)
    m = 13
    s.shaded(D.rrect(m, m, w - 2 * m, h - 2 * m, 20), pal["face"][0], pal["face"][1], 2.5)
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="16" fill="none" stroke="%s" stroke-width="1.6" '
          'stroke-dasharray="7 5" opacity="0.45"/>' % (m + 6, m + 6, w - 2 * m - 12, h - 2 * m - 12, D.dark(pal["face"][1], .35)))
    if title:
        title_plate(s, pal["title"], title)


def title_plate(s, colour, title, cx=None, y=3, size=22):
    w = s.w
    cx = w / 2 if cx is None else cx
    tw = size * len(title) + 56
    s.shaded(D.rrect(cx - tw / 2, y, tw, size + 16, 12), D.light(colour, .12), D.dark(colour, .18), 2.5)
    for dx in (-1, 1):  # two studs beside the words
        s.add('<circle cx="%.1f" cy="%.1f" r="3.2" fill="#ffe6a0" stroke="%s" stroke-width="1.2"/>'
              % (cx + dx * (tw / 2 - 14), y + (size + 16) / 2, OL))
    words(s, cx, y + (size + 16) / 2 + 1, title, size, fill="#fff6d8")


def well(s, x, y, w, h, colour, r=12):
    """A sunken area for a grid or a list: darker than the face, a shadow along its top edge."""
    cid = s.uid()
    s.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, D.rrect(x, y, w, h, r)))
    s.add(D.rrect(x, y, w, h, r).replace("/>", ' fill="%s"/>' % colour))
    s.add('<g clip-path="url(#%s)"><rect x="%.1f" y="%.1f" width="%.1f" height="7" fill="#000000" opacity="0.12"/>'
          '<rect x="%.1f" y="%.1f" width="5" height="%.1f" fill="#000000" opacity="0.07"/></g>' % (cid, x, y, w, x, y, h))
    s.add(D.rrect(x, y, w, h, r).replace("/>", ' fill="none" stroke="%s" stroke-width="2"/>' % D.dark(colour, .45)))


def sheet(s, x, y, w, h, paper=("#fffaf0", "#f1e2c2"), r=10):
    """A paper sheet the code's brown texts stand on."""
    s.shaded(D.rrect(x, y, w, h, r), paper[0], paper[1], 2)
    for k in range(1, int(h // 34)):  # faint ruled lines
        yy = y + 6 + k * 30
        if yy > y + h - 10:
            break
        s.add('<path d="M%.1f %.1f H%.1f" stroke="%s" stroke-width="1" opacity="0.35"/>' % (x + 10, yy, x + w - 10, paper[1]))


def plate(s, x, y, w, h, colour="#4a3222", r=8):
    """A dark plate a white (or grey) text the code writes stands on."""
    s.shaded(D.rrect(x, y, w, h, r), D.light(colour, .08), colour, 2)
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="2" rx="1" fill="#ffffff" opacity="0.12"/>' % (x + 6, y + 3, w - 12))


def light_plate(s, x, y, w, h, colour="#fbf1d8", r=8):
    """A light plate for a brown text."""
    s.shaded(D.rrect(x, y, w, h, r), colour, D.dark(colour, .1), 1.8)


def divider(s, x0, x1, y, colour="#b08850"):
    s.add('<path d="M%.1f %.1f H%.1f" stroke="%s" stroke-width="2" stroke-linecap="round" opacity="0.7"/>' % (x0, y, x1, colour))
    s.add('<path d="M%.1f %.1f l5 -5 l5 5 l-5 5 Z" fill="%s" stroke="%s" stroke-width="1"/>' % ((x0 + x1) / 2 - 5, y, colour, OL))


def tab(s, colour, label, chosen):
    """A tab: the chosen one bright with light words, the others muted."""
    if chosen:
        D.button(s, colour, "")
        size = min(s.h * .48, (s.w - 14) / max(1, len(label)))
        words(s, s.w / 2, s.h / 2, label, size, fill="#fffbe8")
    else:
        D.button(s, D.mix(colour, "#6a5a48", .5), "")
        size = min(s.h * .44, (s.w - 16) / max(1, len(label)))
        words(s, s.w / 2, s.h / 2 + 1, label, size, fill="#f4e6cc")


def gem(s, cx, cy, r):
    D.icon_glyph(s, "gem", cx, cy, r)


def cell_box(s, face=("#7a5a3e", "#5c4230")):
    """A goods box: a dark wooden slot (a white count in its corner reads on it), a lighter
    bed in its middle for the icon."""
    w, h = s.w, s.h
    s.shaded(D.rrect(2, 2, w - 4, h - 4, 9), face[0], face[1], 2.2)
    s.add(D.rrect(7, 7, w - 14, h - 14, 7).replace("/>", ' fill="%s" opacity="0.55"/>' % D.light(face[0], .25)))
    s.add('<rect x="9" y="9" width="%.1f" height="3" rx="1.5" fill="#ffffff" opacity="0.18"/>' % (w - 18))


def selection_ring(s, colour):
    """The frame the list shows on a touched cell: a bright ring inside the picture's edge,
    transparent in the middle so the goods stay seen."""
    w, h = s.w, s.h
    s.add(D.rrect(3, 3, w - 6, h - 6, 10).replace("/>", ' fill="none" stroke="%s" stroke-width="6"/>' % OL))
    s.add(D.rrect(3, 3, w - 6, h - 6, 10).replace("/>", ' fill="none" stroke="%s" stroke-width="3.6"/>' % colour))
    s.add(D.rrect(8, 8, w - 16, h - 16, 7).replace("/>", ' fill="%s" opacity="0.14"/>' % colour))
    for x, y in ((9, 9), (w - 9, 9), (9, h - 9), (w - 9, h - 9)):
        s.add('<circle cx="%.1f" cy="%.1f" r="2.6" fill="#ffffff"/>' % (x, y))


def padlock(s, cx, cy, r):
    sw = max(1.6, r / 7)
    s.add('<path d="M%.1f %.1f V%.1f A%.1f %.1f 0 0 1 %.1f %.1f V%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
          % (cx - r * .45, cy, cy - r * .35, r * .45, r * .45, cx + r * .45, cy - r * .35, cy, OL, r * .32))
    s.add('<path d="M%.1f %.1f V%.1f A%.1f %.1f 0 0 1 %.1f %.1f V%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
          % (cx - r * .45, cy, cy - r * .35, r * .45, r * .45, cx + r * .45, cy - r * .35, cy, "#c8ccd6", r * .18))
    s.shaded(D.rrect(cx - r * .75, cy - r * .1, r * 1.5, r * 1.0, r * .2), "#f2c040", "#c08a20", sw)
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx, cy + r * .3, r * .15, OL))
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>' % (cx - r * .06, cy + r * .35, r * .12, r * .3, OL))


def stamp(s, text, colour, tilt=-8):
    """A rubber stamp: a ring of the colour with its words, turned a little."""
    w, h = s.w, s.h
    s.add('<g transform="rotate(%d %.1f %.1f)">' % (tilt, w / 2, h / 2))
    s.add(D.rrect(3, 3, w - 6, h - 6, h * .3).replace("/>", ' fill="%s" stroke="%s" stroke-width="2"/>'
                                                     % (D.light(colour, .75), OL)))
    s.add(D.rrect(6, 6, w - 12, h - 12, h * .22).replace("/>", ' fill="none" stroke="%s" stroke-width="2.2"/>' % colour))
    size = min(h * .5, (w - 18) / max(1, len(text)))
    words(s, w / 2, h / 2 + 1, text, size, fill=colour, stroke="#ffffff")
    s.add('</g>')


def clock(s, cx, cy, r, hand=0.25):
    s.shaded(D.ellipse(cx, cy, r, r), "#fff8e8", "#e2d2b0", max(1.5, r / 8))
    for i in range(12):
        a = i * math.pi / 6
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx + r * .72 * math.sin(a), cy - r * .72 * math.cos(a),
                                                                    r * (.09 if i % 3 == 0 else .05), OL))
    a = hand * 2 * math.pi
    s.add('<path d="M%.1f %.1f L%.1f %.1f M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
          % (cx, cy, cx, cy - r * .55, cx, cy, cx + r * .5 * math.sin(a), cy - r * .5 * math.cos(a), OL, max(1.5, r / 7)))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#d04030"/>' % (cx, cy, r * .1))


def success_banner(s, text, colour):
    """A sign that rises over a window after a purchase or an exchange: a ribbon with its words."""
    w, h = s.w, s.h
    for sgn in (-1, 1):  # the ribbon's tails
        x = w / 2 + sgn * (w / 2 - 4)
        s.shaded(D.poly([(x, h * .3), (x - sgn * w * .16, h * .3), (x - sgn * w * .16, h * .92), (x, h * .92),
                         (x - sgn * w * .06, h * .61)]), D.dark(colour, .1), D.dark(colour, .3), 2)
    s.shaded(D.rrect(w * .1, 4, w * .8, h - 12, 10), D.light(colour, .1), D.dark(colour, .15), 2.5)
    for x in (w * .17, w * .83):
        D.icon_glyph(s, "star", x, h * .44, h * .2, "#fff6b0")
    words(s, w / 2, h * .44, text, min(h * .48, w * .56 / len(text)), fill="#fffbe8")
