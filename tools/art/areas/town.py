"""The town overlay's own pictures, drawn to the places the overlay gives its labels.

The player panel: the portrait carries a light plate where the overlay writes the player's name
(dark text) and no name of its own; the value frame holds the three currencies on light slots
(dark brown numbers) each behind its icon, and a dark tab under its left end for the level
(a white number). The badge of a feature is a small mark in its corner, so it sits beside the
button it belongs to and never over it.
"""
import draw as D

HEROES = ("miko", "sorano", "nik", "kesi", "lumo", "yaro", "colossus", "drone", "mudling", "rollbug", "warden")

# The value frame stands at (342, top - 41) and is 440 wide: its left edge is at x 122.
FRAME_LEFT = 122
FRAME_CENTRE_Y = 62          # the picture's middle, where the overlay's y (top - 41) falls
VALUE_XS = (167, 313, 452)   # the value labels' left ends (anchor 0, 0.5)
VALUE_Y = 39                 # below the top
LEVEL_X, LEVEL_Y = 150, 86   # the level label's centre


def frame_y(from_top):
    """Picture y of a point the overlay places `from_top` below the screen's top edge."""
    return FRAME_CENTRE_Y + (from_top - 41)


def value_frame(s):
    w = s.w
    # the currency bar: a dark rim with three light slots
    top, bottom = frame_y(VALUE_Y) - 22, frame_y(VALUE_Y) + 22
    s.shaded(D.rrect(4, top, w - 8, bottom - top, 16), "#4a5a7a", "#34405a", 3)
    icons = ("gem", "shield", "star")
    colours = ("#60d8ff", "#e8e0c8", "#ffd040")
    for i, x in enumerate(VALUE_XS):
        px = x - FRAME_LEFT
        right = (VALUE_XS[i + 1] - FRAME_LEFT - 28) if i + 1 < len(VALUE_XS) else w - 12
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="11" fill="#fff4dc" stroke="%s" stroke-width="2"/>'
              % (px - 34, top + 6, right - (px - 34), bottom - top - 12, D.OL))
        D.icon_glyph(s, icons[i], px - 18, frame_y(VALUE_Y), 14, colours[i])
    # the level tab hanging under the bar's left end: a white number on a dark disc
    lx, ly = LEVEL_X - FRAME_LEFT, frame_y(LEVEL_Y)
    s.shaded('<path d="M8 %.1f H%.1f V%.1f Q%.1f %.1f %.1f %.1f H22 Q8 %.1f 8 %.1f Z"/>'
             % (bottom - 4, lx + 62, ly + 6, lx + 62, ly + 19, lx + 48, ly + 19, ly + 19, ly + 6),
             "#4a5a7a", "#34405a", 3)
    s.add('<circle cx="%.1f" cy="%.1f" r="15" fill="#1e2638" stroke="#e8c060" stroke-width="2.5"/>' % (lx, ly))
    s.text(lx + 38, ly, "等级", 13, fill="#fff0c0")


def portrait(s, hero):
    w, h = s.w, s.h
    # The portrait stands at (67, top - 57), 160 high: its top 23 units lie above the screen.
    top = 26
    plate_top = h - 30
    s.shaded(D.rrect(4, top, w - 8, h - top - 3, 12), "#8aa0c8", "#5a7098", 3)
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" opacity="0.25"/>'
          % (w / 2, (top + plate_top) / 2, w * 0.38, (plate_top - top) * 0.4))
    sc = min((w - 20) / 60.0, (plate_top - top - 8) / 48.0)
    D.place_figure(s, hero, w / 2, (top + plate_top) / 2 + 4, sc, tag="p")
    # the plate the overlay writes the player's name on
    s.add('<rect x="8" y="%.1f" width="%.1f" height="24" rx="8" fill="#fff4dc" stroke="%s" stroke-width="2"/>'
          % (plate_top, w - 16, D.OL))


def badge_mark(s, frame=None):
    """A red mark with "!" in the top-right corner of the badge's box; the rest is empty."""
    w, h = s.w, s.h
    r = min(w, h) * 0.2
    cx, cy = w - r - 3, r + 3
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" opacity="0.5"/>' % (cx, cy, r + 3))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#e83a30" stroke="%s" stroke-width="2.5"/>' % (cx, cy, r, D.OL))
    s.text(cx, cy + 1, "!", r * 1.5, fill="#ffffff")


def new_tag(s):
    """The "new" tag of a building's plate: in the right part of its box, which the town centres
    33 right of the plate's middle, so the plate's word stays clear."""
    w, h = s.w, s.h
    x0 = w * 0.36
    s.shaded(D.rrect(x0, 2, w - x0 - 2, h - 4, (h - 4) / 2), "#f05040", "#c03028", 2)
    s.text((x0 + w - 2) / 2, h / 2, "新", (h - 4) * 0.75, fill="#ffffff")


def pass_stamp(s):
    """The stage list's "passed" mark: a low pill the list centres between the stage's number
    and its name, so neither line is covered; its word nearly fills it, to read at its size."""
    w, h = s.w, s.h
    s.shaded(D.rrect(1, 1, w - 2, h - 2, (h - 2) / 2), "#50b050", "#2e7a2e", 1.5)
    s.text(w / 2, h / 2, D.WORDS["PASS"], h * 0.78, fill="#ffffff")


def sea(s):
    """The sea under the town, deeper along the top edge, where the overlay's notice line
    (light red) scrolls across."""
    D.sea(s)
    w = s.w
    s.defs.append('<linearGradient id="deep" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#142238"/>'
                  '<stop offset="0.75" stop-color="#142238" stop-opacity="0.85"/>'
                  '<stop offset="1" stop-color="#142238" stop-opacity="0"/></linearGradient>')
    s.add('<rect width="%d" height="56" fill="url(#deep)"/>' % w)


def plate(s, word):
    """A building's name plate, narrow and low enough that the buildings and the chat box beside
    it, and the screen's edge at a wider window, leave it whole."""
    w, h = s.w, s.h
    s.shaded(D.rrect(3, 4, w - 6, h - 8, 6), "#a86a3a", "#7a4a2a", 2)
    s.text(w / 2, h / 2, word, h * 0.55, fill="#fff0c0")


def institute(s):
    """The mine's building, drawn in the left part of its frame: its right side leaves the
    castle's plate beside it uncovered."""
    inner = D.Svg(int(s.w * 0.84), s.h)
    D.building(inner, "Institute")
    s.defs += inner.defs
    s.add("".join(inner.parts))


def chat_box(s):
    w, h = s.w, s.h
    s.add('<rect x="2" y="2" width="%d" height="%d" rx="14" fill="#1e2638" opacity="0.78" stroke="%s" stroke-width="3"/>'
          % (w - 4, h - 4, D.OL))
    s.add('<rect x="7" y="7" width="%d" height="%d" rx="10" fill="none" stroke="#8090b0" stroke-width="1.5" opacity="0.6"/>'
          % (w - 14, h - 14))


def draw(row, s):
    name = row[0]
    base = name.split("/")[-1][:-4]
    if name == "SandUI/sandbox_hero_property.png":
        value_frame(s)
    elif name.startswith("SandUI/portrait_") and base[len("portrait_"):] in HEROES:
        portrait(s, base[len("portrait_"):])
    elif name == "data/res/gameEffect/fx_953.png":
        badge_mark(s)
    elif name == "SandUI/shapan0.png":
        sea(s)
    elif base.startswith("sandbox_name_"):
        plate(s, D.WORDS.get(row[5], row[5]))
    elif name == "Institute.png":
        institute(s)
    elif name == "SandUI/sandbox_new.png":
        new_tag(s)
    elif name == "comm/pveui/pve_ui_box_pass.png":
        pass_stamp(s)
    elif name == "SandUI/sandbox_button_dialog_box.png":
        chat_box(s)
    else:
        return False
    return True
