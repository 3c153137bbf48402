"""Maps: the map editor's start picture, panel tabs and palette icons, the scene tiles, and the
pictures of scenes and PvP maps that the map choice and the room list show.

The editor's palette takes the obstacles' own pictures (the battle's blocks); the scene tiles
are the battle's ground, one cell of it. A scene picture is a small landscape of its scene; a
PvP map's picture is that landscape with what sets the map apart and its name on a ribbon (the
room list shows the picture alone).
"""
import csv
import math
import os
import re

import draw as D
from areas import rooms as R

SCENE_IDS = {1: "meadow", 3: "canyon", 5: "frost"}
# the PvP maps: scene, mark, name (pvp.csv)
PVP_MAPS = {"pvp_map_1001": ("meadow", "flags", "草原对决"), "pvp_map_1002": ("canyon", "rocks", "峡谷乱斗"),
            "pvp_map_1003": ("frost", "bomb", "雪原爆破"), "pvp_map_union_1": ("meadow", "fort", "联盟战场")}
WORKSHOP = ("#6a8a4a", "#4a6a32")      # the editor's palette: a green drafting table


def landscape(s, kind, seed=0):
    """A small view of a scene: its sky, its ground in two bands and what grows or stands on it."""
    w, h = s.w, s.h
    a, b, c = D.SCENES[kind]
    top = {"meadow": "#8fd0f4", "canyon": "#f4c890", "frost": "#c8e4f8"}[kind]
    s.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, top))
    far = D.dark(c, .1) if kind != "frost" else "#a8c8e4"
    s.add('<path d="M0 %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f L%d %.1f V%d H0 Z" fill="%s" stroke="%s" '
          'stroke-width="2" stroke-linejoin="round"/>'
          % (h * .55, w * .18, h * .3, w * .36, h * .5, w * .6, h * .25, w * .82, h * .48, w, h * .38, h, far, D.OL))
    s.add('<path d="M0 %.1f Q%.1f %.1f %.1f %.1f T%d %.1f V%d H0 Z" fill="%s" stroke="%s" stroke-width="2"/>'
          % (h * .62, w * .25, h * .52, w * .5, h * .62, w, h * .6, h, a, D.OL))
    s.add('<path d="M0 %.1f Q%.1f %.1f %.1f %.1f T%d %.1f V%d H0 Z" fill="%s"/>'
          % (h * .82, w * .3, h * .76, w * .55, h * .84, w, h * .8, h, b))
    for i in range(4):
        x = w * (0.12 + 0.24 * i + 0.05 * ((i + seed) % 2))
        y = h * (0.74 + 0.08 * ((i + seed) % 2))
        if kind == "meadow":
            s.shaded(D.ellipse(x, y, w * .05, h * .07), "#6cc050", "#4a9a38", 1.5)
        elif kind == "canyon":
            s.shaded(D.ellipse(x, y, w * .05, h * .045), "#c9834f", "#a2633a", 1.5)
        else:
            s.add(D.poly([(x - w * .03, y + h * .04), (x, y - h * .08), (x + w * .03, y + h * .04)])
                  .replace("/>", ' fill="#f4fbff" stroke="%s" stroke-width="1.5"/>' % D.OL))


def mark(s, kind):
    w, h = s.w, s.h
    if kind == "flags":
        for x, col in ((w * .22, R.RED_TEAM), (w * .78, R.BLUE_TEAM)):
            s.add('<path d="M%.1f %.1f V%.1f" stroke="%s" stroke-width="3"/>' % (x, h * .62, h * .22, D.OL))
            s.add(D.poly([(x, h * .22), (x + w * .1 * (1 if x < w / 2 else -1), h * .29), (x, h * .36)])
                  .replace("/>", ' fill="%s" stroke="%s" stroke-width="2"/>' % (col, D.OL)))
    elif kind == "rocks":
        for x in (w * .3, w * .7):
            s.shaded(D.poly([(x - w * .09, h * .7), (x - w * .05, h * .38), (x + w * .04, h * .34), (x + w * .09, h * .7)]),
                     "#d89a60", "#a2633a", 2)
    elif kind == "bomb":
        D.icon_glyph(s, "bomb", w * .5, h * .42, h * .22)
    elif kind == "fort":
        x0, y0 = w * .36, h * .3
        s.shaded(D.rrect(x0, y0, w * .28, h * .34, 2), "#c8c8d0", "#8a8aa0", 2)
        for i in range(3):
            s.shaded(D.rrect(x0 + i * w * .1, y0 - h * .07, w * .07, h * .08, 1), "#c8c8d0", "#8a8aa0", 1.5)
        s.add('<path d="M%.1f %.1f V%.1f" stroke="%s" stroke-width="2.5"/>' % (w / 2, y0 - h * .07, h * .06, D.OL))
        s.add(D.poly([(w / 2, h * .06), (w / 2 + w * .08, h * .1), (w / 2, h * .14)])
              .replace("/>", ' fill="%s" stroke="%s" stroke-width="1.5"/>' % (R.BRASS[1], D.OL)))


def framed(s, paint):
    """A picture in a rounded frame: the scene clipped to it, then the outline."""
    w, h = s.w, s.h
    cid = s.uid()
    s.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, D.rrect(3, 3, w - 6, h - 6, 12)))
    s.add('<g clip-path="url(#%s)">' % cid)
    paint()
    s.add('</g>')
    s.add(D.rrect(3, 3, w - 6, h - 6, 12).replace("/>", ' fill="none" stroke="%s" stroke-width="3.5"/>' % D.OL))


def pvp_map(s, base):
    kind, m, label = PVP_MAPS[base]
    w, h = s.w, s.h

    def paint():
        landscape(s, kind, seed=len(base))
        mark(s, m)
        s.add('<rect x="0" y="%.1f" width="%d" height="%.1f" fill="%s" opacity="0.85"/>' % (h * .78, w, h * .22, "#2a2030"))
    framed(s, paint)
    s.text(w / 2, h * .885, label, h * .16, fill="#fff3c4")


def unknown_map(s):
    w, h = s.w, s.h

    def paint():
        s.add('<rect width="%d" height="%d" fill="#5a6070"/>' % (w, h))
        for i in range(0, w + h, 24):
            s.add('<path d="M%d 0 L%d %d" stroke="#6a7080" stroke-width="8"/>' % (i, i - h, h))
    framed(s, paint)
    D.icon_glyph(s, "question", w / 2, h / 2, h * .3, "#e0e4ec")


ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
CELL_LOOKS = {"stone": "#a8a090", "iron": "#8a98b0", "brick": "#c86a48", "crate": "#c08a50", "chest": "#e0a040",
              "bush": "#4a9a38", "tower": "#7a5a40", "etower": "#4a70b0", "ptower": "#8a50a0", "spawn": "#60a0f0",
              "exit": "#f0c040", "icicle": "#d8f0ff"}


def map_rows():
    """The maps of the sample tables by picture name: (scene kind, name, grid of obstacle ids,
    top row first)."""
    out = {}
    try:
        with open(os.path.join(ROOT, "Resources", "data", "csv", "map.csv"), encoding="utf-8") as f:
            rows = list(csv.reader(f))[1:]
    except OSError:
        return out
    kinds = {1: "meadow", 3: "canyon", 5: "frost"}
    for r in rows:
        if len(r) < 6 or not r[0].isdigit():
            continue
        try:
            with open(os.path.join(ROOT, "Resources", "data", "map", r[2]), encoding="utf-8") as f:
                lines = [l.strip() for l in f if l.strip()]
        except OSError:
            continue
        grid = [[int(c) for c in l.split(",") if c.strip()] for l in lines[1:]]
        out[r[5]] = (kinds.get(int(r[1]), "meadow"), r[3], grid)
    return out


MAPS = map_rows()


# The battle room shows its map picture 5 units below the screen's top edge, where the room's
# notice scrolls by in red: the picture's top is the dark lid of a screen under it.
SCREEN_TOP = 0.24


def screen_top(s):
    w, h = s.w, s.h
    lid = h * SCREEN_TOP
    s.add('<rect width="%d" height="%.1f" fill="#221a28"/>' % (w, lid))
    s.add('<path d="M0 %.1f H%d" stroke="%s" stroke-width="2.5"/>' % (lid, w, D.OL))
    s.add('<path d="M0 %.1f H%d" stroke="#4a3a58" stroke-width="1.5"/>' % (lid - 2.5, w))


def map_screen(s, base):
    """data/res/map_screen/<map>.png: the battle room's picture of the chosen map, the map
    itself seen from above (its blocks on its scene's ground) with its name on a ribbon."""
    w, h = s.w, s.h
    kind, title, grid = MAPS[base]
    a, b, c = D.SCENES[kind]

    def paint():
        s.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, a))
        rows, cols = len(grid), max(len(r) for r in grid)
        top = h * .78
        lid = h * SCREEN_TOP
        cell = min((w - 16) / cols, (top - lid - 8) / rows)
        x0, y0 = (w - cell * cols) / 2, lid + (top - lid - cell * rows) / 2
        for i in range(cols):
            for j in range(rows):
                if (i + j) % 2:
                    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
                          % (x0 + i * cell, y0 + j * cell, cell, cell, b))
        for j, row in enumerate(grid):
            for i, oid in enumerate(row):
                if oid:
                    look = CELL_LOOKS.get(D.BLOCKS.get(oid, "stone"), "#a8a090")
                    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" '
                          'stroke-width="1"/>' % (x0 + i * cell + .5, y0 + j * cell + .5, cell - 1, cell - 1, cell * .2,
                                                  look, D.OL))
        s.add('<rect x="0" y="%.1f" width="%d" height="%.1f" fill="#2a2030" opacity="0.88"/>' % (top, w, h - top))
        screen_top(s)
    framed(s, paint)
    s.text(w / 2, h * .89, title, h * .14, fill="#fff3c4")


def no_map(s):
    """data/res/map_screen/map_screen_0.png: no map chosen yet."""
    w, h = s.w, s.h

    def paint():
        s.add('<rect width="%d" height="%d" fill="#5a6070"/>' % (w, h))
        for i in range(0, w + h, 24):
            s.add('<path d="M%d 0 L%d %d" stroke="#6a7080" stroke-width="8"/>' % (i, i - h, h))
        s.add('<rect x="0" y="%.1f" width="%d" height="%.1f" fill="#2a2030" opacity="0.88"/>' % (h * .78, w, h * .22))
        screen_top(s)
    framed(s, paint)
    D.icon_glyph(s, "question", w / 2, h * .51, h * .2, "#e0e4ec")
    s.text(w / 2, h * .89, "未选地图", h * .14, fill="#fff3c4")


def editor_start(s):
    """beijing.png: the editor's canvas before a scene or size is chosen. A blueprint sheet with
    an empty grid and the first step in words on a card. The palettes' names are written in
    white across its lower left, so the sheet is dark."""
    w, h = s.w, s.h
    D.panel(s, "#1f3d63", "#173254", inner=False)
    for x in range(40, w - 20, 40):
        s.add('<path d="M%d 24 V%d" stroke="#5a8ac0" stroke-width="1.2" opacity="0.55"/>' % (x, h - 24))
    for y in range(40, h - 20, 40):
        s.add('<path d="M24 %d H%d" stroke="#5a8ac0" stroke-width="1.2" opacity="0.55"/>' % (y, w - 24))
    # a few blocks drawn in chalk
    for i, (cx, cy) in enumerate(((160, 120), (200, 120), (440, 280), (480, 280), (480, 240))):
        s.add('<rect x="%d" y="%d" width="40" height="40" fill="#2c5482" opacity="0.8" stroke="#a8c8e8" '
              'stroke-dasharray="4 3"/>' % (cx, cy))
    s.shaded(D.rrect(w * .16, h * .42, w * .68, h * .2, 16), "#fff6dc", "#ecd8a8", 3)
    s.text(w / 2, h * .52, "先选场景和大小", h * .085, fill=R.INK, stroke=R.INK_EDGE)
    # a pencil across the corner
    px, py = w * .8, h * .8
    s.add('<g transform="rotate(-35 %.1f %.1f)">' % (px, py))
    s.shaded(D.rrect(px - 60, py - 9, 90, 18, 3), "#f0c050", "#c89020", 2.5)
    s.add(D.poly([(px + 30, py - 9), (px + 50, py), (px + 30, py + 9)])
          .replace("/>", ' fill="#f4dcb0" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>' % D.OL))
    s.add('</g>')


def editor_tab(s, label, kind):
    """The panel's tabs (anchored at their left edge, the palettes slide out from x 70): a glyph
    over two characters."""
    w, h = s.w, s.h
    s.shaded(D.rrect(3, 3, w - 6, h - 6, 12), D.light(WORKSHOP[0], .15), WORKSHOP[1], 2.5)
    cx, cy, r = w / 2, h * .36, min(w, h) * .22
    if kind == "scene":
        s.add(D.poly([(cx - r * 1.2, cy + r * .8), (cx - r * .3, cy - r * .7), (cx + r * .2, cy + r * .1),
                      (cx + r * .6, cy - r * .4), (cx + r * 1.2, cy + r * .8)])
              .replace("/>", ' fill="#9ad66c" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % D.OL))
    elif kind == "size":
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#fff4c0" stroke="%s" stroke-width="2"/>'
              % (cx - r, cy - r * .8, r * 2, r * 1.6, D.OL))
        s.add('<path d="M%.1f %.1f H%.1f M%.1f %.1f V%.1f" stroke="%s" stroke-width="1.5"/>'
              % (cx - r, cy, cx + r, cx, cy - r * .8, cy + r * .8, D.OL))
    else:
        s.shaded(D.rrect(cx - r, cy - r * .9, r * 2, r * 1.8, 3), "#b8b0a0", "#8a8070", 2)
    s.text(w / 2, h * .74, label, min(w * .3, h * .26))


def eraser(s):
    """comm/map/create_map_delete.png: the palette's first item, the tool that clears a cell."""
    w, h = s.w, s.h
    D.button(s, "#a4442e", "")
    cx, cy = h * .55, h / 2
    s.add('<g transform="rotate(-30 %.1f %.1f)">' % (cx, cy))
    s.add(D.rrect(cx - 14, cy - 8, 28, 16, 3).replace("/>", ' fill="#f4a0b0" stroke="%s" stroke-width="2"/>' % D.OL))
    s.add('<rect x="%.1f" y="%.1f" width="10" height="16" fill="#5a8ac0" stroke="%s" stroke-width="2"/>' % (cx + 4, cy - 8, D.OL))
    s.add('</g>')
    room = w - h - 6
    s.text(h + room / 2, h / 2, "删除", min(h * .42, room / 2))


def shark(s):
    """comm/pvemap/pve_shark.png: the shark circling in the sea between the world map's lands
    (a decoration; effect 863 ripples over it). A fin and its back above the waves."""
    w, h = s.w, s.h
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#2a6a9a" opacity="0.45"/>' % (w / 2, h * .72, w * .46, h * .2))
    s.shaded('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z"/>'
             % (w * .12, h * .72, w * .45, h * .5, w * .88, h * .72, w * .5, h * .8, w * .12, h * .72), "#8aa0b8", "#5a7088", 2)
    s.shaded(D.poly([(w * .38, h * .66), (w * .56, h * .06), (w * .64, h * .62)]), "#9ab0c8", "#5a7088", 2.5)
    for dx in (-1, 1):
        s.add('<path d="M%.1f %.1f q%.1f -6 %.1f 0" fill="none" stroke="#ffffff" stroke-width="2.5" stroke-linecap="round"/>'
              % (w / 2 + dx * w * .3 - 6, h * .86, 6, 12))


# The editor's ground, one cell of each scene in the tones of its shade: the scene and size
# palettes write their names in white over the canvas, so the cells are dark under them.
EDITOR_GROUND = {"meadow": ("#4f8a34", "#457c2e", "#3a6a26"), "canyon": ("#9a5a34", "#8a4e2c", "#733f22"),
                 "frost": ("#587a98", "#4c6c88", "#3e5a74")}


def tile(s, kind):
    """One cell of a scene's ground on the editor's canvas (data/res/scene, data/res/map_icon):
    the ground, a darker patch, a few tufts, pebbles or drifts, and the cell's edge."""
    a, b, c = EDITOR_GROUND[kind]
    w, h = s.w, s.h
    s.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, a))
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" opacity="0.7"/>' % (w * .62, h * .6, w * .26, h * .14, b))
    for x, y in ((w * .2, h * .3), (w * .7, h * .22), (w * .36, h * .78)):
        if kind == "meadow":
            s.add('<path d="M%.1f %.1f l3 -8 l2 8 l3 -6 l1 6" fill="none" stroke="%s" stroke-width="2" '
                  'stroke-linejoin="round"/>' % (x - 4, y + 4, c))
        elif kind == "canyon":
            s.add('<ellipse cx="%.1f" cy="%.1f" rx="4.5" ry="3" fill="%s"/>' % (x, y, c))
        else:
            s.add('<path d="M%.1f %.1f l4 -4 l4 4" fill="none" stroke="%s" stroke-width="1.5"/>' % (x - 4, y + 2, c))
    s.add('<rect x="0.5" y="0.5" width="%d" height="%d" fill="none" stroke="%s" stroke-width="1" opacity="0.7"/>'
          % (w - 1, h - 1, c))


def draw(row, s):
    name, w, h, shape, colour, text, sheet = row
    base = name.split("/")[-1][:-4]
    if name == "beijing.png":
        editor_start(s)
    elif name == "comm/map/create_map_keep.png":
        D.button(s, "#5a7a3a", "保存")
    elif name == "comm/map/create_map_preview.png":
        D.button(s, "#3a7ab0", "预览")
    elif name == "comm/map/create_map_map.png":
        editor_tab(s, "场景", "scene")
    elif name == "comm/map/create_map_size.png":
        editor_tab(s, "大小", "size")
    elif name == "comm/map/create_map_obstacle.png":
        editor_tab(s, "障碍", "block")
    elif name == "comm/map/create_map_delete.png":
        eraser(s)
    elif re.match(r"data/res/map_icon/blk_\d+_icon\.png$", name):
        inner = D.Svg(76, 76)
        D.block(inner, D.BLOCKS.get(int(base.split("_")[1]), "stone"))
        s.defs += inner.defs
        s.add('<g transform="scale(%.3f)">%s</g>' % (w / 76.0, "".join(inner.parts)))
    elif re.match(r"data/res/(scene|map_icon)/scene_[a-z]+\.png$", name):
        tile(s, base.split("_")[1])
    elif re.match(r"comm/pvp/\d+\.png$", name) and int(base) in SCENE_IDS:
        framed(s, lambda: landscape(s, SCENE_IDS[int(base)], seed=int(base)))
    elif name.startswith("data/res/map_screen/") and base in MAPS:
        map_screen(s, base)
    elif name == "data/res/map_screen/map_screen_0.png":
        no_map(s)
    elif name == "comm/pvemap/pve_shark.png":
        shark(s)
    elif name == "comm/pvp/0.png":
        unknown_map(s)
    elif name.startswith("comm/pvp/") and base in PVP_MAPS:
        pvp_map(s, base)
    else:
        return False
    return True
