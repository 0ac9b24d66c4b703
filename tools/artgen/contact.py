"""Contact sheet: every picture under assets/ on one labelled page.

Monsters get one row per kind with all twelve frames; full-screen pictures are
shown reduced; everything else is shown at up to 150 x 150 on a checker so
transparency is visible.
"""
import tables
import os

from PIL import Image, ImageDraw, ImageFont

import gfx
import monsters

WIDTH = 1960
LABEL = ImageFont.truetype(gfx.BOLD_FONT, 12)
HEAD = ImageFont.truetype(gfx.DISPLAY_FONT, 34)
BG = (26, 22, 44)


def checker(w, h, n=10):
    img = Image.new("RGB", (w, h), (70, 64, 96))
    d = ImageDraw.Draw(img)
    for y in range(0, h, n):
        for x in range((y // n) % 2 * n, w, 2 * n):
            d.rectangle((x, y, x + n - 1, y + n - 1), fill=(84, 78, 112))
    return img


def fit(img, mw, mh):
    k = min(1.0, mw / img.width, mh / img.height)
    if k < 1.0:
        img = img.resize((max(1, int(img.width * k)), max(1, int(img.height * k))), Image.LANCZOS)
    return img


class Sheet:
    def __init__(self):
        self.rows = []  # list of (height, draw function)

    def heading(self, text):
        def draw(page, y):
            ImageDraw.Draw(page).text((20, y + 8), text, font=HEAD, fill=(255, 220, 120))
        self.rows.append((56, draw))

    def flow(self, items, cell_w, cell_h):
        """items: list of (label, picture); laid out left to right in cells."""
        per_row = max(1, (WIDTH - 20) // (cell_w + 10))
        for i in range(0, len(items), per_row):
            chunk = items[i:i + per_row]

            def draw(page, y, chunk=chunk):
                x = 20
                d = ImageDraw.Draw(page)
                for label, pic in chunk:
                    p = fit(pic, cell_w, cell_h)
                    page.paste(checker(cell_w, cell_h), (x, y))
                    page.paste(p, (x + (cell_w - p.width) // 2, y + (cell_h - p.height) // 2), p)
                    d.text((x, y + cell_h + 3), label, font=LABEL, fill=(230, 230, 240))
                    x += cell_w + 10
            self.rows.append((cell_h + 24, draw))

    def render(self):
        h = sum(r[0] for r in self.rows) + 20
        page = Image.new("RGB", (WIDTH, h), BG)
        y = 10
        for rh, draw in self.rows:
            draw(page, y)
            y += rh
        return page


def load_all():
    pics = {}
    for root, _, files in os.walk(gfx.ASSETS):
        for f in sorted(files):
            if f.endswith(".png"):
                rel = os.path.relpath(os.path.join(root, f), gfx.ASSETS)
                pics[rel] = Image.open(os.path.join(root, f)).convert("RGBA")
    return pics


def build():
    pics = load_all()
    sheet = Sheet()
    shown = set()
    sheet.heading("TORQAL - every picture")
    full = [(k, v) for k, v in sorted(pics.items()) if v.size == (tables.DESIGN_W, tables.DESIGN_H) and not k.startswith("npc")]
    sheet.heading("Full-screen pictures")
    sheet.flow(full, 470, 265)
    shown.update(k for k, _ in full)
    sheet.heading("Monsters: six walking frames, six capture frames (walking toward the left)")
    for kind in range(len(monsters.MONSTERS)):
        walk, caught = monsters.frame_names(kind)
        items = [(n, pics[os.path.join("npc", n)]) for n in walk + caught if os.path.join("npc", n) in pics]
        sheet.flow(items, 150, 140)
        shown.update(os.path.join("npc", n) for n in walk + caught)
    for folder, title, cell in (("Gun", "Guns, bullets and muzzle fire (assets/Gun)", 120),
                                ("renwuicon", "Task icons (assets/renwuicon)", 90)):
        items = [(os.path.basename(k), v) for k, v in sorted(pics.items()) if k.startswith(folder + os.sep)]
        sheet.heading(title)
        sheet.flow(items, cell, cell)
        shown.update(k for k in pics if k.startswith(folder + os.sep))
    sheet.heading("Sprite sheet pictures (frames listed in the .plist beside each)")
    sheets = [(k, v) for k, v in sorted(pics.items()) if os.path.exists(os.path.join(gfx.ASSETS, k[:-4] + ".plist"))]
    sheet.flow(sheets, 560, 320)
    shown.update(k for k, _ in sheets)
    sheet.heading("Number fonts (char-map pictures)")
    import fonts
    cm = [(n, pics[n]) for n, *_ in fonts.CHARMAPS]
    for label, pic in cm:
        sheet.flow([(label, pic.resize((pic.width * 2, pic.height * 2), Image.LANCZOS) if pic.height < 40 else pic)], 1100, 80)
    shown.update(n for n, _ in cm)
    rest = [(k, v) for k, v in sorted(pics.items(), key=lambda kv: kv[0].lower()) if k not in shown]
    sheet.heading("Interface pieces")
    sheet.flow(rest, 176, 150)
    page = sheet.render()
    return page
