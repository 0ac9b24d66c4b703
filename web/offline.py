#!/usr/bin/env python3
"""Makes the browser build's service worker, offline.js, from web/page/offline-worker.js: the
build's files (every file of the folder but the worker itself and bench/, the figures' pages)
and a hash of their names and contents (and of the worker's own code) before it. A new build - any file changed - is a new
worker, which the browser installs beside the old one (web/page/offline-worker.js says how).

usage: web/offline.py SITE   (web/build runs it once the rest of SITE is made)"""
import hashlib
import json
import os
import sys


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: web/offline.py SITE (the folder web/build makes, build/web)")
    site = sys.argv[1]
    names = []
    for root, dirs, files in os.walk(site):
        dirs[:] = [d for d in dirs if not (root == site and d == "bench")]
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), site).replace(os.sep, "/")
            if rel != "offline.js":
                names.append(rel)
    names.sort()
    if "index.html" not in names:
        sys.exit("web/offline.py: %s has no index.html" % site)
    digest = hashlib.sha256()
    for name in names:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "page", "offline-worker.js"), encoding="utf-8") as f:
        worker = f.read()
    digest.update(b"offline.js\0" + hashlib.sha256(worker.encode()).digest())  # the worker is the build's too
    build = {"hash": digest.hexdigest()[:16], "files": names}
    with open(os.path.join(site, "offline.js"), "w", encoding="utf-8") as f:
        f.write("// Made by web/offline.py: this build's files and their hash.\n")
        f.write("const kBuild = " + json.dumps(build, separators=(",", ":")) + ";\n\n")
        f.write(worker)
    print("offline.js: build %s, %d files" % (build["hash"], len(names)))


if __name__ == "__main__":
    main()
