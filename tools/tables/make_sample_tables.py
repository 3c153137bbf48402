#!/usr/bin/env python3
"""Writes the sample data set of the bundle: every data table under Resources/data/csv
(download.csv and package.csv at Resources/), the map texts under Resources/data/map, and
the art manifest tools/art/manifest-tables.csv naming every image, particle list and sound
the tables point at, so that the art generator makes them.

All names, numbers and texts here are made up for this project. Run it again after editing
and commit its output:   python3 tools/tables/make_sample_tables.py
"""
import os

from sample_table_writer import (CSV, MAP, RES, art, cell, image, particle, row, sound,
                                 write_manifest, write_table)

# ---------------------------------------------------------------------------------------
# Sounds (sounds.csv). Fixed ids the screens and the battle play, then the table ones.

sounds = {}


def add_sound(sid, base, music=False):
    ext = ".ogg" if music else ".wav"
    sounds[sid] = base + ext
    sound("data/res/sounds/" + base + ext, 4000 if music else 180, 220 + (sid * 37) % 700)


for sid, base in [(9001, "music_login"), (9002, "music_town"), (9004, "music_meadow"),
                  (9202, "music_canyon"), (9203, "music_frost")]:
    add_sound(sid, base, music=True)
for sid, base in [(9047, "sfx_sheep"), (9051, "sfx_monster_down"), (9065, "sfx_player_down"),
                  (9066, "sfx_block_burst"), (9068, "sfx_page"), (9125, "sfx_bush"),
                  (9160, "sfx_go"), (9161, "sfx_count"), (9188, "sfx_lose"), (9189, "sfx_win"),
                  (9200, "sfx_click"), (9201, "sfx_cell"), (9211, "sfx_coins"),
                  (9254, "sfx_pickup")]:
    add_sound(sid, base)
for sid, base in [(9301, "sfx_shot_rapid"), (9302, "sfx_shot_beam"), (9303, "sfx_shot_bolt"),
                  (9304, "sfx_shot_claw"), (9305, "sfx_shot_cannon"), (9311, "sfx_skill_cast"),
                  (9312, "sfx_skill_heal"), (9313, "sfx_skill_storm"), (9321, "sfx_item_use"),
                  (9322, "sfx_item_hit"), (9323, "sfx_bomb_fuse"), (9324, "sfx_bomb_blast"),
                  (9331, "sfx_fx_spark"), (9332, "sfx_fx_boom")]:
    add_sound(sid, base)

# ---------------------------------------------------------------------------------------
# Effects: effect.csv parts and effect_time.csv timed effects share their ids here: timed
# effect N plays part N (and a few play a second part).

effects = {}   # id -> dict(type, res, frames, sound, loop, directional, repeat, delay, kind)
timed = {}     # id -> (endTime, [(partId, delay, anchor, z, life)])
LASTING = 999999


def add_effect(eid, kind="burst", sound_id=0, res=None, size=None, life=None):
    """kind: burst (4-frame animation once), lasting (animation forever), pulse (image that
    scales in and out forever), spark (particle system, once), glow (particle, forever).
    size: the picture's side, or its (width, height); life: how long a burst stays, in hundredths
    of a second."""
    res = res or "fx_%d" % eid
    width, height = size if isinstance(size, tuple) else (size or 64, size or 64)
    if kind in ("burst", "lasting"):
        typ, frames = 2, 4
        image("data/res/gameEffect/%s.png" % res, width, height, "circle")
        for i in range(frames):
            image("data/res/gameEffect/%s_%d.png" % (res, i), width, height, "circle", "%d" % i)
    elif kind == "pulse":
        typ, frames = 5, 0
        image("data/res/gameEffect/%s.png" % res, size or 56, size or 56, "roundrect")
    else:
        typ, frames = 1, 0
        particle("data/res/effect/%s.plist" % res, 20, 500)
    lasting = kind in ("lasting", "pulse", "glow")
    effects[eid] = dict(name="fx%d" % eid, type=typ, res=res, frames=frames, sound=sound_id,
                        repeat=-1 if lasting else 1, delay=10)
    part_life = LASTING if lasting else (life or 60)
    timed[eid] = (LASTING if lasting else (life or 80), [(eid, 0, 0, 1, part_life)])


FIXED_LASTING = [687, 688, 697, 716, 717, 765, 783, 790, 791, 792, 793, 796, 797,
                 799, 800, 802, 803, 808, 858, 860, 861, 862, 863, 864, 865,
                 951, 953, 966, 1084, 1102, 1105, 1107, 1125,
                 1130]
FIXED_BURST = [601, 605, 650, 652, 720, 774, 789, 818, 923, 941, 942, 948, 1096, 1097, 1098,
               1099, 1100, 1101, 1103, 1127]
# The role screen's heroes stand in these: as large as the hero's figure (centred on it), so their
# sparks go round the hero and not over its face.
ROLE_AURAS = [790, 791, 792, 793, 796, 797, 799, 800, 802, 803, 808]
for e in FIXED_LASTING:
    # 1107: the box a challenger waits in, a plate with its words (tools/art/areas/town_effects.py)
    size = (260, 380) if e in ROLE_AURAS else (220, 100) if e == 1107 else None
    add_effect(e, "pulse" if e in (953, 1130, 1105) else "lasting", size=size)
for e in FIXED_BURST:
    add_effect(e, "spark" if e in (923, 942) else "burst", 9332 if e in (601, 720, 774) else 0)
# The training's exit marker: it stays on the exit cell until the hero walks there.
add_effect(938, "lasting", size=96)

# The battle room's own: the flash over a figure that sits down (869), the rings under the
# figures of the right and the left side (870, 871), the tables' glow (873) and sparks (872),
# the braziers of the left and right corners (874, 875), the banners (868) and the crystal lamps
# (867) of its sides. Pictures in tools/art/areas/room_effects.py.
ROOM_EFFECTS = [  # id, picture, width, height, part type (2 frames, 15 breathing), frames, delay, lasting
    (867, "room_lamp", 56, 80, 2, 4, 18, True),
    (868, "room_banner", 64, 116, 2, 4, 16, True),
    (869, "room_seat_flash", 120, 120, 2, 4, 8, False),
    (870, "room_ring_right", 76, 30, 15, 0, 160, True),
    (871, "room_ring_left", 76, 30, 15, 0, 160, True),
    (872, "room_table_sparks", 120, 80, 2, 4, 14, True),
    (873, "room_table_glow", 132, 64, 15, 0, 200, True),
    (874, "room_brazier_left", 60, 124, 2, 4, 10, True),
    (875, "room_brazier_right", 60, 124, 2, 4, 10, True),
]
for eid, res, w, h, typ, frames, delay, lasting in ROOM_EFFECTS:
    for name in [res] + ["%s_%d" % (res, i) for i in range(frames)]:
        image("data/res/gameEffect/%s.png" % name, w, h, "roundrect", "")
    effects[eid] = dict(name="fx%d" % eid, type=typ, res=res, frames=frames, sound=0,
                        repeat=-1 if lasting else 1, delay=delay)
    timed[eid] = (LASTING, [(eid, 0, 0, 1, LASTING)]) if lasting else (60, [(eid, 0, 0, 1, 60)])

# The town's own: butterflies by the home (772) and the notice board (771), birds behind the
# castle (773), a shimmer on the arena's carpet (1108), and the king who speaks the guide's words
# (985). Pictures in tools/art/areas/town_effects.py.
TOWN_EFFECTS = [  # id, picture, width, height, delay
    (771, "town_butterflies_board", 70, 50, 12),
    (772, "town_butterflies_home", 70, 50, 12),
    (773, "town_birds", 80, 40, 16),
    (1108, "town_arena_shimmer", 140, 70, 20),
    (985, "town_king", 180, 240, 24),
]
for eid, res, w, h, delay in TOWN_EFFECTS:
    for name in [res] + ["%s_%d" % (res, i) for i in range(4)]:
        image("data/res/gameEffect/%s.png" % name, w, h, "roundrect", "")
    effects[eid] = dict(name="fx%d" % eid, type=2, res=res, frames=4, sound=0, repeat=-1, delay=delay)
    timed[eid] = (LASTING, [(eid, 0, 0, 1, LASTING)])

# Effects the tables below name (1200 upward).
HIT_SPARKS = (1202, 1204, 1206)   # the weapons' hit effects (weapon column 21)
# The beams' charge (weapon column 18 of a beam) stands on the layer by itself: it flashes once
# where the beam comes and goes, or every shot would leave a spark behind.
HIT_SPARKS += (1203,)
ITEM_AURAS = (1241, 1242, 1243, 1245, 1246, 1247, 1248)   # shown on the hero who used an item
for e, kind, snd in [
        (1201, "glow", 0), (1202, "burst", 9331), (1203, "burst", 0), (1204, "burst", 9332),
        (1205, "glow", 0), (1206, "burst", 9331), (1211, "glow", 0), (1212, "burst", 9332),
        (1213, "burst", 0), (1221, "burst", 0), (1222, "lasting", 0), (1223, "burst", 9332),
        (1224, "lasting", 0), (1225, "burst", 0), (1226, "lasting", 0), (1227, "burst", 9332),
        (1231, "burst", 0), (1232, "lasting", 0), (1233, "burst", 0), (1234, "spark", 9332),
        (1235, "burst", 0), (1236, "lasting", 0), (1237, "burst", 0), (1241, "pulse", 0),
        (1242, "pulse", 0), (1243, "pulse", 0), (1244, "pulse", 0), (1245, "pulse", 0),
        (1246, "pulse", 0), (1247, "pulse", 0), (1248, "pulse", 0), (1251, "burst", 9324),
        (1252, "burst", 0), (1261, "burst", 0), (1262, "lasting", 0)]:
    # A shot's spark goes with the end of its four frames; an item's aura stands round the hero
    # (a cell is 76) so the player sees what the item does.
    add_effect(e, kind, snd, life=40 if e in HIT_SPARKS else None,
               size=112 if e in ITEM_AURAS else None)
# A timed effect of three parts: the level-up shine plays a spark after its burst.
timed[948] = (120, [(948, 0, 0, 1, 80), (1234, 20, 3, 2, 100), (1202, 40, 0, 3, 60)])

# ---------------------------------------------------------------------------------------
# Scenes, sizes, resource sheets, maps

SCENES = {1: ("青草原", "scene_meadow", 1), 3: ("赤岩谷", "scene_canyon", 2),
          5: ("霜雪原", "scene_frost", 3)}
for sid, (_, bg, _) in SCENES.items():
    image("data/res/background/%s.png" % bg, 1976, 1976, "rect", "")
    image("comm/pvp/%d.png" % sid, 150, 110, "roundrect")

OBSTACLES = {}


def obstacle(oid, name, btype, hp=0, w=1, h=1, shape=1, idle=0, loop=0, pattern=0, tower=None,
             scene_kind=0):
    img = "blk_%d" % oid
    base = "blk_%d_base" % oid
    OBSTACLES[oid] = dict(name=name, btype=btype, hp=hp, w=w, h=h, shape=shape, idle=idle,
                          loop=loop, pattern=pattern, tower=tower or {}, img=img, base=base,
                          scene_kind=scene_kind)
    px, py = 76 * w, 76 * h
    image("data/res/scene/%s.png" % base, px, py, "rect", "")
    image("data/res/scene/%s.png" % img, px, py, "roundrect" if shape != 2 else "circle", name and "B%d" % oid)
    image("data/res/scene/%s_icon.png" % img, 48, 48, "roundrect", "B%d" % oid)
    for i in range(idle):
        image("data/res/scene/%s_%d.png" % (img, i), px, py, "roundrect", "%d" % i)
    if tower:
        image("data/res/scene/tower_bolt_%d.png" % oid, 24, 24, "circle", "")


obstacle(1, "石墙", 2, shape=1)
obstacle(2, "木箱", 1, hp=60)
obstacle(3, "草丛", 3, shape=0, idle=2, loop=1)
obstacle(4, "箭塔", 4, hp=200, pattern=0, tower=dict(effect=1236, damage=30, range=5, dir=0,
                                                     shot=1237, delay=0, item=0, cooldown=120))
obstacle(5, "出生点", 5, shape=0)
obstacle(6, "出口", 6, shape=0, idle=3, loop=1)
obstacle(7, "宝箱", 7, hp=80)
obstacle(8, "冰柱", 0, shape=2, idle=3, loop=1, scene_kind=3)
obstacle(9, "电塔", 4, hp=260, pattern=1, tower=dict(effect=1236, damage=40, range=4, dir=1,
                                                     shot=1237, delay=50, item=0, cooldown=180))
obstacle(10, "铁墙", 2, w=2, shape=1)
obstacle(11, "砖块", 1, hp=1)
obstacle(12, "推进塔", 4, hp=220, pattern=5, tower=dict(effect=1236, damage=20, range=3, dir=2,
                                                       shot=1237, delay=40, item=103, cooldown=200))

# Map texts: first line "cols,rows,background.png,", then rows top first, "%.3d," each.
MAPS = {}


def make_map(mid, fname, scene, cols, rows, cells, picture, title):
    grid = [[0] * cols for _ in range(rows)]
    for (c, r), oid in cells.items():
        grid[r][c] = oid
    bg = SCENES[scene][1] + ".png"
    lines = ["%d,%d,%s," % (cols, rows, bg)]
    for r in range(rows - 1, -1, -1):
        lines.append("".join("%.3d," % grid[r][c] for c in range(cols)))
    os.makedirs(MAP, exist_ok=True)
    with open(os.path.join(MAP, fname), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    MAPS[mid] = dict(file=fname, scene=scene, picture=picture, title=title, grid=grid)
    image("data/res/map_screen/%s.png" % picture, 200, 150, "roundrect", "")


def border_cells(cols, rows, oid):
    cells = {}
    for c in range(cols):
        cells[(c, 0)] = oid
        cells[(c, rows - 1)] = oid
    for r in range(rows):
        cells[(0, r)] = oid
        cells[(cols - 1, r)] = oid
    return cells


def scatter(cells, cols, rows, oid, step, phase):
    for r in range(2, rows - 2):
        for c in range(2, cols - 2):
            if (c * 7 + r * 3 + phase) % step == 0 and (c, r) not in cells:
                cells[(c, r)] = oid


def pvp_map(mid, fname, scene, cols, rows, picture, title, extra):
    cells = border_cells(cols, rows, 1)
    scatter(cells, cols, rows, 2, 9, 1)
    scatter(cells, cols, rows, 3, 13, 4)
    cells.update(extra)
    make_map(mid, fname, scene, cols, rows, cells, picture, title)


def pve_map(mid, fname, scene, cols, rows, picture, title, tower=4, chest=7):
    cells = border_cells(cols, rows, 1)
    scatter(cells, cols, rows, 2, 8, 2)
    scatter(cells, cols, rows, chest, 17, 5)
    for c in (3, cols // 2, cols - 4):
        cells[(c, rows - 2)] = 5
    # The exit stands in the open right of the middle, where no control of the battle screen
    # covers it.
    cells[(cols - 5, rows // 2)] = 6
    cells[(2, rows // 2)] = tower
    cells[(1, 1)] = 0
    make_map(mid, fname, scene, cols, rows, cells, picture, title)


# The room maps are as wide as a 16:9 window too (15 cells of 76).
pvp_map(1001, "meadow_duel.txt", 1, 15, 10, "map_meadow_duel", "草原对决", {(5, 5): 10})
# The canyon's monsters (pvp.csv row 2) come out at its two spawn points, top and bottom middle.
pvp_map(1002, "canyon_brawl.txt", 3, 16, 12, "map_canyon_brawl", "峡谷乱斗", {(7, 6): 4, (7, 1): 5, (8, 10): 5})
BOMB_COLS = 15
bomb = border_cells(BOMB_COLS, 11, 1)
for r in range(2, 9, 2):
    for c in range(2, BOMB_COLS - 2, 2):
        bomb[(c, r)] = 1
for r in range(1, 10):
    for c in range(1, BOMB_COLS - 1):
        if (c, r) not in bomb and (c + r) % 3 == 0 and not (c < 3 and r < 3) and not (c > BOMB_COLS - 4 and r > 7):
            bomb[(c, r)] = 11
make_map(1003, "frost_bomb.txt", 5, BOMB_COLS, 11, bomb, "map_frost_bomb", "雪原爆破")
# A stage ends when a base block (type 7) of either half falls, so its maps hold none: their
# chests are crates that break and may leave a drop, and only the monsters and the hero decide.
# The offline maps are at least as wide as a 16:9 window (15 cells of 76), so no band of
# nothing is left beside them.
pve_map(1101, "meadow_stage.txt", 1, 16, 12, "map_meadow_stage", "草原关卡", chest=2)
pve_map(1102, "canyon_stage.txt", 3, 16, 12, "map_canyon_stage", "峡谷关卡", tower=9, chest=2)
pve_map(1103, "frost_stage.txt", 5, 16, 14, "map_frost_stage", "雪原关卡", tower=12, chest=2)
pve_map(1201, "coop_ruins.txt", 3, 18, 14, "map_coop_ruins", "合作遗迹")
pve_map(1301, "union_fort.txt", 1, 18, 14, "map_union_fort", "联盟要塞")
pvp_map(1401, "union_field.txt", 1, 16, 12, "map_union_field", "联盟战场", {(8, 6): 8})
pve_map(2001, "training_one.txt", 1, 16, 10, "map_training_one", "训练场一")
pve_map(2002, "training_two.txt", 5, 16, 10, "map_training_two", "训练场二")
pve_map(3001, "boss_lair.txt", 5, 20, 16, "map_boss_lair", "巨像巢穴", tower=9)
image("data/res/map_screen/map_screen_0.png", 200, 150, "roundrect", "")

# ---------------------------------------------------------------------------------------
# Heroes and their part images


def hero_images(res, typ, foot_frames, tank, portrait, head, boss, name):
    dirs = ["left", "right", "back" if typ == 0 else "up", "down"]
    for d in dirs:
        if typ == 0:
            p = "%s/%s%s" % (res, res, d)
            parts = ["body", "biaoqing", "kuzi", "head", "foot", "weapon"]
            for part in parts:
                image("data/hero/%s%s.png" % (p, part), 60, 30 if part in ("foot", "kuzi") else 48,
                      "roundrect", "")
            if d != "back":
                for kind in ("attack", "hurt", "nomal"):
                    for n in range(2):
                        image("data/hero/%sbiaoqing_%s_%d.png" % (p, kind, n), 60, 48, "roundrect", "")
            for n in range(foot_frames):
                image("data/hero/%sfoot_%d.png" % (p, n), 60, 30, "roundrect", "")
        else:
            p = "%s/%s_%s" % (res, res, d)
            for part in ["body", "eye", "head", "foot", "weapon"]:
                image("data/hero/%s_%s.png" % (p, part), 60, 30 if part == "foot" else 48, "roundrect", "")
            if d != "up":
                for n in range(2):
                    image("data/hero/%s_eye_%d.png" % (p, n), 60, 48, "roundrect", "")
            for n in range(foot_frames):
                image("data/hero/%s_foot_%d.png" % (p, n), 60, 30, "roundrect", "")
    # The figure's ground disc: the parts stand on it from its bottom edge, and the hit-point
    # bar floats a little over the head, so the disc is as low as a shadow.
    image("data/res/gameEffect/%s.png" % tank, 76, 18, "circle", "")
    # The hero house's card: inside its cell frame (comm/tavern/tavern_hero_0.png), named as the table names it.
    image("comm/tavern/tavern_hero_%s.png" % res, 104, 126, "roundrect", name)
    image("SandUI/%s.png" % portrait, 120, 160, "roundrect", res.upper())
    image("comm/hero_head/%s.png" % head, 64, 64, "circle", res[:4].upper())
    if boss:
        image("comm/bossblood/%s.png" % boss, 96, 96, "circle", "BOSS")


HEROES = []


def hero(hid, name, res, typ, life, weapon, speed, attack, ai=60, scan=5, foot=2, price=0,
         unlock_level=0, unlock_vip=0, mark=90, deco=0, desc=""):
    tank = "tank_" + res
    portrait = "portrait_" + res
    head = "head_" + res
    boss = "boss_" + res if typ > 1 else ""
    hero_images(res, typ, foot, tank, portrait, head, boss, name)
    HEROES.append((hid, row(1, name, 2, res, 3, typ, 4, unlock_level, 5, price, 6, life, 7, weapon,
                            8, 1, 9, speed, 11, ai, 12, scan, 15, foot, 16, 0, 20, 0, 21, attack,
                            22, 0, 25, 10 if typ else 0, 27, unlock_vip, 30, head, 31, tank,
                            32, portrait, 33, boss, 37, mark, 38, deco, 39, desc)))


hero(1, "岚风", "lumo", 0, 1200, 1, 30, 40, desc="灵巧的侦察兵，擅长连发射击。")
hero(2, "铁砧", "kesi", 0, 1600, 2, 38, 48, price=30, desc="厚重的守卫，光束炮威力惊人。")
hero(3, "星弦", "yaro", 0, 1000, 3, 26, 36, price=500, unlock_level=10, unlock_vip=3,
     desc="来自远方的射手，散射弩覆盖面广。")
# The three heroes of the role screen's cards (the hero of card i is 100001 + i); the cards'
# pictures write these names (tools/art/draw.py HERO_NAMES), so a hero is called alike everywhere.
hero(100001, "美琴", "miko", 0, 1100, 1, 30, 42, desc="会驱使灵火的巫女，出手迅捷。")
hero(100002, "空野", "sorano", 0, 1500, 2, 36, 46, desc="驾驭风暴的剑士，攻守兼备。")
hero(100003, "尼克", "nik", 0, 1300, 3, 32, 40, desc="爱捣鼓机关的工匠，远程压制。")
hero(101, "泥团怪", "mudling", 1, 300, 11, 45, 20, ai=50, scan=4, desc="沼泽里的小怪物。")
hero(102, "铁皮机", "drone", 1, 420, 12, 40, 26, ai=70, scan=6, desc="巡逻用的机械。")
hero(103, "滚滚虫", "rollbug", 5, 260, 11, 35, 30, ai=80, scan=3, desc="会撞人的甲虫。")
hero(201, "守卫巨像", "warden", 3, 6000, 13, 60, 80, ai=90, scan=8, mark=150,
     desc="镇守峡谷的石像。")
hero(202, "冰霜魔像", "colossus", 4, 8000, 13, 55, 90, ai=90, scan=8, mark=160,
     desc="沉睡在雪原深处的魔像。")
HERO_IDS = {h[0] for h in HEROES}
HERO_WEAPONS = {h[0]: h[1][7] for h in HEROES}

# ---------------------------------------------------------------------------------------
# Weapons

WEAPONS = []


def weapon(wid, name, kind, damage, reach, flight, cooldown, snd, fly_fx, hit_fx, pos,
           beam_delay=0, beam_life=0, beam_hold=0, desc=""):
    icon, btn, bullet = "icon_weapon_%d" % wid, "btn_weapon_%d" % wid, "bullet_%d" % wid
    image("data/res/icon/%s.png" % icon, 80, 80, "roundrect", "W%d" % wid)
    image("data/res/button/%s.png" % btn, 96, 96, "circle", "W%d" % wid)
    # A beam's bullet stands in front of the tank as long as its picture: the picture spans
    # the beam's reach, so the beam hits what its drawing covers.
    if kind == 1:
        image("data/res/gameEffect/%s.png" % bullet, reach * 76, 28, "rect", "")
    else:
        image("data/res/gameEffect/%s.png" % bullet, 24, 24, "circle", "")
    WEAPONS.append((wid, row(1, name, 2, "", 3, kind, 5, beam_delay, 6, beam_life, 8, damage,
                             10, flight, 11, reach, 14, icon, 15, btn, 16, bullet, 18, fly_fx,
                             21, hit_fx, 23, snd, 24, 0, 26, cooldown, 28, 0, 29, 0, 32, pos,
                             36, beam_hold, 38, desc)))


weapon(1, "连发枪", 0, 40, 6, 60, 30, 9301, 1201, 1202, 1, desc="射速快的基础武器。")
weapon(2, "光束炮", 1, 55, 5, 40, 48, 9302, 1203, 1204, 2, beam_delay=30, beam_life=100,
       beam_hold=50, desc="蓄力后放出穿透光束。")
weapon(3, "散射弩", 0, 30, 7, 70, 36, 9303, 1205, 1206, 3, desc="射程远的弩。")
weapon(11, "利爪", 0, 20, 3, 40, 50, 9304, 1201, 1202, 4, desc="怪物的近身攻击。")
weapon(12, "铁皮机枪", 0, 26, 5, 60, 45, 9301, 1201, 1202, 4, desc="机械的连射。")
weapon(13, "巨像炮", 1, 70, 6, 60, 90, 9305, 1203, 1204, 5, beam_delay=40, beam_life=120,
       beam_hold=80, desc="首领的重炮。")
WEAPON_IDS = {w[0] for w in WEAPONS}

POSITIONS = [(1, row(1, 0, 2, 20, 3, 10, 4, 0, 5, 12, 6, 8, 7, 30, 8, 12, 9, 10)),
             (2, row(1, 0, 2, 24, 3, 12, 4, 0, 5, 14, 6, 10, 7, 34, 8, 14, 9, 12)),
             (3, row(1, 0, 2, 18, 3, 8, 4, 0, 5, 10, 6, 6, 7, 28, 8, 10, 9, 8)),
             (4, row(1, 0, 2, 16, 3, 6, 4, 0, 5, 8, 6, 4, 7, 24, 8, 8, 9, 6)),
             (5, row(1, 0, 2, 40, 3, 20, 4, 20, 5, 16, 6, 20, 7, 50, 8, 24, 9, 16))]

# ---------------------------------------------------------------------------------------
# Skills

SKILLS = []


def skill(sid, name, cat, kind, desc, c=None):
    icon, btn, proj = "icon_skill_%d" % sid, "btn_skill_%d" % sid, "skill_proj_%d" % sid
    # The windows show a skill's icon unscaled in the 64-pixel goods boxes (items' at 0.7).
    image("data/res/icon/%s.png" % icon, 60, 60, "circle", "S%d" % sid)
    image("data/res/button/%s.png" % btn, 96, 96, "circle", "S%d" % sid)
    image("data/res/gameEffect/%s.png" % proj, 32, 32, "circle", "")
    cols = row(1, name, 2, cat, 3, kind, 23, icon, 24, btn, 39, proj, 67, desc)
    cols.update(c or {})
    SKILLS.append((sid, cols))


skill(1001, "光束冲击", 1, 24, "蓄满能量后射出一道光束。", c={8: 60, 9: 90, 19: 200, 20: 600, 21: 6,
      29: 1221, 35: 9311, 40: 1})
skill(2000, "灼烧", 1, 1, "被击中的目标持续受到灼烧。", c={9: 20, 19: 300, 20: 600, 29: 1222, 35: 9331})
skill(3001, "三连射", 1, 0, "向前方扇形射出三枚飞弹。", c={4: 3, 6: 15, 8: 80, 9: 60, 20: 300, 21: 6,
      25: 1223, 26: 1, 28: 10, 29: 1224, 30: 1, 35: 9311, 40: 1})
skill(3002, "治疗之光", 2, 2, "恢复生命并提高护甲。", c={12: 50, 13: 300, 19: 300, 20: 900, 32: 1225,
      35: 9312})
skill(3003, "流星雨", 1, 4, "召唤流星砸向周围区域。", c={4: 5, 8: 60, 9: 80, 20: 1200, 21: 6, 22: 3,
      29: 1226, 32: 1227, 35: 9313, 40: 2})
skill(3004, "反击护盾", 2, 34, "受到攻击时有几率反弹伤害。", c={17: 30, 18: 50, 19: 600, 20: 900,
      29: 1232, 35: 9312})
skill(3005, "震慑", 1, 36, "令所有敌人短暂失去行动能力。", c={19: 200, 20: 1500, 31: 1233, 35: 9313,
      41: 1, 65: 1231})
SKILL_IDS = {s[0] for s in SKILLS}

# ---------------------------------------------------------------------------------------
# Items

ITEMS = []


def item(iid, name, cat, use, desc, proj=False, ground=False, follow=False, c=None):
    icon, btn = "icon_item_%d" % iid, "btn_item_%d" % iid
    image("data/res/icon/%s.png" % icon, 80, 80, "roundrect", "I%d" % iid)
    image("data/res/button/%s.png" % btn, 96, 96, "circle", "I%d" % iid)
    cols = row(1, name, 2, cat, 4, use, 23, 5, 24, icon, 25, btn, 62, desc)
    if proj:
        cols[61] = "item_proj_%d" % iid
        image("data/res/gameEffect/item_proj_%d.png" % iid, 36, 36, "circle", "")
    if ground:
        cols[59] = "item_ground_%d" % iid
        image("data/res/gameEffect/item_ground_%d.png" % iid, 60, 60, "roundrect", "")
    if follow:
        cols[46] = "item_follow_%d" % iid
        image("data/res/gameEffect/item_follow_%d.png" % iid, 36, 36, "circle", "")
    cols.update(c or {})
    ITEMS.append((iid, cols))


# Battle items (category 1: the shop's props tab).
item(101, "急救包", 1, 2, "立即恢复生命并加固护甲。", ground=True, c={16: 50, 20: 300, 21: 100,
     29: 1241, 30: 9321})
item(102, "烟雾弹", 1, 20, "短时间内隐身。", ground=True, c={21: 500, 29: 1242, 30: 9321})
item(103, "疾风靴", 1, 2, "短时间内移动加快。", ground=True, c={17: 10, 21: 600, 29: 1243,
     30: 9321, 58: 3})
item(104, "飞弹", 1, 0, "向前方发射一枚飞弹。", proj=True, ground=True, c={6: 60, 8: 80, 9: 6,
     28: 1244, 30: 9321, 32: 9322, 34: 1})
item(105, "变羊药水", 1, 9, "把命中的对手变成一只羊。", proj=True, c={6: 60, 8: 0, 9: 5, 21: 400,
     28: 1245, 30: 9321, 34: 1})
item(106, "侦察雷达", 1, 56, "显示全场雷达。", c={30: 9321})
item(107, "传送卷轴", 1, 17, "向前瞬移三格。", c={9: 3, 28: 1246, 30: 9321})
item(108, "冰冻弹", 1, 16, "冻结所有电脑对手。", c={21: 300, 29: 1247, 30: 9321})
item(113, "镇魂铃", 1, 52, "被困住时显示的铃声。", c={21: 300, 28: 1248, 30: 9321})
item(118, "定身符", 1, 52, "被定身时显示的符咒。", c={21: 300, 28: 1248, 30: 9321})
item(119, "推移之风", 1, 17, "把目标推开一格。", c={9: 1, 21: 100, 28: 1246, 30: 9321})
# Bomb mode: the transformed attack, the bomb, its blast and segments, and the pick-ups.
item(400, "变身炮弹", 4, 0, "变身后的主攻击。", proj=True, c={6: 50, 8: 60, 9: 6, 28: 1244,
     48: 80, 34: 1})
item(500, "炸弹", 4, 54, "放下后稍等便会爆炸。", proj=True, follow=True, c={8: 1, 29: 1251, 30: 9323,
     48: 200, 34: 1})
item(501, "爆炸火焰", 4, 55, "炸弹的火焰。", proj=True, c={8: 100, 29: 1252, 30: 9324, 48: 60, 34: 1})
item(502, "火焰余波", 4, 55, "火焰的延伸。", proj=True, c={8: 100, 48: 60, 34: 1})
item(503, "火力增强", 4, 14, "炸弹火焰更长。", ground=True, c={29: 1241, 30: 9254})
item(504, "炸弹补给", 4, 14, "可同时放置更多炸弹。", ground=True, c={29: 1241, 30: 9254})
# Outfits (category 2: the clothes tab); columns 54 to 57 are the four decorations.
item(201, "火焰披风", 2, 0, "身后燃起火焰的披风。", c={15: 20, 54: 1261, 55: 1261, 56: 1262, 57: 1262})
item(202, "冰晶光环", 2, 0, "环绕周身的冰晶。", c={15: 30, 54: 1262, 55: 1262, 56: 1261, 57: 1261})
# Goods (category 3: props tab, not usable in battle).
item(301, "金币袋", 3, 0, "打开获得金币。")
item(302, "经验卡", 3, 0, "获得经验。")
item(303, "体力药剂", 3, 0, "恢复体力。")
ITEM_IDS = {i[0] for i in ITEMS}

DROPS = [(1, row(1, 101, 2, 5, 3, 103, 4, 3, 5, 104, 6, 3)),
         (2, row(1, 503, 2, 10, 3, 504, 4, 10)),
         (3, row(1, 102, 2, 3, 3, 106, 4, 2, 5, 107, 6, 2, 7, 101, 8, 4))]

# ---------------------------------------------------------------------------------------
# Levels


def block(cols, first, hero_id, hp, count, ai=60, items=(), skills=(), weapons=(), reach=5,
          flight=60, speed=40, item_chance=20):
    b = {0: hero_id, 1: hp, 2: ai, 3: count, 10: item_chance, 22: reach, 23: flight, 24: speed}
    # A monster fires what its block names; without a weapon it would never fire, so a block that
    # names none carries its hero's own weapon (hero.csv column 7).
    weapons = weapons or (HERO_WEAPONS[hero_id],)
    for i, (iid, amount) in enumerate(items):
        b[4 + 2 * i], b[5 + 2 * i] = iid, amount
    for i, s in enumerate(skills):
        b[11 + i] = s
    for i, w in enumerate(weapons):
        b[18 + i] = w
    for k, v in b.items():
        cols[first + k] = v


def blocks(cols, first, spec):
    for k, args in enumerate(spec):
        options = args[3] if len(args) > 3 else {}
        block(cols, first + 25 * k, *args[:3], **options)


PVE = []
STAGES = [
    (1, "初入草原", 1, 1101, [(101, 300, 3), (102, 420, 1)], 1, "清除草原上的泥团怪。"),
    (2, "铁皮巡逻", 1, 1101, [(101, 300, 3), (102, 420, 3)], 2, "击退巡逻的铁皮机。"),
    (3, "滚滚来袭", 1, 1102, [(103, 260, 4), (102, 420, 2)], 3, "小心会撞人的甲虫。"),
    (4, "峡谷守卫", 2, 1102, [(101, 300, 4), (201, 6000, 1, dict(items=((101, 2),),
                                                                skills=(3003,), weapons=(13,)))], 4,
     "击败镇守峡谷的石像。"),
    (5, "雪原迷踪", 2, 1103, [(102, 420, 4), (103, 260, 4)], 5, "在雪原中找到出口。"),
    (6, "冰霜深处", 2, 1103, [(103, 260, 3), (202, 8000, 1, dict(skills=(3005,), weapons=(13,)))], 6,
     "唤醒并击败冰霜魔像。"),
]
for sid, name, chapter, mid, spec, reward, desc in STAGES:
    c = row(1, name, 2, chapter, 3, "", 4, mid, 5, 4, 161, 90, 162, reward, 165, 1, 167, 1,
            168, 1 if sid in (1, 5) else 0, 169, desc)
    blocks(c, 11, [(h, hp, n, extra[0] if extra else {}) for (h, hp, n, *extra) in spec])
    PVE.append((sid, c))

TRAINING = []
for tid, mid, spec in [(1, 2001, [(101, 200, 2)]), (2, 2002, [(101, 240, 2), (102, 300, 1)]),
                       (3, 2001, [(103, 220, 3)])]:
    c = row(1, mid, 2, 3, 154, 3)
    blocks(c, 3, [(h, hp, n) for h, hp, n in spec])
    TRAINING.append((tid, c))

PVP = []
for pid, mode, name, mid, picture, spec in [
        (1, 0, "草原对决", 1001, "pvp_map_1001", []),
        (2, 0, "峡谷乱斗", 1002, "pvp_map_1002", [(101, 300, 2)]),
        (3, 1, "雪原爆破", 1003, "pvp_map_1003", [])]:
    # The meadow's map may be edited: its row in the room's map list has the edit button.
    c = row(1, mode, 2, name, 3, mid, 5, 2, 157, 90, 158, 2 if mode == 1 else 1, 161, picture, 162, 1 if pid == 1 else "")
    blocks(c, 6, [(h, hp, n) for h, hp, n in spec])
    PVP.append((pid, c))
    image("comm/pvp/%s.png" % picture, 200, 120, "roundrect", "PVP %d" % pid)
UNION_PVP = []
c = row(1, 0, 2, "联盟战场", 3, 1401, 5, 0, 157, 90, 158, 1, 161, "pvp_map_union_1", 162, "")
UNION_PVP.append((1, c))
image("comm/pvp/pvp_map_union_1.png", 200, 120, "roundrect", "UNION")

PPVE = []
for pid, name, mid, spec, reward in [(1, "遗迹探险", 1201, [(101, 400, 4), (102, 500, 3)], 7),
                                     (2, "遗迹深处", 1201, [(103, 300, 4), (201, 7000, 1)], 8)]:
    c = row(1, name, 2, 0, 3, "", 4, mid, 5, 5, 157, 90, 158, reward, 160, 1, 162, 1, 163, "")
    blocks(c, 7, [(h, hp, n) for h, hp, n in spec])
    PPVE.append((pid, c))

UNION_PVE = []
c = row(1, 0, 2, 1301, 3, "联盟要塞", 4, 5, 156, 90, 157, 9, 158, 1, 160, 1)
blocks(c, 6, [(101, 500, 5), (102, 600, 4), (202, 9000, 1)])
UNION_PVE.append((1, c))

BOSS = []
c = row(1, "巨像之战", 2, 0, 3, 3001, 4, 3, 156, 80, 159, 3, 161, "")
blocks(c, 6, [(201, 12000, 1, dict(skills=(3003, 3005), weapons=(13,))), (102, 500, 4)])
BOSS.append((1, c))

# ---------------------------------------------------------------------------------------
# Shop, offers, exchange and rewards

# Column 12 is the description the shop windows show for the product touched last.
PRODUCTS = [
    (1, row(1, "连发枪", 2, 1, 3, 1, 6, 100, 7, 0, 8, 1, 10, 0, 11, 1, 12, "基础武器")),
    (2, row(1, "光束炮", 2, 1, 3, 2, 6, 800, 7, 0, 8, 8, 10, 2, 11, 1, 12, "强力武器")),
    (3, row(1, "散射弩", 2, 4, 3, 3, 6, 1200, 7, 0, 8, 15, 10, 3, 11, 1, 12, "远程武器")),
    (4, row(1, "急救包", 2, 3, 3, 101, 6, 50, 7, 0, 8, 1, 10, 0, 11, 1, 12, "恢复生命")),
    (5, row(1, "烟雾弹", 2, 3, 3, 102, 6, 80, 7, 0, 8, 3, 10, 0, 11, 1, 12, "隐身")),
    (6, row(1, "飞弹", 2, 3, 3, 104, 6, 60, 7, 0, 8, 5, 10, 0, 11, 1, 12, "远程攻击")),
    (7, row(1, "变羊药水", 2, 5, 3, 105, 6, 150, 7, 0, 8, 12, 10, 1, 11, 1, 12, "捣乱")),
    (8, row(1, "火焰披风", 2, 3, 3, 201, 6, 600, 7, 0, 8, 6, 10, 0, 11, 1, 12, "装扮")),
    (9, row(1, "冰晶光环", 2, 3, 3, 202, 6, 900, 7, 0, 8, 20, 10, 3, 11, 1, 12, "装扮")),
    (10, row(1, "测试商品", 2, 3, 3, 303, 6, 1, 7, 1, 8, 1, 10, 0, 11, 1, 12, "不上架")),
    (21, row(1, "三连射", 2, 2, 3, 3001, 6, 300, 7, 0, 8, 1, 10, 0, 11, 1, 12, "向前方扇形射出三枚飞弹。")),
    (22, row(1, "治疗之光", 2, 2, 3, 3002, 6, 400, 7, 0, 8, 4, 10, 0, 11, 1, 12, "恢复生命并提高护甲。")),
    (23, row(1, "流星雨", 2, 2, 3, 3003, 6, 900, 7, 0, 8, 10, 10, 2, 11, 1, 12, "召唤流星砸向周围区域。")),
    (24, row(1, "反击护盾", 2, 2, 3, 3004, 6, 700, 7, 0, 8, 8, 10, 0, 11, 1, 12, "受到攻击时有几率反弹伤害。")),
    (25, row(1, "震慑", 2, 2, 3, 3005, 6, 1500, 7, 0, 8, 20, 10, 4, 11, 1, 12, "令所有敌人短暂失去行动能力。")),
]
# Column 3 is a weapon id for category 1 rows whose goods is a weapon: rows 1 to 3.
# The play server buys goods back at their shop price, so an offer or an exchange row never
# sells goods the shop lists for less than that price (it refuses to buy back goods that do):
# the offers' draw is that they are open at every level.
TEJIA = [(1, row(1, 1, 2, 2, 3, 1, 4, 800)), (2, row(1, 2, 2, 3002, 3, 1, 4, 400)),
         (3, row(1, 3, 2, 101, 3, 5, 4, 250)), (4, row(1, 4, 2, 303, 3, 2, 4, 40))]
# Column 5 prices the justice goods (group 1), column 6 the honor goods (group 2).
EXCHANGE = [(1, row(1, 1, 2, 1, 3, 3, 4, 1, 5, 2000, 6, 0)),
            (2, row(1, 1, 2, 3, 3, 101, 4, 5, 5, 300, 6, 0)),
            (3, row(1, 2, 2, 2, 3, 3003, 4, 1, 5, 0, 6, 900)),
            (4, row(1, 2, 2, 4, 3, 202, 4, 1, 5, 0, 6, 900))]


def pairs(first, *items):
    c = {}
    for k, (iid, n) in enumerate(items):
        c[first + 2 * k], c[first + 1 + 2 * k] = iid, n
    return c


REWARDS = []
for rid, ps in [(1, [(301, 1), (101, 2)]), (2, [(301, 1), (103, 2)]), (3, [(301, 2), (104, 2)]),
                (4, [(301, 3), (302, 1), (105, 1)]), (5, [(301, 2), (102, 2)]),
                (6, [(301, 5), (302, 2), (201, 1)]), (7, [(301, 2), (107, 1)]),
                (8, [(301, 4), (108, 1)]), (9, [(301, 5), (302, 3)]), (10, [(303, 1), (0, 5), (301, 1)])]:
    REWARDS.append((rid, pairs(1, *ps)))
REWARDS[9][1].update({11: 0, 12: 0, 13: 0})
# A month of sign-in days and login prizes: the calendar and the prize list show 30.
# Day d gives d gems (column 1); its picture (column 2) shows them.
SIGNIN = [(d, row(1, d, 2, "sign_day_%d" % d, 3, 1 + d // 3)) for d in range(1, 31)]
for d, c in SIGNIN:
    image("data/res/icon/%s.png" % c[2], 72, 72, "roundrect", str(c[1]))
LOGIN_DAYS = [(d, pairs(1, (301, d), (101 if d < 4 else 302, 1))) for d in range(1, 31)]
# The online-time window's six pictures say 30 to 180 minutes: tier t needs 30 × t minutes online.
ONLINE = [(t, {**row(1, 30 * t), **pairs(2, (301, t), (303, 1))}) for t in range(1, 7)]
BILLBOARD = [(1, row(1, 1, 2, 10)), (2, row(1, 2, 2, 20)), (3, row(1, 3, 2, 50))]
UNION_LOGO = [(k, row(1, "union_logo_%d" % k)) for k in range(1, 5)]
VIP = [(v, {k: v * k for k in range(1, 10)}) for v in range(0, 6)]

# ---------------------------------------------------------------------------------------
# Tasks, buildings, help, progression

TASKS = [(t, row(1, 0, 2, t)) for t in range(1, 7)]
DAY_TASKS = [(1, row(1, "训练一次", 2, "完成一次训练关卡。", 3, 1, 4, 1)),
             (2, row(1, "挑战首领", 2, "参加一次巨像之战。", 3, 1, 4, 4)),
             (3, row(1, "竞技切磋", 2, "在竞技场完成一场对战。", 3, 1, 4, 2)),
             (4, row(1, "好友对战", 2, "和好友进行一场对战。", 3, 1, 4, 3)),
             (5, row(1, "逛逛商店", 2, "在商店里看看新商品。", 3, 1, 4, 5)),
             (6, row(1, "每日签到", 2, "完成今天的签到。", 3, 1, 4, 10))]
BUILDS = [(16, row(1, "家园", 2, 1)), (19, row(1, "竞技场", 2, 5)), (26, row(1, "活动", 2, 3)),
          (30, row(1, "商店", 2, 1)), (31, row(1, "矿场", 2, 8)), (32, row(1, "城堡", 2, 10)),
          (35, row(1, "火箭", 2, 1)), (36, row(1, "公告", 2, 1)), (37, row(1, "邮件", 2, 1)),
          (38, row(1, "英雄屋", 2, 3)), (60, row(1, "好友战", 2, 6)), (63, row(1, "首领战", 2, 15))]
HELP = [(1, row(1, "基本操作", 2, "用左下角的摇杆移动，点右下角的按钮攻击。")),
        (2, row(1, "道具", 2, "拾取地图上的道具，点道具按钮使用。")),
        (3, row(1, "技能", 2, "技能需要充能，充满后才能再次使用。")),
        (4, row(1, "爆破模式", 2, "放置炸弹炸开砖块，拾取增强道具。"))]
PVP_EXP = [(1, {k: 100 * k for k in range(1, 9)})]
# hp.csv holds no row 1: the task window's go button only says "PhysicalEnough" while it has one,
# and the sample's go button takes the player to the task's place.
HP = [(2, row(1, 100, 2, 5, 3, 10, 4, 300, 5, 1))]
UPGRADE = [(1, row(1, "weapon", 2, "武器升级")), (2, row(1, "skill", 2, "技能升级")),
           (3, row(1, "hero", 2, "英雄升级"))]
LEVELS = [(lv, row(1, (lv - 1) * (lv - 1) * 50)) for lv in range(1, 51)]


def prompt_place(slot):
    """Where a badge's box is centred (x from the left, y from the top): its mark, in the box's
    corner, then sits beside the top-right edge of its side button (1 sign-in, 2 weekly gift,
    3 offers, 4 to 9 online gifts); the others have no button of their own."""
    if slot <= 3:
        return 76, -156 - 76 * (slot - 1)
    return (76, -384) if slot <= 9 else (36, -12)


PROMPTS = [(slot, row(1, 953, 2, prompt_place(slot)[0], 3, prompt_place(slot)[1], 4, 0)) for slot in range(1, 17)]

# ---------------------------------------------------------------------------------------
# Guide, tips, talk, chat words

# The guide walks a new player from the town's Rocket through the world map's first terrain and
# the stage list's first stage to its fight button: each target is the control's centre in
# design units from the screen's middle (anchor 0), so touching it reaches that control, whose
# handler of the row's kind moves the guide on (the first stage's box by its name, clear of its
# rewards). The last row shows nothing.
GUIDE = [(1, row(1, "", 2, 2, 3, "", 4, 5, 5, 292, 6, 195, 7, 0, 8, 0, 10, 1, 11, 0, 12, 1,
              14, "guide_spot", 15, "")),
         (2, row(1, "", 2, 3, 3, "", 4, 35, 5, -269, 6, 10, 7, 0, 8, 0, 10, 1, 11, 0, 12, 2,
              14, "guide_spot", 15, "")),
         (3, row(1, "", 2, 4, 3, "", 4, 35, 5, -175, 6, 123, 7, 0, 8, 1, 10, 0, 11, 0, 12, 3,
              14, "guide_spot", 15, "")),
         (4, row(1, "", 2, 5, 3, "", 4, 35, 5, 170, 6, 143, 7, 0, 8, 2, 10, 1, 11, 0, 12, 0,
              14, "guide_spot", 15, "")),
         (5, row(1, "", 2, 6, 3, "", 4, 5, 5, 0, 6, 0, 7, 6, 8, 0, 10, 1, 11, 0, 12, 5,
              14, "g", 15, ""))]
image("data/res/gameEffect/guide_spot.png", 160, 160, "circle", "")
image("data/res/gameEffect/g.png", 160, 160, "circle", "")
DIALOG = [(1, row(1, "欢迎来到世界地图！先选一块地形吧。")), (2, row(1, "在列表里选一个关卡。")),
          (3, row(1, "准备好了就开始战斗吧！")), (4, row(1, "点这里开始战斗。")),
          (5, row(1, "引导结束，祝你玩得开心。"))]
TIPS = [(k, row(1, t)) for k, t in enumerate([
    "移动时注意躲开对手的子弹。", "草丛可以让你暂时隐藏起来。", "箭塔会攻击靠近的人。",
    "拾取道具后记得使用。", "技能充满后按钮会亮起。", "爆破模式里砖块可以被炸开。",
    "完成每日任务可以获得奖励。", "和好友组队更容易通关。"], start=1)]
TALK = [(k, row(1, t)) for k, t in enumerate([
    "加油！", "跟我来！", "小心后面！", "干得漂亮！", "等等我！", "集中火力！", "撤退！",
    "谢谢！"], start=1)]
QUICK = [(k, row(1, t)) for k, t in enumerate([
    "大家好！", "有人一起玩吗？", "求组队！", "谢谢帮忙！", "下次再见！", "这关怎么过？"], start=1)]
BAD_WORDS = [(k, row(1, t)) for k, t in enumerate(["外挂", "作弊器", "刷金币"], start=1)]

# ---------------------------------------------------------------------------------------
# Switches and texts

# "talk": the VIP level of the battle's quick chat; the play server grants no VIP levels, so 0.
DEFINE = [("GameCode", "on"), ("bbs", "http://127.0.0.1:8081/bbs.html"),
          ("notice", "http://127.0.0.1:8081/notice.html"), ("matchSeconds", "30"),
          ("chatmsgcount", "20"), ("pveDebug", "off"), ("bootstrap", "on"), ("help", "on"),
          ("talk", "0"), ("OpenBossWar", "on"), ("OpenClientService", "on"),
          ("OpenUnionPVE", "on"), ("OpenShare", "on"), ("OpenCreateMap", "on"),
          ("OpenChallenge", "on"), ("JoyStickDeadRadius", "80"), ("OpenPPVEWar", "on"),
          ("MaxLevelValue", "100"), ("WaittingTime", "15"), ("MatchTime", "15"),
          ("HeartBeatSeconds", "15"), ("nMaxBombModeBombLength", "6"),
          ("MaxBombModeBombCount", "6"), ("BombModeHeroDeaDeley", "8"), ("GongCeVer", "0"),
          ("ClientSerivce", "http://127.0.0.1:8081/service.html"),
          # What the play server gives a new role beside its hero's own weapon: the skill and the
          # three battle item slots ("item:count" split by ";").
          ("NewPlayerSkill", "3001"), ("NewPlayerItems", "101:3;104:5;103:2")]

LANGUAGE = [
    ("BackpackFull", "背包已满"), ("BurstMode", "爆破模式"), ("Checked", "今天已经签到过了"),
    ("ConnectionFailed", "连接失败，请检查网络"), ("DeleteSuccessfully", "删除成功"),
    ("FailureToReceive", "领取失败"), ("FullServer", "服务器已满，请稍后再试"),
    ("GemIsInsufficient", "宝石不足"), ("GiftCodeError", "礼包码无效"),
    ("HasAlreadyReceived", "已经领取过了"), ("HasBeenAdded", "已经添加过了"),
    ("HasBeenDisconnected", "与服务器的连接已断开"), ("HasRecruited", "已经招募过了"),
    ("HeroesNotExist", "英雄不存在"), ("IllegalCharacters", "含有不允许的文字"),
    ("ItemNotExist", "物品不存在"), ("JusticeValueLess", "正义值不足"),
    ("LackOfHonor", "荣誉不足"), ("LevelIsNotEnough", "等级不足"),
    ("LoadingYourLife", "正在载入生命值"), ("NameAlreadyAxists", "名字已被使用"),
    ("OperationFailed", "操作失败"), ("PasswordShort", "密码太短"),
    ("PasswordsDoNotMatch", "两次输入的密码不一致"), ("PhysicalEnough", "体力不足"),
    ("ReceiveSuccess", "领取成功"), ("RecruitmentSuccess", "招募成功"),
    ("RegistrationFailed", "签到失败"), ("RegistrationFailure", "注册失败"),
    ("RegistrationRewardError", "签到奖励出错"), ("SentTooFrequently", "发送太频繁了"),
    ("ShootingMode", "射击模式"), ("SuccessfulOperation", "操作成功"),
    ("TheGameCanNotJoin", "游戏已开始，无法加入"), ("TheOtherDidNotRespond", "对方没有回应"),
    ("TheUsersExisted", "用户名已存在"), ("UserError", "用户信息有误"),
    ("UsernameShort", "用户名太短"), ("VIPLevelIsNotEnough", "VIP等级不足"),
    ("Wrong", "出错了"), ("newVersionUPdate", "有新版本，请更新"),
    ("MapObstacleTooLarge", "这个障碍物放不进地图格子"),
    ("RoomNotFound", "没有这个房间"), ("RoomNoneToJoin", "现在没有可以加入的房间"),
    ("RoomWrongPassword", "房间密码不对"), ("RoomFull", "房间已满"),
    ("RoomOwnerOnly", "只有房主可以这样做"), ("RoomNotSeated", "你已不在这个房间里"),
    ("RoomNeedsOpponent", "对面还没有玩家，等对手进来再开始"),
    ("RoomPlayersNotReady", "还有玩家没有准备"),
    ("RoomPasswordHint", "输入房间密码"), ("RoomNewPasswordHint", "房间密码（可不填）"),
    ("FriendNameHint", "对方的角色名"), ("FriendPickFirst", "先在左边选一位好友"),
    ("FriendGiftPickItem", "先选一件要送的物品"),
    ("Absent", "不在榜上"),
]

# Random role names (name.csv): "first,second," per line, no header; a name is a first part,
# "的" and a second part.
NAME_PARTS = [
    ("勇敢", "猎人"), ("沉默", "旅者"), ("星夜", "守望者"), ("北风", "信使"), ("晨光", "骑士"),
    ("山谷", "歌者"), ("雪原", "游侠"), ("海边", "工匠"), ("古城", "卫士"), ("云端", "行者"),
]

# ---------------------------------------------------------------------------------------
# Write everything


def by_id(d):
    return sorted(d.items())


def main():
    T = write_table
    T("hero.csv", "id,name,res,type,...", 39, HEROES)
    T("hero_attr.csv", "id,maxAttack,maxArmour,maxLife,maxSpeed", 4, [(1, row(1, 430, 2, 300, 3, 3000, 4, 10))])
    T("weapon.csv", "id,name,...", 38, WEAPONS)
    T("weapon_weizhi.csv", "id,offsets", 9, POSITIONS)
    T("defense_weapon.csv", "id,name,text,...", 8,
      [(1, row(1, "木盾", 2, "wood", 3, 10, 4, "shield_wood", 5, 1, 6, 2, 7, 3, 8, 4)),
       (2, row(1, "铁盾", 2, "iron", 3, 20, 4, "shield_iron", 5, 2, 6, 3, 7, 4, 8, 5))])
    T("obstacle.csv", "id,name,pattern,...", 27, [
        (oid, row(1, o["name"], 2, o["pattern"], 3, o["idle"], 5, o["scene_kind"], 6, o["btype"],
                  7, o["hp"], 9, o["w"], 10, o["h"], 11, o["shape"], 12, o["base"], 13, o["img"],
                  14, o["img"] + "_icon", 15, o["tower"].get("effect", 0), 16, o["tower"].get("damage", 0),
                  17, o["tower"].get("range", 0), 18, o["tower"].get("dir", 0),
                  19, o["tower"].get("shot", 0), 21, o["tower"].get("cooldown", 0), 22, o["loop"],
                  23, o["tower"].get("delay", 0), 24, o["tower"].get("item", 0),
                  25, ("tower_bolt_%d" % oid) if o["tower"] else "", 26, 0, 27, ""))
        for oid, o in sorted(OBSTACLES.items())])
    T("item.csv", "id,name,category,...", 62, ITEMS)
    T("item_tanchu.csv", "id,drops", 13, DROPS)
    T("skill.csv", "id,name,category,kind,...", 67, SKILLS)
    T("effect.csv", "id,name,type,res,...", 18, [
        (eid, row(1, e["name"], 2, e["type"], 3, e["res"], 4, e["frames"], 5, e["sound"], 6, 0,
                  7, 0, 9, e["repeat"], 10, e["delay"]))
        for eid, e in by_id(effects)])
    rows = []
    for eid, (end, parts) in by_id(timed):
        c = row(1, 0, 2, "", 3, end)
        for k, (pid, delay, anchor, z, life) in enumerate(parts):
            c.update({4 + 5 * k: pid, 5 + 5 * k: delay, 6 + 5 * k: anchor, 7 + 5 * k: z, 8 + 5 * k: life})
        rows.append((eid, c))
    T("effect_time.csv", "id,value,text,endTime,parts", 53, rows)
    T("sounds.csv", "id,file,isMusic,downloaded", 3,
      [(sid, row(1, f, 2, 1 if f.endswith(".ogg") else 0, 3, 0)) for sid, f in by_id(sounds)])
    T("scene.csv", "id,kind,name,background", 6,
      [(sid, row(1, kind, 2, name, 3, bg, 4, "", 5, "", 6, 0)) for sid, (name, bg, kind) in by_id(SCENES)])
    T("scene_size.csv", "id,width,height", 2,
      [(1, row(1, 12, 2, 10)), (2, row(1, 16, 2, 12)), (3, row(1, 20, 2, 16)), (4, row(1, 26, 2, 26))])
    T("map.csv", "id,scene,file,...", 7,
      [(mid, row(1, m["scene"], 2, m["file"], 3, m["title"], 4, 0, 5, m["picture"], 6, 0, 7, 0))
       for mid, m in by_id(MAPS)])
    sheets = [(1, 1, "battle_meadow", 1), (2, 3, "battle_canyon", 1), (3, 5, "battle_frost", 1),
              (4, 1, "battle_meadow_night", 0)]
    for _, _, name, on in sheets:
        if on:
            for f in ("flower", "stone", "leaf"):
                image("%s_%s.png" % (name, f), 32, 32, "circle", "",
                      sheet="data/res/resources/%s.plist" % name)
    T("game_resource.csv", "id,scene,sheet,enabled", 3,
      [(rid, row(1, sid, 2, name, 3, on)) for rid, sid, name, on in sheets])
    T("createmap_resource.csv", "id,name,value", 2,
      [(1, row(1, "scene_meadow", 2, 1)), (2, row(1, "scene_canyon", 2, 3)), (3, row(1, "scene_frost", 2, 5))])
    T("cache.csv", "id,file", 1,
      [(1, row(1, "fx_601.png")), (2, row(1, "fx_948.png")), (3, row(1, "bullet_1.png"))])
    T("bootstrap.csv", "id,text,next,...", 15, GUIDE)
    T("dialog.csv", "id,text", 1, DIALOG)
    T("jiazai.csv", "id,tip", 1, TIPS)
    T("talk.csv", "id,phrase", 1, TALK)
    T("kuaijieyu.csv", "id,phrase", 1, QUICK)
    T("minganci.csv", "id,word", 1, BAD_WORDS)
    T("level.csv", "id,experience", 1, LEVELS)
    T("prompt.csv", "id,effect,x,y,value", 4, PROMPTS)
    T("pve.csv", "id,name,chapter,...", 169, PVE)
    T("pve_lilian.csv", "id,map,max,...", 154, TRAINING)
    T("pvp.csv", "id,mode,name,map,...", 162, PVP)
    T("union_pvp.csv", "id,mode,name,map,...", 162, UNION_PVP)
    T("ppve.csv", "id,name,...", 163, PPVE)
    T("union_pve.csv", "id,value,map,name,...", 161, UNION_PVE)
    T("boss_battle.csv", "id,text,value,map,...", 161, BOSS)
    T("boss_time.csv", "id,start,end", 2, [(1, row(1, "12-0-0", 2, "13-0-0")), (2, row(1, "20-0-0", 2, "21-30-0"))])
    T("pve_level.csv", "id,value", 1, [(k, row(1, k * 10)) for k in range(1, 4)])
    T("product.csv", "id,name,category,goods,...", 12, PRODUCTS)
    T("tejia.csv", "id,type,goods,count,price", 4, TEJIA)
    T("exchange.csv", "id,group,type,goods,count,price1,price2", 6, EXCHANGE)
    T("reward.csv", "id,pairs,...", 13, REWARDS)
    T("qiandao_reward.csv", "id,value,icon,value", 3, SIGNIN)
    T("denglu_reward.csv", "id,pairs", 10, LOGIN_DAYS)
    T("huoyuedu_reward.csv", "id,value,pairs", 11, ONLINE)
    T("billboard_gift.csv", "id,value,value", 2, BILLBOARD)
    T("union_logo.csv", "id,logo", 1, UNION_LOGO)
    T("vip_quanxian.csv", "id,rights", 9, VIP)
    T("task.csv", "id,value,stage", 2, TASKS)
    T("task_daily.csv", "id,title,text,value,reward", 4, DAY_TASKS)
    T("build.csv", "id,name,level,value", 3, BUILDS)
    T("help.csv", "id,title,text", 2, HELP)
    T("pvp_exp.csv", "id,values", 8, PVP_EXP)
    T("hp.csv", "id,values", 5, HP)
    T("upgrade.csv", "id,key,text", 2, UPGRADE)
    T("define.csv", "id,key,value", 2, [(k, row(1, key, 2, v)) for k, (key, v) in enumerate(DEFINE, start=1)])
    T("language.csv", "id,key,text", 2, [(k, row(1, key, 2, v)) for k, (key, v) in enumerate(LANGUAGE, start=1)])
    # The play server's default ports (playserver/PlayServerSettings.h): game 7200 and 7201, the
    # account server 7100; the update address carries no port, the client's update port (8081) is used.
    T("server.csv", "id,number,name,host,port,text,value", 6,
      [(1, row(1, 1, 2, "本地一区", 3, "127.0.0.1", 4, 7200, 5, "", 6, 0)),
       (2, row(1, 2, 2, "本地二区", 3, "127.0.0.1", 4, 7201, 5, "", 6, 0))])
    # Found by name through the search paths; stored in GB18030 as the update list is.
    T("download.csv", "id,number,host,port,name,url", 5,
      [(1, row(1, 1, 2, "127.0.0.1", 3, 7100, 4, "本地更新服", 5, "http://127.0.0.1/update"))],
      folder=RES, encoding="gb18030")
    with open(os.path.join(CSV, "name.csv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("".join("%s,%s,\n" % (cell(a), cell(b)) for a, b in NAME_PARTS))
    with open(os.path.join(RES, "package.csv"), "w", newline="\n") as f:
        f.write("linux-desktop,1.0.0,\n")

    write_manifest()

if __name__ == "__main__":
    main()
