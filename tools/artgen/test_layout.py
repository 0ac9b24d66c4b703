#!/usr/bin/python3
"""Checks of the committed pictures where the game places them: what a player must see.

Run:  /usr/bin/python3 -m unittest discover -s tools/artgen -p 'test_*.py'

The positions below are copied from the game's layout code (dialogs/, screens/, hud/, battle/),
not taken from the generator, so a picture drawn to the wrong size or with its content in the
wrong place shows up here: a button poking out of its panel, a decoration over a frame, a close
button away from its corner, a bullet too small to see, a task count running into the next icon.
"""
import os
import unittest

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

import tables

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
SCREEN = (tables.DESIGN_W, tables.DESIGN_H)
SOLID = 128  # an alpha at or above this is part of what a player sees


def picture(name):
    for sub in ("", "Gun", "npc", "renwuicon"):
        path = os.path.join(ASSETS, sub, name)
        if os.path.exists(path):
            return Image.open(path).convert("RGBA")
    raise AssertionError("no picture " + name)


def placed_mask(name, x, y, anchor=(0.5, 0.5), scale=1.0, solid=SOLID):
    """The picture's solid pixels on the design screen (y up), as a screen-sized mask."""
    im = picture(name)
    if scale != 1.0:
        im = im.resize((max(1, round(im.width * scale)), max(1, round(im.height * scale))), Image.LANCZOS)
    alpha = im.getchannel("A").point(lambda v: 255 if v >= solid else 0)
    left = round(x - anchor[0] * im.width)
    top = round(SCREEN[1] - (y + (1 - anchor[1]) * im.height))
    screen = Image.new("L", SCREEN, 0)
    screen.paste(alpha, (left, top))
    return screen


def solid_box(name, x, y, anchor=(0.5, 0.5), scale=1.0):
    """The design-space box (x0, y0, x1, y1) of the picture's solid pixels, y up."""
    box = placed_mask(name, x, y, anchor, scale).getbbox()
    if box is None:
        raise AssertionError(name + " has no solid pixels")
    left, top, right, bottom = box
    return left, SCREEN[1] - bottom, right, SCREEN[1] - top


def overlap(a, b):
    return ImageChops.multiply(a, b).getbbox() is not None


# Panels and what the layout puts on them: (case, panel (name, x, y, anchor),
#   buttons and pictures that must stand inside it, decorations that must stay off it,
#   the close button that must sit on its top-right corner or None).
TOP = (0.5, 1.0)
PANELS = [
    ("level won", ("shengli.png", tables.DESIGN_CX, tables.DESIGN_CY, None),
     [("xing1.png", 516.88, 502.4), ("xing2.png", 575.952, 540.8), ("xing1.png", 633.888, 502.4),
      ("LevelStr.png", tables.DESIGN_CX, 448), ("queding.png", 624.8, 192), ("chonglai.png", 511.2, 192)],
     [("bianfu.png", 795.2, tables.DESIGN_H, TOP)], None),
    ("level lost", ("LoseBg.png", tables.DESIGN_CX, tables.DESIGN_CY, None),
     [("LevelStr.png", tables.DESIGN_CX, 448), ("btnback.png", 624.8, 192), ("chonglai.png", 511.2, 192)],
     [("bianfu.png", 795.2, tables.DESIGN_H, TOP)], None),
    ("gold shop", ("GoldBg.png", 454.4, tables.DESIGN_CY, None),
     [("BtnBuy.png", 318.08, 128), ("BtnBuy.png", 568, 128), ("Gold1.png", 318.08, 275.2),
      ("Gold2.png", 590.72, 275.2)],
     [("zhizhu.png", 869.04, 352, None)], ("BtnClose.png", 738.4, 448)),
    ("ammunition shop", ("GoldBg.png", 454.4, tables.DESIGN_CY, None),
     [("BtnBuy.png", 284, 265.6), ("BtnBuy.png", 454.4, 265.6), ("BtnBuy.png", 624.8, 265.6),
      ("BtnBuy.png", 340.8, 92.8), ("BtnBuy.png", 568, 92.8), ("zidan.png", 454.4, 256)],
     [("zhizhu.png", 869.04, 352, None)], ("BtnClose.png", 738.4, 448)),
    ("skill shop", ("GoldBg.png", tables.DESIGN_CX, tables.DESIGN_CY, None),
     [("BtnBuy.png", 374.88, 140.8), ("BtnBuy.png", tables.DESIGN_CX, 140.8), ("BtnBuy.png", 761.12, 140.8),
      ("SkillItem0.png", 397.6, 288), ("SkillItem1.png", tables.DESIGN_CX, 291.2), ("SkillItem2.png", 738.4, 288)],
     [], ("BtnClose.png", 840.64, 454.4)),
    ("gift pack", ("GoldBg.png", 454.4, tables.DESIGN_CY, None),
     [("18btnbuy.png", 454.4, 96), ("czlbnr.png", 454.4, 256)],
     [("zhizhu.png", 869.04, 352, None)], ("BtnClose.png", 738.4, 448)),
    ("sign-in", ("qiandaodi.png", 397.6, 288, None),
     [("BtnQianDao.png", 403.28, 96)]
     + [("QiandaoItem%d.png" % i, x, y) for i, (x, y) in enumerate(
         [(181.76, 332.8), (329.44, 332.8), (477.12, 332.8), (624.8, 332.8),
          (255.6, 204.8), (403.28, 204.8), (550.96, 204.8)])],
     [("zhizhu.png", 869.04, 384, None), ("qianyue.png", 136.32, 544, None)], None),
    ("pause", ("Pause_Bj.png", tables.DESIGN_CX, tables.DESIGN_H, TOP),
     [("Btn_Pause_1.png", 397.6, 288), ("Btn_Pause_2.png", tables.DESIGN_CX, 288), ("Btn_Pause_3.png", 738.4, 288),
      ("Pause_Bianfu.png", 363.52, 448), ("Pause_BiaoTi.png", tables.DESIGN_CX, 416)], [], None),
    ("help", ("Helpbg.png", tables.DESIGN_CX, 288, None), [], [], ("exit.png", 795.2, 454.4)),
    ("about", ("mzsm.png", tables.DESIGN_CX, tables.DESIGN_CY, None), [], [], ("exit.png", 795.2, 486.4)),
]

BORDER = 6  # a picture inside a panel keeps this far from its outer edge
FRAME_CLEARANCE = 10  # a button keeps this far from its panel frame's inner line


def is_button(name):
    return "btn" in name.lower() or name in ("queding.png", "chonglai.png")


def inset(pixel):
    """The dark violet of a panel's inset and of the line around it."""
    r, g, b, a = pixel
    return a == 255 and r < 70 and g < 55 and 60 <= b <= 115 and b > r + 25


def inner_box(name, x, y, anchor):
    """The design-space box (x0, y0, x1, y1) inside the frame of a panel placed at (x, y), found
    along the picture's middle row and column: the first inset pixel from each side."""
    im = picture(name)
    w, h = im.size
    px = im.load()
    def first(points):
        for i, p in enumerate(points):
            if inset(px[p]):
                return i
        raise AssertionError(name + " has no inset")
    left = first([(i, h // 2) for i in range(w)])
    right = w - first([(w - 1 - i, h // 2) for i in range(w)])
    top = first([(w // 2, i) for i in range(h)])
    bottom = h - first([(w // 2, h - 1 - i) for i in range(h)])
    ox, oy = x - anchor[0] * w, y - anchor[1] * h  # the picture's lower-left corner, y up
    return ox + left, oy + (h - bottom), ox + right, oy + (h - top)
CORNER = 24  # a close button's centre stands this near the panel's top-right corner
FRAMED = {"GoldBg.png"}  # the shops' panel: a frame with an inset, buttons inside it


class Panels(unittest.TestCase):
    def test_everything_on_a_panel_stands_inside_it_and_decorations_stay_off(self):
        for case, (name, x, y, anchor), inside, outside, close in PANELS:
            anchor = anchor or (0.5, 0.5)
            px0, py0, px1, py1 = solid_box(name, x, y, anchor)
            panel = placed_mask(name, x, y, anchor)
            for item, ix, iy in inside:
                with self.subTest(case=case, inside=item, at=(ix, iy)):
                    bx0, by0, bx1, by1 = solid_box(item, ix, iy)
                    self.assertGreaterEqual(bx0, px0 + BORDER, "pokes out on the left")
                    self.assertLessEqual(bx1, px1 - BORDER, "pokes out on the right")
                    self.assertGreaterEqual(by0, py0 + BORDER, "pokes out below")
                    self.assertLessEqual(by1, py1 - BORDER, "pokes out above")
            if name in FRAMED:
                ix0, iy0, ix1, iy1 = inner_box(name, x, y, anchor)
                for item, ix, iy in inside:
                    if not is_button(item):
                        continue
                    with self.subTest(case=case, clear_of_the_frame=item, at=(ix, iy)):
                        bx0, by0, bx1, by1 = solid_box(item, ix, iy)
                        self.assertGreaterEqual(bx0, ix0 + FRAME_CLEARANCE, "runs into the frame on the left")
                        self.assertLessEqual(bx1, ix1 - FRAME_CLEARANCE, "runs into the frame on the right")
                        self.assertGreaterEqual(by0, iy0 + FRAME_CLEARANCE, "runs into the frame below")
                        self.assertLessEqual(by1, iy1 - FRAME_CLEARANCE, "runs into the frame above")
            for item, ix, iy, ianchor in outside:
                with self.subTest(case=case, off=item, at=(ix, iy)):
                    self.assertFalse(overlap(panel, placed_mask(item, ix, iy, ianchor or (0.5, 0.5))),
                                     "the decoration covers the panel")
            if close:
                item, cx, cy = close
                with self.subTest(case=case, close=item):
                    self.assertLessEqual(abs(cx - px1), CORNER, "not at the right edge's corner")
                    self.assertLessEqual(abs(cy - py1), CORNER, "not at the top edge's corner")


class SkillShop(unittest.TestCase):
    def test_the_three_cards_line_up(self):
        # the middle card is placed 3.2 higher; its picture makes up for it
        tops = [solid_box(name, x, y)[3] for name, x, y in
                [("SkillItem0.png", 397.6, 288), ("SkillItem1.png", tables.DESIGN_CX, 291.2), ("SkillItem2.png", 738.4, 288)]]
        bottoms = [solid_box(name, x, y)[1] for name, x, y in
                   [("SkillItem0.png", 397.6, 288), ("SkillItem1.png", tables.DESIGN_CX, 291.2), ("SkillItem2.png", 738.4, 288)]]
        self.assertLessEqual(max(tops) - min(tops), 1, "the cards' tops differ")
        self.assertLessEqual(max(bottoms) - min(bottoms), 1, "the cards' bottoms differ")


class Battle(unittest.TestCase):
    BULLETS = ["wdp_bullet.png", "jgp_bullet.png", "xrzc_bullet.png", "dmg_bullet.png",
               "xgts_bullet.png", "cgp_bullet.png"]
    BULLET_SCALE = 0.3   # MyButtle
    MIN_BULLET = 14      # units across, as the battle draws it

    def test_every_bullet_is_big_enough_to_follow(self):
        for name in self.BULLETS:
            with self.subTest(bullet=name):
                x0, _, x1, _ = solid_box(name, tables.DESIGN_CX, tables.DESIGN_CY, scale=self.BULLET_SCALE)
                self.assertGreaterEqual(x1 - x0, self.MIN_BULLET)

    def test_the_cannon_shows_above_the_display(self):
        # The cannon turns at (568, 51.2) under the whole display; with the barrel straight up,
        # every gun must show most of its solid pixels.
        display = [("uidi.png", tables.DESIGN_CX, tables.DESIGN_CY, None), ("Game_UI_Box_WpnCost.png", tables.DESIGN_CX, 0, (0.5, 0.0)),
                   ("ui_gun_beishu.png", tables.DESIGN_CX, 25.6, None)]
        cover = Image.new("L", SCREEN, 0)
        for name, x, y, anchor in display:
            cover = ImageChops.lighter(cover, placed_mask(name, x, y, anchor or (0.5, 0.5)))
        above = Image.new("L", SCREEN, 0)
        ImageDraw.Draw(above).rectangle((0, 0, SCREEN[0], SCREEN[1] - 52), fill=255)
        for i in range(1, 7):
            with self.subTest(gun=i):
                gun = placed_mask("gun%d.png" % i, tables.DESIGN_CX, 51.2)
                seen = ImageChops.subtract(gun, cover)
                barrel = ImageChops.multiply(gun, above)
                barrel_seen = ImageChops.multiply(seen, above)
                self.assertGreaterEqual(barrel_seen.histogram()[255], 0.95 * barrel.histogram()[255],
                                        "the display hides part of the barrel")
                self.assertGreaterEqual(seen.histogram()[255], 0.6 * gun.histogram()[255],
                                        "the display hides most of the cannon")

    FIRE_AT = 0.4      # GameLayer::CreateButtle lights the fire this far up the cannon's height
    FIRE_FRAMES = ["paohuo%d.png" % n for n in range(1, 5)]  # the burst; the fifth only fades

    def test_the_muzzle_fire_bursts_from_every_barrels_mouth(self):
        # The fire is drawn under the cannon: a barrel running past the fire hides it, one
        # ending short of it leaves it floating. Straight up, each burst frame must show
        # two thirds of its solid pixels and touch the muzzle (within 2 units).
        x, y = tables.DESIGN_CX, 300
        for i in range(1, 7):
            name = "gun%d.png" % i
            gun = placed_mask(name, x, y)
            near = gun.filter(ImageFilter.MaxFilter(5))
            for frame in self.FIRE_FRAMES:
                with self.subTest(gun=i, frame=frame):
                    fire = placed_mask(frame, x, y + self.FIRE_AT * picture(name).height)
                    seen = ImageChops.subtract(fire, gun)
                    self.assertGreaterEqual(seen.histogram()[255], 0.65 * fire.histogram()[255],
                                            "the barrel hides the fire")
                    self.assertTrue(overlap(seen, near), "the fire floats off the muzzle")

    RINGED = ["dmg_trail.png", "xgts_trail.png", "cgp_trail.png"]  # the three strongest shells
    RING_FADE = 6  # pixels of a trail picture, about 2 on the screen at the bullets' 0.3

    def test_the_rings_of_light_fade_out_softly(self):
        # Straight up from the shell, the ring of light is the outermost drawing: from nothing
        # to nine tenths of its strength it must take RING_FADE pixels, or the game's bilinear
        # reduction ends it in a one-pixel step that reads as an outline.
        for name in self.RINGED:
            with self.subTest(trail=name):
                im = picture(name)
                ray = [im.getpixel((im.width // 2, y))[3] for y in range(im.height // 2)]
                first = next(y for y, a in enumerate(ray) if a > 0)
                full = next(y for y, a in enumerate(ray) if a >= 0.9 * max(ray))
                self.assertGreaterEqual(full - first, self.RING_FADE, "the ring ends in a step")

    def test_rewards_arrive_in_sight(self):
        # Drawn under the display: the coin flies to (70, 70) and its number rises from there;
        # the level-up notice stands at (113.6, 89.6). The display leaves their centres clear.
        display = ImageChops.lighter(placed_mask("uidi.png", tables.DESIGN_CX, tables.DESIGN_CY),
                                     placed_mask("Game_UI_Box_Gold.png", 113.6, 38.4))
        for what, x, y in (("coin and number", 70, 70), ("level-up notice", 113.6, 89.6),
                           ("notice's left end", 60, 89.6), ("notice's amount", 180, 89.6)):
            with self.subTest(what):
                self.assertEqual(display.getpixel((round(x), SCREEN[1] - round(y))), 0)

    def test_each_task_count_fits_between_its_badge_and_the_next(self):
        # RenWu: the icon at the read-out's origin, the count ("X" and up to three digits, 30 px
        # caption font) centred 0.6 of the icon's width to its right; read-outs 113.6 apart.
        font = ImageFont.truetype(os.path.join(ASSETS, "fonts", "Marker Felt.ttf"), 30)
        widest = max(font.getlength("X%d" % n) for n in (50, 70, 80, 88, 90, 99, 100, 120))
        for k in range(1, 18):
            name = "icon%d.png" % k
            with self.subTest(icon=name):
                width = picture(name).width
                x0, _, x1, _ = solid_box(name, 0 + tables.DESIGN_CX, tables.DESIGN_CY)
                badge_left, badge_right = x0 - tables.DESIGN_CX, x1 - tables.DESIGN_CX
                count_left = 0.6 * width - widest / 2
                count_right = 0.6 * width + widest / 2
                self.assertLessEqual(badge_right, count_left + 12, "the count runs into its own badge")
                self.assertLessEqual(count_right, 113.6 + badge_left, "the count runs into the next badge")


class LevelMap(unittest.TestCase):
    # A stop at scale 0.7, its lock over its centre, its number (HeiNum, 48 wide) 45 to the right.
    def test_a_lock_leaves_the_number_clear_and_darkens_the_stop(self):
        lock = placed_mask("suo.png", tables.DESIGN_CX, tables.DESIGN_CY, solid=200)
        number = Image.new("L", SCREEN, 0)
        ImageDraw.Draw(number).rectangle((tables.DESIGN_CX + 45 - 24, tables.DESIGN_CY - 33, tables.DESIGN_CX + 45 + 24, tables.DESIGN_CY + 33), fill=255)
        self.assertFalse(overlap(lock, number), "the padlock covers the level number")
        stop = placed_mask("GKItem.png", tables.DESIGN_CX, tables.DESIGN_CY, scale=0.7)
        veil = placed_mask("suo.png", tables.DESIGN_CX, tables.DESIGN_CY, solid=60)
        covered = ImageChops.multiply(stop, veil).histogram()[255]
        self.assertGreaterEqual(covered, 0.9 * stop.histogram()[255], "part of a locked stop is left bright")


if __name__ == "__main__":
    unittest.main()
