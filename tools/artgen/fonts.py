"""Character-map number fonts and the TrueType caption font.

A char-map picture holds glyphs of exactly w x h pixels, in character-code
order, left to right, starting with its first character.  The clock fonts
start at '/', which is drawn as the separator between minutes and seconds.
"""
import os
import shutil

from PIL import ImageDraw

import gfx
from gfx import PAL

DEBIAN_FONT = "/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf"
DEBIAN_FONT_LICENCE = "/usr/share/doc/fonts-leckerli-one/copyright"
DIGIT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# name, glyph w, glyph h, first char, colour top, colour bottom, outline
CHARMAPS = [
    ("GYShuzi.png", 17, 30, "0", (255, 255, 255), (200, 230, 255), PAL["ink"]),
    ("shuziziti.png", 36, 54, "0", (255, 250, 200), (255, 170, 30), PAL["ink"]),
    ("timenumm.png", 25, 33, "/", (210, 255, 250), (90, 220, 255), PAL["ink"]),
    ("shuzuziti1.png", 36, 54, "/", (255, 240, 240), (255, 110, 90), PAL["ink"]),
    ("HeiNum.png", 48, 67, "0", (255, 255, 255), (255, 226, 150), (48, 26, 60)),
    ("HuangNum.png", 17, 30, "0", (255, 246, 160), (255, 176, 20), (90, 40, 10)),
]


# Fonts that the battle draws small (the skill charges at 0.3, the gift countdown at 0.35, the
# cost at 0.4, the skill seconds): a heavier outline and a dark halo keep them readable at a
# glance on any background. The factor is the outline's width over the glyph height.
HEAVY_OUTLINE = {"shuziziti.png": 0.085, "shuzuziti1.png": 0.085, "HuangNum.png": 0.085}


def glyphs_for(first):
    if first == "/":
        return "/0123456789"
    return "0123456789"


def render_charmap(w, h, first, top, bot, outline, heavy=None):
    chars = glyphs_for(first)
    n = len(chars)
    ss = gfx.SS
    img = gfx.canvas(w * n, h)
    ow = max(2, int(round(h * ss * (heavy or 0.075))))
    pad = ow + ss
    px = int(h * ss * 1.02)
    # one size for all digits: the widest digit must fit the cell
    for ch in "0123456789":
        px = min(px, gfx.fit_text_px(ch, w * ss - 2 * pad, h * ss - 2 * pad, px, DIGIT_FONT))
    for i, ch in enumerate(chars):
        cx = (i + 0.5) * w * ss
        cy = h * ss * 0.5
        if ch == "/":
            # the clock separator: two round dots like a colon
            r = h * ss * 0.085
            m = gfx.mask(img.size)
            d = ImageDraw.Draw(m)
            for dy in (-0.2, 0.2):
                d.ellipse((cx - r, cy + dy * h * ss - r, cx + r, cy + dy * h * ss + r), fill=255)
            ring = gfx.grow(m, ow)
        elif heavy:
            m = tall_glyph(img.size, ch, cx, cy, w * ss - 2 * (ow + 2 * ss), h * ss - 2 * (ow + ss))
            ring = gfx.grow(m, ow)
        else:
            m = gfx.text_mask(img.size, ch, cx, cy, px, DIGIT_FONT)
            ring = gfx.text_mask(img.size, ch, cx, cy, px, DIGIT_FONT, stroke=ow)
        if heavy:
            cell = gfx.rrect_mask(img.size, (i * w * ss + ss, ss, (i + 1) * w * ss - ss - 1, h * ss - ss - 1), 0)
            halo = gfx.intersect(gfx.blur(gfx.grow(ring, ss), ss), cell)
            gfx.paint(img, halo, (0, 0, 0, 255), 0.6)
        gfx.paint(img, ring, gfx.rgba(outline))
        x0, y0, x1, y1 = gfx.bbox_of(m)
        gfx.paint(img, m, gfx.vgrad(img.size, [(0, gfx.rgba(top)), (0.45, gfx.rgba(top)),
                                              (1, gfx.rgba(bot))], y0, y1))
        hi = gfx.subtract(m, gfx.shift(m, 0, max(1, h * ss * 0.04)))
        gfx.paint(img, hi, (255, 255, 255, 255), 0.6)
    return gfx.finish(img, w * n, h)


def tall_glyph(size, ch, cx, cy, max_w, max_h):
    """A digit's mask filling max_h, narrowed where it would be wider than max_w, centred at
    (cx, cy): the tallest digit a small cell can hold, so it still reads when drawn small."""
    big = gfx.font(int(max_h * 1.6), DIGIT_FONT)
    x0, y0, x1, y1 = big.getbbox(ch)
    glyph = gfx.mask((x1 - x0 + 4, y1 - y0 + 4))
    ImageDraw.Draw(glyph).text((2 - x0, 2 - y0), ch, font=big, fill=255)
    gh = max_h
    gw = min(max_w, glyph.width * gh / glyph.height)
    glyph = glyph.resize((max(1, int(gw)), max(1, int(gh))), gfx.Image.LANCZOS)
    m = gfx.mask(size)
    m.paste(glyph, (int(cx - glyph.width / 2), int(cy - glyph.height / 2)))
    return m


def build(out):
    for name, w, h, first, top, bot, outline in CHARMAPS:
        out[name] = render_charmap(w, h, first, top, bot, outline, HEAVY_OUTLINE.get(name))


def install_caption_font():
    os.makedirs(gfx.FONT_DIR, exist_ok=True)
    shutil.copyfile(DEBIAN_FONT, gfx.DISPLAY_FONT)
    shutil.copyfile(DEBIAN_FONT_LICENCE, os.path.join(gfx.FONT_DIR, "Marker Felt.LICENSE.txt"))
