#!/usr/bin/env python3
"""Renders the amplifier face: the unlit face, the lit top panel and power lamp, the gain-dial
film strip, the three toggles, the two lamps and the hit-box masks, all from one camera so lit
and unlit images line up to the pixel. Also writes composed previews to tools/art/out/.

    python3 tools/art/render_face.py [--preview-only]
"""

import math
import os
import sys
import time

import numpy as np
from PIL import Image

import artlib as A

W, H = 2430, 1733

# Design coordinates of everything drawn (the layout asset fixes the component rectangles).
WINDOW = (70, 55, 2360, 405)      # backlit top panel (glass)
PANEL = (70, 560, 2360, 1560)     # brushed control panel
KNOB = (1650.0, 1140.0)           # gain knob centre
KNOB_R = 200.0
JEWEL_Y = 965.0
POWER = dict(x=716.0, pivot=1175.0, jewel=(716.0, JEWEL_Y), rect=(549, 901, 334, 414), length=110.0, scale=1.1)
PEDAL = dict(x=1188.0, pivot=1215.0, rect=(825, 844, 646, 650), length=112.0, scale=1.0)
CHANNEL = dict(x=2141.0, pivot=1215.0, rect=(1951, 885, 479, 625), length=112.0, scale=1.0)
DIAL_RECT = (1238, 786, 1175, 946)
CHANNEL_LAMP_RECT = (2070, 895, 142, 141)
PEDAL_LAMP_RECT = (1118, 895, 140, 140)
SWITCH_ON_RECT = (100, 665, 1007, 925)

DIAL_SCALE = 0.5          # dial frames at half design size (see README: memory budget)
DIAL_FRAMES = 127
SWEEP_DEG = 300.0         # 0 at 7 o'clock, 10 at 5 o'clock

INK = np.array([0.10, 0.075, 0.05], np.float32)
PANEL_ALBEDO = np.array([0.80, 0.69, 0.50], np.float32)

LAMP_COLOURS = {
    "power": np.array([1.0, 0.16, 0.08], np.float32),
    "amber": np.array([1.0, 0.62, 0.10], np.float32),
    "green": np.array([0.35, 1.0, 0.25], np.float32),
    "red": np.array([1.0, 0.30, 0.10], np.float32),
}


# ----------------------------------------------------------------------------------------------
# Static face

def tolex(w, h, seed=1):
    """Black levant tolex: a pebbled vinyl with a soft sheen."""
    pebble = A.fbm(w, h, 7, 3, seed)
    grain = A.fbm(w, h, 3, 2, seed + 5)
    hgt = 2.2 * pebble + 0.8 * grain
    nx, ny, nz = A.normals_from_height(hgt, 0.9)
    diff = A.lambert(nx, ny, nz)
    sheen = A.blinn(nx, ny, nz, 18.0)
    v = 0.035 + 0.05 * diff + 0.10 * sheen
    big = A.fbm(w, h, 260, 2, seed + 9) * 0.008
    rgb = np.dstack([v * 1.02 + big, v + big, v * 0.97 + big])
    return rgb


def brushed_panel(w, h, seed=3):
    streak = A.brushed_streaks(w, h, seed)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    # Light falls off away from the key light; a vertical anisotropic sheen band from the
    # horizontal brushing.
    falloff = 0.86 + 0.14 * np.exp(-(((xx - 0.25 * w) / (0.9 * w)) ** 2 + ((yy - 0.1 * h) / (1.2 * h)) ** 2))
    band = np.exp(-((xx - 0.30 * w) / (0.16 * w)) ** 2) * 0.16 + np.exp(-((xx - 0.78 * w) / (0.10 * w)) ** 2) * 0.06
    level = falloff * (0.80 + 0.03 * streak) + band * (1.0 + 0.35 * streak)
    return PANEL_ALBEDO[None, None, :] * level[..., None]


def chrome_rim(hgt_mask, width):
    """Height profile of a rounded chrome frame around a mask's edge."""
    return A.blur(hgt_mask, width)


def drop_shadow(mask, dx, dy, sigma, strength):
    m = np.roll(np.roll(mask, int(dy), axis=0), int(dx), axis=1)
    return 1.0 - strength * A.blur(m, sigma)


def screw(rgb, cx, cy, r=17.0, angle=0.6):
    x0, y0 = int(cx - r - 8), int(cy - r - 8)
    s = int(2 * r + 16)
    yy, xx = np.mgrid[0:s, 0:s].astype(np.float32)
    px, py = xx + x0 - cx + 0.5, yy + y0 - cy + 0.5
    d = np.sqrt(px * px + py * py)
    dome = np.sqrt(np.clip(1 - (d / r) ** 2, 0, 1)) * r * 0.45
    ca, sa = math.cos(angle), math.sin(angle)
    u, v = ca * px + sa * py, -sa * px + ca * py
    slot = np.maximum(A.smoothstep(3.2, 1.8, np.abs(u)) * (np.abs(v) < r * 0.62),
                      A.smoothstep(3.2, 1.8, np.abs(v)) * (np.abs(u) < r * 0.62))
    hgt = dome - 4.0 * slot
    nx, ny, nz = A.normals_from_height(hgt, 1.0)
    env = A.studio_env(nx, ny, nz)
    col = np.dstack([env * 0.80, env * 0.78, env * 0.74]) * (1 - 0.6 * slot[..., None])
    alpha = np.clip(r - d + 0.5, 0, 1)
    region = rgb[y0:y0 + s, x0:x0 + s]
    shadow = 1 - 0.45 * A.blur(np.clip(r + 3 - np.sqrt((px - 3) ** 2 + (py - 4) ** 2), 0, 1), 3)
    region *= shadow[..., None]
    rgb[y0:y0 + s, x0:x0 + s] = A.over(region, col, alpha)


def knob_scale_mask():
    """Ticks and numbers 0 to 10 around the gain knob, as an ink mask in face coordinates."""
    cx, cy = KNOB
    items = []
    for i in range(11):
        a = math.radians(-SWEEP_DEG / 2 + SWEEP_DEG * i / 10)
        rr = 282.0
        items.append((str(i), ("Bold", 46), (cx + rr * math.sin(a), cy - rr * math.cos(a) + 2), 0, "m"))
    mask = A.text_mask(W, H, items)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    dx, dy = xx - cx, yy - cy
    d = np.sqrt(dx * dx + dy * dy)
    ang = np.degrees(np.arctan2(dx, -dy))
    ticks = np.zeros((H, W), np.float32)
    for i in range(51):
        a = -SWEEP_DEG / 2 + SWEEP_DEG * i / 50
        major = i % 5 == 0
        r0, r1 = (216.0, 250.0) if major else (218.0, 236.0)
        halfw = 2.6 if major else 1.5
        along = np.radians(ang - a) * d
        t = np.clip(halfw - np.abs(along) + 0.5, 0, 1) * np.clip(np.minimum(d - r0, r1 - d) + 0.5, 0, 1)
        ticks = np.maximum(ticks, t)
    return np.maximum(mask, ticks)


def labels_mask():
    items = [
        ("POWER", ("Bold", 46), (POWER["x"], POWER["pivot"] + 190), 12, "m"),
        ("ON", ("Bold", 30), (POWER["x"] + 64, POWER["pivot"] - 96), 6, "l"),
        ("OFF", ("Bold", 30), (POWER["x"] + 64, POWER["pivot"] + 100), 6, "l"),
        ("BOOST", ("Bold", 46), (PEDAL["x"], PEDAL["pivot"] + 190), 12, "m"),
        ("ON", ("Bold", 30), (PEDAL["x"] + 62, PEDAL["pivot"] - 90), 6, "l"),
        ("OFF", ("Bold", 30), (PEDAL["x"] + 62, PEDAL["pivot"] + 94), 6, "l"),
        ("CHANNEL", ("Bold", 46), (CHANNEL["x"], CHANNEL["pivot"] + 190), 12, "m"),
        ("II", ("Bold", 32), (CHANNEL["x"] + 62, CHANNEL["pivot"] - 90), 4, "l"),
        ("I", ("Bold", 32), (CHANNEL["x"] + 62, CHANNEL["pivot"] + 94), 4, "l"),
        ("GAIN", ("Bold", 56), (KNOB[0], KNOB[1] + 345), 16, "m"),
        ("KRV 450  ·  TWO-CHANNEL AMPLIFIER HEAD  ·  BOOST", ("Medium", 26), (PANEL[0] + 70, PANEL[3] - 52), 7, "l"),
        ("TARVIK AUDIO", ("Bold", 26), (PANEL[2] - 70, PANEL[3] - 52), 9, "r"),
    ]
    return A.text_mask(W, H, items)


def toggle_plate_mask():
    """Printed thin rings around each toggle's nut and a frame line on the panel."""
    m = np.zeros((H, W), np.float32)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    for t in (POWER, PEDAL, CHANNEL):
        d = np.sqrt((xx - t["x"]) ** 2 + (yy - t["pivot"]) ** 2)
        r = 66.0 * t["scale"]
        m = np.maximum(m, np.clip(1.6 - np.abs(d - r) + 0.5, 0, 1))
    x0, y0, x1, y1 = PANEL
    _, dist = A.rounded_rect(W, H, x0 + 28, y0 + 28, x1 - 28, y1 - 28, 10)
    m = np.maximum(m, np.clip(1.4 - np.abs(dist) + 0.5, 0, 1))
    return m


def jewel(w, h, cx, cy, colour, lit, r_jewel=44.0, r_bezel=57.0):
    """A faceted glass jewel in a chrome bezel. Returns (rgb, alpha, glow) in a w x h tile."""
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    px, py = xx + 0.5 - cx, yy + 0.5 - cy
    d = np.sqrt(px * px + py * py)
    phi = np.arctan2(py, px)
    # Bezel: a rounded chrome ring.
    t = np.clip((d - r_jewel) / (r_bezel - r_jewel), 0, 1)
    ring_h = np.sin(t * math.pi) * 10.0
    # Jewel: a dome cut into facets (8 sectors, 3 rings).
    sector = np.round(phi / (2 * math.pi / 8)) * (2 * math.pi / 8)
    ring = np.clip(np.floor(d / r_jewel * 3), 0, 2)
    tilt = (ring + 0.5) / 3.0 * 0.75
    fnx, fny = np.cos(sector) * tilt, np.sin(sector) * tilt
    centre = d < r_jewel / 3.0
    fnx = np.where(centre, 0, fnx)
    fny = np.where(centre, 0, fny)
    fnz = np.sqrt(np.clip(1 - fnx ** 2 - fny ** 2, 0.05, 1))
    gnx, gny, gnz = A.normals_from_height(ring_h, 1.0)
    inside = d < r_jewel
    nx = np.where(inside, fnx, gnx)
    ny = np.where(inside, fny, gny)
    nz = np.where(inside, fnz, gnz)
    env = A.studio_env(nx, ny, nz)
    gloss = A.blinn(nx, ny, nz, 60.0)
    chrome = np.dstack([env * 0.82, env * 0.80, env * 0.78]) + gloss[..., None] * 0.8
    c = colour[None, None, :]
    if lit:
        core = np.exp(-(d / (r_jewel * 0.55)) ** 2)
        body = c * (0.55 + 0.45 * (1 - d / r_jewel))[..., None] * 1.25
        body = body + (core[..., None] * np.array([1.0, 0.95, 0.85])[None, None, :] * 0.9)
        facet_var = 0.85 + 0.3 * (fnx * -0.4 + fny * -0.5)
        glass = body * facet_var[..., None] + 0.35 * gloss[..., None]
    else:
        depth = 0.10 + 0.10 * (1 - d / r_jewel)
        facet_var = 0.7 + 0.6 * np.clip(-(fnx * 0.5 + fny * 0.6), 0, 1)
        glass = c * (depth * facet_var)[..., None] + 0.18 * env[..., None] * 0.4 + 0.9 * gloss[..., None]
    rgb = np.where(inside[..., None], glass, chrome)
    alpha = np.clip(r_bezel - d + 0.5, 0, 1)
    glow = np.zeros_like(d)
    if lit:
        glow = np.exp(-((np.maximum(d - r_jewel * 0.6, 0)) / (r_bezel * 0.55)) ** 1.6)
    return rgb, alpha, glow


def shadow_for_disc(w, h, cx, cy, r, dx, dy, sigma, strength):
    m = A.disc(w, h, cx + dx, cy + dy, r, 1.5)
    return 1.0 - strength * A.blur(m, sigma)


def glass_window(rgb, lit):
    x0, y0, x1, y1 = WINDOW
    w, h = x1 - x0, y1 - y0
    pad = 30
    tw, th = w + 2 * pad, h + 2 * pad
    inner, dist = A.rounded_rect(tw, th, pad, pad, pad + w, pad + h, 24)
    outer, dist_o = A.rounded_rect(tw, th, pad - 14, pad - 14, pad + w + 14, pad + h + 14, 34)
    # Chrome bezel: a half-round profile between the two outlines.
    band = np.clip(outer - inner, 0, 1)
    t = np.clip(-dist_o / 14.0, 0, 1)
    prof = np.sin(np.clip(t, 0, 1) * math.pi) * 9.0 * band
    nx, ny, nz = A.normals_from_height(A.blur(prof, 1.0), 1.0)
    env = A.studio_env(nx, ny, nz)
    gloss = A.blinn(nx, ny, nz, 50.0)
    bezel = np.dstack([env * 0.78, env * 0.76, env * 0.72]) + gloss[..., None] * 0.6

    yy, xx = np.mgrid[0:th, 0:tw].astype(np.float32)
    cx_t, cy_t = pad + w / 2.0, pad + h / 2.0
    letters_items = [
        ("Torvane", ("Bold", 176), (cx_t, cy_t - 6), 10, "m"),
        ("TARVIK AUDIO", ("Medium", 40), (pad + 92, cy_t), 11, "l"),
        ("KRV 450", ("Bold", 74), (pad + w - 92, cy_t), 8, "r"),
    ]
    letters = A.text_mask(tw, th, letters_items)
    # Two fine lines that frame the name, as cut into the mask.
    line = np.zeros((th, tw), np.float32)
    for yline in (cy_t - 120, cy_t + 112):
        line = np.maximum(line, np.clip(1.3 - np.abs(yy - yline) + 0.5, 0, 1) * (np.abs(xx - cx_t) < 420) *
                          A.smoothstep(420, 300, np.abs(xx - cx_t)))
    cut = np.maximum(letters, line)

    # Smoked glass with a soft diagonal reflection of the studio light (the same lit or unlit).
    sheen = 0.05 * np.exp(-(((xx - 0.28 * tw) * 0.55 + (yy - 0.1 * th) * 1.4) / (0.28 * tw)) ** 2)
    sheen += 0.025 * A.smoothstep(0.5 * th, 0.0, yy)
    base = np.full((th, tw, 3), 0.018, np.float32) + sheen[..., None] * np.array([1.0, 1.0, 1.05])
    if lit:
        warm = np.array([1.0, 0.80, 0.52], np.float32)
        amber = np.array([1.0, 0.50, 0.16], np.float32)
        halo_near = A.blur(cut, 5.0)
        halo_far = A.blur(cut, 26.0)
        back = 0.10 * np.exp(-(((xx - cx_t) / (0.55 * w)) ** 2 + ((yy - cy_t) / (0.9 * h)) ** 2))
        glass = base + back[..., None] * amber + (0.55 * halo_near + 0.55 * halo_far)[..., None] * amber
        # The diffuser behind the letters is brightest in the middle of each stroke.
        stroke = A.blur(cut, 1.5)
        emit = (1.05 + 0.35 * stroke)[..., None] * warm
        glass = glass * (1 - cut[..., None]) + emit * cut[..., None]
    else:
        frosted = np.array([0.20, 0.19, 0.18], np.float32)
        glass = base * (1 - cut[..., None]) + (frosted + sheen[..., None]) * cut[..., None]
    glass = A.tonemap(glass)
    tile = rgb[y0 - pad:y1 + pad, x0 - pad:x1 + pad]
    # Recess shadow just inside the bezel.
    recess = 1.0 - 0.55 * A.blur(np.clip(1 - inner, 0, 1), 8.0) * inner
    glass = glass * recess[..., None]
    shadow = 1.0 - 0.5 * A.blur(np.roll(np.roll(outer, 6, 0), 4, 1), 7.0) * (1 - outer)
    tile = tile * shadow[..., None]
    tile = A.over(tile, glass, inner)
    tile = A.over(tile, bezel, band)
    rgb[y0 - pad:y1 + pad, x0 - pad:x1 + pad] = tile


def control_panel(rgb):
    x0, y0, x1, y1 = PANEL
    mask, dist = A.rounded_rect(W, H, x0, y0, x1, y1, 18)
    metal = brushed_panel(W, H)
    # Bevelled edge: brighter along the top and left, darker along the bottom and right.
    edge = np.clip(1 + dist / 6.0, 0, 1) * mask
    gy, gx = np.gradient(A.blur(mask, 3.0))
    bevel = (-gx * 0.42 - gy * 0.58) * 5.0
    metal = metal * (1 + np.clip(bevel, -0.5, 0.6))[..., None] + edge[..., None] * 0.05
    ink = np.maximum(np.maximum(knob_scale_mask(), labels_mask()), toggle_plate_mask())
    printed = metal * (1 - ink[..., None]) + (INK[None, None, :] + 0.04 * metal) * ink[..., None]
    shadow = drop_shadow(mask, 5, 8, 9.0, 0.65)
    rgb *= shadow[..., None]
    return A.over(rgb, printed, mask)


def piping(rgb, y, x0=20, x1=W - 20):
    """A raised cream welt across the tolex."""
    yy = np.arange(H, dtype=np.float32)[:, None]
    t = np.clip(1 - np.abs(yy - y) / 6.0, 0, 1)
    prof = np.sqrt(t) * 6.0 * np.ones((1, W), np.float32)
    xs = np.arange(W)[None, :]
    prof = prof * ((xs > x0) & (xs < x1))
    nx, ny, nz = A.normals_from_height(prof, 1.0)
    diff = A.lambert(nx, ny, nz)
    gloss = A.blinn(nx, ny, nz, 30.0)
    col = np.dstack([0.72 * diff + 0.25 * gloss + 0.08, 0.64 * diff + 0.24 * gloss + 0.07, 0.46 * diff + 0.2 * gloss + 0.05])
    a = np.clip(prof * 3.0, 0, 1)
    shadow = 1 - 0.5 * A.blur(np.roll(a, 4, 0), 3.0) * (1 - a)
    rgb *= shadow[..., None]
    return A.over(rgb, col, a)


def face(lit):
    rgb = tolex(W, H)
    rgb = piping(rgb, 482.0)
    rgb = piping(rgb, 1638.0)
    glass_window(rgb, lit)
    rgb = control_panel(rgb)
    for (sx, sy) in ((PANEL[0] + 36, PANEL[1] + 36), (PANEL[2] - 36, PANEL[1] + 36),
                     (PANEL[0] + 36, PANEL[3] - 36), (PANEL[2] - 36, PANEL[3] - 36)):
        screw(rgb, sx, sy, angle=0.3 + 0.37 * sx / W)
    # The power jewel is part of the face; when lit its light spills onto the panel.
    cx, cy = POWER["jewel"]
    s = 560
    x0, y0 = int(cx - s / 2), int(cy - s / 2)
    tile = rgb[y0:y0 + s, x0:x0 + s]
    tile *= shadow_for_disc(s, s, s / 2, s / 2, 58, 5, 8, 6, 0.55)[..., None]
    jr, ja, jg = jewel(s, s, s / 2 + (cx - int(cx)), s / 2 + (cy - int(cy)), LAMP_COLOURS["power"], lit, 46, 60)
    if lit:
        yy, xx = np.mgrid[0:s, 0:s].astype(np.float32)
        d = np.sqrt((xx - s / 2) ** 2 + (yy - s / 2) ** 2)
        spill = 0.55 * np.exp(-np.maximum(d - 55, 0) / 38.0) * A.smoothstep(50, 58, d) * A.smoothstep(s / 2, s / 2 - 60, d)
        tile = tile + spill[..., None] * LAMP_COLOURS["power"][None, None, :] * np.array([1.0, 0.8, 0.7])
    tile = A.over(tile, jr, ja)
    rgb[y0:y0 + s, x0:x0 + s] = tile
    return np.clip(rgb, 0, 1)


# ----------------------------------------------------------------------------------------------
# Controls

def knob_frame(angle_deg, scale=DIAL_SCALE):
    """One frame of the gain dial film strip: RGBA in the dial's rectangle at `scale`."""
    rx, ry, rw, rh = DIAL_RECT
    w, h = int(round(rw * scale)), int(round(rh * scale))
    cx, cy = (KNOB[0] - rx) * scale, (KNOB[1] - ry) * scale
    R = KNOB_R * scale
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    px, py = xx + 0.5 - cx, yy + 0.5 - cy
    d = np.sqrt(px * px + py * py)
    rn = d / R
    phi = np.arctan2(px, -py)                 # 0 = up, clockwise positive
    rel = phi - math.radians(angle_deg)

    # Height profile (in units of R): skirt cone, rounded body edge, flat top with an inset disc.
    skirt = np.clip((1.0 - rn) / 0.12, 0, 1) * 0.10
    body = np.where(rn < 0.88, 0.10 + 0.16 * np.sqrt(np.clip(1 - ((rn - 0.70) / 0.18).clip(0) ** 2, 0, 1)), 0)
    hgt = np.maximum(skirt, body)
    # Knurling on the skirt: 40 grooves that turn with the knob.
    knurl = (0.5 + 0.5 * np.cos(rel * 40)) * A.smoothstep(0.86, 0.90, rn) * A.smoothstep(1.0, 0.97, rn)
    hgt = hgt - 0.012 * knurl
    hgt_px = hgt * R
    nx, ny, nz = A.normals_from_height(hgt_px, 1.0)

    env = A.studio_env(nx, ny, nz)
    diff = A.lambert(nx, ny, nz)
    gloss = A.blinn(nx, ny, nz, 70.0)
    spec_broad = A.blinn(nx, ny, nz, 12.0)
    # Glossy black bakelite.
    black = 0.018 + 0.03 * diff + 0.10 * env * 0.55 + 0.9 * gloss + 0.10 * spec_broad
    rgb = np.dstack([black, black * 0.98, black * 0.95])

    # Spun aluminium insert: concentric machining with the bow-tie highlight of the key light.
    disc_r = 0.62
    insert = A.smoothstep(disc_r + 0.01, disc_r - 0.01, rn)
    light_phi = math.atan2(A.LIGHT[0], -A.LIGHT[1])
    bow = np.abs(np.cos(phi - light_phi)) ** 6
    rings = 0.5 + 0.5 * np.sin(rn * R * 2.1) * 0.5 + 0.25 * np.sin(rn * R * 0.37)
    alu = 0.50 + 0.10 * rings + 0.42 * bow + 0.06 * (1 - rn / disc_r)
    alu_rgb = np.dstack([alu * 0.93, alu * 0.93, alu * 0.95])
    # a fine dark chamfer around the insert
    chamfer = np.exp(-((rn - disc_r) / 0.012) ** 2)
    rgb = rgb * (1 - insert[..., None]) + alu_rgb * insert[..., None]
    rgb = rgb * (1 - 0.6 * chamfer[..., None])

    # Pointer: a cream line from the insert's edge over the body to the skirt, and a dot on the insert.
    along = np.cos(rel) * d
    across = np.sin(rel) * d
    line = A.smoothstep(0.045 * R, 0.030 * R, np.abs(across)) * (along > 0) * A.smoothstep(disc_r - 0.0, disc_r + 0.03, rn) \
        * A.smoothstep(0.985, 0.95, rn)
    dot = A.disc(w, h, cx + math.sin(math.radians(angle_deg)) * 0.45 * R, cy - math.cos(math.radians(angle_deg)) * 0.45 * R, 0.05 * R, 1.0)
    cream = np.array([0.93, 0.89, 0.78], np.float32)
    shade = (0.55 + 0.5 * diff + 0.4 * gloss)[..., None]
    rgb = rgb * (1 - line[..., None]) + (cream * shade) * line[..., None]
    rgb = rgb * (1 - dot[..., None]) + (np.array([0.08, 0.06, 0.05]) + 0.5 * gloss[..., None]) * dot[..., None]

    alpha_knob = np.clip((R - d) + 0.5, 0, 1)
    # Contact shadow and a soft cast shadow down and to the right.
    shadow = A.blur(A.disc(w, h, cx + 0.06 * R, cy + 0.09 * R, R * 1.0, 1.0), 0.09 * R) * 0.70 \
        + A.blur(A.disc(w, h, cx + 0.01 * R, cy + 0.02 * R, R * 1.0, 1.0), 0.025 * R) * 0.35
    shadow = np.clip(shadow, 0, 0.85)
    alpha = alpha_knob + (1 - alpha_knob) * shadow
    col = np.where(alpha_knob[..., None] > 0, rgb, 0.0)
    return np.clip(col, 0, 1), np.clip(alpha, 0, 1), alpha_knob


def toggle_image(t, up, w, h, ox, oy):
    """A chrome bat toggle with its hex nut and washer, bat up or down, RGBA at design size."""
    s = t["scale"]
    cx, cy = t["x"] - ox, t["pivot"] - oy
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    px, py = xx + 0.5 - cx, yy + 0.5 - cy
    d = np.sqrt(px * px + py * py)

    # Washer (dull, knurled rim) and hex nut.
    washer_r, nut_r = 50.0 * s, 36.0 * s
    washer = np.clip(washer_r - d + 0.5, 0, 1)
    ang = np.arctan2(py, px)
    hex_d = d * np.cos((ang % (math.pi / 3)) - math.pi / 6) / math.cos(math.pi / 6)
    nut = np.clip(nut_r - hex_d + 0.5, 0, 1)
    nut_h = np.clip((nut_r - hex_d) / (6 * s), 0, 1) * 10 * s
    washer_h = np.clip((washer_r - d) / (5 * s), 0, 1) * 3 * s
    bushing_r = 18.0 * s
    bushing = np.clip(bushing_r - d + 0.5, 0, 1)
    bush_h = 14 * s + np.sqrt(np.clip(1 - (d / bushing_r) ** 2, 0, 1)) * 6 * s

    # Bat: a tapered rod from the pivot to a ball tip, tilted towards the viewer.
    L = t["length"] * s
    dirn = -1.0 if up else 1.0
    along = py * dirn
    r_base, r_tip = 9.0 * s, 14.0 * s
    tt = np.clip(along / L, 0, 1)
    radius = r_base + (r_tip - r_base) * tt
    rod = (along > 0) & (along < L) & (np.abs(px) < radius)
    tip_d = np.sqrt(px ** 2 + (along - L) ** 2)
    tip = tip_d < r_tip * 1.15
    bat_cov = np.maximum(np.clip(radius - np.abs(px) + 0.5, 0, 1) * (along > 0) * (along < L),
                         np.clip(r_tip * 1.15 - tip_d + 0.5, 0, 1))
    # Normals: a cylinder across the rod; a sphere at the tip.
    cyl_nx = np.clip(px / np.maximum(radius, 1e-3), -1, 1)
    cyl_nz = np.sqrt(np.clip(1 - cyl_nx ** 2, 0, 1))
    cyl_ny = -0.30 * np.ones_like(cyl_nx)   # the rod catches the softbox above in either position
    sph_nx = px / (r_tip * 1.15)
    sph_ny = (along - L) * dirn / (r_tip * 1.15)
    sph_nz = np.sqrt(np.clip(1 - sph_nx ** 2 - sph_ny ** 2, 0, 1))
    use_tip = tip
    bnx = np.where(use_tip, sph_nx, cyl_nx)
    bny = np.where(use_tip, sph_ny, cyl_ny)
    bnz = np.where(use_tip, sph_nz, cyl_nz)
    n = np.sqrt(bnx ** 2 + bny ** 2 + bnz ** 2) + 1e-6
    bnx, bny, bnz = bnx / n, bny / n, bnz / n

    base_h = np.maximum(np.maximum(washer_h * washer, nut_h * nut), bush_h * bushing)
    nx, ny, nz = A.normals_from_height(A.blur(base_h, 0.8), 1.0)
    env_b = A.studio_env(nx, ny, nz)
    spec_b = A.blinn(nx, ny, nz, 40.0)
    env_t = A.studio_env(bnx, bny, bnz)
    spec_t = A.blinn(bnx, bny, bnz, 90.0)

    washer_col = 0.30 + 0.35 * env_b + 0.3 * spec_b
    chrome_col = 0.05 + 0.85 * env_b + 0.7 * spec_b
    rgb = np.dstack([washer_col, washer_col * 0.98, washer_col * 0.95])
    chrome = np.dstack([chrome_col * 0.86, chrome_col * 0.85, chrome_col * 0.83])
    rgb = rgb * (1 - np.maximum(nut, bushing)[..., None]) + chrome * np.maximum(nut, bushing)[..., None]
    # dark hole where the bat leaves the bushing
    hole = np.clip(7.5 * s - d + 0.5, 0, 1)
    rgb = rgb * (1 - 0.85 * hole[..., None])
    bat = np.dstack([0.10 + 0.95 * env_t + 0.8 * spec_t] * 3) * np.array([0.87, 0.86, 0.84])
    rgb = rgb * (1 - bat_cov[..., None]) + bat * bat_cov[..., None]

    solid = np.clip(np.maximum(washer, bat_cov), 0, 1)
    # Shadows: the washer sits flat; the bat's shadow falls further the higher it rises.
    sh = A.blur(np.roll(np.roll(washer, int(4 * s), 0), int(3 * s), 1), 4 * s) * 0.55
    bat_shadow = np.zeros_like(sh)
    steps = 6
    for k in range(steps):
        frac = (k + 0.5) / steps
        seg = bat_cov * (np.clip(along / L, 0, 1.2) >= frac * 0.99)
        bat_shadow = np.maximum(bat_shadow, np.roll(np.roll(seg, int(dirn * 0 + (10 + 34 * frac) * s), 0), int((6 + 22 * frac) * s), 1))
    sh = np.maximum(sh, A.blur(bat_shadow, 7 * s) * 0.5)
    alpha = solid + (1 - solid) * np.clip(sh, 0, 0.8)
    return np.clip(rgb, 0, 1), np.clip(alpha, 0, 1), solid


def lamp_image(rect, colour, lit):
    x, y, w, h = rect
    cx, cy = w / 2.0, h / 2.0
    rgb, a, glow = jewel(w, h, cx, cy, colour, lit)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2)
    shadow = A.blur(A.disc(w, h, cx + 5, cy + 8, 57, 1.5), 6) * 0.55
    # Edge fade so the halo never reaches the square's border.
    fade = A.smoothstep(min(w, h) / 2.0 - 1, min(w, h) / 2.0 - 12, d)
    halo = np.zeros_like(d)
    if lit:
        halo = 0.5 * np.exp(-np.maximum(d - 52, 0) / 12.0) * fade
    out_a = a + (1 - a) * np.clip(np.maximum(shadow * (1 - halo), halo), 0, 1)
    light = np.clip(colour * 1.15, 0, 1)
    under = np.where((halo > shadow)[..., None], np.broadcast_to(light, rgb.shape), 0.0)
    col = np.where((a > 0)[..., None], rgb, under)
    col = A.tonemap(col)
    return np.clip(col, 0, 1), np.clip(out_a, 0, 1)


# ----------------------------------------------------------------------------------------------

def compose(base, layers):
    out = base.copy()
    for (x, y, w, h), rgb, alpha in layers:
        sub = out[y:y + h, x:x + w]
        if rgb.shape[0] != h or rgb.shape[1] != w:
            rgb = np.dstack([A.resize_f(rgb[..., c], w, h, Image.LANCZOS) for c in range(3)])
            alpha = A.resize_f(alpha, w, h, Image.LANCZOS)
        out[y:y + h, x:x + w] = A.over(sub, np.clip(rgb, 0, 1), np.clip(alpha, 0, 1))
    return out


def switch_on_overlay(off, on):
    x, y, w, h = SWITCH_ON_RECT
    o, n = off[y:y + h, x:x + w], on[y:y + h, x:x + w]
    diff = np.max(np.abs(n - o), axis=2)
    alpha = A.smoothstep(0.002, 0.02, diff)
    return n, alpha


def hitbox(solid, pad=6, factor=4):
    m = (A.blur(solid, pad) > 0.02).astype(np.float32)
    h, w = m.shape
    small = A.resize_f(m, max(1, w // factor), max(1, h // factor), Image.BILINEAR)
    return np.clip(np.round(small), 0, 1)


def save_mask(path, m):
    a = (m * 255).astype(np.uint8)
    Image.fromarray(np.dstack([np.zeros_like(a)] * 3 + [a]), "RGBA").save(path, optimize=True)


def main():
    preview_only = "--preview-only" in sys.argv
    out_dir = A.UI_OUT
    prev_dir = os.path.join(A.HERE, "out")
    os.makedirs(prev_dir, exist_ok=True)
    t0 = time.time()

    off = face(False)
    on = face(True)
    if not preview_only:
        A.save_rgb(os.path.join(out_dir, "BackgroundOff.jpg"), off, 90)
        A.save_rgb(os.path.join(out_dir, "TopBackgroundOn.jpg"), on[0:458], 90)
    sw_rgb, sw_a = switch_on_overlay(off, on)
    if not preview_only:
        A.save_rgba(os.path.join(out_dir, "SwitchBackgroundOn.png"), sw_rgb, sw_a)
    print("face: %.1f s" % (time.time() - t0))

    # Toggles (frame 0 = down / off, frame 1 = up / on) and their hit boxes.
    toggles = {}
    for name, t, mask_name in (("Power Switch", POWER, "Switch_Power_HitboxMask.png"),
                               ("Pedal Toggle", PEDAL, "Toggle_Pedal_HitboxMask.png"),
                               ("Channel Toggle", CHANNEL, "Toggle_Channel_HitboxMask.png")):
        x, y, w, h = t["rect"]
        union = np.zeros((h, w), np.float32)
        frames = []
        for frame in (0, 1):
            rgb, a, solid = toggle_image(t, frame == 1, w, h, x, y)
            frames.append((rgb, a))
            union = np.maximum(union, solid)
            if not preview_only:
                A.save_rgba(os.path.join(out_dir, "%s_%d.png" % (name, frame)), rgb, a)
        toggles[name] = frames
        if not preview_only:
            save_mask(os.path.join(out_dir, mask_name), hitbox(union))
    print("toggles: %.1f s" % (time.time() - t0))

    lamps = {}
    for name, rect, colours in (("Channel Lamp", CHANNEL_LAMP_RECT, [None, "green", "red"]),
                                ("Pedal Lamp", PEDAL_LAMP_RECT, [None, "amber"])):
        lamps[name] = []
        for i, c in enumerate(colours):
            colour = LAMP_COLOURS[c] if c else LAMP_COLOURS[colours[1]]
            rgb, a = lamp_image(rect, colour, c is not None)
            lamps[name].append((rgb, a))
            if not preview_only:
                A.save_rgba(os.path.join(out_dir, "%s_%d.png" % (name, i)), rgb, a)
    print("lamps: %.1f s" % (time.time() - t0))

    dial = {}
    frames_to_render = range(DIAL_FRAMES) if not preview_only else (0, 63, 80)
    knob_solid = None
    for i in frames_to_render:
        angle = -SWEEP_DEG / 2 + SWEEP_DEG * i / (DIAL_FRAMES - 1)
        rgb, a, solid = knob_frame(angle)
        dial[i] = (rgb, a)
        knob_solid = solid
        if not preview_only:
            A.save_rgba(os.path.join(out_dir, "Gain Dial_%d.png" % i), rgb, a)
    if not preview_only:
        save_mask(os.path.join(out_dir, "Dial_Gain_HitboxMask.png"), hitbox(knob_solid, pad=3, factor=2))
    print("dial: %.1f s" % (time.time() - t0))

    # Previews: unlit (power off, channel 1, pedal off, gain 0) and lit (power on, channel 2,
    # pedal on, gain at frame 80).
    unlit = compose(off, [
        (DIAL_RECT, *dial[0]),
        (CHANNEL["rect"], *toggles["Channel Toggle"][0]),
        (PEDAL["rect"], *toggles["Pedal Toggle"][0]),
        (POWER["rect"], *toggles["Power Switch"][0]),
        (CHANNEL_LAMP_RECT, *lamps["Channel Lamp"][0]),
        (PEDAL_LAMP_RECT, *lamps["Pedal Lamp"][0]),
    ])
    lit_base = off.copy()
    lit_base[0:458] = on[0:458]
    lit_base = compose(lit_base, [(SWITCH_ON_RECT, sw_rgb, sw_a)])
    lit = compose(lit_base, [
        (DIAL_RECT, *dial[80]),
        (CHANNEL["rect"], *toggles["Channel Toggle"][1]),
        (PEDAL["rect"], *toggles["Pedal Toggle"][1]),
        (POWER["rect"], *toggles["Power Switch"][1]),
        (CHANNEL_LAMP_RECT, *lamps["Channel Lamp"][2]),
        (PEDAL_LAMP_RECT, *lamps["Pedal Lamp"][1]),
    ])
    A.save_rgb(os.path.join(prev_dir, "face_unlit.png"), unlit)
    A.save_rgb(os.path.join(prev_dir, "face_lit.png"), lit)
    print("total: %.1f s" % (time.time() - t0))


if __name__ == "__main__":
    main()
