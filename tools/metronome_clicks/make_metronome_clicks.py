#!/usr/bin/env python3
"""Writes the metronome's three click/accent pairs into Torvane/resources.

Each file is 16-bit PCM, one channel, 44100 Hz, exactly 9974 frames (about 0.226 s). The sounds
are decaying partials that start at full phase (cosine), so every click has a sharp, sample-exact
onset. Only the standard library is used and nothing is random: rerunning gives the same bytes.

    python3 tools/metronome_clicks/make_metronome_clicks.py
"""

import math
import os
import struct
import wave

RATE = 44100
FRAMES = 9974
HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "Torvane", "resources"))

# (partials as (frequency Hz, relative level, decay time constant s), peak level)
SOUNDS = {
    "Metronome1": {
        # wood block
        "click": ([(1250.0, 1.0, 0.018), (2710.0, 0.45, 0.010), (4630.0, 0.2, 0.006)], 0.5),
        "accent": ([(1650.0, 1.0, 0.022), (3560.0, 0.5, 0.012), (6010.0, 0.2, 0.007)], 0.7),
    },
    "Metronome2": {
        # soft beep
        "click": ([(880.0, 1.0, 0.040), (1760.0, 0.25, 0.025)], 0.45),
        "accent": ([(1320.0, 1.0, 0.045), (2640.0, 0.25, 0.028)], 0.65),
    },
    "Metronome3": {
        # cowbell-like, inharmonic
        "click": ([(540.0, 1.0, 0.060), (800.0, 0.8, 0.050), (1630.0, 0.3, 0.030)], 0.45),
        "accent": ([(587.0, 1.0, 0.070), (845.0, 0.8, 0.060), (1720.0, 0.35, 0.035)], 0.65),
    },
}


def render(partials, peak):
    fade_start = int(FRAMES * 0.85)
    out = []
    for i in range(FRAMES):
        t = i / RATE
        v = sum(level * math.exp(-t / tau) * math.cos(2.0 * math.pi * f * t) for f, level, tau in partials)
        if i >= fade_start:
            v *= 0.5 + 0.5 * math.cos(math.pi * (i - fade_start) / (FRAMES - fade_start))
        out.append(v)
    scale = peak / max(abs(v) for v in out)
    return [int(round(v * scale * 32767.0)) for v in out]


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, pair in SOUNDS.items():
        for kind, (partials, peak) in pair.items():
            path = os.path.join(OUT_DIR, "%s_%s.wav" % (name, kind))
            samples = render(partials, peak)
            with wave.open(path, "wb") as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(struct.pack("<%dh" % len(samples), *samples))
            print(path)


if __name__ == "__main__":
    main()
