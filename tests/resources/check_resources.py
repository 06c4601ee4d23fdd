#!/usr/bin/env python3
"""Validates the product's embedded data (standard library only).

    check_resources.py <resources-dir>

Checks the eight amp models (NAM JSON: keys, version, architecture, sample rate,
config, dilations, weight count), the two cabinet impulse responses (RIFF WAVE,
mono 32-bit IEEE float, 96 kHz, 23104 frames, finite samples) and the
speaker-dynamics network (RTNeural dense layout 2-16-16-1, 337 values, in the
vexa/ sub-folder that is embedded under its own resource namespace).
Exits non-zero and lists every problem found.
"""

import json
import math
import os
import struct
import sys

FULL_DILATIONS = [1, 1, 3, 11, 29, 83, 233] * 3
LIGHT_DILATIONS = [1, 2, 5, 11, 23, 53, 113] + [1, 2, 5, 11, 23, 47, 109, 241] * 2

MODELS = {
    "Ch1_UVR_Gain08_EQv1_tarvika1large.nam": "full",
    "Ch1_NoPed_Gain07_EQv1_tarvika1large.nam": "full",
    "Ch2_tarvika1PDrivelarge.nam": "full",
    "Ch2_tarvika1NoPedlarge.nam": "full",
    "Ch1_UVR_Gain08_EQv1_tarvika1small2.nam": "lighter",
    "Ch1_NoPed_Gain07_EQv1_tarvika1small2.nam": "lighter",
    "Ch2_PDrive_Gain0_tarvika1small2.nam": "lighter",
    "Ch2_NoPed_Gain07_EQv2_tarvika1small2.nam": "lighter",
}
KINDS = {
    "full": {"channels": 8, "dilations": FULL_DILATIONS, "weights": 9930},
    "lighter": {"channels": 4, "dilations": LIGHT_DILATIONS, "weights": 2862},
}
IRS = ["KRV450_IR_Modern_v6.wav", "KRV450_IR_Vintage_v7.wav"]
IR_FRAMES = 23104
IR_RATE = 96000
SPEAKER_NET = os.path.join("vexa", "Cab1960Vintage_best_data_2x16.json")   # its own resource namespace


def nam_weight_count(layer):
    c = layer["channels"]
    k = layer["kernel_size"]
    cin = layer["input_size"]
    cond = layer["condition_size"]
    per_layer = c * c * k + c + cond * c + c * c + c
    head = layer["head_size"] * c + (layer["head_size"] if layer["head_bias"] else 0)
    return cin * c + per_layer * len(layer["dilations"]) + head + 1


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def check_model(path, kind, problems):
    name = os.path.basename(path)
    try:
        with open(path, "rb") as f:
            doc = json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError) as e:
        problems.append(f"{name}: cannot read as JSON: {e}")
        return
    want = KINDS[kind]
    expected_keys = ["version", "metadata", "architecture", "config", "weights", "sample_rate"]
    if list(doc.keys()) != expected_keys:
        problems.append(f"{name}: keys {list(doc.keys())}, expected {expected_keys}")
    if doc.get("version") != "0.5.4":
        problems.append(f"{name}: version {doc.get('version')!r}")
    if doc.get("architecture") != "WaveNet":
        problems.append(f"{name}: architecture {doc.get('architecture')!r}")
    if doc.get("sample_rate") != 96000:
        problems.append(f"{name}: sample_rate {doc.get('sample_rate')!r}")
    meta = doc.get("metadata")
    if not isinstance(meta, dict) or not is_number(meta.get("loudness")) or not is_number(meta.get("gain")):
        problems.append(f"{name}: metadata needs numeric loudness and gain")
    config = doc.get("config", {})
    if config.get("head") is not None or config.get("head_scale") != 0.02:
        problems.append(f"{name}: head {config.get('head')!r}, head_scale {config.get('head_scale')!r}")
    layers = config.get("layers")
    if not isinstance(layers, list) or len(layers) != 1:
        problems.append(f"{name}: expected exactly one layer array")
        return
    layer = layers[0]
    fixed = {"input_size": 1, "condition_size": 1, "head_size": 1, "kernel_size": 6,
             "activation": "Tanh", "gated": False, "head_bias": True,
             "channels": want["channels"], "dilations": want["dilations"]}
    for key, value in fixed.items():
        if layer.get(key) != value:
            problems.append(f"{name}: {key} is {layer.get(key)!r}, expected {value!r}")
    weights = doc.get("weights")
    if not isinstance(weights, list):
        problems.append(f"{name}: weights is not a list")
        return
    if len(weights) != want["weights"]:
        problems.append(f"{name}: {len(weights)} weights, expected {want['weights']}")
    try:
        if nam_weight_count(layer) != len(weights):
            problems.append(f"{name}: config implies {nam_weight_count(layer)} weights, file has {len(weights)}")
    except (KeyError, TypeError):
        pass
    if not all(is_number(w) for w in weights):
        problems.append(f"{name}: weights must all be finite numbers")
    elif weights and weights[-1] != 0.02:
        problems.append(f"{name}: the last weight (head scale) is {weights[-1]}, expected 0.02")


def read_chunks(data):
    chunks = {}
    pos = 12
    while pos + 8 <= len(data):
        tag = data[pos:pos + 4]
        size = struct.unpack("<I", data[pos + 4:pos + 8])[0]
        chunks.setdefault(tag, (pos + 8, size))
        pos += 8 + size + (size & 1)
    return chunks


def check_ir(path, problems):
    name = os.path.basename(path)
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        problems.append(f"{name}: {e}")
        return
    if len(data) < 44 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        problems.append(f"{name}: not a RIFF WAVE file")
        return
    riff_size = struct.unpack("<I", data[4:8])[0]
    if riff_size + 8 != len(data):
        problems.append(f"{name}: RIFF size {riff_size} does not match the file length {len(data)}")
    chunks = read_chunks(data)
    if b"fmt " not in chunks or b"data" not in chunks:
        problems.append(f"{name}: missing fmt or data chunk")
        return
    off, size = chunks[b"fmt "]
    tag, channels, rate, byte_rate, align, bits = struct.unpack("<HHIIHH", data[off:off + 16])
    if (tag, channels, rate, bits) != (3, 1, IR_RATE, 32) or align != 4 or byte_rate != IR_RATE * 4:
        problems.append(f"{name}: format tag {tag}, {channels} channels, {rate} Hz, {bits} bits "
                        f"(expected IEEE float, mono, {IR_RATE} Hz, 32 bits)")
    off, size = chunks[b"data"]
    if off + size > len(data):
        problems.append(f"{name}: the data chunk runs past the end of the file")
        return
    if size != IR_FRAMES * 4:
        problems.append(f"{name}: data chunk holds {size // 4} frames, expected {IR_FRAMES}")
        return
    samples = struct.unpack(f"<{IR_FRAMES}f", data[off:off + size])
    if not all(math.isfinite(s) for s in samples):
        problems.append(f"{name}: non-finite samples")
        return
    peak = max(abs(s) for s in samples)
    if not 0.1 <= peak <= 1.0:
        problems.append(f"{name}: peak {peak:.3f} outside 0.1..1")


def check_speaker_net(path, problems):
    name = os.path.join(os.path.basename(os.path.dirname(path)), os.path.basename(path))
    try:
        with open(path, "rb") as f:
            doc = json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError) as e:
        problems.append(f"{name}: cannot read as JSON: {e}")
        return
    if doc.get("in_shape") != [None, 2]:
        problems.append(f"{name}: in_shape {doc.get('in_shape')!r}")
    layers = doc.get("layers")
    shapes = [(2, 16, "tanh"), (16, 16, "tanh"), (16, 1, "")]
    if not isinstance(layers, list) or len(layers) != 3:
        problems.append(f"{name}: expected three layers")
        return
    total = 0
    well_formed = True
    for i, (layer, (n_in, n_out, act)) in enumerate(zip(layers, shapes)):
        where = f"{name}: layer {i}"
        if layer.get("type") != "dense" or layer.get("activation") != act or layer.get("shape") != [None, n_out]:
            problems.append(f"{where}: type/activation/shape {layer.get('type')!r}/{layer.get('activation')!r}/"
                            f"{layer.get('shape')!r}")
        w = layer.get("weights")
        if not isinstance(w, list) or len(w) != 2:
            problems.append(f"{where}: weights must be [kernel, bias]")
            well_formed = False
            continue
        kernel, bias = w
        if (not isinstance(kernel, list) or len(kernel) != n_in
                or any(not isinstance(r, list) or len(r) != n_out for r in kernel)):
            problems.append(f"{where}: kernel must be {n_in} x {n_out}")
            well_formed = False
            continue
        if not isinstance(bias, list) or len(bias) != n_out:
            problems.append(f"{where}: bias must hold {n_out} values")
            well_formed = False
            continue
        values = [v for r in kernel for v in r] + bias
        if not all(is_number(v) for v in values):
            problems.append(f"{where}: non-numeric or non-finite values")
        total += len(values)
    if well_formed and total != 337:
        problems.append(f"{name}: {total} values, expected 337")


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    root = argv[1]
    problems = []
    for name, kind in MODELS.items():
        check_model(os.path.join(root, name), kind, problems)
    for name in IRS:
        check_ir(os.path.join(root, name), problems)
    check_speaker_net(os.path.join(root, SPEAKER_NET), problems)
    if problems:
        print("Error: embedded data is not as the product expects:")
        for p in problems:
            print("  " + p)
        return 1
    print(f"ok: {len(MODELS)} amp models, {len(IRS)} impulse responses and the speaker network in {root}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
