"""Dialog, shop, sign-in, help/about and result pictures.

Every panel uses widgets.panel; titles are ribbons; buttons are raised pills
or round icon buttons sized so neighbouring buttons never touch (result
buttons stand 113.6 units apart and are 100 wide; shop buy buttons at least 170 apart
and 126 wide).
"""
import math

from PIL import ImageDraw

import gfx
import tables
import hud
import widgets
from gfx import PAL, rgba, lighten, darken
from title import sparkle

SS = gfx.SS
INK = PAL["ink"]
TXT_TOP, TXT_BOT = (255, 255, 255), (255, 232, 180)


def backdrop_half():
    """Pausedi.png: one half of the dimmed backdrop, 568 x 640: the same 63 % black as the
    backdrop of every other modal (DialogLayer::kDimOpacity)."""
    img = gfx.Image.new("RGBA", (tables.DESIGN_W // 2, tables.DESIGN_H), (0, 0, 0, 160))
    return img


# The pause dialog hangs its board from the top edge (the picture's top at y 640) and stands its
# title at 416, its bat at 448 and its buttons at 288: the board starts 130 below the top edge,
# so that the title and the bat fill its top and nothing of it stands empty above them.
PAUSE_BOARD_TOP = 130


def hanging_panel(w=560, h=440, board_top=PAUSE_BOARD_TOP):
    """Pause_Bj.png: a board hanging from the top edge on two ropes."""
    img = gfx.canvas(w, h)
    s = SS
    for x in (90, w - 90):
        rope = gfx.thick_line_mask(img.size, [(x * s, 0), (x * s, (board_top + 30) * s)], 6 * s)
        gfx.paint(img, gfx.grow(rope, 2 * s), rgba(INK))
        gfx.paint(img, rope, (200, 160, 110, 255))
        ring = gfx.ellipse_mask(img.size, ((x - 9) * s, (board_top - 2) * s, (x + 9) * s, (board_top + 16) * s))
        gfx.paint(img, gfx.grow(ring, 2 * s), rgba(INK))
        gfx.paint(img, ring, rgba(PAL["gold"]))
    board = widgets.panel(w, h - board_top)
    img.alpha_composite(board.resize((board.width * s, board.height * s), gfx.Image.LANCZOS), (0, board_top * s))
    return gfx.finish(img, w, h)


def bat(w=110, h=70, hang=False):
    img = gfx.canvas(w, h)
    s = SS
    W, H = w * s, h * s
    cx, cy = W / 2, H * (0.62 if hang else 0.5)
    wing = []
    for side in (-1, 1):
        pts = [(cx, cy - H * 0.1), (cx + side * W * 0.2, cy - H * 0.35), (cx + side * W * 0.48, cy - H * 0.25),
               (cx + side * W * 0.42, cy + H * 0.05), (cx + side * W * 0.33, cy - H * 0.02), (cx + side * W * 0.25, cy + H * 0.15),
               (cx + side * W * 0.15, cy + H * 0.05), (cx, cy + H * 0.2)]
        wing.append(gfx.poly_mask(img.size, pts))
    wm = gfx.union(*wing)
    gfx.shape(img, wm, (110, 70, 170), INK, 2.5 * s, shade=0.25, hilite=0.3)
    body = gfx.ellipse_mask(img.size, (cx - W * 0.12, cy - H * 0.3, cx + W * 0.12, cy + H * 0.25))
    gfx.shape(img, body, (80, 50, 130), INK, 2.5 * s, shade=0.2, hilite=0.3)
    for side in (-1, 1):
        ear = gfx.poly_mask(img.size, [(cx + side * W * 0.03, cy - H * 0.26), (cx + side * W * 0.1, cy - H * 0.48), (cx + side * W * 0.11, cy - H * 0.2)])
        gfx.shape(img, ear, (80, 50, 130), INK, 2 * s, shade=0, hilite=0)
        e = gfx.ellipse_mask(img.size, (cx + side * W * 0.05 - W * 0.03, cy - H * 0.13, cx + side * W * 0.05 + W * 0.03, cy - H * 0.01))
        gfx.paint(img, e, (255, 240, 120, 255))
    if hang:
        thread = gfx.thick_line_mask(img.size, [(cx, 0), (cx, cy - H * 0.3)], 2 * s)
        gfx.paint(img, thread, (220, 220, 240, 255), 0.8)
    return gfx.finish_soft(img, w, h, keep=("top",) if hang else ())


def big_button(w, h, colour, icon):
    """Pause dialog buttons: an icon in the upper part; the caption sits at the centre as a child."""
    img = gfx.canvas(w, h)
    fb = widgets.raised(img, widgets.inside(w, h), int(h * SS * 0.25), colour)
    cx = (fb[0] + fb[2]) / 2
    icon(img, cx, fb[1] + (fb[3] - fb[1]) * 0.24, (fb[3] - fb[1]) * 0.2)
    return gfx.finish_clean(img, w, h)


# The result dialogs (level won, level lost) share one frame. The picture is centred at
# (568, 320); its panel hangs from y 600 (picture row 0) down to y 118, so the three stars
# (y 502 and 541), the level ribbon (y 448) and the two buttons (y 192, 100 across) all stand
# inside it, and the bat hanging at x 795 stays clear of its right edge (x 753). The rows below
# the panel are transparent.
RESULT_W, RESULT_H, RESULT_PANEL_H = 370, 560, 482
RESULT_TOP = 600  # design y of picture row 0


def result_row(y):
    """The picture row (supersampled) of a design y inside the result panel."""
    return (RESULT_TOP - y) * SS


def result_col(x):
    return (x - (tables.DESIGN_CX - RESULT_W / 2)) * SS


def result_panel(win=True):
    w, h = RESULT_W, RESULT_H
    img = gfx.canvas(w, h)
    colour = ((150, 110, 230), (70, 46, 140)) if win else ((120, 120, 150), (50, 50, 80))
    p = widgets.panel(w, RESULT_PANEL_H, colour=colour)
    img.alpha_composite(p.resize((w * SS, RESULT_PANEL_H * SS), gfx.Image.LANCZOS))
    s = SS
    W = img.size[0]
    cx = W / 2
    if win:
        # sockets for the three stars: a one-star win reads as one of three
        for x, y, r in ((516.88, 502.4, 22), (575.952, 540.8, 27), (633.888, 502.4, 22)):
            widgets.star(img, result_col(x), result_row(y), r * s, lit=False)
        cy = result_row(338)
        rays = gfx.mask(img.size)
        d = ImageDraw.Draw(rays)
        for k in range(14):
            a0, a1 = math.radians(k * 360 / 14), math.radians(k * 360 / 14 + 10)
            d.polygon([(cx, cy), (cx + math.cos(a0) * W, cy + math.sin(a0) * W), (cx + math.cos(a1) * W, cy + math.sin(a1) * W)], fill=255)
        inner = gfx.shrink(gfx.rrect_mask(img.size, (30 * s, 30 * s, W - 30 * s, (RESULT_PANEL_H - 30) * s), 20 * s), 2)
        fade = gfx.rgrad(img.size, (cx, cy), 150 * s, [(0, (0, 0, 0, 255)), (1, (0, 0, 0, 0))]).getchannel("A")
        gfx.paint(img, gfx.intersect(gfx.intersect(rays, inner), fade), (255, 220, 120, 255), 0.35)
        trophy(img, cx, cy, 58 * s)
        gfx.caption(img, "Victory!", cx, result_row(266), 40 * s, (255, 250, 200), (255, 180, 40), max_w=W * 0.7)
    else:
        escape(img, cx, result_row(352), 60 * s)
        gfx.caption(img, "They got away!", cx, result_row(284), 34 * s, (230, 240, 255), (150, 170, 230), max_w=W * 0.8)
        gfx.caption(img, "Your catches still count next time", cx, result_row(254), 17 * s, (255, 250, 220), (255, 220, 140),
                    max_w=W * 0.82, shadow=False)
    return gfx.finish(img, w, h)


def trophy(img, cx, cy, r):
    s = SS
    cup = gfx.union(gfx.poly_mask(img.size, [(cx - r * 0.7, cy - r * 0.7), (cx + r * 0.7, cy - r * 0.7), (cx + r * 0.5, cy),
                                              (cx + r * 0.15, cy + r * 0.25), (cx - r * 0.15, cy + r * 0.25), (cx - r * 0.5, cy)]),
                    gfx.ellipse_mask(img.size, (cx - r * 0.6, cy - r * 0.4, cx + r * 0.6, cy + r * 0.25)))
    handles = gfx.mask(img.size)
    d = ImageDraw.Draw(handles)
    for side in (-1, 1):
        d.ellipse((cx + side * r * 0.62 - r * 0.28, cy - r * 0.6, cx + side * r * 0.62 + r * 0.28, cy - r * 0.05), outline=255, width=int(r * 0.12))
    stem = gfx.rrect_mask(img.size, (cx - r * 0.12, cy + r * 0.2, cx + r * 0.12, cy + r * 0.6), 2)
    base = gfx.rrect_mask(img.size, (cx - r * 0.5, cy + r * 0.55, cx + r * 0.5, cy + r * 0.8), int(r * 0.08))
    m = gfx.union(cup, handles, stem, base)
    gfx.drop_shadow(img, m, 0, 5 * s, 6 * s)
    gfx.shape(img, m, gfx.hgrad(img.size, [(0, PAL["gold_lo"]), (0.35, PAL["gold_hi"]), (0.6, PAL["gold"]), (1, PAL["gold_lo"])],
                                cx - r, cx + r), INK, 3 * s, shade=0.15, hilite=0.4, fill_is_grad=True)
    st = gfx.poly_mask(img.size, gfx.star_points(cx, cy - r * 0.3, r * 0.25, r * 0.11))
    gfx.paint(img, st, (255, 255, 240, 255))
    sparkle(img, cx + r * 0.8, cy - r * 0.9, r * 0.2)
    sparkle(img, cx - r * 0.9, cy - r * 0.2, r * 0.15)


def escape(img, cx, cy, r):
    """The monsters got away: an empty, torn net on the left, two monsters running off right."""
    s = SS
    # the ground they run on
    ground = gfx.ellipse_mask(img.size, (cx - r * 2.2, cy + r * 0.55, cx + r * 2.2, cy + r * 0.85))
    gfx.paint(img, gfx.blur(ground, r * 0.08), (20, 14, 40, 255), 0.55)
    # the empty net, lying open with a hole torn in it
    nx, ny, nr = cx - r * 1.05, cy + r * 0.15, r * 0.62
    bag = gfx.ellipse_mask(img.size, (nx - nr, ny - nr * 0.8, nx + nr, ny + nr * 0.6))
    ropes = gfx.mask(img.size)
    d = ImageDraw.Draw(ropes)
    for k in range(-5, 6):
        d.line([(nx + k * nr * 0.3 - nr, ny - nr), (nx + k * nr * 0.3 + nr, ny + nr)], fill=255, width=int(2.2 * s))
        d.line([(nx + k * nr * 0.3 + nr, ny - nr), (nx + k * nr * 0.3 - nr, ny + nr)], fill=255, width=int(2.2 * s))
    rim = gfx.subtract(gfx.grow(bag, 2.5 * s), bag)
    hole = gfx.ellipse_mask(img.size, (nx + nr * 0.15, ny - nr * 0.45, nx + nr * 0.95, ny + nr * 0.3))
    ropes = gfx.subtract(gfx.union(gfx.intersect(ropes, bag), rim), hole)
    gfx.paint(img, gfx.grow(ropes, s), rgba(INK))
    gfx.paint(img, ropes, (230, 218, 186, 255))
    # frayed ends around the hole
    for a in (-60, -10, 40, 95):
        ax = nx + nr * 0.55 + math.cos(math.radians(a)) * nr * 0.42
        ay = ny - nr * 0.07 + math.sin(math.radians(a)) * nr * 0.38
        end = gfx.thick_line_mask(img.size, [(ax, ay), (ax + math.cos(math.radians(a)) * nr * 0.2, ay + math.sin(math.radians(a)) * nr * 0.2)], 2 * s)
        gfx.paint(img, gfx.grow(end, s), rgba(INK))
        gfx.paint(img, end, (230, 218, 186, 255))
    # two monsters running to the right, leaning forward, speed lines behind them
    runners = ((cx + r * 0.55, cy + r * 0.05, r * 0.42, (150, 110, 240)),
               (cx + r * 1.45, cy - r * 0.1, r * 0.36, (110, 210, 120)))
    # every speed line first, so that no runner's lines cross the other runner
    for mx, my, mr, _ in runners:
        for k, dy in enumerate((-0.35, 0.0, 0.35)):
            ln = gfx.thick_line_mask(img.size, [(mx - mr * (1.4 + 0.25 * k), my + dy * mr), (mx - mr * (2.3 + 0.25 * k), my + dy * mr)], 2.4 * s)
            gfx.paint(img, ln, (255, 255, 255, 255), 0.55)
    for mx, my, mr, col in runners:
        for side in (-1, 1):
            leg = gfx.thick_line_mask(img.size, [(mx + side * mr * 0.3, my + mr * 0.6), (mx + side * mr * 0.65, my + mr * 1.05)], mr * 0.2)
            gfx.shape(img, leg, darken(col, 0.25), INK, 2 * s, shade=0, hilite=0)
        body = gfx.ellipse_mask(img.size, (mx - mr, my - mr * 0.9, mx + mr, my + mr * 0.85))
        gfx.shape(img, body, col, INK, 2.5 * s, shade=0.25, hilite=0.35)
        for ex in (0.2, 0.6):
            eye = gfx.ellipse_mask(img.size, (mx + mr * ex - mr * 0.17, my - mr * 0.45, mx + mr * ex + mr * 0.17, my - mr * 0.05))
            gfx.paint(img, gfx.grow(eye, s), rgba(INK))
            gfx.paint(img, eye, (255, 255, 255, 255))
            pupil = gfx.ellipse_mask(img.size, (mx + mr * ex, my - mr * 0.33, mx + mr * ex + mr * 0.12, my - mr * 0.17))
            gfx.paint(img, pupil, rgba(INK))
        grin = gfx.mask(img.size)
        ImageDraw.Draw(grin).arc((mx + mr * 0.05, my - mr * 0.1, mx + mr * 0.75, my + mr * 0.45), 20, 160, fill=255, width=int(2.4 * s))
        gfx.paint(img, grin, rgba(INK))
        puff = gfx.ellipse_mask(img.size, (mx - mr * 1.2, my + mr * 0.75, mx - mr * 0.6, my + mr * 1.15))
        gfx.paint(img, gfx.blur(puff, s * 2), (220, 220, 240, 255), 0.6)


def level_caption():
    """LevelStr.png: a ribbon whose centre medallion holds the level number (scale 0.7 digits)."""
    w, h = 300, 80
    img = gfx.canvas(w, h)
    rib = widgets.ribbon(w, 58, " ", colour=((255, 130, 110), (180, 40, 60)))
    img.alpha_composite(rib.resize((w * SS, 58 * SS), gfx.Image.LANCZOS), (0, 12 * SS))
    cx, cy = w * SS / 2, h * SS / 2
    r = 32 * SS  # with its ink (3) and a short shadow (1 down), clear of the picture's edge
    m = gfx.ellipse_mask(img.size, (cx - r, cy - r, cx + r, cy + r))
    gfx.drop_shadow(img, gfx.grow(m, 3 * SS), 0, SS, SS)
    gfx.shape(img, m, gfx.rgrad(img.size, (cx - r * 0.3, cy - r * 0.3), r * 1.4, [(0, PAL["gold_hi"]), (0.5, PAL["gold"]), (1, PAL["gold_lo"])]),
              INK, 3 * SS, shade=0.2, hilite=0.4)
    inner = gfx.ellipse_mask(img.size, (cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8))
    gfx.paint(img, inner, gfx.vgrad(img.size, [(0, (70, 40, 110)), (1, (40, 20, 70))]))
    # The caption on the left only: nothing beside the number that could read as a star or a dot.
    gfx.caption(img, "Level", cx - 84 * SS, cy - SS, 24 * SS, TXT_TOP, TXT_BOT, max_w=70 * SS)
    return gfx.finish_clean(img, w, h)


def round_icon_button(colour, icon, d=100):
    return widgets.round_button(d, colour, icon)


def icon_check(img, cx, cy, r):
    m = gfx.thick_line_mask(img.size, [(cx - r * 0.45, cy), (cx - r * 0.1, cy + r * 0.35), (cx + r * 0.5, cy - r * 0.4)], r * 0.24)
    gfx.paint(img, gfx.grow(m, max(2, int(r * 0.08))), rgba(INK))
    gfx.paint(img, m, (255, 255, 255, 255))


def icon_map(img, cx, cy, r):
    pts = [(cx - r * 0.55, cy - r * 0.35), (cx - r * 0.2, cy - r * 0.5), (cx + r * 0.2, cy - r * 0.35), (cx + r * 0.55, cy - r * 0.5),
           (cx + r * 0.55, cy + r * 0.4), (cx + r * 0.2, cy + r * 0.55), (cx - r * 0.2, cy + r * 0.4), (cx - r * 0.55, cy + r * 0.55)]
    m = gfx.poly_mask(img.size, pts)
    gfx.paint(img, gfx.grow(m, max(2, int(r * 0.08))), rgba(INK))
    gfx.paint(img, m, (255, 250, 230, 255))
    path = gfx.thick_line_mask(img.size, [(cx - r * 0.4, cy + r * 0.3), (cx - r * 0.05, cy), (cx + r * 0.1, cy + r * 0.15), (cx + r * 0.35, cy - r * 0.25)], r * 0.08)
    gfx.paint(img, path, (230, 80, 80, 255))
    st = gfx.poly_mask(img.size, gfx.star_points(cx + r * 0.35, cy - r * 0.25, r * 0.16, r * 0.07))
    gfx.paint(img, st, rgba(PAL["gold"]))


# GoldBg.png, the panel of the four shops, stands centred at (454.4, 320) (at (568, 320) in the
# skill shop). Its close button is drawn 284 right of and 128 above that centre (272.64 and
# 134.4 in the skill shop), and its lowest buy buttons reach down to 256 below it. So the panel
# is drawn from 133 above the centre down to 300 below it, 592 wide: each close button sits on
# its top-right corner, every buy button inside with at least 10 units between it and the frame's
# inner line (the gift pack's Claim reaches down to 60), and the title ribbons ride on its top
# edge. The rows above the panel are transparent.
SHOP_W, SHOP_H = 600, 604
SHOP_PANEL_TOP, SHOP_PANEL_BOTTOM, SHOP_PANEL_HALF_W = 133, 300, 296


def shop_panel():
    img = gfx.Image.new("RGBA", (SHOP_W, SHOP_H), (0, 0, 0, 0))
    ph = SHOP_PANEL_TOP + SHOP_PANEL_BOTTOM
    panel = widgets.panel(2 * SHOP_PANEL_HALF_W, ph)
    img.alpha_composite(panel, (SHOP_W // 2 - SHOP_PANEL_HALF_W, SHOP_H // 2 - SHOP_PANEL_TOP))
    return img


def riding_ribbon(w, h, text, colour, tall):
    """A title ribbon at the bottom of a taller clear picture: the skill shop stands its title at
    499.2, the other shops theirs at 448 on the panel's top edge; drawn 52 below the picture's
    centre, the skill shop's rides on that edge too, like the others'."""
    img = gfx.Image.new("RGBA", (w, tall), (0, 0, 0, 0))
    img.alpha_composite(widgets.ribbon(w, h, text, colour=colour), (0, tall - h))
    return img


def close_button():
    return widgets.round_button(66, "red", widgets.icon_close)


def buy_button(label="Buy", w=140, h=58, colour="green"):
    return widgets.button(w, h, colour, label)


def net_corner(w=220, h=220):
    """wang2.png: a cobweb net in the top-left corner."""
    img = gfx.canvas(w, h)
    s = SS
    m = gfx.mask(img.size)
    d = ImageDraw.Draw(m)
    lw = int(2.2 * s)
    for k in range(7):
        a = math.radians(k * 15)
        d.line([(0, 0), (math.cos(a) * w * s * 1.1, math.sin(a) * h * s * 1.1)], fill=255, width=lw)
    for ring in range(1, 6):
        rr = ring * w * s * 0.17
        pts = []
        for k in range(7):
            a = math.radians(k * 15)
            sag = 0.92 if k % 2 else 1.0
            pts.append((math.cos(a) * rr * sag, math.sin(a) * rr * sag))
        d.line(pts, fill=255, width=lw)
    # the threads thin out and end inside the picture: no strand is cut by its edge
    fade = gfx.rgrad(img.size, (0, 0), min(w, h) * s * 0.98, [(0, (0, 0, 0, 255)), (0.72, (0, 0, 0, 255)), (1, (0, 0, 0, 0))])
    m = gfx.intersect(m, fade.getchannel("A"))
    gfx.paint(img, gfx.blur(m, 3 * s), (150, 200, 255, 255), 0.5)
    gfx.paint(img, m, (230, 240, 255, 255), 0.9)
    return gfx.finish_soft(img, w, h, keep=("top", "left"))


def net_top(w=620, h=110):
    """wang.png: a fishing net with floats hanging from the top edge."""
    img = gfx.canvas(w, h)
    s = SS
    W, H = w * s, h * s
    m = gfx.mask(img.size)
    d = ImageDraw.Draw(m)
    lw = int(2.4 * s)
    n = 14
    pts_low = []
    for k in range(n + 1):
        x = k * W / n
        sag = H * (0.55 + 0.3 * math.sin(math.pi * k / n))
        pts_low.append((x, sag))
    for k in range(n + 1):
        x = k * W / n
        d.line([(x, 0), pts_low[k]], fill=255, width=lw)
    for row in range(1, 5):
        t = row / 5.0
        d.line([(p[0], p[1] * t) for p in pts_low], fill=255, width=lw)
    for k in range(n):
        a = pts_low[k]
        b = pts_low[k + 1]
        d.line([(a[0], 0), b], fill=120, width=lw)
        d.line([(b[0], 0), a], fill=120, width=lw)
    # the outer meshes fade out before the picture's ends
    ends = gfx.hgrad(img.size, [(0, (0, 0, 0, 0)), (0.06, (0, 0, 0, 255)), (0.94, (0, 0, 0, 255)), (1, (0, 0, 0, 0))])
    m = gfx.intersect(m, ends.getchannel("A"))
    gfx.paint(img, gfx.grow(m, s), rgba(INK), 0.7)
    gfx.paint(img, m, (220, 200, 150, 255))
    for k in range(1, n, 2):
        x, y = pts_low[k]
        f = gfx.ellipse_mask(img.size, (x - 8 * s, y - 6 * s, x + 8 * s, y + 10 * s))
        gfx.shape(img, f, (255, 120, 80), INK, 2 * s, shade=0.2, hilite=0.4)
    return gfx.finish_soft(img, w, h, keep=("top",))


def thread(w=240, h=430, reach=280):
    """xianshu.png, hanging from the top edge at x 908.8 in the shops and the sign-in: the
    spider's thread down to 40 units left of its centre at `reach`, and beside it two more
    strands with a star and a small moon, so the right of those screens is not left empty
    while their panels stand on the left."""
    img = gfx.canvas(w, h)
    s = SS
    cx = w * s / 2
    pts = gfx.bezier((cx, 0), (cx, reach * s * 0.5), (cx - 40 * s, reach * s * 0.6), (cx - 40 * s, reach * s))
    strands = [gfx.thick_line_mask(img.size, pts, 2.2 * s)]
    # the moon and the star with their glows (1.6 times their size, blurred) well inside the
    # picture: nothing of them is cut at its edge
    hangings = [(cx + 56 * s, 190 * s, "star"), (cx + 74 * s, 330 * s, "moon")]
    for x, y, _ in hangings:
        strands.append(gfx.thick_line_mask(img.size, [(x, 0), (x, y - 14 * s)], 1.6 * s))
    m = gfx.union(*strands)
    gfx.paint(img, gfx.blur(m, 2 * s), (180, 220, 255, 255), 0.6)
    gfx.paint(img, m, (240, 245, 255, 255))
    for x, y, kind in hangings:
        r = 16 * s
        glowm = gfx.ellipse_mask(img.size, (x - r * 1.6, y - r * 1.6, x + r * 1.6, y + r * 1.6))
        gfx.paint(img, gfx.blur(glowm, r * 0.6), (255, 230, 140, 255), 0.35)
        if kind == "star":
            widgets.star(img, x, y, r)
        else:
            crescent = gfx.subtract(gfx.ellipse_mask(img.size, (x - r, y - r, x + r, y + r)),
                                    gfx.ellipse_mask(img.size, (x - r * 0.45, y - r * 1.15, x + r * 1.35, y + r * 0.75)))
            gfx.shape(img, crescent, gfx.rgrad(img.size, (x - r * 0.5, y), r * 1.2, [(0, (255, 255, 230)), (1, (250, 200, 90))]),
                      INK, 2.5 * s, shade=0.1, hilite=0.3, fill_is_grad=True)
    return gfx.finish_soft(img, w, h, keep=("top",))


def spider(d=96, coin=False):
    img = gfx.canvas(d, d)
    s = d * SS
    c = s / 2
    for side in (-1, 1):
        for k in range(4):
            a = math.radians(-40 + k * 30)
            kx = c + side * math.cos(a) * s * 0.3
            ky = c + math.sin(a) * s * 0.25
            fx = c + side * math.cos(a) * s * 0.46
            fy = ky + s * 0.15
            leg = gfx.thick_line_mask(img.size, [(c, c + s * 0.05), (kx, ky - s * 0.08), (fx, fy)], s * 0.04)
            gfx.paint(img, gfx.grow(leg, SS), rgba(INK))
            gfx.paint(img, leg, (90, 60, 140, 255))
    body = gfx.ellipse_mask(img.size, (c - s * 0.22, c - s * 0.14, c + s * 0.22, c + s * 0.32))
    gfx.shape(img, body, (110, 70, 170), INK, 2.5 * SS, shade=0.3, hilite=0.4)
    head = gfx.ellipse_mask(img.size, (c - s * 0.16, c - s * 0.32, c + s * 0.16, c - s * 0.02))
    gfx.shape(img, head, (130, 90, 200), INK, 2.5 * SS, shade=0.2, hilite=0.4)
    for side in (-1, 1):
        e = gfx.ellipse_mask(img.size, (c + side * s * 0.07 - s * 0.06, c - s * 0.24, c + side * s * 0.07 + s * 0.06, c - s * 0.1))
        gfx.paint(img, e, (255, 255, 255, 255))
        p = gfx.ellipse_mask(img.size, (c + side * s * 0.06 - s * 0.03, c - s * 0.2, c + side * s * 0.06 + s * 0.03, c - s * 0.13))
        gfx.paint(img, p, rgba(INK))
    smile = gfx.mask(img.size)
    ImageDraw.Draw(smile).arc((c - s * 0.07, c - s * 0.14, c + s * 0.07, c - s * 0.04), 20, 160, fill=255, width=int(1.5 * SS))
    gfx.paint(img, smile, rgba(INK))
    gfx.paint(img, gfx.ellipse_mask(img.size, (c - s * 0.1, c + s * 0.05, c + s * 0.1, c + s * 0.2)), (255, 200, 80, 255), 0.8)
    if coin:
        # a gold coin hugged in its two front legs: the reward it dangles on its thread
        widgets.coin(img, c, c + s * 0.3, s * 0.15)
        for side in (-1, 1):
            arm = gfx.thick_line_mask(img.size, [(c + side * s * 0.2, c + s * 0.12), (c + side * s * 0.16, c + s * 0.3)], s * 0.045)
            gfx.paint(img, gfx.grow(arm, SS), rgba(INK))
            gfx.paint(img, arm, (110, 70, 170, 255))
    return gfx.finish_soft(img, d, d)


def offer_card(w, h, draw, label, colour=((90, 70, 160), (50, 36, 100))):
    img = gfx.canvas(w, h)
    s = SS
    box = widgets.inside(w, h)
    widgets.raised(img, box, 18 * s, colour, lip=4 * s, gloss=0.25)
    # the warm light behind the reward stays on the card: on a short card its blur reached past it
    glowm = gfx.ellipse_mask(img.size, (w * s * 0.15, h * s * 0.1, w * s * 0.85, h * s * 0.7))
    gfx.paint(img, gfx.intersect(gfx.blur(glowm, 12 * s), gfx.rrect_mask(img.size, box, 18 * s)),
              (255, 230, 150, 255), 0.35)
    draw(img, w * s / 2, h * s * 0.42, min(w, h) * s * 0.3)
    if label:
        gfx.caption(img, label, w * s / 2, h * s * 0.82, int(h * s * 0.16), TXT_TOP, (255, 220, 120), max_w=w * s * 0.85)
    return gfx.finish_clean(img, w, h)


def coin_pile(img, cx, cy, r, n=6):
    pos = [(-0.5, 0.35), (0.5, 0.35), (0, 0.35), (-0.25, 0.0), (0.25, 0.0), (0, -0.35), (-0.6, -0.1), (0.6, -0.1), (0, -0.7)]
    for k in range(min(n, len(pos))):
        dx, dy = pos[k]
        widgets.coin(img, cx + dx * r, cy + dy * r, r * 0.42)


# The day cards, 130 x 112; day 7, the week's prize, is the big card. Its centre stays where the
# calendar puts it, and at this size it keeps clear of day 6 beside it (8 units), days 3 and 4
# above it (9) and the sign-in button below (10).
DAY_CARD, BIG_DAY_CARD = (130, 112), (148, 126)


def signin_day(i):
    w, h = DAY_CARD if i < 6 else BIG_DAY_CARD
    rewards = ["5000"] + [gfx.TIMES + "50"] * 5 + [gfx.TIMES + "500"]
    colour = ((120, 90, 210), (60, 40, 130)) if i < 6 else ((255, 170, 60), (200, 90, 20))

    def draw(img, cx, cy, r):
        if i == 0:
            coin_pile(img, cx, cy + r * 0.1, r * 0.9, 6)
        else:
            hud.ammo_crate(img, cx, cy + r * 0.1, r * (0.9 if i < 6 else 1.05), hud.GUNS[min(i, 5)][0])
    img = gfx.canvas(w, h)
    card = offer_card(w, h, draw, rewards[i], colour)
    img.alpha_composite(card.resize(img.size, gfx.Image.LANCZOS))
    tag = gfx.rrect_mask(img.size, (6 * SS, 6 * SS, 62 * SS, 30 * SS), 10 * SS)
    gfx.paint(img, gfx.grow(tag, 2 * SS), rgba(INK))
    gfx.paint(img, tag, (255, 90, 110, 255))
    gfx.caption(img, "Day %d" % (i + 1), 34 * SS, 17 * SS, 17 * SS, TXT_TOP, TXT_BOT, max_w=52 * SS, shadow=False)
    return gfx.finish_clean(img, w, h)


# xueshou.png stands on a day card at 0.33 of its width and 0.6 of its height (43 and 67 units
# of a 130 x 112 card), just where the "Day N" tag is. The picture is larger than the stamp and
# the stamp is drawn off its centre, so it lands on the card's reward and leaves the tag clear.
STAMP_D, STAMP_PICTURE = 64, 116
STAMP_OFFSET = (22, 8)  # from the picture's centre to the stamp's, right and down


def stamp():
    d = STAMP_D
    one = gfx.canvas(d, d)
    s = d * SS
    c = s / 2
    ring = gfx.subtract(gfx.ellipse_mask(one.size, (3 * SS, 3 * SS, s - 3 * SS, s - 3 * SS)),
                        gfx.ellipse_mask(one.size, (9 * SS, 9 * SS, s - 9 * SS, s - 9 * SS)))
    disc = gfx.ellipse_mask(one.size, (3 * SS, 3 * SS, s - 3 * SS, s - 3 * SS))
    gfx.paint(one, gfx.grow(disc, 2 * SS), rgba(INK), 0.5)
    gfx.paint(one, disc, (60, 200, 90, 255), 0.7)
    gfx.paint(one, ring, (40, 160, 70, 255))
    icon_check(one, c, c, s * 0.42)
    mark = gfx.finish(one, d, d).rotate(-12, resample=3)
    img = gfx.Image.new("RGBA", (STAMP_PICTURE, STAMP_PICTURE), (0, 0, 0, 0))
    img.alpha_composite(mark, (STAMP_PICTURE // 2 + STAMP_OFFSET[0] - d // 2, STAMP_PICTURE // 2 + STAMP_OFFSET[1] - d // 2))
    return img


# qiandaodi.png stands centred at (397.6, 288); its sign-in button at (403.28, 96) is 72 high.
# The panel is drawn from y 452 (its title rides the top edge at 416) down to y 48, so the button
# stands inside it; the picture is 480 high and its top rows are transparent.
SIGNIN_W, SIGNIN_H, SIGNIN_PANEL_H = 620, 480, 404


def signin_panel():
    img = gfx.Image.new("RGBA", (SIGNIN_W, SIGNIN_H), (0, 0, 0, 0))
    img.alpha_composite(widgets.panel(SIGNIN_W, SIGNIN_PANEL_H), (0, SIGNIN_H - SIGNIN_PANEL_H))
    return img


def moon_sign():
    """qianyue.png: a crescent moon with a 'Daily' tag."""
    w, h = 200, 130
    img = gfx.canvas(w, h)
    s = SS
    cx, cy, r = 62 * s, 64 * s, 52 * s
    moon = gfx.subtract(gfx.ellipse_mask(img.size, (cx - r, cy - r, cx + r, cy + r)),
                        gfx.ellipse_mask(img.size, (cx - r * 0.5, cy - r * 1.1, cx + r * 1.3, cy + r * 0.8)))
    gfx.paint(img, gfx.blur(gfx.grow(moon, 4 * s), 8 * s), (255, 240, 170, 255), 0.6)
    gfx.shape(img, moon, gfx.rgrad(img.size, (cx - r * 0.5, cy), r * 1.2, [(0, (255, 255, 230)), (1, (250, 200, 90))]), INK, 3 * s,
              shade=0.1, hilite=0.3, fill_is_grad=True)
    gfx.caption(img, "Daily", 132 * s, 66 * s, 44 * s, (255, 255, 255), (255, 220, 130), max_w=120 * s)
    sparkle(img, 112 * s, 24 * s, 9 * s)
    sparkle(img, 176 * s, 100 * s, 7 * s)
    return gfx.finish_soft(img, w, h)


INFO_W, INFO_H = 490, 362


def info_page(w, h, title, lines):
    """Help and about pages: a panel, its title in the caption font, and the body in the rounded
    body font, one centred line each, all at the size that lets the longest line fit. A line
    that starts with "*" is a small heading in gold, in the caption font."""
    img = gfx.canvas(w, h)
    p = widgets.panel(w, h, title_h=0)
    img.alpha_composite(p.resize(img.size, gfx.Image.LANCZOS))
    s = SS
    gfx.caption(img, title, w * s / 2, 50 * s, 40 * s, (255, 250, 200), (255, 190, 60), max_w=w * s * 0.55)
    top, bottom = 84 * s, (h - 30) * s
    step = (bottom - top) / len(lines)
    px = int(step * 0.7)
    body = gfx.BODY_FONT_DEBIAN
    for ln in lines:
        px = min(px, gfx.fit_text_px(ln.lstrip("*"), (w - 84) * s, step, px, None if ln.startswith("*") else body))
    y = top + step / 2
    for ln in lines:
        if ln.startswith("*"):
            gfx.caption(img, ln[1:], w * s / 2, y, px, (255, 244, 180), (255, 196, 70), ow=int(px * 0.1), shadow=False)
        else:
            # plain light letters with a thin dark edge: read, not glanced at
            gfx.caption(img, ln, w * s / 2, y, px, (250, 248, 255), (226, 220, 252), ow=int(px * 0.07), shadow=False,
                        path=body)
        y += step
    return gfx.finish(img, w, h)


HELP_LINES = [
    "Tap, click or press Space to fire a net.",
    "A shot costs gold: gun cost " + gfx.TIMES + " bet.",
    "Big monsters pay more, escape more.",
    "Strong guns catch better, use ammo.",
    "Skills: pierce, triple shot, giant bull.",
    "Three tasks done: three stars, next level!",
    "Out of time? Your catches still count.",
    "Free gold in the chest every 5 minutes.",
]

def project_version():
    """The version the build gives the game (project(TORQAL VERSION ...) in CMakeLists.txt)."""
    import os
    import re
    with open(os.path.join(gfx.ROOT, "CMakeLists.txt")) as f:
        found = re.search(r"project\(\s*TORQAL\s+VERSION\s+([0-9.]+)", f.read())
    return found.group(1) if found else "?"


VERSION = project_version()

ABOUT_LINES = [
    "Catch the monsters of the night!",
    "Fire nets, earn gold, win the stars.",
    "*Version " + VERSION,
    "*Credits",
    "Game, art and music: the TORQAL team",
    "SDL2, SDL2_image, _mixer, _ttf: zlib licence",
    "Fonts: Leckerli One by Gesine Todt, Quicksand",
    "by its authors: SIL Open Font Licence 1.1",
    "Thank you for playing!",
]


def level_up_banner():
    w, h = 640, 300
    img = gfx.canvas(w, h)
    s = SS
    W, H = img.size
    rays = gfx.mask(img.size)
    d = ImageDraw.Draw(rays)
    cx, cy = W / 2, H / 2
    for k in range(18):
        a0, a1 = math.radians(k * 20), math.radians(k * 20 + 9)
        d.polygon([(cx, cy), (cx + math.cos(a0) * W, cy + math.sin(a0) * W), (cx + math.cos(a1) * W, cy + math.sin(a1) * W)], fill=255)
    fade = gfx.rgrad(img.size, (cx, cy), H * 0.5, [(0, (0, 0, 0, 255)), (1, (0, 0, 0, 0))]).getchannel("A")
    gfx.paint(img, gfx.intersect(rays, fade), (255, 230, 120, 255), 0.7)
    rib = widgets.ribbon(560, 130, " ", colour=((120, 230, 110), (30, 140, 60)))
    img.alpha_composite(rib.resize((560 * s, 130 * s), gfx.Image.LANCZOS), (40 * s, 120 * s))
    gfx.caption(img, "Level Up!", cx, 178 * s, 86 * s, (255, 255, 230), (255, 200, 40), max_w=440 * s)
    widgets.star(img, cx, 70 * s, 50 * s)
    widgets.star(img, cx - 110 * s, 92 * s, 32 * s)
    widgets.star(img, cx + 110 * s, 92 * s, 32 * s)
    for (x, y) in ((90, 60), (550, 70), (120, 270), (520, 265)):
        sparkle(img, x * s, y * s, 14 * s)
    return gfx.finish_clean(img, w, h)


def level_up_caption():
    """shengjiwz.png: the level-up notice; the gold amount stands at x 120 on its right, its
    digits centred 10 above the picture's bottom edge. The coin, the word and the plus are
    centred on the same line (about 12 above the bottom, as low as the coin's edge allows with
    its ink clear of the picture's edge), the plus well apart from the word. The word's drawing
    (outline and shadow included, which reach lower than its letters) is centred on the line and
    raised if its shadow would reach into the clear ring."""
    w, h = 118, 34
    img = gfx.canvas(w, h)
    s = SS
    floor = h * s - widgets.margins(0, 0)[0]  # nothing drawn below this
    r = 9 * s
    line = floor - r - max(2, int(r * 0.12))  # the coin's ink on the floor
    widgets.coin(img, 13 * s, line, r)
    word = gfx.canvas(w, h)
    gfx.caption(word, "Bonus", 55 * s, line, 22 * s, (255, 255, 255), (255, 220, 120), max_w=56 * s)
    _, y0, _, y1 = word.getchannel("A").getbbox()
    dy = min(line - (y0 + y1) / 2, floor - y1)
    img.alpha_composite(word.transform(word.size, gfx.Image.AFFINE, (1, 0, 0, 0, 1, -dy), gfx.Image.BICUBIC))
    widgets.icon_plus(img, 101 * s, line, 10 * s)
    return gfx.finish_clean(img, w, h)


# The skill shop stands its middle card 3.2 higher than the two beside it (291.2 against 288):
# that card is drawn 3 lower in its picture, so the three cards line up on the screen.
SKILL_CARD_DROP = (0, 3, 0)


def skill_card(kind, count, drop=0):
    def draw(img, cx, cy, r):
        icon = hud.skill_icon(kind, 90)
        icon = icon.resize((int(r * 2.2), int(r * 2.2)), gfx.Image.LANCZOS)
        img.alpha_composite(icon, (int(cx - icon.width / 2), int(cy - icon.height / 2)))
    names = ["Pierce", "Triple", "Giant"]
    img = gfx.canvas(150, 230)
    ch = 222  # 4 clear above and below the card, less the drop
    card = offer_card(150, ch, draw, gfx.TIMES + "%d" % count)
    img.alpha_composite(card.resize((150 * SS, ch * SS), gfx.Image.LANCZOS), (0, (4 + drop) * SS))
    gfx.caption(img, names[kind], 75 * SS, (33 + drop) * SS, 26 * SS, (255, 255, 255), (200, 240, 255),
                max_w=120 * SS)
    return gfx.finish_clean(img, 150, 230)


def ammo_offers():
    """zidan.png: five ammunition crates placed over their buy buttons, 520 x 300. A tile's colours
    run from 62 above its middle to 58 below it; the tile itself starts 56.5 above its middle, so
    that the upper row's tiles with their ink keep clear of the picture's top edge."""
    w, h = 520, 300
    img = gfx.canvas(w, h)
    s = SS
    left, top = 454.4 - w / 2, 256 + h / 2
    spots = [(284, 345), (454.4, 345), (624.8, 345), (340.8, 172), (568, 172)]
    for k, (x, y) in enumerate(spots):
        px, py = (x - left) * s, (top - y) * s
        card = gfx.rrect_mask(img.size, (px - 70 * s, py - 56.5 * s, px + 70 * s, py + 58 * s), 16 * s)
        gfx.paint(img, gfx.grow(card, 2 * s), rgba(INK), 0.8)
        gfx.paint(img, card, gfx.vgrad(img.size, [(0, (90, 70, 160)), (1, (50, 36, 100))], py - 62 * s, py + 58 * s))
        hud.ammo_crate(img, px - 12 * s, py - 8 * s, 42 * s, hud.GUNS[k + 1][0])
        g = hud.little_gun(k + 1, 46)
        g = g.resize((46 * s, 46 * s), gfx.Image.LANCZOS)
        img.alpha_composite(g, (int(px + 22 * s), int(py - 58 * s)))
        gfx.caption(img, gfx.TIMES + "150", px + 30 * s, py + 30 * s, 26 * s, TXT_TOP, (255, 220, 120), max_w=70 * s)
    return gfx.finish_clean(img, w, h)


# The won and lost dialogs write the gold and the catches on their result plate (EarningsPlate in
# dialogs/ResultSummary.cpp), centred RESULT_PLATE_RISE above the picture's middle: its face's
# middle, as its drop shadow falls below it.
RESULT_PLATE_SIZE = (306, 40)
RESULT_PLATE_RISE = 2


def result_plate(w=RESULT_PLATE_SIZE[0], h=RESULT_PLATE_SIZE[1]):
    """ResultPlate.png: the plate that hangs across the result panel's bottom edge, in the panels'
    own make: ink outline, a gold rim like their studs, the dark violet of their inset with its
    shade under the top, and a soft drop shadow; the game writes on it."""
    img = gfx.canvas(w, h)
    s = SS
    x0, y0, x1, y1 = widgets.inside(w, h)
    radius = int((y1 - y0) * 0.36)
    outer = gfx.rrect_mask(img.size, (x0, y0, x1, y1), radius)
    gfx.drop_shadow(img, outer, 0, widgets.SHADOW_DY, widgets.SHADOW_BLUR, opacity=widgets.SHADOW_OPACITY)
    gfx.paint(img, outer, rgba(INK))
    ow = int(1.5 * s)
    rim_box = (x0 + ow, y0 + ow, x1 - ow, y1 - ow)
    rim = gfx.rrect_mask(img.size, rim_box, radius - ow)
    gfx.paint(img, rim, gfx.vgrad(img.size, [(0, rgba(PAL["gold_hi"])), (0.45, rgba(PAL["gold"])),
                                             (1, rgba(PAL["gold_lo"]))], rim_box[1], rim_box[3]))
    gfx.paint(img, gfx.subtract(rim, gfx.shift(rim, 0, s)), (255, 255, 255, 255), 0.5)
    rw = int(2.5 * s)
    in_box = (rim_box[0] + rw, rim_box[1] + rw, rim_box[2] - rw, rim_box[3] - rw)
    inset = gfx.rrect_mask(img.size, in_box, max(s, radius - ow - rw))
    gfx.paint(img, gfx.grow(inset, s), darken(PAL["gold_lo"], 0.55))
    gfx.paint(img, inset, gfx.vgrad(img.size, [(0, (34, 26, 70)), (1, (54, 40, 100))], in_box[1], in_box[3]))
    shade = gfx.subtract(inset, gfx.shift(inset, 0, 3 * s))
    gfx.paint(img, gfx.intersect(gfx.blur(shade, 2 * s), inset), (0, 0, 0, 255), 0.5)
    return gfx.finish_clean(img, w, h)


def owned_plate(w=126, h=56):
    """AmmoOwned.png: over the buy button of a gun whose ammunition is unlimited: a sunken grey
    plate with a check and "Owned", so the tile offers no buy."""
    img = gfx.canvas(w, h)
    s = SS
    box = widgets.inside(w, h)
    face = widgets.raised(img, box, int((box[3] - box[1]) * 0.42),
                          ((120, 128, 150), (70, 74, 96)), lip=2 * s, gloss=0.15)
    fx0, fy0, fx1, fy1 = face
    icon_check(img, fx0 + 22 * s, (fy0 + fy1) / 2, 13 * s)
    gfx.caption(img, "Owned", (fx0 + fx1) / 2 + 14 * s, (fy0 + fy1) / 2 - s, int((fy1 - fy0) * 0.56),
                (255, 255, 255), (220, 230, 240), max_w=(fx1 - fx0) * 0.62)
    return gfx.finish_clean(img, w, h)


# The offer's "x150" stands 30 right of and 49.4 above its buy button's centre.
OWNED_COVER_OFFSET = (30, 49.4)


def unlimited_cover(w=72, h=34):
    """AmmoUnlimited.png: over a tile's "x150", just large enough to hide it, in the tile's own
    colours at that height (the tile's colours run from (90, 70, 160) 62 above its middle to
    (50, 36, 100) 120 lower;
    the cover spans 13 to 47 below the middle of it), with the infinity sign. The "x150" with its
    outline is 68 x 30, all the picture holds inside its clear ring: the cover fills that, drawn
    pixel by pixel with a sharp, square edge (in the tile's colours an edge does not show, while a
    reduced edge rings into a light line)."""
    top, bottom = (90, 70, 160), (50, 36, 100)
    t0, t1 = (62 + 30 - h / 2) / 120, (62 + 30 + h / 2) / 120
    e = gfx.EDGE_RING
    out = gfx.Image.new("RGBA", (w, h), (0, 0, 0, 0))
    for y in range(e, h - e):
        colour = gfx.mix(top, bottom, t0 + (t1 - t0) * (y + 0.5) / h)
        out.paste(colour, (e, y, w - e, y + 1))
    sign = gfx.canvas(w, h)
    hud.infinity_mark(sign, w * SS / 2, h * SS / 2, 48, 26)
    out.alpha_composite(gfx.finish_clean(sign, w, h))
    return out


# The sign-in marks today's card: a glow behind it (a child drawn under the card, centred, and
# stretched to the big card's size) and a "Today" tag at its top right (the "Day N" tag holds the
# top left), centred TODAY_TAG units left of and below the card's top right corner.
TODAY_TAG = (34, 19)


def day_glow(w=130, h=112, pad=22):
    """QiandaoGlow.png: a warm halo in the shape of a day card, larger than it."""
    img = gfx.canvas(w + 2 * pad, h + 2 * pad)
    s = SS
    card = gfx.rrect_mask(img.size, (pad * s, pad * s, (w + pad) * s, (h + pad) * s), 18 * s)
    gfx.paint(img, gfx.blur(gfx.grow(card, 9 * s), 9 * s), (255, 214, 90, 255))
    gfx.paint(img, gfx.blur(gfx.grow(card, 4 * s), 3 * s), (255, 246, 190, 255))
    return gfx.finish_soft(img, w + 2 * pad, h + 2 * pad, fade=8)


def today_tag(w=50, h=26):
    img = gfx.canvas(w, h)
    s = SS
    e = widgets.margins(0, 0)[0] + int(1.5 * s)  # the tag's edge, its ink clear of the picture's edge
    tag = gfx.rrect_mask(img.size, (e, e, w * s - e, h * s - e), 8 * s)
    gfx.paint(img, gfx.grow(tag, 1.5 * s), rgba(INK))
    gfx.paint(img, tag, gfx.vgrad(img.size, [(0, (255, 236, 120)), (1, (255, 170, 30))], e, h * s - e))
    gfx.caption(img, "Today", w * s / 2, h * s / 2, 16 * s, (255, 255, 255), (255, 246, 220), outline=INK,
                max_w=w * s - 2 * e - 2 * s, max_h=h * s - 2 * e, shadow=False)
    return gfx.finish_clean(img, w, h)


def gold_offer(amount, coins, shift=0):
    """A gold card, 200 x 180; shift > 0 widens the picture on the right, so that the card stands
    that many units left of the picture's centre (over its buy button)."""
    def draw(img, cx, cy, r):
        coin_pile(img, cx, cy + r * 0.2, r * 1.0, coins)
    card = offer_card(200, 180, draw, amount)
    if not shift:
        return card
    w = 200 + int(round(2 * shift))
    img = gfx.Image.new("RGBA", (w, 180), (0, 0, 0, 0))
    img.alpha_composite(card, (0, 0))
    return img


def gift_contents():
    w, h = 480, 250
    img = gfx.canvas(w, h)
    s = SS
    card = gfx.rrect_mask(img.size, (4 * s, 4 * s, (w - 4) * s, (h - 4) * s), 20 * s)
    gfx.paint(img, gfx.grow(card, 2 * s), rgba(INK), 0.8)
    gfx.paint(img, card, gfx.vgrad(img.size, [(0, (90, 70, 160)), (1, (50, 36, 100))]))
    coin_pile(img, 90 * s, 100 * s, 60 * s, 9)
    gfx.caption(img, "5000", 90 * s, 200 * s, 34 * s, TXT_TOP, (255, 220, 120))
    for k in range(5):
        x = (200 + k * 58) * s
        hud.ammo_crate(img, x, 100 * s, 30 * s, hud.GUNS[k + 1][0])
    gfx.caption(img, gfx.TIMES + "50 each gun", 345 * s, 200 * s, 32 * s, TXT_TOP, (255, 220, 120), max_w=260 * s)
    plus = gfx.mask(img.size)
    widgets.icon_plus(img, 170 * s, 100 * s, 16 * s)
    return gfx.finish(img, w, h)


def build(out):
    out["Pausedi.png"] = backdrop_half()
    out["Pause_Bj.png"] = hanging_panel()
    # stands at (363.52, 448), just inside the board's left border (x 316): small enough to stay off it
    out["Pause_Bianfu.png"] = bat(84, 56)
    out["Pause_BiaoTi.png"] = widgets.ribbon(300, 76, "Paused", colour=((150, 120, 255), (80, 50, 190)))
    out["Btn_Pause_1.png"] = big_button(150, 118, "orange", widgets.icon_retry)
    out["Btn_Pause_2.png"] = big_button(150, 118, "green", widgets.icon_play)
    out["Btn_Pause_3.png"] = big_button(150, 118, "blue", widgets.icon_home)
    out["ChongFu.png"] = widgets.caption_pic("Restart", 126, 40)
    out["JiXu.png"] = widgets.caption_pic("Resume", 126, 40)
    out["Menu.png"] = widgets.caption_pic("Map", 126, 40)
    out["shengli.png"] = result_panel(True)
    out["LoseBg.png"] = result_panel(False)
    out["LevelStr.png"] = level_caption()
    out["bianfu.png"] = bat(72, 150, hang=True)
    out["queding.png"] = round_icon_button("green", icon_check)
    out["chonglai.png"] = round_icon_button("orange", widgets.icon_retry)
    out["btnback.png"] = round_icon_button("blue", icon_map)
    out["GoldBg.png"] = shop_panel()
    out["BtnClose.png"] = close_button()
    # 126 wide: the skill shop's outer buy buttons (x 374.88 and 761.12) stay inside its panel's inset
    out["BtnBuy.png"] = buy_button(w=126, h=56)
    out["18btnbuy.png"] = buy_button("Claim", 210, 72, "orange")
    out["wang.png"] = net_top()
    out["wang2.png"] = net_corner()
    out["xianshu.png"] = thread()
    # the spider on the right of the shops and the sign-in balances their panels on the left
    out["zhizhu.png"] = spider(128, coin=True)
    out["zidanshop.png"] = widgets.ribbon(320, 76, "Ammo Shop", colour=((110, 200, 255), (36, 90, 200)))
    out["coinshop.png"] = widgets.ribbon(320, 76, "Gold Shop", colour=((255, 210, 90), (210, 120, 20)))
    out["CZLBBT.png"] = widgets.ribbon(320, 76, "Gift Pack", colour=((255, 120, 160), (180, 40, 90)))
    # at y 499.2, above the panel's top edge (y 453): it hangs down to it on two cords
    out["SkillBT.png"] = riding_ribbon(320, 76, "Skills", ((190, 140, 255), (96, 50, 180)), 180)
    out["QiandaoBiaoTi.png"] = widgets.ribbon(320, 64, "Daily Reward", colour=((255, 130, 110), (180, 40, 60)))
    out["zidan.png"] = ammo_offers()
    out["AmmoOwned.png"] = owned_plate()
    out["ResultPlate.png"] = result_plate()
    out["AmmoUnlimited.png"] = unlimited_cover()
    out["QiandaoGlow.png"] = day_glow()
    out["QiandaoToday.png"] = today_tag()
    out["Gold1.png"] = gold_offer("500", 4)
    # drawn at x 590.72 over the buy button at x 568: the card stands 22.72 left of its centre
    out["Gold2.png"] = gold_offer("1500", 9, shift=22.72)
    out["czlbnr.png"] = gift_contents()
    out["SkillItem0.png"] = skill_card(2, 2, SKILL_CARD_DROP[0])
    out["SkillItem1.png"] = skill_card(1, 3, SKILL_CARD_DROP[1])
    out["SkillItem2.png"] = skill_card(0, 2, SKILL_CARD_DROP[2])
    for i in range(7):
        out["QiandaoItem%d.png" % i] = signin_day(i)
    out["xueshou.png"] = stamp()
    out["qiandaodi.png"] = signin_panel()
    out["qianyue.png"] = moon_sign()
    out["BtnQianDao.png"] = widgets.button(210, 72, "green")
    out["QianDaoWZ.png"] = widgets.caption_pic("Sign in", 150, 46)
    # the exit picture stands 227 right and 166 above each page's centre: at its top-right corner
    out["Helpbg.png"] = info_page(INFO_W, INFO_H, "How to play", HELP_LINES)
    out["mzsm.png"] = info_page(INFO_W, INFO_H, "About", ABOUT_LINES)
    out["exit.png"] = close_button()
    out["Levelup.png"] = level_up_banner()
    out["shengjiwz.png"] = level_up_caption()
