#!/usr/bin/python3
"""Checks of the committed assets against what the game loads.

Run:  /usr/bin/python3 -m unittest discover -s tools/artgen -p 'test_*.py'

The tables here are written from the game's layout and frame tables, not
taken from the generator, so a wrong size in the generator is caught.
"""
import os
import plistlib
import re
import subprocess
import tempfile
import unittest
import wave

from PIL import Image

import tables

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
SEARCH = ["", "Gun", "npc", "renwuicon"]
GAME_FOLDERS = ["app", "battle", "hud", "screens", "dialogs", "host"]
COMMENTS = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)

# kind stem, walking w x h, capture w x h: the game's own kind table (app/model/MonsterKinds.def)
MONSTER_FRAMES = [(k.stem, k.walk[0], k.walk[1], k.capture[0], k.capture[1]) for k in tables.KINDS]

# picture, glyph w, glyph h, first character: the game's own font table (app/model/DigitFonts.def)
CHARMAPS = [tuple(f) for f in tables.DIGIT_FONTS]

SHEET_FRAMES = {
    "drop_gold.plist": ["drop_gold_%d.png" % i for i in range(1, 5)],
    "wd_bullet_effect.plist": ["wd_bullet_effect_%d.png" % i for i in range(0, 6)],
    "UpGrade_Dialog_UI.plist": [],
    "guaiwu5.plist": ["niu%d.png" % i for i in range(1, 6)],
}

FULL_SCREEN = [level.background for level in tables.LEVELS] + ["ChooseMap5.png", "uidi.png"]

# pictures with a fixed size: muzzle fire frames are cut as (0, 0, 50, 51)
FIXED_SIZE = [("paohuo%d.png" % i, 50, 51) for i in range(1, 6)]
# the settings sliders: the code maps a touch on the track to a volume; the panel is as tall as
# the overlay's rows ask (screens/SettingsLayout.h, the rows of screens/SettingsLayer.cpp)
_TRACK_W = int(tables.SETTINGS["kTrackWidth"])
FIXED_SIZE += [("SetSliderBar.png", _TRACK_W, 24), ("SetSliderFill.png", _TRACK_W, 24),
               ("SettingsBg.png", int(tables.SETTINGS["kPanelWidth"]), int(tables.settings_panel_height()))]

# sound, shortest and longest length in seconds
SOUNDS = ([("changjing2.mp3", 30.0, 120.0), ("niuniu.mp3", 0.1, 0.6)]
          + [("music/pao%d.mp3" % i, 0.05, 0.6) for i in range(1, 7)]
          + [("music/zhongdan%d.mp3" % i, 0.05, 0.6) for i in range(1, 7)]
          + [("ui/click.mp3", 0.02, 0.15), ("ui/coin.mp3", 0.1, 0.6), ("ui/win.mp3", 0.5, 2.5),
             ("ui/lose.mp3", 0.5, 2.0), ("ui/levelup.mp3", 0.5, 2.0), ("ui/reward.mp3", 0.3, 1.5)])

OTHER_PICTURES = """
map0.png yueliang.png logo.png StartBtn.png SYK.png SYG.png BtnHelp.png BtnAbout.png ChooseMap5.png btnBackMenu.png GKItem.png
xing1.png xing2.png suo.png uidi.png TopBg.png Game_UI_Box_Gold.png addGold.png Game_UI_Btn_Pause.png
Game_UI_Btn_Double.png Game_UI_Box_Weapon_Unselect.png Game_UI_Box_Weapon_Selected.png Game_UI_Box_WpnCost.png
ui_gun_beishu.png Game_UI_Btn_TakeGold.png zidanbag.png giftbag.png Game_UI_Box_Level.png Game_UI_Box_Level22.png
Game_UI_Bar_Level.png LevelDi.png lv.png skillDi.png CCSkill.png SDSkill.png JRSkill.png BtnBuySkill.png
CDSprite.png wuxian.png shengjiwz.png Levelup.png gun1.png gun2.png gun3.png gun4.png gun5.png gun6.png
littlegun1.png littlegun2.png littlegun3.png littlegun4.png littlegun5.png littlegun6.png wdp_bullet.png
jgp_bullet.png xrzc_bullet.png dmg_bullet.png xgts_bullet.png cgp_bullet.png Pausedi.png Pause_Bj.png
Pause_Bianfu.png Pause_BiaoTi.png Btn_Pause_1.png Btn_Pause_2.png Btn_Pause_3.png ChongFu.png JiXu.png Menu.png
shengli.png LevelStr.png bianfu.png queding.png chonglai.png LoseBg.png btnback.png wang.png wang2.png
GoldBg.png BtnClose.png xianshu.png zhizhu.png zidanshop.png zidan.png BtnBuy.png SkillBT.png SkillItem0.png
SkillItem1.png SkillItem2.png Gold1.png Gold2.png coinshop.png CZLBBT.png czlbnr.png 18btnbuy.png
qianyue.png qiandaodi.png QiandaoBiaoTi.png BtnQianDao.png QianDaoWZ.png xueshou.png Helpbg.png exit.png mzsm.png
BtnSettings.png SettingsBg.png SetSliderBar.png SetSliderFill.png SetSliderKnob.png SetMinus.png SetPlus.png
SetCheckOn.png SetCheckOff.png SetFocus.png SetFocusRing.png
""".split() + ["QiandaoItem%d.png" % i for i in range(7)] + [k.task_icon() for k in tables.KINDS]


def find(name):
    for d in SEARCH:
        p = os.path.join(ASSETS, d, name)
        if os.path.isfile(p):
            return p
    return None


def decode_seconds(path):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "x.wav")
        subprocess.run(["lame", "--quiet", "--decode", path, out], check=True)
        with wave.open(out) as w:
            return w.getnframes() / float(w.getframerate())


def game_source_names():
    """String literals naming assets in the game's own code (not the engine or its tests), and
    the pictures its tables name. A literal joined to a macro argument (stem "000%d.png" in
    GameTables.h) is only the end of a name: the tables' names stand for it."""
    names = {level.background for level in tables.LEVELS}
    for kind in tables.KINDS:
        names.update(kind.walk_frames() + kind.capture_frames())
    pat = re.compile(r'(?<![\w"] )"([^"\s]+\.(?:png|plist|mp3|ttf))"')
    for top in GAME_FOLDERS:
        base = os.path.join(ROOT, top)
        for root, _, files in os.walk(base):
            for f in files:
                if f.endswith((".cpp", ".h", ".hpp", ".cc")):
                    with open(os.path.join(root, f), encoding="utf-8", errors="replace") as fh:
                        code = COMMENTS.sub("", fh.read())
                    names.update(pat.findall(code))
    return names


class MonsterFrames(unittest.TestCase):
    def test_every_frame_has_its_table_size(self):
        for stem, w, h, cw, ch in MONSTER_FRAMES:
            for pattern, size in (("%s000%d.png", (w, h)), ("%ss000%d.png", (cw, ch))):
                for n in range(1, 7):
                    name = pattern % (stem, n)
                    with self.subTest(frame=name):
                        path = find(name)
                        self.assertIsNotNone(path, "missing")
                        self.assertTrue(path.startswith(os.path.join(ASSETS, "npc")))
                        with Image.open(path) as im:
                            self.assertEqual(im.size, size)
                            self.assertEqual(im.mode, "RGBA")

    def test_walking_frames_differ_so_the_walk_moves(self):
        for stem, *_ in MONSTER_FRAMES:
            with self.subTest(kind=stem):
                a = Image.open(find("%s0001.png" % stem)).tobytes()
                b = Image.open(find("%s0004.png" % stem)).tobytes()
                self.assertNotEqual(a, b)

    def test_last_capture_frame_fades(self):
        for stem, *_ in MONSTER_FRAMES:
            with self.subTest(kind=stem):
                first = Image.open(find("%ss0001.png" % stem)).getchannel("A")
                last = Image.open(find("%ss0006.png" % stem)).getchannel("A")
                self.assertLess(sum(last.getdata()), 0.6 * sum(first.getdata()))


class CharMaps(unittest.TestCase):
    def test_glyph_grid(self):
        for name, w, h, first in CHARMAPS:
            with self.subTest(font=name):
                path = find(name)
                self.assertIsNotNone(path)
                count = 11 if first == "/" else 10
                with Image.open(path) as im:
                    self.assertEqual(im.size, (w * count, h))
                    self.assertEqual(im.mode, "RGBA")
                    alpha = im.getchannel("A")
                    for i in range(count):
                        cell = alpha.crop((i * w, 0, (i + 1) * w, h))
                        self.assertIsNotNone(cell.getbbox(), "glyph %d is empty" % i)
                        # a glyph must not bleed into its neighbours' cells
                        self.assertEqual(max(cell.crop((0, 0, 1, h)).getdata()) < 40, True, "glyph %d touches its left edge" % i)

    def test_digits_fill_their_cells(self):
        # Read-outs drawn small (a count at 0.3 has a 16-unit cell) read only when each digit
        # stands nearly as tall as its cell, and a number looks spaced out when its digits are
        # narrow in wide cells. The outline counts: it is what makes a digit readable.
        for name, w, h, first in CHARMAPS:
            with self.subTest(font=name):
                skip = 1 if first == "/" else 0  # the clock separator is two dots
                with Image.open(find(name)) as im:
                    solid = im.getchannel("A").point(lambda v: 255 if v >= 128 else 0)
                widths = []
                for i in range(skip, skip + 10):
                    x0, y0, x1, y1 = solid.crop((i * w, 0, (i + 1) * w, h)).getbbox()
                    self.assertGreaterEqual((y1 - y0) / h, 0.85, "digit %d is short for its cell" % (i - skip))
                    self.assertGreaterEqual((x1 - x0) / w, 0.55, "digit %d is narrow for its cell" % (i - skip))
                    widths.append((x1 - x0) / w)
                self.assertGreaterEqual(sum(widths) / len(widths), 0.7, "the digits leave their cells half empty")


class Sheets(unittest.TestCase):
    def test_frames_lie_inside_their_picture(self):
        for plist_name, required in SHEET_FRAMES.items():
            with self.subTest(sheet=plist_name):
                with open(os.path.join(ASSETS, plist_name), "rb") as f:
                    data = plistlib.load(f)
                meta = data["metadata"]
                self.assertEqual(meta["format"], 2)
                pic = os.path.join(ASSETS, meta["textureFileName"])
                self.assertTrue(os.path.isfile(pic))
                with Image.open(pic) as im:
                    W, H = im.size
                self.assertEqual(meta["size"], "{%d,%d}" % (W, H))
                for name in required:
                    self.assertIn(name, data["frames"])
                for name, fr in data["frames"].items():
                    x, y, w, h = map(int, re.findall(r"-?\d+", fr["frame"]))
                    self.assertTrue(0 <= x and 0 <= y and x + w <= W and y + h <= H, name)
                    self.assertEqual(fr["sourceSize"], "{%d,%d}" % (w, h))
                    self.assertFalse(fr["rotated"])
                    self.assertIsNone(find(name), "%s is also a loose picture" % name)


class Pictures(unittest.TestCase):
    def test_named_pictures_exist_and_are_rgba(self):
        for name in OTHER_PICTURES:
            with self.subTest(picture=name):
                path = find(name)
                self.assertIsNotNone(path, "missing")
                with Image.open(path) as im:
                    self.assertEqual(im.mode, "RGBA")

    def test_fixed_sizes(self):
        cases = [(n, tables.DESIGN_W, tables.DESIGN_H) for n in FULL_SCREEN] + FIXED_SIZE
        for name, w, h in cases:
            with self.subTest(picture=name):
                with Image.open(find(name)) as im:
                    self.assertEqual(im.size, (w, h))

    def test_names_are_unique_across_search_folders(self):
        seen = {}
        for d in SEARCH:
            folder = os.path.join(ASSETS, d)
            for f in os.listdir(folder):
                if os.path.isfile(os.path.join(folder, f)):
                    self.assertNotIn(f, seen, "%s in both %r and %r" % (f, seen.get(f), d))
                    seen[f] = d

    def test_fonts_and_their_licences(self):
        for stem in ("Marker Felt", "Quicksand-Bold"):  # the caption font, the body font
            with self.subTest(font=stem):
                with open(os.path.join(ASSETS, "fonts", stem + ".ttf"), "rb") as f:
                    self.assertIn(f.read(4), (b"\x00\x01\x00\x00", b"true"))
                with open(os.path.join(ASSETS, "fonts", stem + ".LICENSE.txt")) as f:
                    self.assertIn("OFL", f.read())

    def test_every_name_in_the_game_sources_exists(self):
        for name in sorted(game_source_names()):
            with self.subTest(name=name):
                if "%" in name:
                    hits = [name.replace("%d", str(i)) for i in range(0, 10) if find(name.replace("%d", str(i)))
                            or os.path.isfile(os.path.join(ASSETS, name.replace("%d", str(i))))
                            or self._in_sheet(name.replace("%d", str(i)))]
                    self.assertTrue(hits, "no file matches the pattern")
                else:
                    self.assertTrue(find(name) or os.path.isfile(os.path.join(ASSETS, name))
                                    or self._in_sheet(name), "missing")

    def _in_sheet(self, name):
        for plist_name in SHEET_FRAMES:
            with open(os.path.join(ASSETS, plist_name), "rb") as f:
                if name in plistlib.load(f)["frames"]:
                    return True
        return False


class Sounds(unittest.TestCase):
    def test_decode_and_length(self):
        for name, lo, hi in SOUNDS:
            with self.subTest(sound=name):
                path = os.path.join(ASSETS, name)
                self.assertTrue(os.path.isfile(path))
                secs = decode_seconds(path)
                self.assertGreaterEqual(secs, lo)
                self.assertLessEqual(secs, hi)


if __name__ == "__main__":
    unittest.main()
