#!/usr/bin/python3
"""Synthesises the two built-in cabinet impulse responses.

    /usr/bin/python3 tools/training/make_cab_irs.py [--out DIR]

Each response is a cascade of minimum-phase sections (so the whole response is
minimum phase): a resonant low cut where the closed box stiffens the cone, a
low-mid dip, cone break-up peaks and notches, a presence peak, a steep top
roll-off, and one early reflection from the mic distance (a comb whose echo is
weaker than the direct sound, which keeps the response minimum phase). The
"Vintage" cabinet is smaller and darker than the "Modern" one.

Files: mono 32-bit IEEE float WAV at 96 kHz, 23104 frames, 94388 bytes each
(a LIST/INFO chunk naming the tool and a JUNK pad bring every file to that size).
"""

import argparse
import os
import struct

import numpy as np
from scipy import signal

FS = 96000
FRAMES = 23104
FILE_BYTES = 94388
HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))


def peak(f, gain_db, q):
    a_ = 10 ** (gain_db / 40)
    w0 = 2 * np.pi * f / FS
    alpha = np.sin(w0) / (2 * q)
    b = [1 + alpha * a_, -2 * np.cos(w0), 1 - alpha * a_]
    a = [1 + alpha / a_, -2 * np.cos(w0), 1 - alpha / a_]
    return signal.tf2sos(b, a)


def resonant_highpass(f, q):
    w0 = 2 * np.pi * f / FS
    alpha = np.sin(w0) / (2 * q)
    c = np.cos(w0)
    b = [(1 + c) / 2, -(1 + c), (1 + c) / 2]
    a = [1 + alpha, -2 * c, 1 - alpha]
    return signal.tf2sos(b, a)


CABINETS = {
    "KRV450_IR_Modern_v6.wav": {
        "comment": "Modern: closed 4x12-style box, tight low end, forward presence",
        "low_cut": [(78.0, 1.3), (45.0, 0.7)],
        "peaks": [(105.0, 2.5, 1.4), (420.0, -3.0, 1.0), (1500.0, 2.0, 2.5), (2600.0, 5.0, 1.6),
                  (3300.0, -4.0, 5.0), (4200.0, 3.0, 2.5), (5200.0, -5.0, 4.0)],
        "top": (6500.0, 8),
        "reflection": (0.00042, 0.28),
        "ripple_seed": 61,
    },
    "KRV450_IR_Vintage_v7.wav": {
        "comment": "Vintage: open-backed 2x12-style box, softer lows, darker top",
        "low_cut": [(95.0, 0.9), (50.0, 0.7)],
        "peaks": [(130.0, 1.5, 1.0), (700.0, 1.5, 0.8), (1200.0, 3.0, 1.5), (2100.0, 3.5, 1.8),
                  (2800.0, -5.0, 4.0), (3500.0, 1.5, 3.0), (4300.0, -6.0, 3.0)],
        "top": (4200.0, 8),
        "reflection": (0.00065, 0.35),
        "ripple_seed": 77,
    },
}


def cabinet_response(cab):
    sections = [resonant_highpass(f, q) for f, q in cab["low_cut"]]
    sections += [peak(f, g, q) for f, g, q in cab["peaks"]]
    rng = np.random.default_rng(cab["ripple_seed"])
    for f in np.geomspace(900.0, 5500.0, 9):       # cone break-up: small irregular peaks and dips
        sections.append(peak(f * rng.uniform(0.92, 1.08), rng.uniform(-2.0, 2.0), rng.uniform(3.0, 8.0)))
    fc, order = cab["top"]
    sections.append(signal.butter(order, fc, "lowpass", fs=FS, output="sos"))
    sections.append(signal.butter(2, 9000.0, "lowpass", fs=FS, output="sos"))
    sos = np.vstack(sections)
    impulse = np.zeros(FRAMES)
    impulse[0] = 1.0
    h = signal.sosfilt(sos, impulse)
    delay_s, gain = cab["reflection"]
    d = int(round(delay_s * FS))
    h[d:] += gain * h[:-d]
    fade = int(0.05 * FS)                          # the tail is far below -100 dB; fade it to exact zero
    h[-fade:] *= 0.5 + 0.5 * np.cos(np.pi * np.arange(fade) / fade)
    return (h / np.max(np.abs(h)) * 0.9).astype(np.float32)


def chunk(tag, payload):
    if len(payload) % 2:
        payload += b"\0"
    return tag + struct.pack("<I", len(payload)) + payload


def wav_bytes(samples, comment):
    fmt = chunk(b"fmt ", struct.pack("<HHIIHHH", 3, 1, FS, FS * 4, 4, 32, 0))
    fact = chunk(b"fact", struct.pack("<I", len(samples)))
    info = b"INFO" + chunk(b"ISFT", b"Tarvik Audio cabinet IR generator\0") + chunk(b"ICMT", comment.encode() + b"\0")
    listing = chunk(b"LIST", info)
    data = chunk(b"data", samples.astype("<f4").tobytes())
    head = 12 + len(fmt) + len(fact) + len(listing) + len(data)
    pad = FILE_BYTES - head - 8
    if pad < 0 or pad % 2:
        raise ValueError("cannot pad the IR file to its size")
    body = b"WAVE" + fmt + fact + listing + chunk(b"JUNK", b"\0" * pad) + data
    out = b"RIFF" + struct.pack("<I", len(body)) + body
    assert len(out) == FILE_BYTES
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(REPO, "Torvane", "resources"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, cab in CABINETS.items():
        h = cabinet_response(cab)
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(wav_bytes(h, cab["comment"]))
        w, H = signal.freqz(h.astype(np.float64), worN=[100, 500, 1000, 2500, 4000, 6000, 8000, 12000], fs=FS)
        print(name, " ".join(f"{int(f)}Hz:{20 * np.log10(abs(v)):.1f}" for f, v in zip(w, H)))


if __name__ == "__main__":
    main()
