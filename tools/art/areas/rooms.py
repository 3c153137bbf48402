"""The arena: the room list, its dialogs, the battle room with its seats, the PvP map choice and
the friend-war and boss-war lobbies.

Positions below are the screens' own (design units from the window's centre, y up); at() turns
them into the picture's coordinates so that plates, slots and headings sit where the screen puts
its buttons, fields and labels. Text that a screen writes over a picture is never drawn into it.
"""
import re

import draw as D

# The arena's palette: a night-blue hall, brass trims, the two teams' red and blue.
HALL = ("#2e3d5c", "#1f2a42")
NIGHT = "#141a2e"
BRASS = ("#f0c860", "#c08a30")
PARCH = ("#f6e3b4", "#dcc089")
RED_TEAM = "#d0503a"
BLUE_TEAM = "#3a78d0"
INK = "#5a3a20"          # headings on parchment
INK_EDGE = "#fff4d8"


def at(s, x, y):
    """A screen offset from the centre (y up) in the picture's coordinates."""
    return s.w / 2 + x, s.h / 2 - y


def heading(s, x, y, text, size=20, anchor="middle"):
    s.text(x, y, text, size, fill=INK, stroke=INK_EDGE, anchor=anchor)


def plate(s, x, y, w, h, lite, shade, r=10, sw=2.5):
    s.shaded(D.rrect(x, y, w, h, r), lite, shade, sw)


def inset(s, x, y, w, h, fill, r=8, sw=2, opacity=1.0):
    """A recessed area: a dark rim on top and left, the face, an outline."""
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" opacity="%.2f" stroke="%s" '
          'stroke-width="%.1f"/>' % (x, y, w, h, r, fill, opacity, D.OL, sw))
    s.add('<path d="M%.1f %.1f H%.1f M%.1f %.1f V%.1f" stroke="#000000" stroke-width="%.1f" opacity="0.25" '
          'stroke-linecap="round"/>' % (x + r, y + sw * 1.5, x + w - r, x + sw * 1.5, y + r, y + h - r, sw * 1.5))


def field_slot(s, cx, cy, w, h):
    """A text field that the screen types white text into: dark enough under it."""
    inset(s, cx - w / 2 - 6, cy - h / 2 - 5, w + 12, h + 10, "#2a2030", r=8)


def worded(s, colour, label, glyph=None, pressed=False):
    """A button with its word in the game's language; a glyph, when given, goes left of it."""
    if not glyph:
        D.button(s, colour, label, pressed)
        return
    D.button(s, colour, "", pressed)
    w, h = s.w, s.h
    r = h * 0.26
    gx = h * 0.5 + 2
    D.icon_glyph(s, glyph, gx, h / 2, r, "#fff4c0")
    room = w - gx - r - 10
    size = min(h * 0.42, room / max(1, len(label)))
    s.text(gx + r + 4 + room / 2, h / 2 + (1.5 if pressed else 0), label, size)


def badge(s, colour, label):
    w, h = s.w, s.h
    sw = max(1.5, h / 14)
    s.shaded(D.rrect(sw, sw, w - 2 * sw, h - 2 * sw, (h - 2 * sw) / 2), D.light(colour, .15), D.dark(colour, .2), sw)
    if label:
        s.text(w / 2, h / 2, label, min(h * 0.62, (w - h * 0.6) / len(label)))


def arrow(s, colour, up):
    """A page button: a broad arrow on a small plate."""
    w, h = s.w, s.h
    D.button(s, colour, "")
    cx, cy, r = w / 2, h / 2, h * 0.32
    d = -1 if up else 1
    s.add(D.poly([(cx, cy + d * r), (cx - r * 1.5, cy - d * r * 0.7), (cx + r * 1.5, cy - d * r * 0.7)])
          .replace("/>", ' fill="#fff4c0" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>' % D.OL))


def padlock(s):
    w, h = s.w, s.h
    s.add('<path d="M%.1f %.1f V%.1f a%.1f %.1f 0 0 1 %.1f 0 V%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
          % (w * .3, h * .5, h * .3, w * .2, w * .2, w * .4, h * .5, D.OL, w * .2))
    s.add('<path d="M%.1f %.1f V%.1f a%.1f %.1f 0 0 1 %.1f 0 V%.1f" fill="none" stroke="#c8ccd8" stroke-width="%.1f"/>'
          % (w * .3, h * .5, h * .3, w * .2, w * .2, w * .4, h * .5, w * .1))
    s.shaded(D.rrect(w * .12, h * .45, w * .76, h * .5, 4), "#f0c050", "#b88020", 2)
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (w / 2, h * .66, w * .08, D.OL))
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>' % (w / 2 - w * .03, h * .66, w * .06, h * .16, D.OL))


def title_band(s, cx, cy, w, h, text, colour=("#5a7fb0", "#3d5d8a")):
    plate(s, cx - w / 2, cy - h / 2, w, h, colour[0], colour[1], r=h * 0.4)
    s.text(cx, cy, text, h * 0.58, fill="#fff3c4")


def window_frame(s, lite=PARCH[0], shade=PARCH[1], title=None, band=("#5a7fb0", "#3d5d8a")):
    """A window: the parchment face with a dashed seam; its title on a band at the top edge."""
    D.panel(s, lite, shade, inner=True)
    if title:
        bw = min(s.w * 0.42, 52 + 34 * len(title))
        title_band(s, s.w / 2, 30, bw, 42, title, band)


def hall(s, pennants=True):
    """The arena hall behind the room list and the battle room: night-blue walls, pillars and,
    where nothing is written over the top edge, the teams' pennants."""
    w, h = s.w, s.h
    s.defs.append('<linearGradient id="hall" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                  '<stop offset="0.55" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                  % (NIGHT, HALL[0], HALL[1]))
    s.add('<rect width="%d" height="%d" fill="url(#hall)"/>' % (w, h))
    # pillars and pennants along the wall
    for i in range(7):
        x = w * (i + 0.5) / 7
        s.add('<rect x="%.1f" y="0" width="26" height="%.1f" fill="%s" opacity="0.55"/>' % (x - 13, h * .55, "#3a4c70"))
        if not pennants:
            continue
        col = RED_TEAM if i < 3 else BLUE_TEAM if i > 3 else BRASS[1]
        s.add(D.poly([(x - 22, 0), (x + 22, 0), (x + 22, 64), (x, 84), (x - 22, 64)])
              .replace("/>", ' fill="%s" stroke="%s" stroke-width="2.5" opacity="0.85"/>' % (col, D.OL)))
        D.icon_glyph(s, "star", x, 38, 12, "#ffe9a0")


def arena_list_bg(s):
    """comm/pvp_room/pvp_room.png: the room list's hall. A dark board under the list (its rows are
    light), a brass column behind the right-hand buttons in three groups, a strip under the page
    buttons."""
    hall(s)
    # the board of the list: 736 x 492 centred 84 left
    lx, ly = at(s, -84 - 368, 246)
    inset(s, lx - 10, ly - 10, 736 + 20, 492 + 20, "#141c30", r=18, sw=3, opacity=0.92)
    for y in (285, -285):   # page-up and page-down seats
        px, py = at(s, -84, y)
        s.add('<rect x="%.1f" y="%.1f" width="130" height="48" rx="16" fill="%s" opacity="0.85" stroke="%s" '
              'stroke-width="2.5"/>' % (px - 65, py - 24, NIGHT, D.OL))
    # the button column at x + 386: filters, shops and room actions on one plate, seams between
    cx, _ = at(s, 386, 0)
    _, y0 = at(s, 0, 255 + 38)
    _, y1 = at(s, 0, -259 - 38)
    plate(s, cx - 80, y0, 160, y1 - y0, "#4a5f88", "#34456a", r=16, sw=3)
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="12" fill="none" stroke="%s" stroke-width="2" '
          'stroke-dasharray="8 5" opacity="0.7"/>' % (cx - 72, y0 + 8, 144, y1 - y0 - 16, BRASS[0]))
    for seam in ((129 + 66) / 2, (-64 - 129) / 2):
        _, y = at(s, 0, seam)
        s.add('<path d="M%.1f %.1f H%.1f" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (cx - 62, y, cx + 62, D.OL))
        s.add('<path d="M%.1f %.1f H%.1f" stroke="%s" stroke-width="1.5" stroke-linecap="round"/>' % (cx - 62, y + 2, cx + 62, BRASS[0]))


def room_row(s):
    """comm/pvp_room/pvp_room_list.png: one room of the list. Its map picture sits at the left
    (5 in, 100 x 60 at most), the room number, mode and player count are written in brown from
    x 115, the state mark sits at x + 115 from the centre."""
    w, h = s.w, s.h
    plate(s, 3, 3, w - 6, h - 6, PARCH[0], PARCH[1], r=16, sw=3)
    inset(s, 2, h / 2 - 2 - 34, 108, 68, "#3a2a20", r=8, sw=2)          # the map picture's frame
    mx, my = w / 2 + 115, h / 2
    s.add('<rect x="%.1f" y="%.1f" width="80" height="40" rx="14" fill="%s" opacity="0.5"/>'
          % (mx - 40, my - 20, PARCH[1]))                                 # where the state mark sits
    s.add('<path d="M116 %.1f H%.1f" stroke="%s" stroke-width="1.5" stroke-dasharray="5 4" opacity="0.5"/>'
          % (h / 2, mx - 46, INK))
    # the players' count follows the mode's four characters with no room for a mark before it


def state_mark(s, colour, label):
    badge(s, colour, label)


def seat_table(s):
    """comm/pvp/pvp_table.png: a seat's dais, 85 below the hero standing on the seat. The top is
    a lit disc the figure's shadow falls on; the front rim carries no word."""
    w, h = s.w, s.h
    top_h = h * 0.62
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000000" opacity="0.3"/>' % (w / 2, h - 8, w / 2 - 4, 7))
    # the rim
    s.shaded('<path d="M4 %.1f V%.1f A%.1f %.1f 0 0 0 %.1f %.1f V%.1f Z"/>'
             % (top_h / 2 + 2, h - top_h / 2 - 4, w / 2 - 4, top_h / 2 - 2, w - 4, h - top_h / 2 - 4, top_h / 2 + 2),
             "#8a96b4", "#5a6688", 2.5)
    s.add('<path d="M10 %.1f A%.1f %.1f 0 0 0 %.1f %.1f" fill="none" stroke="%s" stroke-width="3" opacity="0.9"/>'
          % (h - top_h / 2 - 1, w / 2 - 10, top_h / 2 - 4, w - 10, h - top_h / 2 - 1, BRASS[0]))
    # the top
    s.shaded(D.ellipse(w / 2, top_h / 2 + 2, w / 2 - 4, top_h / 2 - 2), "#d8e0f0", "#a8b4d0", 2.5)
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="#ffffff" stroke-width="2" '
          'stroke-dasharray="7 5" opacity="0.8"/>' % (w / 2, top_h / 2 + 2, w / 2 - 16, top_h / 2 - 9))


def battle_room_bg(s):
    """comm/pvp/pvpbk.png: the battle room. The two teams' carpets under their seats (seats 0-3
    left, 4-7 right, their daises 85 below the seat positions), a dark band at the top for the
    notice the room scrolls in red and for the title, room number and mode, a brass column behind
    the right-hand buttons and a frame for the map picture."""
    hall(s, pennants=False)
    w, h = s.w, s.h
    # the top band: the scrolling notice is written over it in red
    s.add('<rect x="0" y="0" width="%d" height="40" fill="%s" opacity="0.92"/>' % (w, NIGHT))
    s.add('<path d="M0 40 H%d" stroke="%s" stroke-width="3"/>' % (w, BRASS[1]))
    # the floor: two carpets meeting at the versus mark
    fy = h * 0.2
    s.add('<path d="M0 %.1f H%d V%d H0 Z" fill="#2a3450"/>' % (fy, w, h))
    for side, col in ((-1, RED_TEAM), (1, BLUE_TEAM)):
        cx = at(s, -9, 0)[0]
        far = cx + side * 300
        near = cx + side * 420
        s.shaded('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f Z"/>'
                 % (cx + side * 14, fy + 20, far, fy + 20, near, h - 110, cx + side * 30, h - 110),
                 D.light(col, .1), D.dark(col, .25), 3)
        for k in range(1, 4):
            t = k / 4.0
            y = fy + 20 + (h - 130 - fy) * t
            x0 = cx + side * (14 + 16 * t)
            x1 = far + (near - far) * t
            s.add('<path d="M%.1f %.1f H%.1f" stroke="#ffffff" stroke-width="1.5" opacity="0.25"/>' % (x0, y, x1))
    # the centre line under the versus mark
    vx, vy = at(s, -9, 19)
    s.add('<path d="M%.1f %.1f V%.1f" stroke="%s" stroke-width="6" stroke-linecap="round" opacity="0.9"/>'
          % (vx, fy + 10, h - 110, BRASS[0]))
    s.add('<circle cx="%.1f" cy="%.1f" r="70" fill="%s" opacity="0.25"/>' % (vx, vy, BRASS[0]))
    # the map picture's frame at (w - 120, +240) and the right-hand buttons' column at w - 88
    mx, my = at(s, w / 2 - 120, 240)
    inset(s, mx - 106, my - 81, 212, 162, "#141c30", r=14, sw=3)   # the map pictures are 200 x 150
    bx = w - 88
    _, y0 = at(s, 0, 123 + 40)
    _, y1 = at(s, 0, -227 - 40)
    plate(s, bx - 84, y0, 168, y1 - y0, "#4a5f88", "#34456a", r=18, sw=3)
    s.add('<rect x="%.1f" y="%.1f" width="152" height="%.1f" rx="14" fill="none" stroke="%s" stroke-width="2" '
          'stroke-dasharray="8 5" opacity="0.7"/>' % (bx - 76, y0 + 8, y1 - y0 - 16, BRASS[0]))


def map_choice_frame(s):
    """comm/pvp/pvp_map.png: the PvP map choice. The title at the top; the list (385 x 436) takes
    the rest from 23 above the bottom edge; the close button sits at the top-right corner."""
    window_frame(s, title="选择地图")
    w, h = s.w, s.h
    lx, ly = at(s, -192.5 + 2, -218 - 23)
    inset(s, lx - 6, ly - 436 - 6, 385 + 12, 436 + 12, "#e8cfa0", r=12, sw=2)


def map_box(s):
    """comm/pvp/pvp_map_box.png: one map of the choice. The scene picture (at 0.6, from x 10) and
    the map's name (brown, from x 100) are the screen's; the edit button sits 60 from the right."""
    w, h = s.w, s.h
    plate(s, 3, 3, w - 6, h - 6, PARCH[0], PARCH[1], r=14, sw=3)
    inset(s, 6, h / 2 - 38, 92, 76, "#3a2a20", r=8, sw=2)      # the picture: 90 x 66 from x 10
    s.add('<rect x="%.1f" y="%.1f" width="76" height="%.1f" rx="12" fill="%s" opacity="0.45"/>'
          % (w - 98, h / 2 - 24, 48, PARCH[1]))


def entry_frame(s, fields):
    """The room dialogs' frames: the fields the dialogs type white text into, on dark slots, with
    their headings; the yes and no buttons sit 80 below the centre."""
    window_frame(s)
    for label, x, y, fw in fields:
        cx, cy = at(s, x, y)
        field_slot(s, cx, cy, fw, 30)
        if label:
            heading(s, cx - fw / 2 - 14, cy, label, 22, anchor="end")


def add_frame(s):
    """comm/pvp_room/pvp_room_create.png: the frame of the create-room and password dialogs
    (a field of 200 x 30 at (+30, +34), buttons at (+-80, -80)) and of the add-friend dialog
    (a field of 117 x 24 at (+41, +32), buttons at (+-65, -41)). One dark slot serves all three
    fields; a pencil before it stands for whichever word they ask."""
    window_frame(s)
    cx, cy = at(s, 30, 34)
    field_slot(s, cx, cy, 204, 32)
    px, py = cx - 102 - 30, cy
    s.add('<g transform="rotate(-40 %.1f %.1f)">' % (px, py))
    s.shaded(D.rrect(px - 18, py - 6, 30, 12, 2), "#f0c050", "#c89020", 2)
    s.add(D.poly([(px + 12, py - 6), (px + 22, py), (px + 12, py + 6)])
          .replace("/>", ' fill="#f4dcb0" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % D.OL))
    s.add('</g>')


def lobby_frame(s, boss):
    """comm/friends_war/friends_war.png and comm/boss_war/boss_war.png: the war lobbies. The title
    at the top; a room board (585 x 366 from (-285.5, -173)) between the page arrows at +-304;
    the three room buttons along the bottom edge at -212."""
    band = ("#c05a40", "#8a3a2a") if boss else ("#5a7fb0", "#3d5d8a")
    face = ("#f0d8b8", "#d4b48c") if boss else PARCH
    window_frame(s, face[0], face[1], title="首领战" if boss else "好友对战", band=band)
    lx, ly = at(s, -285.5, -173 + 366)
    inset(s, lx - 6, ly - 6, 585 + 12, 366 + 12, "#e8cfa0" if not boss else "#e4c8a8", r=12, sw=2)


def lobby_arrow(s, right, pressed):
    w, h = s.w, s.h
    colour = "#e0b050" if pressed else "#c89840"
    s.shaded(D.rrect(3, 3, w - 6, h - 6, w * 0.3), D.light(colour, .15), D.dark(colour, .2), 2.5)
    d = 1 if right else -1
    cx, cy, r = w / 2, h / 2, w * 0.28
    s.add(D.poly([(cx + d * r, cy), (cx - d * r * 0.7, cy - r * 1.3), (cx - d * r * 0.7, cy + r * 1.3)])
          .replace("/>", ' fill="#fff4c0" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>' % D.OL))


def roomid_plate(s):
    """comm/pvp/pvp_roomid.png, shown at 0.3 before the room number: the word alone, large."""
    w, h = s.w, s.h
    badge(s, "#c89040", "")
    s.text(w / 2, h / 2, "房间号", h * 0.58, fill="#fff3c4")


def pvp_title(s):
    w, h = s.w, s.h
    s.shaded(D.poly([(10, 6), (w - 4, 6), (w - 14, h - 6), (4, h - 6)]), D.light(RED_TEAM, .15), D.dark(RED_TEAM, .2), 3)
    D.icon_glyph(s, "sword", h * 0.55, h / 2, h * 0.32, "#fff3c4")
    s.text(w / 2 + h * 0.25, h / 2, "对战", h * 0.5, fill="#fff3c4")


def versus(s):
    """comm/pvp/pvp_vs.png: the mark between the teams, two crossed swords on a burst."""
    import math
    w, h = s.w, s.h
    pts = []
    for i in range(16):
        r = (0.5 if i % 2 == 0 else 0.36)
        pts.append((w / 2 + r * w * 0.96 * math.cos(i * math.pi / 8), h / 2 + r * h * 0.96 * math.sin(i * math.pi / 8)))
    s.shaded(D.poly(pts), "#ffd860", "#e09a30", 3)
    r = min(w, h) * 0.42
    for flip, col in ((1, RED_TEAM), (-1, BLUE_TEAM)):
        s.add('<g transform="translate(%.1f %.1f) scale(%d 1)">' % (w / 2, h / 2, flip))
        s.add(D.poly([(r * .75, -r * .85), (r * .88, -r * .72), (-r * .3, r * .42), (-r * .43, r * .3)])
              .replace("/>", ' fill="#eef2f8" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>' % D.OL))
        s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
              % (-r * .62, r * .1, -r * .1, r * .62, D.OL))
        s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>'
              % (-r * .62, r * .1, -r * .1, r * .62, col))
        s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
              % (-r * .36, r * .36, -r * .78, r * .78, D.OL))
        s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="#8a5530" stroke-width="3" stroke-linecap="round"/>'
              % (-r * .36, r * .36, -r * .76, r * .76))
        s.add('</g>')


def mode_mark(s, colour, label, glyph):
    w, h = s.w, s.h
    worded(s, colour, label, glyph)


ROOM_LIST_BUTTONS = {
    "pvp_room_quanbu": ("#c89040", "全部", None), "pvp_room_sheji": ("#c07040", "射击", "gun"),
    "pvp_room_baopo": ("#b05040", "爆破", "bomb"), "pvp_room_skill": ("#6a8a40", "技能", "bolt"),
    "pvp_room_shop": ("#4a8aa0", "商店", "coin"), "pvp_room_backpack": ("#8a6aa0", "背包", "bag"),
    "pvp_room_find_room": ("#3a6a9a", "查找房间", None), "pvp_room_fast": ("#3a9a6a", "快速加入", None),
    "pvp_room_create_room": ("#9a3a6a", "创建房间", None),
}
ROOM_BUTTONS = {
    "pvp_button_backpack": ("#8a6aa0", "背包", "bag"), "pvp_button_play": ("#d04030", "开始", None),
    "pvp_button_ready": ("#40a050", "准备", None), "pvp_button_cancel": ("#907050", "取消", None),
    "pvp_button_moshi": ("#b07040", "模式", None), "pvp_button_shop": ("#4a8aa0", "商店", "coin"),
    "pvp_button_map": ("#6a8a40", "地图", None),
}
SEAT_MARKS = {"pvp_homeowners": ("#e0a020", "房主"), "pvp_waiting": ("#3a9a4a", "已准备"),
              "pvp_ready": ("#c06040", "未准备"), "pvp_pve": ("#808890", "")}


def glyph(s, kind, cx, cy, r, colour):
    """The glyphs draw.py lacks: a coin and a bag; the rest are its own."""
    if kind == "coin":
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffd040" stroke="%s" stroke-width="%.1f"/>'
              % (cx, cy, r * .8, D.OL, max(1.5, r / 6)))
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="#c08a20" stroke-width="%.1f"/>'
              % (cx, cy, r * .5, max(1, r / 8)))
    elif kind == "bag":
        sw = max(1.5, r / 6)
        s.add('<path d="M%.1f %.1f a%.1f %.1f 0 0 1 %.1f 0" fill="none" stroke="%s" stroke-width="%.1f"/>'
              % (cx - r * .35, cy - r * .35, r * .35, r * .35, r * .7, D.OL, sw * 1.4))
        s.add(D.rrect(cx - r * .75, cy - r * .4, r * 1.5, r * 1.2, r * .3)
              .replace("/>", ' fill="#c08a50" stroke="%s" stroke-width="%.1f"/>' % (D.OL, sw)))
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#ffd040" stroke="%s" stroke-width="1"/>'
              % (cx - r * .15, cy - r * .1, r * .3, r * .3, D.OL))
    else:
        D.icon_glyph(s, kind, cx, cy, r, colour)


def glyph_button(s, colour, label, kind, pressed=False):
    if kind in ("coin", "bag"):
        D.button(s, colour, "", pressed)
        w, h = s.w, s.h
        r = h * 0.3
        gx = h * 0.5 + 2
        glyph(s, kind, gx, h / 2, r, "#fff4c0")
        room = w - gx - r - 10
        s.text(gx + r + 4 + room / 2, h / 2, label, min(h * 0.42, room / len(label)))
    else:
        worded(s, colour, label, kind, pressed)


def draw(row, s):
    name, w, h, shape, colour, text, sheet = row
    base = name.split("/")[-1][:-4]
    if name == "comm/pvp_room/pvp_room.png":
        arena_list_bg(s)
    elif name.startswith("comm/pvp_room/") and base in ROOM_LIST_BUTTONS:
        col, label, kind = ROOM_LIST_BUTTONS[base]
        glyph_button(s, col, label, kind)
    elif name in ("comm/pvp_room/pvp_room_up.png", "comm/pvp_room/pvp_room_down.png"):
        arrow(s, "#d8b070", base.endswith("up"))
    elif name == "comm/pvp_room/pvp_room_list.png":
        room_row(s)
    elif name == "comm/pvp_room/pvp_room_fighting1.png":
        badge(s, "#c04030", "战斗中")
    elif name == "comm/pvp_room/pvp_room_waiting.png":
        badge(s, "#40a050", "等待中")
    elif name == "comm/pvp_room/pvp_room_create.png":
        add_frame(s)
    elif name == "comm/pvp_room/pvp_room_search.png":
        entry_frame(s, [("房间号", 35, 70, 180), ("密码", 35, 0, 180)])
    elif name == "comm/union/union_pop_up_box_yes.png":
        D.button(s, "#4aa060", "确定")
    elif name == "comm/union/union_creat_no.png":
        D.button(s, "#c05040", "取消")
    elif name == "comm/union2/union2_work_yes.png":     # a challenge: take it up
        D.button(s, "#4aa060", "接受")
    elif name == "comm/union2/union2_work_no.png":
        D.button(s, "#c05040", "拒绝")
    elif name == "createroom_msgSendBtn.png":
        D.orb(s, "#2a6ab0")
        D.icon_glyph(s, "chat", w / 2, h / 2, min(w, h) * .34)
    elif name == "comm/pvp/pvpbk.png":
        battle_room_bg(s)
    elif name.startswith("comm/pvp/") and base in ROOM_BUTTONS:
        col, label, kind = ROOM_BUTTONS[base]
        glyph_button(s, col, label, kind) if kind else D.button(s, col, label)
    elif name == "comm/pvp/pvp_table.png":
        seat_table(s)
    elif name == "comm/pvp/pvp_table_lock.png":
        padlock(s)
    elif name.startswith("comm/pvp/") and base in SEAT_MARKS:
        badge(s, *SEAT_MARKS[base])
    elif name == "comm/pvp/pvp_roomid.png":
        roomid_plate(s)
    elif name == "comm/pvp/pvp_pvp.png":
        pvp_title(s)
    elif name == "comm/pvp/pvp_vs.png":
        versus(s)
    elif name == "comm/pvp/pvp_sheji.png":
        glyph_button(s, "#c07040", "射击模式", "gun")
    elif name == "comm/pvp/pvp_baopo.png":
        glyph_button(s, "#b05040", "爆破模式", "bomb")
    elif name == "comm/pvp/pvp_map.png":
        map_choice_frame(s)
    elif name == "comm/pvp/pvp_map_box.png":
        map_box(s)
    elif name in ("comm/friends_war/friends_war.png", "comm/boss_war/boss_war.png"):
        lobby_frame(s, "boss" in name)
    elif re.match(r"comm/friends_war/friends_war_(left|right)[12]\.png$", name):
        lobby_arrow(s, "right" in base, base.endswith("2"))
    else:
        return False
    return True
