#!/usr/bin/env python3
"""Packs the game's assets for the browser into emscripten data packages, one for each screen in
the order a player reaches them: the files the title screen needs (title-assets.txt, loaded
before it shows), then those the level map, every battle and each level add (screen-assets.txt,
sections [map], [battle], [level N]; loaded one after the other while the title is up), and last
all the others (torqal.data). All are mounted under /assets, where the game looks for them; an
empty section makes no package.

Beside them it writes torqal-assets.json: "files", the path of every file in them, which the
page puts where the engine looks names up (engine/platform/WebAssets.cpp), so that the title
finds the names it registers (every monster frame) before the other packages have arrived and no
lookup searches the in-memory file system; "packages", after the title's, in the order they are
fetched: [{"name", "screen" (map, battle, level N, or rest), "bytes"}]; "pictures", where each
picture of the title's package lies in it ([path, start, end]), for the page to have them decoded
while the code compiles; and "sizes", the width and height of every PNG picture
({path: [w, h]}, read from its header as the engine reads it; none for a damaged header), which
the engine takes instead of opening the file. The title registers its sprite sheets' frames,
which needs their pictures' sizes but not their pixels: those pictures go with the first package
after the title's (every press on the title waits for it, web/page/loader.js), so that the title
shows without them. A driver script loads every package before it starts."""
import argparse
import json
import os
import plistlib
import re
import shutil
import subprocess
import sys


# The sheet of every picture, for the artists (tools/): no screen of the game shows it.
kNotShipped = {"contact_sheet.png"}


def read_screens(path):
    """[(screen, [file, ...])] in the file's order: "[screen]" lines, each followed by its files."""
    screens = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            m = re.fullmatch(r"\[([a-z]+(?: [0-9]+)?)\]", line)
            if m:
                screens.append((m.group(1), []))
            elif not screens:
                sys.exit("pack_assets: %s:%d: a file before the first [screen] line" % (path, number))
            else:
                screens[-1][1].append(line)
    return screens


def png_size(path):
    """[width, height] from a PNG's header, as the engine reads it (engine/platform/PictureHeader.cpp:
    the signature, then a 13-byte IHDR, both sides in 1..16384), or None."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[8:16] != b"\0\0\0\x0dIHDR":
        return None
    w, h = int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
    return [w, h] if 1 <= w <= 16384 and 1 <= h <= 16384 else None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--assets", required=True, help="the assets folder")
    parser.add_argument("--title-list", required=True, help="the title's files, one a line, relative to assets/")
    parser.add_argument("--screen-list", required=True, help="the other screens' files: [SCREEN] lines, then its files")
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
    screens = read_screens(args.screen_list)
    # The pictures of the title's sprite sheets: the first package after the title's brings them.
    sheets = set()
    for name in title:
        if name.endswith(".plist"):
            with open(os.path.join(args.assets, name), "rb") as f:
                picture = plistlib.load(f).get("metadata", {}).get("textureFileName")
            if picture:
                sheets.add(os.path.join(os.path.dirname(name), picture))
    title = [name for name in title if name not in sheets]
    placed = set(title)  # a file goes with the first screen that names it
    packages = [("torqal-title.data", "title", title)]
    for screen, names in screens:
        missing = [name for name in names if name not in everything]
        if missing:
            sys.exit("pack_assets: screen-assets.txt names files that are not in assets/: " + ", ".join(missing))
        if len(packages) == 1:
            names = sorted(sheets) + names
        names = [name for name in names if name not in placed]
        placed |= set(names)
        if names:
            packages.append(("torqal-%s.data" % screen.replace(" ", ""), screen, names))
    rest = [name for name in everything if name not in placed and name not in kNotShipped]
    packages.append(("torqal.data", "rest", rest))

    for package, _, names in packages:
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

    # Where the packager put each file of the title's package: the metadata its loader carries.
    with open(os.path.join(args.out, "torqal-title.data.js"), encoding="utf-8") as f:
        found = re.findall(r"loadPackage\((\{.*?\})\);", f.read())
    if not found:
        sys.exit("pack_assets: no file list in torqal-title.data.js (has the packager's output changed?)")
    pictures = [[entry["filename"], entry["start"], entry["end"]] for entry in json.loads(found[-1])["files"]
                if entry["filename"].lower().endswith((".png", ".jpg", ".jpeg"))]
    shipped = [name for name in everything if name not in kNotShipped]
    sizes = {}
    for name in shipped:
        size = png_size(os.path.join(args.assets, name)) if name.lower().endswith(".png") else None
        if size:
            sizes["/assets/" + name.replace(os.sep, "/")] = size
    manifest = {"files": ["/assets/" + name.replace(os.sep, "/") for name in shipped], "pictures": pictures,
                "sizes": sizes,
                "packages": [{"name": package, "screen": screen, "bytes": os.path.getsize(os.path.join(args.out, package))}
                             for package, screen, _ in packages[1:]]}
    with open(os.path.join(args.out, "torqal-assets.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
