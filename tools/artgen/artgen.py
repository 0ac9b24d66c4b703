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


GROUPS = [
    ("fonts", group_fonts),
    ("title", group_title),
    ("map", group_map),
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
