#!/usr/bin/python3
"""Regenerate every picture, sheet, font and sound of the game into assets/.

    /usr/bin/python3 tools/artgen/artgen.py            # everything
    /usr/bin/python3 tools/artgen/artgen.py title map  # only some groups
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gfx  # noqa: E402
import fonts  # noqa: E402
import title  # noqa: E402
import backgrounds  # noqa: E402
import monsters  # noqa: E402
import sheets  # noqa: E402
import sounds  # noqa: E402
import hud  # noqa: E402
import dialogs  # noqa: E402
import contact  # noqa: E402
import uisounds  # noqa: E402
import settings  # noqa: E402
import icons  # noqa: E402

# where each picture goes inside assets/ (default: the root)
SUBDIR = {}


def place(name):
    return os.path.join(SUBDIR.get(name, ""), name)


def write_all(out):
    for name, img in out.items():
        gfx.save(img, place(name))


def group_title(out):
    title.build(out)


def group_fonts(out):
    fonts.build(out)


def group_map(out):
    backgrounds.build(out, levels=[0])


def group_monsters(out):
    monsters.build(out)
    for name in out:
        SUBDIR[name] = "npc"


def group_sheets(out):
    plists = {}
    sheets.build(out, plists)
    sheets.write_plists(plists)


def group_sounds(out):
    for path in sounds.build():
        print("  wrote", os.path.relpath(path, gfx.ASSETS))


def group_hud(out):
    hud.build(out, SUBDIR)


def group_backgrounds(out):
    backgrounds.build(out)


def group_dialogs(out):
    dialogs.build(out)


def group_uisounds(out):
    for path in uisounds.build():
        print("  wrote", os.path.relpath(path, gfx.ASSETS))


def group_settings(out):
    settings.build(out)


def group_contact(out):
    page = contact.build()
    # a review picture, not one the game loads: kept beside the docs, out of what ships; 256
    # colours keep it small enough to commit
    review = os.path.join(gfx.ROOT, "docs", "art", "contact_sheet.png")
    os.makedirs(os.path.dirname(review), exist_ok=True)
    page.quantize(256, dither=gfx.Image.Dither.FLOYDSTEINBERG).save(review, optimize=True)
    print("  contact sheet %dx%d" % page.size)


GROUPS = [
    ("fonts", group_fonts),
    ("title", group_title),
    ("map", group_map),
    ("backgrounds", group_backgrounds),
    ("hud", group_hud),
    ("dialogs", group_dialogs),
    ("monsters", group_monsters),
    ("sheets", group_sheets),
    ("sounds", group_sounds),
    ("uisounds", group_uisounds),
    ("settings", group_settings),
    ("icons", icons.build),
    ("contact", group_contact),  # last: it shows what the groups above wrote
]


def main(argv):
    wanted = set(argv) if argv else None
    fonts.install_caption_font()
    for name, fn in GROUPS:
        if wanted and name not in wanted:
            continue
        t = time.time()
        out = {}
        fn(out)
        write_all(out)
        print("%-10s %3d files  %.1fs" % (name, len(out), time.time() - t))


if __name__ == "__main__":
    main(sys.argv[1:])
