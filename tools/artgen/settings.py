"""Settings pieces: the title's settings button, the settings panel with a band a row, the
slider parts, the small minus/plus buttons, the check boxes and the focus marks.

The panel is drawn for the rows of the overlay's table (screens/SettingsLayer.cpp) by the layout
numbers the overlay places them by (screens/SettingsLayout.h), both read through tables.py: as
wide as kPanelWidth, a band a row kRowPitch apart from kHeaderHeight below the top. The game
draws each row's caption (in the body font) and its controls on the band: from x 312 the
caption, a volume's figure ending at x 468, the minus button at x 500 over the track
(540 .. 760) to x 800 (plus, check boxes).
"""
import math

import gfx
import tables
import widgets
from gfx import PAL, rgba, darken, lighten

SS = gfx.SS
INK = PAL["ink"]

LAYOUT = tables.SETTINGS
PANEL_W, PANEL_H = int(LAYOUT["kPanelWidth"]), int(tables.settings_panel_height())
ROW_TOPS = [LAYOUT["kHeaderHeight"] + LAYOUT["kRowPitch"] * i for i in range(tables.SETTINGS_ROWS)]  # below the top edge
TRACK_W, TRACK_H = int(LAYOUT["kTrackWidth"]), 24


def icon_gear(img, cx, cy, r):
    """A white cog with eight teeth and a hole, outlined in ink like the other icons."""
    teeth = []
    for k in range(8):
        a = k * math.tau / 8
        pts = [(-0.13, 0.38), (0.13, 0.38), (0.10, 0.62), (-0.10, 0.62)]
        rot = [(cx + r * (x * math.cos(a) - y * math.sin(a)), cy + r * (x * math.sin(a) + y * math.cos(a)))
               for x, y in pts]
        teeth.append(gfx.poly_mask(img.size, rot))
    wheel = gfx.ellipse_mask(img.size, (cx - r * 0.45, cy - r * 0.45, cx + r * 0.45, cy + r * 0.45))
    hole = gfx.ellipse_mask(img.size, (cx - r * 0.17, cy - r * 0.17, cx + r * 0.17, cy + r * 0.17))
    m = gfx.subtract(gfx.union(wheel, *teeth), hole)
    gfx.paint(img, gfx.grow(m, max(2, int(r * 0.07))), rgba(INK))
    gfx.paint(img, m, (255, 255, 255, 255))


def icon_minus(img, cx, cy, r):
    m = gfx.rrect_mask(img.size, (cx - r * 0.5, cy - r * 0.14, cx + r * 0.5, cy + r * 0.14), r * 0.06)
    gfx.paint(img, gfx.grow(m, max(2, int(r * 0.08))), rgba(INK))
    gfx.paint(img, m, (255, 255, 255, 255))


def settings_button():
    return widgets.round_button(84, "orange", icon_gear)


def panel():
    """The page: the dialog panel, the title and a faint band a row (the game writes the captions)."""
    img = gfx.canvas(PANEL_W, PANEL_H)
    p = widgets.panel(PANEL_W, PANEL_H)
    img.alpha_composite(p.resize(img.size, gfx.Image.LANCZOS))
    s = SS
    gfx.caption(img, "Settings", PANEL_W * s / 2, 52 * s, 40 * s, (255, 250, 200), (255, 190, 60),
                max_w=PANEL_W * s * 0.6)
    for row_top in ROW_TOPS:
        py = row_top * s  # picture rows run downwards
        band = gfx.rrect_mask(img.size, (28 * s, py - 28 * s, (PANEL_W - 28) * s, py + 28 * s), 14 * s)
        gfx.paint(img, band, (255, 255, 255, 255), 0.06)
    return gfx.finish(img, PANEL_W, PANEL_H)


def track():
    """The slider's groove: a dark inset with a light lower rim."""
    img = gfx.canvas(TRACK_W, TRACK_H)
    s = SS
    e = widgets.margins(0, 0)[0]  # the ink's edge just inside the clear ring
    outer = gfx.rrect_mask(img.size, (e, e, TRACK_W * s - e, TRACK_H * s - e), TRACK_H * s // 2 - e)
    gfx.paint(img, outer, rgba(INK))
    inner = gfx.rrect_mask(img.size, (4 * s, 4 * s, (TRACK_W - 4) * s, (TRACK_H - 4) * s), (TRACK_H // 2 - 4) * s)
    gfx.paint(img, inner, gfx.vgrad(img.size, [(0, (20, 14, 44)), (1, (60, 46, 110))], 4 * s, (TRACK_H - 4) * s))
    rim = gfx.subtract(inner, gfx.shift(inner, 0, -2 * s))
    gfx.paint(img, rim, (255, 255, 255, 255), 0.25)
    return gfx.finish_clean(img, TRACK_W, TRACK_H)


def fill():
    """What fills the groove up to the chosen volume: warm gold with a gloss along the top."""
    img = gfx.canvas(TRACK_W, TRACK_H)
    s = SS
    body = gfx.rrect_mask(img.size, (4 * s, 4 * s, (TRACK_W - 4) * s, (TRACK_H - 4) * s), (TRACK_H // 2 - 4) * s)
    gfx.paint(img, body, gfx.hgrad(img.size, [(0, (255, 170, 40)), (1, PAL["gold_hi"])], 4 * s, (TRACK_W - 4) * s))
    gloss = gfx.rrect_mask(img.size, (8 * s, 6 * s, (TRACK_W - 8) * s, 11 * s), 3 * s)
    gfx.paint(img, gloss, (255, 255, 255, 255), 0.45)
    return gfx.finish_clean(img, TRACK_W, TRACK_H)


def knob(d=40):
    img = gfx.canvas(d, d)
    s = d * SS
    x0, y0, x1, y1 = widgets.disc_box(d)
    outer = gfx.ellipse_mask(img.size, (x0, y0, x1, y1))
    gfx.drop_shadow(img, outer, 0, widgets.SHADOW_DY, widgets.SHADOW_BLUR, opacity=widgets.SHADOW_OPACITY)
    gfx.paint(img, outer, rgba(INK))
    ow = SS * 3
    face = gfx.ellipse_mask(img.size, (x0 + ow, y0 + ow, x1 - ow, y1 - ow))
    gfx.paint(img, face, gfx.rgrad(img.size, (s * 0.4, s * 0.35), s * 0.55,
                                   [(0, (255, 255, 250)), (0.6, (235, 225, 255)), (1, (160, 140, 210))]))
    dot = gfx.ellipse_mask(img.size, (s * 0.4, s * 0.4, s * 0.6, s * 0.6))
    gfx.paint(img, dot, rgba(PAL["gold"]))
    return gfx.finish_clean(img, d, d)


def step_button(plus):
    return widgets.round_button(48, "blue", widgets.icon_plus if plus else icon_minus)


def check_box(on, d=48):
    """A raised square with a tick when on, an empty dark well when off."""
    img = gfx.canvas(d, d)
    s = SS
    box = widgets.inside(d, d)
    colour = "green" if on else ((120, 110, 150), (70, 60, 100))
    face = widgets.raised(img, box, 10 * s, colour)
    cx, cy = (face[0] + face[2]) / 2, (face[1] + face[3]) / 2
    r = (face[2] - face[0]) / 2
    if on:
        tick = gfx.thick_line_mask(img.size, [(cx - r * 0.5, cy), (cx - r * 0.12, cy + r * 0.4),
                                              (cx + r * 0.55, cy - r * 0.45)], r * 0.26)
        gfx.paint(img, gfx.grow(tick, max(2, int(r * 0.1))), rgba(INK))
        gfx.paint(img, tick, (255, 255, 255, 255))
    else:
        well = gfx.rrect_mask(img.size, (cx - r * 0.55, cy - r * 0.5, cx + r * 0.55, cy + r * 0.6), r * 0.2)
        gfx.paint(img, well, darken((70, 60, 100), 0.4), 0.8)
    return gfx.finish_clean(img, d, d)


# The focus marks glow inward (blurred by GLOW_IN) and only a little outward (GLOW_OUT), so that
# the outward glow fits between the gold line and the picture's clear ring.
GLOW_IN, GLOW_OUT, GLOW_OPACITY = 3 * SS, SS, 0.7


def focus_edge():
    """How far the gold line's outer edge stands inside the picture (supersampled pixels)."""
    return widgets.margins(0, 0)[0] + int(math.ceil(gfx.blur_reach(GLOW_OUT, GLOW_OPACITY)))


def glowing_line(img, outer):
    """A gold line along the inside of the shape outer, glowing."""
    ring = gfx.subtract(outer, gfx.shrink(outer, 4 * SS))
    colour = lighten(PAL["gold"], 0.3)
    gfx.paint(img, gfx.intersect(gfx.blur(ring, GLOW_IN), outer), colour, GLOW_OPACITY)
    gfx.paint(img, gfx.subtract(gfx.blur(ring, GLOW_OUT), outer), colour, GLOW_OPACITY)
    gfx.paint(img, ring, rgba(PAL["gold_hi"]))


def focus_frame(w=548, h=62):
    """Marks the row that the keyboard or a controller would change: a glowing gold outline."""
    img = gfx.canvas(w, h)
    e = focus_edge()
    glowing_line(img, gfx.rrect_mask(img.size, (e, e, w * SS - e, h * SS - e), 18 * SS))
    return gfx.finish_clean(img, w, h)


def focus_ring(d=84):
    img = gfx.canvas(d, d)
    s = d * SS
    e = focus_edge()
    glowing_line(img, gfx.ellipse_mask(img.size, (e, e, s - e, s - e)))
    return gfx.finish_clean(img, d, d)


def build(out):
    out["BtnSettings.png"] = settings_button()
    out["SettingsBg.png"] = panel()
    out["SetSliderBar.png"] = track()
    out["SetSliderFill.png"] = fill()
    out["SetSliderKnob.png"] = knob()
    out["SetMinus.png"] = step_button(False)
    out["SetPlus.png"] = step_button(True)
    out["SetCheckOn.png"] = check_box(True)
    out["SetCheckOff.png"] = check_box(False)
    out["SetFocus.png"] = focus_frame()
    out["SetFocusRing.png"] = focus_ring()
