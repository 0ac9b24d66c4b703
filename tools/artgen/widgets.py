"""The family of interface pieces: pressable buttons, panels, badges, icons.

All pieces share the ink outline, a darker lip under the face (so a button
looks raised and pressable), a glossy top and the caption font.
"""
import math

from PIL import ImageDraw

import gfx
from gfx import PAL, rgba, lighten, darken

SS = gfx.SS

BUTTON_COLOURS = {
    "green": ((120, 230, 90), (36, 140, 50)),
    "orange": ((255, 190, 60), (214, 100, 20)),
    "blue": ((110, 200, 255), (36, 90, 200)),
    "red": ((255, 120, 110), (180, 30, 50)),
    "purple": ((190, 140, 255), (96, 50, 180)),
    "gold": ((255, 236, 120), (220, 140, 20)),
    "teal": ((110, 240, 220), (20, 140, 150)),
    "grey": ((200, 200, 215), (110, 110, 130)),
}


# A raised piece's drop shadow: moved SHADOW_DY down and blurred by SHADOW_BLUR (supersampled
# pixels). Short and tight, so that the whole of it fits inside the piece's picture with the
# clear ring every picture keeps at its edge (tools/artgen/test_frame_edges.py).
SHADOW_DY, SHADOW_BLUR = 2 * SS, SS
SHADOW_OPACITY = 0.45


def shadow_reach(dy=SHADOW_DY, blur=SHADOW_BLUR, opacity=SHADOW_OPACITY):
    """(sides, top, bottom): how far past its shape's edge a drop shadow moved dy down and blurred
    by blur still shows once the haze is cut (supersampled pixels)."""
    spread = gfx.blur_reach(blur, opacity)
    return spread, max(0.0, spread - dy), dy + spread


def margins(dy=SHADOW_DY, blur=SHADOW_BLUR, ring=None):
    """(sides, top, bottom), in supersampled pixels, between a picture's edge and the outline of a
    raised piece with that drop shadow: the clear ring, the half pixel that the reduction from
    the supersampled canvas smears an edge by, and the shadow's reach."""
    ring = gfx.EDGE_RING if ring is None else ring
    base = (ring + 0.5) * SS
    return tuple(int(math.ceil(base + r)) for r in shadow_reach(dy, blur))


def inside(w, h, dy=SHADOW_DY, blur=SHADOW_BLUR):
    """The box (supersampled) a raised piece's outline fills in a w x h picture."""
    side, top, bottom = margins(dy, blur)
    return side, top, w * SS - side, h * SS - bottom


def inked_box(w, h, ink, dy=SHADOW_DY, blur=SHADOW_BLUR):
    """The box (supersampled) of a shape in a w x h picture that is drawn with ink `ink` wide
    around it and a drop shadow (dy, blur) under the inked shape: all of it inside the margins."""
    side, top, bottom = margins(dy, blur)
    return side + ink, top + ink, w * SS - side - ink, h * SS - bottom - ink


def disc_box(d):
    """The box (supersampled) of the largest raised disc with the standard drop shadow in a d x d
    picture: centred across, standing on the bottom margin (its shadow falls below it)."""
    s = d * SS
    side, top, bottom = margins()
    dia = min(s - 2 * side, s - top - bottom)
    x0 = (s - dia) / 2
    y0 = max(top, (s - bottom - top - dia) / 2 + top)
    return x0, y0, x0 + dia, y0 + dia


def raised(img, box, radius, colour, lip=None, ow=None, gloss=0.55, shadow=(SHADOW_DY, SHADOW_BLUR)):
    """A raised rounded face whose ink outline fills box (supersampled pixels), with a drop shadow
    shadow = (dy, blur) under it: inside(...) or margins(...) give a box that holds the shadow."""
    x0, y0, x1, y1 = box
    h = y1 - y0
    ow = ow if ow is not None else max(SS * 2, int(h * 0.06))
    lip = lip if lip is not None else int(h * 0.10)
    top, bot = BUTTON_COLOURS[colour] if isinstance(colour, str) else colour
    outer = gfx.rrect_mask(img.size, (x0, y0, x1, y1), radius)
    gfx.drop_shadow(img, outer, 0, shadow[0], shadow[1], opacity=SHADOW_OPACITY)
    gfx.paint(img, outer, rgba(PAL["ink"]))
    inner_box = (x0 + ow, y0 + ow, x1 - ow, y1 - ow)
    r2 = max(1, radius - ow)
    body = gfx.rrect_mask(img.size, inner_box, r2)
    gfx.paint(img, body, darken(bot, 0.35))
    face_box = (inner_box[0], inner_box[1], inner_box[2], inner_box[3] - lip)
    face = gfx.rrect_mask(img.size, face_box, r2)
    gfx.paint(img, face, gfx.vgrad(img.size, [(0, lighten(top, 0.15)), (0.5, rgba(top)),
                                              (1, rgba(bot))], face_box[1], face_box[3]))
    # rim light along the top edge of the face
    rim = gfx.subtract(face, gfx.shift(face, 0, max(2, h * 0.04)))
    gfx.paint(img, gfx.blur(rim, 1.5), (255, 255, 255, 255), 0.6)
    if gloss:
        fb = face_box
        gm = gfx.rrect_mask(img.size, (fb[0] + (fb[2] - fb[0]) * 0.05, fb[1] + (fb[3] - fb[1]) * 0.08,
                                       fb[2] - (fb[2] - fb[0]) * 0.05, fb[1] + (fb[3] - fb[1]) * 0.48),
                            max(1, int(r2 * 0.8)))
        gfx.paint(img, gm, gfx.vgrad(img.size, [(0, (255, 255, 255, 200)), (1, (255, 255, 255, 20))],
                                     fb[1], fb[1] + (fb[3] - fb[1]) * 0.48), gloss)
    return face_box


def button(w, h, colour="green", label=None, px=None, icon=None, radius=None, label_col=None):
    img = gfx.canvas(w, h)
    box = inside(w, h)
    radius = radius if radius is not None else int(min(box[2] - box[0], box[3] - box[1]) * 0.42)
    fb = raised(img, box, radius, colour)
    if icon:
        icon(img, fb)
    if label:
        px = px or int((fb[3] - fb[1]) * 0.62)
        top, bot = label_col or ((255, 255, 255), (255, 236, 190))
        gfx.caption(img, label, (fb[0] + fb[2]) / 2, (fb[1] + fb[3]) / 2 - SS, px, top, bot,
                    max_w=(fb[2] - fb[0]) * 0.86, max_h=(fb[3] - fb[1]) * 0.9)
    return gfx.finish_clean(img, w, h)


def round_button(d, colour, icon=None):
    """Circular raised button d x d with an icon drawn by icon(img, cx, cy, r)."""
    img = gfx.canvas(d, d)
    s = d * SS
    lip = int(s * 0.07)
    ow = max(SS * 2, int(s * 0.05))
    top, bot = BUTTON_COLOURS[colour] if isinstance(colour, str) else colour
    x0, y0, x1, y1 = disc_box(d)
    outer = gfx.ellipse_mask(img.size, (x0, y0, x1, y1))
    gfx.drop_shadow(img, outer, 0, SHADOW_DY, SHADOW_BLUR, opacity=SHADOW_OPACITY)
    gfx.paint(img, outer, rgba(PAL["ink"]))
    body = gfx.ellipse_mask(img.size, (x0 + ow, y0 + ow, x1 - ow, y1 - ow))
    gfx.paint(img, body, darken(bot, 0.35))
    fbox = (x0 + ow, y0 + ow, x1 - ow, y1 - ow - lip)
    face = gfx.ellipse_mask(img.size, fbox)
    gfx.paint(img, face, gfx.rgrad(img.size, ((fbox[0] + fbox[2]) * 0.45, (fbox[1] + fbox[3]) * 0.38),
                                   (fbox[2] - fbox[0]) * 0.65,
                                   [(0, lighten(top, 0.25)), (0.6, rgba(top)), (1, rgba(bot))]))
    gm = gfx.ellipse_mask(img.size, (fbox[0] + s * 0.14, fbox[1] + s * 0.05, fbox[2] - s * 0.14, fbox[1] + s * 0.4))
    gfx.paint(img, gm, gfx.vgrad(img.size, [(0, (255, 255, 255, 210)), (1, (255, 255, 255, 0))],
                                 fbox[1], fbox[1] + s * 0.4), 0.5)
    if icon:
        icon(img, (fbox[0] + fbox[2]) / 2, (fbox[1] + fbox[3]) / 2, (fbox[2] - fbox[0]) / 2)
    return gfx.finish_clean(img, d, d)


def panel(w, h, title_h=0, colour=None, radius=None, inner=True):
    """Dialog panel: ink frame, wooden-violet border, darker inset for content."""
    img = gfx.canvas(w, h)
    s = SS
    radius = radius if radius is not None else int(min(w, h) * s * 0.08)
    m = s * 4
    outer = gfx.rrect_mask(img.size, (m, m, w * s - m, h * s - m), radius)
    gfx.drop_shadow(img, outer, 0, s * 6, s * 6, opacity=0.5)
    gfx.paint(img, outer, rgba(PAL["ink"]))
    ow = s * 4
    top, bot = colour or ((150, 110, 230), (70, 46, 140))
    b1 = (m + ow, m + ow, w * s - m - ow, h * s - m - ow)
    border = gfx.rrect_mask(img.size, b1, radius - ow)
    gfx.paint(img, border, gfx.vgrad(img.size, [(0, lighten(top, 0.2)), (0.5, rgba(top)), (1, rgba(bot))],
                                     b1[1], b1[3]))
    rim = gfx.subtract(border, gfx.shift(border, 0, s * 3))
    gfx.paint(img, rim, (255, 255, 255, 255), 0.5)
    if inner:
        bw = max(s * 10, int(min(w, h) * s * 0.05))
        b2 = (b1[0] + bw, b1[1] + bw + title_h * s, b1[2] - bw, b1[3] - bw)
        ins = gfx.rrect_mask(img.size, b2, max(s * 4, radius - bw))
        gfx.paint(img, gfx.grow(ins, s * 2), darken(bot, 0.5))
        gfx.paint(img, ins, gfx.vgrad(img.size, [(0, (34, 26, 70)), (1, (54, 40, 100))], b2[1], b2[3]))
        # inner shadow at the top of the inset
        sh = gfx.subtract(ins, gfx.shift(ins, 0, s * 8))
        gfx.paint(img, gfx.intersect(gfx.blur(sh, s * 4), ins), (0, 0, 0, 255), 0.6)
    # corner studs
    for (cx, cy) in ((b1[0] + s * 10, b1[1] + s * 10), (b1[2] - s * 10, b1[1] + s * 10),
                     (b1[0] + s * 10, b1[3] - s * 10), (b1[2] - s * 10, b1[3] - s * 10)):
        stud(img, cx, cy, s * 5)
    return gfx.finish(img, w, h)


def stud(img, cx, cy, r):
    m = gfx.ellipse_mask(img.size, (cx - r, cy - r, cx + r, cy + r))
    gfx.paint(img, gfx.grow(m, max(1, r // 3)), rgba(PAL["ink"]))
    gfx.paint(img, m, gfx.rgrad(img.size, (cx - r * 0.3, cy - r * 0.3), r * 1.3,
                                [(0, PAL["gold_hi"]), (0.5, PAL["gold"]), (1, PAL["gold_lo"])]))


def ribbon(w, h, text, colour=((255, 110, 110), (170, 30, 60)), px=None):
    """Title banner with folded tails."""
    img = gfx.canvas(w, h)
    s = SS
    W, H = w * s, h * s
    top, bot = colour
    tail = W * 0.12
    body_box = (tail * 0.7, H * 0.12, W - tail * 0.7, H * 0.82)
    ink = s * 3
    edge = margins(0, 0)[0] + ink  # the folded tails' ends, with their ink, clear of the edge
    low = min(H * 0.95, H - edge)
    for side in (0, 1):
        if side == 0:
            pts = [(edge, H * 0.28), (tail * 1.3, H * 0.28), (tail * 1.3, low), (edge, low),
                   (tail * 0.55, H * 0.62)]
        else:
            pts = [(W - edge, H * 0.28), (W - tail * 1.3, H * 0.28), (W - tail * 1.3, low),
                   (W - edge, low), (W - tail * 0.55, H * 0.62)]
        m = gfx.poly_mask(img.size, pts)
        gfx.paint(img, gfx.grow(m, ink), rgba(PAL["ink"]))
        gfx.paint(img, m, darken(bot, 0.25))
    m = gfx.rrect_mask(img.size, body_box, int(H * 0.12))
    gfx.drop_shadow(img, m, 0, s * 4, s * 4)
    gfx.shape(img, m, gfx.vgrad(img.size, [(0, lighten(top, 0.2)), (1, rgba(bot))], body_box[1], body_box[3]),
              PAL["ink"], s * 3, shade=0.2, hilite=0.3)
    gfx.caption(img, text, W / 2, (body_box[1] + body_box[3]) / 2 - s, px or int(H * 0.45),
                (255, 255, 255), (255, 230, 170), max_w=(body_box[2] - body_box[0]) * 0.85,
                max_h=(body_box[3] - body_box[1]) * 0.85)
    return gfx.finish_clean(img, w, h)


def caption_pic(text, w, h, top=(255, 255, 255), bot=(255, 232, 180)):
    """A caption alone in a w x h picture, as large as fits with its outline and drop shadow
    clear of the picture's edge, and the drawing (descenders and shadow included) centred in it:
    the font's box for the letters is smaller than what the outline and the shadow cover, so
    the fit is checked on the drawing itself."""
    ring = gfx.EDGE_RING

    def draw(px, dy):
        img = gfx.canvas(w, h)
        gfx.caption(img, text, w * SS / 2, h * SS / 2 + dy * SS, px, top, bot, max_w=w * SS * 0.94, max_h=h * SS * 0.95)
        out = gfx.finish_clean(img, w, h)
        return out, out.getchannel("A").getbbox()

    px = int(h * SS * 0.78)
    while True:
        out, (x0, y0, x1, y1) = draw(px, 0)
        if x1 - x0 <= w - 2 * ring and y1 - y0 <= h - 2 * ring:
            out, (x0, y0, x1, y1) = draw(px, (h - y1 - y0) / 2)
            if x0 >= ring and y0 >= ring and x1 <= w - ring and y1 <= h - ring:
                return out
        px = gfx.fit_text_px(text, w * SS * 0.94, h * SS * 0.95, px) - max(1, px // 40)


def star(img, cx, cy, r, lit=True, ow=None):
    ow = ow or max(SS * 2, int(r * 0.14))
    pts = gfx.star_points(cx, cy, r, r * 0.48)
    m = gfx.poly_mask(img.size, pts)
    m = gfx.blur(m, r * 0.03)
    m = m.point(lambda v: 255 if v > 110 else int(v * 255 / 110))
    if lit:
        gfx.shape(img, m, gfx.rgrad(img.size, (cx - r * 0.2, cy - r * 0.3), r * 1.1,
                                    [(0, (255, 255, 220)), (0.35, PAL["gold"]), (1, PAL["gold_lo"])]),
                  PAL["ink"], ow, shade=0.25, hilite=0.5)
    else:
        gfx.shape(img, m, gfx.rgrad(img.size, (cx, cy), r, [(0, (90, 80, 130)), (1, (50, 40, 80))]),
                  PAL["ink"], ow, shade=0.2, hilite=0.15)


def coin(img, cx, cy, r, squash=1.0, mark=True):
    box = (cx - r * squash, cy - r, cx + r * squash, cy + r)
    m = gfx.ellipse_mask(img.size, box)
    gfx.paint(img, gfx.grow(m, max(2, int(r * 0.12))), rgba(PAL["ink"]))
    gfx.paint(img, m, gfx.rgrad(img.size, (cx - r * 0.3 * squash, cy - r * 0.35), r * 1.4,
                                [(0, PAL["gold_hi"]), (0.45, PAL["gold"]), (1, PAL["gold_lo"])]))
    if squash > 0.25:
        ib = (cx - r * 0.72 * squash, cy - r * 0.72, cx + r * 0.72 * squash, cy + r * 0.72)
        im = gfx.ellipse_mask(img.size, ib)
        ring = gfx.subtract(gfx.grow(im, max(1, int(r * 0.06))), im)
        gfx.paint(img, ring, rgba(PAL["gold_lo"]), 0.8)
        if mark:
            pts = gfx.star_points(cx, cy, r * 0.45, r * 0.2)
            pts = [(cx + (x - cx) * squash, y) for x, y in pts]
            sm = gfx.poly_mask(img.size, pts)
            gfx.paint(img, gfx.shift(sm, r * 0.04, r * 0.05), rgba(PAL["gold_lo"]))
            gfx.paint(img, sm, (255, 250, 200, 255))
    hi = gfx.ellipse_mask(img.size, (cx - r * 0.6 * squash, cy - r * 0.8, cx + r * 0.1 * squash, cy - r * 0.3))
    gfx.paint(img, gfx.blur(hi, r * 0.1), (255, 255, 255, 255), 0.55)


def gem(img, cx, cy, r, colour):
    pts = [(cx, cy - r), (cx + r * 0.85, cy - r * 0.3), (cx + r * 0.55, cy + r), (cx - r * 0.55, cy + r),
           (cx - r * 0.85, cy - r * 0.3)]
    m = gfx.poly_mask(img.size, pts)
    gfx.paint(img, gfx.grow(m, max(2, int(r * 0.12))), rgba(PAL["ink"]))
    gfx.paint(img, m, gfx.vgrad(img.size, [(0, lighten(colour, 0.5)), (1, darken(colour, 0.3))], cy - r, cy + r))
    facet = gfx.poly_mask(img.size, [(cx, cy - r * 0.9), (cx + r * 0.5, cy - r * 0.3), (cx, cy + r * 0.1),
                                     (cx - r * 0.5, cy - r * 0.3)])
    gfx.paint(img, facet, (255, 255, 255, 255), 0.35)


# ------------------------------------------------------------ small icons
def icon_speaker(on):
    def draw(img, cx, cy, r):
        s = r
        m = gfx.poly_mask(img.size, [(cx - s * 0.55, cy - s * 0.2), (cx - s * 0.3, cy - s * 0.2),
                                     (cx + s * 0.05, cy - s * 0.5), (cx + s * 0.05, cy + s * 0.5),
                                     (cx - s * 0.3, cy + s * 0.2), (cx - s * 0.55, cy + s * 0.2)])
        parts = [m]
        if on:
            for k, rr in enumerate((0.35, 0.6)):
                a = gfx.mask(img.size)
                d = ImageDraw.Draw(a)
                d.arc((cx - s * rr + s * 0.05, cy - s * rr, cx + s * rr + s * 0.05, cy + s * rr), -50, 50,
                      fill=255, width=int(s * 0.11))
                parts.append(a)
        else:
            parts.append(gfx.thick_line_mask(img.size, [(cx + s * 0.2, cy - s * 0.22), (cx + s * 0.62, cy + s * 0.22)], s * 0.13))
            parts.append(gfx.thick_line_mask(img.size, [(cx + s * 0.2, cy + s * 0.22), (cx + s * 0.62, cy - s * 0.22)], s * 0.13))
        mm = gfx.union(*parts)
        gfx.paint(img, gfx.grow(mm, max(2, int(s * 0.07))), rgba(PAL["ink"]))
        gfx.paint(img, mm, (255, 255, 255, 255))
    return draw


def icon_arrow_back(img, cx, cy, r):
    s = r
    pts = [(cx - s * 0.6, cy), (cx - s * 0.05, cy - s * 0.5), (cx - s * 0.05, cy - s * 0.2),
           (cx + s * 0.55, cy - s * 0.2), (cx + s * 0.55, cy + s * 0.2), (cx - s * 0.05, cy + s * 0.2),
           (cx - s * 0.05, cy + s * 0.5)]
    m = gfx.poly_mask(img.size, pts)
    m = gfx.shrink(gfx.grow(m, s * 0.06), s * 0.03)
    gfx.paint(img, gfx.grow(m, max(2, int(s * 0.08))), rgba(PAL["ink"]))
    gfx.paint(img, m, (255, 255, 255, 255))


def icon_pause(img, cx, cy, r):
    s = r
    m = gfx.union(gfx.rrect_mask(img.size, (cx - s * 0.38, cy - s * 0.42, cx - s * 0.1, cy + s * 0.42), s * 0.08),
                  gfx.rrect_mask(img.size, (cx + s * 0.1, cy - s * 0.42, cx + s * 0.38, cy + s * 0.42), s * 0.08))
    gfx.paint(img, gfx.grow(m, max(2, int(s * 0.08))), rgba(PAL["ink"]))
    gfx.paint(img, m, (255, 255, 255, 255))


def icon_close(img, cx, cy, r):
    s = r
    m = gfx.union(gfx.thick_line_mask(img.size, [(cx - s * 0.35, cy - s * 0.35), (cx + s * 0.35, cy + s * 0.35)], s * 0.22),
                  gfx.thick_line_mask(img.size, [(cx - s * 0.35, cy + s * 0.35), (cx + s * 0.35, cy - s * 0.35)], s * 0.22))
    gfx.paint(img, gfx.grow(m, max(2, int(s * 0.08))), rgba(PAL["ink"]))
    gfx.paint(img, m, (255, 255, 255, 255))


def icon_plus(img, cx, cy, r):
    s = r
    m = gfx.union(gfx.rrect_mask(img.size, (cx - s * 0.5, cy - s * 0.14, cx + s * 0.5, cy + s * 0.14), s * 0.06),
                  gfx.rrect_mask(img.size, (cx - s * 0.14, cy - s * 0.5, cx + s * 0.14, cy + s * 0.5), s * 0.06))
    gfx.paint(img, gfx.grow(m, max(2, int(s * 0.08))), rgba(PAL["ink"]))
    gfx.paint(img, m, (255, 255, 255, 255))


def icon_play(img, cx, cy, r):
    s = r
    m = gfx.poly_mask(img.size, [(cx - s * 0.3, cy - s * 0.45), (cx + s * 0.5, cy), (cx - s * 0.3, cy + s * 0.45)])
    m = gfx.shrink(gfx.grow(m, s * 0.08), s * 0.04)
    gfx.paint(img, gfx.grow(m, max(2, int(s * 0.08))), rgba(PAL["ink"]))
    gfx.paint(img, m, (255, 255, 255, 255))


def icon_retry(img, cx, cy, r):
    s = r
    a = gfx.mask(img.size)
    ImageDraw.Draw(a).arc((cx - s * 0.45, cy - s * 0.45, cx + s * 0.45, cy + s * 0.45), 40, 330,
                          fill=255, width=int(s * 0.2))
    ang = math.radians(330)
    hx, hy = cx + s * 0.45 * math.cos(ang), cy + s * 0.45 * math.sin(ang)
    head = gfx.poly_mask(img.size, [(hx - s * 0.28, hy - s * 0.1), (hx + s * 0.22, hy - s * 0.25),
                                    (hx + s * 0.08, hy + s * 0.25)])
    m = gfx.union(a, head)
    gfx.paint(img, gfx.grow(m, max(2, int(s * 0.08))), rgba(PAL["ink"]))
    gfx.paint(img, m, (255, 255, 255, 255))


def icon_home(img, cx, cy, r):
    s = r
    roof = gfx.poly_mask(img.size, [(cx - s * 0.55, cy - s * 0.02), (cx, cy - s * 0.5), (cx + s * 0.55, cy - s * 0.02)])
    body = gfx.rrect_mask(img.size, (cx - s * 0.36, cy - s * 0.08, cx + s * 0.36, cy + s * 0.45), s * 0.05)
    door = gfx.rrect_mask(img.size, (cx - s * 0.1, cy + s * 0.12, cx + s * 0.1, cy + s * 0.45), s * 0.04)
    m = gfx.subtract(gfx.union(roof, body), door)
    gfx.paint(img, gfx.grow(m, max(2, int(s * 0.08))), rgba(PAL["ink"]))
    gfx.paint(img, m, (255, 255, 255, 255))
