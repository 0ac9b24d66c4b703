"""The monsters: six walking frames and six capture frames each.

Every monster faces LEFT in its own pictures (the game mirrors them).  The
walk cycle is driven by a phase p = 2*pi*frame/6, so frame 6 leads back into
frame 1 without a jump.  Capture frames show the monster wriggling inside a
net, then shrinking and fading away in the last two frames.

The kinds, their file-name stems and frame sizes are the game's own table
(app/model/MonsterKinds.def, read by tables.py); LOOKS here gives each stem the
body plan that draws it and its colours.  Body plans are small functions using
the Pen below.
"""
import math
from multiprocessing import Pool

import numpy as np
from PIL import Image, ImageDraw

import gfx
import tables
from gfx import PAL, rgba, lighten, darken

SS = gfx.SS
INK = PAL["ink"]


class Pen:
    """Draws outlined, shaded cartoon parts in final-pixel coordinates."""

    def __init__(self, w, h, pad=0):
        # pad: room on every side, in final pixels, so that nothing drawn past the frame's edge
        # is lost before the drawing is fitted into the frame
        self.w, self.h, self.pad = w, h, pad
        self.img = gfx.canvas(w + 2 * pad, h + 2 * pad)
        self.size = self.img.size
        self.ow = 2.6 * SS

    def pt(self, x, y):
        """A point in frame pixels as canvas coordinates."""
        return ((x + self.pad) * SS, (y + self.pad) * SS)

    def _s(self, pts):
        return [self.pt(x, y) for x, y in pts]

    def emask(self, x0, y0, x1, y1):
        """The ellipse inside a box given in frame pixels."""
        return gfx.ellipse_mask(self.size, self.pt(x0, y0) + self.pt(x1, y1))

    def fill(self, m, col, shade=0.35, hilite=0.4, outline=True, grad=None):
        gfx.shape(self.img, m, grad if grad is not None else rgba(col), INK if outline else None,
                  self.ow if outline else 0, shade=shade, hilite=hilite)

    def ell(self, cx, cy, rx, ry, col, rot=0, **kw):
        m = self.emask(cx - rx, cy - ry, cx + rx, cy + ry)
        if rot:
            m = m.rotate(-rot, center=self.pt(cx, cy), resample=Image.BICUBIC)
        self.fill(m, col, **kw)
        return m

    def poly(self, pts, col, smooth=0, **kw):
        m = gfx.poly_mask(self.size, self._s(pts))
        if smooth:
            m = gfx.shrink(gfx.grow(m, smooth * SS), smooth * SS * 0.5)
        self.fill(m, col, **kw)
        return m

    def rrect(self, x0, y0, x1, y1, r, col, **kw):
        m = gfx.rrect_mask(self.size, self.pt(x0, y0) + self.pt(x1, y1), int(r * SS))
        self.fill(m, col, **kw)
        return m

    def limb(self, pts, width, col, **kw):
        m = gfx.thick_line_mask(self.size, self._s(pts), width * SS)
        kw.setdefault("shade", 0.25)
        kw.setdefault("hilite", 0.25)
        self.fill(m, col, **kw)
        return m

    def flat(self, m, col, opacity=1.0):
        gfx.paint(self.img, m, rgba(col), opacity)

    def flat_ell(self, cx, cy, rx, ry, col, opacity=1.0):
        m = self.emask(cx - rx, cy - ry, cx + rx, cy + ry)
        gfx.paint(self.img, m, rgba(col), opacity)

    def flat_poly(self, pts, col, opacity=1.0):
        gfx.paint(self.img, gfx.poly_mask(self.size, self._s(pts)), rgba(col), opacity)

    def eye(self, cx, cy, r, iris=(60, 30, 20), look=(-0.35, 0.05), angry=0, lid=None):
        self.ell(cx, cy, r, r * 1.1, (255, 255, 255), shade=0.15, hilite=0)
        pr = r * 0.55
        px, py = cx + look[0] * r, cy + look[1] * r
        self.flat_ell(px, py, pr, pr * 1.1, iris)
        self.flat_ell(px, py, pr * 0.55, pr * 0.6, (20, 10, 20))
        self.flat_ell(px - pr * 0.35, py - pr * 0.45, pr * 0.35, pr * 0.35, (255, 255, 255))
        if angry:
            # a brow slanting down toward the nose (the left)
            self.limb([(cx - r * 1.1, cy - r * (0.55 - angry * 0.2)), (cx + r * 1.0, cy - r * (1.15 + angry * 0.15))],
                      r * 0.45, lid or INK, shade=0, hilite=0, outline=False)

    def glow_eye(self, cx, cy, r, col):
        m = self.emask(cx - r, cy - r * 0.8, cx + r, cy + r * 0.8)
        gfx.paint(self.img, gfx.blur(gfx.grow(m, r * SS * 0.6), r * SS * 0.8), rgba(col), 0.9)
        gfx.paint(self.img, m, lighten(col, 0.6))

    def shadow(self, cx, cy, rx, ry=None):
        ry = ry or rx * 0.18
        m = self.emask(cx - rx, cy - ry, cx + rx, cy + ry)
        gfx.paint(self.img, gfx.blur(m, ry * SS * 0.6), (0, 0, 0, 255), 0.35)

    def done(self):
        return self.img


def swing(p, amp, off=0.0):
    return math.sin(p + off) * amp


def bob(p, amp):
    return -abs(math.sin(p)) * amp


def leg(pen, hip, length, ang, width, col, foot=None, knee=0.0):
    """Leg from hip at angle ang (radians from straight down, + = forward/left)."""
    hx, hy = hip
    kx = hx - math.sin(ang) * length * 0.5
    ky = hy + math.cos(ang) * length * 0.5
    fx = kx - math.sin(ang - knee) * length * 0.5
    fy = ky + math.cos(ang - knee) * length * 0.5
    pen.limb([(hx, hy), (kx, ky), (fx, fy)], width, col)
    if foot:
        pen.ell(fx - width * 0.35, fy, width * 0.95, width * 0.55, foot)
    return fx, fy


# ====================================================================== plans
def plan_mushroom(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 5)
    pen.shadow(w * 0.5, g, w * 0.32)
    for off in (0, math.pi):
        leg(pen, (w * 0.5 + (8 if off else -8), g - 26 + y), 24, swing(p, 0.45, off), 9, c["skin"], foot=c["foot"])
    pen.ell(w * 0.5, g - 40 + y, 23, 26, c["skin"])
    # arms
    a = swing(p, 0.5, math.pi)
    pen.limb([(w * 0.33, g - 46 + y), (w * 0.22 - a * 8, g - 30 + y)], 7, c["skin"])
    pen.eye(w * 0.4, g - 44 + y, 6.5, look=(-0.4, 0.1))
    pen.eye(w * 0.56, g - 44 + y, 6.5, look=(-0.4, 0.1))
    pen.flat_ell(w * 0.46, g - 31 + y, 5, 3, (150, 50, 60))
    # cap with spots, tilting with the step
    tilt = swing(p, 4)
    cap = pen.ell(w * 0.5, g - 76 + y, 48, 34, c["main"], rot=tilt)
    pen.flat_ell(w * 0.5, g - 55 + y, 40, 7, darken(c["main"], 0.35), 0.6)
    for sx, sy, r in ((-24, -10, 9), (4, -22, 11), (26, -6, 8), (-4, 2, 6)):
        spot = pen.emask(w * 0.5 + sx - r, g - 76 + y + sy - r, w * 0.5 + sx + r, g - 76 + y + sy + r * 0.85)
        pen.flat(gfx.intersect(spot, cap), c["spot"])


def plan_ghost(pen, p, c, w, h, pose):
    g = h - 6
    y = math.sin(p) * 6 - 6
    pen.shadow(w * 0.5, g, w * 0.3 + math.sin(p) * 3)
    wave = [(w * 0.5 + 34 - i * 11.3, g - 18 + y + (6 if i % 2 else 0) + math.sin(p + i) * 3) for i in range(7)]
    pts = [(w * 0.5 + 34, g - 60 + y)] + wave + [(w * 0.5 - 34, g - 60 + y)]
    body = gfx.union(gfx.poly_mask(pen.size, pen._s(pts)),
                     pen.emask(w * 0.5 - 36, g - 105 + y, w * 0.5 + 36, g - 35 + y))
    glow = gfx.blur(gfx.grow(body, 6 * SS), 10 * SS)
    gfx.paint(pen.img, glow, rgba(c["glow"]), 0.55)
    pen.fill(body, c["main"])
    a = swing(p, 6)
    pen.limb([(w * 0.3, g - 62 + y), (w * 0.12, g - 72 + y + a)], 9, c["main"])
    pen.eye(w * 0.36, g - 76 + y, 9, iris=c["eye"], look=(-0.4, 0.1))
    pen.eye(w * 0.58, g - 76 + y, 9, iris=c["eye"], look=(-0.4, 0.1))
    pen.ell(w * 0.45, g - 56 + y, 7, 8 + math.sin(p * 2) * 2, (90, 30, 70), shade=0, hilite=0)
    pen.flat_ell(w * 0.26, g - 62 + y, 6, 4, (255, 150, 190), 0.6)
    pen.flat_ell(w * 0.66, g - 62 + y, 6, 4, (255, 150, 190), 0.6)


def plan_goblin(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 6)
    cx = w * 0.52
    pen.shadow(cx, g, w * 0.3)
    leg(pen, (cx + 10, g - 52 + y), 48, swing(p, 0.5, math.pi), 13, darken(c["skin"], 0.15), foot=c["foot"], knee=-0.3)
    pen.limb([(cx + 20, g - 100 + y), (cx + 34, g - 70 + y + swing(p, 6))], 11, darken(c["skin"], 0.15))
    leg(pen, (cx - 8, g - 52 + y), 48, swing(p, 0.5), 13, c["skin"], foot=c["foot"], knee=-0.3)
    pen.ell(cx, g - 80 + y, 30, 34, c["cloth"])
    pen.poly([(cx - 30, g - 62 + y), (cx + 30, g - 62 + y), (cx + 26, g - 46 + y), (cx - 28, g - 46 + y)], darken(c["cloth"], 0.2))
    # ears
    pen.poly([(cx - 20, g - 128 + y), (cx - 62, g - 150 + y), (cx - 28, g - 112 + y)], c["skin"])
    pen.poly([(cx + 22, g - 128 + y), (cx + 58, g - 156 + y), (cx + 28, g - 110 + y)], c["skin"])
    pen.ell(cx - 4, g - 124 + y, 32, 28, c["skin"])
    pen.ell(cx - 34, g - 118 + y, 10, 8, lighten(c["skin"], 0.1))  # nose
    pen.eye(cx - 18, g - 132 + y, 8, iris=(220, 40, 40), angry=1)
    pen.eye(cx + 4, g - 132 + y, 8, iris=(220, 40, 40), angry=1)
    pen.poly([(cx - 28, g - 108 + y), (cx + 6, g - 106 + y), (cx - 12, g - 100 + y)], (80, 20, 30), shade=0, hilite=0)
    pen.flat_poly([(cx - 22, g - 108 + y), (cx - 18, g - 102 + y), (cx - 14, g - 108 + y)], (255, 255, 240))
    # club arm (front)
    a = swing(p, 0.5)
    hx, hy = cx - 36 - a * 20, g - 74 + y
    pen.limb([(cx - 20, g - 96 + y), (hx, hy)], 11, c["skin"])
    pen.poly([(hx - 4, hy + 6), (hx - 26, hy - 58), (hx - 4, hy - 66), (hx + 8, hy + 2)], c["club"], smooth=3)


def plan_chameleon(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 3)
    pen.shadow(w * 0.48, g, w * 0.36)
    # curled tail on the right
    tx, ty = w * 0.78, g - 96 + y
    pts = []
    for i in range(40):
        t = i / 39
        ang = t * 4.4 + swing(p, 0.1)
        r = 34 * (1 - t * 0.8)
        pts.append((tx + math.cos(ang) * r, ty + math.sin(ang) * r))
    pts = [(w * 0.66, g - 48 + y)] + pts[::-1][::-1]
    pen.limb([(w * 0.62, g - 50 + y), (tx + 34, ty + 30), (tx + 34, ty)] + pts[1:], 16, c["main"])
    for k, off in enumerate((math.pi, 0, 0, math.pi)):
        hx = w * (0.3 + k * 0.11)
        leg(pen, (hx, g - 46 + y), 40, swing(p, 0.5, off), 12, darken(c["main"], 0.1 if k % 2 else 0.2), foot=c["belly"], knee=0.5)
    body = pen.ell(w * 0.47, g - 62 + y, 52, 32, c["main"])
    for i in range(5):
        sx = w * 0.3 + i * 17
        pen.flat(gfx.intersect(pen.emask(sx - 6, g - 90 + y, sx + 6, g - 78 + y), body),
                 c["spot"], 0.8)
    pen.poly([(w * 0.3, g - 92 + y), (w * 0.38, g - 110 + y), (w * 0.46, g - 96 + y), (w * 0.56, g - 112 + y),
              (w * 0.64, g - 92 + y)], c["crest"])
    pen.ell(w * 0.22, g - 74 + y, 30, 26, c["main"])
    # tongue flicks out every other step
    tl = 18 + 26 * max(0, math.sin(p * 2))
    pen.limb([(w * 0.1, g - 66 + y), (w * 0.1 - tl, g - 60 + y)], 5, (255, 90, 140))
    pen.ell(w * 0.1 - tl, g - 60 + y, 6, 6, (255, 90, 140))
    pen.ell(w * 0.24, g - 86 + y, 13, 13, c["belly"])
    pen.eye(w * 0.22, g - 88 + y, 7, iris=(255, 190, 0), look=(-0.45, -0.05 + math.sin(p) * 0.2))
    pen.flat_poly([(w * 0.06, g - 70 + y), (w * 0.2, g - 64 + y), (w * 0.08, g - 64 + y)], (90, 20, 50))


def plan_pumpkin(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 6)
    cx = w * 0.5
    pen.shadow(cx, g, w * 0.3)
    for off, dx in ((math.pi, 12), (0, -12)):
        leg(pen, (cx + dx, g - 40 + y), 36, swing(p, 0.55, off), 8, c["vine"], foot=darken(c["vine"], 0.1), knee=-0.4)
    # vine arms
    for off, dx, sgn in ((math.pi, 30, 1), (0, -30, -1)):
        a = swing(p, 10, off)
        pen.limb([(cx + dx, g - 70 + y), (cx + dx + sgn * 18, g - 58 + y + a), (cx + dx + sgn * 22, g - 44 + y + a)], 6, c["vine"])
    body = gfx.mask(pen.size)
    for dx, rx in ((-26, 26), (26, 26), (-10, 30), (10, 30), (0, 30)):
        body = gfx.union(body, pen.emask(cx + dx - rx, g - 112 + y, cx + dx + rx, g - 40 + y))
    pen.fill(body, c["main"])
    for dx in (-22, 0, 22):
        rib = pen.emask(cx + dx - 4, g - 108 + y, cx + dx + 4, g - 44 + y)
        pen.flat(gfx.intersect(gfx.blur(rib, 3 * SS), body), darken(c["main"], 0.3), 0.5)
    pen.limb([(cx + 2, g - 110 + y), (cx + 8, g - 124 + y), (cx + 18, g - 128 + y)], 8, c["vine"])
    # carved glowing face
    face = gfx.union(gfx.poly_mask(pen.size, pen._s([(cx - 44, g - 80 + y), (cx - 30, g - 102 + y), (cx - 16, g - 80 + y)])),
                     gfx.poly_mask(pen.size, pen._s([(cx - 8, g - 80 + y), (cx + 6, g - 102 + y), (cx + 20, g - 80 + y)])),
                     gfx.poly_mask(pen.size, pen._s([(cx - 46, g - 68 + y), (cx + 22, g - 68 + y), (cx + 12, g - 50 + y),
                                                     (cx + 2, g - 58 + y), (cx - 10, g - 48 + y), (cx - 22, g - 58 + y),
                                                     (cx - 34, g - 48 + y)])))
    gfx.paint(pen.img, gfx.blur(gfx.grow(face, 3 * SS), 6 * SS), rgba(c["glow"]), 0.8)
    pen.flat(gfx.grow(face, SS * 1.5), (90, 30, 0))
    pen.flat(face, c["glow"])
    pen.flat(gfx.intersect(face, gfx.shift(face, 0, -SS * 3)), lighten(c["glow"], 0.5))


def plan_crab(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 3)
    cx = w * 0.5
    pen.shadow(cx, g, w * 0.4)
    for k in range(3):
        for side, off in ((-1, 0), (1, math.pi)):
            a = swing(p, 0.35, off + k)
            hx = cx + side * (14 + k * 12)
            kx = hx + side * 22
            pen.limb([(hx, g - 40 + y), (kx, g - 52 + y + a * 10), (kx + side * 10 - a * 6, g - 2)], 7, darken(c["main"], 0.15))
    # claws, the front one snapping
    snap = 0.5 + 0.5 * math.sin(p * 2)
    for side, scale in ((-1, 1.0), (1, 0.8)):
        bx = cx + side * 50
        by = g - 74 + y
        pen.limb([(cx + side * 24, g - 56 + y), (bx, by + 6)], 9, c["main"])
        pen.ell(bx + side * 10, by - 6, 18 * scale, 13 * scale, c["claw"], rot=side * 20)
        pen.poly([(bx + side * 14, by - 12), (bx + side * 38 * scale, by - 26 - snap * 8), (bx + side * 26, by - 4)], c["claw"])
    body = pen.ell(cx, g - 48 + y, 46, 26, c["main"])
    for dx in (-30, -10, 10, 30):
        pen.poly([(cx + dx - 9, g - 62 + y), (cx + dx, g - 88 + y - abs(dx) * 0.3), (cx + dx + 9, g - 62 + y)], c["crystal"],
                 shade=0.2, hilite=0.6)
    pen.limb([(cx - 16, g - 64 + y), (cx - 18, g - 80 + y)], 4, c["main"])
    pen.limb([(cx + 2, g - 64 + y), (cx + 2, g - 80 + y)], 4, c["main"])
    pen.eye(cx - 18, g - 84 + y, 7, iris=(20, 60, 140))
    pen.eye(cx + 2, g - 84 + y, 7, iris=(20, 60, 140))
    pen.flat_poly([(cx - 20, g - 40 + y), (cx + 4, g - 40 + y), (cx - 8, g - 34 + y)], (30, 40, 80))


def plan_croc(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 4)
    pen.shadow(w * 0.5, g, w * 0.4)
    pen.limb([(w * 0.6, g - 64 + y), (w * 0.82, g - 56 + y + swing(p, 6)), (w * 0.97, g - 30 + y + swing(p, 10, 1))], 18, c["main"])
    for k, off in enumerate((math.pi, 0, 0, math.pi)):
        hx = w * (0.32 + k * 0.1)
        leg(pen, (hx, g - 48 + y), 40, swing(p, 0.45, off), 16, darken(c["main"], 0.1 if k % 2 else 0.25), foot=darken(c["main"], 0.2), knee=0.4)
    body = pen.ell(w * 0.5, g - 70 + y, 56, 36, c["main"])
    belly = gfx.intersect(pen.emask(w * 0.5 - 50, g - 64 + y, w * 0.5 + 44, g - 30 + y), body)
    pen.flat(belly, c["belly"])
    for i in range(6):
        sx = w * 0.34 + i * 16
        pen.poly([(sx - 7, g - 100 + y), (sx, g - 116 + y), (sx + 7, g - 100 + y)], c["ridge"], shade=0, hilite=0.3)
    # jaws open and close with the walk
    jaw = 6 + 10 * (0.5 + 0.5 * math.sin(p))
    hx, hy = w * 0.2, g - 86 + y
    pen.rrect(hx - 62, hy + 6, hx + 30, hy + 18 + jaw * 0.6, 8, darken(c["main"], 0.15))
    pen.flat_poly([(hx - 56, hy + 6), (hx + 20, hy + 6), (hx - 20, hy + 16)], (200, 40, 60))
    pen.rrect(hx - 64, hy - 22 - jaw * 0.4, hx + 34, hy + 8 - jaw * 0.4, 12, c["main"])
    for i in range(6):
        tx = hx - 56 + i * 12
        pen.flat_poly([(tx, hy + 8 - jaw * 0.4), (tx + 5, hy + 16 - jaw * 0.4), (tx + 10, hy + 8 - jaw * 0.4)], (255, 255, 245))
    pen.ell(hx + 18, hy - 28 - jaw * 0.4, 13, 12, c["main"])
    pen.eye(hx + 16, hy - 30 - jaw * 0.4, 8, iris=(255, 200, 0), angry=0.6)
    pen.flat_ell(hx - 56, hy - 16 - jaw * 0.4, 4, 3, (20, 30, 20))


def plan_bomb(pen, p, c, w, h, pose):
    g = h - 2
    y = bob(p, 7)
    cx = w * 0.52
    pen.shadow(cx, g, w * 0.3)
    for off, dx in ((math.pi, 16), (0, -16)):
        leg(pen, (cx + dx, g - 40 + y), 30, swing(p, 0.55, off), 12, c["leg"], foot=c["foot"], knee=-0.3)
    pen.limb([(cx + 52, g - 86 + y), (cx + 70, g - 70 + y + swing(p, 8))], 11, c["leg"])
    pen.ell(cx, g - 88 + y, 56, 54, c["main"], hilite=0.6)
    pen.rrect(cx + 8, g - 150 + y, cx + 38, g - 132 + y, 4, (150, 150, 170))
    fuse = gfx.bezier((cx + 24, g - 148 + y), (cx + 34, g - 160 + y), (cx + 54, g - 150 + y + swing(p, 3)))
    pen.limb(fuse, 5, (200, 170, 110))
    fx, fy = fuse[-1]
    spark = gfx.star_points(*pen.pt(fx, fy), (10 + 4 * math.sin(p * 3)) * SS, 4 * SS, n=6, rot=p * 40)
    sm = gfx.poly_mask(pen.size, spark)
    gfx.paint(pen.img, gfx.blur(gfx.grow(sm, 4 * SS), 6 * SS), (255, 180, 40, 255), 0.9)
    pen.flat(sm, (255, 240, 150))
    pen.limb([(cx - 48, g - 90 + y), (cx - 72, g - 76 + y - swing(p, 8))], 11, c["leg"])
    pen.eye(cx - 30, g - 100 + y, 11, iris=(230, 30, 30), angry=1.2)
    pen.eye(cx - 2, g - 100 + y, 11, iris=(230, 30, 30), angry=1.2)
    pen.poly([(cx - 40, g - 70 + y), (cx + 4, g - 72 + y), (cx - 16, g - 60 + y)], (200, 40, 40), shade=0, hilite=0)
    pen.flat_ell(cx - 16, g - 130 + y, 14, 6, (255, 255, 255), 0.35)


def plan_bird(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 6)
    cx = w * 0.55
    pen.shadow(cx, g, w * 0.3)
    for off, col in ((math.pi, darken(c["leg"], 0.2)), (0, c["leg"])):
        leg(pen, (cx, g - 92 + y), 86, swing(p, 0.45, off), 7, col, foot=c["leg"], knee=-0.6)
    # tail feathers
    for k, a in enumerate((-20, 0, 22)):
        pen.ell(cx + 40, g - 130 + y + a * 0.6, 28, 9, c["accent"] if k == 1 else c["main"], rot=-a - 10)
    pen.ell(cx + 4, g - 122 + y, 38, 30, c["main"])
    pen.ell(cx + 12, g - 122 + y, 22, 16, darken(c["main"], 0.15), rot=-20 + swing(p, 12))  # wing
    # neck and head sway
    sway = swing(p, 4)
    pen.limb([(cx - 18, g - 130 + y), (cx - 30 + sway, g - 160 + y), (cx - 34 + sway, g - 176 + y)], 13, c["main"])
    hx, hy = cx - 36 + sway, g - 180 + y
    pen.ell(hx, hy, 18, 16, c["main"])
    pen.poly([(hx - 14, hy - 2), (hx - 44, hy + 4), (hx - 12, hy + 10)], c["beak"])
    pen.eye(hx - 2, hy - 4, 7, iris=(40, 20, 80))
    for k in range(3):
        pen.limb([(hx + 2 + k * 5, hy - 14), (hx + 8 + k * 7, hy - 30 - k * 2)], 4, c["accent"])
    # music notes float above
    for k in range(2):
        nx = cx - 70 + k * 26
        ny = g - 170 + y + math.sin(p + k * 2) * 6 - k * 14
        pen.ell(nx, ny, 6, 5, c["accent"], rot=-20, shade=0, hilite=0.3)
        pen.limb([(nx + 5, ny), (nx + 5, ny - 18)], 3, c["accent"], shade=0, hilite=0)


def plan_mummy(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 5)
    cx = w * 0.52
    pen.shadow(cx, g, w * 0.3)
    for off, dx, col in ((math.pi, 12, darken(c["main"], 0.18)), (0, -12, c["main"])):
        leg(pen, (cx + dx, g - 80 + y), 76, swing(p, 0.35, off), 24, col, foot=col, knee=-0.2)
    pen.limb([(cx + 20, g - 150 + y), (cx - 40, g - 140 + y + swing(p, 5, 1)), (cx - 78, g - 142 + y + swing(p, 5, 1))], 19,
             darken(c["main"], 0.15))
    body = pen.rrect(cx - 40, g - 178 + y, cx + 40, g - 70 + y, 30, c["main"])
    for k in range(7):
        by = g - 170 + y + k * 15
        band = gfx.poly_mask(pen.size, pen._s([(cx - 44, by), (cx + 44, by + 7), (cx + 44, by + 10), (cx - 44, by + 3)]))
        pen.flat(gfx.intersect(band, body), darken(c["main"], 0.25), 0.6)
    head = pen.ell(cx - 4, g - 188 + y, 30, 28, c["main"])
    for k in range(4):
        by = g - 206 + y + k * 12
        band = gfx.poly_mask(pen.size, pen._s([(cx - 36, by + 6), (cx + 30, by), (cx + 30, by + 3), (cx - 36, by + 9)]))
        pen.flat(gfx.intersect(band, head), darken(c["main"], 0.25), 0.6)
    slit = gfx.rrect_mask(pen.size, pen.pt(cx - 32, g - 196 + y) + pen.pt(cx + 10, g - 182 + y), 6 * SS)
    pen.flat(gfx.intersect(slit, head), (30, 20, 30))
    pen.glow_eye(cx - 22, g - 189 + y, 5, c["eye"])
    pen.glow_eye(cx - 4, g - 189 + y, 5, c["eye"])
    pen.limb([(cx - 16, g - 148 + y), (cx - 60, g - 138 + y - swing(p, 5)), (cx - 96, g - 140 + y - swing(p, 5))], 19, c["main"])
    # a loose bandage flapping behind
    pen.limb([(cx + 36, g - 130 + y), (cx + 60, g - 118 + y + swing(p, 8)), (cx + 86, g - 124 + y + swing(p, 10, 1))], 8, c["main"])


def plan_hedgehog(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 4)
    cx = w * 0.5
    glowm = pen.emask(cx - 50, g - 110 + y, cx + 50, g - 10 + y)
    gfx.paint(pen.img, gfx.blur(glowm, 14 * SS), (255, 230, 120, 255), 0.6)
    pen.shadow(cx, g, w * 0.36)
    for off, dx in ((math.pi, 14), (0, -14)):
        leg(pen, (cx + dx, g - 26 + y), 22, swing(p, 0.6, off), 9, c["skin"], foot=darken(c["skin"], 0.1))
    # spikes: a crown of golden quills
    quills = []
    for k in range(11):
        a = math.radians(-170 + k * 17)
        r0, r1 = 30, 54 + (k % 2) * 8
        bx, by = cx + 8 + math.cos(a) * r0, g - 58 + y + math.sin(a) * r0
        tx, ty = cx + 8 + math.cos(a) * r1, g - 58 + y + math.sin(a) * r1
        nx, ny = -math.sin(a) * 9, math.cos(a) * 9
        quills += [(bx - nx, by - ny), (tx, ty), (bx + nx, by + ny)]
    for k in range(0, len(quills), 3):
        pen.poly(quills[k:k + 3], c["main"], shade=0.2, hilite=0.5,
                 grad=gfx.rgrad(pen.size, pen.pt(cx, g - 58 + y), 60 * SS, [(0, PAL["gold_hi"]), (1, PAL["gold_lo"])]))
    pen.ell(cx + 8, g - 56 + y, 38, 32, c["main"],
            grad=gfx.rgrad(pen.size, pen.pt(cx - 4, g - 70 + y), 44 * SS, [(0, PAL["gold_hi"]), (0.6, PAL["gold"]), (1, PAL["gold_lo"])]))
    pen.ell(cx - 18, g - 44 + y, 22, 18, c["skin"])
    pen.ell(cx - 40, g - 46 + y, 6, 5, (60, 30, 30))
    pen.eye(cx - 22, g - 54 + y, 6, iris=(40, 20, 10))
    for sx, sy in ((cx + 30, g - 100 + y), (cx - 30, g - 96 + y)):
        from title import sparkle
        sparkle(pen.img, *pen.pt(sx, sy), (7 + 3 * math.sin(p * 2)) * SS)


def plan_minotaur(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 6)
    cx = w * 0.5
    pen.shadow(cx, g, w * 0.34)
    for off, dx, col in ((math.pi, 18, darken(c["main"], 0.2)), (0, -18, c["main"])):
        leg(pen, (cx + dx, g - 80 + y), 74, swing(p, 0.4, off), 26, col, foot=c["hoof"], knee=-0.3)
    pen.limb([(cx + 42, g - 150 + y), (cx + 62, g - 110 + y + swing(p, 8))], 24, darken(c["main"], 0.2))
    pen.ell(cx + 4, g - 132 + y, 58, 56, c["main"])
    pen.ell(cx - 6, g - 122 + y, 36, 36, c["belly"], shade=0.2)
    pen.rrect(cx - 54, g - 92 + y, cx + 60, g - 76 + y, 6, c["belt"])
    # head with horns
    hx, hy = cx - 34, g - 186 + y
    pen.poly([(hx + 10, hy - 10), (hx + 54, hy - 40), (hx + 60, hy - 66), (hx + 40, hy - 30), (hx + 6, hy - 20)], c["horn"], smooth=2)
    pen.poly([(hx - 10, hy - 12), (hx - 40, hy - 40), (hx - 40, hy - 66), (hx - 26, hy - 36), (hx - 2, hy - 22)], c["horn"], smooth=2)
    pen.ell(hx, hy, 32, 30, c["main"])
    pen.ell(hx - 18, hy + 14, 20, 15, c["belly"])
    pen.flat_ell(hx - 26, hy + 12, 4, 5, (60, 20, 20))
    pen.flat_ell(hx - 14, hy + 12, 4, 5, (60, 20, 20))
    pen.eye(hx - 16, hy - 8, 8, iris=(255, 220, 0), angry=1.3)
    pen.eye(hx + 6, hy - 8, 8, iris=(255, 220, 0), angry=1.3)
    # the axe, swung with the step
    a = swing(p, 0.25)
    ax, ay = cx - 64, g - 104 + y
    tip = (ax - math.sin(a) * 68, ay - math.cos(a) * 68)
    pen.limb([(ax + math.sin(a) * 40, ay + math.cos(a) * 40), tip], 9, c["handle"])
    bx, by = tip
    blade = [(bx + 4, by - 6), (bx - 40, by - 30), (bx - 52, by + 6), (bx - 40, by + 36), (bx + 4, by + 16)]
    blade = gfx.rot_pts(blade, bx, by, -math.degrees(a))
    pen.poly(blade, (200, 210, 225), smooth=2, hilite=0.6)
    pen.limb([(cx - 30, g - 150 + y), (ax - 6, ay + 6)], 24, c["main"])
    pen.ell(ax - 4, ay + 2, 14, 14, c["main"])


def plan_eyes(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 5)
    cx = w * 0.5
    pen.shadow(cx, g, w * 0.35)
    # a wobbling column of jelly on tentacle feet
    for k in range(5):
        a = swing(p, 6, k * 1.3)
        pen.limb([(cx - 34 + k * 17, g - 30 + y), (cx - 40 + k * 17 + a, g - 8), (cx - 46 + k * 17 + a * 1.5, g - 2)], 9,
                 darken(c["main"], 0.2))
    sway = swing(p, 5)
    pts = [(cx - 46, g - 28 + y), (cx + 46, g - 28 + y), (cx + 40 + sway, g - 130 + y), (cx + 26 + sway * 1.5, g - 180 + y),
           (cx - 20 + sway * 1.5, g - 186 + y), (cx - 40 + sway, g - 130 + y)]
    body = pen.poly(pts, c["main"], smooth=14)
    eyes = [(-18, -150, 12), (12, -160, 9), (-26, -116, 8), (2, -124, 14), (26, -112, 7), (-14, -84, 10), (16, -80, 9),
            (-30, -58, 6), (0, -52, 8), (28, -56, 6)]
    for k, (ex, ey, r) in enumerate(eyes):
        blink = (k + int(p / (math.pi / 3))) % 7 == 0
        sx = cx + ex + sway * (1 - (ey + 186) / 200.0)
        if blink:
            pen.limb([(sx - r, g + ey + y), (sx + r, g + ey + y)], 3, INK, outline=False, shade=0, hilite=0)
        else:
            pen.eye(sx, g + ey + y, r, iris=c["eye"], look=(-0.35 + 0.2 * math.sin(p + k), 0.1 * math.cos(p + k)))
    pen.ell(cx - 8, g - 36 + y, 20, 8, (60, 10, 50), shade=0, hilite=0)
    for tx in (-18, -8, 2):
        pen.flat_poly([(cx + tx, g - 43 + y), (cx + tx + 4, g - 34 + y), (cx + tx + 8, g - 43 + y)], (255, 255, 240))


def plan_tree(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 5)
    cx = w * 0.5
    pen.shadow(cx, g, w * 0.38)
    # root legs
    for off, dx in ((math.pi, 30), (0, -30)):
        leg(pen, (cx + dx, g - 70 + y), 66, swing(p, 0.35, off), 26, darken(c["bark"], 0.15 if off else 0), foot=darken(c["bark"], 0.2), knee=-0.3)
    # back branch arm
    pen.limb([(cx + 40, g - 170 + y), (cx + 90, g - 150 + y + swing(p, 8)), (cx + 108, g - 120 + y + swing(p, 8))], 16, darken(c["bark"], 0.2))
    # leaf crown
    for lx, ly, r in ((-60, -230, 46), (0, -250, 54), (60, -224, 46), (-30, -200, 40), (34, -196, 42)):
        pen.ell(cx + lx + swing(p, 3, lx), g + ly + y, r, r * 0.85, c["leaf"], shade=0.3, hilite=0.3)
    trunk = pen.poly([(cx - 46, g - 66 + y), (cx + 46, g - 66 + y), (cx + 38, g - 200 + y), (cx - 40, g - 200 + y)], c["bark"], smooth=8)
    for k in range(4):
        pen.flat(gfx.intersect(gfx.thick_line_mask(pen.size, pen._s([(cx - 30 + k * 20, g - 80 + y), (cx - 26 + k * 18, g - 190 + y)]), 3 * SS), trunk),
                 darken(c["bark"], 0.35), 0.7)
    # hollow face
    pen.ell(cx - 16, g - 122 + y, 30, 18, (40, 20, 10), shade=0, hilite=0)
    pen.glow_eye(cx - 32, g - 156 + y, 9, c["eye"])
    pen.glow_eye(cx + 2, g - 156 + y, 9, c["eye"])
    pen.limb([(cx - 50, g - 172 + y), (cx - 18, g - 166 + y)], 7, darken(c["bark"], 0.3), outline=False, shade=0, hilite=0)
    pen.limb([(cx - 36, g - 160 + y), (cx - 84, g - 140 + y - swing(p, 8)), (cx - 108, g - 106 + y - swing(p, 8))], 18, c["bark"])
    for k in range(3):
        ang = -0.9 + k * 0.6
        tx, ty = cx - 108, g - 106 + y - swing(p, 8)
        pen.limb([(tx, ty), (tx - 14 * math.cos(ang), ty + 14 * math.sin(ang) + 10)], 7, c["bark"])
    for lx, ly in ((-80, -250), (80, -240), (10, -290)):
        pen.flat_ell(cx + lx, g + ly + y, 7, 7, c["fruit"])


def bat_wing(pen, root, span, lift, col):
    """A webbed wing from root, reaching span to the right and lift upward, with a scalloped edge."""
    rx, ry = root
    tip = (rx + span * 0.55, ry - lift)
    fingers = [(rx + span * 0.95, ry - lift * 0.72), (rx + span * 1.0, ry - lift * 0.35), (rx + span * 0.8, ry - lift * 0.05)]
    pts = [root, tip] + fingers[:1]
    prev = fingers[0]
    for f in fingers[1:]:
        mid = ((prev[0] + f[0]) / 2 - span * 0.08, (prev[1] + f[1]) / 2)
        pts += [mid, f]
        prev = f
    pts += [(rx + span * 0.45, ry + lift * 0.02)]
    m = pen.poly(pts, col, smooth=2, shade=0.3, hilite=0.3)
    for f in [tip] + fingers:
        pen.flat(gfx.intersect(gfx.thick_line_mask(pen.size, pen._s([root, f]), 3 * SS), m), darken(col, 0.35), 0.9)


def plan_dragon(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 5)
    pen.shadow(w * 0.5, g, w * 0.4)
    # tail
    pen.limb([(w * 0.66, g - 86 + y), (w * 0.86, g - 70 + y + swing(p, 8)), (w * 0.98, g - 100 + y + swing(p, 12, 1))], 22, c["main"])
    pen.poly([(w * 0.98 - 6, g - 100 + y + swing(p, 12, 1)), (w * 0.98 + 2, g - 128 + y + swing(p, 12, 1)),
              (w * 0.98 + 10, g - 96 + y + swing(p, 12, 1))], c["spike"])
    # far wing
    flap = swing(p, 16)
    bat_wing(pen, (w * 0.56, g - 132 + y), w * 0.30, 70 + flap * 0.5, darken(c["wing"], 0.25))
    for k, off in enumerate((math.pi, 0, 0, math.pi)):
        hx = w * (0.34 + k * 0.1)
        leg(pen, (hx, g - 70 + y), 60, swing(p, 0.4, off), 22, darken(c["main"], 0.1 if k % 2 else 0.25), foot=c["claw"], knee=0.45)
    body = pen.ell(w * 0.5, g - 100 + y, 78, 48, c["main"])
    belly = gfx.intersect(pen.emask(w * 0.5 - 70, g - 98 + y, w * 0.5 + 60, g - 48 + y), body)
    pen.flat(belly, c["belly"])
    for k in range(6):
        sx = w * 0.36 + k * 22
        pen.poly([(sx - 9, g - 144 + y), (sx, g - 166 + y), (sx + 9, g - 144 + y)], c["spike"], shade=0, hilite=0.3)
    # near wing
    bat_wing(pen, (w * 0.46, g - 128 + y), w * 0.32, 76 - flap * 0.7, c["wing"])
    # neck and head
    hx, hy = w * 0.16, g - 150 + y + swing(p, 3)
    pen.limb([(w * 0.36, g - 120 + y), (w * 0.24, g - 142 + y), (hx + 10, hy)], 34, c["main"])
    pen.poly([(hx + 8, hy - 24), (hx + 30, hy - 58), (hx + 22, hy - 20)], c["spike"])
    pen.ell(hx, hy, 34, 26, c["main"])
    pen.rrect(hx - 52, hy - 6, hx, hy + 18, 10, c["main"])
    pen.flat_ell(hx - 44, hy - 1, 3, 3, (30, 20, 20))
    pen.eye(hx - 8, hy - 10, 9, iris=(255, 90, 0), angry=1.2)
    pen.limb([(hx - 50, hy + 14), (hx - 10, hy + 14)], 3, INK, outline=False, shade=0, hilite=0)
    # smoke puff from the nose
    puff = 0.5 + 0.5 * math.sin(p)
    pm = pen.emask(hx - 70 - puff * 8, hy - 14 - puff * 6, hx - 54, hy)
    gfx.paint(pen.img, gfx.blur(pm, 3 * SS), (220, 220, 230, 255), 0.6 * puff + 0.2)


def plan_lion(pen, p, c, w, h, pose):
    g = h - 6
    y = bob(p, 4)
    pen.shadow(w * 0.5, g, w * 0.4)
    pen.limb([(w * 0.78, g - 110 + y), (w * 0.92, g - 140 + y + swing(p, 8)), (w * 0.96, g - 170 + y + swing(p, 10))], 12, c["main"])
    pen.ell(w * 0.96, g - 176 + y + swing(p, 10), 12, 14, c["mane"])
    for k, off in enumerate((math.pi, 0, 0, math.pi)):
        hx = w * (0.34 + k * 0.13)
        leg(pen, (hx, g - 74 + y), 66, swing(p, 0.4, off), 26, darken(c["main"], 0.1 if k % 2 else 0.25), foot=c["main"], knee=0.35)
    pen.ell(w * 0.56, g - 112 + y, 80, 46, c["main"])
    for k in range(3):
        pen.flat(gfx.intersect(gfx.thick_line_mask(pen.size, pen._s([(w * 0.5 + k * 30, g - 150 + y), (w * 0.5 + k * 30 + 8, g - 90 + y)]), 3 * SS),
                               pen.emask(w * 0.56 - 78, g - 156 + y, w * 0.56 + 78, g - 68 + y)),
                 darken(c["main"], 0.3), 0.5)
    # mane: ring of curls
    mx, my = w * 0.26, g - 150 + y
    for k in range(12):
        a = k * math.tau / 12 + p * 0.05
        pen.ell(mx + math.cos(a) * 46, my + math.sin(a) * 44, 24, 24, c["mane"], shade=0.3, hilite=0.3)
    pen.ell(mx, my, 46, 44, c["mane"])
    pen.ell(mx - 6, my + 4, 34, 34, c["main"])
    pen.ell(mx - 18, my + 20, 20, 14, lighten(c["main"], 0.2))
    pen.flat_poly([(mx - 28, my + 8), (mx - 12, my + 8), (mx - 20, my + 16)], (60, 30, 40))
    jaw = 4 + 6 * (0.5 + 0.5 * math.sin(p * 2))
    pen.rrect(mx - 30, my + 24, mx - 4, my + 26 + jaw, 4, (120, 20, 30), shade=0, hilite=0)
    pen.flat_poly([(mx - 28, my + 24), (mx - 24, my + 31), (mx - 20, my + 24)], (255, 255, 240))
    pen.flat_poly([(mx - 14, my + 24), (mx - 10, my + 31), (mx - 6, my + 24)], (255, 255, 240))
    pen.eye(mx - 20, my - 8, 8, iris=(0, 200, 220), angry=1.3)
    pen.eye(mx + 4, my - 8, 8, iris=(0, 200, 220), angry=1.3)
    # gold collar with a gem
    pen.rrect(mx + 18, my + 30, mx + 46, my + 60, 8, PAL["gold"])
    from widgets import gem
    gem(pen.img, *pen.pt(mx + 32, my + 46), 9 * SS, (80, 220, 255))


def plan_ghost_king(pen, p, c, w, h, pose):
    g = h - 6
    y = math.sin(p) * 6 - 10
    cx = w * 0.52
    aura = pen.emask(cx - 52, g - 215, cx + 52, g - 30)
    gfx.paint(pen.img, gfx.blur(aura, 12 * SS), rgba(c["glow"]), 0.4)
    pen.shadow(cx, g, w * 0.3)
    # cape with a ragged hem
    hem = [(cx + 56 - i * 16, g - 14 + y + (10 if i % 2 else 0) + math.sin(p + i) * 4) for i in range(8)]
    cape = [(cx - 30, g - 180 + y), (cx + 40, g - 180 + y), (cx + 60, g - 20 + y)] + hem + [(cx - 60, g - 20 + y)]
    pen.poly(cape, c["cape"], smooth=4)
    pen.poly([(cx - 34, g - 176 + y), (cx + 30, g - 176 + y), (cx + 22, g - 60 + y), (cx - 36, g - 60 + y)], c["robe"], smooth=6)
    # staff with a flame
    a = swing(p, 4)
    sx = cx - 62
    pen.limb([(sx + a, g - 20), (sx + a * 0.3, g - 200 + y)], 7, (120, 80, 50))
    fm = gfx.union(pen.emask(sx - 14, g - 226 + y, sx + 14, g - 198 + y),
                   gfx.poly_mask(pen.size, pen._s([(sx - 12, g - 214 + y), (sx + a, g - 250 + y), (sx + 12, g - 214 + y)])))
    gfx.paint(pen.img, gfx.blur(gfx.grow(fm, 6 * SS), 10 * SS), rgba(c["glow"]), 0.9)
    pen.flat(fm, lighten(c["glow"], 0.5))
    pen.limb([(cx - 20, g - 150 + y), (sx + 4, g - 140 + y)], 13, c["robe"])
    pen.ell(sx + 4, g - 140 + y, 9, 9, c["skin"])
    # head: pale skull-like ghost face
    hx, hy = cx - 6, g - 196 + y
    pen.ell(hx, hy, 30, 32, c["skin"])
    pen.glow_eye(hx - 14, hy - 2, 7, c["glow"])
    pen.glow_eye(hx + 8, hy - 2, 7, c["glow"])
    pen.limb([(hx - 16, hy + 16), (hx + 8, hy + 18)], 4, INK, outline=False, shade=0, hilite=0)
    # crown
    crown = [(hx - 28, hy - 22), (hx - 30, hy - 52), (hx - 16, hy - 36), (hx - 4, hy - 58), (hx + 8, hy - 36),
             (hx + 22, hy - 52), (hx + 26, hy - 22)]
    pen.poly(crown, PAL["gold"], hilite=0.6)
    from widgets import gem
    gem(pen.img, *pen.pt(hx - 2, hy - 30), 6 * SS, (255, 60, 120))


# ====================================================================== table
# stem: plan, colours
LOOKS = [
    ("mugu", plan_mushroom,
     dict(main=(240, 70, 80), spot=(255, 246, 230), skin=(255, 226, 190), foot=(170, 90, 60))),
    ("guiwa", plan_ghost,
     dict(main=(226, 240, 255), glow=(140, 220, 255), eye=(70, 110, 220))),
    ("yao", plan_goblin,
     dict(skin=(130, 210, 80), cloth=(170, 100, 60), foot=(110, 70, 40), club=(180, 120, 70))),
    ("juanshe", plan_chameleon,
     dict(main=(170, 90, 230), belly=(255, 210, 120), spot=(255, 140, 220), crest=(255, 180, 60))),
    ("guizu", plan_pumpkin,
     dict(main=(255, 140, 30), vine=(70, 150, 60), glow=(255, 240, 120))),
    ("bing", plan_crab,
     dict(main=(110, 200, 255), claw=(150, 230, 255), crystal=(220, 250, 255))),
    ("e", plan_croc,
     dict(main=(60, 170, 110), belly=(220, 230, 150), ridge=(40, 110, 80))),
    ("daodan", plan_bomb,
     dict(main=(70, 72, 100), leg=(230, 80, 60), foot=(250, 200, 60))),
    ("yinyue", plan_bird,
     dict(main=(255, 130, 190), leg=(255, 200, 80), beak=(255, 190, 50), accent=(120, 230, 255))),
    ("hushi", plan_mummy,
     dict(main=(236, 224, 190), eye=(120, 255, 120))),
    ("aoci", plan_hedgehog,
     dict(main=(255, 204, 64), skin=(255, 226, 180))),
    ("futou", plan_minotaur,
     dict(main=(200, 70, 60), belly=(240, 170, 130), horn=(250, 240, 210), hoof=(70, 50, 60), belt=(90, 60, 40),
          handle=(130, 80, 40))),
    ("qianyan", plan_eyes,
     dict(main=(120, 70, 200), eye=(230, 40, 80))),
    ("shujin", plan_tree,
     dict(bark=(140, 96, 60), leaf=(60, 170, 90), eye=(255, 220, 80), fruit=(255, 120, 200))),
    ("juxi", plan_dragon,
     dict(main=(70, 140, 200), belly=(240, 220, 150), spike=(255, 200, 60), wing=(120, 90, 200), claw=(240, 240, 230))),
    ("shishi", plan_lion,
     dict(main=(190, 190, 205), mane=(120, 110, 140))),
    ("GUIWANG", plan_ghost_king,
     dict(skin=(220, 235, 230), robe=(70, 40, 110), cape=(140, 30, 70), glow=(110, 255, 160))),
]
_LOOK_OF = {stem: (plan, col) for stem, plan, col in LOOKS}
# kind: stem, walk size, capture size, plan, colours; the kinds in the game's order
MONSTERS = [(k.stem, k.walk, k.capture) + _LOOK_OF[k.stem] for k in tables.KINDS]


# Every frame keeps its drawing inside the picture: the parts a plan draws past the frame's
# edge are kept on a padded canvas, then the six frames of a phase are scaled together (so the
# animation does not pulse) until they fit, centred across and standing on the frame's floor.
PAD = 48          # room around the frame while drawing, in frame pixels
FLOOR = 3         # the lowest drawn pixel (feet, shadow) this far above the bottom edge
EDGE = 0.05       # the drawing keeps this share of the frame free at the sides and the top


def walk_pose(kind, n):
    return 2 * math.pi * (n - 1) / 6.0 + math.pi / 12  # a twelfth of a turn off the zero crossings


def drawn_box(images, pad):
    """The union of what the images draw, in frame pixels (x0, y0, x1, y1)."""
    boxes = []
    for img in images:
        a = np.asarray(img.getchannel("A"))
        ys, xs = np.nonzero(a >= gfx.HAZE)
        if xs.size == 0:
            continue
        if xs.min() == 0 or ys.min() == 0 or xs.max() == a.shape[1] - 1 or ys.max() == a.shape[0] - 1:
            raise ValueError("a drawing reaches the edge of its padded canvas: raise PAD")
        boxes.append((xs.min(), ys.min(), xs.max() + 1, ys.max() + 1))
    b = np.array(boxes, dtype=float) / SS - pad
    return b[:, 0].min(), b[:, 1].min(), b[:, 2].max(), b[:, 3].max()


def fit_scale(box, w, h):
    """The scale (at most 1) at which the drawn box fits the frame with its margins."""
    x0, y0, x1, y1 = box
    room_w = w - 2 * max(3.0, w * EDGE)
    room_h = h - FLOOR - max(3.0, h * EDGE)
    return min(1.0, room_w / (x1 - x0), room_h / (y1 - y0))


def place(img, box, scale, w, h, pad):
    """Scale a padded drawing about its box and set it into a w x h frame: centred across, the
    box's bottom on the floor. The haze is cut, so outside the drawing alpha is 0."""
    x0, y0, x1, y1 = box
    cx = (x0 + x1) / 2
    src = ((cx - w / 2 / scale + pad) * SS, (y1 - (h - FLOOR) / scale + pad) * SS,
           (cx + w / 2 / scale + pad) * SS, (y1 + FLOOR / scale + pad) * SS)
    # room for a source box larger than the canvas (a frame much wider than the drawing)
    grow_by = int(math.ceil(max(0, -src[0], -src[1], src[2] - img.width, src[3] - img.height)))
    if grow_by:
        bigger = Image.new("RGBA", (img.width + 2 * grow_by, img.height + 2 * grow_by), (0, 0, 0, 0))
        bigger.paste(img, (grow_by, grow_by))
        img = bigger
        src = tuple(v + grow_by for v in src)
    return gfx.clean_alpha(gfx.cut_haze(img.resize((w, h), Image.LANCZOS, box=src)))


def draw_walk(kind, n, ink=1.0):
    stem, (w, h), _, plan, col = MONSTERS[kind]
    pen = Pen(w, h, PAD)
    pen.ow *= ink
    plan(pen, walk_pose(kind, n), col, w, h, "walk")
    return pen.img


def walk_frames(kind):
    """The six walking frames, fitted together; and the scale they were fitted at."""
    stem, (w, h), _, _, _ = MONSTERS[kind]
    scale = fit_scale(drawn_box([draw_walk(kind, n) for n in range(1, 7)], PAD), w, h)
    # drawn again with the outline widened by the shrink, so every monster's ink is as thick
    drawn = [draw_walk(kind, n, 1.0 / scale) for n in range(1, 7)]
    box = drawn_box(drawn, PAD)
    return [place(img, box, scale, w, h, PAD) for img in drawn], scale


def capture_frame(kind, n, body_cache, ink=1.0):
    """n = 1..6: wriggle in the net (1-4), then shrink and fade (5, 6). Drawn on a canvas with
    PAD around the frame; capture_frames fits the six together."""
    stem, (w, h), (cw, ch), plan, col = MONSTERS[kind]
    pose = (n * 2) % 6
    if pose not in body_cache:
        pen = Pen(w, h, PAD)
        pen.ow *= ink
        plan(pen, 2 * math.pi * pose / 6.0 + 0.5, col, w, h, "caught")
        body_cache[pose] = pen.img
    body = body_cache[pose]
    out = gfx.canvas(cw + 2 * PAD, ch + 2 * PAD)
    # fit the monster inside the capture picture, a little smaller (squeezed by the net)
    fit = min(1.0, (cw * 0.92) / w, (ch * 0.92) / h) * 0.9
    shrink = {5: 0.72, 6: 0.42}.get(n, 1.0)
    squash = 1.0 + 0.06 * math.sin(n * 2.1)
    rot = [0, 9, -8, 7, -10, 4, -3][n]
    bw, bh = int(body.width * fit * shrink * squash), int(body.height * fit * shrink / squash)
    b = body.resize((max(1, bw), max(1, bh)), Image.BICUBIC).rotate(rot, resample=Image.BICUBIC, expand=True)
    cx, cy = out.width / 2, out.height / 2 + ch * SS * 0.02
    out.alpha_composite(b, (int(cx - b.width / 2), int(cy - b.height / 2)))
    # the net: a rounded bag of rope with knots, drawn over the monster
    rx = min(cw * SS * 0.48, w * SS * fit * shrink * 0.62)
    ry = min(ch * SS * 0.48, h * SS * fit * shrink * 0.60)
    net_outline = gfx.ellipse_mask(out.size, (cx - rx, cy - ry, cx + rx, cy + ry))
    ropes = gfx.mask(out.size)
    d = ImageDraw.Draw(ropes)
    step = max(20 * SS, rx / 2.6)
    lw = max(2, int(1.8 * SS * (0.6 + 0.4 * shrink)))
    wob = 4 * SS * math.sin(n * 1.7)
    for k in range(-12, 13):
        x0 = cx + k * step
        d.line([(x0 - ry * 1.2, cy - ry * 1.2), (x0 + wob, cy), (x0 + ry * 1.2, cy + ry * 1.2)], fill=255, width=lw)
        d.line([(x0 + ry * 1.2, cy - ry * 1.2), (x0 - wob, cy), (x0 - ry * 1.2, cy + ry * 1.2)], fill=255, width=lw)
    ropes = gfx.intersect(ropes, net_outline)
    rim = gfx.subtract(gfx.grow(net_outline, lw * 1.4), gfx.shrink(net_outline, lw * 0.6))
    ropes = gfx.union(ropes, rim)
    tint = gfx.intersect(net_outline, net_outline)
    gfx.paint(out, tint, (120, 220, 255, 255), 0.10)
    gfx.paint(out, gfx.grow(ropes, SS), rgba(INK), 0.9)
    gfx.paint(out, ropes, (255, 236, 170, 255))
    # knot at the top where the net is gathered
    kx, ky = cx, cy - ry
    km = gfx.ellipse_mask(out.size, (kx - 7 * SS, ky - 6 * SS, kx + 7 * SS, ky + 6 * SS))
    gfx.paint(out, gfx.grow(km, SS * 1.5), rgba(INK))
    gfx.paint(out, km, (255, 220, 120, 255))
    # struggle marks and the vanishing sparkle
    from title import sparkle
    if n <= 4:
        for k in range(3):
            a = math.radians(-120 + k * 40 + n * 25)
            sx, sy = cx + math.cos(a) * rx * 1.02, cy + math.sin(a) * ry * 1.02
            m = gfx.thick_line_mask(out.size, [(sx, sy), (sx + math.cos(a) * 10 * SS, sy + math.sin(a) * 10 * SS)], 3 * SS)
            gfx.paint(out, gfx.grow(m, SS), rgba(INK))
            gfx.paint(out, m, (255, 255, 255, 255))
    else:
        rnd = [(0.3, 0.2), (0.75, 0.3), (0.2, 0.7), (0.8, 0.75), (0.5, 0.1)]
        for k, (fx, fy) in enumerate(rnd):
            sparkle(out, (PAD + cw * fx) * SS, (PAD + ch * fy) * SS, (10 if n == 5 else 16) * SS * (0.7 + 0.1 * k), (255, 250, 200, 255))
    if n >= 5:
        fade = 0.75 if n == 5 else 0.35
        a = out.getchannel("A").point(lambda v: int(v * fade))
        out.putalpha(a)
    return out


def capture_frames(kind, ink=1.0):
    stem, _, (cw, ch), _, _ = MONSTERS[kind]
    cache = {}
    drawn = [capture_frame(kind, n, cache, ink) for n in range(1, 7)]
    box = drawn_box(drawn, PAD)
    scale = fit_scale(box, cw, ch)
    return [place(img, box, scale, cw, ch, PAD) for img in drawn]


def frame_names(kind):
    stem = MONSTERS[kind][0]
    return (["%s000%d.png" % (stem, n) for n in range(1, 7)], ["%ss000%d.png" % (stem, n) for n in range(1, 7)])


def build_kind(kind):
    walk, caught = frame_names(kind)
    frames, scale = walk_frames(kind)
    # the body in the net is drawn with the walking frames' ink
    return dict(list(zip(walk, frames)) + list(zip(caught, capture_frames(kind, 1.0 / scale))))


def build(out, kinds=None):
    kinds = list(kinds if kinds is not None else range(len(MONSTERS)))
    # one process a monster, at most six at once (the machine is shared)
    with Pool(min(6, len(kinds))) as pool:
        for frames in pool.map(build_kind, kinds):
            out.update(frames)
