"""The goods' icons: every item, weapon and skill its own picture, drawn from what its table row
is (a first-aid kit is a kit, a freeze bomb an icy bomb), on a tile whose colour tells the kind
(battle items green, bomb-mode items orange, outfits violet, goods gold; weapons steel, the
monsters' weapons rust; attack skills red, aid skills teal). The icon (data/res/icon, 80x80)
is the tile; the battle button (data/res/button, 96x96) is a round orb of the same colour.
The sign-in days' pictures (data/res/icon/sign_day_N) show the gems the day gives; the heroes'
portraits and heads each show their own figure.
"""
import math
import re

import draw as D
from draw import OL

from areas import _windowkit as K

# What each goods row is: its glyph and its tile colour.
ITEM = {
    101: ("kit", "battle"), 102: ("smoke", "battle"), 103: ("boots", "battle"), 104: ("missile", "battle"),
    105: ("sheep_potion", "battle"), 106: ("radar", "battle"), 107: ("scroll", "battle"), 108: ("ice_bomb", "battle"),
    113: ("bell", "battle"), 118: ("talisman", "battle"), 119: ("wind", "battle"),
    400: ("shell", "bomb"), 500: ("bomb", "bomb"), 501: ("flame", "bomb"), 502: ("embers", "bomb"),
    503: ("fire_up", "bomb"), 504: ("bomb_plus", "bomb"),
    201: ("cape", "outfit"), 202: ("halo", "outfit"),
    301: ("coins", "goods"), 302: ("exp_card", "goods"), 303: ("stamina", "goods"),
}
WEAPON = {1: ("blaster", "steel"), 2: ("beam_cannon", "steel"), 3: ("crossbow", "steel"),
          11: ("claw", "rust"), 12: ("gatling", "rust"), 13: ("big_cannon", "rust")}
SKILL = {1001: ("beam", "attack"), 2000: ("burn", "attack"), 3001: ("triple", "attack"), 3002: ("heal", "aid"),
         3003: ("meteor", "attack"), 3004: ("counter", "aid"), 3005: ("stun", "attack")}
TILES = {"battle": "#4fa86a", "bomb": "#e0843a", "outfit": "#8a62c8", "goods": "#d8a436",
         "steel": "#5f7a9c", "rust": "#a0563e", "attack": "#c84a5a", "aid": "#3a9a9c"}


def st(fill, sw):
    return 'fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round" stroke-linecap="round"' % (fill, OL, sw)


def shaded_path(s, d, lite, shade, sw):
    s.shaded('<path d="%s"/>' % d, lite, shade, sw)


def flame(s, cx, cy, r, outer="#ff7a28", inner="#ffd840"):
    sw = max(1.4, r / 9)
    d = ("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f "
         "C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (
             cx, cy + r, cx - r * .95, cy + r, cx - r * .8, cy - r * .1, cx - r * .25, cy - r * .45,
             cx - r * .15, cy - r * .1, cx + r * .1, cy - r * .3, cx + r * .05, cy - r,
             cx + r * .9, cy - r * .3, cx + r * .95, cy + r, cx, cy + r))
    shaded_path(s, d, D.light(outer, .15), D.dark(outer, .15), sw)
    s.add('<path d="M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" fill="%s"/>'
          % (cx, cy + r * .85, cx - r * .5, cy + r * .85, cx - r * .4, cy + r * .1, cx, cy - r * .25,
             cx + r * .45, cy + r * .15, cx + r * .5, cy + r * .85, cx, cy + r * .85, inner))


def bomb_body(s, cx, cy, r, body=("#4a4a5c", "#2a2a36"), fuse=True):
    sw = max(1.5, r / 8)
    s.shaded(D.rrect(cx + r * .1, cy - r * .95, r * .45, r * .35, r * .08), "#8a8a9a", "#5a5a6a", sw)
    s.shaded(D.ellipse(cx, cy, r * .78, r * .78), body[0], body[1], sw)
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" opacity="0.35"/>'
          % (cx - r * .3, cy - r * .3, r * .2, r * .12))
    if fuse:
        s.add('<path d="M%.1f %.1f q%.1f %.1f %.1f %.1f" fill="none" stroke="#b08050" stroke-width="%.1f" '
              'stroke-linecap="round"/>' % (cx + r * .35, cy - r * .9, r * .25, -r * .2, r * .45, -r * .05, sw * 1.2))
        for a in range(0, 360, 60):
            s.add('<path d="M%.1f %.1f l%.1f %.1f" stroke="#ffd040" stroke-width="%.1f" stroke-linecap="round"/>'
                  % (cx + r * .82, cy - r * .95, r * .2 * math.cos(math.radians(a)), r * .2 * math.sin(math.radians(a)), sw * .8))
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fff4a0"/>' % (cx + r * .82, cy - r * .95, r * .09))


def snowflake(s, cx, cy, r, colour="#ffffff"):
    for a in (0, 60, 120):
        s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round" '
              'transform="rotate(%d %.1f %.1f)"/>' % (cx, cy - r, cx, cy + r, colour, max(1.2, r / 4), a, cx, cy))
        for sgn in (-1, 1):
            s.add('<path d="M%.1f %.1f l%.1f %.1f M%.1f %.1f l%.1f %.1f" stroke="%s" stroke-width="%.1f" '
                  'stroke-linecap="round" transform="rotate(%d %.1f %.1f)"/>'
                  % (cx, cy + sgn * r * .6, -r * .28, sgn * r * .28, cx, cy + sgn * r * .6, r * .28, sgn * r * .28,
                     colour, max(1, r / 6), a, cx, cy))


def arrow_up(s, cx, cy, r, colour="#6ae060"):
    sw = max(1.4, r / 6)
    s.add('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f Z" %s/>'
          % (cx, cy - r, cx + r * .8, cy - r * .1, cx + r * .3, cy - r * .1, cx + r * .3, cy + r * .9,
             cx - r * .3, cy + r * .9, cx - r * .3, cy - r * .1, cx - r * .8, cy - r * .1, st(colour, sw)))


def plus(s, cx, cy, r, colour="#6ae060"):
    sw = max(1.4, r / 6)
    s.add('<path d="M%.1f %.1f h%.1f v%.1f h%.1f v%.1f h-%.1f v%.1f h-%.1f v-%.1f h-%.1f v-%.1f h%.1f Z" %s/>'
          % (cx - r * .3, cy - r, r * .6, r * .7, r * .7, r * .6, r * .7, r * .7, r * .6, r * .7, r * .7, r * .6,
             r * .7, st(colour, sw)))


def glyph(s, kind, cx, cy, r):
    """One goods picture centred at (cx, cy), about r from its middle to its edge."""
    sw = max(1.6, r / 9)
    if kind == "kit":
        s.shaded(D.rrect(cx - r * .35, cy - r * .85, r * .7, r * .4, r * .15), "#d8dce4", "#a8aebc", sw)
        s.add(D.rrect(cx - r * .2, cy - r * .72, r * .4, r * .2, r * .06).replace("/>", ' fill="%s"/>' % D.TOWN["panel"][0]))
        s.shaded(D.rrect(cx - r * .9, cy - r * .55, r * 1.8, r * 1.35, r * .2), "#ffffff", "#d6dae2", sw)
        plus(s, cx, cy + r * .12, r * .5, "#e0403a")
    elif kind == "smoke":
        for dx, dy, rr in ((-.45, -.45, .32), (0, -.7, .36), (.45, -.45, .3)):
            s.shaded(D.ellipse(cx + dx * r, cy + dy * r, rr * r, rr * r), "#eef0f4", "#b8bec8", sw * .8)
        s.shaded(D.rrect(cx - r * .45, cy - r * .3, r * .9, r * 1.15, r * .2), "#7a8a9a", "#56646f", sw)
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#e8c040" stroke="%s" stroke-width="%.1f"/>'
              % (cx - r * .45, cy + r * .05, r * .9, r * .22, OL, sw * .6))
        s.shaded(D.rrect(cx - r * .25, cy - r * .42, r * .5, r * .18, r * .05), "#a0aab4", "#70787f", sw * .8)
    elif kind == "boots":
        d = ("M%.1f %.1f H%.1f V%.1f Q%.1f %.1f %.1f %.1f V%.1f H%.1f Z"
             % (cx - r * .3, cy - r * .85, cx + r * .2, cy + r * .05, cx + r * .9, cy + r * .15, cx + r * .9, cy + r * .55,
                cy + r * .8, cx - r * .3))
        shaded_path(s, d, "#e06a3a", "#b04a24", sw)
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#fff0c0" stroke="%s" stroke-width="%.1f"/>'
              % (cx - r * .32, cy - r * .85, r * .54, r * .22, OL, sw * .7))
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#5a3a20" stroke="%s" stroke-width="%.1f"/>'
              % (cx - r * .3, cy + r * .62, r * 1.2, r * .18, OL, sw * .7))
        for k, y in enumerate((-.35, 0, .35)):
            s.add('<path d="M%.1f %.1f h-%.1f" stroke="#ffffff" stroke-width="%.1f" stroke-linecap="round"/>'
                  % (cx - r * .45, cy + y * r, r * (.45 - k * .08), sw * 1.1))
    elif kind == "missile":
        s.add('<g transform="rotate(-40 %.1f %.1f)">' % (cx, cy))
        flame(s, cx, cy + r * .95, r * .3)
        for sgn in (-1, 1):
            s.shaded(D.poly([(cx + sgn * r * .22, cy + r * .25), (cx + sgn * r * .55, cy + r * .75),
                             (cx + sgn * r * .22, cy + r * .65)]), "#e04a3a", "#a8301f", sw)
        shaded_path(s, "M%.1f %.1f Q%.1f %.1f %.1f %.1f V%.1f H%.1f V%.1f Q%.1f %.1f %.1f %.1f Z"
                    % (cx, cy - r, cx + r * .3, cy - r * .6, cx + r * .25, cy - r * .3, cy + r * .75, cx - r * .25,
                       cy - r * .3, cx - r * .3, cy - r * .6, cx, cy - r), "#e8ecf2", "#b0b8c4", sw)
        s.add('<path d="M%.1f %.1f H%.1f" stroke="#e04a3a" stroke-width="%.1f"/>' % (cx - r * .24, cy - r * .2, cx + r * .24, sw * 1.6))
        s.add('</g>')
    elif kind == "sheep_potion":
        s.shaded(D.rrect(cx - r * .2, cy - r * .9, r * .4, r * .45, r * .08), "#f0e8f8", "#c8b8d8", sw)
        s.shaded(D.rrect(cx - r * .26, cy - r * 1.0, r * .52, r * .2, r * .06), "#c08a50", "#8a5a30", sw * .8)
        s.shaded(D.ellipse(cx, cy + r * .25, r * .75, r * .7), "#f48ab8", "#cc5a8c", sw)
        for dx, dy in ((-.22, .05), (.22, .05), (0, -.1), (-.3, .3), (.3, .3), (0, .38)):
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" stroke="%s" stroke-width="%.1f"/>'
                  % (cx + dx * r, cy + dy * r + r * .1, r * .17, OL, sw * .5))
        s.shaded(D.ellipse(cx, cy + r * .42, r * .18, r * .14), "#5a4a4a", "#3a2a2a", sw * .5)
    elif kind == "radar":
        s.shaded(D.ellipse(cx, cy, r * .88, r * .88), "#2e6a4a", "#1c4a32", sw)
        for rr in (.3, .58):
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="#7ef0a0" stroke-width="%.1f" opacity="0.6"/>'
                  % (cx, cy, rr * r, sw * .5))
        s.add('<path d="M%.1f %.1f L%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f Z" fill="#7ef0a0" opacity="0.45"/>'
              % (cx, cy, cx, cy - r * .8, r * .8, r * .8, cx + r * .69, cy - r * .4))
        s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="#c8ffd8" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx, cy, cx + r * .69, cy - r * .4, sw * .8))
        for dx, dy in ((.35, -.55), (-.4, .3), (.2, .45)):
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ff5a4a" stroke="%s" stroke-width="1"/>'
                  % (cx + dx * r, cy + dy * r, r * .1, OL))
    elif kind == "scroll":
        s.shaded(D.rrect(cx - r * .6, cy - r * .65, r * 1.2, r * 1.3, r * .05), "#fbf0d0", "#e0cc98", sw)
        for y in (-.72, .72):
            s.shaded(D.rrect(cx - r * .8, cy + y * r - r * .14, r * 1.6, r * .28, r * .14), "#c08a50", "#8a5a30", sw)
        s.add('<path d="M%.1f %.1f a%.1f %.1f 0 1 1 %.1f %.1f a%.1f %.1f 0 1 1 -%.1f -%.1f a%.1f %.1f 0 1 1 %.1f 0" '
              'fill="none" stroke="#4a7ae0" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx, cy, r * .3, r * .3, r * .25, r * .05, r * .22, r * .22, r * .4, r * .1, r * .15, r * .15, r * .25, sw * 1.1))
    elif kind == "ice_bomb":
        bomb_body(s, cx, cy + r * .1, r, body=("#8ad4f4", "#4a9ac8"))
        snowflake(s, cx, cy + r * .1, r * .42)
    elif kind == "bell":
        shaded_path(s, "M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f L%.1f %.1f H%.1f L%.1f %.1f "
                       "Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z"
                    % (cx, cy - r * .8, cx + r * .6, cy - r * .8, cx + r * .6, cy - r * .1, cx + r * .6, cy + r * .35,
                       cx + r * .85, cy + r * .5, cx + r * .85, cy + r * .6, cx - r * .85, cx - r * .85, cy + r * .5,
                       cx - r * .6, cy + r * .35, cx - r * .6, cy - r * .1, cx - r * .6, cy - r * .8, cx, cy - r * .8),
                    "#ffd24a", "#d09a20", sw)
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" %s/>' % (cx, cy + r * .75, r * .17, st("#c08a20", sw * .8)))
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" %s/>' % (cx, cy - r * .88, r * .12, st("#d09a20", sw * .8)))
        s.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f" fill="none" stroke="#ffffff" stroke-width="%.1f" opacity="0.6" '
              'stroke-linecap="round"/>' % (cx - r * .35, cy + r * .3, cx - r * .35, cy - r * .4, cx - r * .05, cy - r * .6, sw))
        for sgn in (-1, 1):
            s.add('<path d="M%.1f %.1f q%.1f %.1f 0 %.1f" fill="none" stroke="#fff4a0" stroke-width="%.1f" '
                  'stroke-linecap="round"/>' % (cx + sgn * r * .95, cy - r * .35, sgn * r * .18, r * .2, r * .4, sw * .9))
    elif kind == "talisman":
        s.add('<g transform="rotate(8 %.1f %.1f)">' % (cx, cy))
        s.shaded(D.rrect(cx - r * .42, cy - r * .95, r * .84, r * 1.9, r * .05), "#ffe27a", "#e0b840", sw)
        s.add('<path d="M%.1f %.1f h%.1f M%.1f %.1f v%.1f M%.1f %.1f h%.1f M%.1f %.1f q%.1f %.1f %.1f %.1f" '
              'fill="none" stroke="#d02a20" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx - r * .25, cy - r * .6, r * .5, cx, cy - r * .75, r * 1.2, cx - r * .22, cy - r * .15, r * .44,
                 cx - r * .22, cy + r * .25, r * .3, r * .25, r * .44, 0, sw * 1.1))
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="#d02a20" stroke-width="%.1f"/>'
              % (cx, cy + r * .68, r * .16, sw * .9))
        s.add('</g>')
    elif kind == "wind":
        for k, (y, ln) in enumerate(((-.45, 1.2), (0, 1.5), (.45, 1.0))):
            s.add('<path d="M%.1f %.1f h%.1f a%.1f %.1f 0 1 0 -%.1f -%.1f" fill="none" stroke="%s" stroke-width="%.1f" '
                  'stroke-linecap="round"/>' % (cx - r * .9, cy + y * r, r * ln * .7, r * .18, r * .18, r * .2, r * .3,
                                                OL, sw * 2.6))
            s.add('<path d="M%.1f %.1f h%.1f a%.1f %.1f 0 1 0 -%.1f -%.1f" fill="none" stroke="%s" stroke-width="%.1f" '
                  'stroke-linecap="round"/>' % (cx - r * .9, cy + y * r, r * ln * .7, r * .18, r * .18, r * .2, r * .3,
                                                ("#e8f8ff", "#b8ecff", "#e8f8ff")[k], sw * 1.4))
        s.add(D.poly([(cx + r * .95, cy + r * .05), (cx + r * .55, cy - r * .3), (cx + r * .55, cy + r * .4)])
              .replace("/>", " %s/>" % st("#ffffff", sw)))
    elif kind == "shell":
        s.add('<g transform="rotate(-35 %.1f %.1f)">' % (cx, cy))
        s.shaded(D.rrect(cx - r * .35, cy + r * .2, r * .7, r * .7, r * .08), "#e0b050", "#b08030", sw)
        shaded_path(s, "M%.1f %.1f Q%.1f %.1f %.1f %.1f V%.1f H%.1f V%.1f Q%.1f %.1f %.1f %.1f Z"
                    % (cx, cy - r * .95, cx + r * .35, cy - r * .6, cx + r * .35, cy - r * .2, cy + r * .25, cx - r * .35,
                       cy - r * .2, cx - r * .35, cy - r * .6, cx, cy - r * .95), "#8a94a4", "#5a6474", sw)
        s.add('<path d="M%.1f %.1f H%.1f" stroke="#e04a3a" stroke-width="%.1f"/>' % (cx - r * .34, cy, cx + r * .34, sw * 1.3))
        s.add('</g>')
    elif kind == "bomb":
        bomb_body(s, cx - r * .05, cy + r * .1, r * 1.05)
    elif kind == "flame":
        flame(s, cx, cy + r * .05, r * .92)
    elif kind == "embers":
        flame(s, cx - r * .38, cy + r * .3, r * .52, "#ff5a30", "#ffb040")
        flame(s, cx + r * .4, cy + r * .4, r * .42, "#ff5a30", "#ffb040")
        for dx, dy in ((.1, -.6), (-.5, -.6), (.55, -.35)):
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffc040" stroke="%s" stroke-width="1"/>'
                  % (cx + dx * r, cy + dy * r, r * .1, OL))
    elif kind == "fire_up":
        flame(s, cx - r * .2, cy + r * .1, r * .8)
        arrow_up(s, cx + r * .55, cy - r * .2, r * .45)
    elif kind == "bomb_plus":
        bomb_body(s, cx - r * .15, cy + r * .15, r * .9)
        plus(s, cx + r * .55, cy + r * .5, r * .38)
    elif kind == "cape":
        d = ("M%.1f %.1f Q%.1f %.1f %.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f "
             "Q%.1f %.1f %.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f Z"
             % (cx - r * .35, cy - r * .8, cx, cy - r * .65, cx + r * .35, cy - r * .8, cx + r * .8, cy + r * .7,
                cx + r * .55, cy + r * .55, cx + r * .35, cy + r * .85, cx + r * .15, cy + r * .6, cx, cy + r * .9,
                cx - r * .2, cy + r * .6, cx - r * .35, cy + r * .85, cx - r * .8, cy + r * .7, cx - r * .55, cy + r * .55,
                cx - r * .35, cy - r * .8))
        shaded_path(s, d, "#e8463a", "#a82a20", sw)
        for dx in (-.45, 0, .45):
            flame(s, cx + dx * r, cy + r * .62, r * .22)
        s.shaded(D.ellipse(cx, cy - r * .75, r * .2, r * .12), "#ffd24a", "#d09a20", sw * .8)
    elif kind == "halo":
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
              % (cx, cy + r * .1, r * .8, r * .38, OL, sw * 3.4))
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="#b8ecff" stroke-width="%.1f"/>'
              % (cx, cy + r * .1, r * .8, r * .38, sw * 1.8))
        for i in range(5):
            a = i * 2 * math.pi / 5 + .3
            x, y = cx + r * .8 * math.cos(a), cy + r * .1 + r * .38 * math.sin(a)
            k = .28 if math.sin(a) > 0 else .22
            s.shaded(D.poly([(x, y - r * k * 1.4), (x + r * k * .6, y), (x, y + r * k * 1.4), (x - r * k * .6, y)]),
                     "#e8faff", "#7cc8ea", sw * .8)
    elif kind == "coins":
        shaded_path(s, "M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z"
                    % (cx - r * .25, cy - r * .42, cx - r * .95, cy - r * .1, cx - r * .9, cy + r * .85, cx - r * .1, cy + r * .85,
                       cx + r * .75, cy + r * .85, cx + r * .8, cy - r * .1, cx + r * .25, cy - r * .42), "#d09a62", "#9a6a3e", sw)
        shaded_path(s, "M%.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f L%.1f %.1f Z"
                    % (cx - r * .25, cy - r * .42, cx - r * .5, cy - r * .88, cx, cy - r * .66, cx + r * .5, cy - r * .88,
                       cx + r * .25, cy - r * .42), "#d09a62", "#9a6a3e", sw)
        s.add('<path d="M%.1f %.1f H%.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx - r * .32, cy - r * .44, cx + r * .32, OL, sw * 2.2))
        s.add('<path d="M%.1f %.1f H%.1f" stroke="#e0c040" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx - r * .3, cy - r * .44, cx + r * .3, sw * 1.1))
        s.shaded(D.ellipse(cx - r * .12, cy + r * .25, r * .3, r * .3), "#ffe066", "#e0a820", sw * .8)
        K.words(s, cx - r * .12, cy + r * .26, "金", r * .32, fill="#b07810", stroke="#fff4b0")
        for dx, dy in ((.62, .62), (.3, .78)):
            s.shaded(D.ellipse(cx + dx * r, cy + dy * r, r * .24, r * .2), "#ffe066", "#e0a820", sw * .8)
    elif kind == "exp_card":
        s.add('<g transform="rotate(-8 %.1f %.1f)">' % (cx, cy))
        s.shaded(D.rrect(cx - r * .62, cy - r * .85, r * 1.24, r * 1.7, r * .14), "#8ac8ff", "#4a8ad8", sw)
        s.add(D.rrect(cx - r * .48, cy - r * .7, r * .96, r * 1.4, r * .1).replace("/>", ' fill="none" stroke="#ffffff" '
                                                                              'stroke-width="%.1f" opacity="0.7"/>' % (sw * .7)))
        D.icon_glyph(s, "star", cx, cy - r * .22, r * .46, "#ffe066")
        K.words(s, cx, cy + r * .45, "经验", r * .38, fill="#ffffff")
        s.add('</g>')
    elif kind == "stamina":
        s.shaded(D.rrect(cx - r * .18, cy - r * .88, r * .36, r * .4, r * .06), "#e0f8e8", "#b0d8c0", sw)
        s.shaded(D.rrect(cx - r * .25, cy - r * .98, r * .5, r * .18, r * .06), "#c08a50", "#8a5a30", sw * .8)
        s.shaded(D.rrect(cx - r * .62, cy - r * .5, r * 1.24, r * 1.38, r * .35), "#6ad870", "#3aa048", sw)
        D.icon_glyph(s, "bolt", cx, cy + r * .2, r * .5, "#fff066")
    # weapons
    elif kind == "blaster":
        shaded_path(s, "M%.1f %.1f H%.1f V%.1f H%.1f L%.1f %.1f H%.1f L%.1f %.1f H%.1f Z"
                    % (cx - r * .85, cy - r * .45, cx + r * .9, cy - r * .02, cx - r * .1, cx - r * .2, cy + r * .75,
                       cx - r * .6, cx - r * .5, cy - r * .02, cx - r * .85), "#f0a040", "#c07020", sw)
        s.shaded(D.rrect(cx + r * .25, cy - r * .62, r * .55, r * .22, r * .06), "#6a7488", "#4a5468", sw * .8)
        for k in range(3):
            s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" opacity="0.8"/>' % (cx - r * .55 + k * r * .28, cy - r * .24, r * .07))
    elif kind == "beam_cannon":
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#9af0ff" opacity="0.55"/>'
              % (cx + r * .35, cy - r * .3, r * .65, r * .36, r * .18))
        s.shaded(D.rrect(cx - r * .9, cy - r * .42, r * 1.35, r * .6, r * .22), "#5ab0e8", "#3a80b8", sw)
        s.shaded(D.ellipse(cx + r * .45, cy - r * .12, r * .2, r * .32), "#d8f8ff", "#60c0e8", sw * .8)
        s.shaded(D.rrect(cx - r * .6, cy + r * .12, r * .35, r * .62, r * .08), "#4a5468", "#32394a", sw)
        for k in range(3):
            s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#ffe066" stroke="%s" stroke-width="1"/>'
                  % (cx - r * .75 + k * r * .3, cy - r * .3, r * .14, r * .36, OL))
    elif kind == "crossbow":
        s.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx - r * .8, cy - r * .35, cx, cy - r * 1.05, cx + r * .8, cy - r * .35, OL, sw * 3.2))
        s.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f" fill="none" stroke="#b07a44" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx - r * .8, cy - r * .35, cx, cy - r * 1.05, cx + r * .8, cy - r * .35, sw * 1.8))
        s.add('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f" fill="none" stroke="#f4f0e0" stroke-width="%.1f"/>'
              % (cx - r * .8, cy - r * .35, cx, cy + r * .05, cx + r * .8, cy - r * .35, sw * .6))
        s.shaded(D.rrect(cx - r * .14, cy - r * .75, r * .28, r * 1.6, r * .1), "#a06a3a", "#7a4a24", sw)
        for dx in (-.28, 0, .28):  # three bolts: the spread
            s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                  % (cx, cy - r * .2, cx + dx * r * 1.6, cy - r * .95, OL, sw * 1.6))
            s.add(D.poly([(cx + dx * r * 1.6, cy - r * 1.0), (cx + dx * r * 1.6 - r * .12, cy - r * .78),
                          (cx + dx * r * 1.6 + r * .12, cy - r * .78)]).replace("/>", " %s/>" % st("#d8e0ea", sw * .6)))
    elif kind == "claw":
        s.shaded(D.ellipse(cx - r * .1, cy + r * .45, r * .7, r * .42), "#a0703e", "#704a24", sw)
        for dx in (-.55, -.1, .35):
            shaded_path(s, "M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z"
                        % (cx + dx * r, cy + r * .2, cx + dx * r + r * .05, cy - r * .6, cx + dx * r + r * .45, cy - r * .9,
                           cx + dx * r + r * .25, cy - r * .4, cx + dx * r + r * .3, cy + r * .25), "#f4efe0", "#c8c0aa", sw)
    elif kind == "gatling":
        for k in range(3):
            s.shaded(D.rrect(cx - r * .2, cy - r * .5 + k * r * .22, r * 1.1, r * .18, r * .08), "#9aa4b4", "#6a7484", sw * .7)
        s.shaded(D.rrect(cx - r * .9, cy - r * .62, r * .8, r * .9, r * .18), "#c06a3a", "#8a4424", sw)
        s.shaded(D.rrect(cx - r * .7, cy + r * .2, r * .32, r * .6, r * .08), "#4a4250", "#302a36", sw)
        s.shaded(D.rrect(cx - r * .05, cy + r * .25, r * .5, r * .45, r * .06), "#e0b050", "#b08030", sw * .8)
    elif kind == "big_cannon":
        s.add('<g transform="rotate(-18 %.1f %.1f)">' % (cx, cy))
        s.shaded(D.rrect(cx - r * .55, cy - r * .5, r * 1.5, r * .62, r * .2), "#6a6e7e", "#454a58", sw)
        s.shaded(D.rrect(cx + r * .78, cy - r * .58, r * .2, r * .78, r * .06), "#8a8e9e", "#5a5e6e", sw * .8)
        s.add('</g>')
        s.shaded(D.ellipse(cx - r * .35, cy + r * .45, r * .45, r * .45), "#a06a3a", "#704a24", sw)
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx - r * .35, cy + r * .45, r * .12, OL))
        s.shaded(D.ellipse(cx + r * .55, cy + r * .62, r * .25, r * .25), "#3a3a46", "#22222a", sw * .8)
    # skills
    elif kind == "beam":
        s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx - r * .8, cy + r * .8, cx + r * .85, cy - r * .85, OL, r * .62))
        s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="#8af0ff" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx - r * .8, cy + r * .8, cx + r * .85, cy - r * .85, r * .46))
        s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="#ffffff" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx - r * .75, cy + r * .75, cx + r * .8, cy - r * .8, r * .16))
        D.icon_glyph(s, "star", cx - r * .55, cy + r * .55, r * .42, "#fff066")
    elif kind == "burn":
        flame(s, cx, cy - r * .05, r * .85, "#ff5a28", "#ffd040")
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="#ffb040" stroke-width="%.1f" opacity="0.8"/>'
              % (cx, cy + r * .78, r * .75, r * .18, sw * 1.2))
    elif kind == "triple":
        for a in (-28, 0, 28):
            s.add('<g transform="rotate(%d %.1f %.1f)">' % (a, cx, cy + r * .8))
            s.add('<path d="M%.1f %.1f V%.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                  % (cx, cy + r * .7, cy - r * .45, OL, sw * 2.6))
            s.add('<path d="M%.1f %.1f V%.1f" stroke="#ffe066" stroke-width="%.1f" stroke-linecap="round"/>'
                  % (cx, cy + r * .7, cy - r * .45, sw * 1.3))
            s.add(D.poly([(cx, cy - r * .95), (cx + r * .22, cy - r * .45), (cx - r * .22, cy - r * .45)])
                  .replace("/>", " %s/>" % st("#ffffff", sw)))
            s.add('</g>')
    elif kind == "heal":
        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fff8c0" opacity="0.5"/>' % (cx, cy, r * .95))
        D.icon_glyph(s, "heart", cx, cy + r * .05, r * .85, "#ff6a8a")
        plus(s, cx, cy - r * .05, r * .32, "#ffffff")
    elif kind == "meteor":
        for dx, dy, rr in ((.35, -.35, .38), (-.4, .25, .28), (.4, .5, .2)):
            x, y = cx + dx * r, cy + dy * r
            s.add('<path d="M%.1f %.1f L%.1f %.1f" stroke="#ffb040" stroke-width="%.1f" stroke-linecap="round" opacity="0.85"/>'
                  % (x, y, x - r * rr * 2.2, y - r * rr * 2.2, r * rr * 1.1))
            s.shaded(D.ellipse(x, y, r * rr, r * rr), "#b08a6a", "#7a5a44", sw)
    elif kind == "counter":
        D.icon_glyph(s, "shield", cx - r * .1, cy + r * .05, r * 1.0, "#e0e8f0")
        s.add('<path d="M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
              % (cx - r * .45, cy - r * .1, r * .4, r * .4, cx + r * .35, cy - r * .1, OL, sw * 2.4))
        s.add('<path d="M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" fill="none" stroke="#ff7a40" stroke-width="%.1f"/>'
              % (cx - r * .45, cy - r * .1, r * .4, r * .4, cx + r * .35, cy - r * .1, sw * 1.2))
        s.add(D.poly([(cx + r * .35, cy + r * .18), (cx + r * .15, cy - r * .12), (cx + r * .55, cy - r * .12)])
              .replace("/>", " %s/>" % st("#ff7a40", sw * .7)))
    elif kind == "stun":
        s.add('<path d="M%.1f %.1f a%.1f %.1f 0 1 1 %.1f %.1f a%.1f %.1f 0 1 1 -%.1f -%.1f a%.1f %.1f 0 1 1 %.1f %.1f" '
              'fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx, cy, r * .18, r * .18, r * .3, r * .05, r * .32, r * .32, r * .6, r * .1, r * .5, r * .5, r * .95, r * .12,
                 OL, sw * 2.4))
        s.add('<path d="M%.1f %.1f a%.1f %.1f 0 1 1 %.1f %.1f a%.1f %.1f 0 1 1 -%.1f -%.1f a%.1f %.1f 0 1 1 %.1f %.1f" '
              'fill="none" stroke="#f0e0ff" stroke-width="%.1f" stroke-linecap="round"/>'
              % (cx, cy, r * .18, r * .18, r * .3, r * .05, r * .32, r * .32, r * .6, r * .1, r * .5, r * .5, r * .95, r * .12,
                 sw * 1.1))
        for a in (200, 320, 80):
            D.icon_glyph(s, "star", cx + r * .78 * math.cos(math.radians(a)), cy + r * .7 * math.sin(math.radians(a)),
                         r * .26, "#ffe066")
    elif kind == "gem":
        D.icon_glyph(s, "gem", cx, cy, r)


def tile(s, colour, round_):
    w, h = s.w, s.h
    sw = D.outline_w(w, h)
    if round_:
        s.shaded(D.ellipse(w / 2, h / 2, w / 2 - sw, h / 2 - sw), D.light(colour, .18), D.dark(colour, .12), sw)
        s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" opacity="0.16"/>'
              % (w / 2, h * .42, w * .34, h * .3))
        return
    # a square tile: the goods stand on a dark shelf along its foot, where the windows write
    # their white counts
    shape = D.rrect(sw, sw, w - 2 * sw, h - 2 * sw, w * .2)
    s.shaded(shape, D.light(colour, .18), D.dark(colour, .12), sw)
    cid = s.uid()
    s.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, shape))
    s.add('<g clip-path="url(#%s)"><rect x="0" y="%.1f" width="%d" height="%.1f" fill="%s"/>'
          '<rect x="0" y="%.1f" width="%d" height="%.1f" fill="#ffffff" opacity="0.25"/></g>'
          % (cid, h * .72, w, h * .28, D.dark(colour, .55), h * .72, w, max(1.5, h * .025)))
    s.add(shape.replace("/>", ' fill="none" stroke="%s" stroke-width="%.1f"/>' % (D.OL, sw)))
    s.add(D.rrect(w * .12, h * .1, w * .76, h * .4, w * .14).replace("/>", ' fill="#ffffff" opacity="0.14"/>'))


def goods_icon(s, kind, colour, round_, notch=False):
    """notch: a battle item button, whose lower right corner stays clear for the count badge
    the battle sets there; its goods stand a little up and left of the middle."""
    if notch:
        s.add('<g mask="url(#%s)">' % D.badge_notch(s))
    tile(s, colour, round_)
    if notch:
        glyph(s, kind, s.w * .44, s.h * .44, min(s.w, s.h) * .27)
        s.add('</g>')
    elif round_:
        glyph(s, kind, s.w / 2, s.h / 2, min(s.w, s.h) * .34)
    else:
        glyph(s, kind, s.w / 2, s.h * .44, min(s.w, s.h) * .33)


def sign_day(s, day, gems):
    """A sign-in day: its number on a ribbon, the gems it gives and how many."""
    w, h = s.w, s.h
    s.shaded(D.rrect(2, 2, w - 4, h - 4, 10), "#fff4d8", "#e8d2a0", 2)
    s.shaded(D.rrect(2, 2, w - 4, h * .27, 8), "#e0553a", "#b03a26", 2)
    K.words(s, w / 2, 2 + h * .135, "第%d天" % day, h * .18, fill="#fffbe8")
    n = 1 if gems < 5 else 2 if gems < 15 else 3
    spots = {1: [(0, 0)], 2: [(-.14, .02), (.14, -.02)], 3: [(-.18, .04), (.18, .04), (0, -.06)]}[n]
    for dx, dy in spots:
        D.icon_glyph(s, "gem", w * (.5 + dx), h * (.55 + dy), h * .2)
    K.words(s, w * .92, h * .8, "×%d" % gems, h * .2, fill=K.HEAD, stroke=K.HEAD_RIM, anchor="end")


HERO_SCENE = {  # the backdrop of a hero's portrait: heroes by their suit, monsters by their home
    "miko": "#f7c6da", "sorano": "#c6d8f7", "nik": "#cfe8b8", "kesi": "#f6e0a8", "lumo": "#dcd0f4", "yaro": "#f4d0b0",
    "mudling": "#d8c8a8", "drone": "#c8d4e0", "rollbug": "#f0d0b0", "warden": "#c8dca8", "colossus": "#d0e4f0"}


def hero_portrait(s, hero, name):
    """A hero's card: the figure on its own backdrop, its name (from the hero table) on a band."""
    w, h = s.w, s.h
    back = HERO_SCENE.get(hero, "#e8e0d0")
    s.shaded(D.rrect(2, 2, w - 4, h - 4, min(w, h) * .1), D.light(back, .3), back, 2)
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" opacity="0.35"/>' % (w / 2, h * .42, w * .42, h * .3))
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#000000" opacity="0.15"/>' % (w / 2, h * .7, w * .3, h * .04))
    sc = min(w / 60.0, h / 48.0) * .88
    D.place_figure(s, hero, w / 2, h * .45, sc)
    if name:
        s.shaded(D.rrect(w * .08, h * .8, w * .84, h * .15, h * .05), "#5a3a24", "#3e2818", 1.6)
        K.words(s, w / 2, h * .875, name, min(h * .1, w * .76 / max(2, len(name))), fill="#fff3c4")


def draw(row, s):
    name, w, h, shape, colour, text, sheet = row
    base = name.split("/")[-1][:-4]
    m = re.match(r"data/res/(icon|button)/(?:icon|btn)_(item|weapon|skill)_(\d+)\.png$", name)
    if m:
        table = {"item": ITEM, "weapon": WEAPON, "skill": SKILL}[m.group(2)]
        kind, tint = table.get(int(m.group(3)), ("gem", "goods"))
        goods_icon(s, kind, TILES[tint], round_=m.group(1) == "button" or m.group(2) == "skill",
                   notch=m.group(1) == "button" and m.group(2) == "item")
        return True
    m = re.match(r"data/res/icon/sign_day_(\d+)\.png$", name)
    if m:
        sign_day(s, int(m.group(1)), int(text) if text.isdigit() else int(m.group(1)))
        return True
    if name.startswith("comm/tavern/tavern_hero_") and base.split("_")[-1] in D.HERO_LOOKS.keys() | D.MONSTER_LOOKS.keys():
        hero_portrait(s, base.split("_")[-1], text)
        return True
    return False
