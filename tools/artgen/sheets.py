"""Sprite sheets: packed pictures with Apple property-list frame tables.

drop_gold        spinning coin, frames drop_gold_1..4
wd_bullet_effect the net opening on a hit, frames wd_bullet_effect_0..5
UpGrade_Dialog_UI decorations of the level-up banner
guaiwu5          the giant bull of the third skill, frames niu1..5 (walks left)
"""
import math
import os

import gfx
import monsters
import widgets
from gfx import PAL, rgba, lighten, darken
from title import sparkle

SS = gfx.SS
PAD = 2


def coin_frames():
    """Four frames of a turning coin. The narrowest still shows most of its face and, beside it,
    the coin's milled edge, so that the coin reads as a coin in every frame of its spin, in its
    flight to the gold box too (never a bar seen edge-on)."""
    frames = {}
    for i, sq in enumerate((1.0, 0.74, 0.48, 0.74)):
        img = gfx.canvas(52, 52)
        s = 52 * SS
        r = s * 0.37
        # the edge shows beside the face as the coin turns: wider as the face narrows
        side = r * 0.30 * math.sqrt(max(0.0, 1 - sq * sq))
        turn = -1 if i == 3 else 1  # turning one way and back the other
        cx = s / 2 - turn * side / 2
        if side > 0:
            ex = cx + turn * side
            box = (ex - r * sq, s / 2 - r, ex + r * sq, s / 2 + r)
            m = gfx.union(gfx.ellipse_mask(img.size, box),
                          gfx.rrect_mask(img.size, (min(cx, ex), s / 2 - r, max(cx, ex), s / 2 + r), 0))
            gfx.paint(img, gfx.grow(m, max(2, int(r * 0.12))), rgba(PAL["ink"]))
            gfx.paint(img, m, gfx.vgrad(img.size, [(0, PAL["gold"]), (1, PAL["gold_lo"])], s / 2 - r, s / 2 + r))
            # the milling: fine dark lines across the edge
            for k in range(-8, 9):
                y = s / 2 + k * r / 9
                line = gfx.rrect_mask(img.size, (0, y - SS * 0.35, s, y + SS * 0.35), 0)
                gfx.paint(img, gfx.intersect(line, m), rgba(darken(PAL["gold_lo"], 0.25)), 0.6)
        # the coin and its glint stay clear of the picture's edge (its outline is r * 0.12)
        widgets.coin(img, cx, s / 2, r, squash=sq, mark=True)
        if i == 0:
            sparkle(img, s * 0.72, s * 0.26, s * 0.12)
        frames["drop_gold_%d.png" % (i + 1)] = gfx.finish_clean(img, 52, 52)
    return frames


def net_frames():
    frames = {}
    d = 170
    for i in range(6):
        img = gfx.canvas(d, d)
        s = d * SS
        c = s / 2
        t = (i + 1) / 6.0
        # the open net, its glow and the sparkles on its rim stay inside the picture
        r = s * (0.15 + 0.27 * min(1.0, t * 1.4))
        alpha = 1.0 if i < 4 else (0.65 if i == 4 else 0.3)
        # flash at the centre in the first frames
        if i < 3:
            fl = gfx.ellipse_mask(img.size, (c - r * 0.8, c - r * 0.8, c + r * 0.8, c + r * 0.8))
            gfx.paint(img, gfx.blur(fl, r * 0.3), (200, 250, 255, 255), 0.8 - i * 0.25)
        m = gfx.ellipse_mask(img.size, (c - r, c - r, c + r, c + r))
        ropes = gfx.mask(img.size)
        from PIL import ImageDraw
        dr = ImageDraw.Draw(ropes)
        lw = max(2, int(2.2 * SS))
        rot = i * 6
        for k in range(12):
            a = math.radians(k * 30 + rot)
            dr.line([(c, c), (c + math.cos(a) * r * 1.1, c + math.sin(a) * r * 1.1)], fill=255, width=lw)
        for ring in (0.35, 0.62, 0.88):
            rr = r * ring
            pts = []
            for k in range(13):
                a = math.radians(k * 30 + rot)
                bulge = 1.0 + 0.06 * math.sin(k * 2 + i)
                pts.append((c + math.cos(a) * rr * bulge, c + math.sin(a) * rr * bulge))
            dr.line(pts, fill=255, width=lw)
        ropes = gfx.intersect(ropes, m)
        rim = gfx.subtract(gfx.grow(m, lw), gfx.shrink(m, lw // 2))
        ropes = gfx.union(ropes, rim)
        gfx.paint(img, m, (120, 220, 255, 255), 0.12 * alpha)
        gfx.paint(img, gfx.blur(ropes, 4 * SS), (120, 230, 255, 255), 0.7 * alpha)
        gfx.paint(img, gfx.grow(ropes, SS), rgba(PAL["ink"]), 0.8 * alpha)
        gfx.paint(img, ropes, (255, 246, 200, 255), alpha)
        for k in range(12):
            a = math.radians(k * 30 + rot)
            kx, ky = c + math.cos(a) * r, c + math.sin(a) * r
            km = gfx.ellipse_mask(img.size, (kx - 4 * SS, ky - 4 * SS, kx + 4 * SS, ky + 4 * SS))
            gfx.paint(img, gfx.grow(km, SS), rgba(PAL["ink"]), alpha)
            gfx.paint(img, km, (255, 210, 90, 255), alpha)
        if i >= 3:
            for k in range(5):
                a = math.radians(k * 72 + i * 20)
                sparkle(img, c + math.cos(a) * r * 1.03, c + math.sin(a) * r * 1.03, s * 0.045)
        frames["wd_bullet_effect_%d.png" % i] = gfx.finish_clean(img, d, d)
    return frames


def upgrade_frames():
    frames = {}
    img = gfx.canvas(200, 200)
    s = 200 * SS
    c = s / 2
    from PIL import ImageDraw
    rays = gfx.mask(img.size)
    dr = ImageDraw.Draw(rays)
    for k in range(16):
        a0 = math.radians(k * 22.5)
        a1 = math.radians(k * 22.5 + 9)
        dr.polygon([(c, c), (c + math.cos(a0) * s, c + math.sin(a0) * s), (c + math.cos(a1) * s, c + math.sin(a1) * s)], fill=255)
    # the rays thin out to nothing on a circle inside the frame's clear ring
    fade = gfx.rgrad(img.size, (c, c), s * 0.47, [(0, (255, 255, 255, 255)), (1, (255, 255, 255, 0))]).getchannel("A")
    gfx.paint(img, gfx.intersect(rays, fade), (255, 230, 120, 255), 0.8)
    frames["upgrade_rays.png"] = gfx.finish_clean(img, 200, 200)
    # the star's points, the arrow's wings and the sparkle's glow, with their ink, clear of the edge
    img = gfx.canvas(90, 90)
    widgets.star(img, 45 * SS, 47 * SS, 38 * SS, True)
    frames["upgrade_star.png"] = gfx.finish_clean(img, 90, 90)
    img = gfx.canvas(70, 90)
    s = SS
    arrow = gfx.poly_mask(img.size, [(35 * s, 6 * s), (63 * s, 42 * s), (48 * s, 42 * s), (48 * s, 84 * s), (22 * s, 84 * s),
                                     (22 * s, 42 * s), (7 * s, 42 * s)])
    gfx.shape(img, arrow, (110, 230, 90), PAL["ink"], 3 * s)
    frames["upgrade_arrow.png"] = gfx.finish_clean(img, 70, 90)
    img = gfx.canvas(36, 36)
    sparkle(img, 18 * SS, 18 * SS, 10.5 * SS)
    frames["upgrade_sparkle.png"] = gfx.finish_soft(img, 36, 36)
    return frames


def plan_bull(pen, p, c, w, h, pose):
    """The giant: a huge friendly bull in a golden harness, walking left."""
    sw = monsters.swing
    g = h - 8
    y = monsters.bob(p, 6)
    pen.shadow(w * 0.5, g, w * 0.42)
    pen.limb([(w * 0.82, g - 140 + y), (w * 0.94, g - 110 + y + sw(p, 8)), (w * 0.96, g - 80 + y + sw(p, 10))], 10, c["main"])
    pen.ell(w * 0.96, g - 74 + y + sw(p, 10), 10, 14, c["dark"])
    for k, off in enumerate((math.pi, 0, 0, math.pi)):
        hx = w * (0.34 + k * 0.14)
        monsters.leg(pen, (hx, g - 90 + y), 80, sw(p, 0.45, off), 30, darken(c["main"], 0.1 if k % 2 else 0.28),
                     foot=c["dark"], knee=0.3)
    body = pen.ell(w * 0.57, g - 140 + y, 104, 66, c["main"])
    pen.flat(gfx.intersect(pen.emask(w * 0.57 - 90, g - 130 + y, w * 0.57 + 80, g - 76 + y), body),
             lighten(c["main"], 0.25), 0.6)
    # harness band and saddle cloth
    pen.poly([(w * 0.48, g - 204 + y), (w * 0.6, g - 204 + y), (w * 0.58, g - 76 + y), (w * 0.46, g - 78 + y)], PAL["gold"], hilite=0.6)
    pen.poly([(w * 0.62, g - 206 + y), (w * 0.86, g - 196 + y), (w * 0.84, g - 150 + y), (w * 0.62, g - 160 + y)], c["cloth"], smooth=4)
    # hump and head
    pen.ell(w * 0.36, g - 170 + y, 50, 46, c["main"])
    hx, hy = w * 0.2, g - 150 + y + sw(p, 3)
    pen.poly([(hx + 14, hy - 40), (hx + 60, hy - 70), (hx + 66, hy - 104), (hx + 44, hy - 60), (hx + 8, hy - 50)], c["horn"], smooth=2)
    pen.poly([(hx - 14, hy - 42), (hx - 46, hy - 66), (hx - 50, hy - 98), (hx - 30, hy - 62), (hx - 4, hy - 52)], c["horn"], smooth=2)
    pen.ell(hx, hy - 10, 40, 40, c["main"])
    pen.ell(hx - 20, hy + 20, 28, 20, c["muzzle"])
    pen.flat_ell(hx - 30, hy + 18, 5, 6, (70, 30, 30))
    pen.flat_ell(hx - 12, hy + 18, 5, 6, (70, 30, 30))
    ring = pen.emask(hx - 28, hy + 24, hx - 10, hy + 44)
    pen.flat(gfx.subtract(ring, gfx.shrink(ring, 3 * gfx.SS)), PAL["gold"])
    pen.eye(hx - 14, hy - 20, 10, iris=(40, 140, 255), angry=0.8)
    pen.eye(hx + 12, hy - 20, 10, iris=(40, 140, 255), angry=0.8)
    # steam from the nostrils
    puff = 0.5 + 0.5 * math.sin(p * 2)
    pm = pen.emask(hx - 64 - puff * 10, hy + 10, hx - 38, hy + 30)
    gfx.paint(pen.img, gfx.blur(pm, 4 * gfx.SS), (240, 240, 255, 255), 0.6)


BULL = dict(main=(120, 80, 200), dark=(60, 36, 100), horn=(255, 240, 200), muzzle=(240, 180, 200), cloth=(230, 60, 80))


def bull_frames():
    """The giant's walk, fitted into its frames as the monsters' are: whole, on the floor."""
    w, h = 330, 290

    def draw(i, ink):
        pen = monsters.Pen(w, h, monsters.PAD)
        pen.ow *= ink
        plan_bull(pen, 2 * math.pi * i / 5.0, BULL, w, h, "walk")
        return pen.img

    scale = monsters.fit_scale(monsters.drawn_box([draw(i, 1.0) for i in range(5)], monsters.PAD), w, h)
    drawn = [draw(i, 1.0 / scale) for i in range(5)]
    box = monsters.drawn_box(drawn, monsters.PAD)
    return {"niu%d.png" % (i + 1): monsters.place(img, box, scale, w, h, monsters.PAD) for i, img in enumerate(drawn)}


def pack(frames, max_w=1024):
    """Shelf packing; returns sheet picture and rectangles in insertion order."""
    x = y = PAD
    shelf = 0
    rects = {}
    width = PAD
    for name, img in frames.items():
        if x + img.width + PAD > max_w:
            x = PAD
            y += shelf + PAD
            shelf = 0
        rects[name] = (x, y, img.width, img.height)
        x += img.width + PAD
        width = max(width, x)
        shelf = max(shelf, img.height)
    height = y + shelf + PAD
    sheet = gfx.Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for name, img in frames.items():
        rx, ry, _, _ = rects[name]
        sheet.paste(img, (rx, ry))
    return sheet, rects


def plist_text(rects, texture, size):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "    <key>frames</key>", "    <dict>"]
    for name, (x, y, w, h) in rects.items():
        lines += ["        <key>%s</key>" % name, "        <dict>",
                  "            <key>frame</key>", "            <string>{{%d,%d},{%d,%d}}</string>" % (x, y, w, h),
                  "            <key>offset</key>", "            <string>{0,0}</string>",
                  "            <key>rotated</key>", "            <false/>",
                  "            <key>sourceSize</key>", "            <string>{%d,%d}</string>" % (w, h),
                  "        </dict>"]
    lines += ["    </dict>", "    <key>metadata</key>", "    <dict>",
              "        <key>format</key>", "        <integer>2</integer>",
              "        <key>textureFileName</key>", "        <string>%s</string>" % texture,
              "        <key>size</key>", "        <string>{%d,%d}</string>" % size,
              "    </dict>", "</dict>", "</plist>", ""]
    return "\n".join(lines)


SHEETS = [
    ("drop_gold", coin_frames),
    ("wd_bullet_effect", net_frames),
    ("UpGrade_Dialog_UI", upgrade_frames),
    ("guaiwu5", bull_frames),
]


def build(out, plists):
    """Adds the sheet pictures to out and the plist texts to plists; returns all frames."""
    everything = {}
    for stem, fn in SHEETS:
        frames = fn()
        sheet, rects = pack(frames)
        out[stem + ".png"] = sheet
        plists[stem + ".plist"] = plist_text(rects, stem + ".png", sheet.size)
        everything.update(frames)
    return everything


def write_plists(plists):
    for name, text in plists.items():
        with open(os.path.join(gfx.ASSETS, name), "w", encoding="utf-8") as f:
            f.write(text)
