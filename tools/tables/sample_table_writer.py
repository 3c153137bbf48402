"""The writers the sample data set is made with: the art manifest's rows (every image,
particle list and sound a table names) and the table writer, one header line, then
"id,c1,...,cN," per row.
"""
import hashlib
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "Resources")
CSV = os.path.join(RES, "data", "csv")
MAP = os.path.join(RES, "data", "map")
MANIFEST = os.path.join(ROOT, "tools", "art", "manifest-tables.csv")

# ---------------------------------------------------------------------------------------
# Art manifest

art = {}


def colour(name):
    h = hashlib.md5(name.encode()).digest()
    return "#%02X%02X%02X" % (60 + h[0] % 160, 60 + h[1] % 160, 60 + h[2] % 160)


def label(name):
    base = os.path.basename(name).rsplit(".", 1)[0]
    return base[-10:]


def image(path, w, h, shape="rect", text=None, sheet=""):
    art[path] = (w, h, shape, colour(path), label(path) if text is None else text, sheet)


def particle(path, size=24, life_ms=600):
    art[path] = (size, life_ms, "circle", colour(path), "", "")


def sound(path, ms, hz):
    art[path] = (ms, hz, "tone", "#000000", "", "")


# ---------------------------------------------------------------------------------------
# Table writer: one header line, then "id,c1,...,cN," per row. The trailing comma keeps the
# line break out of a text in the last column.


def cell(v):
    s = str(v)
    assert "," not in s and "\n" not in s, s
    return s


# Text columns of each table; every other column is a number. An unset text stays empty.
TEXT = {
    "hero.csv": {1, 2, 28, 29, 30, 31, 32, 33, 34, 35, 36, 39},
    "item.csv": {1, 7, 24, 25, 46, 59, 61, 62},
    "map.csv": {2, 3, 5}, "scene.csv": {2, 3, 4, 5}, "game_resource.csv": {2},
    "createmap_resource.csv": {1}, "cache.csv": {1}, "bootstrap.csv": {1, 3, 14, 15},
    "dialog.csv": {1}, "jiazai.csv": {1}, "talk.csv": {1}, "kuaijieyu.csv": {1},
    "minganci.csv": {1}, "weapon.csv": {1, 2, 14, 15, 16, 38}, "defense_weapon.csv": {1, 2, 4},
    "obstacle.csv": {1, 12, 13, 14, 25, 27}, "skill.csv": {1, 23, 24, 39, 51, 67},
    "effect.csv": {1, 3}, "effect_time.csv": {2}, "sounds.csv": {1},
    "pve.csv": {1, 3, 169}, "pvp.csv": {2, 161, 162}, "union_pvp.csv": {2, 161, 162},
    "ppve.csv": {1, 3, 163}, "union_pve.csv": {3}, "boss_battle.csv": {1, 161},
    "boss_time.csv": {1, 2}, "product.csv": {1, 12}, "qiandao_reward.csv": {2},
    "union_logo.csv": {1}, "task_daily.csv": {1, 2}, "build.csv": {1}, "help.csv": {1, 2},
    "upgrade.csv": {1, 2}, "define.csv": {1, 2}, "language.csv": {1, 2},
    "server.csv": {2, 3, 5}, "download.csv": {2, 4, 5},
}


def write_table(name, header, ncols, rows, folder=CSV, encoding="utf-8"):
    lines = [header]
    text = TEXT.get(name, set())
    for rid, cols in rows:
        vals = ["" if k in text else 0 for k in range(ncols + 1)]
        for k, v in cols.items():
            assert 1 <= k <= ncols, (name, k)
            vals[k] = v
        lines.append(",".join([str(rid)] + [cell(v) for v in vals[1:]]) + ",")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w", encoding=encoding, newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def row(*pairs):
    """row(1, "a", 2, 5) -> {1: "a", 2: 5}"""
    return {pairs[i]: pairs[i + 1] for i in range(0, len(pairs), 2)}


def write_manifest():
    with open(MANIFEST, "w", newline="\n") as f:
        f.write("name,width,height,shape,color,text,sheet\n")
        f.write("# Written by tools/tables/make_sample_tables.py: everything the data tables name.\n")
        for name in sorted(art):
            w, h, shape, col, text, sheet = art[name]
            f.write("%s,%d,%d,%s,%s,%s,%s\n" % (name, w, h, shape, col, text, sheet))
