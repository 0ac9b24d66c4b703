#!/usr/bin/python3
"""Checks that every frame the battle animates, and every other shipped picture not meant to fill
its rectangle, holds its whole drawing on a clean ground.

Run:  /usr/bin/python3 -m unittest discover -s tools/artgen -p 'test_*.py'

A monster, bullet, net or coin cut flat at the edge of its picture, or standing in a pale
rectangle of nearly transparent pixels, shows on the battlefield as a clipped limb or a faint
box on the grass. For every such frame as committed: the outermost two-pixel ring is fully
transparent, and pixels of alpha 1 to 15 (haze nobody can see as drawing, but everybody sees
as a box on a dark field) cover no more than a sliver of the frame.

Every other picture under assets/ is checked the same way, except those listed as meant to fill
their rectangle (backgrounds, panels, full-screen overlays, glyph grids, packed sheets) and those
that hang from a screen edge (checked on their other sides).
"""
import os
import plistlib
import re
import unittest

import numpy as np
from PIL import Image

import gfx
import tables
import widgets
from test_assets import ASSETS, MONSTER_FRAMES, find

RING = 2               # pixels at the edge that stay clear
FAINT_MAX = 15         # alpha 1..FAINT_MAX is haze
FAINT_SHARE = 0.01     # the haze may cover at most this share of a frame

BULLETS = ["wdp_bullet.png", "jgp_bullet.png", "xrzc_bullet.png", "dmg_bullet.png", "xgts_bullet.png",
           "cgp_bullet.png"]
TRAILS = [name.replace("_bullet", "_trail") for name in BULLETS]  # each bullet's shell and streak
SHEET_FRAMES = {
    "drop_gold.plist": ["drop_gold_%d.png" % i for i in range(1, 5)],
    "wd_bullet_effect.plist": ["wd_bullet_effect_%d.png" % i for i in range(0, 6)],
    "guaiwu5.plist": ["niu%d.png" % i for i in range(1, 6)],  # the giant bull
    "UpGrade_Dialog_UI.plist": ["upgrade_rays.png", "upgrade_star.png", "upgrade_arrow.png", "upgrade_sparkle.png"],
}


def loose_frames():
    """(name, alpha array) of every monster frame, bullet picture and bullet trail."""
    names = [pattern % (stem, n) for stem, *_ in MONSTER_FRAMES
             for pattern in ("%s000%d.png", "%ss000%d.png") for n in range(1, 7)] + BULLETS + TRAILS
    for name in names:
        with Image.open(find(name)) as im:
            yield name, np.asarray(im.convert("RGBA"))[:, :, 3]


def sheet_frames():
    """(name, alpha array) of the coin, net, giant and level-up decoration frames, cut from their sheets."""
    for plist_name, names in SHEET_FRAMES.items():
        with open(os.path.join(ASSETS, plist_name), "rb") as f:
            data = plistlib.load(f)
        with Image.open(os.path.join(ASSETS, data["metadata"]["textureFileName"])) as im:
            alpha = np.asarray(im.convert("RGBA"))[:, :, 3]
        for name in names:
            x, y, w, h = map(int, re.findall(r"-?\d+", data["frames"][name]["frame"]))
            yield name, alpha[y:y + h, x:x + w]


ASSET_ROOT = ASSETS

# Meant to fill their rectangle, or checked frame by frame above.
FILLS = {
    # backgrounds and full-screen overlays
    *(level.background for level in tables.LEVELS), "ChooseMap5.png", "uidi.png", "Pausedi.png",
    # panels drawn edge to edge
    "shengli.png", "LoseBg.png", "qiandaodi.png", "Pause_Bj.png", "Helpbg.png", "mzsm.png",
    "czlbnr.png", "SettingsBg.png",
    # glyph grids: each cell is filled by its glyph
    "GYShuzi.png", "HuangNum.png", "HeiNum.png", "shuziziti.png", "shuzuziti1.png", "timenumm.png",
    # packed sheets (their frames are checked above)
    "drop_gold.png", "wd_bullet_effect.png", "guaiwu5.png", "UpGrade_Dialog_UI.png",
}
# Hanging from a screen edge: the sides they are meant to touch.
HANGS = {"wang.png": ("top",), "wang2.png": ("top", "left"), "xianshu.png": ("top",), "bianfu.png": ("top",),
         "TopBg.png": ("top",), "Game_UI_Box_WpnCost.png": ("bottom",)}


def shipped_pictures():
    """(name, alpha array) of every picture under assets/ that is no monster frame, bullet or
    trail (those are checked frame by frame)."""
    framed = {name for name, _ in loose_frames()}
    for folder, _, files in sorted(os.walk(ASSET_ROOT)):
        for f in sorted(files):
            if f.endswith(".png") and f not in framed:
                with Image.open(os.path.join(folder, f)) as im:
                    yield f, np.asarray(im.convert("RGBA"))[:, :, 3]


def free_sides(alpha, keep):
    """The picture with the rows and columns of the sides in `keep` given a clear ring, so that
    only the other sides are checked."""
    a = alpha.copy()
    if "top" in keep:
        a[:RING, :] = 0
    if "bottom" in keep:
        a[-RING:, :] = 0
    if "left" in keep:
        a[:, :RING] = 0
    if "right" in keep:
        a[:, -RING:] = 0
    return a


def cut_pixels(alpha):
    """Pixels drawn on the outermost ring: a drawing that runs off its picture."""
    ring = np.ones(alpha.shape, bool)
    ring[RING:-RING, RING:-RING] = False
    return int(np.count_nonzero(alpha[ring]))


def haze_share(alpha):
    """The share of the frame covered by pixels of alpha 1..FAINT_MAX."""
    return np.count_nonzero((alpha >= 1) & (alpha <= FAINT_MAX)) / alpha.size


class FrameEdges(unittest.TestCase):
    def test_every_frame_is_whole_and_on_a_clean_ground(self):
        frames = list(loose_frames()) + list(sheet_frames())
        self.assertEqual(len(frames), len(MONSTER_FRAMES) * 12 + 6 + 6 + 4 + 6 + 5 + 4)
        for name, alpha in frames:
            with self.subTest(frame=name):
                self.assertEqual(cut_pixels(alpha), 0, "drawn on the outermost %d-pixel ring" % RING)
                self.assertLessEqual(haze_share(alpha), FAINT_SHARE, "%.1f%% of the frame is haze of alpha 1..%d"
                                     % (haze_share(alpha) * 100, FAINT_MAX))

    def test_every_other_picture_is_whole_and_on_a_clean_ground(self):
        seen = set()
        for name, alpha in shipped_pictures():
            seen.add(name)
            if name in FILLS:
                continue
            with self.subTest(picture=name):
                checked = free_sides(alpha, HANGS.get(name, ()))
                self.assertEqual(cut_pixels(checked), 0, "drawn on the outermost %d-pixel ring" % RING)
                self.assertLessEqual(haze_share(checked), FAINT_SHARE, "%.1f%% of the picture is haze of alpha 1..%d"
                                     % (haze_share(checked) * 100, FAINT_MAX))
        for name in sorted((FILLS | set(HANGS)) - seen):
            with self.subTest(listed=name):
                self.fail("listed but not shipped")

    def test_the_checks_catch_a_cut_and_a_pale_box(self):
        clean = np.zeros((60, 60), np.uint8)
        clean[20:40, 20:40] = 255
        clean[19, 20:40] = 8    # an antialiased edge is a sliver, not a box
        cut = clean.copy()
        cut[20:40, 0:22] = 255  # an arm running off the left edge
        pale = clean.copy()
        pale[pale == 0] = 4     # the whole rectangle at alpha 4
        self.assertEqual((cut_pixels(clean), haze_share(clean) <= FAINT_SHARE), (0, True))
        self.assertGreater(cut_pixels(cut), 0)
        self.assertGreater(haze_share(pale), FAINT_SHARE)


class RaisedPieceMargins(unittest.TestCase):
    def test_the_margins_hold_a_shadow_and_waste_no_room(self):
        # A raised face drawn in the box widgets.inside gives for its shadow (dy down, blurred by
        # blur, in supersampled pixels): the drawing keeps the clear ring on every side and comes
        # within one pixel of it, for short and long, tight and wide shadows.
        ss = gfx.SS
        for w, h, dy, blur in ((120, 50, 2 * ss, ss), (120, 50, 0, ss), (80, 80, 4 * ss, 3 * ss),
                               (60, 30, ss, 2 * ss), (200, 70, 3 * ss, 4 * ss)):
            with self.subTest(size=(w, h), shadow=(dy, blur)):
                img = gfx.canvas(w, h)
                widgets.raised(img, widgets.inside(w, h, dy, blur), 10 * ss, "green", shadow=(dy, blur))
                alpha = np.asarray(gfx.finish_clean(img, w, h))[:, :, 3]
                ys, xs = np.nonzero(alpha)
                for side, clear in (("left", xs.min()), ("top", ys.min()), ("right", w - 1 - xs.max()),
                                    ("bottom", h - 1 - ys.max())):
                    self.assertIn(clear, (RING, RING + 1), side)


if __name__ == "__main__":
    unittest.main()
