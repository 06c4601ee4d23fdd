"""Synthetic guitar DI material at 96 kHz.

Additive plucked strings (inharmonic partials, frequency-dependent decay, pick and
pickup position combs, pick click, resonant pickup low-pass) arranged into single
notes across the neck, strummed chords, palm-muted chugs, bends, slides, sine
sweeps, held tones and near-silent gaps. Everything comes from a seeded generator, so the
material is the same on every run.
"""

import numpy as np
from scipy import signal

FS = 96000
OPEN_STRINGS_HZ = [82.41, 110.0, 146.83, 196.0, 246.94, 329.63]
PEAK_LEVEL = 0.5          # loudest picking of the material, about -6 dBFS like a hot DI
NOISE_FLOOR = 10 ** (-96 / 20)


def rbj_lowpass(fc, q, fs=FS):
    w0 = 2 * np.pi * fc / fs
    alpha = np.sin(w0) / (2 * q)
    cw = np.cos(w0)
    b = np.array([(1 - cw) / 2, 1 - cw, (1 - cw) / 2])
    a = np.array([1 + alpha, -2 * cw, 1 - alpha])
    return b / a[0], a / a[0]


def pluck(rng, f0, dur, level, mute=False, pitch_curve=None):
    """One plucked string. pitch_curve: per-sample frequency multiplier or None."""
    n = int(dur * FS)
    t = np.arange(n) / FS
    pos = rng.uniform(0.08, 0.3)          # where the pick hits, fraction of the string
    pickup = rng.uniform(0.05, 0.22)      # where the pickup sits
    inharm = rng.uniform(2e-5, 1.5e-4)
    if mute:
        t60 = rng.uniform(0.06, 0.18)
        bright_hz = rng.uniform(1200, 2500)
    else:
        t60 = rng.uniform(1.2, 4.0) * (110.0 / max(f0, 80.0)) ** 0.3
        bright_hz = rng.uniform(3000, 7000) * (0.6 + 0.4 * level)
    if pitch_curve is None:
        phase_base = 2 * np.pi * f0 * t
    else:
        phase_base = 2 * np.pi * f0 * np.cumsum(pitch_curve[:n]) / FS
    out = np.zeros(n)
    max_h = int(min(48, 11000 / f0))
    for h in range(1, max_h + 1):
        fh = h * np.sqrt(1 + inharm * h * h)
        amp = np.sin(np.pi * h * pos) * abs(np.sin(np.pi * h * pickup)) / h ** 0.9
        amp *= np.exp(-h * f0 / bright_hz)
        if abs(amp) < 1e-4:
            continue
        decay = t60 / (1 + (h * f0 / 1800.0) ** 1.3)
        m = min(n, int(decay * 1.6 * FS) + 1)   # -100 dB or so, no need to go further
        env = np.exp(-6.9 * t[:m] / decay)
        out[:m] += amp * env * np.sin(fh * phase_base[:m] + rng.uniform(0, 2 * np.pi))
    attack = int(rng.uniform(0.0008, 0.003) * FS)
    out[:attack] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(attack) / attack)
    click_n = int(0.004 * FS)
    click = rng.standard_normal(click_n) * np.exp(-np.arange(click_n) / (0.0007 * FS))
    click = signal.lfilter(*rbj_lowpass(rng.uniform(2500, 6000), 0.7), click)
    out[:min(n, click_n)] += 0.05 * click[:min(n, click_n)]
    release = min(n, int(0.01 * FS))
    out[n - release:] *= np.linspace(1, 0, release)   # a finger stops the string
    peak = np.max(np.abs(out)) + 1e-12
    return level * out / peak


def chord_frets(rng):
    shapes = [
        [0, 2, 2, 1, 0, 0], [None, 0, 2, 2, 2, 0], [None, None, 0, 2, 3, 2],
        [3, 2, 0, 0, 0, 3], [0, 2, 2, 0, 0, 0], [None, 3, 2, 0, 1, 0],
        [1, 3, 3, 2, 1, 1], [None, 1, 3, 3, 3, 1], [0, 2, 2, None, None, None],
        [None, 0, 2, 2, None, None], [3, 5, 5, None, None, None],
    ]
    shape = shapes[rng.integers(len(shapes))]
    shift = int(rng.integers(0, 8)) if shape[0] != 0 or rng.random() < 0.5 else 0
    return [(s, f + shift) for s, f in enumerate(shape) if f is not None]


def note_hz(string, fret):
    return OPEN_STRINGS_HZ[string] * 2 ** (fret / 12)


def add(buf, pos, x):
    end = min(len(buf), pos + len(x))
    if end > pos:
        buf[pos:end] += x[:end - pos]


def sine_sweep(rng, dur, level):
    n = int(dur * FS)
    f1, f2 = rng.uniform(40, 120), rng.uniform(2500, 5000)   # the guitar's own range
    if rng.random() < 0.5:
        f1, f2 = f2, f1
    t = np.arange(n) / FS
    k = np.log(f2 / f1)
    phase = 2 * np.pi * f1 * dur / k * (np.exp(t / dur * k) - 1)
    fade = np.minimum(1, np.minimum(t, dur - t) / 0.02)
    return level * np.sin(phase) * fade


def held_tone(rng, dur, level):
    """A steady sine: saturation of sustained notes is what the ear judges first."""
    n = int(dur * FS)
    t = np.arange(n) / FS
    f = np.exp(rng.uniform(np.log(70.0), np.log(1500.0)))
    fade = np.minimum(1, np.minimum(t / 0.02, (dur - t) / 0.03))
    return level * np.sin(2 * np.pi * f * t + rng.uniform(0, 2 * np.pi)) * np.clip(fade, 0, 1)


def phrase(rng, seconds):
    """A random performance of the given length."""
    n = int(seconds * FS)
    buf = np.zeros(n + FS * 5)
    pos = int(0.05 * FS)
    while pos < n:
        kind = rng.random()
        vel = 10 ** (rng.uniform(-26, 0) / 20)
        if kind < 0.42:                                   # single notes across the neck
            s, f = int(rng.integers(6)), int(rng.integers(0, 18))
            dur = rng.uniform(0.15, 1.4)
            curve = None
            style = rng.random()
            if style < 0.12:                              # bend up and back
                dn = int((dur + 0.5) * FS)
                b = np.interp(np.arange(dn), [0, dn * 0.3, dn * 0.6, dn], [0, 1, 1, 0.3])
                curve = 2 ** (rng.uniform(1, 2) * b / 12)
            elif style < 0.24:                            # vibrato
                dn = int((dur + 0.5) * FS)
                curve = 2 ** (0.25 * np.sin(2 * np.pi * rng.uniform(4, 7) * np.arange(dn) / FS) / 12)
            elif style < 0.32:                            # slide over a few frets
                dn = int((dur + 0.5) * FS)
                steps = rng.integers(-5, 6)
                curve = 2 ** (np.interp(np.arange(dn), [0, dn * 0.2, dn * 0.5, dn], [0, 0, steps, steps]) / 12)
            add(buf, pos, pluck(rng, note_hz(s, f), dur + 0.5, vel, pitch_curve=curve))
            pos += int(dur * FS)
        elif kind < 0.6:                                  # strummed chord
            strings = chord_frets(rng)
            if rng.random() < 0.35:
                strings = strings[::-1]                   # up-strum
            spread = rng.uniform(0.003, 0.025)
            dur = rng.uniform(0.4, 2.2)
            for i, (s, f) in enumerate(strings):
                v = vel * 10 ** (rng.uniform(-4, 0) / 20)
                add(buf, pos + int(i * spread * FS), pluck(rng, note_hz(s, f), dur + 0.4, v))
            pos += int(dur * FS)
        elif kind < 0.76:                                 # palm-muted chugs
            step = 60.0 / rng.uniform(100, 190) / rng.choice([2, 4])
            count = int(rng.integers(4, 17))
            root = int(rng.integers(0, 8))
            power = rng.random() < 0.6
            for i in range(count):
                v = vel * 10 ** (rng.uniform(-5, 0) / 20)
                add(buf, pos, pluck(rng, note_hz(0, root), step * 1.5, v, mute=True))
                if power:
                    add(buf, pos + int(0.002 * FS), pluck(rng, note_hz(1, root + 2), step * 1.5, v * 0.8, mute=True))
                pos += int(step * FS)
        elif kind < 0.88:                                 # sine sweep
            dur = rng.uniform(0.8, 2.0)
            add(buf, pos, sine_sweep(rng, dur, vel * 0.6))
            pos += int((dur + 0.05) * FS)
        elif kind < 0.94:                                 # held tones, sometimes two at once
            dur = rng.uniform(0.3, 1.2)
            add(buf, pos, held_tone(rng, dur, vel * 0.6))
            if rng.random() < 0.3:
                add(buf, pos, held_tone(rng, dur, vel * 0.4))
            pos += int((dur + 0.05) * FS)
        else:                                             # let everything ring out or stop
            pos += int(rng.uniform(0.2, 1.0) * FS)
            if rng.random() < 0.5:
                buf[pos - int(0.15 * FS):pos] *= np.linspace(1, 0, int(0.15 * FS)) ** 2
                buf[pos:] = 0.0
    buf = buf[:n]
    buf = buf / (np.max(np.abs(buf)) + 1e-12) * PEAK_LEVEL
    buf = signal.lfilter(*rbj_lowpass(rng.uniform(3500, 4500), 1.4), buf)   # pickup resonance
    buf += NOISE_FLOOR * rng.standard_normal(n)
    return buf


def listening_phrase():
    """A fixed little riff: a chord, palm-muted chugs, a lead line with a bend."""
    rng = np.random.default_rng(20240611)
    n = int(6.0 * FS)
    buf = np.zeros(n + FS * 3)
    pos = int(0.05 * FS)
    for s, f in [(0, 0), (1, 2), (2, 2), (3, 1), (4, 0), (5, 0)]:    # open E major
        add(buf, pos + s * int(0.012 * FS), pluck(rng, note_hz(s, f), 1.6, 0.9))
    pos += int(1.4 * FS)
    step = 60.0 / 140 / 2
    for i in range(8):
        add(buf, pos, pluck(rng, note_hz(0, 0), step * 1.5, 0.8, mute=True))
        add(buf, pos + int(0.002 * FS), pluck(rng, note_hz(1, 2), step * 1.5, 0.6, mute=True))
        pos += int(step * FS)
    for fret, dur in [(5, 0.25), (7, 0.25), (8, 0.25), (7, 0.25), (5, 0.5)]:
        add(buf, pos, pluck(rng, note_hz(3, fret), dur + 0.3, 0.7))
        pos += int(dur * FS)
    dn = int(1.8 * FS)
    bend = 2 ** (2 * np.interp(np.arange(dn), [0, dn * 0.15, dn], [0, 1, 1]) / 12)
    add(buf, pos, pluck(rng, note_hz(4, 8), 1.8, 1.0, pitch_curve=bend))
    buf = buf[:n]
    buf = buf / np.max(np.abs(buf)) * 0.3
    buf = signal.lfilter(*rbj_lowpass(4000, 1.4), buf)
    return buf + NOISE_FLOOR * rng.standard_normal(n)


OPEN_E_MAJOR = [(0, 0), (1, 2), (2, 2), (3, 1), (4, 0), (5, 0)]


def open_chord_strum(peak=0.25, seconds=1.4):
    """A down-strummed open E major chord of pure decaying strings (fundamentals
    only, 12 ms apart), so that everything else a chain adds is its own distortion."""
    n = int(seconds * FS)
    t = np.arange(n) / FS
    x = np.zeros(n)
    for i, (s, f) in enumerate(OPEN_E_MAJOR):
        d = int(i * 0.012 * FS)
        tt = t[:n - d]
        x[d:] += np.sin(2 * np.pi * note_hz(s, f) * tt) * np.exp(-tt / 1.5) * np.minimum(1.0, tt / 0.002)
    return peak * x / np.max(np.abs(x))


def open_chord_hz():
    return [note_hz(s, f) for s, f in OPEN_E_MAJOR]


def _held_material(seed, seconds, level_range_db, duration_range, single_below, pair_below):
    """Held notes one after another: single tones (a share `single_below` of them), two-tone
    pairs (up to a share `pair_below`) and ringing chords (the rest), at picking levels drawn from
    `level_range_db` below the peak, each lasting a time drawn from `duration_range`."""
    rng = np.random.default_rng(seed)
    n = int(seconds * FS)
    buf = np.zeros(n + FS * 4)
    pos = int(0.02 * FS)
    while pos < n:
        kind = rng.random()
        level = PEAK_LEVEL * 10 ** (rng.uniform(*level_range_db) / 20)
        dur = rng.uniform(*duration_range)
        if kind < single_below:
            add(buf, pos, held_tone(rng, dur, level))
        elif kind < pair_below:
            add(buf, pos, held_tone(rng, dur, level * 0.6))
            add(buf, pos, held_tone(rng, dur, level * 0.4))
        else:
            for i, (s, f) in enumerate(chord_frets(rng)):
                add(buf, pos + int(i * 0.008 * FS), pluck(rng, note_hz(s, f), dur + 0.4, level * 0.7))
        pos += int((dur + rng.uniform(0.03, 0.15)) * FS)
    buf = buf[:n]
    return buf + NOISE_FLOOR * rng.standard_normal(n)


def tone_material(seconds=40.0):
    """Sustained material for the second training phase: held tones, two-tone pairs
    and ringing chords at picking levels up to a hot DI, where a model
    otherwise learns decaying plucks far better than steady saturation."""
    return _held_material(3003, seconds, (-26, 0), (0.3, 1.0), 0.6, 0.75)


def loud_tone_material(seconds=30.0):
    """Long held notes near the loudest picking (the top 8 dB): single tones over the
    guitar's range, two-tone pairs and ringing chords, 0.6 to 1.6 s each. With the gains of
    the top of the knob they are what a held note at full gain is made of."""
    return _held_material(4004, seconds, (-8, 0), (0.6, 1.6), 0.6, 0.8)


def make_material(train_seconds=75.0, val_seconds=12.0):
    train = phrase(np.random.default_rng(1001), train_seconds)
    val = phrase(np.random.default_rng(2002), val_seconds)
    return train, val, listening_phrase()
