#!/usr/bin/env python3
"""Packs the game's assets for the browser into two emscripten data packages: the files the
title screen needs (title-assets.txt, loaded before it shows) and all the others (loaded while
it is up). Both are mounted under /assets, where the game looks for them.

Beside them it writes torqal-assets.json: "files", the path of every file in the two, which the
page puts where the engine looks names up (engine/platform/WebAssets.cpp), so that the title
finds the names it registers (every monster frame) before the second package has arrived and no
lookup searches the in-memory file system; and "pictures", where each picture of the title's
package lies in it ([path, start, end]), for the page to have them decoded while the code
compiles - but for the pictures of its sprite sheets, whose frames the title registers (which
reads no more than their headers) for the battles to draw. A driver script loads both packages
before it starts."""
import argparse
import json
import os
import plistlib
import re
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

    # Where the packager put each file of the title's package: the metadata its loader carries.
    with open(os.path.join(args.out, "torqal-title.data.js"), encoding="utf-8") as f:
        found = re.findall(r"loadPackage\((\{.*?\})\);", f.read())
    if not found:
        sys.exit("pack_assets: no file list in torqal-title.data.js (has the packager's output changed?)")
    sheets = set()
    for name in title:
        if name.endswith(".plist"):
            with open(os.path.join(args.assets, name), "rb") as f:
                picture = plistlib.load(f).get("metadata", {}).get("textureFileName")
            if picture:
                sheets.add("/assets/" + os.path.join(os.path.dirname(name), picture).replace(os.sep, "/"))
    pictures = [[entry["filename"], entry["start"], entry["end"]] for entry in json.loads(found[-1])["files"]
                if entry["filename"].lower().endswith((".png", ".jpg", ".jpeg")) and entry["filename"] not in sheets]
    manifest = {"files": ["/assets/" + name.replace(os.sep, "/") for name in everything], "pictures": pictures}
    with open(os.path.join(args.out, "torqal-assets.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
