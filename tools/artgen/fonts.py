"""Character-map number fonts and the TrueType caption font.

A char-map picture holds glyphs of exactly w x h pixels, in character-code
order, left to right, starting with its first character.  The clock fonts
start at '/', which is drawn as the separator between minutes and seconds.
"""
import os
import shutil

from PIL import ImageDraw

import gfx
import tables
from gfx import PAL

DEBIAN_FONT = "/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf"
DEBIAN_FONT_LICENCE = "/usr/share/doc/fonts-leckerli-one/copyright"
DIGIT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
BODY_FONT_LICENCE = "/usr/share/doc/fonts-quicksand/copyright"

# The colours of each digit font: top, bottom, outline. Its cells (glyph w, glyph h, first
# character) are its row of the game's table, app/model/DigitFonts.def.
COLOURS = {
    "GYShuzi.png": ((255, 255, 255), (200, 230, 255), PAL["ink"]),
    "shuziziti.png": ((255, 250, 200), (255, 170, 30), PAL["ink"]),
    "timenumm.png": ((210, 255, 250), (90, 220, 255), PAL["ink"]),
    "shuzuziti1.png": ((255, 240, 240), (255, 110, 90), PAL["ink"]),
    "HeiNum.png": ((255, 255, 255), (255, 226, 150), (48, 26, 60)),
    "HuangNum.png": ((255, 246, 160), (255, 176, 20), (90, 40, 10)),
}

# name, glyph w, glyph h, first char, colour top, colour bottom, outline
CHARMAPS = [(f.picture, f.w, f.h, f.first) + COLOURS[f.picture] for f in tables.DIGIT_FONTS]


# One digit style for every read-out: heavy digits with a dark outline, each filling nearly its
# whole cell, so that a count drawn at 0.3 (a 16-unit cell) still reads at about 14 units and a
# number never looks spaced out. The outline is part of the glyph, so the labels need nothing else.
HEIGHT = 0.93        # glyph with its outline, of the cell's height
MAX_WIDTH = 0.92     # ... at most this share of the cell's width (neighbours' outlines stay apart)
MIN_WIDTH = 0.56     # a narrow digit (the 1) is widened to at least this share
OUTLINE = 0.085      # outline width over the cell height


def glyphs_for(first):
    if first == "/":
        return "/0123456789"
    return "0123456789"


def digit_mask(size, ch, cx, cy, body_w, body_h):
    """The digit ch in the heavy face, scaled to body_h tall and at most body_w wide (no
    narrower than the face's own shape or MIN_WIDTH allows), centred at (cx, cy)."""
    big = gfx.font(int(body_h * 1.6), DIGIT_FONT)
    x0, y0, x1, y1 = big.getbbox(ch)
    glyph = gfx.mask((x1 - x0 + 4, y1 - y0 + 4))
    ImageDraw.Draw(glyph).text((2 - x0, 2 - y0), ch, font=big, fill=255)
    natural = glyph.width * body_h / glyph.height
    gw = max(min(body_w, natural), min(body_w, MIN_WIDTH * body_w / MAX_WIDTH))
    glyph = glyph.resize((max(1, int(gw)), max(1, int(body_h))), gfx.Image.LANCZOS)
    m = gfx.mask(size)
    m.paste(glyph, (int(round(cx - glyph.width / 2)), int(round(cy - glyph.height / 2))))
    return m


def render_charmap(w, h, first, top, bot, outline):
    chars = glyphs_for(first)
    n = len(chars)
    ss = gfx.SS
    img = gfx.canvas(w * n, h)
    ow = max(2 * ss, h * ss * OUTLINE)
    body_h = h * ss * HEIGHT - 2 * ow
    body_w = w * ss * MAX_WIDTH - 2 * ow
    for i, ch in enumerate(chars):
        cx = (i + 0.5) * w * ss
        cy = h * ss * 0.5
        if ch == "/":
            # the clock separator: two round dots like a colon
            r = h * ss * 0.09
            m = gfx.mask(img.size)
            d = ImageDraw.Draw(m)
            for dy in (-0.2, 0.2):
                d.ellipse((cx - r, cy + dy * h * ss - r, cx + r, cy + dy * h * ss + r), fill=255)
        else:
            # heavier than the face itself: strokes grown by a little, inside the same box
            bold = h * ss * 0.025
            m = gfx.grow(digit_mask(img.size, ch, cx, cy, body_w - 2 * bold, body_h - 2 * bold), bold)
        ring = gfx.grow(m, ow)
        gfx.paint(img, ring, gfx.rgba(outline))
        x0, y0, x1, y1 = gfx.bbox_of(m)
        gfx.paint(img, m, gfx.vgrad(img.size, [(0, gfx.rgba(top)), (0.45, gfx.rgba(top)),
                                              (1, gfx.rgba(bot))], y0, y1))
        # a light edge along the top of each stroke, a shade along the bottom: the digits stand out
        hi = gfx.subtract(m, gfx.shift(m, 0, max(1, h * ss * 0.05)))
        gfx.paint(img, hi, (255, 255, 255, 255), 0.55)
        lo = gfx.subtract(m, gfx.shift(m, 0, -max(1, h * ss * 0.05)))
        gfx.paint(img, lo, gfx.rgba(outline), 0.35)
    return gfx.finish(img, w * n, h)


# The "+" in front of a gold amount (a coin's number, the number rising at the gold box): the
# char-map fonts start at '0' and cannot hold it, so it is a picture of its own in the style and
# colours of "shuziziti.png", as tall as that font's cells and drawn as a child of the label.
PLUS = ("NumPlus.png", 30, 54, "shuziziti.png")


def render_sign(w, h, top, bot, outline):
    """A bold plus sign with the digits' outline, shade and light edge, in a w x h picture."""
    ss = gfx.SS
    img = gfx.canvas(w, h)
    ow = max(2 * ss, h * ss * OUTLINE)
    cx, cy = w * ss / 2, h * ss / 2
    edge = (gfx.EDGE_RING + 0.5) * ss  # the outline's ends clear of the picture's edge
    arm = min(w * ss / 2 - ow - edge, h * ss * 0.26)
    bar = min(h * ss * 0.085, arm * 0.5)  # the arms as long again as the bar is thick: a plus, not a blob
    m = gfx.union(gfx.rrect_mask(img.size, (cx - arm, cy - bar, cx + arm, cy + bar), int(bar * 0.5)),
                  gfx.rrect_mask(img.size, (cx - bar, cy - arm, cx + bar, cy + arm), int(bar * 0.5)))
    gfx.paint(img, gfx.grow(m, ow), gfx.rgba(outline))
    x0, y0, x1, y1 = gfx.bbox_of(m)
    gfx.paint(img, m, gfx.vgrad(img.size, [(0, gfx.rgba(top)), (0.45, gfx.rgba(top)), (1, gfx.rgba(bot))], y0, y1))
    gfx.paint(img, gfx.subtract(m, gfx.shift(m, 0, max(1, h * ss * 0.05))), (255, 255, 255, 255), 0.55)
    return gfx.finish_clean(img, w, h)


def build(out):
    for name, w, h, first, top, bot, outline in CHARMAPS:
        out[name] = render_charmap(w, h, first, top, bot, outline)
    name, w, h, like = PLUS
    _, _, _, _, top, bot, outline = next(c for c in CHARMAPS if c[0] == like)
    out[name] = render_sign(w, h, top, bot, outline)


def install_caption_font():
    """The two TrueType fonts the game loads, copied unchanged from their Debian packages with
    their licences beside them: the script caption font and the rounded body font."""
    os.makedirs(gfx.FONT_DIR, exist_ok=True)
    shutil.copyfile(DEBIAN_FONT, gfx.DISPLAY_FONT)
    shutil.copyfile(DEBIAN_FONT_LICENCE, os.path.join(gfx.FONT_DIR, "Marker Felt.LICENSE.txt"))
    shutil.copyfile(gfx.BODY_FONT_DEBIAN, gfx.BODY_FONT)
    shutil.copyfile(BODY_FONT_LICENCE, os.path.join(gfx.FONT_DIR, "Quicksand-Bold.LICENSE.txt"))
