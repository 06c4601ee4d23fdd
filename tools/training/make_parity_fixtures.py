#!/usr/bin/python3
"""Writes small input/expected-output pairs for the C++ engine tests.

    /usr/bin/python3 tools/training/make_parity_fixtures.py [--out tests/fixtures/parity]

Reads the committed resources (not the training run), so it can be rerun at any
time. Files are raw little-endian float32:

  <model>_in.f32 / <model>_out.f32   one full and one lighter amp model. The input
      starts with SETTLE zeros; the output is the trained network (torch, float32)
      as if an endless run of zeros preceded the input, so an engine that starts
      from cleared buffers and one that was warmed up on silence both agree with
      it from sample SETTLE on (earlier samples are listed too).
  speaker_net_in.f32 / speaker_net_out.f32   network alone: pairs (x, s)
      interleaved, one output each.
  speaker_recurrence_48k_in.f32 / _out.f32   the full per-sample loop at 48 kHz,
      amount 0.4, on an already driven signal (pre- and post-gain not applied).
"""

import argparse
import json
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import guitar_synth as gs          # noqa: E402
import train_speaker_net as sn     # noqa: E402
import wavenet as wn               # noqa: E402

SETTLE = 8192
SIGNAL = 4096
MODELS = [("Ch2_tarvika1NoPedlarge", -52.0, 7.0), ("Ch1_NoPed_Gain07_EQv1_tarvika1small2", -30.0, 10.0)]
KNOB = 0.75


def save(path, x):
    np.asarray(x, dtype="<f4").tofile(path)


def main():
    import torch
    torch.set_num_threads(1)
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(REPO, "tests", "fixtures", "parity"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    res = os.path.join(REPO, "Torvane", "resources")

    phrase = gs.listening_phrase()
    onset = int(1.38 * gs.FS)                 # just before the palm-muted chugs start
    di = phrase[onset:onset + SIGNAL]
    for name, lo, hi in MODELS:
        with open(os.path.join(res, name + ".nam"), encoding="utf-8") as f:
            doc = json.load(f)
        model = wn.WaveNet.from_nam(doc)
        rf = model.receptive_field
        x = np.concatenate([np.zeros(SETTLE), di * 10 ** ((lo + KNOB * (hi - lo)) / 20)]).astype(np.float32)
        with torch.no_grad():
            padded = np.concatenate([np.zeros(2 * rf, np.float32), x])
            y = model(torch.from_numpy(padded)[None])[0].numpy()[-len(x):]
        ref = wn.forward_reference(doc["config"], doc["weights"], np.concatenate([np.zeros(rf), x]))[rf:]
        diff = np.max(np.abs(y[SETTLE:] - ref[SETTLE:]))
        save(os.path.join(args.out, f"{name}_in.f32"), x)
        save(os.path.join(args.out, f"{name}_out.f32"), y)
        print(f"{name}: {len(x)} samples, output peak {np.max(np.abs(y[SETTLE:])):.4f}, "
              f"float32 vs float64 reference max difference {diff:.2e}")

    with open(os.path.join(res, "vexa", sn.RESOURCE), encoding="utf-8") as f:
        net = sn.Net(json.load(f))
    rng = np.random.default_rng(99)
    xs, ss = sn.sample_inputs(rng, 1024)
    pairs = np.stack([xs, ss], axis=1).astype(np.float32)
    save(os.path.join(args.out, "speaker_net_in.f32"), pairs.reshape(-1))
    save(os.path.join(args.out, "speaker_net_out.f32"), net(pairs[:, 0], pairs[:, 1]))

    fs = 48000
    t = np.arange(4800) / fs
    drive = 10 ** (sn.DRIVE_DB / 20)
    x = drive * np.concatenate([0.05 * np.sin(2 * np.pi * 220 * t[:2400]),
                                1.5 * np.sin(2 * np.pi * 110 * t[:2400]) * np.exp(-t[:2400] * 8)])
    x = x.astype(np.float32)
    out, _ = sn.run_recurrence(net, x, fs)
    save(os.path.join(args.out, "speaker_recurrence_48k_in.f32"), x)
    save(os.path.join(args.out, "speaker_recurrence_48k_out.f32"), out)
    print(f"speaker network: 1024 pairs; recurrence at {fs} Hz: {len(x)} samples")


if __name__ == "__main__":
    main()
