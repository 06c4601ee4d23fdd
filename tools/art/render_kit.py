#!/usr/bin/env python3
"""Renders the widget kit's images and drawings, the tuner, metronome and recorder images and
the metronome's six click sounds, in the face's style (dark glass, warm amber light, chrome,
brushed champagne metal).

    python3 tools/art/render_kit.py               # everything
    python3 tools/art/render_kit.py logo tuner-background   # only these steps (see STEPS)
"""

import math
import os
import sys
import time
import wave

import numpy as np
from PIL import Image, ImageDraw

import artlib as A

OUT = A.UI_OUT
AMBER = (240, 160, 48)
GREY = (216, 216, 216)
SS = 4  # supersampling of the small raster icons
# The part of the pop-up logo's picture that the mark may fill (x0, y0, x1, y1 as fractions of
# its width and height); see logo().
LOGO_BOX = (0.29, 0.267, 0.98, 0.533)


# ----------------------------------------------------------------------------------------------
# SVG drawings: paths, shapes, fills, strokes and gradients only.

def svg(name, w, h, body, defs=""):
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">\n' % (w, h, w, h))
    if defs:
        text += "<defs>\n%s\n</defs>\n" % defs
    text += body + "\n</svg>\n"
    with open(os.path.join(OUT, name), "w") as f:
        f.write(text)


def hexc(c):
    return "#%02x%02x%02x" % c


def stroke(c, width=2.4):
    return 'fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"' % (hexc(c), width)


def cab_body(w, h, c, inner):
    pad = 3
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="4" %s/>\n' % (pad, pad, w - 2 * pad, h - 2 * pad, stroke(c)) + inner)


def cab_icon(kind, w, h, c):
    cx, cy = w / 2, h / 2
    if kind == "1":   # one large speaker
        inner = ('<circle cx="%g" cy="%g" r="%g" %s/>\n<circle cx="%g" cy="%g" r="%g" fill="%s"/>'
                 % (cx, cy, h * 0.30, stroke(c), cx, cy, h * 0.09, hexc(c)))
    elif kind == "2":  # two speakers and a grille line
        inner = ''.join('<circle cx="%g" cy="%g" r="%g" %s/>\n<circle cx="%g" cy="%g" r="%g" fill="%s"/>\n'
                        % (x, cy + 2, h * 0.17, stroke(c, 2.0), x, cy + 2, h * 0.05, hexc(c)) for x in (w * 0.31, w * 0.69))
        inner += '<path d="M %g %g H %g" %s/>' % (w * 0.18, h * 0.2, w * 0.82, stroke(c, 1.6))
    elif kind == "off":
        inner = ('<circle cx="%g" cy="%g" r="%g" %s opacity="0.6"/>\n<path d="M %g %g L %g %g" %s/>'
                 % (cx, cy, h * 0.26, stroke(c, 2.0), w * 0.18, h * 0.84, w * 0.82, h * 0.16, stroke(c, 2.8)))
    else:  # impulse response: a spike and its decaying tail
        pts = [(w * 0.16, cy + 6)]
        pts += [(w * 0.30, cy + 6), (w * 0.33, h * 0.18), (w * 0.36, h * 0.80), (w * 0.40, cy - 6)]
        x = w * 0.40
        amp = 6.0
        while x < w * 0.84:
            x += w * 0.045
            pts.append((x, cy + amp))
            amp = -amp * 0.62
        inner = '<path d="M %s" %s/>' % (" L ".join("%.2f %.2f" % p for p in pts), stroke(c, 2.0))
    return cab_body(w, h, c, inner)


def write_svgs():
    # Menu button: three bars (aspect 1.0732).
    for name, c in (("SettingsOff.svg", GREY), ("SettingsHover.svg", AMBER)):
        w, h = 44.0, 41.0
        body = "".join('<path d="M 7 %g H 37" %s/>\n' % (y, stroke(c, 3.6)) for y in (11.5, 20.5, 29.5))
        svg(name, w, h, body)

    # Cabinet button states (aspect 1.076) and the panel's menu icons (aspect 44:41).
    for kind in ("1", "2", "off", "IR"):
        svg("CAB_%s.svg" % kind, 43.04, 40, cab_icon(kind, 43.04, 40, GREY))
        svg("CAB_%s_hover.svg" % kind, 43.04, 40, cab_icon(kind, 43.04, 40, AMBER))
    svg("CAB_off_menu.svg", 44, 41, cab_icon("off", 44, 41, GREY))
    svg("CAB_off_menu_hover.svg", 44, 41, cab_icon("off", 44, 41, AMBER))
    svg("CAB_IR_menu.svg", 44, 41, cab_icon("IR", 44, 41, GREY))
    svg("CAB_IR_menu_hover.svg", 44, 41, cab_icon("IR", 44, 41, AMBER))
    svg("CAB_1_menu.svg", 44, 41, cab_icon("1", 44, 41, GREY))
    svg("CAB_1_hover_menu.svg", 44, 41, cab_icon("1", 44, 41, AMBER))
    svg("CAB_2_menu.svg", 44, 41, cab_icon("2", 44, 41, GREY))
    svg("CAB_2_hover_menu.svg", 44, 41, cab_icon("2", 44, 41, AMBER))

    # Speaker-dynamics technology logo (h / w = 0.3706): a wave and the letters drawn as strokes.
    w, h = 394.0, 146.0
    defs = ('<linearGradient id="g" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#f0a030"/><stop offset="1" stop-color="#ffd27a"/></linearGradient>')
    wave_pts = []
    for i in range(61):
        x = 14 + i * 1.9
        y = 73 - 40 * math.sin(i / 60 * 2 * math.pi * 1.5) * math.exp(-i / 45)
        wave_pts.append("%.1f %.1f" % (x, y))
    letters = [
        "M 150 38 L 176 108 L 202 38",                       # V
        "M 250 38 H 216 V 108 H 250 M 216 73 H 244",          # E
        "M 262 38 L 304 108 M 304 38 L 262 108",              # X
        "M 314 108 L 342 38 L 370 108 M 324 84 H 360",        # A
    ]
    body = '<path d="M %s" fill="none" stroke="url(#g)" stroke-width="7" stroke-linecap="round"/>\n' % " L ".join(wave_pts)
    body += "".join('<path d="%s" fill="none" stroke="#e8e8e8" stroke-width="9" stroke-linejoin="round" stroke-linecap="round"/>\n' % d for d in letters)
    body += '<rect x="150" y="122" width="220" height="4" rx="2" fill="url(#g)"/>'
    svg("VEXA_technology_logo.svg", w, h, body, defs)

    # Folder (recordings and the selector's folder row).
    for name, c in (("folder.svg", GREY), ("folder_hover.svg", AMBER)):
        body = '<path d="M 5 12 H 17 L 21 16 H 39 V 34 H 5 Z" %s/>' % stroke(c, 2.6)
        svg(name, 44, 41, body)

    # Tuner button: a tuning fork.
    for name, c in (("tuner_button_off.svg", GREY), ("tuner_button_on.svg", AMBER)):
        body = ('<path d="M 15 6 V 20 A 7 7 0 0 0 29 20 V 6" %s/>\n<path d="M 22 27 V 38" %s/>' % (stroke(c, 3.2), stroke(c, 3.6)))
        svg(name, 44, 44, body)

    # Metronome buttons: the pyramid with its arm left (off), right (beat), amber (on).
    def metronome(c, arm_right):
        arm = "M 22 30 L 31 9" if arm_right else "M 22 30 L 13 9"
        return ('<path d="M 15 6 H 29 L 36 38 H 8 Z" %s/>\n<path d="M 11 30 H 33" %s/>\n<path d="%s" %s/>\n'
                '<circle cx="%g" cy="%g" r="2.6" fill="%s"/>' % (stroke(c, 2.6), stroke(c, 2.0), arm, stroke(c, 2.4),
                                                                  31 if arm_right else 13, 12, hexc(c)))
    svg("metronome_button_off.svg", 44, 44, metronome(GREY, False))
    svg("metronome_button_on.svg", 44, 44, metronome(AMBER, False))
    svg("metronome_active_right.svg", 44, 44, metronome(AMBER, True))

    # Recorder.
    svg("rec.svg", 44, 44, '<circle cx="22" cy="22" r="16" %s/>\n<circle cx="22" cy="22" r="9" fill="#c8281e"/>' % stroke(GREY, 2.6))
    svg("rec_hover.svg", 44, 44, '<circle cx="22" cy="22" r="16" %s/>\n<circle cx="22" cy="22" r="10" fill="#ff3b2a"/>' % stroke(AMBER, 2.6))
    defs = ('<radialGradient id="r" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#ff8a70"/>'
            '<stop offset="0.5" stop-color="#ff2a1a"/><stop offset="1" stop-color="#a01008"/></radialGradient>')
    svg("rec_circle.svg", 20, 20, '<circle cx="10" cy="10" r="8" fill="url(#r)"/>', defs)

    # Metronome pop-up: hover ring, note values, trainer, sounds, volume.
    svg("button_hover.svg", 44, 44, '<circle cx="22" cy="22" r="20" fill="none" stroke="%s" stroke-width="2"/>' % hexc(AMBER))

    def note_head(x, y):
        return '<ellipse cx="%g" cy="%g" rx="5.2" ry="3.8" transform="rotate(-20 %g %g)" fill="#e6e6e6"/>\n' % (x, y, x, y)

    def stem(x, y0, y1):
        return '<path d="M %g %g V %g" %s/>\n' % (x, y0, y1, stroke(GREY, 1.8))

    svg("note_quarter.svg", 44, 44, note_head(19, 33) + stem(23.8, 32, 9))
    svg("note_eight.svg", 44, 44, note_head(17, 33) + stem(21.8, 32, 9) +
        '<path d="M 21.8 9 C 26 13 31 15 29 24" %s/>' % stroke(GREY, 2.0))
    svg("note_sixteenth.svg", 44, 44, note_head(17, 33) + stem(21.8, 32, 8) +
        '<path d="M 21.8 8 C 26 12 31 13 29 21" %s/>\n<path d="M 21.8 14 C 26 18 31 19 29 27" %s/>' % (stroke(GREY, 2.0), stroke(GREY, 2.0)))
    trip = "".join(note_head(x, 33) + stem(x + 4.8, 32, 14) for x in (9, 19, 29))
    trip += '<path d="M 13.8 14 H 33.8" %s/>\n<path d="M 12 7 V 5 H 36 V 7" %s/>' % (stroke(GREY, 2.4), stroke(GREY, 1.4))
    svg("note_triplet.svg", 44, 44, trip)

    def trainer(c):
        return ('<path d="M 8 34 L 18 24 L 25 29 L 36 14" %s/>\n<path d="M 29 13 H 37 V 21" %s/>' % (stroke(c, 2.8), stroke(c, 2.8)))
    svg("speed_trainer_button.svg", 44, 44, trainer(GREY))
    svg("speed_trainer_button_on.svg", 44, 44, trainer(AMBER))

    def speaker(c, waves):
        body = '<path d="M 7 17 H 13 L 21 10 V 34 L 13 27 H 7 Z" fill="%s"/>\n' % hexc(c)
        for k in range(waves):
            r = 6 + 5 * k
            body += '<path d="M %g %g A %g %g 0 0 1 %g %g" %s/>\n' % (24 + 0, 22 - r, r, r, 24, 22 + r, stroke(c, 2.2))
        return body

    for i in (1, 2, 3):
        svg("sound_%d_button.svg" % i, 44, 44, speaker(GREY, i))
    svg("volume_button.svg", 44, 44, speaker(GREY, 2))
    svg("volume_button_on.svg", 44, 44, speaker(AMBER, 2))


# ----------------------------------------------------------------------------------------------
# Raster icons and images

def canvas(w, h):
    im = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    return im, ImageDraw.Draw(im)


def finish(im, w, h, name):
    im.resize((w, h), Image.LANCZOS).save(os.path.join(OUT, name), optimize=True)


def chrome_handle(size, hover, name):
    """A round chrome fader cap seen from above, with an amber ring when hovered."""
    s = size
    yy, xx = np.mgrid[0:s, 0:s].astype(np.float32)
    c = s / 2.0
    r = s * 0.40
    d = np.sqrt((xx + 0.5 - c) ** 2 + (yy + 0.5 - c) ** 2)
    dome = np.sqrt(np.clip(1 - (d / r) ** 2, 0, 1)) * r * 0.35
    grip = 0.6 * np.cos(np.arctan2(yy - c, xx - c) * 24) * A.smoothstep(r * 0.8, r * 0.95, d)
    nx, ny, nz = A.normals_from_height(dome + grip, 1.0)
    env = A.studio_env(nx, ny, nz)
    gloss = A.blinn(nx, ny, nz, 60)
    col = np.dstack([0.08 + 0.85 * env + 0.6 * gloss] * 3) * np.array([0.86, 0.85, 0.83])
    a = np.clip(r - d + 0.5, 0, 1)
    shadow = A.blur(A.disc(s, s, c + s * 0.03, c + s * 0.05, r, 1), s * 0.04) * 0.6
    if hover:
        ring = np.clip(1.0 - np.abs(d - r * 1.08) / (s * 0.025), 0, 1)
        col = np.where((ring > a)[..., None], np.array(AMBER) / 255.0, col)
        a = np.maximum(a, ring)
    alpha = a + (1 - a) * shadow
    A.save_rgba(os.path.join(OUT, name), np.where((a > 0)[..., None], col, 0), alpha)


def logo(name, w, h):
    """The maker's mark on the pop-ups: a chrome ring around a T on dark glass, with TARVIK over
    AUDIO beside it. The windows draw the picture into a fixed rectangle (w : h = 1 : 1.088) at
    the top-left corner of their body, over their own texts and fields; so the mark fills only
    the band LOGO_BOX of that rectangle. Its top and left margins give the mark room from the
    body's edge, its bottom keeps it above the titles of the recording pop-ups (which reach up to
    0.64 h of the rectangle from 0.33 w across), and its left and top edges keep the save pop-up's
    mark under the confirmation pop-up that opens over it (whose body starts at 0.27 w, 0.14 h)."""
    ss = 3
    W, H = w * ss, h * ss
    x0, y0, x1, y1 = (v * s for v, s in zip(LOGO_BOX, (W, H, W, H)))
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    r = 0.5 * (y1 - y0)                       # the ring fills the band's height
    cx, cy = x0 + r, 0.5 * (y0 + y1)
    d = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2)
    ring_h = np.sin(np.clip((d - r * 0.84) / (r * 0.16), 0, 1) * math.pi) * 10 * ss
    nx, ny, nz = A.normals_from_height(ring_h, 1.0)
    env = A.studio_env(nx, ny, nz)
    edge = 1.0 * ss
    ring = A.smoothstep(r * 0.83, r * 0.85, d) * A.smoothstep(r + edge, r - edge, d)
    inner = A.smoothstep(r * 0.85, r * 0.83, d)
    glass = np.dstack([np.full_like(d, 0.03)] * 3)
    # TARVIK as wide as the band leaves beside the ring; AUDIO spaced out to the same width.
    text_x = cx + r * 1.3
    room = x1 - text_x

    def width(text, weight, size, tracking):
        f = A.font(weight, size)
        return sum(f.getlength(ch) for ch in text) + tracking * (len(text) - 1)

    name_size = 100.0 * room / width("TARVIK", "Bold", 100, 5.0)
    audio_size = 0.62 * name_size
    audio_tracking = (room - width("AUDIO", "Medium", audio_size, 0)) / 4
    t = A.text_mask(W, H, [("T", ("Bold", r * 1.2), (cx, cy - r * 0.04), 0, "m"),
                            ("TARVIK", ("Bold", name_size), (text_x, cy - r * 0.3), 0.05 * name_size, "l"),
                            ("AUDIO", ("Medium", audio_size), (text_x, cy + r * 0.38), audio_tracking, "l")])
    amber = np.array([1.0, 0.78, 0.42])
    col = glass * inner[..., None] + np.dstack([env * 0.85] * 3) * ring[..., None]
    col = col * (1 - t[..., None]) + amber * t[..., None]
    a = np.clip(np.maximum(np.maximum(ring, inner), t), 0, 1)
    # Down to the picture's size with straight colour kept exact where the mark is opaque.
    premul = [A.resize_f(col[..., c] * a, w, h, Image.LANCZOS) for c in range(3)]
    a_small = np.clip(A.resize_f(a, w, h, Image.LANCZOS), 0, 1)
    a_small[a_small < 1.0 / 255] = 0
    rgb = np.dstack([np.where(a_small > 0, p / np.maximum(a_small, 1e-6), 0) for p in premul])
    A.save_rgba(os.path.join(OUT, name), np.clip(rgb, 0, 1), a_small)


def simple_icons():
    # Main menu icon: four squares (the maker's other products).
    im, d = canvas(64, 64)
    for i in range(4):
        x, y = 12 + (i % 2) * 22, 12 + (i // 2) * 22
        d.rounded_rectangle([x * SS, y * SS, (x + 18) * SS, (y + 18) * SS], radius=4 * SS, outline=GREY + (255,), width=3 * SS)
    finish(im, 64, 64, "MainMenu_Icon.png")
    # Info: an i in a ring.
    im, d = canvas(64, 64)
    d.ellipse([6 * SS, 6 * SS, 58 * SS, 58 * SS], outline=GREY + (255,), width=4 * SS)
    d.ellipse([29 * SS, 16 * SS, 35 * SS, 22 * SS], fill=GREY + (255,))
    d.rounded_rectangle([29 * SS, 27 * SS, 35 * SS, 47 * SS], radius=2 * SS, fill=GREY + (255,))
    finish(im, 64, 64, "info.png")
    # Menu bars, normal and hovered.
    for name, c in (("SettingsOff.png", GREY), ("SettingsHover.png", AMBER)):
        im, d = canvas(70, 65)
        for y in (18, 32, 46):
            d.rounded_rectangle([12 * SS, (y - 3) * SS, 58 * SS, (y + 3) * SS], radius=3 * SS, fill=c + (255,))
        finish(im, 70, 65, name)
    # A lightning bolt and a clipboard.
    im, d = canvas(64, 64)
    d.polygon([(36 * SS, 4 * SS), (14 * SS, 36 * SS), (30 * SS, 36 * SS), (24 * SS, 60 * SS), (50 * SS, 24 * SS), (34 * SS, 24 * SS)], fill=AMBER + (255,))
    finish(im, 64, 64, "Lets_Rock.png")
    im, d = canvas(64, 64)
    d.rounded_rectangle([12 * SS, 10 * SS, 52 * SS, 58 * SS], radius=5 * SS, outline=GREY + (255,), width=3 * SS)
    d.rounded_rectangle([22 * SS, 5 * SS, 42 * SS, 15 * SS], radius=3 * SS, fill=GREY + (255,))
    for y in (26, 36, 46):
        d.line([20 * SS, y * SS, 44 * SS, y * SS], fill=GREY + (255,), width=3 * SS)
    finish(im, 64, 64, "Paste_Icon.png")


# ----------------------------------------------------------------------------------------------
# Tuner

LED_FRAMES = ["n10_100x77", "n9_107x72", "n8_110x71", "n7_110x68", "n6_108x66", "n5_108x65", "n4_108x63", "n3_104x61",
              "n2_105x59", "n1_105x58", "0_104x56", "1_105x58", "2_104x59", "3_105x61", "4_105x63", "5_108x65",
              "6_108x66", "7_105x68", "8_109x71", "9_109x72", "10_100x77"]


def led_colour(i):
    off = abs(i - 10)
    if off == 0:
        return np.array([0.35, 1.0, 0.35])
    if off <= 2:
        return np.array([0.75, 1.0, 0.25])
    if off <= 6:
        return np.array([1.0, 0.72, 0.12])
    return np.array([1.0, 0.25, 0.10])


def led_strip(i, gloss):
    w, h = (int(v) for v in gloss.split("_")[1].split("x"))
    angle = (i - 10) * 3.2   # the arc: LEDs lean outwards towards the ends
    frames = []
    for level in range(4):
        yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
        px, py = xx + 0.5 - w / 2, yy + 0.5 - h / 2
        ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        u, v = ca * px + sa * py, -sa * px + ca * py
        hw, hh = w * 0.32, h * 0.26
        q = np.sqrt(np.maximum(np.abs(u) - (hw - hh), 0) ** 2 + v ** 2)
        body = np.clip(hh - q + 0.5, 0, 1)
        col = led_colour(i)
        if level == 0:
            rgb = np.broadcast_to(col * 0.12 + 0.03, body.shape + (3,)).copy()
            rgb += (0.10 * A.smoothstep(0, -hh, v))[..., None]
            a = body
        else:
            k = [0, 0.45, 0.75, 1.0][level]
            core = np.exp(-(q / (hh * 0.9)) ** 2)
            rgb = col * (0.5 + 0.6 * k) + core[..., None] * k * 0.5
            glow = np.exp(-np.maximum(q - hh, 0) / (hh * 0.6)) * k * 0.55
            a = np.maximum(body, glow * A.smoothstep(min(w, h) / 2, min(w, h) / 2 - 6, np.sqrt(px ** 2 + py ** 2) * 0.7))
            rgb = np.where((body > 0.5)[..., None], rgb, col)
        frames.append((np.clip(A.tonemap(rgb), 0, 1), np.clip(a, 0, 1)))
    rgb = np.concatenate([f[0] for f in frames], axis=0)
    a = np.concatenate([f[1] for f in frames], axis=0)
    A.save_rgba(os.path.join(OUT, "Led_%spx.png" % gloss), rgb, a)


# Where the tuner display puts its 21 LEDs: (kx, ky, kw, kh) of its diode area, which is the
# background's rectangle less 0.011 of the face's width at the sides and 0.037 of its height at
# top and bottom; the background is 0.9776728 of the face's width, centred, 0.083 of its height
# from the top, and the tuner window's face is 0.30169 as high as wide.
TUNER_FACE_ASPECT = 0.30169
LED_BOXES = [(0.093, 0.614, 0.043, 0.114), (0.129, 0.58, 0.046, 0.107), (0.168, 0.55, 0.047, 0.105),
             (0.207, 0.526, 0.047, 0.101), (0.246, 0.507, 0.046, 0.098), (0.285, 0.489, 0.046, 0.097),
             (0.324, 0.477, 0.046, 0.094), (0.364, 0.468, 0.044, 0.091), (0.403, 0.462, 0.045, 0.088),
             (0.442, 0.459, 0.045, 0.086), (0.481, 0.459, 0.044, 0.083), (0.52, 0.459, 0.045, 0.086),
             (0.559, 0.462, 0.044, 0.088), (0.598, 0.468, 0.045, 0.091), (0.637, 0.477, 0.045, 0.094),
             (0.675, 0.489, 0.046, 0.097), (0.714, 0.507, 0.046, 0.098), (0.753, 0.526, 0.045, 0.101),
             (0.791, 0.55, 0.046, 0.105), (0.83, 0.58, 0.046, 0.107), (0.87, 0.611, 0.043, 0.114)]


def led_boxes_on_background(w, h):
    """The LEDs' rectangles in the pixels of a w x h background image."""
    fw, fh = 1.0, TUNER_FACE_ASPECT
    bw = 0.9776728 * fw
    bh = bw * 620.0 / 2277.0
    bx, by = 0.5 * (fw - bw), 0.083 * fh
    ax, ay, aw, ah = bx + 0.011 * fw, by + 0.037 * fh, bw - 0.022 * fw, bh - 0.074 * fh
    return [((ax + kx * aw - bx) / bw * w, (ay + ky * ah - by) / bh * h, kw * aw / bw * w, kh * ah / bh * h)
            for kx, ky, kw, kh in LED_BOXES]


def tuner_background():
    """Dark glass in a chrome bezel with a printed cents scale. The scale is an arc over the LED
    arc, a tick over every LED (every 5 cents, longer every 10 and at -50, 0 and +50), the three
    numbers over their ticks and CENTS over the 0. Under the LEDs the glass stays clear: the
    in-tune arrow and the note's letter show there, and the reference pitch and MUTE sit in the
    bottom corners."""
    w, h = 2277, 620
    base = np.full((h, w, 3), 0.025, np.float32)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    base += (0.05 * np.exp(-(((xx - 0.3 * w) * 0.6 + (yy - 0.1 * h) * 1.8) / (0.3 * w)) ** 2))[..., None]
    base += (0.02 * A.fbm(w, h, 90, 2, 31))[..., None]
    inner, dist = A.rounded_rect(w, h, 14, 14, w - 14, h - 14, 28)
    bezel = A.smoothstep(-14, -2, dist) * A.smoothstep(1, -1, dist)
    prof = np.sin(np.clip(-dist / 14.0, 0, 1) * math.pi) * 8
    nx, ny, nz = A.normals_from_height(prof, 1.0)
    env = A.studio_env(nx, ny, nz)
    chrome = np.dstack([env * 0.82] * 3)
    rgb = base * (1 - bezel[..., None]) + chrome * bezel[..., None]

    # The arc: a smooth curve a little above the tops of the LEDs.
    boxes = led_boxes_on_background(w, h)
    centres = np.array([x + 0.5 * bw for x, _, bw, _ in boxes])
    tops = np.array([y for _, y, _, _ in boxes])
    arc = np.poly1d(np.polyfit(centres, tops - 24.0, 4))
    slope = arc.deriv()

    ss = 2
    im = Image.new("L", (w * ss, h * ss), 0)
    d = ImageDraw.Draw(im)
    xs = np.linspace(centres[0], centres[-1], 400)
    d.line([(x * ss, arc(x) * ss) for x in xs], fill=255, width=3 * ss, joint="curve")
    labels = {0: "-50", 10: "0", 20: "+50"}
    label_anchors = {}
    for i, x in enumerate(centres):
        length = 30.0 if i in labels else (18.0 if i % 2 == 0 else 10.0)
        # Along the curve's normal, away from the LEDs.
        nx_, ny_ = slope(x), -1.0
        norm = math.hypot(nx_, ny_)
        nx_, ny_ = nx_ / norm, ny_ / norm
        y = arc(x)
        d.line([(x * ss, y * ss), ((x + nx_ * length) * ss, (y + ny_ * length) * ss)], fill=255, width=3 * ss)
        if i in labels:
            label_anchors[i] = (x + nx_ * (length + 26.0), y + ny_ * (length + 26.0))
    scale = np.asarray(im.resize((w, h), Image.LANCZOS), dtype=np.float32) / 255.0

    zero_x, zero_y = label_anchors[10]
    marks = A.text_mask(w, h, [(labels[i], ("Medium", 34), label_anchors[i], 2, "m") for i in sorted(labels)]
                        + [("CENTS", ("Medium", 24), (zero_x, zero_y - 46.0), 8, "m")])
    ink = np.maximum(marks, scale)
    rgb = rgb * (1 - ink[..., None]) + np.array([0.55, 0.47, 0.34]) * ink[..., None]
    A.save_rgb(os.path.join(OUT, "tuner_bg.jpg"), rgb, 86)


def tuner_parts():
    for i, gloss in enumerate(LED_FRAMES):
        led_strip(i, gloss)

    # Note names: warm lit letters, w = 1.481 h.
    notes = ["E", "F", "Fsharp", "G", "Gsharp", "A", "Asharp", "B", "C", "Csharp", "D", "Dsharp"]
    nh = 160
    nw = int(round(nh * 1.481))
    for n in notes:
        label = n.replace("sharp", "#")
        m = A.text_mask(nw, nh, [(label, ("Bold", 128), (nw / 2, nh / 2 + 4), 4, "m")])
        halo = A.blur(m, 5) * 0.6
        a = np.maximum(m, halo)
        col = np.where((m > 0.3)[..., None], np.array([1.0, 0.88, 0.62]), np.array([1.0, 0.55, 0.18]))
        A.save_rgba(os.path.join(OUT, "%s.png" % n), col, a)

    # Arrow, buttons.
    im, d = canvas(56, 64)
    d.polygon([(4 * SS, 6 * SS), (52 * SS, 6 * SS), (28 * SS, 58 * SS)], fill=(235, 60, 40, 255))
    finish(im, 56, 64, "Arrow_red_56x64.png")
    im, d = canvas(51, 51)
    d.ellipse([3 * SS, 3 * SS, 48 * SS, 48 * SS], outline=GREY + (255,), width=3 * SS)
    d.line([17 * SS, 17 * SS, 34 * SS, 34 * SS], fill=GREY + (255,), width=4 * SS)
    d.line([34 * SS, 17 * SS, 17 * SS, 34 * SS], fill=GREY + (255,), width=4 * SS)
    finish(im, 51, 51, "Delete_button_51x51.png")
    im, d = canvas(24, 18)
    d.polygon([(3 * SS, 5 * SS), (21 * SS, 5 * SS), (12 * SS, 14 * SS)], fill=GREY + (255,))
    finish(im, 24, 18, "Dropdown_arrow_24x18.png")
    im, d = canvas(24, 18)
    d.polygon([(5 * SS, 8 * SS), (19 * SS, 8 * SS), (12 * SS, 1 * SS)], fill=GREY + (255,))
    d.polygon([(5 * SS, 10 * SS), (19 * SS, 10 * SS), (12 * SS, 17 * SS)], fill=GREY + (255,))
    finish(im, 24, 18, "Updown_arrow_24x18.png")

    # Mute button sprite: 198 x 77 off on top, lit on below.
    sprite = np.zeros((154, 198, 3), np.float32)
    sprite_a = np.zeros((154, 198), np.float32)
    for k, lit in ((0, False), (1, True)):
        bw, bh = 198, 77
        m, dist = A.rounded_rect(bw, bh, 4, 4, bw - 4, bh - 4, 16)
        t = A.text_mask(bw, bh, [("MUTE", ("Bold", 30), (bw / 2, bh / 2 + 1), 6, "m")])
        rim = A.smoothstep(-3, -1, dist) * m
        body = np.full((bh, bw, 3), 0.09, np.float32)
        body += (0.06 * A.smoothstep(bh, 0, np.mgrid[0:bh, 0:bw][0].astype(np.float32)))[..., None]
        txt = np.array([1.0, 0.32, 0.2]) if lit else np.array([0.62, 0.62, 0.62])
        col = body * (1 - t[..., None]) + txt * t[..., None]
        col = col * (1 - rim[..., None]) + (np.array([0.9, 0.3, 0.2]) if lit else np.array([0.45, 0.45, 0.45])) * rim[..., None]
        sprite[k * 77:(k + 1) * 77] = col
        sprite_a[k * 77:(k + 1) * 77] = m
    A.save_rgba(os.path.join(OUT, "Mute button_198x77px.png"), sprite, sprite_a)

    # Reference-pitch arrows: normal, hovered, pressed.
    for direction in ("up", "down"):
        for state, c in (("normal", GREY), ("hover", AMBER), ("down", (255, 210, 140))):
            im, d = canvas(48, 32)
            pts = [(8, 24), (40, 24), (24, 8)] if direction == "up" else [(8, 8), (40, 8), (24, 24)]
            d.polygon([(x * SS, y * SS) for x, y in pts], fill=c + (255,))
            finish(im, 48, 32, "finetune_%s_%s.png" % (direction, state))

    # Raster versions of the tuner and metronome buttons.
    def fork(name, c):
        im, d = canvas(96, 96)
        d.arc([30 * SS, 20 * SS, 66 * SS, 58 * SS], 0, 180, fill=c + (255,), width=6 * SS)
        d.line([30 * SS, 10 * SS, 30 * SS, 40 * SS], fill=c + (255,), width=6 * SS)
        d.line([66 * SS, 10 * SS, 66 * SS, 40 * SS], fill=c + (255,), width=6 * SS)
        d.line([48 * SS, 58 * SS, 48 * SS, 86 * SS], fill=c + (255,), width=7 * SS)
        finish(im, 96, 96, name)
    fork("tuner_button_off.png", GREY)
    fork("tuner_button_on.png", AMBER)

    def metro(name, c, right):
        im, d = canvas(96, 96)
        d.polygon([(34 * SS, 12 * SS), (62 * SS, 12 * SS), (78 * SS, 84 * SS), (18 * SS, 84 * SS)], outline=c + (255,), width=5 * SS)
        d.line([26 * SS, 66 * SS, 70 * SS, 66 * SS], fill=c + (255,), width=4 * SS)
        tip = (68, 20) if right else (28, 20)
        d.line([48 * SS, 66 * SS, tip[0] * SS, tip[1] * SS], fill=c + (255,), width=5 * SS)
        finish(im, 96, 96, name)
    metro("metronome_button_off.png", GREY, False)
    metro("metronome_button_on.png", AMBER, False)
    metro("metronome_active_right.png", AMBER, True)


# ----------------------------------------------------------------------------------------------
# Metronome clicks

CLICK_FRAMES = 9974
RATE = 44100


def click(freq, partials, decay_ms, level_db, noise_ms, seed):
    t = np.arange(CLICK_FRAMES) / RATE
    env = np.exp(-t / (decay_ms / 1000.0))
    attack = np.clip(t / 0.0008, 0, 1)
    sig = np.zeros_like(t)
    for mult, amp in partials:
        sig += amp * np.sin(2 * math.pi * freq * mult * t) * np.exp(-t / (decay_ms / 1000.0 / mult ** 0.5))
    noise = np.random.default_rng(seed).normal(0, 1, t.shape) * np.exp(-t / (noise_ms / 1000.0)) * 0.35
    out = (sig * env + noise) * attack
    # fade the tail to exact silence at the end of the sample
    out *= np.clip((CLICK_FRAMES - np.arange(CLICK_FRAMES)) / 400.0, 0, 1)
    out /= np.max(np.abs(out))
    return out * 10 ** (level_db / 20.0)


def write_wav(name, x):
    data = np.round(np.clip(x, -1, 1) * 32767).astype("<i2")
    with wave.open(os.path.join(A.SOUND_OUT, name), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(data.tobytes())


def clicks():
    os.makedirs(A.SOUND_OUT, exist_ok=True)
    # 1: wood block; 2: bright rim click; 3: soft beep. The accent is higher and louder.
    pairs = [
        (dict(freq=1250, partials=[(1, 1.0), (2.76, 0.35)], decay_ms=22, noise_ms=1.2), 1.33),
        (dict(freq=2100, partials=[(1, 1.0), (1.5, 0.4), (3.1, 0.2)], decay_ms=14, noise_ms=2.0), 1.26),
        (dict(freq=880, partials=[(1, 1.0), (2, 0.12)], decay_ms=40, noise_ms=0.4), 1.5),
    ]
    for i, (p, ratio) in enumerate(pairs, start=1):
        write_wav("Metronome%d_click.wav" % i, click(level_db=-9.0, seed=10 * i, **p))
        q = dict(p)
        q["freq"] = p["freq"] * ratio
        write_wav("Metronome%d_accent.wav" % i, click(level_db=-3.0, seed=10 * i + 1, **q))


def fader_handles():
    chrome_handle(128, False, "FaderHandle.png")
    chrome_handle(128, True, "FaderHandle_hover.png")
    chrome_handle(128, False, "FaderHandle_metronome.png")
    chrome_handle(128, True, "FaderHandle_metronome_hover.png")


# In the order a full run renders them; each can be rerun alone by its name.
STEPS = [
    ("drawings", write_svgs),
    ("handles", fader_handles),
    ("logo", lambda: logo("Settings_Logo.png", 276, 300)),
    ("icons", simple_icons),
    ("tuner-background", tuner_background),
    ("tuner", tuner_parts),
    ("clicks", clicks),
]


def main(names):
    unknown = [n for n in names if n not in dict(STEPS)]
    if unknown:
        sys.exit("unknown step %s; the steps are: %s" % (", ".join(unknown), " ".join(n for n, _ in STEPS)))
    t0 = time.time()
    os.makedirs(OUT, exist_ok=True)
    for name, step in STEPS:
        if not names or name in names:
            step()
    print("kit: %.1f s" % (time.time() - t0))


if __name__ == "__main__":
    main(sys.argv[1:])
