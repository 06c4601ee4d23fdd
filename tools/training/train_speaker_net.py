#!/usr/bin/python3
"""Trains the speaker-dynamics network (2 inputs, 16, 16, 1 output) and writes it
in RTNeural's JSON layout.

    /usr/bin/python3 tools/training/train_speaker_net.py [--out DIR]

The module runs, per sample at any host rate, with x the driven input and s its
state:  y = net(x, s);  m = s + (96000 / rate) * y;  s = lowpass(m);
out = x + amount * (s - x).  The network is trained to the increment of a
loudspeaker-like follower at 96 kHz:

    y = a(x) * (c(x) - s),   c(x) = T tanh(x / T),   a(x) = A0 / (1 + (x / S)^2)

c is the cone's soft excursion limit (compression of loud peaks) and a its
tracking rate: about 3 kHz of bandwidth at small signals, narrowing as the
drive grows (loud passages get darker and softer, as a pushed speaker does).
Because dy/ds = -a(x) lies in [-A0, 0) and A0 * 96000 / 22050 < 1, every step
is a convex blend of the old state and c(x): the recurrence cannot run away at
any host rate from 22.05 to 192 kHz. Training keeps dy/ds inside that band.
All biases are zero, which makes the network odd: silence maps to exactly zero,
so the state cannot creep to a DC offset.
"""

import argparse
import json
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import wavenet as wn   # noqa: E402  (fast tanh)

RESOURCE = "Cab1960Vintage_best_data_2x16.json"
T_LIMIT = 6.0
S_KNEE = 12.0
A0 = 0.2
DYDS_MIN = -0.225          # 0.225 * 96000 / 22050 < 1: no overshoot at the lowest host rate
X_RANGE = 48.0
S_RANGE = 1.25 * T_LIMIT
RATES = [22050, 44100, 48000, 88200, 96000, 176400, 192000]
DRIVE_DB, OUT_BOOST_DB, AMOUNT = 20.0, 2.8, 0.4


def target(x, s):
    return A0 / (1 + (x / S_KNEE) ** 2) * (T_LIMIT * np.tanh(x / T_LIMIT) - s)


def sample_inputs(rng, n):
    sign = rng.choice([-1.0, 1.0], n)
    x = np.where(rng.random(n) < 0.5, sign * np.exp(rng.uniform(np.log(1e-3), np.log(X_RANGE), n)),
                 rng.uniform(-X_RANGE, X_RANGE, n))
    near = T_LIMIT * np.tanh(x / T_LIMIT) + rng.normal(0, 1, n) * (0.05 + 0.3 * np.abs(x) / X_RANGE) * T_LIMIT
    s = np.where(rng.random(n) < 0.6, near, rng.uniform(-S_RANGE, S_RANGE, n))
    return x, np.clip(s, -S_RANGE, S_RANGE)


class Net:
    """numpy forward with the engine's fast tanh, from the exported layout."""

    def __init__(self, doc):
        self.layers = [(np.array(l["weights"][0], np.float32), np.array(l["weights"][1], np.float32), l["activation"])
                       for l in doc["layers"]]

    def __call__(self, x, s):
        h = np.stack([np.asarray(x, np.float32), np.asarray(s, np.float32)], axis=-1)
        for kernel, bias, act in self.layers:
            h = h @ kernel + bias
            if act == "tanh":
                h = wn.fast_tanh_np(h.astype(np.float32))
        return h[..., 0]


def lowpass_coefficients(fs):
    wc = 2 * np.pi * 0.42 * fs
    k = wc / np.tan(wc / (2 * fs))
    d = 1 / (k / wc + 1)
    return np.float32(d), np.float32(d), np.float32(d * (1 - k / wc))


def run_recurrence(net, x, fs, amount=AMOUNT):
    """The module's per-sample loop in single precision."""
    rr = np.float32(96000.0 / fs)
    b0, b1, a1 = lowpass_coefficients(fs)
    s = np.float32(0)
    z = np.float32(0)
    out = np.empty(len(x), np.float32)
    states = np.empty(len(x), np.float32)
    amount = np.float32(amount)
    layers = net.layers
    for i, xv in enumerate(np.asarray(x, np.float32)):
        h = np.array([xv, s], np.float32)
        for kernel, bias, act in layers:
            h = h @ kernel + bias
            if act == "tanh":
                h = wn.fast_tanh_np(h)
        m = np.float32(s + rr * h[0])
        s = np.float32(b0 * m + z)
        z = np.float32(b1 * m - a1 * s)
        states[i] = s
        out[i] = xv + amount * (s - xv)
    return out, states


def train(seed=4242, steps=6000):
    import torch
    torch.set_num_threads(1)
    torch.manual_seed(seed)
    rng = np.random.default_rng(seed)
    l1 = torch.nn.Linear(2, 16, bias=False)
    l2 = torch.nn.Linear(16, 16, bias=False)
    l3 = torch.nn.Linear(16, 1, bias=False)
    in_scale = torch.tensor([1.0 / S_KNEE, 1.0 / T_LIMIT])   # folded into the first kernel on export
    out_scale = A0 * T_LIMIT                                  # folded into the last kernel
    params = list(l1.parameters()) + list(l2.parameters()) + list(l3.parameters())
    opt = torch.optim.Adam(params, lr=3e-3)
    sched = torch.optim.lr_scheduler.CosineAnnealingLR(opt, steps, eta_min=2e-5)

    def net(x, s):
        h = torch.stack([x, s], dim=-1) * in_scale
        h = wn.fast_tanh(l1(h))
        h = wn.fast_tanh(l2(h))
        return l3(h)[..., 0] * out_scale

    for step in range(steps):
        x, s = sample_inputs(rng, 4096)
        xt = torch.tensor(x, dtype=torch.float32)
        st = torch.tensor(s, dtype=torch.float32, requires_grad=True)
        yt = torch.tensor(target(x, s), dtype=torch.float32)
        y = net(xt, st)
        fit = (((y - yt) ** 2) / (1e-3 + (A0 * xt) ** 2 + (A0 * st) ** 2)).mean()
        dyds = torch.autograd.grad(y.sum(), st, create_graph=True)[0]
        band = (torch.relu(dyds) ** 2 + torch.relu(DYDS_MIN - dyds) ** 2).mean()
        loss = fit + 100.0 * band
        opt.zero_grad()
        loss.backward()
        opt.step()
        sched.step()
        if step % 1000 == 0 or step == steps - 1:
            print(f"step {step:5d}  fit {fit.item():.3e}  band {band.item():.3e}")

    with torch.no_grad():
        k1 = (l1.weight * in_scale[None, :]).T.numpy()
        k2 = l2.weight.T.numpy()
        k3 = (l3.weight * out_scale).T.numpy()
    return k1, k2, k3


def document(k1, k2, k3):
    def lst(a):
        return [[float(np.float32(v)) for v in row] for row in a]

    def zeros(n):
        return [0.0] * n

    return {
        "in_shape": [None, 2],
        "layers": [
            {"type": "dense", "activation": "tanh", "shape": [None, 16], "weights": [lst(k1), zeros(16)]},
            {"type": "dense", "activation": "tanh", "shape": [None, 16], "weights": [lst(k2), zeros(16)]},
            {"type": "dense", "activation": "", "shape": [None, 1], "weights": [lst(k3), zeros(1)]},
        ],
    }


def document_text(doc):
    """Stable text: shortest float32 round-trip numbers."""
    def fmt(v):
        return wn.format_float(v)

    def mat(m):
        return "[" + ",".join("[" + ",".join(fmt(v) for v in row) + "]" for row in m) + "]"

    parts = []
    for layer in doc["layers"]:
        kernel, bias = layer["weights"]
        parts.append('{"type":"dense","activation":"%s","shape":[null,%d],"weights":[%s,[%s]]}'
                     % (layer["activation"], layer["shape"][1], mat(kernel), ",".join(fmt(v) for v in bias)))
    return '{"in_shape":[null,2],"layers":[\n' + ",\n".join(parts) + "\n]}\n"


def report(net):
    gx, gs = np.meshgrid(np.linspace(-X_RANGE, X_RANGE, 241), np.linspace(-S_RANGE, S_RANGE, 121))
    y = net(gx, gs)
    err = np.abs(y - target(gx, gs))
    eps = 1e-2
    dyds = (net(gx, gs + eps) - net(gx, gs - eps)) / (2 * eps)
    print(f"fit: max abs error {err.max():.4f} (target range {np.abs(target(gx, gs)).max():.2f}); "
          f"dy/ds in [{dyds.min():.4f}, {dyds.max():.4f}]; net(0,0) = {net(0.0, 0.0):.3e}")

    # stability: loud noise, loud low sines, a hard step, then silence, at every host rate
    print("stability (max |state| while driven / max |state| 50 ms after the input stops):")
    ok = True
    for fs in RATES:
        rng = np.random.default_rng(fs)
        n = int(0.15 * fs)
        t = np.arange(n) / fs
        drive = np.concatenate([
            X_RANGE * np.clip(rng.standard_normal(n) / 2, -1, 1),
            X_RANGE * np.sin(2 * np.pi * 60 * t),
            np.full(n // 3, X_RANGE), np.full(n // 3, -X_RANGE),
            np.zeros(int(0.05 * fs))])
        _, states = run_recurrence(net, drive, fs)
        peak = np.max(np.abs(states[:-int(0.05 * fs)]))
        tail = np.max(np.abs(states[-int(0.005 * fs):]))
        good = np.all(np.isfinite(states)) and peak < 1.1 * T_LIMIT and tail < 1e-4
        ok &= bool(good)
        print(f"  {fs:6d} Hz: {peak:.3f} / {tail:.2e} {'ok' if good else 'UNSTABLE'}")

    pre, post = 10 ** (DRIVE_DB / 20), 10 ** ((OUT_BOOST_DB - DRIVE_DB) / 20)
    print(f"level response at the product's settings (drive {DRIVE_DB} dB, boost {OUT_BOOST_DB} dB, amount {AMOUNT}):")
    for fs in (48000, 96000):
        cells = []
        for level_db in (-40, -20, -12, -6, 0):
            for freq in (100, 5000):
                n = int(0.2 * fs)
                x = 10 ** (level_db / 20) * np.sin(2 * np.pi * freq * np.arange(n) / fs)
                out, _ = run_recurrence(net, x * pre, fs)
                g = 20 * np.log10(np.sqrt(np.mean((out[n // 2:] * post) ** 2)) / np.sqrt(np.mean(x[n // 2:] ** 2)))
                cells.append(f"{level_db:+d}dBFS@{freq}Hz {g:+.2f}")
        print(f"  {fs} Hz: " + ", ".join(cells))
    return ok


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(REPO, "Torvane", "resources", "vexa"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    k1, k2, k3 = train()
    text = document_text(document(k1, k2, k3))
    doc = json.loads(text)
    n = sum(np.size(l["weights"][0]) + np.size(l["weights"][1]) for l in doc["layers"])
    assert n == 337, n
    ok = report(Net(doc))
    path = os.path.join(args.out, RESOURCE)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"wrote {path} ({len(text.encode())} bytes, {n} values)")
    if not ok:
        sys.exit("the recurrence is not stable at every rate")


if __name__ == "__main__":
    main()
