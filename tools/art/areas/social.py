"""The town's social windows: chat, friends, the player card, mail, help and the leaderboard.

Each frame leaves its lists, fields and labels the ground their text colours need: the chat
board writes bright colours, so it is dark; rows, letters and cards are written in brown, so
they are light; the leaderboard ranks are red, blue, green and pale yellow, so its rows are near
black. Headings the windows do not write themselves are drawn here, in the game's language.
"""
import draw as D
from areas import rooms as R

PARCH = R.PARCH
BOARD = "#1c1a26"          # under bright text
LEAF = ("#fbf0d4", "#ead7a8")  # a letter's paper, under brown text

TABS = {"dialog_word": "世界", "dialog_system": "系统", "dialog_friend": "好友", "fangjian": "房间"}


def area(s, x, y, w, h, fill, r=12):
    R.inset(s, x, y, w, h, fill, r=r, sw=2)


def list_column(s, x, y, w, h, title=None):
    """A column of brown-worded rows (friends, topics, mails), on a shaded parchment inset."""
    area(s, x - 6, y - 6, w + 12, h + 12, "#e2c48e")
    if title:
        R.heading(s, x + w / 2, y - 20, title, 20)


def chat_frame(s):
    """comm/chat/dialog.png (720 x 480): tabs at y +160, the message board (378 x 280 from
    (-297, -148)), the friend list (194 x 360 from (129, -168)), and the bottom row: the
    channel's name in white at -290, the input field from -266, quick phrases and send."""
    R.window_frame(s, title="聊天")
    x, y = R.at(s, -297, -148 + 280)
    area(s, x - 8, y - 8, 378 + 16, 280 + 16, BOARD)
    tx, ty = R.at(s, -305, 160)
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="8" rx="4" fill="%s" opacity="0.55"/>'
          % (tx, ty + 16, 330, PARCH[1]))
    x, y = R.at(s, 129, -168 + 360)
    list_column(s, x, y, 194, 360)
    # the bottom row
    cx, cy = R.at(s, -290, -214)
    R.plate(s, cx - 34, cy - 17, 68, 34, "#4a5f88", "#34456a", r=12, sw=2)
    fx, _ = R.at(s, -266, 0)
    ex, _ = R.at(s, 136, 0)
    area(s, fx - 2, cy - 19, ex - fx + 4, 38, LEAF[0], r=10)


def friend_frame(s):
    """comm/friend/friend.png (720 x 480): the friend list (200 x 360 from (-317, -166)) on the
    left, the item grid (379 x 289 from (-73, -152)) under its tabs, the buttons at -213."""
    R.window_frame(s, title="好友")
    x, y = R.at(s, -317, -166 + 360)
    list_column(s, x, y, 200, 360)
    x, y = R.at(s, -73, -152 + 289)
    area(s, x - 8, y - 8, 379 + 16, 289 + 16, "#e2c48e")
    tx, ty = R.at(s, -95, 160)
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="8" rx="4" fill="%s" opacity="0.55"/>'
          % (tx, ty + 16, 330, PARCH[1]))


def letter_frame(s, attachments):
    """comm/mail/mail.png and comm/helper/helper.png: the list (200 x 428 from (-322, -228)) on
    the left, the letter's paper from (-84, +177) under the brown text; the mail has a tray for
    the gifts' icons at -100 and its buttons at -209."""
    w, h = s.w, s.h
    R.window_frame(s, title="邮件" if attachments else "帮助")
    x, y = R.at(s, -322, -228 + 428)
    list_column(s, x, y, 200, 428)
    px, py = R.at(s, -84, 177)
    if attachments:
        paper_h = 245
    else:
        paper_h = 390
    pw = min(395, w / 2 + 330 - px)
    s.shaded(D.rrect(px - 12, py - 12, pw + 12, paper_h, 10), LEAF[0], LEAF[1], 2)
    if attachments:
        rules = [py - 12 + k * 32 for k in range(1, int(paper_h / 32))]
    else:
        # the help text (size 21) runs 25.5 apart from the paper's top: a rule under each line
        rules = [py + 25.5 * (k + 1) for k in range(int((paper_h - 30) / 25.5))]
    for ry in rules:
        s.add('<path d="M%.1f %.1f H%.1f" stroke="#c8a870" stroke-width="1" opacity="0.6"/>'
              % (px - 2, ry, px + pw - 14))
    if attachments:
        # the gifts' counts are written in brown under their icons: a pale tray
        tx, ty = R.at(s, -96, -62)
        area(s, tx, ty, pw + 8, 84, "#f4e4c0")
        R.heading(s, tx + 4, ty - 19, "附件", 18, anchor="start")   # in the sheet's foot, over the tray


def player_card(s):
    """comm/friend/pvp_add_friend.png (480 x 380): the player card. The values are written in
    brown from x -99 / +127 (rows +105, +56, +7) and -127 / +58 (row -40); the headings stand
    before them; the buttons sit at -103."""
    R.window_frame(s, title="玩家信息")
    rows = [("名字", -99, 105), ("性别", -99, 56), ("等级", -99, 7), ("贵宾", 127, 7),
            ("荣誉", -127, -40), ("正义", 58, -40)]
    for label, x, y in rows:
        cx, cy = R.at(s, x, y)
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="32" rx="10" fill="%s" opacity="0.9" stroke="%s" '
              'stroke-width="1.5"/>' % (cx - 6, cy - 16, 84 if x > 0 or y < 0 else 150, LEAF[0], PARCH[1]))
        R.heading(s, cx - 10, cy, label, 20, anchor="end")
    # a badge in the free corner: the two figures of the friends' glyph
    bx, by = R.at(s, 150, 95)
    D.icon_glyph(s, "friends", bx, by, 44)


def board_frame(s):
    """comm/warriors_list/warriors_list.png (740 x 500): the leaderboard. The tabs at +181, the
    board (648 x 287 from (-324, -184.5)) of near-black rows, the headings of its rank and name
    columns (the value columns' headings are the header picture's), the receive button at -212."""
    R.window_frame(s, "#3c4e70", "#2c3a56", title=None)
    x, y = R.at(s, -324, -184.5 + 287)
    area(s, x - 8, y - 8, 648 + 16, 287 + 16, "#0e0c14")
    cx = x + 310
    for text, dx in (("排名", -258), ("玩家", -100)):
        s.text(cx + dx, y - 22, text, 20, fill="#fff3c4")


def board_header(s, words):
    """The value columns' headings of the leaderboard, centred at +260 from the window's centre:
    the picture reaches left to the first value column (+61) and is clear to its right."""
    w, h = s.w, s.h
    # the rows are centred at -14: their value columns at +61 and +246 from the window's centre
    xs = (w / 2 - (260 - 61), w / 2 - (260 - 246))
    for text, x in zip(words, xs):
        s.add('<rect x="%.1f" y="3" width="76" height="%.1f" rx="%.1f" fill="#2c3a56" stroke="%s" stroke-width="2"/>'
              % (x - 38, h - 6, (h - 6) / 2, D.OL))
        s.text(x, h / 2, text, h * 0.6, fill="#fff3c4")


def board_cell(s):
    w, h = s.w, s.h
    s.add('<rect x="1" y="1" width="%d" height="%d" rx="8" fill="#141018" stroke="#3a3448" stroke-width="2"/>'
          % (w - 2, h - 2))
    for dx in (-180, 0, 170):
        s.add('<path d="M%.1f 8 V%.1f" stroke="#3a3448" stroke-width="1.5"/>' % (w / 2 + dx, h - 8))


def tab(s, colour, label, pressed):
    col = D.light(colour, .15) if pressed else colour
    D.button(s, col, label, pressed)


def sex_mark(s, girl):
    w, h = s.w, s.h
    D.orb(s, "#e070a0" if girl else "#4a80d0")
    cx, cy, r = w / 2, h / 2, w * .2
    if girl:
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="#ffffff" stroke-width="2"/>' % (cx, cy - r * .4, r))
        s.add('<path d="M%.1f %.1f V%.1f M%.1f %.1f H%.1f" stroke="#ffffff" stroke-width="2" stroke-linecap="round"/>'
              % (cx, cy + r * .6, cy + r * 1.8, cx - r * .6, cy + r * 1.25, cx + r * .6))
    else:
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="#ffffff" stroke-width="2"/>' % (cx - r * .3, cy + r * .3, r))
        s.add('<path d="M%.1f %.1f L%.1f %.1f M%.1f %.1f H%.1f V%.1f" fill="none" stroke="#ffffff" stroke-width="2" '
              'stroke-linecap="round" stroke-linejoin="round"/>'
              % (cx + r * .4, cy - r * .4, cx + r * 1.3, cy - r * 1.3, cx + r * .5, cy - r * 1.3, cx + r * 1.3, cy - r * .5))


def envelope(s, cx, cy, r, colour):
    s.shaded(D.rrect(cx - r, cy - r * .65, r * 2, r * 1.3, 3), D.light(colour, .2), colour, 2)
    s.add('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f" fill="none" stroke="%s" stroke-width="2" stroke-linejoin="round"/>'
          % (cx - r + 2, cy - r * .6, cx, cy + r * .1, cx + r - 2, cy - r * .6, D.OL))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#d04030" stroke="%s" stroke-width="1.2"/>' % (cx, cy + r * .1, r * .22, D.OL))


def mail_row(s, picked):
    """comm/mail/mail_mail1.png / mail_mail2.png: a mail of the list (the kind is written in brown
    from x 67); an envelope before it."""
    w, h = s.w, s.h
    face = ("#fff0c0", "#f0c868") if picked else LEAF
    R.plate(s, 2, 2, w - 4, h - 4, face[0], face[1], r=12, sw=2.5 if picked else 2)
    envelope(s, 34, h / 2, 20, "#f4f0e8" if picked else "#e8e0d0")


def draw(row, s):
    name, w, h, shape, colour, text, sheet = row
    base = name.split("/")[-1][:-4]
    stem = base.rstrip("012")
    if name == "comm/chat/dialog.png":
        chat_frame(s)
    elif name.startswith("comm/chat/") and stem in TABS:
        tab(s, "#c89858", TABS[stem], base.endswith("2") or base == "fangjian1")
    elif name == "comm/chat/dialog_send.png":
        D.button(s, "#4aa060", "发送")
    elif name == "comm/chat/chat_quick_btn.png":
        D.button(s, "#5a8ac0", "")
        D.icon_glyph(s, "chat", w / 2, h / 2, h * .36)
    elif name == "comm/friend/friend.png":
        friend_frame(s)
    elif name in ("comm/friend/friend_boy.png", "comm/friend/friend_girl.png"):
        sex_mark(s, base.endswith("girl"))
    elif name == "comm/friend/friend_delete.png":
        D.button(s, "#c05040", "删除")
    elif name == "comm/friend/friend_get.png":
        D.button(s, "#4aa060", "赠送")
    elif name == "comm/friend/friend_challenge.png":
        R.glyph_button(s, "#c08030", "挑战", "sword")
    elif name == "comm/friend/friend_add.png":
        D.button(s, "#5a8ac0", "添加")
    elif name == "comm/friend/pvp_add_friend.png":
        player_card(s)
    elif name == "comm/friend/pvp_add_friend_add.png":
        D.button(s, "#40a050", "加好友")
    elif name == "comm/friend/pvp_add_friend_out.png":
        D.button(s, "#c04030", "踢出")
    elif name == "comm/mail/mail.png":
        letter_frame(s, True)
    elif name == "comm/helper/helper.png":
        letter_frame(s, False)
    elif name == "comm/mail/mail_receive.png":
        R.glyph_button(s, "#4f8a3c", "领取", "gift")
    elif name == "comm/mail/mail_delete.png":
        D.button(s, "#a4442e", "删除")
    elif name in ("comm/mail/mail_mail1.png", "comm/mail/mail_mail2.png"):
        mail_row(s, base.endswith("2"))
    elif name == "comm/helper/helper_box1.png":
        R.plate(s, 2, 2, w - 4, h - 4, "#ecd9ae", "#d8bf8a", r=12, sw=2)
    elif name == "comm/warriors_list/warriors_list.png":
        board_frame(s)
    elif name in ("comm/warriors_list/warriors_list_warrior1.png", "comm/warriors_list/warriors_list_warrior2.png"):
        tab(s, "#3c5478" if base.endswith("1") else "#d08a30", "勇士榜", base.endswith("2"))
    elif name in ("comm/warriors_list/warriors_list_experience1.png",
                  "comm/warriors_list/warriors_list_experience2.png"):
        tab(s, "#3c5478" if base.endswith("1") else "#d08a30", "经验榜", base.endswith("2"))
    elif name == "comm/warriors_list/warriors_list_record.png":
        board_header(s, ("等级", "经验"))
    elif name == "comm/warriors_list/warriors_list_fraction.png":
        board_header(s, ("经验", "等级"))
    elif name == "comm/warriors_list/warriors_cell.png":
        board_cell(s)
    elif name == "comm/warriors_list/warriors_list_receive.png":
        R.glyph_button(s, "#d9822b", "领取", "gift")
    else:
        return False
    return True
