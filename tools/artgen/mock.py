#!/usr/bin/python3
"""Compose screens from the generated pictures at their layout positions.

Used to review the art (writes PNGs to the folder given, default /tmp).
Positions are design units, origin bottom-left, naming the picture centre.
"""
import os
import sys

from PIL import Image

import tables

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
    py = int(round(tables.DESIGN_H - y - img.height * (1 - anchor[1])))
    screen.alpha_composite(img, (max(0, px), max(0, py)), (max(0, -px), max(0, -py)))


def charmap(screen, font, text, x, y, scale=1.0):
    _, gw, gh, first = tables.digit_font(font)
    pic = load(font)
    glyphs = [pic.crop((i * gw, 0, (i + 1) * gw, gh)) for i in range(pic.width // gw)]
    total = gw * len(text)
    img = Image.new("RGBA", (total, gh))
    for k, ch in enumerate(text):
        img.alpha_composite(glyphs[ord(ch) - ord(first)], (k * gw, 0))
    put(screen, img, x, y, scale)


STOPS = tables.STOPS


def title_screen():
    s = Image.new("RGBA", (tables.DESIGN_W, tables.DESIGN_H), (0, 0, 0, 255))
    put(s, load("map0.png"), tables.DESIGN_CX, tables.DESIGN_CY)
    put(s, load("yueliang.png"), tables.DESIGN_CX, 384)
    put(s, load("logo.png"), tables.DESIGN_CX, 384)
    put(s, load("StartBtn.png"), tables.DESIGN_CX, 96)
    put(s, load("SYK.png"), 1022.4, 576)
    put(s, load("BtnHelp.png"), 113.6, 576)
    put(s, load("BtnAbout.png"), 227.2, 576)
    return s


def level_map(max_level=3, stars=(3, 2, 1, 0, 0, 0, 0, 0)):
    s = Image.new("RGBA", (tables.DESIGN_W, tables.DESIGN_H), (0, 0, 0, 255))
    put(s, load("ChooseMap5.png"), tables.DESIGN_CX, tables.DESIGN_CY)
    put(s, load("btnBackMenu.png"), 1056.48, 576)
    for i, (x, y) in enumerate(STOPS):
        put(s, load("GKItem.png"), x, y, 0.7)
        for k, dx in enumerate((-55, 0, 55)):
            put(s, load("xing1.png" if k < stars[i] else "xing2.png"), x + dx, y + 80)
        charmap(s, "HeiNum.png", str(i + 1), x + 45, y)
        if i > max_level:
            put(s, load("suo.png"), x, y)
    return s


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp"
    title_screen().save(os.path.join(out, "mock_title.png"))
    level_map().save(os.path.join(out, "mock_map.png"))


def battle_screen(level=0):
    s = Image.new("RGBA", (tables.DESIGN_W, tables.DESIGN_H), (0, 0, 0, 255))
    put(s, load("map%d.png" % level), tables.DESIGN_CX, tables.DESIGN_CY)
    # a few monsters on the walking band (feet between y 150 and 300)
    for name, x, y in (("mugu0002.png", 180, 170), ("yao0003.png", 420, 230), ("shujin0001.png", 720, 290),
                       ("bings0002.png", 960, 200), ("GUIWANG0004.png", 300, 360)):
        img = load(name)
        put(s, img, x, y + img.height / 2)
    put(s, load("wd_bullet_effect.png").crop((0, 0, 1, 1)), 0, 0)
    put(s, load("uidi.png"), tables.DESIGN_CX, tables.DESIGN_CY)
    put(s, load("TopBg.png"), tables.DESIGN_CX, tables.DESIGN_H, anchor=(0.5, 1))
    put(s, load("Game_UI_Box_Gold.png"), 113.6, 38.4)
    put(s, load("addGold.png"), 249.92, 38.4)
    put(s, load("Game_UI_Btn_Pause.png"), 1079.2, 595.2)
    put(s, load("Game_UI_Btn_Double.png"), 414.64, 38.4)
    for i in range(6):
        put(s, load("Game_UI_Box_Weapon_Unselect.png"), 80 * i + 681.6, 44.8)
        put(s, load("littlegun%d.png" % (i + 1)), 80 * i + 681.6, 44.8)
    put(s, load("Game_UI_Box_Weapon_Selected.png"), 681.6 + 80, 44.8)
    put(s, load("Game_UI_Box_WpnCost.png"), tables.DESIGN_CX, 0, anchor=(0.5, 0))
    put(s, load("ui_gun_beishu.png"), tables.DESIGN_CX, 25.6)
    put(s, load("Game_UI_Btn_TakeGold.png"), 56.8, 384)
    put(s, load("zidanbag.png"), 1079.2, 268.8)
    put(s, load("giftbag.png"), 1079.2, 416)
    put(s, load("Game_UI_Box_Level.png"), 181.76, 576)
    put(s, load("Game_UI_Box_Level22.png"), 181.76, 576)
    bar = load("Game_UI_Bar_Level.png")
    put(s, bar.crop((0, 0, int(bar.width * 0.6), bar.height)), 181.76 - bar.width * 0.2, 576)
    put(s, load("LevelDi.png"), 45.44, 576)
    charmap(s, "HeiNum.png", "7", 34.08 + 11, 576, 0.45)
    for i, icon in enumerate(("CCSkill.png", "SDSkill.png", "JRSkill.png")):
        put(s, load("skillDi.png"), 886.08 + 90.88 * i, 140.8)
        put(s, load(icon), 886.08 + 90.88 * i, 140.8)
        charmap(s, "shuziziti.png", "3", 908.8 + 90.88 * i, 102.4, 0.3)
    put(s, load("BtnBuySkill.png"), 56.8, 268.8)
    put(s, load("lv.png"), 22.72, 576)
    charmap(s, "GYShuzi.png", "123450", 79.52 + 51, 32)
    charmap(s, "shuziziti.png", "5", tables.DESIGN_CX, 25.6, 0.4)
    charmap(s, "HeiNum.png", "02", 391.92, 38.4, 0.5)
    charmap(s, "timenumm.png", "04/37", tables.DESIGN_CX, 608)
    charmap(s, "shuzuziti1.png", "03/12", 56.8, 460.8, 0.35)
    for i in range(5):
        charmap(s, "shuziziti.png", "150", 80 * i + 795.68 - 24, 25.6, 0.3)
    for k, kind in enumerate((1, 2, 3)):
        put(s, load("icon%d.png" % kind), 738.4 + 113.6 * k, 544)
    cannon = load("gun2.png").rotate(-20, resample=Image.BICUBIC, expand=True)
    put(s, cannon, tables.DESIGN_CX, 51.2)
    put(s, load("paohuo2.png"), tables.DESIGN_CX + 30, 51.2 + 90)
    put(s, load("jgp_bullet.png").rotate(-20, resample=Image.BICUBIC, expand=True), 640, 260)
    return s


if __name__ == "__main__" and len(sys.argv) > 2:
    for lv, level in enumerate(tables.LEVELS):
        if os.path.exists(os.path.join(ASSETS, level.background)):
            battle_screen(lv).save(os.path.join(sys.argv[1], "mock_battle%d.png" % lv))


def dim(s):
    s.alpha_composite(Image.new("RGBA", s.size, (0, 0, 0, 230)))


def dialogs_screens(base):
    out = {}
    s = base.copy()
    put(s, load("Pausedi.png"), tables.DESIGN_W // 4, tables.DESIGN_CY)
    put(s, load("Pausedi.png"), tables.DESIGN_W * 3 // 4, tables.DESIGN_CY)
    put(s, load("Pause_Bj.png"), tables.DESIGN_CX, tables.DESIGN_H, anchor=(0.5, 1))
    put(s, load("Pause_Bianfu.png"), 363.52, 448)
    put(s, load("Pause_BiaoTi.png"), tables.DESIGN_CX, 416)
    for pic, cap, x in (("Btn_Pause_1.png", "ChongFu.png", 397.6), ("Btn_Pause_2.png", "JiXu.png", tables.DESIGN_CX),
                        ("Btn_Pause_3.png", "Menu.png", 738.4)):
        put(s, load(pic), x, 288)
        put(s, load(cap), x, 288)
    out["pause"] = s
    for name, panel, btn in (("won", "shengli.png", "queding.png"), ("lost", "LoseBg.png", "btnback.png")):
        s = base.copy()
        dim(s)
        put(s, load(panel), tables.DESIGN_CX, tables.DESIGN_CY)
        put(s, load("LevelStr.png"), tables.DESIGN_CX, 448)
        charmap(s, "HeiNum.png", "3", tables.DESIGN_CX, 448, 0.7)
        put(s, load("bianfu.png"), 795.2, tables.DESIGN_H, anchor=(0.5, 1))
        put(s, load(btn), 624.8, 192)
        put(s, load("chonglai.png"), 511.2, 192)
        if name == "won":
            put(s, load("xing1.png"), 516.88, 502.4)
            put(s, load("xing2.png"), 575.952, 540.8)
            put(s, load("xing1.png"), 633.888, 502.4)
        out[name] = s
    s = base.copy()
    dim(s)
    put(s, load("wang.png"), tables.DESIGN_CX, tables.DESIGN_H, anchor=(0.5, 1))
    put(s, load("wang2.png"), 0, tables.DESIGN_H, anchor=(0, 1))
    put(s, load("GoldBg.png"), 454.4, tables.DESIGN_CY)
    put(s, load("BtnClose.png"), 738.4, 448)
    put(s, load("xianshu.png"), 908.8, tables.DESIGN_H, anchor=(0.5, 1))
    put(s, load("zhizhu.png"), 869.04, 352)
    put(s, load("zidanshop.png"), 454.4, 448)
    put(s, load("zidan.png"), 454.4, 256)
    for x, y in ((284, 265.6), (454.4, 265.6), (624.8, 265.6), (340.8, 92.8), (568, 92.8)):
        put(s, load("BtnBuy.png"), x, y)
    out["ammo"] = s
    s = base.copy()
    put(s, load("Pausedi.png"), tables.DESIGN_W // 4, tables.DESIGN_CY)
    put(s, load("Pausedi.png"), tables.DESIGN_W * 3 // 4, tables.DESIGN_CY)
    put(s, load("GoldBg.png"), tables.DESIGN_CX, tables.DESIGN_CY)
    put(s, load("SkillBT.png"), tables.DESIGN_CX, 499.2)
    for k, (x, y) in enumerate(((397.6, 288), (tables.DESIGN_CX, 291.2), (738.4, 288))):
        put(s, load("SkillItem%d.png" % k), x, y)
    for x in (374.88, tables.DESIGN_CX, 761.12):
        put(s, load("BtnBuy.png"), x, 140.8)
    put(s, load("BtnClose.png"), 840.64, 454.4)
    out["skills"] = s
    s = base.copy()
    dim(s)
    put(s, load("wang.png"), tables.DESIGN_CX, tables.DESIGN_H, anchor=(0.5, 1))
    put(s, load("wang2.png"), 0, tables.DESIGN_H, anchor=(0, 1))
    put(s, load("GoldBg.png"), 454.4, tables.DESIGN_CY)
    put(s, load("coinshop.png"), 454.4, 448)
    put(s, load("Gold1.png"), 318.08, 275.2)
    put(s, load("Gold2.png"), 590.72, 275.2)
    put(s, load("BtnBuy.png"), 318.08, 128)
    put(s, load("BtnBuy.png"), 568, 128)
    put(s, load("BtnClose.png"), 738.4, 448)
    put(s, load("xianshu.png"), 908.8, tables.DESIGN_H, anchor=(0.5, 1))
    put(s, load("zhizhu.png"), 869.04, 352)
    out["gold"] = s
    s = base.copy()
    dim(s)
    put(s, load("GoldBg.png"), 454.4, tables.DESIGN_CY)
    put(s, load("CZLBBT.png"), 454.4, 448)
    put(s, load("czlbnr.png"), 454.4, 256)
    put(s, load("18btnbuy.png"), 454.4, 96)
    put(s, load("BtnClose.png"), 738.4, 448)
    out["gift"] = s
    s = base.copy()
    put(s, load("wang.png"), tables.DESIGN_CX, tables.DESIGN_H, anchor=(0.5, 1))
    put(s, load("wang2.png"), 0, tables.DESIGN_H, anchor=(0, 1))
    put(s, load("qianyue.png"), 136.32, 544)
    put(s, load("qiandaodi.png"), 397.6, 288)
    put(s, load("QiandaoBiaoTi.png"), 397.6, 416)
    days = [(181.76, 332.8), (329.44, 332.8), (477.12, 332.8), (624.8, 332.8), (255.6, 204.8), (403.28, 204.8), (550.96, 204.8)]
    for i, (x, y) in enumerate(days):
        pic = load("QiandaoItem%d.png" % i)
        put(s, pic, x, y)
        if i < 2:
            put(s, load("xueshou.png"), x - pic.width / 2 + 0.33 * pic.width, y - pic.height / 2 + 0.6 * pic.height)
    put(s, load("BtnQianDao.png"), 403.28, 96)
    put(s, load("QianDaoWZ.png"), 403.28, 96)
    put(s, load("xianshu.png"), 908.8, tables.DESIGN_H, anchor=(0.5, 1))
    put(s, load("zhizhu.png"), 869.04, 384)
    out["signin"] = s
    s = base.copy()
    dim(s)
    put(s, load("Helpbg.png"), tables.DESIGN_CX, 288)
    put(s, load("exit.png"), 795.2, 454.4)
    out["help"] = s
    s = base.copy()
    dim(s)
    put(s, load("mzsm.png"), tables.DESIGN_CX, tables.DESIGN_CY)
    put(s, load("exit.png"), 795.2, 486.4)
    put(s, load("Levelup.png"), tables.DESIGN_CX, 140, 0.5)
    out["about"] = s
    return out


if __name__ == "__main__" and len(sys.argv) > 2 and sys.argv[2] == "dialogs":
    base = battle_screen(1)
    for k, v in dialogs_screens(base).items():
        v.save(os.path.join(sys.argv[1], "mock_%s.png" % k))
