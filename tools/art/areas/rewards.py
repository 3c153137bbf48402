"""The reward windows: the task window, the sign-in calendar, the login prizes and the online
gifts (one row list), the daily offers, the castle exchange, with their buttons, row pictures,
state marks and success signs.

The code writes brown names and descriptions on light sheets, white counts on the dark goods
boxes, a grey price on the offers' dark price plate; the pictures carry the window titles and
the headings no label gives (the task's rewards, the castle's two balances).
"""
import re

import draw as D

from areas import _windowkit as K

ORANGE, GREEN, GREY = "#d9822b", "#3fa34d", "#8c8c8c"


def task_window(s):
    K.frame(s, K.WOOD, "任务")
    lx, ly = K.at(s, -319, -223 + 415)   # the task list: 194 x 415
    K.well(s, lx - 8, ly - 7, 194 + 14, 415 + 12, K.WOOD["well"])
    x0, top = K.at(s, -94, 176)
    x1, bottom = K.at(s, 334, -164)
    K.sheet(s, x0, top, x1 - x0, bottom - top)
    tx, ty = K.at(s, -70, 150)            # the title: brown, 25, from its left
    s.add(D.rrect(x0 + 6, ty - 20, x1 - x0 - 12, 40, 8).replace("/>", ' fill="#f4e2bc"/>'))
    K.divider(s, x0 + 16, x1 - 16, ty + 24)
    _, ry = K.at(s, 0, -115)              # the rewards' boxes, 65 apart from (-54, -115)
    K.divider(s, x0 + 16, x1 - 16, ry - 64)
    K.heading(s, x0 + 18, ry - 47, "任务奖励", 15, anchor="start")


def task_cell(s, words, lit, icon):
    """A header cell of the task list: the main task or the daily tasks (no label over it)."""
    w, h = s.w, s.h
    col = ("#f6c86a", "#d89a3a") if lit else ("#e6c48a", "#c49a5a")
    s.shaded(D.rrect(2, 2, w - 4, h - 4, 12), col[0], col[1], 2.2)
    D.icon_glyph(s, icon, 28, h / 2, h * .3, "#ffe066" if icon == "star" else "#ffffff")
    K.heading(s, w / 2 + 12, h / 2, words, 21)


def task_row(s, lit):
    """A daily task's cell: the code writes its name in its middle, brown."""
    w, h = s.w, s.h
    col = ("#fff2cc", "#ecd49a") if lit else ("#fbf1d8", "#e8d6ae")
    s.shaded(D.rrect(3, 3, w - 6, h - 6, 10), col[0], col[1], 1.8)
    if lit:
        s.add(D.rrect(3, 3, w - 6, h - 6, 10).replace("/>", ' fill="none" stroke="#f0a030" stroke-width="3"/>'))


def calendar(s):
    K.frame(s, K.FESTIVE, "每日签到")
    x0, y0 = K.at(s, -164 - 40, 138 + 40)   # six days a row, 66 x 65 apart
    K.well(s, x0 - 2, y0 - 1, 66 * 5 + 84, 65 * 4 + 84, K.FESTIVE["well"])
    bx, by = K.at(s, 165, -197)
    K.heading(s, (30 + bx - 76) / 2, by, "每天签到领宝石", 17)
    K.gem(s, (30 + bx - 76) / 2 + 78, by, 10)


def row_window(s, title):
    """The login prizes and the online gifts: a title over the list of reward rows."""
    K.frame(s, K.FESTIVE, title)
    x0, y0 = K.at(s, -294, -237 + 440)
    K.well(s, x0 - 6, y0 - 4, 598 + 12, 440 + 6, K.FESTIVE["well"])


def reward_row(s):
    """A row of the reward lists: the row's picture on its left, five goods boxes (their counts
    white), the claim button or a state mark on its right."""
    w, h = s.w, s.h
    s.shaded(D.rrect(2, 2, w - 4, h - 4, 12), "#fff6e0", "#ead6a8", 2)
    s.add(D.rrect(8, 7, 104, h - 14, 8).replace("/>", ' fill="#f0dcae"/>'))
    s.add(D.rrect(w - 98, 7, 90, h - 14, 8).replace("/>", ' fill="#f0dcae"/>'))


def day_page(s, day):
    """A login day: a calendar leaf with its number."""
    w, h = s.w, s.h
    s.shaded(D.rrect(3, 6, w - 6, h - 9, 7), "#ffffff", "#e4dccc", 2)
    s.shaded(D.rrect(3, 6, w - 6, h * .3, 6), "#e0553a", "#b03a26", 2)
    for x in (w * .3, w * .7):
        s.add('<rect x="%.1f" y="2" width="4" height="10" rx="2" fill="#8a8a9a" stroke="%s" stroke-width="1"/>' % (x - 2, D.OL))
    K.words(s, w / 2, 6 + h * .15, "第%d天" % day, h * .2, fill="#fffbe8")
    K.words(s, w / 2, h * .64, str(day), h * .4, fill="#c0402e", stroke="#ffffff")


def tier_picture(s, minutes):
    w, h = s.w, s.h
    K.clock(s, h * .42, h / 2, h * .36, hand=minutes / 60.0)
    K.heading(s, w * .7, h * .36, str(minutes), h * .34)
    K.heading(s, w * .7, h * .72, "分钟", h * .24)


def offers(s):
    K.frame(s, K.FESTIVE, "每日特惠")
    x0, y0 = K.at(s, -230, -209.5 + 385)
    K.well(s, x0 - 6, y0 - 5, 460 + 12, 385 + 10, K.FESTIVE["well"])


def offer_card(s):
    """An offer: its goods on a dark stage (the count is white), its price (grey, 18) on a
    near-black plate, the buy button below."""
    w, h = s.w, s.h
    s.shaded(D.rrect(2, 2, w - 4, h - 4, 12), "#fff4dc", "#e8d4a6", 2.2)
    cid = s.uid()
    s.defs.append('<radialGradient id="%s"><stop offset="0" stop-color="#4a5a8a"/><stop offset="1" stop-color="#232a44"/>'
                  '</radialGradient>' % cid)
    s.add(D.rrect(9, 9, w - 18, h / 2 - 3, 10).replace("/>", ' fill="url(#%s)" stroke="%s" stroke-width="2"/>' % (cid, D.OL)))
    for x, y in ((22, 20), (w - 20, 28), (30, h / 2 - 8)):
        D.icon_glyph(s, "star", x, y, 4, "#fff4a0")
    py = h / 2 + 16                      # the price's middle
    # grey (125, 125, 125) reads 4.5:1 only on a near-black: at most 5.3:1 on black itself
    s.shaded(D.rrect(20, py - 13, w - 40, 26, 9), "#0e0c0c", "#080707", 2)
    K.gem(s, 33, py, 8)
    # a corner ribbon: the day's offer
    s.add('<path d="M2 30 L30 2 H50 L2 50 Z" fill="#d0402e" stroke="%s" stroke-width="1.6"/>' % D.OL)
    K.words(s, 18, 18, "特惠", 11, fill="#fff6d8", stroke="#7a1a10")


def castle(s):
    K.frame(s, K.STONE, "城堡兑换")
    gx, gy = K.at(s, -292, -172 + 299)
    K.well(s, gx - 12, gy - 5, 379 + 24, 299 + 10, K.STONE["well"])
    x0, top = K.at(s, 104, 160)
    x1, bottom = K.at(s, 334, 28)
    K.sheet(s, x0, top, x1 - x0, bottom - top)
    K.heading(s, (x0 + x1) / 2, top + 16, "兑换详情", 16)
    for dy, word in ((112, "名称"), (80, "价格")):   # the labels start at 142 from the centre
        _, y = K.at(s, 0, dy - 15)
        K.heading(s, x0 + 20, y, word, 14)
    for dx, word, glyph in ((-185, "正义", "sword"), (5, "荣誉", "cup")):   # the two balances: brown, centred
        x, y = K.at(s, dx, -198)
        K.light_plate(s, x - 36, y - 16, 72, 32)
        K.heading(s, x - 42, y, word, 18, anchor="end")
        D.icon_glyph(s, glyph, x - 96, y, 13, "#ffe066")


def check_mark(s):
    """A signed day: a bold tick over a faint disc, the day's picture still seen through it."""
    w, h = s.w, s.h
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#2a8a3a" opacity="0.45"/>' % (w / 2, h / 2, w / 2 - 2))
    D.icon_glyph(s, "check", w / 2, h / 2, w * .42)


def sign_words(s, text, colour):
    """The words of a floating sign beside its number: "获得" before the gems, "级开启" after
    the level a building wants."""
    w, h = s.w, s.h
    s.shaded(D.rrect(2, 3, w - 4, h - 6, h * .35), D.light(colour, .1), D.dark(colour, .2), 2)
    K.words(s, w / 2, h / 2, text, min(h * .55, (w - 12) / len(text)), fill="#fffbe8")


BUTTONS = {
    "SandUIMore/daily_attendance_button.png": ("签到", ORANGE), "SandUIMore/daily_prize_receive.png": ("领取", ORANGE),
    "SandUIMore/special_offer_buy.png": ("购买", ORANGE), "comm/castle/castle_exchange.png": ("兑换", ORANGE),
    "comm/task/task_go.png": ("前往", ORANGE), "comm/task/task_complete.png": ("完成", GREEN),
}
TABS = {"comm/castle/castle_exchange_justice": "正义兑换", "comm/castle/castle_exchange_honor": "荣誉兑换"}


def draw(row, s):
    name, w, h, shape, colour, text, sheet = row
    stem = name[:-4]
    if name in BUTTONS:
        K.button(s, BUTTONS[name][1], BUTTONS[name][0])
        return True
    if stem[:-1] in TABS:
        K.tab(s, "#5a78b8", TABS[stem[:-1]], chosen=stem.endswith("2"))
        return True
    m = re.match(r"SandUIMore/daily_prize_(\d+)\.png$", name)
    if m:
        day_page(s, int(m.group(1)))
        return True
    m = re.match(r"SandUIMore/online_awards_(\d+)\.png$", name)
    if m:
        tier_picture(s, int(m.group(1)))
        return True
    draws = {
        "comm/task/task.png": task_window, "SandUIMore/daily_attendance.png": calendar,
        "SandUIMore/daily_prize.png": lambda s: row_window(s, "登录奖励"),
        "SandUIMore/online_awards.png": lambda s: row_window(s, "在线奖励"),
        "SandUIMore/online_awards_list.png": reward_row, "SandUIMore/special_offer.png": offers,
        "SandUIMore/special_offer_box.png": offer_card, "comm/castle/castle.png": castle,
        "SandUIMore/daily_attendance_checked.png": check_mark,
        "comm/task/task_main1.png": lambda s: task_cell(s, "主线任务", False, "star"),
        "comm/task/task_main2.png": lambda s: task_cell(s, "主线任务", True, "star"),
        "comm/task/task_day1.png": lambda s: task_cell(s, "每日任务", False, "clock"),
        "comm/task/task_day2.png": lambda s: task_cell(s, "每日任务", True, "clock"),
        "comm/task/task_list_1.png": lambda s: task_row(s, False),
        "comm/task/task_list_2.png": lambda s: task_row(s, True),
        "SandUIMore/getGift.png": lambda s: K.stamp(s, "已领取", "#3a8a44"),
        "SandUIMore/notGetGift.png.png": lambda s: K.stamp(s, "未达成", "#5e5e5e", tilt=0),
        "SandUIMore/exchange_sucess.png": lambda s: K.success_banner(s, "兑换成功", GREEN),
        "SandUIMore/get.png": lambda s: sign_words(s, "获得", "#3a9a4a"),
        "SandUIMore/openlevel.png": lambda s: sign_words(s, "级开启", "#c04040"),
    }
    if name not in draws:
        return False
    draws[name](s)
    return True
