"""WaveNet amp model in the NAM layout, the product's fast tanh, and NAM JSON export.

The torch module is what we train; `forward_reference` is an independent numpy
implementation written sample-by-sample in spirit (causal, zero history) that the
export is checked against, so a weight-order mistake cannot slip into the files.
"""

import json

import numpy as np
import torch

KERNEL_SIZE = 6
HEAD_SCALE = 0.02
NAM_VERSION = "0.5.4"
MODEL_RATE = 96000

FULL_DILATIONS = [1, 1, 3, 11, 29, 83, 233] * 3
LIGHT_DILATIONS = [1, 2, 5, 11, 23, 53, 113] + [1, 2, 5, 11, 23, 47, 109, 241] * 2

ARCHITECTURES = {
    "full": {"channels": 8, "dilations": FULL_DILATIONS, "weights": 9930},
    "lighter": {"channels": 4, "dilations": LIGHT_DILATIONS, "weights": 2862},
}

TANH_CLAMP = 6.3


# ---------------------------------------------------------------------------
# Fast tanh: the [7/6] Pade approximant the C++ engine uses, in float32.

def fast_tanh_np(x):
    x = np.asarray(x)
    dtype = np.float32 if x.dtype == np.float32 else np.float64
    xc = np.clip(x.astype(dtype), -TANH_CLAMP, TANH_CLAMP)
    x2 = xc * xc
    p = xc * (34459425.0 + x2 * (4729725.0 + x2 * (135135.0 + x2 * (990.0 + x2))))
    q = 34459425.0 + x2 * (16216200.0 + x2 * (945945.0 + x2 * (13860.0 + 45.0 * x2)))
    return np.clip(p / q, -1.0, 1.0).astype(dtype)


def _fast_tanh_torch(x):
    xc = torch.clamp(x, -TANH_CLAMP, TANH_CLAMP)
    x2 = xc * xc
    p = xc * (34459425.0 + x2 * (4729725.0 + x2 * (135135.0 + x2 * (990.0 + x2))))
    q = 34459425.0 + x2 * (16216200.0 + x2 * (945945.0 + x2 * (13860.0 + 45.0 * x2)))
    return torch.clamp(p / q, -1.0, 1.0)


class FastTanhFunction(torch.autograd.Function):
    """Forward is exactly the engine's approximant; backward uses 1 - y^2, which is
    within 1e-5 of the approximant's own slope and keeps the autograd graph small."""

    @staticmethod
    def forward(ctx, x):
        y = _fast_tanh_torch(x)
        ctx.save_for_backward(y)
        return y

    @staticmethod
    def backward(ctx, grad):
        (y,) = ctx.saved_tensors
        return grad * (1.0 - y * y)


def fast_tanh(x):
    return FastTanhFunction.apply(x)


# ---------------------------------------------------------------------------

def receptive_field(dilations, kernel_size=KERNEL_SIZE):
    return 1 + (kernel_size - 1) * sum(dilations)


class WaveNet(torch.nn.Module):
    """One layer array: input/condition/head size 1, not gated, head bias, Tanh."""

    def __init__(self, channels, dilations, kernel_size=KERNEL_SIZE, in_scale=1.0, out_scale=1.0):
        super().__init__()
        self.channels = channels
        self.dilations = list(dilations)
        self.kernel_size = kernel_size
        self.rechannel = torch.nn.Conv1d(1, channels, 1, bias=False)
        self.convs = torch.nn.ModuleList(
            [torch.nn.Conv1d(channels, channels, kernel_size, dilation=d) for d in self.dilations])
        self.mixins = torch.nn.ModuleList(
            [torch.nn.Conv1d(1, channels, 1, bias=False) for _ in self.dilations])
        self.one_by_ones = torch.nn.ModuleList(
            [torch.nn.Conv1d(channels, channels, 1) for _ in self.dilations])
        self.head = torch.nn.Conv1d(channels, 1, 1, bias=True)
        self.register_buffer("head_scale", torch.tensor(HEAD_SCALE))
        # Training runs on a normalised input and output so that Adam's step size fits
        # weights of order one; both scales are linear and are folded into the
        # rechannel/mixin and head weights on export.
        self.register_buffer("in_scale", torch.tensor(float(in_scale)))
        self.register_buffer("out_scale", torch.tensor(float(out_scale)))

    @property
    def receptive_field(self):
        return receptive_field(self.dilations, self.kernel_size)

    def forward(self, x):
        """x: (batch, samples) -> (batch, samples - receptive_field + 1), valid part only."""
        x = x.unsqueeze(1) * self.in_scale
        h = self.rechannel(x)
        head_acc = None
        for conv, mixin, one_by_one in zip(self.convs, self.mixins, self.one_by_ones):
            z = conv(h)
            n = z.shape[-1]
            z = z + mixin(x[..., -n:])
            a = fast_tanh(z)
            head_acc = a if head_acc is None else head_acc[..., -n:] + a
            h = h[..., -n:] + one_by_one(a)
        return (self.out_scale * self.head_scale * self.head(head_acc)).squeeze(1)

    # -- NAM weight order ---------------------------------------------------
    def flat_weights(self):
        parts = [self.rechannel.weight.detach().reshape(-1) * self.in_scale]
        for conv, mixin, one_by_one in zip(self.convs, self.mixins, self.one_by_ones):
            parts += [conv.weight.detach().reshape(-1), conv.bias.detach().reshape(-1),
                      mixin.weight.detach().reshape(-1) * self.in_scale,
                      one_by_one.weight.detach().reshape(-1), one_by_one.bias.detach().reshape(-1)]
        parts += [self.head.weight.detach().reshape(-1) * self.out_scale,
                  self.head.bias.detach().reshape(-1) * self.out_scale,
                  self.head_scale.detach().reshape(1)]
        return torch.cat(parts).cpu().numpy().astype(np.float32)

    @classmethod
    def from_nam(cls, doc):
        """Rebuilds a model from a NAM document (scales folded in, so both are 1)."""
        layer = doc["config"]["layers"][0]
        model = cls(layer["channels"], layer["dilations"], layer["kernel_size"])
        p = unpack_weights(doc["config"], doc["weights"])

        def put(param, value):
            param.data = torch.tensor(np.asarray(value, np.float32).reshape(param.shape))

        put(model.rechannel.weight, p["rechannel"])
        for lp, conv, mixin, one_by_one in zip(p["layers"], model.convs, model.mixins, model.one_by_ones):
            put(conv.weight, lp["conv_w"])
            put(conv.bias, lp["conv_b"])
            put(mixin.weight, lp["mixin"])
            put(one_by_one.weight, lp["w1x1"])
            put(one_by_one.bias, lp["b1x1"])
        put(model.head.weight, p["head_w"])
        put(model.head.bias, p["head_b"])
        model.head_scale.fill_(float(p["head_scale"]))
        return model

    def config(self):
        return {
            "layers": [{
                "input_size": 1,
                "condition_size": 1,
                "head_size": 1,
                "channels": self.channels,
                "kernel_size": self.kernel_size,
                "dilations": self.dilations,
                "activation": "Tanh",
                "gated": False,
                "head_bias": True,
            }],
            "head": None,
            "head_scale": HEAD_SCALE,
        }


def unpack_weights(config, weights):
    """Splits a flat NAM weight list of one layer array into named numpy arrays."""
    layer = config["layers"][0]
    c = layer["channels"]
    k = layer["kernel_size"]
    w = np.asarray(weights, dtype=np.float64)
    pos = 0

    def take(n, shape):
        nonlocal pos
        out = w[pos:pos + n].reshape(shape)
        pos += n
        return out

    out = {"rechannel": take(c, (c, 1)), "layers": []}
    for d in layer["dilations"]:
        out["layers"].append({
            "dilation": d,
            "conv_w": take(c * c * k, (c, c, k)),
            "conv_b": take(c, (c,)),
            "mixin": take(c, (c, 1)),
            "w1x1": take(c * c, (c, c)),
            "b1x1": take(c, (c,)),
        })
    out["head_w"] = take(c, (1, c))
    out["head_b"] = take(1, (1,))
    out["head_scale"] = take(1, (1,))[0]
    if pos != len(w):
        raise ValueError(f"weight count {len(w)} does not match the config ({pos})")
    return out


def forward_reference(config, weights, x, tanh=fast_tanh_np):
    """Causal run over x with all layer histories zero before the first sample,
    computed in float64 directly from the flat NAM weight list."""
    p = unpack_weights(config, weights)
    k = config["layers"][0]["kernel_size"]
    x = np.asarray(x, dtype=np.float64)
    n = len(x)
    h = p["rechannel"] @ x[None, :]
    head_acc = np.zeros_like(h)
    for layer in p["layers"]:
        d = layer["dilation"]
        pad = d * (k - 1)
        hp = np.concatenate([np.zeros((h.shape[0], pad)), h], axis=1)
        z = np.zeros_like(h) + layer["conv_b"][:, None]
        for tap in range(k):
            shift = d * (k - 1 - tap)
            z += layer["conv_w"][:, :, tap] @ hp[:, pad - shift:pad - shift + n]
        z += layer["mixin"] @ x[None, :]
        a = tanh(z)
        head_acc += a
        h = h + layer["w1x1"] @ a + layer["b1x1"][:, None]
    y = p["head_w"] @ head_acc + p["head_b"][:, None]
    return p["head_scale"] * y[0]


def format_float(v):
    s = str(np.float32(v))
    if s in ("nan", "inf", "-inf"):
        raise ValueError("non-finite weight")
    if "e" in s and "." not in s.split("e")[0]:
        mant, exp = s.split("e")
        s = f"{mant}.0e{exp}"
    return s


def nam_document_text(model, metadata):
    """Stable text (fixed key order, shortest float32 round-trip numbers) so that
    a rerun on the same machine reproduces the files byte for byte."""
    weights = model.flat_weights()
    doc_head = {
        "version": NAM_VERSION,
        "metadata": metadata,
        "architecture": "WaveNet",
        "config": model.config(),
    }
    head = json.dumps(doc_head, separators=(",", ":"))[:-1]
    weights_text = ",".join(format_float(v) for v in weights)
    return head + ',"weights":[' + weights_text + '],"sample_rate":' + str(MODEL_RATE) + "}\n"


def load_nam(path):
    with open(path, "r", encoding="utf-8") as f:
        return json.load(f)
