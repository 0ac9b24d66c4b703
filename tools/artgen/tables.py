"""The game's tables and shared layout numbers as the game itself holds them, for the art
generator and its checks; nothing here is a second copy.

- The levels and the monster kinds: a file of rows each that the C++ code includes,
  app/model/Levels.def and app/model/MonsterKinds.def. Each row is a macro call whose arguments
  are plain numbers and strings, which Python reads as a tuple.
- The digit fonts: app/model/DigitFonts.def, a row each (DIGIT_FONTS: picture, glyph w, glyph h,
  first character).
- The design screen's size: engine/base/DesignSize.h (DESIGN_W, DESIGN_H, and its middle
  DESIGN_CX, DESIGN_CY).
- The settings panel: its layout numbers (screens/SettingsLayout.h, SETTINGS) and the number of
  rows of the overlay's table (screens/SettingsLayer.cpp, SETTINGS_ROWS).

    import tables
    for level in tables.LEVELS: level.background, level.stop, ...
    for kind in tables.KINDS: kind.stem, kind.walk, kind.capture, kind.walk_frames(), ...
"""
import ast
import os
import re
from collections import namedtuple

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FRAMES = 6  # walking and capture frames of every kind (kMonsterFrames)


def rows(relpath, macro):
    """The argument tuples of every MACRO(...) row of a table file, in order."""
    with open(os.path.join(ROOT, relpath), encoding="utf-8") as f:
        text = f.read()
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        m = re.match(r"\s*%s\((.*)\)\s*$" % macro, line)
        if m:
            try:
                found.append(ast.literal_eval("(" + m.group(1) + ",)"))
            except (ValueError, SyntaxError) as e:
                raise ValueError("%s:%d: a row that is not plain numbers and strings: %s" % (relpath, number, e))
    if not found:
        raise ValueError("%s: no %s rows" % (relpath, macro))
    return found


class Level(namedtuple("Level", "index background stop spawn_kinds seconds special_kind tasks")):
    """A row of Levels.def: stop is (x, y) in design units, tasks three (kind, count) pairs."""


class Kind(namedtuple("Kind", "index stem walk capture gold odds experience")):
    """A row of MonsterKinds.def: walk and capture are frame sizes (w, h)."""

    def walk_frames(self):
        return ["%s000%d.png" % (self.stem, n) for n in range(1, FRAMES + 1)]

    def capture_frames(self):
        return ["%ss000%d.png" % (self.stem, n) for n in range(1, FRAMES + 1)]

    def task_icon(self):
        return "icon%d.png" % (self.index + 1)


class DigitFont(namedtuple("DigitFont", "picture w h first")):
    """A row of DigitFonts.def: glyph cells of w x h pixels from the character first."""


LEVELS = [Level(i, bg, (x, y), spawn, seconds, special, [(k1, c1), (k2, c2), (k3, c3)])
          for i, (bg, x, y, spawn, seconds, special, k1, c1, k2, c2, k3, c3)
          in enumerate(rows("app/model/Levels.def", "LEVEL"))]
KINDS = [Kind(i, stem, (ww, wh), (cw, ch), gold, odds, xp)
         for i, (stem, ww, wh, cw, ch, gold, odds, xp) in enumerate(rows("app/model/MonsterKinds.def", "KIND"))]
STOPS = [level.stop for level in LEVELS]
DIGIT_FONTS = [DigitFont(*row) for row in rows("app/model/DigitFonts.def", "DIGIT_FONT")]


def digit_font(picture):
    """The row of DIGIT_FONTS that draws picture."""
    return next(f for f in DIGIT_FONTS if f.picture == picture)


def constants(relpath):
    """The numbers of a header's `inline constexpr int|float kName = NUMBER;` lines, by name."""
    with open(os.path.join(ROOT, relpath), encoding="utf-8") as f:
        text = f.read()
    found = {name: ast.literal_eval(value) for name, value in
             re.findall(r"^\s*inline constexpr (?:int|float) (k\w+) = (-?[\d.]+);", text, re.M)}
    if not found:
        raise ValueError("%s: no constants" % relpath)
    return found


def settings_captions():
    """The captions of the settings overlay's rows, top to bottom (its table in SettingsLayer.cpp)."""
    with open(os.path.join(ROOT, "screens/SettingsLayer.cpp"), encoding="utf-8") as f:
        text = f.read()
    table = re.search(r"SettingsLayer::Row> kRows = \{(.*?)\n\};", text, re.S)
    if not table:
        raise ValueError("screens/SettingsLayer.cpp: no table of settings rows")
    return re.findall(r'^\s*\{"([^"]+)", Kind::', table.group(1), re.M)


_design = constants("engine/base/DesignSize.h")
DESIGN_W, DESIGN_H = _design["kDesignWidth"], _design["kDesignHeight"]
DESIGN_CX, DESIGN_CY = DESIGN_W // 2, DESIGN_H // 2  # the middle of the screen (kDesignCentreX, kDesignCentreY)

SETTINGS = constants("screens/SettingsLayout.h")  # the panel's layout numbers, kPanelWidth, ...
SETTINGS_ROWS = len(settings_captions())


def settings_panel_height(rows=None):
    """As settings_layout::panelHeight: the panel's height for its rows."""
    rows = SETTINGS_ROWS if rows is None else rows
    return SETTINGS["kHeaderHeight"] + SETTINGS["kRowPitch"] * (rows - 1) + SETTINGS["kFooterHeight"]
