#!/usr/bin/python3
"""Writes the neural engine's parity fixtures: small NAM model files with seeded random weights
and the output PyTorch computes for them.

    /usr/bin/python3 tools/model_bench/make_engine_fixtures.py [--out tests/libs/fixtures]

For every model <name> it writes <name>.nam (the model file), <name>_in.f32 (input, little-endian
float32) and <name>_out_exact.f32 / <name>_out_fast.f32 (expected output with the exact tanh and
with the product's fast tanh). Expected outputs are computed in float64 by torch's own
convolution and LSTM, as if an endless run of silence preceded the input: the network first
runs on `settle` zeros (the WaveNet receptive field, or 0.5 s for an LSTM) from cleared history
and initial states, which is how the engine starts.
"""

import argparse
import json
import os

import numpy as np
import torch

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))

FULL_DILATIONS = [1, 1, 3, 11, 29, 83, 233] * 3
LIGHT_DILATIONS = [1, 2, 5, 11, 23, 53, 113] + [1, 2, 5, 11, 23, 47, 109, 241] * 2
NUM_SAMPLES = 2048


def fast_tanh(x):
    xc = torch.clamp(x, -6.3, 6.3)
    x2 = xc * xc
    p = xc * (34459425.0 + x2 * (4729725.0 + x2 * (135135.0 + x2 * (990.0 + x2))))
    q = 34459425.0 + x2 * (16216200.0 + x2 * (945945.0 + x2 * (13860.0 + 45.0 * x2)))
    return torch.clamp(p / q, -1.0, 1.0)


def activation(name, fast):
    if name == "Tanh":
        return fast_tanh if fast else torch.tanh
    return {
        "Fasttanh": fast_tanh,
        "ReLU": torch.relu,
        "LeakyReLU": lambda x: torch.nn.functional.leaky_relu(x, 0.01),
        "Sigmoid": torch.sigmoid,
        "Hardtanh": lambda x: torch.clamp(x, -1.0, 1.0),
        "SiLU": torch.nn.functional.silu,
        "Hardswish": torch.nn.functional.hardswish,
    }[name]


def wavenet_weight_shapes(config):
    """(name, shape) of every weight tensor in file order."""
    shapes = []
    for ai, a in enumerate(config["layers"]):
        c, cz = a["channels"], a["channels"] * (2 if a["gated"] else 1)
        shapes.append((f"a{ai}.rechannel", (c, a["input_size"], 1)))
        for li, _ in enumerate(a["dilations"]):
            shapes += [(f"a{ai}.l{li}.conv_w", (cz, c, a["kernel_size"])), (f"a{ai}.l{li}.conv_b", (cz,)),
                       (f"a{ai}.l{li}.mixin", (cz, a["condition_size"], 1)),
                       (f"a{ai}.l{li}.w1x1", (c, c, 1)), (f"a{ai}.l{li}.b1x1", (c,))]
        shapes.append((f"a{ai}.head_w", (a["head_size"], c, 1)))
        if a["head_bias"]:
            shapes.append((f"a{ai}.head_b", (a["head_size"],)))
    shapes.append(("head_scale", ()))
    return shapes


def random_wavenet_weights(config, rng):
    flat = []
    for name, shape in wavenet_weight_shapes(config):
        if name == "head_scale":
            flat.append(np.array([config["head_scale"]]))
            continue
        fan_in = int(np.prod(shape[1:])) if len(shape) > 1 else 1
        scale = 1.0 / np.sqrt(max(fan_in, 1))
        if name.endswith("_b"):
            scale = 0.1
        flat.append(rng.normal(0.0, scale, size=int(np.prod(shape))))
    return np.concatenate(flat).astype(np.float32)


def wavenet_forward(config, weights, x, fast):
    w = torch.tensor(weights, dtype=torch.float64)
    pos = 0

    def take(shape):
        nonlocal pos
        n = int(np.prod(shape)) if shape else 1
        t = w[pos:pos + n].reshape(shape)
        pos += n
        return t

    cond = torch.tensor(x, dtype=torch.float64)[None, None, :]
    array_input = cond
    head_prev = None
    for a in config["layers"]:
        c = a["channels"]
        act = activation(a["activation"], fast)
        h = torch.nn.functional.conv1d(array_input, take((c, a["input_size"], 1)))
        head = torch.zeros_like(h) if head_prev is None else head_prev
        for d in a["dilations"]:
            cz = 2 * c if a["gated"] else c
            k = a["kernel_size"]
            conv_w, conv_b = take((cz, c, k)), take((cz,))
            mixin = take((cz, a["condition_size"], 1))
            w1, b1 = take((c, c, 1)), take((c,))
            z = torch.nn.functional.conv1d(torch.nn.functional.pad(h, ((k - 1) * d, 0)), conv_w, conv_b, dilation=d)
            z = z + torch.nn.functional.conv1d(cond, mixin)
            g = act(z[:, :c]) * torch.sigmoid(z[:, c:]) if a["gated"] else act(z)
            head = head + g
            h = h + torch.nn.functional.conv1d(g, w1, b1)
        head_w = take((a["head_size"], c, 1))
        head_b = take((a["head_size"],)) if a["head_bias"] else None
        head_prev = torch.nn.functional.conv1d(head, head_w, head_b)
        array_input = h
    head_scale = take(())
    assert pos == len(weights), (pos, len(weights))
    return (head_scale * head_prev)[0, 0].numpy()


def receptive_field(config):
    return 1 + sum((a["kernel_size"] - 1) * sum(a["dilations"]) for a in config["layers"])


def random_lstm_weights(config, rng):
    h, n = config["hidden_size"], config["num_layers"]
    flat = []
    for layer in range(n):
        inputs = config["input_size"] if layer == 0 else h
        flat.append(rng.normal(0.0, 1.0 / np.sqrt(inputs + h), size=4 * h * (inputs + h)))
        flat.append(rng.normal(0.0, 0.2, size=4 * h))
        flat.append(rng.normal(0.0, 0.3, size=2 * h))  # initial hidden and cell states
    flat.append(rng.normal(0.0, 0.5, size=h + 1))
    return np.concatenate(flat).astype(np.float32)


def lstm_forward(config, weights, x, fast):
    h, n = config["hidden_size"], config["num_layers"]
    w = torch.tensor(weights, dtype=torch.float64)
    pos = 0

    def take(count):
        nonlocal pos
        t = w[pos:pos + count]
        pos += count
        return t

    lstm = torch.nn.LSTM(config["input_size"], h, n, dtype=torch.float64)
    h0, c0 = torch.zeros(n, 1, h, dtype=torch.float64), torch.zeros(n, 1, h, dtype=torch.float64)
    with torch.no_grad():
        for layer in range(n):
            inputs = config["input_size"] if layer == 0 else h
            full = take(4 * h * (inputs + h)).reshape(4 * h, inputs + h)
            getattr(lstm, f"weight_ih_l{layer}").copy_(full[:, :inputs])
            getattr(lstm, f"weight_hh_l{layer}").copy_(full[:, inputs:])
            getattr(lstm, f"bias_ih_l{layer}").copy_(take(4 * h))
            getattr(lstm, f"bias_hh_l{layer}").zero_()
            h0[layer, 0] = take(h)
            c0[layer, 0] = take(h)
        head_w, head_b = take(h), take(1)
        assert pos == len(weights)
        if fast:
            # torch's LSTM has no hook for the tanh; run the cell by hand with the fast tanh.
            hs, cs = [h0[l, 0].clone() for l in range(n)], [c0[l, 0].clone() for l in range(n)]
            out = np.zeros(len(x))
            for t, sample in enumerate(x):
                inp = torch.tensor([sample], dtype=torch.float64)
                for layer in range(n):
                    z = (getattr(lstm, f"weight_ih_l{layer}") @ inp + getattr(lstm, f"weight_hh_l{layer}") @ hs[layer]
                         + getattr(lstm, f"bias_ih_l{layer}"))
                    i, f, g, o = z[:h], z[h:2 * h], z[2 * h:3 * h], z[3 * h:]
                    cs[layer] = torch.sigmoid(f) * cs[layer] + torch.sigmoid(i) * fast_tanh(g)
                    hs[layer] = torch.sigmoid(o) * fast_tanh(cs[layer])
                    inp = hs[layer]
                out[t] = float(head_w @ hs[-1] + head_b)
            return out
        y, _ = lstm(torch.tensor(x, dtype=torch.float64)[:, None, None], (h0, c0))
        return (y[:, 0, :] @ head_w + head_b).numpy()


def test_signal(rng, n, rate):
    t = np.arange(n) / rate
    burst = np.exp(-t * 30.0) * np.sin(2 * np.pi * 196.0 * t) * 0.8
    return (burst + 0.05 * rng.normal(size=n) + 0.3 * np.sin(2 * np.pi * 1100.0 * t)).astype(np.float32)


def wavenet_doc(config, weights, rate):
    return {"version": "0.5.4", "metadata": {"loudness": -20.0, "gain": 0.5}, "architecture": "WaveNet",
            "config": config, "weights": [float(v) for v in weights], "sample_rate": rate}


def product_config(channels, dilations):
    return {"layers": [{"input_size": 1, "condition_size": 1, "head_size": 1, "channels": channels,
                        "kernel_size": 6, "dilations": dilations, "activation": "Tanh", "gated": False,
                        "head_bias": True}], "head": None, "head_scale": 0.02}


MODELS = {
    "product_full": ("WaveNet", product_config(8, FULL_DILATIONS), 96000),
    "product_lighter": ("WaveNet", product_config(4, LIGHT_DILATIONS), 96000),
    "multi_array_gated": ("WaveNet", {
        "layers": [
            {"input_size": 1, "condition_size": 1, "head_size": 3, "channels": 6, "kernel_size": 3,
             "dilations": [1, 2, 4, 16], "activation": "Tanh", "gated": True, "head_bias": False},
            {"input_size": 6, "condition_size": 1, "head_size": 1, "channels": 3, "kernel_size": 2,
             "dilations": [1, 3, 9], "activation": "LeakyReLU", "gated": False, "head_bias": True},
        ], "head": None, "head_scale": 0.5}, 48000),
    "lstm_2x5": ("LSTM", {"num_layers": 2, "input_size": 1, "hidden_size": 5}, 48000),
}


def main():
    torch.set_num_threads(1)
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(REPO, "tests", "libs", "fixtures"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    for seed, (name, (arch, config, rate)) in enumerate(MODELS.items()):
        rng = np.random.default_rng(1000 + seed)
        x = test_signal(rng, NUM_SAMPLES, rate)
        if arch == "WaveNet":
            weights = random_wavenet_weights(config, rng)
            doc = wavenet_doc(config, weights, rate)
            settle = receptive_field(config)
            run = wavenet_forward
        else:
            weights = random_lstm_weights(config, rng)
            doc = {"version": "0.5.4", "metadata": {}, "architecture": "LSTM", "config": config,
                   "weights": [float(v) for v in weights], "sample_rate": rate}
            settle = int(0.5 * rate)
            run = lstm_forward

        with open(os.path.join(args.out, name + ".nam"), "w", encoding="utf-8") as f:
            json.dump(doc, f, separators=(",", ":"))
        x.astype("<f4").tofile(os.path.join(args.out, name + "_in.f32"))
        padded = np.concatenate([np.zeros(settle, np.float32), x]).astype(np.float64)
        for kind, fast in (("exact", False), ("fast", True)):
            y = run(config, weights, padded, fast)[settle:]
            y.astype("<f4").tofile(os.path.join(args.out, f"{name}_out_{kind}.f32"))
            print(f"{name} ({kind} tanh): {len(y)} samples, settle {settle}, output peak {np.max(np.abs(y)):.4f}")


if __name__ == "__main__":
    main()
