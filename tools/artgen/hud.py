"""Battle display: bars, boxes, HUD buttons, guns, bullets, muzzle fire, skill
buttons and the seventeen task icons.

Sizes follow the battle layout: gun slots stand 80 units apart (slot pictures
74 wide, the turning selection ring 80), skill buttons 90.88 apart (84 wide).
"""
import math

import numpy as np
from PIL import ImageDraw

import gfx
import monsters
import tables
import widgets
from gfx import PAL, rgba, lighten, darken
from title import sparkle

SS = gfx.SS
INK = PAL["ink"]


def _ink(img, m, w=2):
    gfx.paint(img, gfx.grow(m, w * SS), rgba(INK))


# ----------------------------------------------------------------- frames
# The console along the bottom edge. The cannon turns at (568, 51.2) under the display, so the
# console leaves it a notch: the strip stops short of it on both sides and only the low dome
# (Game_UI_Box_WpnCost.png, 44 high) stands under its hub. The strip is 58 high, so the coin
# that flies to (70, 70), its rising number and the level-up notice at (113.6, 89.6), all drawn
# under the display, stay in sight above it.
CONSOLE_H = 58
NOTCH_RX, NOTCH_RY = 112, 74      # the notch: an ellipse centred at (the screen's middle, CONSOLE_H + 16)
DOME_W, DOME_H = 152, 44


def base_overlay():
    """uidi.png: full-screen, transparent except the console along the bottom."""
    W, H = tables.DESIGN_W, tables.DESIGN_H
    img = gfx.canvas(W, H, 2)
    s = 2
    sw, sh = img.size
    strip = gfx.mask(img.size)
    d = ImageDraw.Draw(strip)
    d.rounded_rectangle((-40 * s, sh - CONSOLE_H * s, sw + 40 * s, sh + 40 * s), radius=22 * s, fill=255)
    ncy = sh - (CONSOLE_H + 16) * s
    notch = gfx.ellipse_mask(img.size, (tables.DESIGN_CX * s - NOTCH_RX * s, ncy - NOTCH_RY * s, tables.DESIGN_CX * s + NOTCH_RX * s, ncy + NOTCH_RY * s))
    strip = gfx.subtract(strip, gfx.grow(notch, 2 * s))
    gfx.paint(img, gfx.blur(gfx.shift(strip, 0, -6 * s), 8 * s), (0, 0, 0, 255), 0.5)
    gfx.paint(img, gfx.grow(strip, 3 * s), rgba(INK))
    gfx.paint(img, strip, gfx.vgrad(img.size, [(0, (78, 58, 130, 235)), (1, (30, 20, 60, 245))], sh - CONSOLE_H * s, sh))
    rim = gfx.subtract(strip, gfx.shift(strip, 0, 4 * s))
    gfx.paint(img, rim, (190, 170, 255, 255), 0.7)
    # rivets along the strip, none in the notch; a rivet that the gold shop's round + button
    # (54 wide at x 249.92) would half cover moves clear of it rather than peek out behind it
    plus_left, plus_right = 249.92 - 27, 249.92 + 27
    for x in range(30, tables.DESIGN_W, 120):
        if abs(x - tables.DESIGN_CX) < NOTCH_RX + 12:
            continue
        if plus_left - 8 < x < plus_right + 8:
            x = plus_right + 14
        cx, cy = x * s, sh - (CONSOLE_H - 10) * s
        widgets.stud(img, cx, cy, 4 * s)
    out = img.resize((W, H), gfx.Image.LANCZOS)
    return gfx.clean_alpha(out)


def top_bar():
    w, h = 300, 66
    img = gfx.canvas(w, h)
    W, H = w * SS, h * SS
    # it hangs from the screen's top edge; its sides and its shadow below stay clear of the
    # picture's other edges
    side, _, bottom = widgets.margins()
    # its corners rounded on a larger canvas: at the picture's edge the rounding would spread
    pad = 8 * SS
    pts = [(side + pad, 0), (W - side + pad, 0), (W - 30 * SS + pad, H - bottom + pad), (30 * SS + pad, H - bottom + pad)]
    m = gfx.poly_mask((W + 2 * pad, H + 2 * pad), pts)
    m = gfx.shrink(gfx.grow(m, 6 * SS), 6 * SS).crop((pad, pad, pad + W, pad + H))
    gfx.drop_shadow(img, m, 0, widgets.SHADOW_DY, widgets.SHADOW_BLUR)
    gfx.paint(img, m, rgba(INK))
    inner = gfx.shrink(m, 3 * SS)
    gfx.paint(img, inner, gfx.vgrad(img.size, [(0, (60, 40, 110)), (1, (110, 80, 190))]))
    slot = gfx.rrect_mask(img.size, (70 * SS, 10 * SS, 230 * SS, 54 * SS), 14 * SS)
    gfx.paint(img, slot, (20, 14, 40, 255), 0.85)
    gfx.paint(img, gfx.subtract(inner, gfx.shift(inner, 0, -3 * SS)), (200, 180, 255, 255), 0.5)
    # little clock icons at the sides
    for cx in (40 * SS, 260 * SS):
        c = gfx.ellipse_mask(img.size, (cx - 13 * SS, 19 * SS, cx + 13 * SS, 45 * SS))
        _ink(img, c)
        gfx.paint(img, c, (255, 246, 220, 255))
        hands = gfx.union(gfx.thick_line_mask(img.size, [(cx, 32 * SS), (cx, 23 * SS)], 3 * SS),
                          gfx.thick_line_mask(img.size, [(cx, 32 * SS), (cx + 7 * SS, 34 * SS)], 3 * SS))
        gfx.paint(img, hands, rgba(INK))
    return gfx.finish_clean(img, w, h)


def gold_box():
    w, h = 196, 52
    img = gfx.canvas(w, h)
    widgets.raised(img, widgets.inside(w, h), 22 * SS, ((70, 50, 120), (40, 26, 80)), lip=3 * SS, gloss=0.25)
    slot = gfx.rrect_mask(img.size, (60 * SS, 10 * SS, (w - 10) * SS, (h - 12) * SS), 12 * SS)
    gfx.paint(img, slot, (18, 12, 36, 255), 0.85)
    widgets.coin(img, 30 * SS, 25 * SS, 19 * SS)
    return gfx.finish_clean(img, w, h)


def plus_button(colour="green", d=54):
    return widgets.round_button(d, colour, widgets.icon_plus)


def pause_button():
    return widgets.round_button(72, "purple", widgets.icon_pause)


def double_button():
    """Multiplier button: the number ('0%d') sits in the left window, an 'x' bet arrow at the right."""
    w, h = 150, 60
    img = gfx.canvas(w, h)
    fb = widgets.raised(img, widgets.inside(w, h), 24 * SS, "orange", lip=5 * SS)
    win = gfx.rrect_mask(img.size, (16 * SS, 10 * SS, 90 * SS, 46 * SS), 12 * SS)
    gfx.paint(img, win, (60, 24, 10, 255), 0.7)
    gfx.caption(img, gfx.TIMES, 104 * SS, 26 * SS, 30 * SS, (255, 255, 255), (255, 230, 180))
    # the arrow with its ink inside the face's outline
    arrow = gfx.poly_mask(img.size, [(123 * SS, 34 * SS), (132.5 * SS, 15 * SS), (142 * SS, 34 * SS)])
    _ink(img, arrow)
    gfx.paint(img, arrow, (120, 240, 90, 255))
    return gfx.finish_clean(img, w, h)


def weapon_slot(selected=False):
    if selected:
        d = 80
        img = gfx.canvas(d, d)
        s = d * SS
        c = s / 2
        outer = gfx.ellipse_mask(img.size, (4 * SS, 4 * SS, s - 4 * SS, s - 4 * SS))
        ring = gfx.subtract(outer, gfx.ellipse_mask(img.size, (10 * SS, 10 * SS, s - 10 * SS, s - 10 * SS)))
        # the glow spreads inward over the slot; outward only as far as the ring's ink, which
        # stays clear of the picture's edge
        glow = (255, 220, 80, 255)
        gfx.paint(img, gfx.intersect(gfx.blur(gfx.grow(ring, 2 * SS), 4 * SS), outer), glow, 0.8)
        gfx.paint(img, gfx.subtract(gfx.blur(ring, SS), outer), glow, 0.8)
        _ink(img, ring, 1.5)
        gfx.paint(img, ring, gfx.rgrad(img.size, (c, c), c, [(0, PAL["gold_hi"]), (0.8, PAL["gold"]), (1, PAL["gold_lo"])]))
        # four sparkles: the ring turns by quarter turns, so it looks the same in every step
        for k in range(4):
            a = math.radians(45 + k * 90)
            sparkle(img, c + math.cos(a) * (s / 2 - 8 * SS), c + math.sin(a) * (s / 2 - 8 * SS), 7 * SS)
        return gfx.finish_clean(img, d, d)
    d = 74
    img = gfx.canvas(d, d)
    s = d * SS
    e = widgets.margins(0, 0)[0] + 2 * SS  # the frame's edge, its ink clear of the picture's edge
    m = gfx.rrect_mask(img.size, (e, e, s - e, s - e), 18 * SS)
    gfx.paint(img, gfx.grow(m, 2 * SS), rgba(INK))
    gfx.paint(img, m, gfx.vgrad(img.size, [(0, (70, 56, 130)), (1, (34, 24, 70))]))
    inner = gfx.rrect_mask(img.size, (9 * SS, 9 * SS, s - 9 * SS, s - 9 * SS), 14 * SS)
    gfx.paint(img, inner, gfx.rgrad(img.size, (s / 2, s * 0.4), s * 0.5, [(0, (60, 60, 130)), (1, (22, 16, 50))]))
    gfx.paint(img, gfx.subtract(m, gfx.shift(m, 0, 3 * SS)), (190, 170, 255, 255), 0.5)
    return gfx.finish_clean(img, d, d)


def cost_base():
    """Game_UI_Box_WpnCost.png: the low dome on the bottom edge under the cannon's hub; the
    shot's cost plate stands on it. Narrow enough to leave the bet button's arrow clear."""
    w, h = DOME_W, DOME_H
    img = gfx.canvas(w, h)
    W, H = w * SS, h * SS
    e = widgets.margins(0, 0)[0] + 3 * SS  # it stands on the bottom edge; its ink clear of the others
    m = gfx.ellipse_mask(img.size, (e, e, W - e, H * 2))
    gfx.paint(img, gfx.grow(m, 3 * SS), rgba(INK))
    gfx.paint(img, m, gfx.vgrad(img.size, [(0, (150, 130, 210)), (0.4, (90, 70, 160)), (1, (40, 30, 80))], 5 * SS, H))
    inner = gfx.ellipse_mask(img.size, (18 * SS, 16 * SS, W - 18 * SS, H * 2 - 12 * SS))
    gfx.paint(img, inner, gfx.vgrad(img.size, [(0, (50, 36, 96)), (1, (30, 20, 60))], 16 * SS, H))
    gfx.paint(img, gfx.subtract(m, gfx.shift(m, 0, 4 * SS)), (220, 200, 255, 255), 0.6)
    for k in range(5):
        a = math.radians(205 + k * 32.5)
        cx, cy = W / 2 + math.cos(a) * (W / 2 - 11 * SS), H + math.sin(a) * (H - 11 * SS) + 4 * SS
        widgets.stud(img, cx, cy, 3.5 * SS)
    return gfx.finish_clean(img, w, h)


def cost_plate():
    w, h = 84, 30
    img = gfx.canvas(w, h)
    e = widgets.margins(0, 0)[0] + 2 * SS  # the plate's edge, its ink clear of the picture's edge
    m = gfx.rrect_mask(img.size, (e, e, w * SS - e, h * SS - e), min(13 * SS, h * SS // 2 - e))
    gfx.paint(img, gfx.grow(m, 2 * SS), rgba(INK))
    gfx.paint(img, m, gfx.vgrad(img.size, [(0, (30, 20, 60)), (1, (60, 40, 110))]))
    widgets.coin(img, 14 * SS, 15 * SS, 9 * SS)
    return gfx.finish_clean(img, w, h)


# ----------------------------------------------------------------- guns
GUNS = [  # body colour, accent, barrels, barrel width factor
    ((110, 200, 255), (40, 90, 200), 1, 0.8),
    ((120, 230, 120), (30, 140, 60), 1, 0.95),
    ((255, 200, 80), (210, 110, 20), 2, 0.8),
    ((255, 120, 160), (190, 40, 90), 2, 0.95),
    ((190, 140, 255), (100, 50, 200), 3, 0.85),
    ((255, 90, 70), (150, 20, 30), 3, 1.0),
]


# The game lights the muzzle fire FIRE_AT units from the cannon's turning point (0.4 of the
# cannon's height) along the barrel and draws it under the cannon, so every barrel's mouth (the
# outer edge of its muzzle's ink) ends MOUTH units out and the fire's burst starts there: a longer
# barrel hides the burst, a shorter one leaves it floating. A three-barrelled gun's side barrels
# end SIDE_DROP shorter, so the middle one leads and the fire wraps the side muzzles.
GUN_W, GUN_H = 110, 180
FIRE_AT = 0.4 * GUN_H
MOUTH = FIRE_AT + 6
SIDE_DROP = 6


def gun(i, w=GUN_W, h=GUN_H):
    """Cannon i (0..5), pointing up; the picture centre is the turning point."""
    body, acc, barrels, bw = GUNS[i]
    img = gfx.canvas(w, h)
    W, H = w * SS, h * SS
    cx, cy = W / 2, H / 2
    # barrels
    spread = 16 * SS
    bwid = (18 + i * 2) * SS * bw
    # the muzzle stands 2 above its barrel's top and its ink 2.5 more: the ink's edge is the mouth
    top = (h / 2 - MOUTH + 4.5) * SS
    xs = [cx] if barrels == 1 else ([cx - spread, cx + spread] if barrels == 2 else [cx - spread * 1.4, cx + spread * 1.4, cx])
    for k, x in enumerate(xs):
        t = top + (SIDE_DROP * SS if barrels == 3 and x != cx else 0)
        m = gfx.rrect_mask(img.size, (x - bwid / 2, t, x + bwid / 2, cy), int(bwid * 0.3))
        gfx.shape(img, m, gfx.hgrad(img.size, [(0, darken(body, 0.25)), (0.35, lighten(body, 0.35)), (1, darken(body, 0.35))],
                                    x - bwid / 2, x + bwid / 2), INK, 2.5 * SS, shade=0, hilite=0, fill_is_grad=True)
        muzzle = gfx.rrect_mask(img.size, (x - bwid * 0.68, t - 2 * SS, x + bwid * 0.68, t + 14 * SS), 5 * SS)
        gfx.shape(img, muzzle, gfx.hgrad(img.size, [(0, darken(acc, 0.2)), (0.4, lighten(acc, 0.4)), (1, darken(acc, 0.3))],
                                         x - bwid, x + bwid), INK, 2.5 * SS, shade=0, hilite=0, fill_is_grad=True)
        band = gfx.rrect_mask(img.size, (x - bwid * 0.56, cy - 44 * SS, x + bwid * 0.56, cy - 34 * SS), 3 * SS)
        gfx.paint(img, band, rgba(acc))
    # turret hub
    r = 40 * SS
    hub = gfx.ellipse_mask(img.size, (cx - r, cy - r, cx + r, cy + r))
    gfx.drop_shadow(img, hub, 0, 4 * SS, 5 * SS)
    gfx.shape(img, hub, gfx.rgrad(img.size, (cx - r * 0.3, cy - r * 0.4), r * 1.5,
                                  [(0, lighten(body, 0.5)), (0.5, rgba(body)), (1, darken(body, 0.45))]),
              INK, 3 * SS, shade=0.2, hilite=0.4)
    r2 = 22 * SS
    core = gfx.ellipse_mask(img.size, (cx - r2, cy - r2, cx + r2, cy + r2))
    gfx.shape(img, core, gfx.rgrad(img.size, (cx - r2 * 0.3, cy - r2 * 0.3), r2 * 1.4,
                                   [(0, lighten(acc, 0.5)), (1, darken(acc, 0.3))]), INK, 2 * SS, shade=0, hilite=0.4)
    # power gem, one more point per gun
    pts = gfx.star_points(cx, cy, 13 * SS, 6 * SS, n=3 + i)
    g = gfx.poly_mask(img.size, pts)
    gfx.paint(img, gfx.blur(gfx.grow(g, 2 * SS), 4 * SS), (255, 250, 200, 255), 0.7)
    gfx.paint(img, g, (255, 250, 220, 255))
    # side handles
    for side in (-1, 1):
        hm = gfx.rrect_mask(img.size, (cx + side * r - 9 * SS, cy + 4 * SS, cx + side * r + 9 * SS, cy + 30 * SS), 6 * SS)
        gfx.shape(img, hm, rgba(acc), INK, 2 * SS, shade=0.2, hilite=0.2)
    return gfx.finish_clean(img, w, h)


def little_gun(i, d=58):
    big = gun(i)
    s = min(d / big.width, d / big.height) * 1.0
    icon = big.resize((int(big.width * s), int(big.height * s)), gfx.Image.LANCZOS).rotate(-30, resample=3, expand=True)
    out = gfx.Image.new("RGBA", (d, d))
    k = min(d / icon.width, d / icon.height)
    icon = icon.resize((max(1, int(icon.width * k)), max(1, int(icon.height * k))), gfx.Image.LANCZOS)
    out.alpha_composite(icon, ((d - icon.width) // 2, (d - icon.height) // 2))
    return gfx.cut_haze(out)  # the resampling's faint ringing, a pale box on the slot


BULLETS = ["wdp_bullet.png", "jgp_bullet.png", "xrzc_bullet.png", "dmg_bullet.png", "xgts_bullet.png", "cgp_bullet.png"]


BULLET_SCALE = 0.3  # the battle draws bullets at this scale


def bullet_geometry(i):
    """Picture size (w, h), the orb's radius and its centre's distance from the top, in pixels."""
    w, h = 62 + 3 * i, 90 + 4 * i
    r = w * 0.4
    return w, h, r, r + w * 0.07 + 3  # the dark rim (0.07 w) clear of the picture's top edge


def shell(img, i, cx, cy, r):
    """The orb of gun i at (cx, cy), radius r (canvas units): a bright ball in the gun's
    colours with a thick dark rim and the folded net showing through."""
    body, acc, _, _ = GUNS[i]
    orb = gfx.ellipse_mask(img.size, (cx - r, cy - r, cx + r, cy + r))
    gfx.paint(img, gfx.grow(orb, r * 0.175), rgba(INK))
    gfx.paint(img, orb, gfx.rgrad(img.size, (cx - r * 0.25, cy - r * 0.3), r * 1.3,
                                  [(0, (255, 255, 255)), (0.3, lighten(body, 0.5)), (0.75, rgba(body)), (1, rgba(acc))]))
    for k in (-1, 0, 1):
        for line in ([(cx + k * r * 0.45, cy - r), (cx + k * r * 0.45, cy + r)], [(cx - r, cy + k * r * 0.45), (cx + r, cy + k * r * 0.45)]):
            ln = gfx.thick_line_mask(img.size, line, r * 0.0875)
            gfx.paint(img, gfx.intersect(ln, orb), rgba(darken(acc, 0.2)), 0.55)
    hi = gfx.ellipse_mask(img.size, (cx - r * 0.6, cy - r * 0.75, cx - r * 0.05, cy - r * 0.3))
    gfx.paint(img, gfx.blur(hi, r * 0.08), (255, 255, 255, 255), 0.85)
    if i >= 2:
        sparkle(img, cx + r * 0.7, cy - r * 0.7, r * 0.32)


def bullet(i):
    """A net shell with a short comet tail. At the battle's scale the orb alone is 16 units or
    more across, and the dark rim keeps it apart from every background (fireflies there are
    pin-points without a rim). The picture is the bullet's hit box, so its size stays; what a
    player sees grow with the gun is the bullet's trail picture, drawn over it."""
    body, _, _, _ = GUNS[i]
    w, h, r, top = bullet_geometry(i)
    img = gfx.canvas(w, h)
    W, H = w * SS, h * SS
    cx, cy, r = W / 2, top * SS, r * SS
    # comet tail pointing down (the bullet flies up, rotated by the game), ending clear of the edge
    tip = H - (3 + w * 0.08) * SS
    tail = gfx.poly_mask(img.size, [(cx - r * 0.85, cy), (cx, tip), (cx + r * 0.85, cy)])
    gfx.paint(img, gfx.blur(tail, W * 0.06), rgba(lighten(body, 0.2)), 0.85)
    core_tail = gfx.poly_mask(img.size, [(cx - r * 0.35, cy), (cx, tip - H * 0.06), (cx + r * 0.35, cy)])
    gfx.paint(img, gfx.blur(core_tail, W * 0.04), (255, 255, 255, 255), 0.7)
    shell(img, i, cx, cy, r)
    return gfx.finish_clean(img, w, h)


TRAILS = ["wdp_trail.png", "jgp_trail.png", "xrzc_trail.png", "dmg_trail.png", "xgts_trail.png", "cgp_trail.png"]


def trail_geometry(i):
    """The trail picture of gun i, in the bullet picture's pixels (the game draws it as a child
    of the bullet, over it): its size, where the shell's centre lies in it (from the top left),
    the shell's radius and the streak's length."""
    w, h, r, top = bullet_geometry(i)
    r *= 1 + 0.16 * i                   # the shell grows with the gun...
    length = h * (0.8 + 0.32 * i)       # ...and so does the streak it leaves
    halo = r * 1.6                      # the glow and the ring of light with their blur
    tw, th, oy = int(math.ceil(2 * halo + 8)), halo + length + r * 0.5 + 8, halo + 4
    # The game centres the trail on the bullet; room above the shell puts the shell's centre
    # exactly over the orb's, which lies (h / 2 - top) above the bullet picture's centre.
    room = 2 * (th / 2 - oy - (h / 2 - top))
    return tw, int(round(th + room)), tw / 2, oy + room, r, length


# The game draws a bullet's trail at the battle's 0.3 scale, sampling it bilinearly: a line
# thinner than about three of its pixels, or an edge sharper than that, comes out as a sawtooth.
# Every detail of a trail is at least this many pixels wide and its edges are blurred about as far.
TRAIL_FEATURE = 4


def soft_spark(img, cx, cy, r, col):
    """A spark of a trail: a round glint with four short, thick rays, soft at every edge, so it
    reads as a spark at a third of its size rather than as a jagged cross."""
    r = max(r, TRAIL_FEATURE * SS * 0.9)
    dot = gfx.ellipse_mask(img.size, (cx - r * 0.55, cy - r * 0.55, cx + r * 0.55, cy + r * 0.55))
    gfx.paint(img, gfx.blur(dot, r * 0.45), col, 0.55)
    rays = gfx.poly_mask(img.size, gfx.star_points(cx, cy, r, r * 0.42, n=4, rot=0))
    gfx.paint(img, gfx.blur(rays, max(SS * 0.9, r * 0.14)), col, 0.9)
    core = gfx.ellipse_mask(img.size, (cx - r * 0.28, cy - r * 0.28, cx + r * 0.28, cy + r * 0.28))
    gfx.paint(img, gfx.blur(core, r * 0.1), (255, 255, 245, 255), 0.8)


# A ring's glow fades to alpha 8 of 255 (half the haze cut, so the reduction's smear cannot
# lift it back over the cut at the clear ring) sqrt(2 ln 32) of its sigmas from the band.
RING_FADE_SIGMAS = math.sqrt(2 * math.log(32))


def ring_glow(size, cx, cy, ring_r, band_w, spread, col):
    """A band of light from ring_r - band_w to ring_r around (cx, cy), soft (a pixel) on its
    inner edge and fading outward as exp(-d^2 / 2 spread^2): no edge anywhere a sampler could
    turn into a step."""
    ys, xs = np.mgrid[0:size[1], 0:size[0]].astype(np.float32)
    d = np.hypot(xs + 0.5 - cx, ys + 0.5 - cy)
    inner = np.clip((d - (ring_r - band_w)) / SS + 0.5, 0, 1)
    outer = np.exp(-np.square(np.maximum(d - ring_r, 0) / spread) / 2)
    a = inner * outer
    out = np.zeros((size[1], size[0], 4), np.uint8)
    out[..., :3] = col[:3]
    out[..., 3] = np.round(a * 255).astype(np.uint8)
    return gfx.Image.fromarray(out, "RGBA")


def bullet_trail(i):
    """What a player sees of gun i's bullet: its shell, larger for a stronger gun, and the streak
    it leaves behind, longer and wider for a stronger gun; the three strongest shells also wear
    a ring of light. Drawn over the bullet's own picture, which it covers."""
    body, acc, _, _ = GUNS[i]
    tw, th, ox, oy, r, length = trail_geometry(i)
    img = gfx.canvas(tw, th)
    cx, cy, r = ox * SS, oy * SS, r * SS
    # the streak: wide at the shell, narrowing to a point, a bright core inside a coloured sheath
    width = r * (0.95 + 0.05 * i)
    tip = (oy + length) * SS
    sheath = gfx.poly_mask(img.size, [(cx - width, cy), (cx, tip), (cx + width, cy)])
    gfx.paint(img, gfx.blur(sheath, width * 0.3), rgba(body), 0.85)
    core = gfx.poly_mask(img.size, [(cx - width * 0.4, cy), (cx, cy + (tip - cy) * 0.75), (cx + width * 0.4, cy)])
    gfx.paint(img, gfx.blur(core, width * 0.18), (255, 255, 245, 255), 0.85)
    # sparks shed along the streak by the stronger guns
    sparks = max(0, i - 1) * 2
    for k in range(sparks):
        t = 0.3 + 0.55 * (k + 0.5) / sparks
        sx = cx + width * 0.5 * (1 - t) * (1 if k % 2 else -1)
        soft_spark(img, sx, cy + (tip - cy) * t, width * (0.4 - 0.22 * t), rgba(lighten(body, 0.6)))
    glow = gfx.ellipse_mask(img.size, (cx - r * 1.25, cy - r * 1.25, cx + r * 1.25, cy + r * 1.25))
    gfx.paint(img, gfx.blur(glow, r * 0.15), rgba(lighten(body, 0.3)), 0.5)
    if i >= 3:
        # at least TRAIL_FEATURE wide and blurred across its inner edge, so that it stays one
        # smooth ring (not a string of dots) when the game draws the trail at a third of its
        # size; outward it is a glow, falling off like a Gaussian's shoulder to nothing about
        # three of its own widths out, so at the battle's scale it fades over a few screen
        # pixels instead of ending in a one-pixel step
        ring_r = r * 1.42
        band_w = max(r * 0.1, TRAIL_FEATURE * SS)
        room = (tw / 2 - gfx.EDGE_RING - 1) * SS - ring_r     # to the clear ring, with a pixel spare
        spread = room / RING_FADE_SIGMAS                       # the fall-off fills that room
        img.alpha_composite(ring_glow(img.size, cx, cy, ring_r, band_w, spread, rgba(lighten(acc, 0.55))))
    shell(img, i, cx, cy, r)
    return gfx.finish_clean(img, tw, th)


def muzzle(n):
    """paohuo1..5: 50 x 51 flash, growing then fading. The game cuts each frame as (0, 0, 50,
    51), centres it on the point FIRE_AT up the barrel and draws it under the cannon, so the
    burst starts at the barrels' mouth, MOUTH - FIRE_AT above the picture's middle: a fan of
    flame opening forward and sideways from there with a tongue along the barrel's line, and a
    low rim below the line that wraps the muzzle (hidden where the muzzle is). All of it, glow
    included, thins out inside the clear ring: no straight cut."""
    w, h = 50, 51
    img = gfx.canvas(w, h)
    W = w * SS
    t = n / 5.0
    cx, my = W / 2, (h / 2 - (MOUTH - FIRE_AT)) * SS
    grow = math.sin(min(1.0, t * 1.3) * math.pi / 2)
    alpha = 1.0 if n <= 3 else (0.6 if n == 4 else 0.3)
    r = SS * (10 + 11 * grow)          # the burst's half width, up to 21 units
    up, down = 0.68, 0.3               # the fan reaches forward further than it wraps back

    def fan(pts):
        return [(x, my + (y - my) * (up if y < my else down)) for x, y in pts]

    glow = gfx.ellipse_mask(img.size, (cx - r * 1.05, my - r * up * 1.05, cx + r * 1.05, my + r * down * 1.4))
    gfx.paint(img, gfx.blur(glow, 3 * SS), (255, 150, 40, 255), 0.75 * alpha)
    star = gfx.poly_mask(img.size, fan(gfx.star_points(cx, my, r, r * 0.5, n=7, rot=-90 + (n - 3) * 8)))
    gfx.paint(img, gfx.blur(star, 0.8 * SS), (255, 200, 70, 255), alpha)
    inner = gfx.poly_mask(img.size, fan(gfx.star_points(cx, my, r * 0.68, r * 0.36, n=7, rot=-90 + (n - 3) * 8 + 180 / 7)))
    gfx.paint(img, gfx.blur(inner, 0.8 * SS), (255, 232, 140, 255), alpha)
    core = gfx.ellipse_mask(img.size, (cx - r * 0.42, my - r * 0.26, cx + r * 0.42, my + r * 0.1))
    gfx.paint(img, gfx.blur(core, r * 0.12), (255, 255, 232, 255), alpha)
    reach = SS * (10 + 6 * grow)       # the tongue of flame along the barrel's line
    tongue = gfx.poly_mask(img.size, [(cx - r * 0.2, my), (cx, my - reach), (cx + r * 0.2, my)])
    gfx.paint(img, gfx.blur(tongue, SS), (255, 244, 190, 255), 0.9 * alpha)
    return gfx.finish_soft(img, w, h)


# ----------------------------------------------------------------- side buttons
def chest_icon(img, cx, cy, r, open_=True):
    body = gfx.rrect_mask(img.size, (cx - r * 0.7, cy - r * 0.1, cx + r * 0.7, cy + r * 0.6), int(r * 0.12))
    lid = gfx.rrect_mask(img.size, (cx - r * 0.74, cy - r * 0.55, cx + r * 0.74, cy - r * 0.05), int(r * 0.25))
    if open_:
        glowm = gfx.ellipse_mask(img.size, (cx - r * 0.7, cy - r * 0.9, cx + r * 0.7, cy + r * 0.1))
        gfx.paint(img, gfx.blur(glowm, r * 0.2), (255, 240, 140, 255), 0.9)
        for k in range(3):
            widgets.coin(img, cx - r * 0.3 + k * r * 0.3, cy - r * 0.22 - (k % 2) * r * 0.12, r * 0.2)
    for m in (body, lid):
        gfx.shape(img, m, gfx.vgrad(img.size, [(0, PAL["wood_hi"]), (1, PAL["wood_lo"])], cy - r * 0.6, cy + r * 0.6),
                  INK, max(2, r * 0.07), shade=0.2, hilite=0.3, fill_is_grad=True)
    band = gfx.rrect_mask(img.size, (cx - r * 0.12, cy - r * 0.5, cx + r * 0.12, cy + r * 0.6), int(r * 0.05))
    gfx.paint(img, band, rgba(PAL["gold"]))
    lock = gfx.rrect_mask(img.size, (cx - r * 0.14, cy - r * 0.15, cx + r * 0.14, cy + r * 0.15), int(r * 0.05))
    gfx.paint(img, gfx.grow(lock, max(2, r * 0.04)), rgba(INK))
    gfx.paint(img, lock, rgba(PAL["gold_hi"]))


def take_gold_button():
    return widgets.round_button(92, "gold", lambda img, cx, cy, r: chest_icon(img, cx, cy + r * 0.05, r * 0.85))


def ammo_crate(img, cx, cy, r, colour=(120, 200, 255)):
    box = gfx.rrect_mask(img.size, (cx - r * 0.75, cy - r * 0.25, cx + r * 0.75, cy + r * 0.6), int(r * 0.1))
    shells = []
    for k in range(4):
        x = cx - r * 0.5 + k * r * 0.33
        shells.append(gfx.rrect_mask(img.size, (x - r * 0.12, cy - r * 0.75, x + r * 0.12, cy - r * 0.1), int(r * 0.12)))
    sm = gfx.union(*shells)
    gfx.shape(img, sm, gfx.hgrad(img.size, [(0, darken(colour, 0.2)), (0.5, lighten(colour, 0.4)), (1, darken(colour, 0.3))],
                                 cx - r, cx + r), INK, max(2, r * 0.06), shade=0, hilite=0.3, fill_is_grad=True)
    gfx.shape(img, box, gfx.vgrad(img.size, [(0, (150, 160, 90)), (1, (80, 90, 50))], cy - r * 0.25, cy + r * 0.6),
              INK, max(2, r * 0.07), shade=0.2, hilite=0.3, fill_is_grad=True)
    st = gfx.poly_mask(img.size, gfx.star_points(cx, cy + r * 0.18, r * 0.25, r * 0.11))
    gfx.paint(img, st, (255, 240, 180, 255))


def ammo_bag_button():
    return widgets.round_button(92, "teal", lambda img, cx, cy, r: ammo_crate(img, cx, cy + r * 0.05, r * 0.85))


def gift_icon(img, cx, cy, r, colour=(255, 90, 120)):
    box = gfx.rrect_mask(img.size, (cx - r * 0.62, cy - r * 0.2, cx + r * 0.62, cy + r * 0.62), int(r * 0.08))
    lid = gfx.rrect_mask(img.size, (cx - r * 0.72, cy - r * 0.42, cx + r * 0.72, cy - r * 0.12), int(r * 0.08))
    for m in (box, lid):
        gfx.shape(img, m, rgba(colour), INK, max(2, r * 0.07), shade=0.25, hilite=0.35)
    rib = gfx.union(gfx.rrect_mask(img.size, (cx - r * 0.11, cy - r * 0.42, cx + r * 0.11, cy + r * 0.62), 2),
                    gfx.rrect_mask(img.size, (cx - r * 0.62, cy + r * 0.12, cx + r * 0.62, cy + r * 0.28), 2))
    gfx.paint(img, rib, rgba(PAL["gold"]))
    for side in (-1, 1):
        bow = gfx.ellipse_mask(img.size, (cx + side * r * 0.42 - r * 0.26, cy - r * 0.78, cx + side * r * 0.42 + r * 0.26, cy - r * 0.38))
        gfx.shape(img, bow, rgba(PAL["gold"]), INK, max(2, r * 0.06), shade=0.2, hilite=0.4)


def gift_bag_button():
    return widgets.round_button(92, "red", lambda img, cx, cy, r: gift_icon(img, cx, cy + r * 0.05, r * 0.8, (150, 110, 255)))


def buy_skill_button():
    def icon(img, cx, cy, r):
        bolt = gfx.poly_mask(img.size, [(cx + r * 0.1, cy - r * 0.7), (cx - r * 0.45, cy + r * 0.1), (cx - r * 0.02, cy + r * 0.1),
                                        (cx - r * 0.15, cy + r * 0.7), (cx + r * 0.45, cy - r * 0.12), (cx + r * 0.02, cy - r * 0.12)])
        gfx.paint(img, gfx.blur(gfx.grow(bolt, r * 0.08), r * 0.15), (255, 255, 160, 255), 0.7)
        gfx.shape(img, bolt, rgba(PAL["gold"]), INK, max(2, r * 0.07), shade=0.2, hilite=0.5)
        widgets.icon_plus(img, cx + r * 0.5, cy + r * 0.45, r * 0.4)
    return widgets.round_button(92, "purple", icon)


# ----------------------------------------------------------------- level bar
def level_box():
    w, h = 230, 34
    img = gfx.canvas(w, h)
    # the plate's edge with its ink (2) and a short shadow (1 down) clear of the picture's edge
    ink, dy, blur = 2 * SS, SS, SS
    box = widgets.inked_box(w, h, ink, dy, blur)
    m = gfx.rrect_mask(img.size, box, min(15 * SS, (box[3] - box[1]) // 2))
    gfx.drop_shadow(img, gfx.grow(m, ink), 0, dy, blur)
    gfx.paint(img, gfx.grow(m, ink), rgba(INK))
    gfx.paint(img, m, gfx.vgrad(img.size, [(0, (130, 110, 200)), (1, (70, 50, 130))]))
    gfx.paint(img, gfx.subtract(m, gfx.shift(m, 0, 3 * SS)), (230, 220, 255, 255), 0.5)
    return gfx.finish_clean(img, w, h)


def level_groove():
    w, h = 212, 22
    img = gfx.canvas(w, h)
    e = widgets.margins(0, 0)[0]
    m = gfx.rrect_mask(img.size, (e, e, w * SS - e, h * SS - e), h * SS // 2 - e)
    gfx.paint(img, m, gfx.vgrad(img.size, [(0, (10, 6, 24)), (1, (40, 30, 70))]))
    sh = gfx.subtract(m, gfx.shift(m, 0, 4 * SS))
    gfx.paint(img, gfx.intersect(gfx.blur(sh, 2 * SS), m), (0, 0, 0, 255), 0.7)
    return gfx.finish_clean(img, w, h)


def level_fill():
    w, h = 208, 18
    img = gfx.canvas(w, h)
    e = widgets.margins(0, 0)[0]  # the fill inside the groove, clear of its picture's edge
    m = gfx.rrect_mask(img.size, (e, e, w * SS - e, h * SS - e), h * SS // 2 - e)
    gfx.paint(img, m, gfx.vgrad(img.size, [(0, (190, 255, 160)), (0.5, (90, 220, 90)), (1, (30, 140, 60))], e, h * SS - e))
    gl = gfx.rrect_mask(img.size, (6 * SS, e + SS, (w - 6) * SS, e + 5 * SS), 2 * SS)
    gfx.paint(img, gl, (255, 255, 255, 255), 0.45)
    for x in range(14, w, 22):
        st = gfx.poly_mask(img.size, [(x * SS, h * SS), ((x + 8) * SS, 0), ((x + 14) * SS, 0), ((x + 6) * SS, h * SS)])
        gfx.paint(img, gfx.intersect(st, m), (255, 255, 255, 255), 0.15)
    return gfx.finish_clean(img, w, h)


def level_badge():
    d = 70
    img = gfx.canvas(d, d)
    s = d * SS
    # the star's points, their ink (2.5) and a short shadow (1 down) clear of the picture's edge
    pts = gfx.star_points(s / 2, s / 2, s * 0.41, s * 0.35, n=10)
    m = gfx.poly_mask(img.size, pts)
    m = gfx.shrink(gfx.grow(m, 3 * SS), 2 * SS)
    gfx.drop_shadow(img, m, 0, SS, SS)
    gfx.shape(img, m, gfx.rgrad(img.size, (s * 0.4, s * 0.35), s * 0.6, [(0, PAL["gold_hi"]), (0.6, PAL["gold"]), (1, PAL["gold_lo"])]),
              INK, 2.5 * SS, shade=0.2, hilite=0.4)
    inner = gfx.ellipse_mask(img.size, (s * 0.21, s * 0.21, s * 0.79, s * 0.79))
    gfx.paint(img, gfx.grow(inner, 2 * SS), rgba(PAL["gold_lo"]))
    gfx.paint(img, inner, gfx.vgrad(img.size, [(0, (70, 50, 130)), (1, (36, 24, 70))]))
    return gfx.finish_clean(img, d, d)


def lv_tag():
    return widgets.caption_pic("Lv", 30, 24, (255, 255, 255), (200, 240, 255))


def infinity_mark(img, cx, cy, w, h):
    """A real infinity sign, w x h units, centred at (cx, cy) in canvas units: one stroke along a
    lemniscate, its two loops crossing in the middle, in the digits' colours with their outline."""
    s = SS
    a, b = (w / 2 - 3) * s, (h / 2 - 3) * s
    pts = []
    for k in range(0, 241):
        t = 2 * math.pi * k / 240
        d = 1 + math.sin(t) ** 2
        pts.append((cx + a * math.cos(t) / d, cy + b * 2 * math.sin(t) * math.cos(t) / d))
    m = gfx.thick_line_mask(img.size, pts, max(3, h * 0.2) * s)
    _ink(img, m, 1.5)
    gfx.paint(img, m, gfx.vgrad(img.size, [(0, (255, 255, 200)), (1, (255, 190, 40))], cy - b, cy + b))


# wuxian.png stands for an unlimited gun's count: the battle places it 22.72 left of and 16 above
# the gun slot's centre, but the count it replaces stands at the slot's lower right (right edge
# 34 right of the centre, 19 below it). So the sign is drawn 38 right of and 33 below the
# picture's centre, just where the count would be, and the rest of the picture is clear.
INFINITY_SIZE = (34, 20)
INFINITY_PICTURE = (118, 94)
INFINITY_OFFSET = (38, 33)  # right and down, in picture units


def infinity():
    w, h = INFINITY_PICTURE
    img = gfx.canvas(w, h)
    iw, ih = INFINITY_SIZE
    infinity_mark(img, (w / 2 + INFINITY_OFFSET[0]) * SS, (h / 2 + INFINITY_OFFSET[1]) * SS, iw, ih)
    return gfx.finish_clean(img, w, h)


# ----------------------------------------------------------------- skills
def skill_base():
    return widgets.round_button(84, ((90, 80, 150), (40, 30, 80)))


# A skill's charges stand on a badge of its button: the battle draws the count (the digits font
# at 0.3, up to two digits 22 units wide and 16 high) at the button's lower right, 22.72 right of
# and 38.4 below its centre, and the badge (a child of the button) lies under it there.
SKILL_BADGE = (40, 26)


def skill_badge():
    """skillBadge.png: a small dark pill with a gold rim, the plate of a skill's charge count."""
    w, h = SKILL_BADGE
    img = gfx.canvas(w, h)
    s = SS
    # the pill with its ink clear of the picture's edge and no shadow of its own (it lies on its
    # button), so that its dark middle stays as tall as the count's digits (16)
    ink = s
    box = widgets.inked_box(w, h, ink, 0, 0)
    m = gfx.rrect_mask(img.size, box, int((box[3] - box[1]) / 2))
    gfx.paint(img, gfx.grow(m, ink), rgba(INK))
    gfx.paint(img, m, rgba(PAL["gold"]))
    inner = gfx.shrink(m, 1.5 * s)
    gfx.paint(img, inner, gfx.vgrad(img.size, [(0, (70, 52, 130)), (1, (30, 20, 64))], box[1], box[3]))
    return gfx.finish_clean(img, w, h)


# The gift countdown ("shuzuziti1.png" at 0.35, 63 x 19 units for "04/57") stands 77 units
# above the chest's centre, 31 above its lid. Its pill is a child of the label, drawn behind
# the digits at the label's scale: these pictures are in the label's units (1 / 0.35 of the
# screen's), the pill on top and a strap below it that reaches down to the lid.
GIFT_PILL_SCALE = 0.35
GIFT_PILL, GIFT_STRAP = (236, 80), 56


def gift_pill():
    """GiftTimePill.png: the chest's own countdown plate, a wine-red pill with a gold rim, tied
    to the chest by a strap, so the countdown reads as the gift's and not as a second clock."""
    (w, ph), sh = GIFT_PILL, GIFT_STRAP
    h = ph + sh
    img = gfx.canvas(w, h)
    s = SS
    cx = w * s / 2
    base = widgets.margins(0, 0)[0]  # the ink's edge just inside the clear ring
    strap = gfx.rrect_mask(img.size, (cx - 13 * s, (ph - 20) * s, cx + 13 * s, h * s - base - 4 * s), 6 * s)
    gfx.paint(img, gfx.grow(strap, 4 * s), rgba(INK))
    gfx.paint(img, strap, gfx.hgrad(img.size, [(0, PAL["gold_lo"]), (0.5, PAL["gold_hi"]), (1, PAL["gold_lo"])],
                                    cx - 13 * s, cx + 13 * s))
    # the pill's edge with its ink (4) clear of the picture's edge; its shadow falls on the strap
    e = base + 4 * s
    pill = gfx.rrect_mask(img.size, (e, e, w * s - e, ph * s - e), int((ph * s - 2 * e) / 2))
    gfx.drop_shadow(img, gfx.grow(pill, 4 * s), 0, widgets.SHADOW_DY, widgets.SHADOW_BLUR)
    gfx.paint(img, gfx.grow(pill, 4 * s), rgba(INK))
    gfx.paint(img, pill, rgba(PAL["gold"]))
    inner = gfx.shrink(pill, 6 * s)
    gfx.paint(img, inner, gfx.vgrad(img.size, [(0, (150, 40, 80)), (1, (70, 14, 40))], e, ph * s - e))
    gloss = gfx.intersect(inner, gfx.rrect_mask(img.size, (14 * s, 12 * s, (w - 14) * s, (ph / 2) * s), int(ph * s * 0.2)))
    gfx.paint(img, gloss, (255, 255, 255, 255), 0.12)
    return gfx.finish_clean(img, w, h)


def chest_glow():
    """TakeGoldGlow.png: the golden halo with soft rays behind the chest while its gift is ready."""
    d = 150
    img = gfx.canvas(d, d)
    s = SS
    c = d * s / 2
    rays = gfx.mask(img.size)
    dr = ImageDraw.Draw(rays)
    for k in range(12):
        a0, a1 = math.radians(k * 30 - 6), math.radians(k * 30 + 6)
        dr.polygon([(c, c), (c + math.cos(a0) * c * 0.92, c + math.sin(a0) * c * 0.92),
                    (c + math.cos(a1) * c * 0.92, c + math.sin(a1) * c * 0.92)], fill=255)
    fade = gfx.rgrad(img.size, (c, c), c * 0.92, [(0, (255, 255, 255, 255)), (0.55, (255, 255, 255, 200)),
                                                  (1, (255, 255, 255, 0))]).getchannel("A")
    gfx.paint(img, gfx.blur(gfx.intersect(rays, fade), 2 * s), (255, 224, 110, 255), 0.7)
    halo = gfx.ellipse_mask(img.size, (c - 52 * s, c - 52 * s, c + 52 * s, c + 52 * s))
    gfx.paint(img, gfx.blur(halo, 9 * s), (255, 236, 140, 255), 0.75)
    return gfx.finish_clean(img, d, d)


def skill_icon(kind, d=60):
    img = gfx.canvas(d, d)
    s = d * SS
    c = s / 2
    if kind == 0:  # pierce: an arrow through three rings
        for k in range(3):
            ring = gfx.subtract(gfx.ellipse_mask(img.size, (c - s * 0.16 + (k - 1) * s * 0.22, c - s * 0.2, c + s * 0.16 + (k - 1) * s * 0.22, c + s * 0.2)),
                                gfx.ellipse_mask(img.size, (c - s * 0.09 + (k - 1) * s * 0.22, c - s * 0.12, c + s * 0.09 + (k - 1) * s * 0.22, c + s * 0.12)))
            _ink(img, ring, 1.2)
            gfx.paint(img, ring, (140, 230, 255, 255))
        # the arrow's tip, with its ink, stays clear of the icon's edge
        shaft = gfx.thick_line_mask(img.size, [(s * 0.1, c), (s * 0.75, c)], s * 0.08)
        head = gfx.poly_mask(img.size, [(s * 0.69, c - s * 0.15), (s * 0.91, c), (s * 0.69, c + s * 0.15)])
        a = gfx.union(shaft, head)
        _ink(img, a, 1.5)
        gfx.paint(img, a, gfx.hgrad(img.size, [(0, (255, 255, 255)), (1, (255, 200, 60))]))
    elif kind == 1:  # scatter: three bullets fanning out
        for ang in (-30, 0, 30):
            a = math.radians(ang - 90)
            x, y = c + math.cos(a) * s * 0.26, c + s * 0.18 + math.sin(a) * s * 0.26
            tr = gfx.thick_line_mask(img.size, [(c, c + s * 0.3), (x, y)], s * 0.05)
            gfx.paint(img, tr, (255, 255, 255, 255), 0.6)
            orb = gfx.ellipse_mask(img.size, (x - s * 0.11, y - s * 0.13, x + s * 0.11, y + s * 0.11))
            _ink(img, orb, 1.5)
            gfx.paint(img, orb, gfx.rgrad(img.size, (x - s * 0.03, y - s * 0.05), s * 0.14, [(0, (255, 255, 255)), (1, (255, 120, 60))]))
    else:  # giant: bull head
        head = gfx.ellipse_mask(img.size, (c - s * 0.26, c - s * 0.22, c + s * 0.26, c + s * 0.3))
        horns = gfx.union(  # their tips, with their ink, clear of the icon's edge
            gfx.poly_mask(img.size, [(c - s * 0.2, c - s * 0.12), (c - s * 0.42, c - s * 0.38), (c - s * 0.1, c - s * 0.2)]),
            gfx.poly_mask(img.size, [(c + s * 0.2, c - s * 0.12), (c + s * 0.42, c - s * 0.38), (c + s * 0.1, c - s * 0.2)]))
        gfx.shape(img, horns, (255, 240, 200), INK, 1.5 * SS, shade=0.1, hilite=0.3)
        gfx.shape(img, head, (140, 100, 220), INK, 1.5 * SS, shade=0.2, hilite=0.3)
        snout = gfx.ellipse_mask(img.size, (c - s * 0.17, c + s * 0.06, c + s * 0.17, c + s * 0.3))
        gfx.shape(img, snout, (240, 180, 200), INK, 1.2 * SS, shade=0.1, hilite=0.2)
        for side in (-1, 1):
            e = gfx.ellipse_mask(img.size, (c + side * s * 0.11 - s * 0.05, c - s * 0.1, c + side * s * 0.11 + s * 0.05, c))
            gfx.paint(img, e, (255, 255, 255, 255))
            p = gfx.ellipse_mask(img.size, (c + side * s * 0.1 - s * 0.025, c - s * 0.07, c + side * s * 0.1 + s * 0.025, c - s * 0.02))
            gfx.paint(img, p, rgba(INK))
    return gfx.finish_clean(img, d, d)


def cooldown_overlay():
    d = 76
    img = gfx.canvas(d, d)
    s = d * SS
    e = widgets.margins(0, 0)[0]
    m = gfx.ellipse_mask(img.size, (e, e, s - e, s - e))
    gfx.paint(img, m, gfx.vgrad(img.size, [(0, (120, 230, 255, 150)), (1, (40, 120, 255, 170))]))
    rim = gfx.subtract(m, gfx.shrink(m, 3 * SS))
    gfx.paint(img, rim, (200, 250, 255, 255), 0.8)
    return gfx.finish_clean(img, d, d)


# ----------------------------------------------------------------- task icons
# A task read-out is its icon, then its count ("X50" .. "X120", 30 px caption font, up to 78
# units wide) centred 0.6 of the icon picture's width to its right; read-outs stand 113.6 apart.
# A 66-wide picture with a 44-unit badge flush at its left puts the count between its own badge
# and the next one.
TASK_ICON_W, TASK_ICON_H, TASK_BADGE = 66, 60, 44


def task_icon(kind, w=TASK_ICON_W, h=TASK_ICON_H):
    """icon1, icon2, ... (a kind's index + 1): the kind's walking frame in a round badge at the left of the picture."""
    img = gfx.canvas(w, h)
    # the badge's right edge where the count needs it, its left edge far enough in that the gold
    # ring (2 past the disc) and the shadow stay clear of the picture's edge
    right = (TASK_BADGE + 1) * SS
    left = max(widgets.margins()[0], widgets.margins(0, 0)[0] + 2 * SS)
    d = (right - left) / SS
    cx, cy = (left + right) / 2, h * SS / 2
    r = d * SS / 2
    m = gfx.ellipse_mask(img.size, (cx - r + 2 * SS, cy - r + 2 * SS, cx + r - 2 * SS, cy + r - 2 * SS))
    gfx.drop_shadow(img, gfx.grow(m, 2 * SS), 0, widgets.SHADOW_DY, widgets.SHADOW_BLUR)
    gfx.paint(img, gfx.grow(m, 2 * SS), rgba(INK))
    gfx.paint(img, m, gfx.rgrad(img.size, (cx, cy - r * 0.3), r * 1.2, [(0, (110, 90, 190)), (1, (40, 26, 80))]))
    frame = monsters.draw_walk(kind, 1)
    bb = frame.getbbox()
    frame = frame.crop(bb)
    k = (d - 6) * SS / max(frame.width, frame.height)
    frame = frame.resize((max(1, int(frame.width * k)), max(1, int(frame.height * k))), gfx.Image.LANCZOS)
    layer = gfx.Image.new("RGBA", img.size)
    layer.alpha_composite(frame, (int(cx - frame.width / 2), int(cy - frame.height / 2)))
    inside = gfx.shrink(m, SS)
    a = gfx.ImageChops.multiply(layer.getchannel("A"), gfx.grow(inside, 3 * SS))
    layer.putalpha(a)
    img.alpha_composite(layer)
    ring = gfx.subtract(gfx.grow(m, 2 * SS), gfx.shrink(m, 1 * SS))
    gfx.paint(img, ring, rgba(PAL["gold"]))
    return gfx.finish_clean(img, w, h)


def build(out, sub):
    out["uidi.png"] = base_overlay()
    out["TopBg.png"] = top_bar()
    out["Game_UI_Box_Gold.png"] = gold_box()
    out["addGold.png"] = plus_button("green")
    out["Game_UI_Btn_Pause.png"] = pause_button()
    out["Game_UI_Btn_Double.png"] = double_button()
    out["Game_UI_Box_Weapon_Unselect.png"] = weapon_slot(False)
    out["Game_UI_Box_Weapon_Selected.png"] = weapon_slot(True)
    out["Game_UI_Box_WpnCost.png"] = cost_base()
    out["ui_gun_beishu.png"] = cost_plate()
    out["Game_UI_Btn_TakeGold.png"] = take_gold_button()
    out["zidanbag.png"] = ammo_bag_button()
    out["giftbag.png"] = gift_bag_button()
    out["BtnBuySkill.png"] = buy_skill_button()
    out["Game_UI_Box_Level.png"] = level_box()
    out["Game_UI_Box_Level22.png"] = level_groove()
    out["Game_UI_Bar_Level.png"] = level_fill()
    out["LevelDi.png"] = level_badge()
    out["lv.png"] = lv_tag()
    out["wuxian.png"] = infinity()
    out["skillDi.png"] = skill_base()
    out["skillBadge.png"] = skill_badge()
    out["GiftTimePill.png"] = gift_pill()
    out["TakeGoldGlow.png"] = chest_glow()
    out["CCSkill.png"] = skill_icon(0)
    out["SDSkill.png"] = skill_icon(1)
    out["JRSkill.png"] = skill_icon(2)
    out["CDSprite.png"] = cooldown_overlay()
    for i in range(6):
        for name, img in (("gun%d.png" % (i + 1), gun(i)), ("littlegun%d.png" % (i + 1), little_gun(i)),
                          (BULLETS[i], bullet(i)), (TRAILS[i], bullet_trail(i))):
            out[name] = img
            sub[name] = "Gun"
    for n in range(1, 6):
        out["paohuo%d.png" % n] = muzzle(n)
        sub["paohuo%d.png" % n] = "Gun"
    for k in range(len(monsters.MONSTERS)):  # one task icon a kind of the game's table
        out["icon%d.png" % (k + 1)] = task_icon(k)
        sub["icon%d.png" % (k + 1)] = "renwuicon"
