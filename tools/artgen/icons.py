"""The game's icon: a cannon under the night sky throwing a golden net.

Drawn natively at every size (not scaled down from the largest) so that the
small ones keep thick, readable shapes: below 48 pixels the net loses its
inner mesh, its monster and the sparkles.

Writes the hicolor theme sizes to packaging/icons/NxN/torqal.png and the
window icon assets/icon.png (256 x 256).
"""
import math
import os

import gfx
from gfx import PAL, rgba, lighten

SS = gfx.SS
SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
WINDOW_ICON = 256
CAUGHT = "mugu0001.png"  # the monster in the net (drawn by the monsters group)
PACKAGING = os.path.join(gfx.ROOT, "packaging", "icons")


def _tile(img, s, detailed):
    """Rounded night-sky tile with a moon glow; returns its mask."""
    m = s * (0.03 if detailed else 0.02)
    tile = gfx.rrect_mask(img.size, (m, m, s - m, s - m), s * 0.22)
    gfx.paint(img, tile, rgba(PAL["ink"]))
    inner = gfx.shrink(tile, max(SS, int(s * 0.035)))
    gfx.paint(img, inner, gfx.vgrad(img.size, [(0, PAL["night2"]), (0.55, PAL["night1"]), (1, PAL["night0"])]))
    gfx.paint(img, gfx.intersect(inner, gfx.rgrad(img.size, (s * 0.72, s * 0.28), s * 0.45,
                                                  [(0, (255, 246, 200, 150)), (1, (255, 246, 200, 0))]).getchannel("A")),
              rgba(PAL["moon"]), 1.0)
    # a strip of meadow along the bottom, as on every screen of the game
    hill = gfx.intersect(inner, gfx.ellipse_mask(img.size, (-s * 0.3, s * 0.74, s * 1.3, s * 1.5)))
    gfx.paint(img, hill, gfx.vgrad(img.size, [(0, (60, 120, 80)), (1, (24, 60, 44))], s * 0.74, s))
    return inner


def _catch(img, cx, cy, r):
    """The red mushroom monster of the first level, caught inside the net."""
    from PIL import Image
    monster = Image.open(os.path.join(gfx.ASSETS, "npc", CAUGHT)).convert("RGBA")
    k = (r * 1.7) / max(monster.size)
    monster = monster.resize((max(1, int(monster.width * k)), max(1, int(monster.height * k))), Image.LANCZOS)
    layer = gfx.canvas(img.width / SS, img.height / SS)
    layer.alpha_composite(monster, (int(cx - monster.width / 2), int(cy - monster.height / 2)))
    inside = gfx.ellipse_mask(img.size, (cx - r, cy - r, cx + r, cy + r))
    gfx.paint(img, inside, (40, 30, 80, 255), 0.3)
    gfx.paint(img, inside, layer)


def _net(img, s, detailed):
    """A round golden net: a diagonal mesh inside a thick rim, a monster caught in it."""
    cx, cy, r = s * 0.4, s * 0.35, s * (0.26 if detailed else 0.29)
    ow = max(SS * 1.5, s * (0.016 if detailed else 0.035))
    inside = gfx.ellipse_mask(img.size, (cx - r, cy - r, cx + r, cy + r))
    mesh = gfx.mask(img.size)
    step = r * (0.42 if detailed else 0.7)
    for k in range(-4, 5):
        for sign in (1, -1):  # lines at +45 and -45 degrees through the centre's lattice
            ox = cx + k * step * math.sqrt(2)
            pts = [(ox - sign * 2 * r, cy - 2 * r), (ox + sign * 2 * r, cy + 2 * r)]
            mesh = gfx.union(mesh, gfx.thick_line_mask(img.size, pts, ow))
    mesh = gfx.intersect(mesh, inside)
    rim = gfx.subtract(inside, gfx.shrink(inside, max(1, int(ow * 2.2))))
    lines = gfx.union(mesh, rim)
    gfx.glow(img, rim, int(max(SS * 2, s * 0.04)), PAL["gold"], 0.5)
    if detailed:
        _catch(img, cx, cy, r)
    gfx.paint(img, gfx.grow(lines, max(1, int(ow * 0.45))), rgba(PAL["ink"]))
    gfx.paint(img, lines, gfx.rgrad(img.size, (cx - r * 0.3, cy - r * 0.3), r * 1.3,
                                    [(0, PAL["gold_hi"]), (0.5, PAL["gold"]), (1, PAL["gold_lo"])]))
    return cx, cy, r


def _cannon(img, s, detailed, aim, reach):
    """The cannon at the bottom, its barrel turned toward aim and ending reach short of it."""
    bx, by = s * 0.64, s * 0.8
    ax, ay = aim
    ang = math.atan2(ay - by, ax - bx)
    length, half = max(s * 0.26, math.hypot(ax - bx, ay - by) - reach), s * 0.085
    ux, uy = math.cos(ang), math.sin(ang)
    px, py = -uy, ux
    tip = (bx + ux * length, by + uy * length)
    barrel = [(bx + px * half * 1.15, by + py * half * 1.15), (tip[0] + px * half * 0.8, tip[1] + py * half * 0.8),
              (tip[0] - px * half * 0.8, tip[1] - py * half * 0.8), (bx - px * half * 1.15, by - py * half * 1.15)]
    ow = max(SS * 1.5, int(s * 0.025))
    gfx.shape(img, gfx.poly_mask(img.size, barrel), PAL["blue"], PAL["ink"], ow, shade=0.3, hilite=0.5)
    mouth = (tip[0] + ux * half * 0.15, tip[1] + uy * half * 0.15)
    rim = [(mouth[0] + px * half, mouth[1] + py * half), (mouth[0] - px * half, mouth[1] - py * half)]
    gfx.paint(img, gfx.thick_line_mask(img.size, rim, s * 0.07), rgba(PAL["ink"]))
    gfx.paint(img, gfx.thick_line_mask(img.size, rim, s * 0.04), rgba(lighten(PAL["blue"], 0.35)))
    dome = gfx.ellipse_mask(img.size, (bx - s * 0.2, by - s * 0.14, bx + s * 0.2, by + s * 0.22))
    gfx.shape(img, dome, PAL["panel_hi"], PAL["ink"], ow, shade=0.35, hilite=0.5)
    if detailed:
        for k in (-1, 0, 1):
            gfx.paint(img, gfx.ellipse_mask(img.size, (bx + k * s * 0.1 - s * 0.022, by - s * 0.02,
                                                       bx + k * s * 0.1 + s * 0.022, by + s * 0.024)),
                      rgba(PAL["gold"]))


def _sparkles(img, s):
    for x, y, r in ((0.16, 0.16, 0.05), (0.8, 0.12, 0.035), (0.86, 0.46, 0.03), (0.12, 0.62, 0.03)):
        pts = gfx.star_points(s * x, s * y, s * r, s * r * 0.25, n=4)
        gfx.paint(img, gfx.poly_mask(img.size, pts), (255, 250, 220, 255))


def icon(size):
    img = gfx.canvas(size, size)
    s = size * SS
    detailed = size >= 48
    tile = _tile(img, s, detailed)
    if detailed:
        _sparkles(img, s)
    cx, cy, r = _net(img, s, detailed)
    _cannon(img, s, detailed, (cx, cy), r * 0.8)
    # nothing may spill over the tile's rounded corners
    out = gfx.canvas(size, size)
    gfx.paint(out, gfx.grow(tile, max(SS, int(s * 0.035))), img)
    return gfx.finish(out, size, size)


def build(out):
    """Writes the theme icons under packaging/; puts the window icon into out (for assets/)."""
    for size in SIZES:
        path = os.path.join(PACKAGING, "%dx%d" % (size, size), "torqal.png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        gfx.clean_alpha(icon(size)).save(path, optimize=True)
    # the window icon's rounded corners without their faint haze, like every picture under assets/
    out["icon.png"] = gfx.cut_haze(icon(WINDOW_ICON))
