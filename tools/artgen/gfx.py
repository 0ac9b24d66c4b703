"""Palette and drawing helpers shared by every art module.

Everything is drawn on a supersampled canvas (SS times the final size) and
reduced with LANCZOS at the end, so edges come out smooth.  Shapes are built
as greyscale masks, filled with flat colours or gradients, and decorated with
outlines, rim highlights and soft shadows.
"""
import math
import os
import statistics

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont, ImageChops

SS = 4  # supersampling factor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
FONT_DIR = os.path.join(ASSETS, "fonts")
DISPLAY_FONT = os.path.join(FONT_DIR, "Marker Felt.ttf")
# The body text's font: a rounded sans for what is read rather than glanced at (help, about,
# notices), from Debian's fonts-quicksand; the script font above is for titles and buttons.
BODY_FONT_DEBIAN = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"
BODY_FONT = os.path.join(FONT_DIR, "Quicksand-Bold.ttf")
# The game's one multiply sign, on every card, button and read-out.
TIMES = "\u00d7"
BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# ---------------------------------------------------------------- palette
PAL = {
    "ink": (34, 20, 48),          # outline colour of the whole game
    "night0": (14, 16, 46),
    "night1": (38, 36, 96),
    "night2": (70, 60, 140),
    "gold": (255, 204, 64),
    "gold_hi": (255, 244, 170),
    "gold_lo": (196, 110, 20),
    "wood": (150, 92, 52),
    "wood_lo": (92, 52, 30),
    "wood_hi": (206, 146, 88),
    "panel": (64, 44, 110),
    "panel_hi": (120, 96, 190),
    "panel_lo": (36, 24, 70),
    "green": (88, 200, 80),
    "green_lo": (30, 120, 40),
    "red": (232, 70, 70),
    "red_lo": (140, 24, 40),
    "blue": (70, 160, 240),
    "blue_lo": (30, 70, 170),
    "orange": (255, 150, 40),
    "cream": (255, 246, 222),
    "white": (255, 255, 255),
    "moon": (255, 246, 200),
}


def hexc(s, a=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


def rgba(c, a=None):
    if len(c) == 4 and a is None:
        return tuple(c)
    return (c[0], c[1], c[2], 255 if a is None else a)


def mix(c1, c2, t):
    c1, c2 = rgba(c1), rgba(c2)
    return tuple(int(round(c1[i] + (c2[i] - c1[i]) * t)) for i in range(4))


def lighten(c, t):
    return mix(c, (255, 255, 255, rgba(c)[3]), t)


def darken(c, t):
    return mix(c, (0, 0, 0, rgba(c)[3]), t)


# ---------------------------------------------------------------- canvas
def canvas(w, h, ss=SS):
    return Image.new("RGBA", (int(round(w * ss)), int(round(h * ss))), (0, 0, 0, 0))


def finish(img, w, h):
    out = img.resize((w, h), Image.LANCZOS)
    return clean_alpha(out)


HAZE = 16  # alpha below this is haze (blur tails, resampling ringing), not drawing


def cut_haze(img):
    """Alpha below HAZE set to 0: what is not drawing is fully transparent, so a glow's tail
    never shows as a pale box around a sprite on a dark field."""
    a = np.array(img)
    a[a[..., 3] < HAZE] = 0
    return Image.fromarray(a, "RGBA")


EDGE_RING = 2  # the outermost pixels a sprite leaves clear (tools/artgen/test_frame_edges.py)


def blur_reach(r, opacity=1.0):
    """How far past a shape's straight edge a copy of it blurred by r (the Gaussian's radius)
    and painted at `opacity` still shows once the haze is cut: where opacity x the normal
    tail falls under HAZE / 255. A glow or a shadow needs that much room inside its picture."""
    level = HAZE / 255.0 / opacity
    if level >= 0.5 or r <= 0:
        return 0.0
    return r * statistics.NormalDist().inv_cdf(1 - level)


def finish_soft(img, w, h, fade=4, keep=()):
    """finish_clean for a sprite with a soft edge (a glow, a flame, a shadow): the outermost
    EDGE_RING pixels clear and the `fade` pixels inside them ramped in, so that a glow that
    reaches its picture's edge thins out to nothing there instead of ending in a straight cut.
    `keep` names the sides ("top", "bottom", "left", "right") the picture is meant to touch (a
    decoration that hangs from the screen's top edge), which are left as they are."""
    a = np.array(cut_haze(finish(img, w, h))).astype(np.float32)
    ys = np.arange(h, dtype=np.float32)[:, None]
    xs = np.arange(w, dtype=np.float32)[None, :]
    big = np.float32(1e9)
    dist = np.full((h, w), big, np.float32)
    for side, d in (("top", ys), ("bottom", h - 1 - ys), ("left", xs), ("right", w - 1 - xs)):
        if side not in keep:
            dist = np.minimum(dist, np.broadcast_to(d, (h, w)))
    window = np.clip((dist - EDGE_RING + 1) / (fade + 1), 0, 1)
    a[..., 3] *= window
    a[a[..., 3] < HAZE] = 0
    return clean_alpha(Image.fromarray(a.round().astype(np.uint8), "RGBA"))


def finish_clean(img, w, h):
    """finish, with the haze cut: for the battle's animated sprites."""
    return cut_haze(finish(img, w, h))


def clean_alpha(img):
    """Zero the colour of fully transparent pixels (smaller PNGs, no fringes)."""
    a = np.array(img)
    a[a[..., 3] == 0] = 0
    return Image.fromarray(a, "RGBA")


def mask(size):
    return Image.new("L", size, 0)


def mdraw(m):
    return ImageDraw.Draw(m)


def ellipse_mask(size, box):
    m = mask(size)
    ImageDraw.Draw(m).ellipse(box, fill=255)
    return m


def poly_mask(size, pts):
    m = mask(size)
    ImageDraw.Draw(m).polygon([tuple(p) for p in pts], fill=255)
    return m


def rrect_mask(size, box, r):
    m = mask(size)
    ImageDraw.Draw(m).rounded_rectangle(box, radius=r, fill=255)
    return m


def union(*ms):
    out = ms[0].copy()
    for m in ms[1:]:
        out = ImageChops.lighter(out, m)
    return out


def subtract(a, b):
    return ImageChops.subtract(a, b)


def intersect(a, b):
    return ImageChops.multiply(a, b)


def grow(m, r):
    """Dilate a mask by about r pixels (blur and threshold, round corners)."""
    if r <= 0:
        return m
    r = max(1, int(r))
    b = m.filter(ImageFilter.BoxBlur(r))
    a = np.asarray(b, dtype=np.float32)
    a = np.clip(a * 12.0, 0, 255)
    out = Image.fromarray(a.astype(np.uint8), "L")
    return ImageChops.lighter(out, m)


def shrink(m, r):
    inv = ImageChops.invert(m)
    return ImageChops.invert(grow(inv, r))


def blur(m, r):
    return m.filter(ImageFilter.GaussianBlur(r))


def scale_alpha(m, k):
    return m.point(lambda v: int(v * k))


# ---------------------------------------------------------------- fills
def solid(size, c):
    return Image.new("RGBA", size, rgba(c))


def vgrad(size, stops, y0=0, y1=None):
    """Vertical gradient; stops is a list of (t, colour)."""
    w, h = size
    if y1 is None:
        y1 = h
    ys = (np.arange(h, dtype=np.float32) - y0) / max(1.0, (y1 - y0))
    ys = np.clip(ys, 0, 1)
    col = _ramp(ys, stops)
    arr = np.repeat(col[:, None, :], w, axis=1)
    return Image.fromarray(arr.astype(np.uint8), "RGBA")


def hgrad(size, stops, x0=0, x1=None):
    w, h = size
    if x1 is None:
        x1 = w
    xs = np.clip((np.arange(w, dtype=np.float32) - x0) / max(1.0, (x1 - x0)), 0, 1)
    col = _ramp(xs, stops)
    arr = np.repeat(col[None, :, :], h, axis=0)
    return Image.fromarray(arr.astype(np.uint8), "RGBA")


def rgrad(size, center, radius, stops, squash=1.0):
    w, h = size
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt((xx - center[0]) ** 2 + ((yy - center[1]) / squash) ** 2) / max(1.0, radius)
    d = np.clip(d, 0, 1)
    arr = _ramp(d.ravel(), stops).reshape(h, w, 4)
    return Image.fromarray(arr.astype(np.uint8), "RGBA")


def _ramp(t, stops):
    stops = [(s, np.array(rgba(c), dtype=np.float32)) for s, c in stops]
    out = np.zeros((len(t), 4), dtype=np.float32)
    out[:] = stops[0][1]
    for (s0, c0), (s1, c1) in zip(stops, stops[1:]):
        sel = (t >= s0) & (t <= s1)
        k = ((t[sel] - s0) / max(1e-6, s1 - s0))[:, None]
        out[sel] = c0 + (c1 - c0) * k
    out[t > stops[-1][0]] = stops[-1][1]
    return out


# ---------------------------------------------------------------- painting
def paint(img, m, fill, opacity=1.0):
    """Composite a fill (colour or RGBA image) through mask m onto img."""
    if isinstance(fill, tuple):
        fill = solid(img.size, fill)
    src = fill.copy()
    a = ImageChops.multiply(src.getchannel("A"), m)
    if opacity != 1.0:
        a = scale_alpha(a, opacity)
    src.putalpha(a)
    img.alpha_composite(src)
    return img


def bbox_of(m):
    return m.getbbox() or (0, 0, 1, 1)


def shape(img, m, fill, outline=None, ow=0, shade=0.35, hilite=0.45,
          light_dir=(-0.4, -1.0), fill_is_grad=False):
    """Cartoon shape: dark outline, fill, bottom shade and top-left highlight.

    fill: colour -> automatic vertical gradient (lighter top, darker bottom),
    or an RGBA image used as is.
    """
    if outline is not None and ow > 0:
        paint(img, grow(m, ow), rgba(outline))
    x0, y0, x1, y1 = bbox_of(m)
    if isinstance(fill, tuple) and not fill_is_grad:
        c = rgba(fill)
        fill = vgrad(img.size, [(0, lighten(c, 0.18)), (0.55, c), (1, darken(c, 0.28))], y0, y1)
    paint(img, m, fill)
    hh = max(2, y1 - y0)
    ww = max(2, x1 - x0)
    if shade > 0:
        # inner shadow toward the lower right
        off = shift(m, int(-light_dir[0] * ww * 0.10), int(-light_dir[1] * hh * 0.10))
        sh = subtract(m, off)
        sh = intersect(blur(sh, max(1, hh * 0.04)), m)
        paint(img, sh, (20, 10, 40, 255), shade)
    if hilite > 0:
        off = shift(m, int(-light_dir[0] * ww * 0.14), int(-light_dir[1] * hh * 0.14))
        hi = intersect(shrink(m, max(1, int(min(ww, hh) * 0.06))), off)
        hi = subtract(shrink(m, max(1, int(min(ww, hh) * 0.06))), off)
        hi = intersect(blur(hi, max(1, hh * 0.03)), m)
        paint(img, hi, (255, 255, 255, 255), hilite)
    return img


def shift(m, dx, dy):
    out = mask(m.size)
    out.paste(m, (int(dx), int(dy)))
    return out


def drop_shadow(img, m, dx, dy, r, color=(0, 0, 0, 255), opacity=0.45):
    paint(img, blur(shift(m, dx, dy), r), rgba(color), opacity)


def glow(img, m, r, color, opacity=0.8):
    paint(img, blur(grow(m, r // 2), r), rgba(color), opacity)


def gloss(img, m, strength=0.5):
    """Glassy highlight band over the top half of a shape."""
    x0, y0, x1, y1 = bbox_of(m)
    h = y1 - y0
    w = x1 - x0
    e = ellipse_mask(img.size, (x0 + w * 0.08, y0 + h * 0.05, x1 - w * 0.08, y0 + h * 0.55))
    g = intersect(e, shrink(m, max(1, int(min(w, h) * 0.05))))
    fill = vgrad(img.size, [(0, (255, 255, 255, 255)), (1, (255, 255, 255, 0))], y0, y0 + h * 0.55)
    paint(img, g, fill, strength)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rot_pts(pts, cx, cy, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def thick_line_mask(size, pts, width):
    m = mask(size)
    d = ImageDraw.Draw(m)
    d.line([tuple(p) for p in pts], fill=255, width=int(width), joint="curve")
    r = width / 2.0
    for x, y in (pts[0], pts[-1]):
        d.ellipse((x - r, y - r, x + r, y + r), fill=255)
    return m


def bezier(p0, p1, p2, p3=None, n=32):
    out = []
    for i in range(n + 1):
        t = i / n
        if p3 is None:
            x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0]
            y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]
        else:
            x = ((1 - t) ** 3 * p0[0] + 3 * (1 - t) ** 2 * t * p1[0]
                 + 3 * (1 - t) * t * t * p2[0] + t ** 3 * p3[0])
            y = ((1 - t) ** 3 * p0[1] + 3 * (1 - t) ** 2 * t * p1[1]
                 + 3 * (1 - t) * t * t * p2[1] + t ** 3 * p3[1])
        out.append((x, y))
    return out


# ---------------------------------------------------------------- text
_font_cache = {}


def font(px, path=None):
    path = path or DISPLAY_FONT
    key = (path, int(px))
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, int(px))
    return _font_cache[key]


def text_mask(size, txt, cx, cy, px, path=None, stroke=0, anchor="mm"):
    m = mask(size)
    d = ImageDraw.Draw(m)
    d.text((cx, cy), txt, font=font(px, path), fill=255, anchor=anchor,
           stroke_width=int(stroke), stroke_fill=255)
    return m


def fit_text_px(txt, max_w, max_h, px, path=None):
    """Largest font size <= px at which txt fits in max_w x max_h."""
    while px > 6:
        f = font(px, path)
        x0, y0, x1, y1 = f.getbbox(txt, anchor="mm")
        if x1 - x0 <= max_w and y1 - y0 <= max_h:
            return px
        px -= max(1, px // 20)
    return px


def caption(img, txt, cx, cy, px, fill_top, fill_bot, outline=None, ow=None,
            path=None, max_w=None, max_h=None, shadow=True):
    """Game caption: gradient letters, thick dark outline, drop shadow."""
    if max_w:
        px = fit_text_px(txt, max_w, max_h or px * 2, px, path)
    ow = int(px * 0.12) if ow is None else ow
    outline = outline or PAL["ink"]
    body = text_mask(img.size, txt, cx, cy, px, path)
    ring = text_mask(img.size, txt, cx, cy, px, path, stroke=ow)
    if shadow:
        drop_shadow(img, ring, 0, px * 0.07, px * 0.04, (0, 0, 0, 255), 0.5)
    paint(img, ring, rgba(outline))
    x0, y0, x1, y1 = bbox_of(body)
    paint(img, body, vgrad(img.size, [(0, rgba(fill_top)), (1, rgba(fill_bot))], y0, y1))
    # thin highlight on the upper edge of the letters
    hi = subtract(body, shift(body, 0, max(1, px * 0.05)))
    paint(img, hi, (255, 255, 255, 255), 0.55)
    return img


def save(img, relpath):
    path = os.path.join(ASSETS, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = clean_alpha(img.convert("RGBA"))
    img.save(path, optimize=True)
    return path
