"""The four reference amplifier chains the models are trained against (96 kHz).

Channel 1 is the lower-gain channel, channel 2 the high-gain one; each exists with
and without a mid-boost overdrive pedal in front. A chain is coupling high-passes,
interstage filters, asymmetric soft-clipping gain stages, a tone stack, a softly
clipping power stage and an output-transformer/speaker-ish band limit. Every filter
decays far inside the models' receptive field (about 56 ms), so a model of that
length can in principle reproduce its chain exactly.
"""

import numpy as np
from scipy import signal

FS = 96000


# -- filter designs (second-order sections) ----------------------------------

def hp1(fc):
    b, a = signal.butter(1, fc, "highpass", fs=FS)
    return signal.tf2sos(b, a)


def lp1(fc):
    b, a = signal.butter(1, fc, "lowpass", fs=FS)
    return signal.tf2sos(b, a)


def hp2(fc):
    return signal.butter(2, fc, "highpass", fs=FS, output="sos")


def peak(f, gain_db, q):
    a_ = 10 ** (gain_db / 40)
    w0 = 2 * np.pi * f / FS
    alpha = np.sin(w0) / (2 * q)
    b = [1 + alpha * a_, -2 * np.cos(w0), 1 - alpha * a_]
    a = [1 + alpha / a_, -2 * np.cos(w0), 1 - alpha / a_]
    return signal.tf2sos(b, a)


def shelf(f, gain_db, high):
    a_ = 10 ** (gain_db / 40)
    w0 = 2 * np.pi * f / FS
    alpha = np.sin(w0) / 2 * np.sqrt(2)   # slope 1
    c = np.cos(w0)
    s = 1 if high else -1
    b = [a_ * ((a_ + 1) + s * (a_ - 1) * c + 2 * np.sqrt(a_) * alpha),
         -2 * s * a_ * ((a_ - 1) + s * (a_ + 1) * c),
         a_ * ((a_ + 1) + s * (a_ - 1) * c - 2 * np.sqrt(a_) * alpha)]
    a = [(a_ + 1) - s * (a_ - 1) * c + 2 * np.sqrt(a_) * alpha,
         2 * s * ((a_ - 1) - s * (a_ + 1) * c),
         (a_ + 1) - s * (a_ - 1) * c - 2 * np.sqrt(a_) * alpha]
    return signal.tf2sos(b, a)


def cascade(*sections):
    return np.vstack(sections)


# -- nonlinearities ------------------------------------------------------------

def asym_clip(x, neg_softness):
    """Positive half clips like tanh, negative half later and softer (slope 1 at 0
    on both sides): a triode-ish stage that adds even harmonics."""
    k = neg_softness
    return np.where(x >= 0, np.tanh(x), np.tanh(k * x) / k)


def biased_clip(x, bias):
    """tanh around an operating point; zero in, zero out."""
    return (np.tanh(x + bias) - np.tanh(bias)) / (1 - np.tanh(bias) ** 2)


# -- chains --------------------------------------------------------------------

class Stage:
    def __init__(self, sos, gain, clip):
        self.sos = sos
        self.gain = gain
        self.clip = clip


class Chain:
    """Filters, then gain and clip, stage after stage, then an output filter."""

    def __init__(self, name, stages, out_sos, pedal=None):
        self.name = name
        self.stages = stages
        self.out_sos = out_sos
        self.pedal = pedal
        self.drive = 1.0        # calibrated scalar in front of the amp
        self.out_level = 1.0    # calibrated scalar at the end

    def __call__(self, x):
        y = np.asarray(x, dtype=np.float64)
        if self.pedal is not None:
            y = self.pedal(y)
        y = y * self.drive
        for st in self.stages:
            y = signal.sosfilt(st.sos, y)
            y = st.clip(st.gain * y)
        y = signal.sosfilt(self.out_sos, y)
        return y * self.out_level


class MidBoostPedal:
    """Overdrive of the classic mid-hump kind: the clipped part is high-passed
    around 700 Hz and added to the clean signal, then a tone low-pass and level."""

    def __init__(self, drive, level):
        self.drive = drive
        self.level = level
        self.pre = hp1(20.0)
        self.branch = cascade(hp1(720.0), lp1(6000.0))
        self.tone = cascade(lp1(3200.0), hp1(40.0))

    def __call__(self, x):
        x = signal.sosfilt(self.pre, x)
        d = signal.sosfilt(self.branch, x) * self.drive
        d = biased_clip(d, 0.15) * 0.45
        return signal.sosfilt(self.tone, x + d) * self.level


def channel1(pedal):
    stages = [
        Stage(cascade(hp1(25.0), lp1(15000.0)), 1.0, lambda v: asym_clip(v, 0.45)),
        Stage(cascade(hp1(90.0), peak(1000.0, 2.5, 0.7)), 6.0, lambda v: asym_clip(v, 0.65)),
        Stage(cascade(shelf(120.0, 1.5, False), peak(450.0, -4.0, 0.6), shelf(2500.0, 4.0, True)),
              1.5, lambda v: biased_clip(v, 0.1)),
    ]
    out = cascade(hp1(60.0), peak(100.0, 2.0, 1.0), lp1(7500.0), lp1(10000.0))
    return Chain("ch1" + ("_pedal" if pedal else ""), stages, out,
                 MidBoostPedal(drive=14.0, level=1.6) if pedal else None)


def channel2(pedal):
    stages = [
        Stage(cascade(hp1(25.0), lp1(12000.0)), 1.0, lambda v: asym_clip(v, 0.45)),
        Stage(cascade(hp1(160.0), lp1(8000.0)), 8.0, lambda v: asym_clip(v, 0.55)),
        Stage(cascade(hp1(60.0), lp1(7000.0)), 5.0, lambda v: asym_clip(v, 0.7)),
        Stage(cascade(shelf(100.0, 3.0, False), peak(600.0, -6.0, 0.5), shelf(3000.0, 3.0, True)),
              1.2, lambda v: biased_clip(v, 0.08)),
    ]
    out = cascade(hp1(50.0), peak(110.0, 3.0, 1.2), lp1(6500.0), lp1(9000.0))
    return Chain("ch2" + ("_pedal" if pedal else ""), stages, out,
                 MidBoostPedal(drive=10.0, level=1.4) if pedal else None)


# -- measurements ----------------------------------------------------------------

THD_FREQ = 220.0
TYPICAL_DI_PEAK = 0.25   # a firmly picked note on a typical pickup, about -12 dBFS


def sine(amplitude, seconds=1.1, freq=THD_FREQ):
    t = np.arange(int(seconds * FS)) / FS
    return amplitude * np.sin(2 * np.pi * freq * t)


def thd(y, freq=THD_FREQ, harmonics=20):
    """THD of the last second of y (an integer number of cycles at 220 Hz)."""
    seg = y[-FS:]
    spec = np.abs(np.fft.rfft(seg))
    f = int(round(freq))
    fund = spec[f]
    harm = np.sqrt(sum(spec[f * h] ** 2 for h in range(2, harmonics + 1) if f * h < len(spec)))
    return harm / (fund + 1e-20)


def thd_plus_noise(y, freq=THD_FREQ):
    """Everything but the fundamental over the fundamental, last second of y."""
    seg = y[-FS:] - np.mean(y[-FS:])
    spec = np.abs(np.fft.rfft(seg))
    f = int(round(freq))
    rest = np.sqrt(max(0.0, np.sum(spec ** 2) - spec[f] ** 2))
    return rest / (spec[f] + 1e-20)


def harmonic_ratio(y, fundamentals_hz, start=0.3, seconds=1.0):
    """Harmonic-to-fundamental ratio of a strummed chord (see guitar_synth.open_chord_strum):
    square root of the energy above 30 Hz outside +-4 Hz of the chord's fundamentals over
    the energy at them, in a Hann window from `start` on."""
    seg = y[int(start * FS):int((start + seconds) * FS)]
    spec = np.abs(np.fft.rfft(seg * np.hanning(len(seg)))) ** 2
    freqs = np.fft.rfftfreq(len(seg), 1.0 / FS)
    fund = np.zeros(len(spec), dtype=bool)
    for f in fundamentals_hz:
        fund |= np.abs(freqs - f) < 4.0
    rest = (freqs > 30.0) & ~fund
    return float(np.sqrt(np.sum(spec[rest]) / (np.sum(spec[fund]) + 1e-30)))


def db_to_gain(db):
    return 10 ** (db / 20)


def thd_curve(process, in_min_db, in_max_db, knobs, measure=thd):
    return [measure(process(sine(TYPICAL_DI_PEAK * db_to_gain(in_min_db + (in_max_db - in_min_db) * k))))
            for k in knobs]


def calibrate(chain, in_min_db, in_max_db, onset_knob, onset_thd=0.03, out_peak=0.5):
    """Sets the chain's drive so that a typical note reaches `onset_thd` at
    `onset_knob`, and its output level so that full gain peaks at `out_peak`."""
    level = TYPICAL_DI_PEAK * db_to_gain(in_min_db + (in_max_db - in_min_db) * onset_knob)
    lo, hi = -60.0, 60.0
    chain.out_level = 1.0
    for _ in range(40):
        mid = 0.5 * (lo + hi)
        chain.drive = db_to_gain(mid)
        if thd(chain(sine(level))) < onset_thd:
            lo = mid
        else:
            hi = mid
    chain.drive = db_to_gain(0.5 * (lo + hi))
    loud = chain(sine(TYPICAL_DI_PEAK * db_to_gain(in_max_db)))
    chain.out_level = out_peak / np.max(np.abs(loud[-FS:]))
    return chain
