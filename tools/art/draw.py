#!/usr/bin/env python3
"""Writes the bundle's drawings (tools/art/svg/<name>.svg) from parametrised templates.

One cartoon style for every picture: a dark outline, two-tone shading (a light face over a
shaded one), a small palette per scene kind. The templates are chosen by the manifest row's
name; a row no template knows gets no drawing and keeps its flat shape (artgen counts them).
Run it after changing a template or a manifest and commit the SVG files it writes:

    python3 tools/art/draw.py
"""
import csv
import glob
import hashlib
import math
import os
import importlib
import re
import shutil
import sys

# Area modules (tools/art/areas/*.py) reach these helpers with `import draw`; when this file runs
# as a script that name must be this very module, not a second copy of it.
sys.modules.setdefault("draw", sys.modules[__name__])

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "svg")
OL = "#2b1d16"           # the outline of everything
FONT = "WenQuanYi Micro Hei"

# Palettes per scene kind: (light, shade) pairs by role.
LOGIN = dict(panel=("#f3e2b8", "#d9bd85"), frame=("#5a7fb0", "#3d5d8a"), sky=("#7cc4f0", "#4d95d0"))
TOWN = dict(panel=("#f6e3b4", "#dcc089"), wood=("#b5794a", "#8a5530"), grass=("#8fd06a", "#62a548"))
RESULT = dict(panel=("#f6e3b4", "#dcc089"), ribbon=("#e0553a", "#b03a26"))
SCENES = {"meadow": ("#9ad66c", "#7dbd55", "#5f9c3f"), "canyon": ("#e0a26a", "#c9834f", "#a2633a"),
          "frost": ("#e4f1fa", "#c6dff0", "#9cc2de")}

# The words drawn into pictures, in the game's language.
WORDS = {"ENTER": "开始游戏", "LOGIN": "登录", "REGISTER": "注册", "ONE-KEY": "一键注册", "BACK": "返回",
         "CONNECTING": "连接中…", "ENTER GAME": "进入游戏", "YES": "确定", "OK": "确定", "LOG OFF": "注销",
         "CLOSE": "关闭", "RETRY": "重试", "CREATE": "创建角色", "NEW HERO": "创建英雄", "BETA": "公测",
         "HOME": "家园", "ARENA": "竞技场", "MAIL": "邮局", "CASTLE": "城堡", "MINE": "矿场", "HEROES": "英雄殿",
         "SHOP": "商店", "NOTICE": "公告", "ROCKET": "火箭", "NEW": "新", "LEVEL": "等级", "GET": "领取",
         "FIGHT": "出战", "PASS": "通关", "LOCK": "未开", "EDIT": "修改", "SERVICE": "客服",
         "FRIEND WAR": "好友对战", "UNION WAR": "公会战", "GRASS": "草原", "BEACH": "海滩", "SNOW": "雪原",
         "ICE": "冰川", "VOLCANO": "火山", "DEATH": "死亡谷", "DEVIL": "魔王城", "BOSS": "首领",
         "SIGN": "签到", "WEEK": "周奖", "OFFER": "特惠", "ONLINE": "在线", "RANK": "排行", "FRIEND": "好友",
         "SET": "设置", "SHARE": "分享", "HELP": "帮助", "SETTINGS": "设置", "UNION": "公会",
         "PREV": "上一页", "NEXT": "下一页"}
CHAPTERS = "一二三四五六七"


def esc(t):
    return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def h(name, n):
    return int(hashlib.md5(name.encode()).hexdigest(), 16) % n


def mix(c1, c2, t):
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def dark(c, t=0.3):
    return mix(c, "#000000", t)


def light(c, t=0.35):
    return mix(c, "#ffffff", t)


class Svg:
    def __init__(self, w, h):
        self.w, self.h, self.parts, self.defs, self.n = w, h, [], [], 0

    def uid(self):
        self.n += 1
        return "c%d" % self.n

    def add(self, s):
        self.parts.append(s)
        return self

    # How far below the glyphs' middle the baseline of FONT lies, in font sizes: its Chinese
    # characters and its digits alike span about 0.12 below the baseline to 0.88 above it.
    MIDDLE_TO_BASELINE = 0.38

    def text(self, x, y, t, size, fill="#ffffff", stroke=OL, anchor="middle", weight="bold"):
        """Words whose glyphs' middle is at y. The baseline is placed here rather than by
        dominant-baseline, which librsvg ignores."""
        sw = max(1.5, size / 7)
        self.add('<text x="%.1f" y="%.1f" font-family="%s" font-size="%.1f" font-weight="%s" text-anchor="%s" '
                 'fill="%s" stroke="%s" stroke-width="%.1f" '
                 'stroke-linejoin="round" paint-order="stroke">%s</text>'
                 % (x, y + size * self.MIDDLE_TO_BASELINE, FONT, size, weight, anchor, fill, stroke, sw, esc(t)))

    def shaded(self, shape, lite, shade, sw, dx=-0.12, dy=-0.16):
        """A shape in the shade colour, its light face (the shape moved up-left, clipped to
        it) over it, then the outline. shape: an SVG element without fill or stroke."""
        cid = self.uid()
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, shape))
        bb = self.w, self.h
        self.add(shape.replace("/>", ' fill="%s"/>' % shade, 1))
        self.add('<g clip-path="url(#%s)"><g transform="translate(%.1f %.1f)">%s</g></g>'
                 % (cid, dx * 0 - sw * 1.4, -sw * 1.6, shape.replace("/>", ' fill="%s"/>' % lite, 1)))
        if sw > 0:
            self.add(shape.replace("/>", ' fill="none" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
                                   % (OL, sw), 1))

    def render(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" preserveAspectRatio="none">\n'
                '<defs>%s</defs>\n%s\n</svg>\n' % (self.w, self.h, self.w, self.h, "".join(self.defs),
                                                 "\n".join(self.parts)))


def rrect(x, y, w, h, r):
    return '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f"/>' % (x, y, w, h, r)


def ellipse(cx, cy, rx, ry):
    return '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f"/>' % (cx, cy, rx, ry)


def poly(pts):
    return '<path d="M%s Z"/>' % " L".join("%.1f %.1f" % p for p in pts)


def outline_w(w, h):
    return min(4.0, max(1.5, min(w, h) / 22.0))


# ---------------------------------------------------------------------------------------
# Generic pieces: buttons, panels, orbs, rings, bars


def button(s, colour, label, pressed=False):
    w, h = s.w, s.h
    sw = outline_w(w, h)
    lite, shade = (dark(colour, 0.1), dark(colour, 0.35)) if pressed else (light(colour, 0.15), dark(colour, 0.2))
    m = sw
    s.shaded(rrect(m, m, w - 2 * m, h - 2 * m, min(w, h) * 0.3), lite, shade, sw)
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#ffffff" opacity="0.35"/>'
          % (m + h * 0.15, m + h * 0.1, w - 2 * m - h * 0.3, h * 0.16, h * 0.08))
    if label:
        size = min(h * 0.46, (w - 2 * m - 8) / max(1, len(label)) * (1.0 if ord(label[0]) > 255 else 1.6))
        s.text(w / 2, h / 2 + (1.5 if pressed else 0), label, size)


def panel(s, lite, shade, title=None, inner=True):
    w, h = s.w, s.h
    sw = outline_w(w, h) * 0.8
    s.shaded(rrect(sw, sw, w - 2 * sw, h - 2 * sw, min(w, h) * 0.08), lite, shade, sw)
    if inner and min(w, h) > 60:
        m = min(w, h) * 0.06
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="none" stroke="%s" '
              'stroke-width="%.1f" stroke-dasharray="6 4" opacity="0.5"/>'
              % (m, m, w - 2 * m, h - 2 * m, min(w, h) * 0.05, dark(shade, 0.3), sw * 0.6))
    if title:
        s.text(w / 2, min(h * 0.09, 34), title, min(30, h * 0.08), fill="#fff3c4")


def orb(s, colour, ring=False):
    w, h = s.w, s.h
    sw = outline_w(w, h)
    cx, cy, rx, ry = w / 2, h / 2, w / 2 - sw, h / 2 - sw
    if ring:
        t = min(rx, ry) * 0.25
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
              % (cx, cy, rx - t / 2, ry - t / 2, OL, t + 2 * sw))
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
              % (cx, cy, rx - t / 2, ry - t / 2, colour, t))
        s.add('<path d="M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f" '
              'stroke-linecap="round" opacity="0.6"/>' % (cx - (rx - t / 2) * 0.7, cy - (ry - t / 2) * 0.7,
                                                         rx - t / 2, ry - t / 2, cx + (rx - t / 2) * 0.2,
                                                         cy - (ry - t / 2), light(colour, 0.6), t * 0.35))
        return
    s.shaded(ellipse(cx, cy, rx, ry), light(colour, 0.12), dark(colour, 0.22), sw)
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" opacity="0.45"/>'
          % (cx - rx * 0.3, cy - ry * 0.4, rx * 0.25, ry * 0.15))


def bar(s, colour):
    w, h = s.w, s.h
    sw = max(1, h / 6)
    s.add('<rect x="0" y="0" width="%d" height="%d" rx="%.1f" fill="%s"/>' % (w, h, h / 2.5, dark(colour, 0.25)))
    s.add('<rect x="0" y="0" width="%d" height="%.1f" rx="%.1f" fill="%s"/>' % (w, h * 0.6, h / 3, colour))
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#ffffff" opacity="0.4"/>'
          % (h * 0.3, h * 0.12, w - h * 0.6, max(1, h * 0.18), h / 6))
    if h >= 8:
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="none" stroke="%s" '
              'stroke-width="%.1f"/>' % (sw / 2, sw / 2, w - sw, h - sw, h / 2.5, OL, sw))


# ---------------------------------------------------------------------------------------
# Icons drawn instead of words

def icon_glyph(s, kind, cx, cy, r, colour="#ffffff"):
    sw = max(1.5, r / 6)
    st = 'fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round" stroke-linecap="round"' % (colour, OL, sw)
    if kind == "pause":
        for dx in (-0.35, 0.15):
            s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="2" %s/>' % (cx + dx * r, cy - r * 0.5,
                                                                                     r * 0.25, r, st))
    elif kind == "chat":
        # a speech bubble: a rounded box with a tail at its lower left
        x0, x1, y0, y1, rr = cx - r * .75, cx + r * .75, cy - r * .6, cy + r * .35, r * .22
        s.add('<path d="M%.1f %.1f H%.1f A%.1f %.1f 0 0 1 %.1f %.1f V%.1f A%.1f %.1f 0 0 1 %.1f %.1f H%.1f '
              'L%.1f %.1f L%.1f %.1f H%.1f A%.1f %.1f 0 0 1 %.1f %.1f V%.1f A%.1f %.1f 0 0 1 %.1f %.1f Z" %s/>'
              % (x0 + rr, y0, x1 - rr, rr, rr, x1, y0 + rr, y1 - rr, rr, rr, x1 - rr, y1, cx - r * .1,
                 cx - r * .42, cy + r * .8, cx - r * .38, y1, x0 + rr, rr, rr, x0, y1 - rr, y0 + rr, rr, rr,
                 x0 + rr, y0, st))
        for dx in (-0.35, 0, 0.35):
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx + dx * r, cy - r * 0.15, r * 0.1, OL))
    elif kind in ("left", "right"):
        d = -1 if kind == "left" else 1
        s.add(poly([(cx + d * r * 0.5, cy), (cx - d * r * 0.35, cy - r * 0.6), (cx - d * r * 0.35, cy + r * 0.6)])
              .replace("/>", " %s/>" % st))
    elif kind == "question":
        s.text(cx, cy, "?", r * 1.6, fill=colour)
    elif kind == "menu":
        for dy in (-0.45, 0, 0.45):
            s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" %s/>'
                  % (cx - r * 0.6, cy + dy * r - r * 0.12, r * 1.2, r * 0.24, r * 0.1, st))
    elif kind == "close":
        for a in (45, -45):
            s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="2" transform="rotate(%d %.1f %.1f)" %s/>'
                  % (cx - r * 0.7, cy - r * 0.15, r * 1.4, r * 0.3, a, cx, cy, st))
    elif kind == "check":
        s.add('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f" '
              'stroke-linecap="round" stroke-linejoin="round"/>' % (cx - r * .6, cy, cx - r * .15, cy + r * .5,
                                                                   cx + r * .65, cy - r * .55, OL, r * .45))
        s.add('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f" fill="none" stroke="#5ad06a" stroke-width="%.1f" '
              'stroke-linecap="round" stroke-linejoin="round"/>' % (cx - r * .6, cy, cx - r * .15, cy + r * .5,
                                                                   cx + r * .65, cy - r * .55, r * .25))
    elif kind == "gem":
        s.add(poly([(cx, cy - r * .8), (cx + r * .75, cy - r * .2), (cx, cy + r * .85), (cx - r * .75, cy - r * .2)])
              .replace("/>", ' fill="#5fd0f0" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>' % (OL, sw)))
        s.add(poly([(cx, cy - r * .8), (cx + r * .3, cy - r * .2), (cx - r * .3, cy - r * .2)])
              .replace("/>", ' fill="#c8f4ff"/>'))
    elif kind == "star":
        pts = [(cx + r * (0.9 if i % 2 == 0 else 0.4) * math.sin(i * math.pi / 5),
                cy - r * (0.9 if i % 2 == 0 else 0.4) * math.cos(i * math.pi / 5)) for i in range(10)]
        s.add(poly(pts).replace("/>", " %s/>" % st))
    elif kind == "bolt":
        s.add(poly([(cx + r * .2, cy - r * .9), (cx - r * .5, cy + r * .1), (cx - r * .05, cy + r * .1),
                    (cx - r * .25, cy + r * .9), (cx + r * .5, cy - r * .15), (cx + r * .05, cy - r * .15)])
              .replace("/>", " %s/>" % st))
    elif kind == "heart":
        s.add('<path d="M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" %s/>'
              % (cx, cy + r * .8, cx - r * 1.2, cy - r * .1, cx - r * .5, cy - r * 1.0, cx, cy - r * .35,
                 cx + r * .5, cy - r * 1.0, cx + r * 1.2, cy - r * .1, cx, cy + r * .8, st))
    elif kind == "shield":
        s.add('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" %s/>'
              % (cx, cy - r * .85, cx + r * .7, cy - r * .55, cx + r * .7, cy, cx + r * .6, cy + r * .6, cx,
                 cy + r * .9, cx - r * .6, cy + r * .6, cx - r * .7, cy, st))
    elif kind == "gun":
        s.add(rrect(cx - r * .8, cy - r * .3, r * 1.5, r * .45, r * .1).replace("/>", " %s/>" % st))
        s.add(rrect(cx - r * .7, cy, r * .4, r * .7, r * .1).replace("/>", " %s/>" % st))
    elif kind == "claw":
        for dx in (-0.4, 0, 0.4):
            s.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f" '
                  'stroke-linecap="round"/>' % (cx + dx * r - r * .2, cy + r * .7, cx + dx * r + r * .3, cy,
                                               cx + dx * r, cy - r * .8, colour, r * .22))
    elif kind == "potion":
        s.add('<path d="M%.1f %.1f v%.1f a%.1f %.1f 0 1 0 %.1f 0 v-%.1f Z" %s/>'
              % (cx - r * .2, cy - r * .8, r * .6, r * .55, r * .55, r * .4, r * .6, st.replace(colour, "#f06a8a")))
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#c08a50" stroke="%s" stroke-width="%.1f"/>'
              % (cx - r * .28, cy - r * .95, r * .56, r * .25, OL, sw * .7))
    elif kind == "bomb":
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#3a3a4a" stroke="%s" stroke-width="%.1f"/>'
              % (cx, cy + r * .1, r * .7, OL, sw))
        s.add('<path d="M%.1f %.1f q%.1f -%.1f %.1f -%.1f" fill="none" stroke="#c08a50" stroke-width="%.1f"/>'
              % (cx + r * .3, cy - r * .5, r * .2, r * .4, r * .5, r * .3, sw))
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffd040"/>' % (cx + r * .8, cy - r * .8, r * .15))
    elif kind == "gift":
        s.add(rrect(cx - r * .7, cy - r * .3, r * 1.4, r * 1.1, r * .1).replace("/>", ' fill="#e05050" stroke="%s" '
                                                                             'stroke-width="%.1f"/>' % (OL, sw)))
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#ffd040"/>' % (cx - r * .12, cy - r * .3,
                                                                                     r * .24, r * 1.1))
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffd040" stroke="%s" stroke-width="%.1f"/>'
              % (cx, cy - r * .45, r * .22, OL, sw * .7))
    elif kind == "clock":
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" %s/>' % (cx, cy, r * .8, st))
        s.add('<path d="M%.1f %.1f V%.1f H%.1f" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx, cy - r * .5, cy, cx + r * .4, OL, sw))
    elif kind == "sword":
        # a blade wide enough that its light face shows inside the outline
        bw = r * .14
        s.add(poly([(cx - r * .35 - bw, cy + r * .35 - bw), (cx + r * .55 - bw, cy - r * .55 - bw),
                    (cx + r * .82, cy - r * .82), (cx + r * .55 + bw, cy - r * .55 + bw),
                    (cx - r * .35 + bw, cy + r * .35 + bw)]).replace(
                        "/>", ' fill="#e8eef6" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>' % (OL, sw * .6)))
        s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="#ffffff" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx - r * .25, cy + r * .25, cx + r * .5, cy - r * .5, max(1.0, bw * .45)))
        s.add('<path d="M%.1f %.1f L%.1f %.1f M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="%.1f" '
              'stroke-linecap="round"/>' % (cx - r * .6, cy + r * .1, cx - r * .1, cy + r * .6, cx - r * .35,
                                           cy + r * .35, cx - r * .75, cy + r * .75, "#8a5530", sw * 1.5))
    elif kind == "friends":
        for dx, c in ((-0.3, "#f0c090"), (0.3, "#f6d2a8")):
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                  % (cx + dx * r, cy - r * .25, r * .32, c, OL, sw))
            s.add('<path d="M%.1f %.1f a%.1f %.1f 0 0 1 %.1f 0 Z" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                  % (cx + dx * r - r * .45, cy + r * .75, r * .45, r * .45, r * .9, "#5a9ad0", OL, sw))
    elif kind == "cup":
        s.add('<path d="M%.1f %.1f h%.1f v%.1f a%.1f %.1f 0 0 1 -%.1f 0 Z" %s/>'
              % (cx - r * .55, cy - r * .7, r * 1.1, r * .5, r * .55, r * .6, r * 1.1, st.replace(colour, "#ffd040")))
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#c89020" stroke="%s" stroke-width="%.1f"/>'
              % (cx - r * .35, cy + r * .5, r * .7, r * .25, OL, sw * .7))
    elif kind == "gear":
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f" '
              'stroke-dasharray="%.1f %.1f"/>' % (cx, cy, r * .7, OL, r * .45, r * .35, r * .3))
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
              % (cx, cy, r * .55, "#d0d8e0", OL, sw))
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx, cy, r * .2, OL))
    elif kind == "headset":
        # a band over the head, two ear cups and the speaking arm: customer service
        s.add('<path d="M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
              % (cx - r * .7, cy + r * .1, r * .7, r * .75, cx + r * .7, cy + r * .1, OL, sw * 2.6))
        s.add('<path d="M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
              % (cx - r * .7, cy + r * .1, r * .7, r * .75, cx + r * .7, cy + r * .1, colour, sw * 1.2))
        for dx in (-.72, .72):
            s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" %s/>'
                  % (cx + dx * r - r * .22, cy - r * .05, r * .44, r * .6, r * .15, st))
        s.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx + r * .72, cy + r * .55, cx + r * .6, cy + r * .95, cx, cy + r * .9, OL, sw * 1.2))
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" %s/>' % (cx - r * .05, cy + r * .9, r * .14, st))
    elif kind == "share":
        for px, py in ((-.5, 0), (.45, -.5), (.45, .5)):
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" %s/>' % (cx + px * r, cy + py * r, r * .25, st))
        s.add('<path d="M%.1f %.1f L%.1f %.1f M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="%.1f"/>'
              % (cx - r * .3, cy - r * .1, cx + r * .25, cy - r * .4, cx - r * .3, cy + r * .1, cx + r * .25,
                 cy + r * .4, OL, sw))


BUTTON_ICONS = {"II": "pause", "...": "chat", "<": "left", ">": "right", "?": "question", "MENU": "menu",
                "X": "close", "V": "check", "SIGN": "gift", "WEEK": "cup", "OFFER": "gem", "ONLINE": "clock",
                "FIGHT": "sword", "RANK": "cup", "FRIEND": "friends", "SET": "gear", "SHARE": "share",
                "HELP": "question", "SERVICE": "headset"}


def icon_button(s, colour, kind, label=None, round_=True):
    w, h = s.w, s.h
    if round_:
        orb(s, colour)
    else:
        button(s, colour, "")
    r = min(w, h) * (0.28 if label else 0.36)
    cy = h * (0.38 if label else 0.5)
    icon_glyph(s, kind, w / 2, cy, r)
    if label:
        s.text(w / 2, h * 0.76, label, min(h * 0.22, w / len(label) * 0.9))


# ---------------------------------------------------------------------------------------
# Heroes: parts per model, facing and frame, all sharing one 60x48 figure box (feet and
# trousers in their 60x30 box at its bottom)

HERO_LOOKS = {  # skin, hair/hat, suit, trousers, shoes, weapon
    "miko": ("#ffd9b8", "#f06a9a", "#fff0f4", "#6a5ab0", "#8a3a5a", "#ffb030"),
    "sorano": ("#ffdcc0", "#4a7ae0", "#f0f4ff", "#3a4a70", "#303850", "#60d0f0"),
    "nik": ("#f0c8a0", "#5aa040", "#e0f0c0", "#6a5030", "#503020", "#e06040"),
    "kesi": ("#ffe0c8", "#f0b030", "#ffe8a0", "#a04030", "#5a2a20", "#a0e070"),
    "lumo": ("#e8c8b0", "#8a6ad0", "#e8e0ff", "#40406a", "#2a2a40", "#f080e0"),
    "yaro": ("#d8a880", "#303040", "#f0a060", "#3a5a8a", "#2a3040", "#c0c8d0"),
}
MONSTER_LOOKS = {  # main, belly/light, eye
    "drone": ("#8aa0b8", "#d0e0f0", "#ff5050"),
    "warden": ("#6a8a50", "#c8d8a0", "#ffd040"),
    "rollbug": ("#c07040", "#f0c090", "#ffffff"),
    "colossus": ("#7a7a8a", "#b8b8c8", "#ff8030"),
    "mudling": ("#8a6a4a", "#c0a078", "#f0f070"),
}
FACINGS = {"left": "left", "right": "right", "back": "up", "up": "up", "down": "down"}


def hero_part(s, hero, facing, part, frame, mood):
    skin, hair, suit, trousers, shoes, weapon = HERO_LOOKS[hero]
    sw = 1.6
    d = {"left": -1, "right": 1}.get(facing, 0)
    foot_box = s.h == 30
    oy = -18 if foot_box else 0   # the foot box is the bottom 30 pixels of the figure
    g = []
    if part == "foot":
        step = {None: (0, 0), "0": (-2.5, 2.5), "1": (2.5, -2.5)}[frame]
        for i, x in enumerate((23, 37)):
            lift = step[i]
            cx = x + d * 3
            s.shaded(ellipse(cx + d * 2, 44 + oy - max(0, -lift) * 0.6, 7, 4.2), light(shoes, 0.2), shoes, sw)
    elif part == "kuzi":
        s.shaded(rrect(19, 33 + oy, 22, 9, 3), trousers, dark(trousers, 0.25), sw)
    elif part == "body":
        s.shaded(rrect(17, 23, 26, 15, 7), suit, dark(suit, 0.18), sw)
        # arms: the far arm behind, the near one swings with the facing
        for ax in ((15, 45) if d == 0 else ((30 + d * 14,))):
            s.shaded(ellipse(ax, 31, 3.6, 5.5), skin, dark(skin, 0.15), sw)
        s.add('<rect x="26" y="24" width="8" height="3" rx="1.5" fill="%s"/>' % hair)
    elif part == "head":
        s.shaded(ellipse(30, 14, 14, 12.5), skin, dark(skin, 0.15), sw)
        if facing == "back":
            s.shaded('<path d="M16 15 Q16 1 30 1 Q44 1 44 15 Q44 24 30 26 Q16 24 16 15 Z"/>', hair, dark(hair, 0.25), sw)
        else:
            hx = d * 4
            s.shaded('<path d="M%.1f 13 Q%.1f 0 %.1f 1 Q%.1f 0 %.1f 13 Q%.1f 6 %.1f 7 Q%.1f 8 %.1f 13 Z"/>'
                     % (15.5 + hx * 0.3, 17 + hx, 30 + hx, 43 + hx, 44.5 + hx * 0.3, 38 + hx, 30 + hx, 22 + hx,
                        15.5 + hx * 0.3), hair, dark(hair, 0.25), sw)
            if d != 0:  # a tuft behind, away from the face
                s.shaded(ellipse(30 - d * 13, 10, 4, 6), hair, dark(hair, 0.25), sw)
    elif part == "biaoqing":
        ex = 30 + d * 6
        if mood == "hurt":
            for x in (ex - 5, ex + 5):
                s.add('<path d="M%.1f 12 l3 2.5 l-3 2.5" fill="none" stroke="%s" stroke-width="1.8" '
                      'stroke-linecap="round" transform="%s"/>' % (x - 1.5, OL, "" if x > ex else
                                                                   "rotate(180 %.1f 14.5)" % x))
            s.add('<path d="M%.1f 21 q3 -2.5 6 0" fill="none" stroke="%s" stroke-width="1.6"/>' % (ex - 3, OL))
        else:
            blink = frame == "1" and mood == "nomal"
            for x in (ex - 5, ex + 5):
                if blink:
                    s.add('<path d="M%.1f 15 h4" stroke="%s" stroke-width="1.8" stroke-linecap="round"/>' % (x - 2, OL))
                else:
                    s.add('<ellipse cx="%.1f" cy="15" rx="2.2" ry="3" fill="%s"/>' % (x, OL))
                    s.add('<circle cx="%.1f" cy="13.8" r="0.9" fill="#ffffff"/>' % (x + 0.6))
            if mood == "attack":
                s.add('<path d="M%.1f 10 l4 2 M%.1f 10 l-4 2" stroke="%s" stroke-width="1.8" stroke-linecap="round"/>'
                      % (ex - 7, ex + 7, OL))
                s.add('<ellipse cx="%.1f" cy="21" rx="3" ry="%.1f" fill="#a02a2a" stroke="%s" stroke-width="1.2"/>'
                      % (ex, 2.5 if frame != "1" else 1.8, OL))
            else:
                s.add('<path d="M%.1f 20 q3 2.5 6 0" fill="none" stroke="%s" stroke-width="1.6" '
                      'stroke-linecap="round"/>' % (ex - 3, OL))
            s.add('<ellipse cx="%.1f" cy="19" rx="2" ry="1.2" fill="#ff8080" opacity="0.6"/>' % (ex - 9))
            s.add('<ellipse cx="%.1f" cy="19" rx="2" ry="1.2" fill="#ff8080" opacity="0.6"/>' % (ex + 9))
    elif part == "weapon":
        weapon_part(s, facing, weapon, sw)


def weapon_part(s, facing, colour, sw, y=31):
    if facing in ("left", "right"):
        d = 1 if facing == "right" else -1
        x0 = 30 + d * 8
        s.shaded(rrect(min(x0, x0 + d * 22), y - 3, 22, 7, 2.5), light(colour, 0.1), dark(colour, 0.25), sw)
        s.shaded(rrect(x0 + d * 18 - (0 if d > 0 else 6), y - 4.5, 6, 10, 2), "#5a5a6a", "#3a3a4a", sw)
        s.shaded(rrect(x0 + (2 if d > 0 else -6), y + 2, 4, 7, 1.5), "#5a5a6a", "#3a3a4a", sw)
    elif facing == "down":
        s.shaded(rrect(39, y - 6, 8, 15, 2.5), light(colour, 0.1), dark(colour, 0.25), sw)
        s.shaded(ellipse(43, y + 10, 5, 3.5), "#5a5a6a", "#3a3a4a", sw)
    else:  # seen from behind: the barrel over the shoulder
        s.shaded(rrect(41, y - 18, 7, 20, 2.5), light(colour, 0.1), dark(colour, 0.25), sw)


def monster_part(s, kind, facing, part, frame):
    main, belly, eye = MONSTER_LOOKS[kind]
    sw = 1.6
    d = {"left": -1, "right": 1}.get(facing, 0)
    oy = -18 if s.h == 30 else 0
    if part == "foot":
        step = {None: 0, "0": -2, "1": 2}[frame]
        if kind == "rollbug":
            s.shaded(rrect(14, 38 + oy, 32, 9, 4.5), "#505060", "#303040", sw)
            for i in range(4):
                s.add('<circle cx="%.1f" cy="%.1f" r="2.5" fill="#8a8a9a" stroke="%s" stroke-width="1"/>'
                      % (19 + i * 7.3 + step, 42.5 + oy, OL))
        elif kind == "drone":
            s.add('<ellipse cx="30" cy="%.1f" rx="%.1f" ry="3" fill="#000000" opacity="0.25"/>'
                  % (45 + oy, 12 + step))
        else:
            for i, x in enumerate((22, 38)):
                s.shaded(ellipse(x + d * 3, 44 + oy - (abs(step) if i == (step > 0) else 0), 7, 4),
                         dark(main, 0.2), dark(main, 0.4), sw)
    elif part == "body":
        if kind == "drone":
            s.shaded(ellipse(30, 26, 15, 11), main, dark(main, 0.25), sw)
            s.shaded(ellipse(30, 29, 9, 5), belly, dark(belly, 0.15), sw)
        else:
            s.shaded(ellipse(30, 30, 17, 12), main, dark(main, 0.25), sw)
            s.shaded(ellipse(30 + d * 3, 33, 10, 7), belly, dark(belly, 0.15), sw)
    elif part == "head":
        if kind == "colossus":
            s.shaded(rrect(17, 4, 26, 18, 5), main, dark(main, 0.25), sw)
        elif kind == "warden":
            s.shaded(ellipse(30, 14, 14, 11), main, dark(main, 0.25), sw)
            for x in (20, 40):
                s.shaded(poly([(x - 3, 8), (x + 3, 8), (x + (0 if x < 30 else 0), -0.5 + 2)]), belly, dark(belly, .2), sw)
        elif kind == "drone":
            s.add('<path d="M30 15 V5" stroke="%s" stroke-width="2"/>' % OL)
            s.shaded(ellipse(30, 4.5, 9, 2.5), "#c0c8d0", "#8090a0", sw)
        elif kind == "rollbug":
            s.shaded(ellipse(30 + d * 8, 20, 11, 9), main, dark(main, 0.25), sw)
            for x in (-5, 5):
                s.add('<path d="M%.1f 12 q%.1f -7 %.1f -9" fill="none" stroke="%s" stroke-width="1.6"/>'
                      % (30 + d * 8 + x, x * 0.4, x * 0.8, OL))
        else:  # mudling
            s.shaded('<path d="M14 24 Q14 6 30 5 Q46 6 46 24 Q38 20 30 23 Q22 20 14 24 Z"/>', main, dark(main, .25), sw)
    elif part == "eye":
        if facing == "up":
            return
        ex = 30 + d * 7
        ey = 16 if kind != "drone" else 25
        if kind == "rollbug":
            ex, ey = 30 + d * 11, 20
        open_ = frame != "1"
        for x in ((ex - 4.5, ex + 4.5) if kind not in ("drone", "colossus") else (ex,)):
            r = 4.5 if kind in ("drone", "colossus") else 3
            s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" stroke-width="1.4"/>'
                  % (x, ey, r, r if open_ else 1, eye, OL))
            if open_:
                s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x + d * 1.2, ey, r * 0.45, OL))
    elif part == "weapon":
        if kind in ("rollbug", "mudling", "warden"):
            c = "#e8e0d0"
            for i in range(3):
                dx = {"left": -1, "right": 1}.get(facing, 0)
                x = 30 + (dx * 17 if dx else (-12 + i * 12))
                y = 34 + (i - 1) * 4 if dx else 40
                s.add('<path d="M%.1f %.1f l%.1f 2 l%.1f 2" fill="%s" stroke="%s" stroke-width="1.2" '
                      'stroke-linejoin="round"/>' % (x, y - 2, dx * 5 if dx else 0, -(dx * 5) if dx else 0, c, OL))
            s.add('<path d="M%.1f 30 l%.1f 4 l%.1f 4" fill="%s" stroke="%s" stroke-width="1.4"/>'
                  % (30 + d * 15, d * 7, -d * 7, c, OL) if d else
                  '<path d="M22 40 l4 5 l4 -5 M30 40 l4 5 l4 -5" fill="%s" stroke="%s" stroke-width="1.4"/>' % (c, OL))
        else:
            weapon_part(s, {"up": "back"}.get(facing, facing), "#606878", sw, y=32)


def hero_row(name, w, h):
    m = re.match(r"data/hero/([a-z]+)/", name)
    if not m:
        return None
    hero = m.group(1)
    stem = name.split("/")[-1][:-4]
    s = Svg(w, h)
    if hero in HERO_LOOKS:
        m = re.match(hero + r"(left|right|back|down)(biaoqing|body|foot|head|kuzi|weapon)(?:_(nomal|hurt|attack))?(?:_(\d))?$", stem)
        if not m:
            return None
        facing, part, mood, frame = m.groups()
        hero_part(s, hero, facing, part, frame, mood or "nomal")
    elif hero in MONSTER_LOOKS:
        m = re.match(hero + r"_(left|right|up|down)_(body|eye|foot|head|weapon)(?:_(\d))?$", stem)
        if not m:
            return None
        facing, part, frame = m.groups()
        monster_part(s, hero, facing, part, frame)
    else:
        return None
    return s


def figure(hero, facing="down", mood="nomal"):
    """The whole figure (parts in their z order) in the 60x48 box, for portraits and icons."""
    s = Svg(60, 48)
    if hero in HERO_LOOKS:
        order = [("foot", 30), ("body", 48), ("kuzi", 30), ("biaoqing", 48), ("head", 48), ("weapon", 48)]
        order = [("foot", 30), ("body", 48), ("kuzi", 30), ("head", 48), ("biaoqing", 48), ("weapon", 48)]
        for part, ph in order:
            p = Svg(60, ph)
            hero_part(p, hero, facing, part, None, mood)
            s.defs += p.defs
            s.add('<g transform="translate(0 %d)">%s</g>' % (48 - ph, "".join(p.parts)))
    else:
        for part, ph in [("foot", 30), ("body", 48), ("head", 48), ("eye", 48), ("weapon", 48)]:
            p = Svg(60, ph)
            monster_part(p, hero, facing, part, None)
            s.defs += p.defs
            s.add('<g transform="translate(0 %d)">%s</g>' % (48 - ph, "".join(p.parts)))
    # ids must stay unique when figures are nested
    return s


def place_figure(s, hero, cx, cy, scale, facing="down", mood="nomal", tag=""):
    f = figure(hero, facing, mood)
    body = "".join(f.parts)
    defs = "".join(f.defs)
    pre = "f%s%d" % (tag, len(s.defs))
    body = re.sub(r'(id="|url\(#)c(\d+)', lambda m: m.group(1) + pre + m.group(2), body)
    defs = re.sub(r'(id="|url\(#)c(\d+)', lambda m: m.group(1) + pre + m.group(2), defs)
    s.defs.append(defs)
    s.add('<g transform="translate(%.1f %.1f) scale(%.2f) translate(-30 -26)">%s</g>' % (cx, cy, scale, body))


def portrait(s, hero, colour, label=None):
    w, h = s.w, s.h
    panel(s, light(colour, 0.35), colour, inner=False)
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" opacity="0.25"/>'
          % (w / 2, h * 0.45, w * 0.4, h * 0.3))
    sc = min(w / 60.0, h / 48.0) * 0.85
    place_figure(s, hero, w / 2, h * (0.5 if not label else 0.45), sc)
    if label:
        s.text(w / 2, h * 0.86, label, min(h * 0.12, w / max(3, len(label)) * 1.4))


# The names of the hero table's rows (tools/tables/make_sample_tables.py hero(...)): one name per hero.
HERO_NAMES = {"miko": "美琴", "sorano": "空野", "nik": "尼克", "kesi": "铁砧", "lumo": "岚风", "yaro": "星弦",
              "colossus": "巨像", "drone": "无人机", "mudling": "泥怪", "rollbug": "滚虫", "warden": "守卫"}


# ---------------------------------------------------------------------------------------
# The battle: ground, blocks, shots, pick-ups, effects

def scene_of(name):
    for k in SCENES:
        if k in name:
            return k
    return "meadow"


def ground(s, kind):
    a, b, c = SCENES[kind]
    cell = 76
    s.defs.append('<pattern id="tile" width="%d" height="%d" patternUnits="userSpaceOnUse">'
                  '<rect width="%d" height="%d" fill="%s"/><rect width="%d" height="%d" fill="%s"/>'
                  '<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                  '<path d="M0 0.5 H%d M0.5 0 V%d" stroke="%s" stroke-width="1" opacity="0.35"/>%s</pattern>'
                  % (cell * 2, cell * 2, cell * 2, cell * 2, a, cell, cell, b, cell, cell, cell, cell, b,
                     cell * 2, cell * 2, c, tufts(kind, c)))
    s.add('<rect width="%d" height="%d" fill="url(#tile)"/>' % (s.w, s.h))


def tufts(kind, c):
    out = []
    for i, (x, y) in enumerate(((20, 30), (110, 50), (50, 120), (130, 130))):
        if kind == "meadow":
            out.append('<path d="M%d %d l3 -8 l2 8 l3 -6 l1 6" fill="none" stroke="%s" stroke-width="2" '
                       'stroke-linejoin="round"/>' % (x, y, c))
        elif kind == "canyon":
            out.append('<ellipse cx="%d" cy="%d" rx="5" ry="3" fill="%s"/>' % (x, y, c))
        else:
            out.append('<path d="M%d %d l4 -4 l4 4" fill="none" stroke="%s" stroke-width="1.5"/>' % (x, y, c))
    return "".join(out)


BLOCKS = {1: "stone", 2: "crate", 3: "bush", 4: "tower", 5: "spawn", 6: "exit", 7: "chest", 8: "icicle",
          9: "etower", 10: "iron", 11: "brick", 12: "ptower"}


def block(s, kind, frame=None):
    w, h = s.w, s.h
    sw = 2.2
    f = int(frame or 0)
    if kind in ("stone", "iron", "brick"):
        col = {"stone": ("#b8b0a0", "#8a8070"), "iron": ("#a8b4c4", "#708094"), "brick": ("#d87850", "#a85030")}[kind]
        s.add('<rect x="2" y="%.1f" width="%.1f" height="%.1f" rx="4" fill="#000000" opacity="0.25"/>'
              % (h * 0.2, w - 4, h * 0.8 - 1))
        s.shaded(rrect(3, 3, w - 6, h - 10, 5), col[0], col[1], sw)
        if kind == "brick":
            for y in (h * 0.3, h * 0.55):
                s.add('<path d="M4 %.1f H%.1f" stroke="%s" stroke-width="1.5"/>' % (y, w - 4, dark(col[1], .3)))
            for x, y0, y1 in ((w * .5, 4, h * .3), (w * .3, h * .3, h * .55), (w * .7, h * .3, h * .55),
                              (w * .5, h * .55, h - 8)):
                s.add('<path d="M%.1f %.1f V%.1f" stroke="%s" stroke-width="1.5"/>' % (x, y0, y1, dark(col[1], .3)))
        elif kind == "iron":
            for x in range(int(w / 76)):
                for px, py in ((12, 12), (64, 12), (12, h - 20), (64, h - 20)):
                    s.add('<circle cx="%d" cy="%.1f" r="3" fill="#d8e0ea" stroke="%s" stroke-width="1"/>'
                          % (x * 76 + px, py, OL))
        else:
            s.add('<path d="M12 %.1f q10 -6 20 0 M40 %.1f q10 -5 22 2" fill="none" stroke="%s" stroke-width="1.6"/>'
                  % (h * 0.35, h * 0.6, dark(col[1], .3)))
    elif kind in ("crate", "chest"):
        col = ("#d09a5a", "#a06a34") if kind == "crate" else ("#e0a040", "#a86a20")
        s.add('<rect x="5" y="%.1f" width="%.1f" height="%.1f" rx="4" fill="#000000" opacity="0.25"/>' % (h * .3, w - 8, h * .7 - 2))
        s.shaded(rrect(6, 8, w - 12, h - 16, 4), col[0], col[1], sw)
        if kind == "crate":
            s.add('<path d="M10 12 L%.1f %.1f M%.1f 12 L10 %.1f" stroke="%s" stroke-width="3"/>'
                  % (w - 10, h - 12, w - 10, h - 12, dark(col[1], .2)))
        else:
            s.add('<path d="M6 %.1f H%.1f" stroke="%s" stroke-width="2"/>' % (h * 0.42, w - 6, OL))
            s.shaded(rrect(w / 2 - 6, h * 0.36, 12, 12, 2), "#ffe060", "#d0a020", 1.5)
    elif kind == "bush":
        a, b = ("#6cc050", "#4a9a38")
        sway = (-2, 2, 0)[f % 3] if frame is not None else 0
        for cx, cy, r in ((w * .3, h * .6, w * .24), (w * .7, h * .6, w * .24), (w * .5, h * .4, w * .28)):
            s.shaded(ellipse(cx + sway, cy, r, r * .9), a, b, sw)
        s.add('<circle cx="%.1f" cy="%.1f" r="3" fill="#f06a8a" stroke="%s" stroke-width="1"/>' % (w * .35 + sway, h * .45, OL))
    elif kind in ("tower", "etower", "ptower"):
        col = {"tower": "#b09070", "etower": "#7090c0", "ptower": "#a070b0"}[kind]
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000000" opacity="0.25"/>' % (w / 2, h - 10, w * .38, h * .12))
        s.shaded(poly([(w * .2, h - 10), (w * .3, h * .3), (w * .7, h * .3), (w * .8, h - 10)]), light(col, .1), dark(col, .25), sw)
        s.shaded(rrect(w * .18, h * .14, w * .64, h * .2, 3), light(col, .3), col, sw)
        top = {"tower": "#e05040", "etower": "#60e0ff", "ptower": "#f0c040"}[kind]
        s.shaded(ellipse(w / 2, h * .5, w * .1, h * .1), top, dark(top, .3), 1.5)
    elif kind in ("spawn", "exit"):
        col = "#60a0f0" if kind == "spawn" else "#f0c040"
        glow = 0.35 + 0.15 * (f % 3)
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" opacity="%.2f" stroke="%s" stroke-width="2"/>'
              % (w / 2, h / 2, w * .42, h * .3, col, glow, dark(col, .3)))
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="#ffffff" stroke-width="2" '
              'stroke-dasharray="6 5" opacity="0.8"/>' % (w / 2, h / 2, w * .3, h * .2))
        if kind == "exit":
            s.add(poly([(w / 2, h * .25), (w / 2 + 9, h * .42), (w / 2 - 9, h * .42)])
                  .replace("/>", ' fill="#ffffff" stroke="%s" stroke-width="1.5"/>' % OL))
    elif kind == "icicle":
        sh = (0, 1, 2)[f % 3] if frame is not None else 0
        s.shaded(poly([(w * .2, h * .75), (w * .35, h * .15), (w * .5, h * .65), (w * .62, h * .05 + sh),
                       (w * .82, h * .75)]), "#e0f6ff", "#90c8e8", sw)
        s.add('<path d="M%.1f %.1f l4 -10" stroke="#ffffff" stroke-width="2" opacity="0.8"/>' % (w * .58, h * .5))


def shot(s, colour, kind="orb"):
    w, h = s.w, s.h
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 1.5
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="0.35"/>' % (cx, cy, r, colour))
    s.shaded(ellipse(cx, cy, r * .62, r * .62), light(colour, .45), colour, max(1.2, r / 8))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" opacity="0.8"/>' % (cx - r * .2, cy - r * .22, r * .18))


def projectile(s, form, colour):
    w, h = s.w, s.h
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 1.5
    sw = max(1.2, r / 7)
    if form == "plasma":
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="0.35"/>' % (cx, cy, r, colour))
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>' % (cx, cy, r * .6, colour, r * .3))
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff"/>' % (cx, cy, r * .3))
    elif form == "diamond":
        s.shaded(poly([(cx, cy - r), (cx + r * .6, cy), (cx, cy + r), (cx - r * .6, cy)]), light(colour, .4), colour, sw)
    elif form == "spikes":
        pts = [(cx + r * (1 if i % 2 == 0 else .5) * math.cos(i * math.pi / 5), cy + r * (1 if i % 2 == 0 else .5) * math.sin(i * math.pi / 5)) for i in range(10)]
        s.shaded(poly(pts), "#f0e8d8", "#c0b8a8", sw)
    elif form == "shell":
        s.shaded(ellipse(cx, cy, r, r), "#8a8a9a", "#5a5a6a", sw)
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx, cy, r * .35, colour))
    elif form == "star":
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="0.35"/>' % (cx, cy, r, colour))
        icon_glyph(s, "star", cx, cy, r * .95, light(colour, .3))
    else:
        shot(s, colour)


FX_COLOURS = ["#ffb030", "#60d0ff", "#ff6080", "#a0f060", "#c080ff", "#ffe060", "#ff7040", "#70f0d0"]


def burst(s, colour, frame):
    w, h = s.w, s.h
    cx, cy = w / 2, h / 2
    t = (frame + 1) / 4.0 if frame is not None else 0.5
    R = min(w, h) / 2 - 2
    pts = []
    for i in range(16):
        r = R * (0.35 + 0.6 * t) * (1.0 if i % 2 == 0 else 0.55)
        a = i * math.pi / 8 + t * 0.6
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    op = 1.0 - 0.55 * t if frame is not None else 0.9
    s.add('<g opacity="%.2f">' % op)
    s.add(poly(pts).replace("/>", ' fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (colour, OL)))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx, cy, R * 0.3 * (1.2 - t * 0.6), light(colour, .6)))
    for i in range(5):
        a = i * 2 * math.pi / 5 + t
        rr = R * (0.5 + 0.45 * t)
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" stroke="%s" stroke-width="1"/>'
              % (cx + rr * math.cos(a), cy + rr * math.sin(a), max(1, 3 - 2 * t), OL))
    s.add('</g>')


def aura(s, colour):
    w, h = s.w, s.h
    for i, op in enumerate((0.2, 0.35, 0.6)):
        r = min(w, h) / 2 - 2 - i * 6
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="4" opacity="%.2f"/>'
              % (w / 2, h / 2, r, colour, op))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="0.25"/>' % (w / 2, h / 2, min(w, h) / 2 - 14, colour))


def badge_notch(s):
    """A mask that leaves out the lower right corner of an item button's pictures, where the
    count badge sits under them (its middle 10 points in from the right, 20 up from the bottom
    of the 96-point button)."""
    w, h = s.w, s.h
    mid = s.uid()
    s.defs.append('<mask id="%s"><rect width="%d" height="%d" fill="#ffffff"/><rect x="%.1f" y="%.1f" '
                  'width="%d" height="%d" rx="%.1f" fill="#000000"/></mask>'
                  % (mid, w, h, w * .66, h * .6, w, h, w * .1))
    return mid


def item_aura(s, colour):
    """The ring that stands round a hero while an item works on him: wider than the hero's cell,
    bright and outlined so it reads on every ground, open in the middle so the hero shows."""
    w, h = s.w, s.h
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 6
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="0.18"/>' % (cx, cy, r, colour))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="9"/>' % (cx, cy, r - 4, OL))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="6"/>' % (cx, cy, r - 4, colour))
    s.add('<path d="M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" fill="none" stroke="#ffffff" stroke-width="2.5" '
          'stroke-linecap="round" opacity="0.8"/>' % (cx - (r - 4) * .7, cy - (r - 4) * .7, r - 4, r - 4, cx + (r - 4) * .1, cy - (r - 4)))
    for a in (45, 135, 225, 315):
        x, y = cx + (r - 4) * math.cos(math.radians(a)), cy + (r - 4) * math.sin(math.radians(a))
        icon_glyph(s, "star", x, y, 7, light(colour, .5))


# The battle items' shots by item id: a glowing shell in the item's colour.
ITEM_SHOTS = {104: "#ff9030", 105: "#ff70c0"}


def beam(s, colour, frame=None):
    w, h = s.w, s.h
    j = (frame or 0) * 3
    s.add('<rect x="0" y="%.1f" width="%d" height="%.1f" rx="%.1f" fill="%s" opacity="0.45"/>' % (h * .1, w, h * .8, h * .4, colour))
    pts = " ".join("%.1f,%.1f" % (x, h / 2 + ((x * 7 + j * 13) % 11 - 5) * h / 30) for x in range(0, w + 1, 8))
    s.add('<polyline points="%s" fill="none" stroke="#ffffff" stroke-width="%.1f" stroke-linejoin="round"/>' % (pts, h * .18))


def ray(s, colour):
    # A straight ray with rounded ends: a soft glow, a coloured band with a dark rim, a white core.
    w, h = s.w, s.h
    s.add('<rect x="0.5" y="0.5" width="%.1f" height="%.1f" rx="%.1f" fill="%s" opacity="0.35"/>' % (w - 1, h - 1, (h - 1) / 2, colour))
    s.shaded(rrect(2, h * .22, w - 4, h * .56, h * .28), light(colour, .25), colour, 1.5)
    s.add('<rect x="6" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>' % (h * .38, w - 12, h * .24, h * .12, light(colour, .6)))
    s.add('<rect x="10" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#ffffff"/>' % (h * .44, w - 20, h * .12, h * .06))


def ground_item(s, colour):
    w, h = s.w, s.h
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000000" opacity="0.25"/>' % (w / 2, h * .85, w * .35, h * .1))
    s.shaded(rrect(w * .18, h * .3, w * .64, h * .5, 5), light(colour, .2), dark(colour, .2), 2)
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#ffe060" stroke="%s" stroke-width="1.5"/>'
          % (w * .45, h * .3, w * .1, h * .5, OL))
    s.shaded(rrect(w * .12, h * .22, w * .76, h * .16, 4), light(colour, .35), colour, 2)
    s.text(w / 2, h * .58, "?", h * .3)


# ---------------------------------------------------------------------------------------
# Backgrounds and the town

def sky(s, top, bottom, hills=True, seed=0):
    w, h = s.w, s.h
    s.defs.append('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                  '<stop offset="1" stop-color="%s"/></linearGradient>' % (top, bottom))
    s.add('<rect width="%d" height="%d" fill="url(#sky)"/>' % (w, h))
    for i in range(4):
        cx = (i * 0.29 + 0.1 + seed * 0.07) % 1 * w
        cy = h * (0.12 + 0.08 * (i % 2))
        cloud(s, cx, cy, w * 0.06)
    if hills:
        for i, (col, y) in enumerate((("#7cc860", 0.62), ("#5aa848", 0.72))):
            d = "M0 %d " % h + " ".join("Q%.1f %.1f %.1f %.1f" % (w * (k + 0.5) / 5, h * (y - 0.1 * ((k + i + seed) % 2)),
                                                                    w * (k + 1) / 5, h * y) for k in range(5))
            s.add('<path d="M0 %.1f %s V%d H0 Z" fill="%s" stroke="%s" stroke-width="3"/>' % (h * y, d[len("M0 %d " % h):], h, col, OL))


def cloud(s, cx, cy, r):
    for dx, dy, k in ((-1, 0.2, 0.8), (0, 0, 1.0), (1, 0.2, 0.8)):
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" stroke="%s" stroke-width="2.5"/>' % (cx + dx * r, cy + dy * r, r * k, OL))
    for dx, dy, k in ((-1, 0.2, 0.8), (0, 0, 1.0), (1, 0.2, 0.8)):
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff"/>' % (cx + dx * r, cy + dy * r, r * k - 1.3))
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#e6f0f8"/>' % (cx, cy + r * 0.55, r * 1.5, r * 0.3))


def building(s, kind):
    w, h = s.w, s.h
    sw = 2.5
    looks = {"home": ("#f0c890", "#d05040"), "RedCarpet": ("#e8d0b0", "#c03040"), "Posting": ("#e0e8f0", "#3a70c0"),
             "Castle": ("#c8c8d0", "#5a6a9a"), "Institute": ("#d0d8e0", "#40a0a0"), "UnionTemple": ("#f0e0b0", "#d0a030"),
             "shop": ("#f8e0c0", "#e07a30"), "Board": ("#c89860", "#8a5a30"), "Spaceship": ("#e0e4ec", "#d04040")}
    wall, roof = looks[kind]
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000000" opacity="0.2"/>' % (w / 2, h - 8, w * .45, 7))
    if kind == "Spaceship":
        s.shaded('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f V%.1f H%.1f V%.1f Q%.1f %.1f %.1f %.1f Z"/>'
                 % (w / 2, 4, w * .8, h * .25, w * .68, h * .55, h - 16, w * .32, h * .55, w * .2, h * .25, w / 2, 4),
                 wall, dark(wall, .2), sw)
        for d in (-1, 1):
            s.shaded(poly([(w / 2 + d * w * .18, h * .5), (w / 2 + d * w * .45, h - 10), (w / 2 + d * w * .18, h - 16)]),
                     roof, dark(roof, .25), sw)
        s.shaded(ellipse(w / 2, h * .35, w * .1, w * .1), "#80d0ff", "#4090c0", sw)
        s.shaded(poly([(w * .4, h - 16), (w * .6, h - 16), (w / 2, h - 4)]), "#ffb030", "#e06020", sw)
        return
    if kind == "Board":
        for x in (w * .2, w * .8):
            s.shaded(rrect(x - 4, h * .3, 8, h * .62, 2), "#8a5a30", "#5a3a20", sw)
        s.shaded(rrect(w * .1, h * .12, w * .8, h * .5, 4), "#d8a868", "#a87838", sw)
        for i in range(3):
            s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#fff8e0" stroke="%s" stroke-width="1.2" '
                  'transform="rotate(%d %.1f %.1f)"/>' % (w * (.18 + i * .22), h * .2, w * .18, h * .3, OL, (-6, 4, -3)[i], w * (.27 + i * .22), h * .35))
        return
    body_top = h * (0.45 if kind != "Castle" else 0.35)
    s.shaded(rrect(w * .12, body_top, w * .76, h - 12 - body_top, 4), wall, dark(wall, .18), sw)
    if kind == "Castle":
        for x in (w * .06, w * .74):
            s.shaded(rrect(x, h * .15, w * .2, h * .8 - 10, 3), wall, dark(wall, .18), sw)
            s.shaded(poly([(x - 4, h * .17), (x + w * .1, -0 + 4), (x + w * .2 + 4, h * .17)]), roof, dark(roof, .25), sw)
        for i in range(5):
            s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="8" fill="%s" stroke="%s" stroke-width="2"/>'
                  % (w * (.26 + i * .1), body_top - 8, w * .06, wall, OL))
    elif kind == "RedCarpet":
        s.shaded(poly([(w * .05, body_top + 4), (w * .5, h * .12), (w * .95, body_top + 4)]), roof, dark(roof, .25), sw)
        for i in range(4):
            s.add('<rect x="%.1f" y="%.1f" width="6" height="%.1f" fill="#fff4e0" stroke="%s" stroke-width="1.5"/>'
                  % (w * (.22 + i * .18), body_top + 6, h - 22 - body_top, OL))
    elif kind == "UnionTemple":
        s.shaded('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Z"/>' % (w * .2, body_top + 2, w / 2, h * .0, w * .8, body_top + 2),
                 roof, dark(roof, .25), sw)
        s.add('<path d="M%.1f %.1f v-14" stroke="%s" stroke-width="2"/>' % (w / 2, h * .2, OL))
        icon_glyph(s, "star", w / 2, h * .13, 8, "#ffe060")
    elif kind == "Institute":
        s.shaded(poly([(w * .06, body_top + 4), (w * .3, h * .15), (w * .94, h * .15), (w * .94, body_top + 4)]), roof, dark(roof, .25), sw)
        s.shaded(rrect(w * .62, h * .02, w * .12, h * .2, 2), "#8a8a9a", "#5a5a6a", sw)
    else:
        s.shaded(poly([(w * .04, body_top + 6), (w * .5, h * .06), (w * .96, body_top + 6)]), roof, dark(roof, .25), sw)
        if kind == "shop":
            for i in range(5):
                s.add('<path d="M%.1f %.1f h%.1f v10 a%.1f 5 0 0 1 -%.1f 0 Z" fill="%s" stroke="%s" stroke-width="1.5"/>'
                      % (w * (.12 + i * .152), body_top + 2, w * .152, w * .076, w * .152, ("#ffffff", roof)[i % 2], OL))
        if kind == "Posting":
            s.shaded(rrect(w * .3, body_top + 8, w * .4, h * .16, 3), "#ffffff", "#d0d8e0", 1.5)
            s.add('<path d="M%.1f %.1f l%.1f %.1f l%.1f -%.1f" fill="none" stroke="%s" stroke-width="1.5"/>'
                  % (w * .3, body_top + 8, w * .2, h * .08, w * .2, h * .08, OL))
    # door and windows
    s.shaded(rrect(w / 2 - w * .09, h - 12 - h * .28, w * .18, h * .28, w * .08), "#8a5a30", "#6a3a20", sw)
    for x in (w * .24, w * .66):
        if kind in ("Posting",):
            continue
        s.shaded(rrect(x, body_top + (h - body_top) * .2, w * .1, w * .1, 2), "#fff4a0", "#e0c050", 1.8)


def town_part(s, name, colour):
    base = name[:-4]
    kind, _, idx = base.rpartition("_")
    if not idx.isdigit():
        kind, idx = base, "0"
    f = int(idx)
    w, h = s.w, s.h
    if kind == "fountain":
        s.shaded(ellipse(w / 2, h * .7, w * .45, h * .22), "#c8c8d0", "#9a9aa8", 2)
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#5ab0e0" stroke="%s" stroke-width="1.5"/>' % (w / 2, h * .66, w * .36, h * .13, OL))
        jet = h * (0.15 + 0.05 * (f % 2))
        s.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f" fill="#a0e0ff" stroke="%s" stroke-width="1.5" opacity="0.9"/>'
              % (w / 2 - 4, h * .62, w / 2 - 12 - f * 2, jet, w / 2, jet, w / 2 + 12 + f * 2, jet, w / 2 + 4, h * .62, OL))
    elif kind == "Arena":
        s.shaded(ellipse(w / 2, h / 2, w / 2 - 3, h / 2 - 3), "#e8d8a8", "#c0a870", 2)
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#c83040" opacity="0.8"/>' % (w / 2, h / 2, w * .3, h * .25))
    elif kind in ("Windmill", "Gear", "ship_gear", "Radar"):
        rot = f * 30
        s.add('<g transform="rotate(%d %.1f %.1f)">' % (rot, w / 2, h / 2))
        if kind == "Windmill":
            for a in range(4):
                s.add('<path d="M%.1f %.1f l4 -%.1f h-8 Z" transform="rotate(%d %.1f %.1f)" fill="#fff4d0" stroke="%s" stroke-width="1.5"/>'
                      % (w / 2, h / 2, h / 2 - 2, a * 90, w / 2, h / 2, OL))
        elif kind == "Radar":
            s.add('<path d="M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f Z" fill="#c0d0e0" stroke="%s" stroke-width="1.5"/>'
                  % (2, h / 2, w / 2 - 2, h / 2 - 2, w - 2, h / 2, OL))
        else:
            icon_glyph(s, "gear", w / 2, h / 2, min(w, h) / 2)
        s.add('</g>')
        s.add('<circle cx="%.1f" cy="%.1f" r="2.5" fill="%s"/>' % (w / 2, h / 2, OL))
    elif kind in ("Laser", "pipe"):
        col = "#ff5070" if kind == "Laser" else "#70c0ff"
        op = 0.4 + 0.6 * ((f % 4) / 3.0)
        s.add('<rect x="%.1f" y="1" width="%.1f" height="%d" rx="%.1f" fill="%s" opacity="%.2f" stroke="%s" stroke-width="1"/>'
              % (w * .25, w * .5, h - 2, w * .25, col, op, OL))
    elif kind in ("bell", "llight"):
        col = "#ffd040" if kind == "bell" else ("#ff6060", "#60ff60", "#6060ff", "#ffff60", "#ffffff")[f % 5]
        s.shaded(ellipse(w / 2 + (f % 2 * 2 - 1 if kind == "bell" else 0), h / 2, w / 2 - 2, h / 2 - 2), light(col, .2), dark(col, .2), 1.5)
    elif kind == "led":
        for i in range(5):
            on = (i + f) % 5 < 2
            s.add('<circle cx="%.1f" cy="%.1f" r="3.4" fill="%s" stroke="%s" stroke-width="1"/>' % (4 + i * 8, h / 2, "#ffe060" if on else "#806030", OL))
    elif kind in ("ship_fan", "ship_propeller"):
        sq = 1 - 0.5 * (f % 2)
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#c0c8d0" stroke="%s" stroke-width="1.5"/>' % (w / 2, h / 2, (w / 2 - 1) * sq, h / 2 - 1, OL))
    elif kind == "ship_wing":
        s.shaded(poly([(2, h - 2), (w - 2, h * (.2 + .05 * f)), (w - 2, h - 8)]), "#e04040", "#a02020", 1.5)
    elif kind == "guard":
        sc = min(w / 60.0 * 1.6, h / 48.0)
        place_figure(s, "yaro", w / 2, h * .55, sc, facing="down" if f == 0 else "left")
    else:
        return False
    return True


def sand_table(s):
    w, h = s.w, s.h
    s.shaded('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z"/>'
             % (w * .05, h * .5, w * .05, h * .05, w * .5, h * .05, w * .95, h * .05, w * .95, h * .5,
                w * .95, h * .95, w * .5, h * .95, w * .05, h * .95, w * .05, h * .5), "#e8d098", "#c8a868", 4)
    s.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" fill="#8fd06a" stroke="%s" stroke-width="3"/>'
          % (w * .1, h * .5, w * .1, h * .12, w * .5, h * .12, w * .9, h * .12, w * .9, h * .5,
             w * .9, h * .86, w * .5, h * .86, w * .1, h * .86, w * .1, h * .5, OL))
    s.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f" fill="none" stroke="#e8d8a8" stroke-width="18" stroke-linecap="round"/>'
          % (w * .15, h * .6, w * .35, h * .4, w * .5, h * .5, w * .7, h * .62, w * .85, h * .4))
    for i in range(14):
        x = w * (0.14 + (i * 0.137) % 0.72)
        y = h * (0.18 + (i * 0.23) % 0.6)
        s.shaded(ellipse(x, y, 16, 14), "#5aa848", "#3a8030", 2.5)
        s.add('<rect x="%.1f" y="%.1f" width="5" height="8" fill="#8a5530" stroke="%s" stroke-width="1.5"/>' % (x - 2.5, y + 12, OL))


def sea(s):
    w, h = s.w, s.h
    s.add('<rect width="%d" height="%d" fill="#5ab0d8"/>' % (w, h))
    for i in range(24):
        x, y = (i * 173) % w, (i * 97) % h
        s.add('<path d="M%d %d q6 -5 12 0 q6 5 12 0" fill="none" stroke="#a8dcf0" stroke-width="3" stroke-linecap="round"/>' % (x, y))


def loading_art(s, n):
    sky(s, ("#7cc4f0", "#f0b070", "#8ad0a0", "#b090e0", "#f0d070", "#70b0e0")[n % 6], "#fff4dc", seed=n)
    w, h = s.w, s.h
    heroes = ["miko", "sorano", "nik", "kesi", "lumo", "yaro"]
    for i in range(3):
        place_figure(s, heroes[(n + i) % 6], w * (0.3 + 0.2 * i), h * 0.68, 3.2, facing=("right", "down", "left")[i],
                     mood="attack" if i == 1 else "nomal", tag="l%d" % i)


def login_bg(s):
    sky(s, "#6ab8f0", "#d8f0ff")
    w, h = s.w, s.h
    place_figure(s, "miko", w * .2, h * .62, 4, facing="right", tag="a")
    place_figure(s, "sorano", w * .8, h * .62, 4, facing="left", mood="attack", tag="b")
    s.text(w / 2, h * .16, "QANDORIX", h * .11, fill="#ffd040")
    s.text(w / 2, h * .26, "萌 斗 英 雄", h * .05, fill="#ffffff")


# The result screen's panels. The screen writes only figures (names, levels, gains, the bars'
# "value/cap"), at offsets from the panel's centre fixed by its layout; the panel draws what
# they are: the column headings over the rows, each bar's trough and name, the reward slots, the
# two sides of a room battle. Figures over the dark face are light, those on the parchment band
# brown, so both read.
RESULT_HEADING = "#f0c860"


def result_panel(s, name):
    w, h = s.w, s.h
    cx, cy = w / 2, h / 2

    def at(x, y):  # a layout offset (y up) in picture coordinates (y down)
        return cx + x, cy - y

    panel(s, "#46548a", "#34406c", inner=False)
    m = 14
    s.add('<rect x="%d" y="%d" width="%d" height="%d" rx="12" fill="none" stroke="#e8c060" stroke-width="3" '
          'stroke-dasharray="10 6" opacity="0.8"/>' % (m, m, w - 2 * m, h - 2 * m))
    if name == "comm/lilian/experience.png":
        # training: this battle's score in the middle, the best one below it
        s.shaded(rrect(m + 6, h * .62, w - 2 * m - 12, h * .34 - m, 12), "#f6e3b4", "#dcc089", 3)
        x, y = at(0, 17)
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="12" fill="#1e2440" opacity="0.55"/>'
              % (x - 150, y - 44, 300, 88))
        s.text(x, y - 66, "本次得分", 22, fill=RESULT_HEADING)
        x, y = at(0, -58)
        s.text(x - 60, y, "最高纪录", 20, fill="#5a3a20", stroke="#fff4d8")
        return

    pvp = name == "comm/pvp_end/pvp_end.png"
    band = h * .62
    s.shaded(rrect(m + 6, band, w - 2 * m - 12, h * .34 - m, 12), "#f6e3b4", "#dcc089", 3)

    def heading(x, y, word, size=17, fill=RESULT_HEADING):
        px, py = at(x, y)
        s.text(px, py, word, size, fill=fill)

    def trough(x, y, bw, bh, word, word_x):
        px, py = at(x, y)
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#6a4a2a" opacity="0.35" '
              'stroke="%s" stroke-width="2"/>' % (px - bw / 2 - 2, py - bh / 2 - 2, bw + 4, bh + 4, bh / 2 + 2, OL))
        wx, wy = at(word_x, y)
        s.text(wx, wy + 4, word, 18, fill="#5a3a20", stroke="#fff4d8")  # the face sets words a little high

    if pvp:
        # a room battle: the winning side's rows on the left, the losing side's on the right
        row0 = 83
        for x0, word, colour in ((-190, "胜方", "#ffd84a"), (150, "败方", "#b8c4dc")):
            px, py = at(x0, row0 + 62)
            s.shaded(rrect(px - 58, py - 17, 116, 34, 14), colour, dark(colour, .25), 2.5)
            if word == "胜方":
                s.text(px, py, word, 20, fill="#5a3210", stroke="#fff4c8")
            else:
                s.text(px, py, word, 20, fill="#ffffff")
        for name_x, level_x, deaths_x, points_x in ((-208, -136, -80, -31), (100, 174, 230, 280)):
            for x, word in ((name_x, "玩家"), (level_x, "等级"), (deaths_x, "阵亡"), (points_x, "正义")):
                heading(x, row0 + 28, word, 15)
        px, _ = at(10, 0)
        s.add('<path d="M%.1f %.1f V%.1f" stroke="#e8c060" stroke-width="2" stroke-dasharray="6 5" opacity="0.7"/>'
              % (px, m + 20, band - 8))
        bars_y, exp_y, honor_x, justice_x = -87, -139, 142, -170
    else:
        row0 = 102
        for x, word in ((-168, "玩家"), (-70, "等级"), (90, "奖励"), (240, "荣誉")):
            heading(x, row0 + 32, word)
        # the reward slots of a won stage: empty after a loss
        for n in range(4):
            px, py = at(60 * n, row0)
            s.add('<rect x="%.1f" y="%.1f" width="54" height="54" rx="9" fill="#1e2440" opacity="0.45" '
                  'stroke="#e8c060" stroke-width="1.5" stroke-opacity="0.6"/>' % (px - 27, py - 27))
        bars_y, exp_y, honor_x, justice_x = -100, -150, 145, -171
    # the bars' troughs and names (the screen writes "value/cap" right of each bar)
    trough(justice_x, bars_y, 180, 16, "正义", justice_x - 122)
    trough(honor_x, bars_y, 180, 16, "荣誉", honor_x - 118)
    trough(-19, exp_y, 360, 18, "经验", -19 - 212)


def digit(s, d, colour):
    w, h = s.w, s.h
    s.text(w / 2, h / 2, d, h * 0.85, fill=colour)


# ---------------------------------------------------------------------------------------
# Forms with their words

def form(s, title, labels, colour=("#f3e2b8", "#d9bd85")):
    panel(s, colour[0], colour[1], inner=False)
    w, h = s.w, s.h
    if title:
        s.shaded(rrect(w * .3, -0 + 4, w * .4, 34, 12), "#5a7fb0", "#3d5d8a", 2)
        s.text(w / 2, 21, title, 22)
    for x, y, t, anchor in labels:
        s.text(x, y, t, 20, fill="#5a3a20", stroke="#fff4d8", anchor=anchor)


def slot(s, x, y, w, h):
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="8" fill="#fffaf0" stroke="%s" stroke-width="2"/>' % (x, y, w, h, OL))


def login_form(s):
    form(s, "登录", [(95, 78, "账号", "middle"), (95, 148, "密码", "middle")])
    slot(s, 151, 58, 258, 40)
    slot(s, 151, 128, 258, 40)


def register_form(s):
    form(s, None, [(58, 17, "账号", "middle"), (58, 88, "密码", "middle"), (58, 154, "确认密码", "middle"),
                   (58, 220, "邮箱", "middle")])
    for y in (17, 88, 154, 220):
        slot(s, 110, max(4, y - 22), 256, 44 - max(0, 4 - (y - 22)))
    s.text(s.w / 2, 262, "账号与密码至少六个字符", 15, fill="#8a6a40", stroke="#fff4d8", weight="normal")


def settings_form(s):
    form(s, "设置", [(130, 150, "音效", "middle"), (130, 213, "音乐", "middle"),
                      (130, 285, "操作", "middle"), (352, 285, "摇杆", "start"), (504, 285, "按键", "start"),
                      (130, 347, "摇杆", "middle"), (352, 347, "固定", "start"), (504, 347, "浮动", "start"),
                      (110, 411, "摇杆大小", "middle")])


# ---------------------------------------------------------------------------------------

def area_modules():
    """The drawings of one screen family each live in tools/art/areas/<family>.py: a function
    draw(row, s) that draws the rows it knows into s and returns True. They are asked first,
    in file-name order, so a family's rows never fall through to the generic shapes below."""
    folder = os.path.join(HERE, "areas")
    if HERE not in sys.path:
        sys.path.insert(0, HERE)
    names = sorted(f[:-3] for f in os.listdir(folder) if f.endswith(".py") and not f.startswith("_"))
    return [importlib.import_module("areas." + n) for n in names]


AREAS = []


def draw(row):
    name, w, hgt, shape, colour, text, sheet = row
    s = Svg(w, hgt)
    base = name.split("/")[-1][:-4]
    lab = WORDS.get(text, text)
    pressed = bool(re.search(r"(2|_2)\.png$", name)) and shape == "roundrect" and text in WORDS

    if name.startswith("engine_test/"):
        return None
    for area in AREAS:
        if area.draw(row, s):
            return s
    if name.startswith("data/hero/"):
        return hero_row(name, w, hgt)
    # the login road
    if name in ("login/login_bk.png", "login/login_bk_ipad.png"):
        login_bg(s)
    elif name == "login/login.png":
        login_form(s)
    elif name == "login/login_registration_id.png":
        register_form(s)
    elif name == "SandUIMore/set.png":
        settings_form(s)
    elif name.startswith("data/res/background/resource_loading_"):
        loading_art(s, int(base[-1]))
    elif name.startswith("data/res/background/scene_"):
        ground(s, scene_of(name))
    elif name in ("login/creat_hero_background.png", "role/creat_hero_background_dark.png", "comm/pvemap/pve_bk.png"):
        sky(s, "#4a6a9a" if "dark" in name else "#7cc4f0", "#f0e0c0", seed=3)
        if "dark" in name:
            s.add('<rect width="%d" height="%d" fill="#101820" opacity="0.55"/>' % (w, hgt))
    elif name in ("comm/pve_end/pve_end.png", "comm/pvp_end/pvp_end.png", "comm/lilian/experience.png"):
        result_panel(s, name)
    elif name == "herobk.png":
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000000" opacity="0.28"/>' % (w / 2, hgt * .8, w * .42, hgt * .12))
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="#ffffff" stroke-width="2" opacity="0.5"/>'
              % (w / 2, hgt * .8, w * .36, hgt * .09))
    elif base in ("effect_knife_left", "effect_knife_right"):
        # the room battle's start: two blades slide in from the sides and cross in the middle
        button(s, colour, "")
        cx, cy, r = w / 2, hgt / 2, min(w, hgt) * .42
        sw = outline_w(w, hgt)
        blade = Svg(w, hgt)
        blade.n = s.n  # its clip ids go on from the button's
        blade.shaded(poly([(cx - r * .35, cy - r * .13), (cx + r * .68, cy - r * .13), (cx + r * .92, cy),
                           (cx + r * .68, cy + r * .13), (cx - r * .35, cy + r * .13)]), "#f4f8fc", "#aab8c8", sw)
        blade.add('<path d="M%.1f %.1f H%.1f" stroke="#ffffff" stroke-width="%.1f" stroke-linecap="round" opacity="0.7"/>'
                  % (cx - r * .25, cy - r * .04, cx + r * .6, r * .04))
        blade.shaded(rrect(cx - r * .8, cy - r * .08, r * .42, r * .16, r * .05), "#a86a3a", "#7a4a2a", sw * .8)
        blade.shaded(rrect(cx - r * .44, cy - r * .34, r * .12, r * .68, r * .05), "#ffd040", "#d0a020", sw * .8)
        blade.shaded(ellipse(cx - r * .86, cy, r * .1, r * .1), "#ffd040", "#d0a020", sw * .8)
        s.defs += blade.defs
        turn = 'rotate(-40 %.1f %.1f)' % (cx, cy)
        if base.endswith("right"):  # the right one points the other way, so the two cross
            turn = 'translate(%d 0) scale(-1 1) %s' % (w, turn)
        s.add('<g transform="%s">%s</g>' % (turn, "".join(blade.parts)))
    elif re.match(r"data/res/gameEffect/fx_(687|688|783)(_\d)?\.png$", name):
        # the team marks under the figures: team 0, team 1, monsters
        col = {"687": "#ff5050", "688": "#4a90ff", "783": "#c0c0c0"}[base.split("_")[1]]
        f = int(base.split("_")[2]) if base.count("_") == 2 else 0
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" opacity="%.2f" stroke="%s" stroke-width="3"/>'
              % (w / 2, hgt / 2, w * .44, hgt * .3, col, 0.25 + 0.05 * f, dark(col, .3)))
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="#ffffff" stroke-width="2" '
              'stroke-dasharray="7 5" stroke-dashoffset="%d" opacity="0.8"/>' % (w / 2, hgt / 2, w * .34, hgt * .22, f * 3))
    elif name == "blockbk.png":
        # the dimmer behind windows and the result: dark, darker at the edges
        s.defs.append('<radialGradient id="dim"><stop offset="0.5" stop-color="%s"/><stop offset="1" stop-color="#05060a"/>'
                      '</radialGradient>' % colour)
        s.add('<rect width="%d" height="%d" fill="url(#dim)"/>' % (w, hgt))
    elif name == "loading_bk_frame.png":
        panel(s, "#4a5a7a", "#34405a", inner=False)
    elif name in ("whitebk.png",):
        sky(s, "#ffffff", "#e8f4ff", hills=False)
    elif name == "DravoLogo.png":
        panel(s, "#5a8ad0", "#3a6ab0", inner=False)
        s.text(w / 2, hgt * .45, "DRAVO", hgt * .3, fill="#ffd040")
        s.text(w / 2, hgt * .75, "游戏工作室", hgt * .12)
    elif name == "sheep.png":
        for dx, dy in ((-.2, 0), (.2, 0), (0, -.15), (0, .12), (-.25, -.1), (.25, -.1)):
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" stroke="%s" stroke-width="2"/>' % (w * (.45 + dx), hgt * (.5 + dy), w * .2, OL))
        s.shaded(ellipse(w * .78, hgt * .45, w * .13, hgt * .15), "#605050", "#403030", 2)
        s.add('<circle cx="%.1f" cy="%.1f" r="2" fill="#ffffff"/>' % (w * .82, hgt * .42))
    elif name.startswith("SandUI/portrait_") or (name.startswith("comm/tavern/tavern_hero_")
                                                 and base.split("_")[-1] in HERO_NAMES):
        hero = base.split("_")[-1]
        # the town's player panel writes the player's name across the portrait's foot
        portrait(s, hero, colour, None if name.startswith("SandUI/") else HERO_NAMES.get(hero))
    elif name.startswith("comm/hero_head/head_") or name.startswith("comm/bossblood/boss_") and "blood" not in base:
        hero = base.split("_")[-1]
        orb(s, colour)
        sc = min(w, hgt) / 48.0 * 1.5
        cid = s.uid()
        s.defs.append('<clipPath id="%s"><circle cx="%.1f" cy="%.1f" r="%.1f"/></clipPath>' % (cid, w / 2, hgt / 2, min(w, hgt) / 2 - 2))
        s.add('<g clip-path="url(#%s)">' % cid)
        place_figure(s, hero, w / 2, hgt * .78, sc)
        s.add('</g>')
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>' % (w / 2, hgt / 2, min(w, hgt) / 2 - 2, OL, outline_w(w, hgt)))
        if base.startswith("boss_"):
            s.text(w / 2, hgt * .78, "首领", hgt * .2, fill="#ffd040")
    elif name.startswith("role/creat_hero_portraits_"):
        hero = re.match(r"creat_hero_portraits_([a-z]+)", base).group(1)
        portrait(s, hero, colour if base.endswith("1") else light(colour, .2), HERO_NAMES[hero])
    elif name.startswith("role/") and base.startswith("effect_creat_hero_"):
        hero = base.split("_")[-1]
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" opacity="0.35"/>' % (w / 2, hgt * .9, w * .4, hgt * .05, dark(colour, .3)))
        place_figure(s, hero, w / 2, hgt * .55, w / 60.0 * 0.95)
    elif name == "role/creat_hero_dice.png":
        button(s, "#f8f8f8", "")
        for dx, dy in ((-.2, -.2), (.2, .2), (0, 0), (.2, -.2), (-.2, .2)):
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (w * (.5 + dx), hgt * (.5 + dy), w * .07, "#d03030"))
    # the town
    elif name == "SandUI/shapan0.png":
        sea(s)
    elif name == "SandUI/shapan.png":
        sand_table(s)
    elif base.startswith("effect_cloud_"):
        cloud(s, w / 2, hgt * .55, min(w / 3.4, hgt / 2.2))
    elif base in ("home", "RedCarpet", "Posting", "Castle", "Institute", "UnionTemple", "shop", "Board", "Spaceship"):
        building(s, base)
    elif sheet == "IronmaulSand.plist" and town_part(s, name, colour):
        pass
    elif base.startswith("sandbox_name_"):
        s.shaded(rrect(3, 3, w - 6, hgt - 6, 6), "#a86a3a", "#7a4a2a", 2)
        s.text(w / 2, hgt / 2, lab, hgt * .55, fill="#fff0c0")
    elif name == "SandUI/sandbox_button_dialog_box.png":
        s.add('<rect x="2" y="2" width="%d" height="%d" rx="16" fill="#1e2638" opacity="0.72" stroke="%s" stroke-width="3"/>' % (w - 4, hgt - 4, OL))
        s.add('<rect x="8" y="8" width="%d" height="%d" rx="12" fill="none" stroke="#8090b0" stroke-width="1.5" opacity="0.6"/>' % (w - 16, hgt - 16))
    elif name in ("SandUI/sandbox_button_down_1.png", "SandUI/sandbox_button_down_2.png", "SandUI/sandbox_hero_property.png", "comm/battle/hud_stat_panel.png", "roomseatbk.png"):
        panel(s, "#4a5a7a", "#34405a", inner=False)
    # battle pieces
    elif re.match(r"data/res/scene/blk_\d+(_\d+)?\.png$", name):
        m = re.match(r"blk_(\d+)(?:_(\d+))?$", base)
        block(s, BLOCKS.get(int(m.group(1)), "stone"), m.group(2))
    elif re.match(r"data/res/scene/blk_\d+_base\.png$", name):
        s.add('<rect x="2" y="2" width="%d" height="%d" rx="6" fill="#000000" opacity="0.18"/>' % (w - 4, hgt - 4))
    elif re.match(r"data/res/scene/blk_\d+_icon\.png$", name):
        oid = int(base.split("_")[1])
        inner = Svg(76, 76)
        block(inner, BLOCKS.get(oid, "stone"))
        s.defs += inner.defs
        s.add('<g transform="scale(%.3f)">%s</g>' % (w / 76.0, "".join(inner.parts)))
    elif base.startswith("tank_") and w > 2 * hgt:
        # a figure's ground disc: the figure stands on it, so it reads as the spot it holds
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000000" opacity="0.22"/>' % (w / 2, hgt / 2 + 1, w / 2 - 1, hgt / 2 - 1))
        s.shaded(ellipse(w / 2, hgt / 2, w / 2 - 3, hgt / 2 - 2.5), light(colour, .3), colour, 2)
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="%s" stroke-width="1.5" opacity="0.7"/>' % (w / 2, hgt / 2, w / 2 - 9, hgt / 2 - 5, light(colour, .55)))
    elif base.startswith("bullet_") and w > 2 * hgt:
        # a beam weapon's bullet: the ray itself, as long as the beam reaches
        ray(s, FX_COLOURS[int(base.split("_")[1]) % len(FX_COLOURS)])
    elif base.startswith("bullet_"):
        # one form per weapon: round shot, plasma, crystal bolt, claw spikes, iron shell
        n = int(base.split("_")[1])
        form = {1: "orb", 2: "plasma", 3: "diamond", 11: "spikes", 12: "orb", 13: "shell"}.get(n, "orb")
        projectile(s, form, FX_COLOURS[n % len(FX_COLOURS)])
    elif base.startswith("skill_proj_"):
        projectile(s, "star", FX_COLOURS[h(base, len(FX_COLOURS))])
    elif base.startswith("item_proj_") and int(base.split("_")[2]) in ITEM_SHOTS:
        projectile(s, "plasma", ITEM_SHOTS[int(base.split("_")[2])])
    elif base.startswith("item_proj_"):
        icon_glyph(s, "bomb", w / 2, hgt / 2, min(w, hgt) / 2 - 2)
    elif base.startswith("tower_bolt_"):
        projectile(s, "plasma", "#60e0ff")
    elif base == "battle_common_spark":
        shot(s, "#ffd040")
    elif base.startswith("item_ground_"):
        ground_item(s, FX_COLOURS[h(base, len(FX_COLOURS))])
    elif re.match(r"fx_\d+(_\d)?$", base) and shape == "circle":
        m = re.match(r"fx_(\d+)(?:_(\d))?$", base)
        burst(s, FX_COLOURS[int(m.group(1)) % len(FX_COLOURS)], int(m.group(2)) if m.group(2) else None)
    elif re.match(r"fx_\d+$", base) and min(w, hgt) >= 100:
        item_aura(s, FX_COLOURS[int(base[3:]) % len(FX_COLOURS)])
    elif re.match(r"fx_\d+$", base):
        aura(s, FX_COLOURS[int(base[3:]) % len(FX_COLOURS)])
    elif re.match(r"effect_(skill_chain|skill_disseat|electric_fashe|shizizhadan_bian)", base):
        if base.endswith("block") or base == "effect_electric_fashe":
            s.add('<rect x="0" y="%.1f" width="%d" height="%.1f" rx="%.1f" fill="%s" opacity="0.5"/>' % (hgt * .2, w, hgt * .6, hgt * .3, colour))
        else:
            m = re.search(r"_(\d)$", base)
            beam(s, colour, int(m.group(1)) if m else None)
    elif base.startswith("battle_") and sheet.startswith("data/res/resources/battle_"):
        kind = base.split("_")[-1]
        a, b, c = SCENES[scene_of(base)]
        if kind == "flower":
            for i in range(5):
                s.add('<circle cx="%.1f" cy="%.1f" r="5" fill="%s" stroke="%s" stroke-width="1.2"/>'
                      % (16 + 7 * math.cos(i * 1.256), 16 + 7 * math.sin(i * 1.256), "#ffffff" if "frost" in base else "#f07aa0", OL))
            s.add('<circle cx="16" cy="16" r="4" fill="#ffd040" stroke="%s" stroke-width="1.2"/>' % OL)
        elif kind == "leaf":
            s.shaded('<path d="M4 28 Q4 4 28 4 Q28 28 4 28 Z"/>', light(c, .1), dark(c, .15), 1.5)
        else:
            s.shaded(ellipse(16, 18, 12, 9), "#b8b0a8", "#888078", 1.5)
    elif base == "battle_common_block":
        block(s, "stone")
    elif base.startswith("effect_skeleton_"):
        s.shaded(ellipse(w / 2, hgt * .35, w * .32, hgt * .28), "#f4f0e0", "#c8c0a8", 2)
        for x in (w * .38, w * .62):
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, hgt * .35, w * .08, OL))
        s.add('<path d="M%.1f %.1f h%.1f M%.1f %.1f h%.1f" stroke="#f4f0e0" stroke-width="5" stroke-linecap="round"/>'
              % (w * .3, hgt * .75, w * .4, w * .25, hgt * .88, w * .5))
    elif name.startswith("comm/JoyStick/") and base != "Joystick_button":
        # the pad keeps its 240 box (the touch area) but is drawn inside 0.42 of it, so it
        # leaves the hero's spawn cell beside it uncovered
        R = w * 0.42
        cx, cy = w / 2, hgt / 2
        if base in ("joystick_left", "joystick_right", "joystick_up", "joystick_down"):
            a = {"joystick_right": 0, "joystick_down": 90, "joystick_left": 180, "joystick_up": 270}[base]
            r = R - 10
            s.add('<g transform="rotate(%d %.1f %.1f)"><path d="M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" fill="none" '
                  'stroke="#ffe070" stroke-width="14" stroke-linecap="round" opacity="0.85"/>' % (a, cx, cy,
                   cx + r * math.cos(-0.6), cy + r * math.sin(-0.6), r, r, cx + r * math.cos(0.6), cy + r * math.sin(0.6)))
            s.add(poly([(cx + R - 2, cy), (cx + R - 16, cy - 11), (cx + R - 16, cy + 11)])
                  .replace("/>", ' fill="#ffe070" stroke="%s" stroke-width="2"/>' % OL))
            s.add('</g>')
        elif base == "joystick":
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#304050" opacity="0.45" stroke="%s" stroke-width="3"/>' % (cx, cy, R, OL))
            for a in (0, 90, 180, 270):
                s.add(poly([(cx + R - 10, cy), (cx + R - 22, cy - 9), (cx + R - 22, cy + 9)])
                      .replace("/>", ' fill="#ffffff" opacity="0.6" transform="rotate(%d %.1f %.1f)"/>' % (a, cx, cy)))
        else:  # the edge ring
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>' % (cx, cy, R - 8, OL, 20))
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>' % (cx, cy, R - 8, "#5a6a80", 15))
            s.add('<path d="M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" fill="none" stroke="#a0b0c8" stroke-width="5" '
                  'stroke-linecap="round"/>' % (cx - (R - 8) * .7, cy - (R - 8) * .7, R - 8, R - 8, cx + (R - 8) * .2, cy - (R - 8)))
    elif base.startswith("hero_biood_") or base.startswith("boss_blood_1") or base in ("pvp_end_exp", "pvp_end_honor", "radar_scanning") \
            or base.startswith("login_excessive2") or base == "set_strip":
        bar(s, colour)
    elif base in ("hero_biood_frame", "boss_blood_0", "login_excessive1", "set_strip_0"):
        bar(s, "#3a2a20")
    # digits
    elif re.match(r"comm/(number|lilian_number|battle)/\d\.png$", name):
        digit(s, base, {"number": "#fff0a0", "lilian_number": "#a0e0ff", "battle": "#ffe070"}[name.split("/")[1]])
    elif re.match(r"comm/(number|lilian_number)/numbk\.png$", name):
        s.add('<rect x="1" y="1" width="%d" height="%d" rx="5" fill="#000000" opacity="0.35"/>' % (w - 2, hgt - 2))
    elif name == "comm/battle/split.png":
        digit(s, ":", "#ffe070")
    # icons
    elif re.match(r"data/res/(icon|button)/(icon|btn)_(item|skill|weapon)_\d+\.png$", name):
        kind = base.split("_")[1]
        n = int(base.split("_")[2])
        glyphs = {"item": ["potion", "bomb", "gem", "shield", "bolt"], "skill": ["bolt", "star", "heart", "shield", "sword"],
                  "weapon": ["gun", "gun", "claw", "gun"]}[kind]
        colours = {"item": "#6ab04a", "skill": "#5a7ad0", "weapon": "#c07040"}
        notch = base.startswith("btn_item_")
        if notch:
            s.add('<g mask="url(#%s)">' % badge_notch(s))
        if base.startswith("btn_"):
            orb(s, colours[kind])
        else:
            button(s, colours[kind], "")
        if notch:
            icon_glyph(s, glyphs[n % len(glyphs)], w * .44, hgt * .44, min(w, hgt) * .27, "#ffe070")
            s.add('</g>')
        else:
            icon_glyph(s, glyphs[n % len(glyphs)], w / 2, hgt / 2, min(w, hgt) * .32, "#ffe070")
    elif name.startswith("SandUI/sandbox_hero_vip"):
        orb(s, "#e0b030")
        s.text(w / 2, hgt / 2, text, hgt * (.45 if len(text) < 3 else .36), fill="#fff4c0")
    elif base == "resource_gem" or name == "SandUIMore/gem.png":
        icon_glyph(s, "gem", w / 2, hgt / 2, min(w, hgt) / 2 - 1)
    elif base == "item_button_quantity":
        button(s, colour, "")
    elif base == "item_button_pop":
        s.add('<g mask="url(#%s)">' % badge_notch(s))
        orb(s, colour, ring=True)
        s.add('</g>')
    # icon buttons and worded buttons
    elif text in BUTTON_ICONS and shape in ("circle", "roundrect", "rect"):
        if shape == "rect":  # tick boxes
            s.shaded(rrect(3, 3, w - 6, hgt - 6, 6), "#fffaf0", "#e0d4b8", 2)
            icon_glyph(s, BUTTON_ICONS[text], w / 2, hgt / 2, w * .36)
        else:
            big = shape == "roundrect" and hgt >= 60
            icon_button(s, colour, BUTTON_ICONS[text], WORDS.get(text) if big else None, round_=shape == "circle")
    elif shape == "rect" and name in ("role/role_sex_box.png", "SandUIMore/set_duigou_1.png"):
        s.shaded(rrect(3, 3, w - 6, hgt - 6, 6), "#fffaf0", "#e0d4b8", 2)
    elif re.match(r"comm/pveui/\d\.png$", name):
        button(s, colour, "第%s章" % CHAPTERS[int(base) - 1])
    elif re.match(r"comm/pvemap/pve_[a-z]+(1|2|_black)?\.png$", name) and hgt == 90:
        kind = re.match(r"pve_([a-z]+?)(1|2|_black)?$", base).group(1)
        land = {"grass": "#8fd06a", "beach": "#f0d890", "snow": "#f0f8ff", "ice": "#a8d8f0", "volcano": "#d06040",
                "death": "#8a7a9a", "devil": "#7a3a5a"}[kind]
        if base.endswith("_black"):
            land = "#505058"
        s.shaded('<path d="M8 45 Q8 10 40 12 Q60 2 88 10 Q114 14 112 45 Q116 80 80 80 Q60 88 36 80 Q6 80 8 45 Z"/>',
                 light(land, .1), dark(land, .2), 2.5)
        if lab and not base.endswith("_black"):
            s.text(w / 2, hgt * .5, lab, hgt * .2)
    elif shape == "roundrect" and text and not text.isdigit():
        button(s, colour, lab, pressed)
    elif shape == "roundrect" and not text:
        if min(w, hgt) >= 40:
            panel(s, light(colour, .15), dark(colour, .08), inner=min(w, hgt) >= 120)
        else:
            button(s, colour, "")
    elif shape == "roundrect" and text.isdigit():
        button(s, colour, text)
    elif shape in ("circle", "ring"):
        orb(s, colour, ring=shape == "ring")
    elif shape == "rect" and w >= 400 and hgt >= 300:
        sky(s, light(colour, .2), light(colour, .6), hills=False)
    elif shape == "rect" and min(w, hgt) <= 40:
        bar(s, colour) if hgt < w / 3 else button(s, colour, text)
    else:
        return None
    return s


def main():
    rows = {}
    for path in sorted(glob.glob(os.path.join(HERE, "manifest*.csv"))):
        with open(path, encoding="utf-8") as f:
            lines = [l for l in f if l.strip() and not l.startswith("#")]
        for r in list(csv.reader(lines))[1:]:
            if len(r) != 7 or r[3] in ("tone", "clear") or not r[0].endswith((".png", ".jpg")):
                continue
            rows[r[0]] = (r[0], int(r[1]), int(r[2]), r[3], r[4], r[5], r[6])
    AREAS[:] = area_modules()
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    written = 0
    for name, row in sorted(rows.items()):
        s = draw(row)
        if s is None:
            continue
        path = os.path.join(OUT, name[:-4] + ".svg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(s.render())
        written += 1
    print("draw.py: %d drawings, %d rows without one" % (written, len(rows) - written))


if __name__ == "__main__":
    main()
