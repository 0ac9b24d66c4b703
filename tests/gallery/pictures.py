"""Shrinks freshly rendered gallery screenshots and compares them with the committed ones.

usage: pictures.py keep SRC_DIR DEST_DIR       copies of every PNG in SRC_DIR, as the game drew them
       pictures.py compare EXPECTED_DIR ACTUAL_DIR [DIFF_DIR]
The comparison allows a small difference per pixel; a picture fails when more than a few pixels
differ by more than that, or when a picture is missing on either side. With DIFF_DIR it writes,
for each failing picture, the two versions and a map of the differing pixels.
"""
import os
import sys

from PIL import Image, ImageChops

SIZE = (1136, 640)       # the committed pictures are at the game's own size, as a player sees it
CHANNEL_TOLERANCE = 24   # a channel may differ by this much and still count as equal
PIXEL_FRACTION = 0.002   # the share of pixels that may differ by more


def pngs(folder):
    return sorted(n for n in os.listdir(folder) if n.endswith(".png"))


def keep(src, dest):
    """Every screenshot as an opaque picture at the game's own size (a smaller one is refused)."""
    os.makedirs(dest, exist_ok=True)
    for name in pngs(src):
        with Image.open(os.path.join(src, name)) as im:
            if im.size != SIZE:
                print(f"{name}: {im.width} x {im.height}, not the game's {SIZE[0]} x {SIZE[1]}", file=sys.stderr)
                return 1
            im.convert("RGB").save(os.path.join(dest, name), optimize=True)
    return 0


def differing(expected, actual):
    """The share of pixels whose largest channel difference exceeds the tolerance."""
    diff = ImageChops.difference(expected, actual)
    red, green, blue = diff.split()
    worst = ImageChops.lighter(ImageChops.lighter(red, green), blue)
    mask = worst.point(lambda v: 255 if v > CHANNEL_TOLERANCE else 0)
    count = mask.histogram()[255]
    return count / float(expected.width * expected.height), mask


def compare(expected_dir, actual_dir, diff_dir=None):
    expected, actual = set(pngs(expected_dir)), set(pngs(actual_dir))
    failures = []
    for name in sorted(expected - actual):
        failures.append(f"{name}: committed but not rendered any more")
    for name in sorted(actual - expected):
        failures.append(f"{name}: rendered but not committed (run tools/gallery)")
    for name in sorted(expected & actual):
        with Image.open(os.path.join(expected_dir, name)) as e, Image.open(os.path.join(actual_dir, name)) as a:
            e, a = e.convert("RGB"), a.convert("RGB")
            if e.size != a.size:
                failures.append(f"{name}: size {a.size} instead of {e.size}")
                continue
            share, mask = differing(e, a)
            if share > PIXEL_FRACTION:
                failures.append(f"{name}: {share:.2%} of the pixels differ")
                if diff_dir:
                    os.makedirs(diff_dir, exist_ok=True)
                    stem = name[:-4]
                    e.save(os.path.join(diff_dir, stem + ".committed.png"))
                    a.save(os.path.join(diff_dir, stem + ".rendered.png"))
                    mask.save(os.path.join(diff_dir, stem + ".diff.png"))
    for line in failures:
        print(line)
    if failures:
        print("the gallery is not current: look at the pictures, then run tools/gallery to commit them")
        return 1
    print(f"{len(expected)} gallery pictures match")
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "keep":
        return keep(argv[2], argv[3])
    if len(argv) in (4, 5) and argv[1] == "compare":
        return compare(argv[2], argv[3], argv[4] if len(argv) == 5 else None)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
