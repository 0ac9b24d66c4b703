#!/usr/bin/python3
"""Compose screens from the generated pictures at their layout positions.

Used to review the art (writes PNGs to the folder given, default /tmp).
Positions are design units, origin bottom-left, naming the picture centre.
"""
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
SEARCH = ["", "Gun", "npc", "renwuicon"]


def load(name):
    for d in SEARCH:
        p = os.path.join(ASSETS, d, name)
        if os.path.exists(p):
            return Image.open(p).convert("RGBA")
    raise FileNotFoundError(name)


def put(screen, img, x, y, scale=1.0, anchor=(0.5, 0.5)):
    if scale != 1.0:
        img = img.resize((max(1, int(img.width * scale)), max(1, int(img.height * scale))), Image.LANCZOS)
    px = int(round(x - img.width * anchor[0]))
    py = int(round(640 - y - img.height * (1 - anchor[1])))
    screen.alpha_composite(img, (max(0, px), max(0, py)), (max(0, -px), max(0, -py)))


def charmap(screen, font, gw, gh, first, text, x, y, scale=1.0):
    pic = load(font)
    glyphs = [pic.crop((i * gw, 0, (i + 1) * gw, gh)) for i in range(pic.width // gw)]
    total = gw * len(text)
    img = Image.new("RGBA", (total, gh))
    for k, ch in enumerate(text):
        img.alpha_composite(glyphs[ord(ch) - ord(first)], (k * gw, 0))
    put(screen, img, x, y, scale)


STOPS = [(113.6, 480), (170.4, 256), (374.88, 160), (568, 64), (840.64, 102.4), (1011.04, 153.6),
         (908.8, 390.4), (817.92, 524.8)]


def title_screen():
    s = Image.new("RGBA", (1136, 640), (0, 0, 0, 255))
    put(s, load("map0.png"), 568, 320)
    put(s, load("yueliang.png"), 568, 384)
    put(s, load("logo.png"), 568, 384)
    put(s, load("StartBtn.png"), 568, 96)
    put(s, load("SYK.png"), 1022.4, 576)
    return s


def level_map(max_level=3, stars=(3, 2, 1, 0, 0, 0, 0, 0)):
    s = Image.new("RGBA", (1136, 640), (0, 0, 0, 255))
    put(s, load("ChooseMap5.png"), 568, 320)
    put(s, load("btnBackMenu.png"), 1056.48, 576)
    for i, (x, y) in enumerate(STOPS):
        put(s, load("GKItem.png"), x, y, 0.7)
        for k, dx in enumerate((-55, 0, 55)):
            put(s, load("xing1.png" if k < stars[i] else "xing2.png"), x + dx, y + 80)
        charmap(s, "HeiNum.png", 48, 67, "0", str(i + 1), x + 45, y)
        if i > max_level:
            put(s, load("suo.png"), x, y)
    return s


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp"
    title_screen().save(os.path.join(out, "mock_title.png"))
    level_map().save(os.path.join(out, "mock_map.png"))
