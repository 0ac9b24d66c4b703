"""Night-time scenes: the eight level backgrounds and the level map.

A scene is built from layers (sky, stars, far hills, props, ground, fog,
fireflies) described per level in LEVELS.  The middle of the screen (where
monsters walk, 150 to 300 units above the bottom plus their height) is kept
calm and darker than the creatures; props stand at the back and the sides.
"""
import math
import random

import numpy as np
from PIL import ImageDraw

import gfx
import tables
from gfx import rgba, lighten, darken, mix

W, H = tables.DESIGN_W, tables.DESIGN_H  # the design screen (engine/base/DesignSize.h)
BS = 2  # supersampling for the big pictures


def noise1d(n, seed, octaves=4, base=6):
    rnd = np.random.RandomState(seed)
    out = np.zeros(n, dtype=np.float32)
    amp, tot = 1.0, 0.0
    for o in range(octaves):
        k = base * (2 ** o)
        pts = rnd.uniform(-1, 1, k + 2)
        xs = np.linspace(0, k, n)
        i = xs.astype(int)
        f = xs - i
        f = f * f * (3 - 2 * f)
        out += amp * (pts[i] * (1 - f) + pts[i + 1] * f)
        tot += amp
        amp *= 0.5
    return out / tot


def ridge_mask(size, y_base, amp, seed, octaves=4, base=5, sharp=False):
    w, h = size
    n = noise1d(w, seed, octaves, base)
    if sharp:
        n = 1 - 2 * np.abs(n)
    ys = y_base - n * amp
    yy = np.arange(h, dtype=np.float32)[:, None]
    a = np.clip((yy - ys[None, :]) * 1.5 + 0.5, 0, 1) * 255
    return gfx.Image.fromarray(a.astype(np.uint8), "L")


# ------------------------------------------------------------------ props
def prop_pine(d, x, y, h, rnd):
    w = h * 0.42
    tiers = 4
    for t in range(tiers):
        ty = y - h * (0.18 + t * 0.2)
        tw = w * (1 - t * 0.2)
        d.polygon([(x - tw / 2, ty + h * 0.16), (x, ty - h * 0.22), (x + tw / 2, ty + h * 0.16)], fill=255)
    d.rectangle((x - w * 0.06, y - h * 0.2, x + w * 0.06, y), fill=255)


def prop_round_tree(d, x, y, h, rnd):
    d.rectangle((x - h * 0.04, y - h * 0.5, x + h * 0.04, y), fill=255)
    for _ in range(5):
        r = h * rnd.uniform(0.18, 0.26)
        ox, oy = rnd.uniform(-0.2, 0.2) * h, -h * rnd.uniform(0.55, 0.8)
        d.ellipse((x + ox - r, y + oy - r, x + ox + r, y + oy + r), fill=255)


def prop_dead_tree(d, x, y, h, rnd):
    def branch(x0, y0, ang, ln, wd, depth):
        x1 = x0 + math.cos(ang) * ln
        y1 = y0 - math.sin(ang) * ln
        d.line((x0, y0, x1, y1), fill=255, width=max(1, int(wd)))
        d.ellipse((x1 - wd / 2, y1 - wd / 2, x1 + wd / 2, y1 + wd / 2), fill=255)
        if depth > 0:
            for da in (-0.5, 0.45):
                branch(x1, y1, ang + da + rnd.uniform(-0.2, 0.2), ln * 0.68, wd * 0.62, depth - 1)
    branch(x, y, math.pi / 2 + rnd.uniform(-0.1, 0.1), h * 0.4, h * 0.08, 4)


def prop_tomb(d, x, y, h, rnd):
    w = h * 0.6
    k = rnd.randint(0, 2)
    if k == 0:
        d.rounded_rectangle((x - w / 2, y - h, x + w / 2, y), radius=int(w / 2), fill=255)
    elif k == 1:
        d.rectangle((x - w * 0.1, y - h, x + w * 0.1, y), fill=255)
        d.rectangle((x - w * 0.4, y - h * 0.75, x + w * 0.4, y - h * 0.58), fill=255)
    else:
        d.polygon([(x - w / 2, y), (x - w / 2, y - h * 0.7), (x, y - h), (x + w / 2, y - h * 0.7), (x + w / 2, y)], fill=255)


def prop_reeds(d, x, y, h, rnd):
    for i in range(7):
        ox = rnd.uniform(-h * 0.25, h * 0.25)
        hh = h * rnd.uniform(0.6, 1.0)
        bend = rnd.uniform(-0.15, 0.15) * h
        pts = gfx.bezier((x + ox, y), (x + ox + bend * 0.3, y - hh * 0.5), (x + ox + bend, y - hh))
        d.line(pts, fill=255, width=max(2, int(h * 0.03)))
        if i % 2 == 0:
            ex, ey = pts[-1]
            d.ellipse((ex - h * 0.03, ey, ex + h * 0.03, ey + h * 0.16), fill=255)


def prop_willow(d, x, y, h, rnd):
    d.polygon([(x - h * 0.06, y), (x - h * 0.02, y - h * 0.6), (x + h * 0.03, y - h * 0.6), (x + h * 0.07, y)], fill=255)
    d.ellipse((x - h * 0.38, y - h * 0.95, x + h * 0.38, y - h * 0.5), fill=255)
    for i in range(14):
        sx = x - h * 0.36 + i * h * 0.055
        d.line((sx, y - h * 0.7, sx + rnd.uniform(-6, 6), y - h * rnd.uniform(0.2, 0.4)), fill=255, width=max(2, int(h * 0.02)))


def prop_ice(d, x, y, h, rnd):
    for i in range(rnd.randint(2, 4)):
        ox = rnd.uniform(-h * 0.25, h * 0.25)
        hh = h * rnd.uniform(0.45, 1.0)
        ww = hh * rnd.uniform(0.18, 0.3)
        lean = rnd.uniform(-0.15, 0.15) * hh
        d.polygon([(x + ox - ww, y), (x + ox + lean, y - hh), (x + ox + ww, y)], fill=255)


def prop_snow_pine(d, x, y, h, rnd):
    prop_pine(d, x, y, h, rnd)


def prop_cactus(d, x, y, h, rnd):
    w = h * 0.16
    d.rounded_rectangle((x - w / 2, y - h, x + w / 2, y), radius=int(w / 2), fill=255)
    for side in (-1, 1):
        ay = y - h * rnd.uniform(0.4, 0.6)
        ax = x + side * w * 1.4
        d.rounded_rectangle((min(x, ax) - w * 0.3, ay - w * 0.3, max(x, ax) + w * 0.3, ay + w * 0.3), radius=int(w * 0.3), fill=255)
        d.rounded_rectangle((ax - w * 0.35, ay - h * 0.32, ax + w * 0.35, ay + w * 0.2), radius=int(w * 0.35), fill=255)


def prop_pyramid(d, x, y, h, rnd):
    d.polygon([(x - h * 0.9, y), (x, y - h), (x + h * 0.9, y)], fill=255)


def prop_mushroom(d, x, y, h, rnd):
    sw = h * 0.14
    d.polygon([(x - sw, y), (x - sw * 0.6, y - h * 0.7), (x + sw * 0.6, y - h * 0.7), (x + sw, y)], fill=255)
    cw = h * rnd.uniform(0.45, 0.6)
    d.chord((x - cw, y - h * 1.05, x + cw, y - h * 0.45), 180, 360, fill=255)


def prop_pillar(d, x, y, h, rnd):
    w = h * 0.18
    top = y - h * rnd.uniform(0.6, 1.0)
    d.rectangle((x - w / 2, top, x + w / 2, y), fill=255)
    d.rectangle((x - w * 0.7, y - h * 0.08, x + w * 0.7, y), fill=255)
    d.polygon([(x - w / 2, top), (x - w * 0.1, top - h * 0.08), (x + w * 0.2, top + h * 0.02), (x + w / 2, top - h * 0.05),
               (x + w / 2, top + 4), (x - w / 2, top + 4)], fill=255)


def prop_castle(d, x, y, h, rnd):
    w = h * 1.2
    d.rectangle((x - w / 2, y - h * 0.45, x + w / 2, y), fill=255)
    for i in range(7):
        bx = x - w / 2 + i * w / 6.5
        d.rectangle((bx, y - h * 0.52, bx + w / 14, y - h * 0.44), fill=255)
    for tx, th in ((-0.42, 0.9), (0.0, 1.0), (0.4, 0.78)):
        cx = x + tx * w
        d.rectangle((cx - h * 0.08, y - h * th, cx + h * 0.08, y), fill=255)
        d.polygon([(cx - h * 0.11, y - h * th), (cx, y - h * (th + 0.22)), (cx + h * 0.11, y - h * th)], fill=255)


def prop_volcano(d, x, y, h, rnd):
    d.polygon([(x - h * 1.5, y), (x - h * 0.25, y - h), (x + h * 0.25, y - h), (x + h * 1.5, y)], fill=255)


def prop_rock(d, x, y, h, rnd):
    pts = []
    for i in range(9):
        a = math.pi + i * math.pi / 8
        r = h * rnd.uniform(0.7, 1.0)
        pts.append((x + math.cos(a) * r * 1.3, y + math.sin(a) * r))
    d.polygon(pts, fill=255)


PROPS = {
    "pine": prop_pine, "round": prop_round_tree, "dead": prop_dead_tree, "tomb": prop_tomb,
    "reeds": prop_reeds, "willow": prop_willow, "ice": prop_ice, "cactus": prop_cactus,
    "pyramid": prop_pyramid, "mushroom": prop_mushroom, "pillar": prop_pillar, "castle": prop_castle,
    "volcano": prop_volcano, "rock": prop_rock,
}

# sky top, sky horizon, far hills, near hills, ground top, ground bottom,
# far props, side props, glow colour (fireflies/embers), features
LEVELS = [
    dict(name="forest", sky=((10, 14, 52), (44, 70, 130)), far=(40, 56, 110), near=(26, 44, 78),
         ground=((40, 78, 70), (16, 34, 40)), back="pine", side="round", glow=(200, 255, 140),
         path=(70, 104, 80), seed=11, deco="glow", deco_col=(255, 170, 220)),
    dict(name="graveyard", sky=((22, 10, 44), (90, 60, 120)), far=(60, 44, 92), near=(36, 28, 62),
         ground=((62, 62, 84), (24, 22, 40)), back="dead", side="tomb", glow=(170, 255, 220),
         path=(80, 76, 98), seed=23, fog=0.45, deco="stone"),
    dict(name="swamp", sky=((8, 22, 30), (46, 96, 80)), far=(30, 66, 62), near=(20, 46, 44),
         ground=((44, 72, 46), (16, 30, 22)), back="willow", side="reeds", glow=(230, 255, 120),
         path=(60, 90, 56), seed=37, water=True, fog=0.35, deco="glow", deco_col=(200, 255, 120)),
    dict(name="ice", sky=((6, 14, 48), (60, 110, 170)), far=(110, 150, 200), near=(70, 110, 170),
         ground=((120, 150, 205), (54, 74, 136)), back="pine", side="ice", glow=(200, 240, 255),
         path=(200, 220, 245), seed=41, aurora=True, snow=True, deco="shard", deco_col=(170, 230, 255)),
    dict(name="desert", sky=((20, 16, 60), (150, 80, 100)), far=(110, 64, 90), near=(84, 50, 70),
         ground=((140, 96, 84), (66, 38, 48)), back="pyramid", side="cactus", glow=(255, 210, 140),
         path=(190, 136, 100), seed=53, deco="stone"),
    dict(name="mushrooms", sky=((30, 8, 50), (110, 40, 120)), far=(80, 40, 110), near=(54, 26, 80),
         ground=((70, 50, 110), (30, 18, 50)), back="mushroom", side="mushroom", glow=(255, 150, 250),
         path=(100, 76, 140), seed=67, shroomglow=True, deco="glow"),
    dict(name="ruins", sky=((16, 12, 40), (80, 50, 90)), far=(56, 44, 80), near=(38, 30, 56),
         ground=((80, 70, 84), (32, 26, 40)), back="castle", side="pillar", glow=(255, 230, 160),
         path=(104, 92, 104), seed=79, fog=0.3, deco="stone"),
    dict(name="volcano", sky=((16, 6, 16), (120, 40, 30)), far=(70, 30, 36), near=(44, 20, 26),
         ground=((70, 40, 40), (26, 12, 16)), back="volcano", side="rock", glow=(255, 150, 60),
         path=(96, 56, 50), seed=97, lava=True),
]


def sky(img, top, bot, horizon):
    gfx.paint(img, gfx.mask(img.size).point(lambda v: 255),
              gfx.vgrad(img.size, [(0, rgba(top)), (1, rgba(bot))], 0, horizon))


def stars(img, rnd, n, y_max):
    w, h = img.size
    m = gfx.mask(img.size)
    big = gfx.mask(img.size)
    d = ImageDraw.Draw(m)
    db = ImageDraw.Draw(big)
    for _ in range(n):
        x, y = rnd.uniform(0, w), rnd.uniform(0, y_max) ** 1.0
        y = y_max * (rnd.random() ** 1.6)
        r = rnd.choice((0.6, 0.8, 1.0, 1.0, 1.4, 2.0)) * BS
        v = rnd.randint(120, 255)
        d.ellipse((x - r, y - r, x + r, y + r), fill=v)
        if r >= 2 * BS:
            db.ellipse((x - r * 4, y - r * 4, x + r * 4, y + r * 4), fill=120)
    gfx.paint(img, gfx.blur(big, 4 * BS), (200, 220, 255, 255), 0.5)
    gfx.paint(img, m, (255, 255, 240, 255))


def props_mask(size, kind, rnd, xs, y_of, hmin, hmax):
    m = gfx.mask(size)
    d = ImageDraw.Draw(m)
    for x in xs:
        prop = PROPS[kind]
        prop(d, x, y_of(x), rnd.uniform(hmin, hmax), rnd)
    return m


def layer(img, m, top, bot, rim=None, rim_strength=0.5):
    x0, y0, x1, y1 = gfx.bbox_of(m)
    gfx.paint(img, m, gfx.vgrad(img.size, [(0, rgba(top)), (1, rgba(bot))], y0, y1))
    if rim:
        edge = gfx.subtract(m, gfx.shift(m, -2 * BS, 3 * BS))
        gfx.paint(img, gfx.blur(edge, BS), rgba(rim), rim_strength)


def level_background(i):
    L = LEVELS[i]
    rnd = random.Random(L["seed"])
    img = gfx.canvas(W, H, BS)
    size = img.size
    sw, sh = size
    horizon = sh * 0.58
    sky(img, L["sky"][0], L["sky"][1], horizon)
    stars(img, rnd, 260, horizon * 0.9)
    if L.get("aurora"):
        for k, col in enumerate(((80, 255, 180), (120, 160, 255))):
            band = gfx.mask(size)
            d = ImageDraw.Draw(band)
            n = noise1d(sw, L["seed"] + k, 3, 3)
            for x in range(0, sw, 3):
                y = sh * (0.16 + 0.06 * k) + n[x] * sh * 0.08
                d.line((x, y, x, y + sh * 0.12), fill=int(150 + 100 * abs(n[x])), width=3)
            gfx.paint(img, gfx.blur(band, 10 * BS), rgba(col), 0.45)
    # moon glow low in the sky, on the side, below the display's top row (the task counts and
    # the level bar stand at y 544 .. 576 and must read against a dark sky)
    mx, my = sw * (0.82 if i % 2 == 0 else 0.18), sh * 0.3
    halo = gfx.ellipse_mask(size, (mx - sh * 0.2, my - sh * 0.2, mx + sh * 0.2, my + sh * 0.2))
    gfx.paint(img, gfx.blur(halo, sh * 0.08), (255, 240, 200, 255), 0.22)
    if i != 0:
        mr = sh * 0.055
        mm = gfx.ellipse_mask(size, (mx - mr, my - mr, mx + mr, my + mr))
        gfx.paint(img, gfx.blur(gfx.grow(mm, mr * 0.3), mr * 0.5), (255, 250, 220, 255), 0.5)
        gfx.paint(img, mm, gfx.rgrad(size, (mx - mr * 0.3, my - mr * 0.3), mr * 1.4,
                                     [(0, (255, 255, 240)), (1, (240, 210, 150))]))
    if L.get("lava"):
        glowm = gfx.ellipse_mask(size, (sw * 0.25, sh * 0.3, sw * 0.75, sh * 0.7))
        gfx.paint(img, gfx.blur(glowm, sh * 0.1), (255, 90, 30, 255), 0.35)
    # far hills and the back props standing on them
    far_y = horizon * 0.98
    far = ridge_mask(size, far_y, sh * 0.07, L["seed"] + 1, sharp=(L["name"] in ("ice", "volcano")))
    layer(img, far, lighten(L["far"], 0.1), darken(L["far"], 0.2))
    n_far = noise1d(sw, L["seed"] + 1, 4, 5)
    yf = lambda x: far_y - n_far[int(min(sw - 1, max(0, x)))] * sh * 0.07 + 6 * BS
    back = L["back"]
    if back in ("pyramid", "castle", "volcano"):
        xs = [sw * 0.3, sw * 0.72] if back != "volcano" else [sw * 0.55]
        hh = {"pyramid": (sh * 0.14, sh * 0.2), "castle": (sh * 0.2, sh * 0.24), "volcano": (sh * 0.2, sh * 0.22)}[back]
        pm = props_mask(size, back, rnd, xs, yf, *hh)
    else:
        xs = [x + rnd.uniform(-20, 20) * BS for x in np.linspace(-20 * BS, sw + 20 * BS, 26)]
        pm = props_mask(size, back, rnd, xs, yf, sh * 0.08, sh * 0.16)
    layer(img, pm, mix(L["far"], L["near"], 0.4), darken(L["far"], 0.25), rim=lighten(L["sky"][1], 0.3), rim_strength=0.35)
    if back == "volcano":
        cr = gfx.ellipse_mask(size, (sw * 0.55 - sh * 0.06, yf(sw * 0.55) - sh * 0.235, sw * 0.55 + sh * 0.06, yf(sw * 0.55) - sh * 0.19))
        gfx.paint(img, gfx.blur(cr, 8 * BS), (255, 140, 40, 255), 0.9)
    # near hills: the start of the walking ground
    near_y = sh * 0.60
    near = ridge_mask(size, near_y, sh * 0.035, L["seed"] + 2, 3, 3)
    layer(img, near, L["near"], darken(L["near"], 0.2), rim=lighten(L["near"], 0.35), rim_strength=0.4)
    # a row of smaller silhouettes on the near ridge, for depth
    mid_kind = L.get("mid", back if back not in ("pyramid", "castle", "volcano") else "rock")
    xs = [rnd.uniform(-0.02, 1.02) * sw for _ in range(16)]
    mm = props_mask(size, mid_kind, rnd, xs, lambda x: near_y + sh * 0.012, sh * 0.035, sh * 0.07)
    layer(img, mm, mix(L["near"], L["far"], 0.3), darken(L["near"], 0.15), rim=lighten(L["sky"][1], 0.3), rim_strength=0.3)
    # the ground plane
    ground_y = sh * 0.62
    g = ridge_mask(size, ground_y, sh * 0.012, L["seed"] + 3, 3, 4)
    gtop, gbot = L["ground"]
    gfx.paint(img, g, gfx.vgrad(size, [(0, rgba(gtop)), (1, rgba(gbot))], ground_y, sh))
    # soft light pool in the centre of the ground, a track where the monsters walk
    pool = gfx.ellipse_mask(size, (-sw * 0.1, sh * 0.6, sw * 1.1, sh * 0.95))
    gfx.paint(img, gfx.blur(pool, sh * 0.06), lighten(gtop, 0.2), 0.25)
    track = gfx.mask(size)
    dt = ImageDraw.Draw(track)
    pts = [(x, sh * 0.72 + math.sin(x / sw * 5 + i) * sh * 0.02) for x in np.linspace(-10, sw + 10, 60)]
    dt.line(pts, fill=255, width=int(sh * 0.09))
    gfx.paint(img, gfx.blur(track, sh * 0.02), rgba(L["path"]), 0.35)
    # ground texture: tufts and pebbles
    tex = gfx.mask(size)
    dx = ImageDraw.Draw(tex)
    for _ in range(260):
        x = rnd.uniform(0, sw)
        y = ground_y + (sh - ground_y) * (rnd.random() ** 0.8)
        r = rnd.uniform(1, 3.5) * BS * (0.6 + (y - ground_y) / (sh - ground_y))
        dx.ellipse((x - r * 1.6, y - r, x + r * 1.6, y + r), fill=rnd.randint(60, 160))
    gfx.paint(img, tex, darken(gbot, 0.3), 0.5)
    # grass tufts and pebbles catching the moonlight
    tufts = gfx.mask(size)
    dtf = ImageDraw.Draw(tufts)
    for _ in range(420):
        x = rnd.uniform(0, sw)
        y = ground_y + (sh - ground_y) * (rnd.random() ** 0.9)
        k = 0.5 + (y - ground_y) / (sh - ground_y)
        hgt = rnd.uniform(4, 9) * BS * k
        for dxx in (-3, 0, 3):
            dtf.line((x, y, x + dxx * BS * k, y - hgt * (1.0 if dxx == 0 else 0.7)), fill=255, width=max(1, int(1.2 * BS)))
    gfx.paint(img, tufts, lighten(gtop, 0.25), 0.35)
    # soft moonlight on the ground, on the moon's side
    shine = gfx.ellipse_mask(size, (mx - sw * 0.35, sh * 0.63, mx + sw * 0.35, sh * 0.8))
    gfx.paint(img, gfx.blur(shine, sh * 0.05), (255, 250, 220, 255), 0.08)
    # small glowing details scattered over the ground
    deco = L.get("deco")
    if deco:
        dm = gfx.mask(size)
        dd = ImageDraw.Draw(dm)
        for _ in range(34):
            x = rnd.uniform(0, sw)
            y = ground_y + (sh - ground_y) * rnd.uniform(0.08, 0.95)
            # small and soft: nothing on the ground may pass for a bullet (those are 15+ units)
            r = rnd.uniform(1.4, 2.8) * BS * (0.6 + (y - ground_y) / (sh - ground_y))
            if deco == "shard":
                dd.polygon([(x - r, y), (x - r * 0.2, y - r * 3.2), (x + r * 0.6, y)], fill=255)
            elif deco == "stone":
                dd.ellipse((x - r * 1.6, y - r * 0.9, x + r * 1.6, y + r * 0.5), fill=255)
            else:
                dd.ellipse((x - r, y - r, x + r, y + r), fill=255)
        dcol = rgba(L.get("deco_col", L["glow"]))
        if deco in ("glow", "shard"):
            gfx.paint(img, gfx.blur(gfx.grow(dm, 2 * BS), 5 * BS), dcol, 0.4)
        gfx.paint(img, gfx.shift(dm, BS, 2 * BS), (0, 0, 0, 255), 0.3)
        gfx.paint(img, dm, dcol if deco != "stone" else lighten(gtop, 0.15), 0.6 if deco == "glow" else 0.9)
    if L.get("water"):
        for cx, cy, rw in ((0.2, 0.9, 0.16), (0.8, 0.86, 0.12), (0.55, 0.97, 0.2)):
            wm = gfx.ellipse_mask(size, (sw * (cx - rw), sh * (cy - 0.03), sw * (cx + rw), sh * (cy + 0.03)))
            gfx.paint(img, wm, gfx.vgrad(size, [(0, (40, 90, 90)), (1, (20, 50, 60))], sh * (cy - 0.03), sh * (cy + 0.03)))
            gl = gfx.ellipse_mask(size, (sw * (cx - rw * 0.6), sh * (cy - 0.012), sw * (cx + rw * 0.2), sh * (cy - 0.004)))
            gfx.paint(img, gfx.blur(gl, 2 * BS), (200, 255, 230, 255), 0.35)
    if L.get("snow"):
        sm = gfx.mask(size)
        ds = ImageDraw.Draw(sm)
        for _ in range(220):
            x, y = rnd.uniform(0, sw), rnd.uniform(0, sh)
            r = rnd.uniform(1, 2.6) * BS
            ds.ellipse((x - r, y - r, x + r, y + r), fill=rnd.randint(120, 230))
        gfx.paint(img, sm, (255, 255, 255, 255), 0.8)
    if L.get("lava"):
        lm = gfx.mask(size)
        dl = ImageDraw.Draw(lm)
        for k in range(7):
            x = rnd.uniform(0, sw)
            y = rnd.uniform(ground_y + sh * 0.05, sh)
            pts = [(x, y)]
            for _ in range(6):
                x += rnd.uniform(20, 60) * BS
                y += rnd.uniform(-10, 10) * BS
                pts.append((x, y))
            dl.line(pts, fill=255, width=int(3 * BS))
        gfx.paint(img, gfx.blur(gfx.grow(lm, 4 * BS), 6 * BS), (255, 100, 30, 255), 0.7)
        gfx.paint(img, lm, (255, 210, 120, 255))
    # side props in the foreground corners (never across the middle)
    side = L["side"]
    xs = [rnd.uniform(-30, 90) * BS for _ in range(3)] + [sw - rnd.uniform(-30, 90) * BS for _ in range(3)]
    ys = {}
    sm = props_mask(size, side, rnd, xs, lambda x: sh * 0.99 - rnd.uniform(0, 0.05) * sh, sh * 0.18, sh * 0.3)
    gfx.drop_shadow(img, sm, 6 * BS, 4 * BS, 6 * BS, opacity=0.4)
    layer(img, sm, darken(L["near"], 0.1), darken(L["near"], 0.5), rim=lighten(L["sky"][1], 0.35), rim_strength=0.55)
    if L.get("shroomglow"):
        caps = gfx.intersect(sm, gfx.vgrad(size, [(0, (0, 0, 0, 255)), (1, (0, 0, 0, 0))], sh * 0.6, sh * 0.85).getchannel("A"))
        gfx.paint(img, caps, (255, 120, 230, 255), 0.45)
        gfx.paint(img, gfx.blur(caps, 10 * BS), (255, 120, 230, 255), 0.4)
    if side == "tomb" or side == "pillar":
        # a few back-row stones along the horizon too
        xs2 = [rnd.uniform(0.05, 0.95) * sw for _ in range(9)]
        m2 = props_mask(size, side, rnd, xs2, lambda x: sh * 0.615 + rnd.uniform(0, 0.02) * sh, sh * 0.03, sh * 0.05)
        layer(img, m2, lighten(L["near"], 0.15), darken(L["near"], 0.1), rim=lighten(L["sky"][1], 0.4), rim_strength=0.5)
    # fog
    if L.get("fog"):
        fm = gfx.mask(size)
        df = ImageDraw.Draw(fm)
        for _ in range(14):
            x, y = rnd.uniform(0, sw), rnd.uniform(sh * 0.55, sh * 0.7)
            df.ellipse((x - sw * 0.12, y - sh * 0.025, x + sw * 0.12, y + sh * 0.025), fill=160)
        gfx.paint(img, gfx.blur(fm, 12 * BS), lighten(L["sky"][1], 0.3), L["fog"])
    # fireflies / embers
    ff = gfx.mask(size)
    dff = ImageDraw.Draw(ff)
    for _ in range(28):
        x, y = rnd.uniform(0, sw), rnd.uniform(sh * 0.35, sh * 0.95)
        r = rnd.uniform(0.8, 1.5) * BS  # pin-points with a faint halo, never bullet-sized
        dff.ellipse((x - r, y - r, x + r, y + r), fill=255)
    gfx.paint(img, gfx.blur(gfx.grow(ff, 2 * BS), 5 * BS), rgba(L["glow"]), 0.45)
    gfx.paint(img, ff, lighten(L["glow"], 0.4), 0.85)
    # a soft shade behind the task read-outs, so their white counts read on every level
    shade = gfx.ellipse_mask(size, (sw * 0.6, sh * 0.06, sw * 0.94, sh * 0.24))
    gfx.paint(img, gfx.blur(shade, sh * 0.04), (6, 4, 20, 255), 0.45)
    # vignette
    vig = gfx.rgrad(size, (sw / 2, sh * 0.55), sw * 0.75, [(0, (0, 0, 0, 0)), (0.7, (0, 0, 0, 0)), (1, (0, 0, 0, 150))],
                    squash=0.75)
    img.alpha_composite(vig)
    out = img.resize((W, H), gfx.Image.LANCZOS)
    return out.convert("RGB").convert("RGBA")


# ------------------------------------------------------------------ level map
STOPS = tables.STOPS  # the level stops, as the game places them (app/model/Levels.def)


def catmull(points, n=24):
    pts = [points[0]] + points + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for k in range(n):
            t = k / n
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2
                       + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2
                       + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    out.append(points[-1])
    return out


def level_map():
    rnd = random.Random(5)
    img = gfx.canvas(W, H, BS)
    size = img.size
    sw, sh = size
    # deep night meadow seen from above
    gfx.paint(img, gfx.mask(size).point(lambda v: 255),
              gfx.rgrad(size, (sw * 0.5, sh * 0.55), sw * 0.7, [(0, (52, 92, 96)), (0.6, (30, 58, 74)), (1, (16, 26, 48))],
                        squash=0.7))
    # mottled grass patches
    pm = gfx.mask(size)
    dp = ImageDraw.Draw(pm)
    for _ in range(160):
        x, y = rnd.uniform(0, sw), rnd.uniform(0, sh)
        r = rnd.uniform(20, 70) * BS
        dp.ellipse((x - r, y - r * 0.7, x + r, y + r * 0.7), fill=rnd.randint(40, 110))
    gfx.paint(img, gfx.blur(pm, 14 * BS), (90, 150, 110, 255), 0.35)
    # a lake and a river
    lake = gfx.ellipse_mask(size, (sw * 0.33, sh * 0.30, sw * 0.62, sh * 0.56))
    lake = gfx.blur(lake, 6 * BS).point(lambda v: 255 if v > 128 else 0)
    gfx.paint(img, gfx.grow(lake, 6 * BS), (120, 110, 80, 255))
    gfx.paint(img, lake, gfx.rgrad(size, (sw * 0.45, sh * 0.4), sw * 0.2, [(0, (70, 150, 200)), (1, (30, 70, 130))]))
    for k in range(5):
        y = sh * (0.34 + k * 0.04)
        wl = gfx.thick_line_mask(size, [(sw * (0.38 + rnd.uniform(0, 0.08)), y), (sw * (0.46 + rnd.uniform(0, 0.08)), y)], 2 * BS)
        gfx.paint(img, gfx.intersect(wl, lake), (200, 240, 255, 255), 0.5)
    # mountains along the top edge
    top_band = gfx.subtract(gfx.mask(size).point(lambda v: 255), ridge_mask(size, sh * 0.14, sh * 0.1, 303, 3, 4, sharp=True))
    layer(img, top_band, (70, 70, 120), (40, 40, 80), rim=(200, 210, 255), rim_strength=0.4)
    # snow caps
    caps = gfx.subtract(gfx.mask(size).point(lambda v: 255), ridge_mask(size, sh * 0.07, sh * 0.06, 303, 3, 4, sharp=True))
    gfx.paint(img, gfx.intersect(caps, top_band), (230, 240, 255, 255), 0.7)
    # trees scattered away from the path
    path_pts = [(x * BS, (H - y) * BS) for x, y in STOPS]
    lead = [(-40 * BS, (H - 560) * BS), (40 * BS, (H - 540) * BS)]
    tail = [(760 * BS, (H - 600) * BS)]
    spline = catmull(lead + path_pts + tail, 30)

    def near_path(x, y, r):
        for px, py in spline[::3]:
            if (px - x) ** 2 + (py - y) ** 2 < r * r:
                return True
        return False

    trees = gfx.mask(size)
    dtr = ImageDraw.Draw(trees)
    placed = []
    for _ in range(600):
        x, y = rnd.uniform(0, sw), rnd.uniform(sh * 0.15, sh)
        h = rnd.uniform(34, 56) * BS
        if near_path(x, y, 70 * BS) or (sw * 0.3 < x < sw * 0.65 and sh * 0.27 < y < sh * 0.62):
            continue
        if any((x - a) ** 2 + (y - b) ** 2 < (30 * BS) ** 2 for a, b in placed):
            continue
        placed.append((x, y))
        if len(placed) > 70:
            break
    placed.sort(key=lambda p: p[1])
    for x, y in placed:
        h = rnd.uniform(36, 56) * BS
        t = gfx.mask(size)
        dt = ImageDraw.Draw(t)
        prop_pine(dt, x, y, h, rnd)
        sh_m = gfx.ellipse_mask(size, (x - h * 0.25, y - h * 0.06, x + h * 0.35, y + h * 0.08))
        gfx.paint(img, gfx.blur(sh_m, 3 * BS), (0, 0, 0, 255), 0.35)
        gfx.paint(img, gfx.grow(t, 2 * BS), (14, 24, 34, 255))
        gfx.paint(img, t, gfx.hgrad(size, [(0, (90, 170, 120)), (1, (24, 80, 64))], x - h * 0.2, x + h * 0.2))
    # the winding path: soft border, sandy body, dashed centre
    path = gfx.mask(size)
    dpath = ImageDraw.Draw(path)
    dpath.line(spline, fill=255, width=int(34 * BS), joint="curve")
    for x, y in path_pts:
        dpath.ellipse((x - 17 * BS, y - 17 * BS, x + 17 * BS, y + 17 * BS), fill=255)
    gfx.drop_shadow(img, path, 0, 4 * BS, 5 * BS, opacity=0.5)
    gfx.paint(img, gfx.grow(path, 4 * BS), (80, 54, 40, 255))
    gfx.paint(img, path, gfx.vgrad(size, [(0, (230, 196, 140)), (1, (196, 150, 100))]))
    inner = gfx.mask(size)
    di = ImageDraw.Draw(inner)
    for k in range(0, len(spline) - 1, 6):
        di.line((spline[k], spline[min(len(spline) - 1, k + 3)]), fill=255, width=int(5 * BS))
    gfx.paint(img, inner, (255, 240, 200, 255), 0.6)
    # stepping stones / clearings under each stop
    for x, y in path_pts:
        cl = gfx.ellipse_mask(size, (x - 92 * BS, y - 40 * BS, x + 92 * BS, y + 40 * BS))
        gfx.paint(img, gfx.blur(cl, 10 * BS), (255, 230, 160, 255), 0.25)
    # castle at the last stop's side, signpost at the first
    cm = gfx.mask(size)
    prop_castle(ImageDraw.Draw(cm), 560 * BS, 150 * BS, 110 * BS, rnd)
    gfx.drop_shadow(img, cm, 6 * BS, 4 * BS, 5 * BS)
    gfx.paint(img, gfx.grow(cm, 3 * BS), (20, 16, 40, 255))
    gfx.paint(img, cm, gfx.vgrad(size, [(0, (150, 130, 200)), (1, (80, 60, 130))], 30 * BS, 150 * BS))
    win = gfx.mask(size)
    dw = ImageDraw.Draw(win)
    for wx, wy in ((514, 100), (560, 88), (604, 112), (536, 126), (584, 126)):
        dw.rounded_rectangle((wx * BS - 4 * BS, wy * BS - 7 * BS, wx * BS + 4 * BS, wy * BS + 7 * BS), radius=3 * BS, fill=255)
    gfx.paint(img, gfx.blur(gfx.grow(win, 3 * BS), 5 * BS), (255, 200, 80, 255), 0.8)
    gfx.paint(img, win, (255, 240, 160, 255))
    # fireflies
    ff = gfx.mask(size)
    dff = ImageDraw.Draw(ff)
    for _ in range(50):
        x, y = rnd.uniform(0, sw), rnd.uniform(sh * 0.2, sh)
        r = rnd.uniform(1.2, 2.2) * BS
        dff.ellipse((x - r, y - r, x + r, y + r), fill=255)
    gfx.paint(img, gfx.blur(gfx.grow(ff, 2 * BS), 5 * BS), (220, 255, 140, 255), 0.8)
    gfx.paint(img, ff, (255, 255, 220, 255))
    vig = gfx.rgrad(size, (sw / 2, sh / 2), sw * 0.7, [(0, (0, 0, 0, 0)), (0.72, (0, 0, 0, 0)), (1, (0, 0, 0, 140))], squash=0.7)
    img.alpha_composite(vig)
    out = img.resize((W, H), gfx.Image.LANCZOS)
    return out.convert("RGB").convert("RGBA")


def build(out, levels=None):
    # LEVELS draws the game's levels (tables.LEVELS) in their order, one scene a level
    assert len(LEVELS) == len(tables.LEVELS), "backgrounds.LEVELS needs one scene a level of Levels.def"
    for i in levels if levels is not None else range(len(tables.LEVELS)):
        out[tables.LEVELS[i].background] = level_background(i)
    out["ChooseMap5.png"] = level_map()
