"""Title screen and level map pieces: logo, moon, start, sound, help, about, back, stops."""
import math
import random

from PIL import ImageDraw

import gfx
import widgets
from gfx import PAL, rgba, lighten, darken

SS = gfx.SS


def moon(d=400):
    img = gfx.canvas(d, d)
    s = d * SS
    c = s / 2
    r = s * 0.31
    halo = gfx.ellipse_mask(img.size, (c - r * 1.3, c - r * 1.3, c + r * 1.3, c + r * 1.3))
    gfx.paint(img, gfx.blur(halo, r * 0.16), (255, 240, 190, 255), 0.3)
    halo2 = gfx.ellipse_mask(img.size, (c - r * 1.15, c - r * 1.15, c + r * 1.15, c + r * 1.15))
    gfx.paint(img, gfx.blur(halo2, r * 0.12), (255, 248, 210, 255), 0.5)
    body = gfx.ellipse_mask(img.size, (c - r, c - r, c + r, c + r))
    gfx.paint(img, body, gfx.rgrad(img.size, (c - r * 0.3, c - r * 0.35), r * 1.5,
                                   [(0, (255, 255, 240)), (0.55, (255, 240, 180)), (1, (240, 196, 120))]))
    rnd = random.Random(7)
    for _ in range(9):
        a = rnd.uniform(0, math.tau)
        dist = rnd.uniform(0, r * 0.7)
        cr = rnd.uniform(r * 0.06, r * 0.18)
        x, y = c + dist * math.cos(a), c + dist * math.sin(a)
        cm = gfx.intersect(gfx.ellipse_mask(img.size, (x - cr, y - cr, x + cr, y + cr)), body)
        gfx.paint(img, gfx.blur(cm, cr * 0.15), (220, 170, 100, 255), 0.35)
        hm = gfx.intersect(gfx.ellipse_mask(img.size, (x - cr * 0.8, y - cr * 0.9, x + cr * 0.6, y + cr * 0.5)), cm)
        gfx.paint(img, gfx.blur(hm, cr * 0.2), (255, 255, 240, 255), 0.25)
    # soft terminator shade at the lower right
    sh = gfx.subtract(body, gfx.ellipse_mask(img.size, (c - r * 1.15, c - r * 1.15, c + r * 0.85, c + r * 0.85)))
    gfx.paint(img, gfx.blur(sh, r * 0.08), (200, 120, 80, 255), 0.35)
    # the lower rim sinks into the mist above the hills of the title background
    mist = gfx.vgrad(img.size, [(0, (0, 0, 0, 255)), (1, (0, 0, 0, 40))], c + r * 0.45, c + r * 1.05).getchannel("A")
    img.putalpha(gfx.ImageChops.multiply(img.getchannel("A"), mist))
    return gfx.finish_soft(img, d, d, fade=8)


def logo(w=640, h=230, word="TORQAL"):
    img = gfx.canvas(w, h)
    s = SS
    W, H = w * s, h * s
    fpath = gfx.DISPLAY_FONT
    px = int(H * 0.66)
    f = gfx.font(px, fpath)
    # letters placed one by one along a gentle arch, alternately tilted
    widths = [f.getbbox(ch, anchor="mm")[2] - f.getbbox(ch, anchor="mm")[0] for ch in word]
    gap = px * 0.02
    total = sum(widths) + gap * (len(word) - 1)
    scale = min(1.0, W * 0.86 / total)
    px = int(px * scale)
    widths = [wd * scale for wd in widths]
    total = sum(widths) + gap * (len(word) - 1)
    x = (W - total) / 2
    cols = [((255, 236, 110), (255, 140, 20)), ((140, 255, 170), (30, 180, 90)),
            ((140, 220, 255), (40, 110, 230)), ((255, 160, 230), (200, 50, 160)),
            ((255, 210, 120), (230, 100, 30)), ((200, 170, 255), (110, 60, 220))]
    letters = []
    for i, ch in enumerate(word):
        cx = x + widths[i] / 2
        t = (cx - W / 2) / (W / 2)
        cy = H * 0.50 + (t * t) * H * 0.12 + (-1) ** i * H * 0.02
        letters.append((ch, cx, cy, (-1) ** i * 5 - t * 6, cols[i % len(cols)]))
        x += widths[i] + gap
    # one shared thick outline and shadow behind all letters so they read as one word
    ow = int(px * 0.13)
    ring_all = gfx.mask(img.size)
    bodies = []
    for ch, cx, cy, rot, col in letters:
        body = gfx.text_mask(img.size, ch, cx, cy, px, fpath).rotate(rot, center=(cx, cy), resample=3)
        ring = gfx.text_mask(img.size, ch, cx, cy, px, fpath, stroke=ow).rotate(rot, center=(cx, cy), resample=3)
        ring_all = gfx.union(ring_all, ring)
        bodies.append((body, col))
    outer = gfx.grow(ring_all, int(px * 0.06))
    gfx.drop_shadow(img, outer, 0, px * 0.1, px * 0.06, opacity=0.6)
    gfx.paint(img, outer, (255, 250, 235, 255))
    gfx.paint(img, ring_all, rgba(PAL["ink"]))
    for body, (top, bot) in bodies:
        x0, y0, x1, y1 = gfx.bbox_of(body)
        gfx.paint(img, body, gfx.vgrad(img.size, [(0, lighten(top, 0.3)), (0.45, rgba(top)), (1, rgba(bot))], y0, y1))
        hi = gfx.subtract(body, gfx.shift(body, -px * 0.02, px * 0.06))
        gfx.paint(img, gfx.blur(hi, px * 0.01), (255, 255, 255, 255), 0.7)
        low = gfx.subtract(body, gfx.shift(body, px * 0.02, -px * 0.07))
        gfx.paint(img, gfx.blur(low, px * 0.01), (60, 20, 60, 255), 0.35)
        # shine dot
        gx, gy = x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.22
        dot = gfx.intersect(gfx.ellipse_mask(img.size, (gx - px * 0.05, gy - px * 0.035, gx + px * 0.05, gy + px * 0.035)), body)
        gfx.paint(img, dot, (255, 255, 255, 255), 0.9)
    # sparkles
    for (sx, sy, sr) in ((0.09, 0.18, 0.07), (0.93, 0.25, 0.055), (0.82, 0.86, 0.045), (0.16, 0.84, 0.04)):
        sparkle(img, W * sx, H * sy, H * sr)
    return gfx.finish_clean(img, w, h)


def sparkle(img, cx, cy, r, col=(255, 255, 230, 255)):
    pts = gfx.star_points(cx, cy, r, r * 0.22, n=4, rot=0)
    m = gfx.poly_mask(img.size, pts)
    gfx.paint(img, gfx.blur(gfx.grow(m, r * 0.2), r * 0.3), col, 0.6)
    gfx.paint(img, m, col)


def start_button():
    return widgets.button(280, 104, "orange", "Play!", label_col=((255, 255, 255), (255, 240, 200)))


def sound_button(on):
    return widgets.round_button(84, "blue" if on else "grey", widgets.icon_speaker(on))


def icon_glyph(ch):
    """A white glyph with an ink outline, drawn like the speaker of the sound button."""
    def draw(img, cx, cy, r):
        px = int(r * 1.25)
        m = gfx.text_mask(img.size, ch, cx, cy + r * 0.02, px, gfx.BOLD_FONT)
        gfx.paint(img, gfx.grow(m, max(2, int(r * 0.07))), rgba(PAL["ink"]))
        gfx.paint(img, m, (255, 255, 255, 255))
    return draw


def help_button():
    return widgets.round_button(84, "green", icon_glyph("?"))


def about_button():
    return widgets.round_button(84, "purple", icon_glyph("i"))


def back_button():
    return widgets.round_button(84, "red", widgets.icon_arrow_back)


def level_stop(w=200, h=124):
    """Stop on the level map: a round emblem at the left, a number plate at the right.

    Shown at scale 0.7; the level number (char-map) stands 45 units right of
    the centre, which is the middle of the plate.
    """
    img = gfx.canvas(w, h)
    s = SS
    W, H = w * s, h * s
    cx, cy = W / 2, H / 2
    # number plate (right), centred at +64 px (= +45 units at scale 0.7); tall enough for a digit
    # of the number font, which fills 93 % of its 67-unit cell
    px0 = cx - W * 0.05
    side, top, bottom = widgets.margins()
    plate = (px0, cy - H * 0.46, W - max(side, s * 6), min(cy + H * 0.46, H - bottom))
    widgets.raised(img, plate, int(H * 0.34), ((120, 90, 200), (60, 40, 130)), lip=int(H * 0.06), gloss=0.35)
    # emblem (left): glowing crystal orb on a stone ring, its shadow as tight as the plate's
    er = H * 0.44
    ex = s * 6 + er
    ring = gfx.ellipse_mask(img.size, (ex - er, cy - er, ex + er, cy + er))
    gfx.drop_shadow(img, ring, 0, widgets.SHADOW_DY, widgets.SHADOW_BLUR)
    gfx.paint(img, ring, rgba(PAL["ink"]))
    r2 = er - s * 5
    stone = gfx.ellipse_mask(img.size, (ex - r2, cy - r2, ex + r2, cy + r2))
    gfx.paint(img, stone, gfx.rgrad(img.size, (ex - r2 * 0.3, cy - r2 * 0.4), r2 * 1.4,
                                    [(0, PAL["gold_hi"]), (0.5, PAL["gold"]), (1, PAL["gold_lo"])]))
    r3 = r2 * 0.7
    orb = gfx.ellipse_mask(img.size, (ex - r3, cy - r3, ex + r3, cy + r3))
    gfx.paint(img, gfx.grow(orb, s * 3), rgba(PAL["gold_lo"]))
    gfx.paint(img, orb, gfx.rgrad(img.size, (ex - r3 * 0.3, cy - r3 * 0.35), r3 * 1.3,
                                  [(0, (200, 255, 255)), (0.4, (80, 210, 255)), (1, (30, 60, 170))]))
    sparkle(img, ex - r3 * 0.1, cy - r3 * 0.1, r3 * 0.55)
    hi = gfx.ellipse_mask(img.size, (ex - r3 * 0.7, cy - r3 * 0.8, ex + r3 * 0.1, cy - r3 * 0.3))
    gfx.paint(img, gfx.blur(hi, r3 * 0.1), (255, 255, 255, 255), 0.55)
    return gfx.finish_clean(img, w, h)


# Map stars (xing1.png, the sides of the won dialog too) are 44 units: level 7's row, 80 above its
# stop, then stays clear of stop 8's plate and number just above it.
def star_icon(lit=True, d=44):
    """A won star with its glow (xing1.png on the map and the sides of the won dialog); unlit, the
    empty socket of a star not won yet (xing0.png), so that a row reads as n of 3."""
    img = gfx.canvas(d, d)
    s = d * SS
    if lit:
        glowm = gfx.poly_mask(img.size, gfx.star_points(s / 2, s / 2 + s * 0.03, s * 0.47, s * 0.24))
        gfx.paint(img, gfx.blur(glowm, s * 0.04), (255, 230, 120, 255), 0.5)
    if not lit:
        # the socket: the star's outline sunk into the map, dark and a little smaller
        widgets.star(img, s / 2, s / 2 + s * 0.03, s * 0.36, False)
        return gfx.finish_soft(img, d, d)
    # the star and its outline keep clear of the picture's edge, the glow thins out before it
    widgets.star(img, s / 2, s / 2 + s * 0.02, s * 0.39, lit)
    return gfx.finish_soft(img, d, d)


# The map's header (its centre at 330, 598) shows the stars won of the 24 there are: a plate with a
# star at its left, the count right-aligned at STARS_COUNT_X (units from the plate's centre), the
# slash drawn here, and the total left-aligned at STARS_TOTAL_X; the game draws both numbers in
# the digits font ("HeiNum.png" at 0.6, 40 units high).
STARS_HEADER = (236, 64)
STARS_COUNT_X, STARS_TOTAL_X = 28, 46


def stars_header():
    w, h = STARS_HEADER
    img = gfx.canvas(w, h)
    s = SS
    side, top, bottom = widgets.margins()
    plate = (max(side, 4 * s), max(top, 6 * s), w * s - max(side, 4 * s), h * s - max(bottom, 4 * s))
    widgets.raised(img, plate, int((plate[3] - plate[1]) / 2), ((96, 70, 180), (44, 28, 100)), lip=3 * s, gloss=0.3)
    widgets.star(img, 38 * s, h * s / 2, 22 * s, True)
    sx = (w / 2 + (STARS_COUNT_X + STARS_TOTAL_X) / 2) * s
    slash = gfx.thick_line_mask(img.size, [(sx + 5 * s, 16 * s), (sx - 5 * s, (h - 14) * s)], 5 * s)
    gfx.paint(img, gfx.grow(slash, 2.5 * s), rgba(PAL["ink"]))
    gfx.paint(img, slash, (255, 240, 200, 255))
    return gfx.finish_clean(img, w, h)


def map_complete():
    """MapComplete.png: the ribbon over the castle once every level is won."""
    img = widgets.ribbon(360, 80, "All levels won!", colour=((255, 214, 90), (214, 120, 20)))
    out = gfx.canvas(400, 110)
    big = img.resize((img.width * SS, img.height * SS), gfx.Image.LANCZOS)
    out.alpha_composite(big, (20 * SS, 24 * SS))
    for x, y, r in ((26, 24, 11), (372, 30, 10), (200, 17, 8)):  # glows included, clear of the top edge
        sparkle(out, x * SS, y * SS, r * SS)
    return gfx.finish_clean(out, 400, 110)


# The map draws a stop's picture at scale 0.7, its lock at scale 1 over the stop's centre, and
# the level number (above both) 45 units right of the centre.
STOP_SCALE = 0.7


def stop_silhouette(ss=SS):
    """The alpha of a level stop as the map shows it, on a canvas of the map's size x ss."""
    w, h = round(200 * STOP_SCALE), round(124 * STOP_SCALE)
    return level_stop().getchannel("A").resize((w * ss, h * ss), gfx.Image.LANCZOS)


def padlock(img, cx, top, w, h):
    """A padlock whose shackle starts at y top, w x h (supersampled)."""
    s = SS
    sh = gfx.mask(img.size)
    d = ImageDraw.Draw(sh)
    d.rounded_rectangle((cx - w * 0.3, top, cx + w * 0.3, top + h * 0.6), radius=int(w * 0.3), fill=255)
    d.rounded_rectangle((cx - w * 0.17, top + h * 0.11, cx + w * 0.17, top + h * 0.6), radius=int(w * 0.17), fill=0)
    gfx.paint(img, gfx.grow(sh, s * 2.5), rgba(PAL["ink"]))
    gfx.paint(img, sh, gfx.hgrad(img.size, [(0, (150, 150, 170)), (0.4, (240, 240, 250)), (1, (110, 110, 130))],
                                 cx - w * 0.3, cx + w * 0.3))
    body_box = (cx - w * 0.46, top + h * 0.38, cx + w * 0.46, top + h)
    body = gfx.rrect_mask(img.size, body_box, int(w * 0.14))
    gfx.drop_shadow(img, body, 0, s * 2, s * 2)
    gfx.shape(img, body, gfx.vgrad(img.size, [(0, PAL["gold_hi"]), (0.5, PAL["gold"]), (1, PAL["gold_lo"])],
                                   body_box[1], body_box[3]), PAL["ink"], s * 2.5, shade=0.3, hilite=0.4)
    ky = top + h * 0.62
    kh = gfx.union(gfx.ellipse_mask(img.size, (cx - w * 0.09, ky, cx + w * 0.09, ky + h * 0.12)),
                   gfx.poly_mask(img.size, [(cx - w * 0.05, ky + h * 0.08), (cx + w * 0.05, ky + h * 0.08),
                                            (cx + w * 0.08, ky + h * 0.26), (cx - w * 0.08, ky + h * 0.26)]))
    gfx.paint(img, kh, rgba(PAL["ink"]))


def lock():
    """suo.png over a closed stop: a dark veil in the stop's own shape, so the whole stop looks
    shut, and a padlock over its orb; the number plate on the right stays clear (the number is
    drawn above the lock)."""
    sil = stop_silhouette()
    img = gfx.Image.new("RGBA", sil.size, (0, 0, 0, 0))
    gfx.paint(img, sil, (16, 12, 34, 255), 0.62)
    s = SS
    # the orb's centre: 39.4 picture pixels left of the stop's centre, at the stop's scale
    ox = img.size[0] / 2 - 39.4 * STOP_SCALE * s
    padlock(img, ox, img.size[1] * 0.2, 40 * s, 50 * s)
    return gfx.finish_soft(img, sil.size[0] // s, sil.size[1] // s)


def next_stop_glow():
    """GKGlow.png: the soft halo that pulses under the stop to play next."""
    pad = 30
    sil = stop_silhouette()
    w, h = sil.size[0] // SS + 2 * pad, sil.size[1] // SS + 2 * pad
    img = gfx.canvas(w, h)
    m = gfx.mask(img.size)
    m.paste(sil, (pad * SS, pad * SS))
    halo = gfx.blur(gfx.grow(m, 12 * SS), 11 * SS)
    gfx.paint(img, halo, (255, 214, 90, 255))
    gfx.paint(img, gfx.blur(gfx.grow(m, 7 * SS), 5 * SS), (255, 240, 170, 255))
    gfx.paint(img, gfx.blur(gfx.grow(m, 3 * SS), 2 * SS), (255, 255, 235, 255))
    return gfx.finish_soft(img, w, h, fade=8)


def build(out):
    out["yueliang.png"] = moon()
    out["logo.png"] = logo()
    out["StartBtn.png"] = start_button()
    out["SYK.png"] = sound_button(True)
    out["SYG.png"] = sound_button(False)
    out["BtnHelp.png"] = help_button()
    out["BtnAbout.png"] = about_button()
    out["btnBackMenu.png"] = back_button()
    out["GKItem.png"] = level_stop()
    out["xing1.png"] = star_icon(True)
    out["xing0.png"] = star_icon(False)
    # the won dialog's middle star: the same gold star, larger, standing higher between the two
    out["xing2.png"] = star_icon(True, 66)
    out["MapStars.png"] = stars_header()
    out["MapComplete.png"] = map_complete()
    out["suo.png"] = lock()
    out["GKGlow.png"] = next_stop_glow()
