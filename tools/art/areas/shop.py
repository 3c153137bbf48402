"""The shop, the skill shop, the gift-code dialog, the backpack, the hero house and the
online-players window, with their tabs, buttons, cell boxes and signs.

Each window leaves room where its code writes: the grids sit in sunken wells, the names and
descriptions (brown) on a paper sheet, the shops' prices (white) on a dark plate; the headings
no label gives (the backpack's bars and slots, the detail sheets) are drawn in.
"""
import draw as D

from areas import _windowkit as K
from areas import rooms as R

GREEN, BLUE, RED, ORANGE = "#4c9a3c", "#3c6e9a", "#b0503c", "#d9822b"


def goods_info(s, pal, heading_text, price_caption, price_light=False):
    """The shops' right side: a sheet for the name and the description, a plate for the price.
    The code writes the name at (142, 112) and the description at (142, 80), 163 wide, brown;
    the price at (203, -130), 90 wide (white in the shops, brown in the hero house)."""
    x0, _ = K.at(s, 126, 0)
    x1 = s.w - 40
    _, top = K.at(s, 0, 148)
    _, bottom = K.at(s, 0, -120)
    K.sheet(s, x0, top, x1 - x0, bottom - top)
    K.heading(s, (x0 + x1) / 2, top + 16, heading_text, 16)
    _, py = K.at(s, 0, -130)
    px, _ = K.at(s, 203 if not price_light else 233, 0)
    if price_light:
        K.light_plate(s, x0, py - 8, x1 - x0, 44)
        K.heading(s, px - 62, py + 14, price_caption, 17)
    else:
        K.plate(s, x0, py - 8, x1 - x0, 44, pal["plate"])
        K.words(s, px - 44, py + 14, price_caption, 16, fill="#ffe9b8", stroke="#2b1d16")
    K.gem(s, px - 14, py + 14, 10)


def shop_window(s):
    K.frame(s, K.WOOD, "商店")
    x0, y0 = K.at(s, -287, -208 + 313)   # the grid: 379 x 313 from (-287, -208)
    K.well(s, x0 - 13, y0 - 7, 379 + 26, 313 + 15, K.WOOD["well"])
    goods_info(s, K.WOOD, "商品详情", "价格")


def skill_window(s):
    K.frame(s, K.ARCANE, "技能商店")
    x0, y0 = K.at(s, -287, -196 + 310)   # the grid: 379 x 310 from (-287, -196)
    K.well(s, x0 - 13, y0 - 14, 379 + 26, 310 + 24, K.ARCANE["well"])
    goods_info(s, K.ARCANE, "技能详情", "价格")


def gift_code_box(s):
    K.frame(s, K.WOOD)
    K.title_plate(s, K.WOOD["title"], "礼包码", size=20)
    cx, cy = K.at(s, 10, 4)       # the code box: white text, 220 x 40
    K.heading(s, cx, cy - 42, "请输入礼包码", 17)
    K.plate(s, cx - 125, cy - 25, 250, 50, "#3a2a20", r=10)


def backpack_window(s):
    K.frame(s, K.WOOD, "背包")
    # the hero's side: six slots, the figure, the four bars, the gems
    K.well(s, 16, 52, 276, 356, K.WOOD["well"])
    slots = [(-295, 142, "武器"), (-295, 73, "服装"), (-295, 4, "技能"), (-150, 142, "道具"), (-150, 73, "道具"),
             (-150, 4, "道具")]
    for dx, dy, word in slots:
        x, y = K.at(s, dx, dy)
        for k, ch in enumerate(word):  # upright, one character over the other, beside the slot
            K.heading(s, x - 46 if dx < -200 else x + 46, y + (k - .5) * 16, ch, 14)
    fx, fy = K.at(s, -224, 78)
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="36" ry="12" fill="#c8a470" stroke="%s" stroke-width="2"/>' % (fx, fy + 30, D.OL))
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="28" ry="8" fill="#e8cc98"/>' % (fx, fy + 28))
    for (dx, dy), word in zip(((-196, -62), (-196, -90), (-196, -118), (-196, -146)), ("攻击", "护甲", "生命", "速度")):
        x, y = K.at(s, dx, dy)
        K.heading(s, x - 85, y, word, 16, anchor="end")
        s.add(D.rrect(x - 78, y - 9, 156, 18, 8).replace("/>", ' fill="#5a4030" stroke="%s" stroke-width="2"/>' % D.OL))
    vx, vy = K.at(s, -216, -214)   # the gems: brown, centred
    K.light_plate(s, vx - 62, vy - 15, 118, 30)
    K.gem(s, vx - 46, vy, 11)
    # the goods: the grid under the five tabs
    gx, gy = K.at(s, -73, -152)
    K.well(s, gx - 8, gy - 292, 379 + 16, 300, K.WOOD["well"])


def detail_sheet(s):
    """The goods' detail popup: its name line (brown, at the top left) over a rule, the
    description below; the close item sits in the top right corner."""
    w, h = s.w, s.h
    s.shaded(D.rrect(2, 2, w - 4, h - 4, 14), "#fff8ea", "#ead8b4", 2.5)
    s.add(D.rrect(6, 6, w - 12, 44, 10).replace("/>", ' fill="#f4e2bc"/>'))
    K.divider(s, 14, w - 14, 52)
    s.add(D.rrect(8, 8, w - 16, h - 16, 10).replace("/>", ' fill="none" stroke="#c8a470" stroke-width="1.2" '
                                                   'stroke-dasharray="5 4" opacity="0.7"/>'))


def sale_gain(s):
    w, h = s.w, s.h
    K.gem(s, h * .5, h / 2, h * .44)
    K.words(s, w * .75, h * .46, "+", h * .9, fill="#ffe066")


def equipment_slot(s, lit):
    w, h = s.w, s.h
    face = ("#f2cc7a", "#c89848") if lit else ("#8a6a4a", "#6a4e36")
    s.shaded(D.rrect(2, 2, w - 4, h - 4, 9), face[0], face[1], 2)
    s.add(D.rrect(7, 7, w - 14, h - 14, 6).replace("/>", ' fill="%s" stroke="%s" stroke-width="1.2" opacity="0.8"/>'
                                                 % (D.dark(face[1], .2), D.dark(face[1], .45))))


def hero_cell(s):
    """A hero's cell in the hero house and the backpack: a wooden frame, open in the middle, for
    the lists draw it over the hero's card as the cell's unpressed look."""
    w, h = s.w, s.h
    cid = s.uid()
    s.defs.append('<mask id="%s"><rect width="%d" height="%d" fill="#ffffff"/>%s</mask>'
                  % (cid, w, h, D.rrect(8, 8, w - 16, h - 16, 8).replace("/>", ' fill="#000000"/>')))
    s.add('<g mask="url(#%s)">' % cid)
    s.shaded(D.rrect(2, 2, w - 4, h - 4, 12), "#b8844e", "#8a5c34", 2.5)
    s.add('</g>')
    s.add(D.rrect(8, 8, w - 16, h - 16, 8).replace("/>", ' fill="none" stroke="%s" stroke-width="1.5"/>' % D.OL))


def hero_house(s):
    K.frame(s, K.WOOD, "英雄屋")
    x0, y0 = K.at(s, -287, -199 + 313)
    K.well(s, x0 - 11, y0 - 8, 379 + 22, 313 + 16, K.WOOD["well"])
    goods_info(s, K.WOOD, "英雄详情", "价格", price_light=True)


def online_players(s):
    K.frame(s, K.WOOD, "在线玩家")
    x0, y0 = K.at(s, -324, -184.5 + 287)
    K.well(s, x0 - 6, y0 - 8, 648 + 12, 287 + 10, K.WOOD["well"])


TABS = {  # name: (words, colour, chosen)
    "comm/shop/shop_weapon": "武器", "comm/shop/shop_props": "道具", "comm/shop/shop_clothes": "服装",
    "comm/skill/skill_attack": "攻击", "comm/skill/skill_aid": "辅助",
    "comm/backpack/backpack_weapon": "武器", "comm/backpack/backpack_dress": "服装", "comm/backpack/backpack_item": "道具",
    "comm/backpack/backpack_prop": "道具", "comm/backpack/backpack_skill": "技能", "comm/backpack/backpack_hero": "英雄",
}
BUTTONS = {  # name: (words, colour, pressed)
    "comm/shop/shop_buy.png": ("购买", GREEN, False), "comm/shop/shop_game_code.png": ("礼包码", BLUE, False),
    "comm/skill/skill_buy.png": ("购买", GREEN, False),
    "comm/backpack/backpack_sell.png": ("出售", RED, False), "comm/backpack/backpack_equip.png": ("装备", GREEN, False),
    "comm/backpack/backpack_unload.png": ("卸下", BLUE, False),
    "comm/tavern/tavern_recruit.png": ("招募", GREEN, False), "comm/online/refresh.png": ("刷新", "#4a8aa0", False),
}
FRIEND_PRESSED = {"comm/backpack/friend_delete.png": ("删除", "#c05040"), "comm/backpack/friend_get.png": ("赠送", "#4aa060"),
                  "comm/backpack/friend_challenge.png": ("挑战", "#c08030")}


def draw(row, s):
    name, w, h, shape, colour, text, sheet = row
    stem = name[:-4]
    if stem[:-1] in TABS and stem[-1] in "12":
        K.tab(s, ORANGE if stem.startswith(("comm/shop", "comm/backpack")) else "#509ce0", TABS[stem[:-1]],
              chosen=stem[-1] == "2")
        return True
    if name in BUTTONS:
        words, col, pressed = BUTTONS[name]
        K.button(s, col, words, pressed)
        return True
    if name in FRIEND_PRESSED:   # the friend window's buttons as they look pressed, drawn as it draws them
        words, col = FRIEND_PRESSED[name]
        if name.endswith("challenge.png"):
            R.glyph_button(s, col, words, "sword", pressed=True)
        else:
            D.button(s, col, words, True)
        return True
    if name == "comm/tavern/tavern_hero.png":   # the hero house's one tab, always chosen
        K.tab(s, ORANGE, "英雄", chosen=True)
        return True
    draws = {
        "comm/shop/shop.png": shop_window, "comm/skill/skill.png": skill_window,
        "comm/shop/shop_game_code_box.png": gift_code_box, "comm/backpack/backpack.png": backpack_window,
        "comm/backpack/backpack_detail.png": detail_sheet, "comm/backpack/backpack_add.png": sale_gain,
        "comm/tavern/tavern.png": hero_house, "comm/tavern/tavern_hero_0.png": hero_cell,
        "comm/online/player.png": online_players,
        "comm/backpack/backpack_box0.png": K.cell_box, "comm/backpack/backpack_box1.png": K.cell_box,
    }
    if name in draws:
        draws[name](s)
    elif name == "comm/backpack/backpack_box0_lock.png":
        s.shaded(D.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2), "#5a4a3e", "#3e3228", 2)
        K.padlock(s, w / 2, h / 2 + 1, w * .36)
    elif name == "comm/tavern/tavern_hero_lock.png":
        s.shaded(D.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2), "#5a4a3e", "#3e3228", 2.5)
        K.padlock(s, w / 2, h / 2 + 2, w * .36)
    elif name == "comm/backpack/backpack_box2.png":
        K.selection_ring(s, "#ffd040")
    elif name == "comm/backpack/skill_box2.png":
        K.selection_ring(s, "#7de2f2")
    elif name == "comm/tavern/tavern_hero_1.png":
        K.selection_ring(s, "#ffd040")
    elif name in ("comm/backpack/backpack_hero_quipment1.png", "comm/backpack/backpack_hero_quipment2.png"):
        equipment_slot(s, name.endswith("2.png"))
    elif name == "comm/backpack/backpack_properties.png":
        D.bar(s, "#f0a030")
    elif name in ("comm/backpack/common_out.png", "comm/backpack/backpack_detail_out.png"):
        D.icon_button(s, "#c05040", "close")
    elif name == "comm/tavern/yizhaomu.png":
        # the mark sits on the card's middle: the stamp is drawn low in its box, over the
        # figure's feet, so the face stays seen
        low = D.Svg(w, h * .4)
        K.stamp(low, "已招募", "#c0302a")
        s.defs += low.defs
        s.add('<g transform="translate(0 %.1f)">%s</g>' % (h * .5, "".join(low.parts)))
    elif name == "SandUIMore/buy_sucess.png":
        K.success_banner(s, "购买成功", "#3fa34d")
    elif name == "SandUIMore/SandUIMore/sandbox_button_dialog.png":
        # the chat button pressed: its normal picture darker
        D.icon_button(s, D.dark("#3a7ac0", .25), "menu")
    else:
        return False
    return True
