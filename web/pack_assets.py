#!/usr/bin/env python3
"""Packs the game's assets for the browser into two emscripten data packages: the files the
title screen needs (title-assets.txt, loaded before it shows) and all the others (loaded while
it is up). Both are mounted under /assets, where the game looks for them.

Beside them it writes torqal-assets.txt, the path of every file in the two, one a line: the page
puts it where the engine looks names up (engine/platform/WebAssets.cpp), so that the title finds
the names it registers (every monster frame) before the second package has arrived, and no
lookup searches the in-memory file system. A driver script loads both packages before it starts."""
import argparse
import os
import shutil
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--assets", required=True, help="the assets folder")
    parser.add_argument("--title-list", required=True, help="the title's files, one a line, relative to assets/")
    parser.add_argument("--packager", required=True, help="emscripten's file_packager.py")
    parser.add_argument("--out", required=True, help="where the packages go")
    parser.add_argument("--work", required=True, help="a folder for the staging copies")
    args = parser.parse_args()

    everything = []
    for root, _, files in os.walk(args.assets):
        for name in files:
            everything.append(os.path.relpath(os.path.join(root, name), args.assets))
    everything.sort()
    with open(args.title_list, encoding="utf-8") as f:
        title = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    missing = [name for name in title if name not in everything]
    if missing:
        sys.exit("pack_assets: title-assets.txt names files that are not in assets/: " + ", ".join(missing))
    rest = [name for name in everything if name not in set(title)]

    for package, names in (("torqal-title.data", title), ("torqal.data", rest)):
        stage = os.path.join(args.work, package)
        shutil.rmtree(stage, ignore_errors=True)
        for name in names:
            target = os.path.join(stage, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(os.path.join(args.assets, name), target)
        out = os.path.join(args.out, package)
        subprocess.run([sys.executable, args.packager, out, "--preload", stage + "@/assets",
                        "--js-output=" + out + ".js", "--no-node"], check=True, cwd=args.work)
        print("%s: %d files, %d bytes" % (package, len(names), os.path.getsize(out)))
    with open(os.path.join(args.out, "torqal-assets.txt"), "w", encoding="utf-8", newline="\n") as f:
        for name in everything:
            f.write("/assets/" + name.replace(os.sep, "/") + "\n")


if __name__ == "__main__":
    main()
