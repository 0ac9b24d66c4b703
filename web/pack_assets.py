#!/usr/bin/env python3
"""Packs the game's assets for the browser into two emscripten data packages: the files the
title screen needs (title-assets.txt, loaded before it shows) and all the others (loaded while
it is up). Both are mounted under /assets, where the game looks for them.

A third, tiny package holds an empty stand-in for each of the others, loaded with the title's
when a player plays: the title looks names up (the monster frames it registers) without reading
them, and the engine keeps what a lookup found. The page removes the stand-ins the moment the
real files arrive, before the player can leave the title; no asset of the game is empty, so
none is taken for a stand-in. A driver script loads the first two packages before it starts."""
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
    empty = [name for name in everything if os.path.getsize(os.path.join(args.assets, name)) == 0]
    if empty:
        sys.exit("pack_assets: empty asset files would be taken for stand-ins: " + ", ".join(empty))

    for package, names in (("torqal-title.data", title), ("torqal.data", rest), ("torqal-standins.data", rest)):
        stage = os.path.join(args.work, package)
        shutil.rmtree(stage, ignore_errors=True)
        for name in names if package != "torqal-standins.data" else []:
            target = os.path.join(stage, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(os.path.join(args.assets, name), target)
        for name in names if package == "torqal-standins.data" else []:
            target = os.path.join(stage, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            open(target, "wb").close()
        out = os.path.join(args.out, package)
        subprocess.run([sys.executable, args.packager, out, "--preload", stage + "@/assets",
                        "--js-output=" + out + ".js", "--no-node"], check=True, cwd=args.work)
        print("%s: %d files, %d bytes" % (package, len(names), os.path.getsize(out)))


if __name__ == "__main__":
    main()
