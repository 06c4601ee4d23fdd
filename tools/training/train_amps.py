#!/usr/bin/python3
"""Trains the eight embedded amp models against their reference chains.

    /usr/bin/python3 tools/training/train_amps.py            # all eight, 3 workers
    /usr/bin/python3 tools/training/train_amps.py --only Ch2_tarvika1NoPedlarge --steps 200

Writes the .nam files into Torvane/resources/, and logs, renders and a summary
into build-training/ (git-ignored). Each worker runs torch on one thread; with the
default three workers the whole run takes about 50 minutes on a current CPU.
"""

import argparse
import json
import math
import multiprocessing as mp
import os
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import amp_chains as ac      # noqa: E402
import guitar_synth as gs    # noqa: E402

# name, architecture, channel, pedal, inGainMinDb, inGainMaxDb, knob where a typical note starts to break up
MODELS = [
    ("Ch1_UVR_Gain08_EQv1_tarvika1large", "full", 1, True, -36.0, 9.0, 0.4),
    ("Ch1_NoPed_Gain07_EQv1_tarvika1large", "full", 1, False, -30.0, 10.0, 0.45),
    ("Ch2_tarvika1PDrivelarge", "full", 2, True, -47.0, 9.0, 0.2),
    ("Ch2_tarvika1NoPedlarge", "full", 2, False, -52.0, 7.0, 0.25),
    ("Ch1_UVR_Gain08_EQv1_tarvika1small2", "lighter", 1, True, -36.0, 9.0, 0.4),
    ("Ch1_NoPed_Gain07_EQv1_tarvika1small2", "lighter", 1, False, -30.0, 10.0, 0.45),
    ("Ch2_PDrive_Gain0_tarvika1small2", "lighter", 2, True, -47.0, 9.0, 0.2),
    ("Ch2_NoPed_Gain07_EQv2_tarvika1small2", "lighter", 2, False, -52.0, 7.0, 0.25),
]

KNOBS = [0.0, 0.25, 0.5, 0.75, 1.0]
RENDER_KNOBS = [0.2, 0.5, 0.9]
SEGMENT = 8192           # trained output samples per example
BATCH = 6
PRE_ROLL = 8192          # extra chain history before a training window
GAIN_MARGIN_DB = (-8.0, 4.0)
UPPER_SHARE_LOW = 0.3    # share of examples drawn from the whole knob range
IN_SCALE_KNOB = 0.5      # knob position at which a typical note has normalised amplitude one
SPEC_WEIGHT = 0.0        # weight of the spectral-magnitude term of the loss
SPEC_SIZES = (256, 1024, 4096)
PRE_EMPHASIS = 0.0       # first-order pre-emphasis of the ESR term (0 = none)
BAND_LOW_HZ, BAND_PER_OCTAVE, BAND_COUNT = 62.5, 2, 15   # half-octave bands 62.5 Hz .. 11.3 kHz
TOP_KNOB = 0.75          # where "the top of the knob" starts for --top-share and --top-weight
SCAN_KNOBS = [round(0.05 * i, 2) for i in range(21)]
FLAT_TOLERANCE = 0.005   # a fall of at most this much between scan steps counts as flat
THD_TOLERANCE = 0.15     # relative, at knob 0.5, 0.75 and 1
ESR_KNOB1_TARGET = {"full": 0.05, "lighter": 0.10}
ESR_FLOOR = 1e-6         # -60 dBFS: quieter segments are judged by absolute error, not ratio
OUT_SCALE = 10.0         # training-side output scale, folded into the head on export
DEFAULT_STEPS = {"full": 1500, "lighter": 1800}
LR_PEAK, LR_END, WARMUP = 4e-3, 1e-4, 60
PHASE2_STEPS, PHASE2_LR = 400, 1e-3


def build_chain(channel, pedal, in_min, in_max, onset_knob):
    chain = ac.channel1(pedal) if channel == 1 else ac.channel2(pedal)
    return ac.calibrate(chain, in_min, in_max, onset_knob)


def cached_arrays(out_dir, file_name, make):
    """The arrays `make()` returns (a dict of names to arrays), made once per output folder and
    shared by the workers: written under a temporary name, then renamed, so a worker never reads
    a half-written file."""
    path = os.path.join(out_dir, file_name)
    if not os.path.exists(path):
        tmp = path + ".tmp.npz"
        np.savez(tmp, **make())
        os.replace(tmp, path)
    return np.load(path)


def loud_tones(out_dir):
    """Long, loud held notes (see guitar_synth.loud_tone_material), once per output folder."""
    return cached_arrays(out_dir, "loud_tones.npz", lambda: {"tones": gs.loud_tone_material()})["tones"]


def material(out_dir):
    """Generated once per output folder and shared by the workers."""
    d = cached_arrays(out_dir, "material.npz", lambda: dict(zip(("train", "val", "listen"), gs.make_material())))
    tones = cached_arrays(out_dir, "tones.npz", lambda: {"tones": gs.tone_material()})["tones"]
    return d["train"], d["val"], d["listen"], tones


def write_wav(path, x, fs=96000):
    from scipy.io import wavfile
    wavfile.write(path, fs, np.asarray(x, dtype=np.float32))


def run_model(x, model, torch, block=32768):
    """One signal (1-D) or a batch of equally long signals (2-D), as if endless silence
    preceded it. Runs in blocks (each with the receptive field of history before it):
    torch's dilated convolutions slow down many times over on very long inputs."""
    rf = model.receptive_field
    x = np.asarray(x, np.float32)
    batch = x[None] if x.ndim == 1 else x
    n = batch.shape[1]
    xin = np.concatenate([np.zeros((len(batch), rf - 1), np.float32), batch], axis=1)
    y = np.zeros(batch.shape, np.float64)
    with torch.no_grad():
        for row in range(len(batch)):
            for start in range(0, n, block):
                end = min(n, start + block)
                seg = torch.from_numpy(np.ascontiguousarray(xin[row, start:end + rf - 1]))[None]
                y[row, start:end] = model(seg)[0].numpy()
    return y[0] if x.ndim == 1 else y


def knob_gain(in_min, in_max, k):
    return 10 ** ((in_min + (in_max - in_min) * k) / 20)


def knob_scan(process_batch, in_min, in_max):
    """THD of the typical 220 Hz note and the harmonic ratio of a strummed open chord
    at every knob position of SCAN_KNOBS; process_batch maps a 2-D array row by row."""
    sines = np.array([ac.sine(ac.TYPICAL_DI_PEAK * knob_gain(in_min, in_max, k)) for k in SCAN_KNOBS])
    chords = np.array([gs.open_chord_strum(ac.TYPICAL_DI_PEAK) * knob_gain(in_min, in_max, k) for k in SCAN_KNOBS])
    thd = [ac.thd(y) for y in process_batch(sines)]
    chord = [ac.harmonic_ratio(y, gs.open_chord_hz()) for y in process_batch(chords)]
    return thd, chord


def checks(r):
    """Which targets a result meets (see the README)."""
    def rising(v):
        return float(np.min(np.diff(v)))
    at = [SCAN_KNOBS.index(k) for k in (0.5, 0.75, 1.0)]
    rel = [r["scan_thd_model"][i] / r["scan_thd_chain"][i] - 1 for i in at]   # signed: below zero = too clean
    out = {
        "thd_min_step": rising(r["scan_thd_model"]),
        "chord_min_step": rising(r["scan_chord_model"]),
        "chain_thd_min_step": rising(r["scan_thd_chain"]),
        "chain_chord_min_step": rising(r["scan_chord_chain"]),
        "thd_rel_err": rel,
        "monotone": rising(r["scan_thd_model"]) >= -FLAT_TOLERANCE and rising(r["scan_chord_model"]) >= -FLAT_TOLERANCE,
        "thd_match": max(abs(v) for v in rel) <= THD_TOLERANCE,
        "esr_knob1_ok": r["esr_per_knob"][-1] <= ESR_KNOB1_TARGET[r["architecture"]],
    }
    return {k: v if isinstance(v, list) else (bool(v) if isinstance(v, (bool, np.bool_)) else float(v))
            for k, v in out.items()}


def evaluate(name, arch, chain, process, in_min, in_max, val):
    """Validation ESR, THD and knob scans of a model against its chain."""
    per_knob, err_sum, tgt_sum = [], 0.0, 0.0
    for k in KNOBS:
        g = knob_gain(in_min, in_max, k)
        t = chain(val * g)
        y = process(val * g)
        per_knob.append(esr(y, t))
        err_sum += float(np.sum((y - t) ** 2))
        tgt_sum += float(np.sum(t ** 2))
    sines = [ac.sine(ac.TYPICAL_DI_PEAK * knob_gain(in_min, in_max, k)) for k in KNOBS]
    chain_out = [chain(x) for x in sines]
    model_out = list(process(np.array(sines)))
    scan_chain = knob_scan(lambda b: [chain(x) for x in b], in_min, in_max)
    scan_model = knob_scan(process, in_min, in_max)
    r = {
        "name": name, "architecture": arch,
        "esr_per_knob": per_knob, "esr_mean": float(np.mean(per_knob)), "esr_pooled": err_sum / tgt_sum,
        "thd_chain": [ac.thd(y) for y in chain_out], "thd_model": [ac.thd(y) for y in model_out],
        "thdn_chain": [ac.thd_plus_noise(y) for y in chain_out], "thdn_model": [ac.thd_plus_noise(y) for y in model_out],
        "scan_knobs": SCAN_KNOBS,
        "scan_thd_chain": scan_chain[0], "scan_chord_chain": scan_chain[1],
        "scan_thd_model": scan_model[0], "scan_chord_model": scan_model[1],
    }
    r["checks"] = checks(r)
    return r


def esr(y, t):
    return float(np.sum((y - t) ** 2) / (np.sum(t ** 2) + 1e-30))


def train_one(task):
    name, arch, channel, pedal, in_min, in_max, onset = task["model"]
    steps, out_dir, seed, resume = task["steps"], task["out"], task["seed"], task["resume"]
    phase2_steps, res_dir = task["phase2_steps"], task["resources"]
    opt_cfg = task["options"]
    os.environ["OMP_NUM_THREADS"] = "1"
    import torch
    torch.set_num_threads(1)
    import wavenet as wn

    log_path = os.path.join(out_dir, f"{name}.log")
    log = open(log_path, "w")

    def say(msg):
        line = f"[{name}] {msg}"
        print(line, flush=True)
        log.write(line + "\n")
        log.flush()

    t0 = time.time()
    train, val, listen, tones = material(out_dir)
    val = val[:8 * 96000]
    chain = build_chain(channel, pedal, in_min, in_max, onset)
    torch.manual_seed(seed)
    spec = wn.ARCHITECTURES[arch]
    # input normalised so that a typical note at half gain has amplitude one
    in_scale = 1.0 / (ac.TYPICAL_DI_PEAK * knob_gain(in_min, in_max, opt_cfg["in_scale_knob"]))
    model = wn.WaveNet(spec["channels"], spec["dilations"], in_scale=in_scale, out_scale=OUT_SCALE)
    rf = model.receptive_field
    win = rf - 1 + SEGMENT
    lo_db, hi_db = in_min + GAIN_MARGIN_DB[0], in_max + opt_cfg["gain_top_db"]
    say(f"{arch}, receptive field {rf}, {steps} + {phase2_steps} steps, drive {20 * np.log10(chain.drive):.1f} dB, "
        f"input gains {lo_db:.0f}..{hi_db:.0f} dB, options {opt_cfg}")
    spec_weight, pre_emphasis, upper_share_low = opt_cfg["spec_weight"], opt_cfg["pre_emphasis"], opt_cfg["upper_share_low"]
    top_share, top_weight = opt_cfg.get("top_share", 0.0), opt_cfg.get("top_weight", 0.0)
    top_db = in_min + (in_max - in_min) * opt_cfg.get("top_knob", TOP_KNOB)
    lr_end = opt_cfg.get("lr_end", LR_END)
    windows = {n: torch.hann_window(n) for n in SPEC_SIZES}
    teacher, teacher_share = None, opt_cfg.get("teacher_share", 1.0)
    if opt_cfg.get("teacher"):
        # Distillation: the full model of the same channel and pedal stands in for the chain
        # as the target of a share of the examples (it is judged against the chain as always).
        full = next(m[0] for m in MODELS if m[1] == "full" and m[2] == channel and m[3] == pedal)
        teacher = wn.WaveNet.from_nam(wn.load_nam(os.path.join(opt_cfg["teacher"], full + ".nam")))
        teacher.eval()
        if teacher.receptive_field > rf:
            raise RuntimeError(f"{name}: the teacher needs more history than the model sees")
        say(f"targets from {opt_cfg['teacher']}/{full}.nam for a share {teacher_share} of the examples")

    def spectral_error(y, t):
        """Per-window squared error of STFT magnitudes over the target's energy, mean over
        the resolutions: what it asks for is the harmonic content, whatever its phase."""
        total = 0.0
        for n, w in windows.items():
            sy = torch.stft(y, n, hop_length=n // 4, window=w, center=False, return_complex=True).abs()
            st = torch.stft(t, n, hop_length=n // 4, window=w, center=False, return_complex=True).abs()
            floor = ESR_FLOOR * SEGMENT * 1.5
            total = total + ((sy - st) ** 2).sum(dim=(1, 2)) / ((st ** 2).sum(dim=(1, 2)) + floor)
        return total / len(windows)

    band_weight = opt_cfg.get("band_weight", 0.0)
    input_decay, free_mixins = opt_cfg.get("input_decay", 0.0), opt_cfg.get("free_mixins", 2)
    freqs = np.fft.rfftfreq(SEGMENT, 1.0 / ac.FS)
    edges = BAND_LOW_HZ * 2.0 ** (np.arange(0, BAND_COUNT + 1) / BAND_PER_OCTAVE)
    band_matrix = torch.from_numpy(np.stack([((freqs >= lo_) & (freqs < hi_)).astype(np.float32)
                                             for lo_, hi_ in zip(edges[:-1], edges[1:])], axis=1))

    def band_error(y, t):
        """Per window: mean over half-octave bands of the squared difference of the log band
        energies. Deaf to phase, so a smoothed guess at a square-ish wave (what the plain
        ESR prefers when unsure) costs what its missing harmonics are worth."""
        py = torch.fft.rfft(y).abs() ** 2 @ band_matrix
        pt = torch.fft.rfft(t).abs() ** 2 @ band_matrix
        floor = 1e-4 * pt.sum(dim=1, keepdim=True) / BAND_COUNT + ESR_FLOOR * SEGMENT
        return ((torch.log(py + floor) - torch.log(pt + floor)) ** 2).mean(dim=1)

    eval_every, best = opt_cfg.get("eval_every", 0), {}

    def model_proc(sig):
        return run_model(sig, model, torch)

    def checkpoint(label):
        """Measures the model as the report does and keeps its state (a few thousand floats)."""
        model.eval()
        r = evaluate(name, arch, chain, model_proc, in_min, in_max, val)
        model.train()
        c = r["checks"]
        say(f"checkpoint {label}: THD min step {c['thd_min_step']:+.4f}, THD vs chain at .5/.75/1 "
            + " ".join(f"{v:+.0%}" for v in c["thd_rel_err"])
            + f", ESR knob 1 {r['esr_per_knob'][-1]:.4f} mean {r['esr_mean']:.4f}")
        best[label] = (r, {k: v.clone() for k, v in model.state_dict().items()})

    def best_checkpoint():
        """The most targets met (the ESR target counts only where the mean ESR is within 25 % of the
        lowest of all checkpoints), then the smallest distortion error against the chain, then the ESR."""
        lowest = min(r["esr_mean"] for r, _ in best.values())

        def score(r):
            c = r["checks"]
            met = int(c["monotone"]) + int(c["thd_match"]) + int(c["esr_knob1_ok"] and r["esr_mean"] <= 1.25 * lowest)
            return (met, -max(abs(v) for v in c["thd_rel_err"]) + min(0.0, c["thd_min_step"] + FLAT_TOLERANCE),
                    -r["esr_mean"])
        return max(best, key=lambda label: score(best[label][0]))

    def run_phase(label, sources, n_steps, lr_peak, lr_end, warmup, phase_seed, last_phase=True):
        """Adam on per-window ESR; `sources` are (material, probability) pairs. Checkpoints
        (--eval-every) are measured in the last phase only."""
        rng = np.random.default_rng(phase_seed)
        opt = torch.optim.Adam(model.parameters(), lr=lr_peak)

        def lr_at(step):
            if step < warmup:
                return lr_peak * (step + 1) / warmup
            p = (step - warmup) / max(1, n_steps - warmup)
            return lr_end + 0.5 * (lr_peak - lr_end) * (1 + math.cos(math.pi * p))

        running = None
        for step in range(n_steps):
            xs, ts, weights = [], [], []
            for _ in range(BATCH):
                src = sources[0][0]
                if len(sources) > 1:
                    src = sources[int(rng.choice(len(sources), p=[w for _, w in sources]))][0]
                p = int(rng.integers(PRE_ROLL + win, len(src) - SEGMENT))
                # most examples from the upper half of the knob: clean playing is learnt
                # quickly, saturation is what takes the steps
                low = lo_db if rng.random() < upper_share_low else 0.5 * (in_min + in_max)
                if top_share and rng.random() < top_share:
                    low = top_db     # from the top of the knob on, where the chain saturates fully
                g_db = rng.uniform(low, hi_db)
                g = 10 ** (g_db / 20)
                weights.append(1.0 + (top_weight if g_db >= top_db else 0.0))
                seg = src[p - PRE_ROLL - win:p] * g
                if teacher is not None and rng.random() < teacher_share:
                    with torch.no_grad():
                        out = teacher(torch.from_numpy(np.asarray(seg[-win:], np.float32))[None])[0].numpy()
                else:
                    out = chain(seg)
                xs.append(seg[-win:])
                ts.append(out[-SEGMENT:])
            x = torch.from_numpy(np.asarray(xs, np.float32))
            t = torch.from_numpy(np.asarray(ts, np.float32))
            for group in opt.param_groups:
                group["lr"] = lr_at(step)
            y = model(x)
            per_window = ((y - t) ** 2).sum(dim=1) / ((t ** 2).sum(dim=1) + ESR_FLOOR * SEGMENT)
            if pre_emphasis:
                # plus the ESR of the pre-emphasised signals, where the harmonics weigh as much
                # as the fundamental (in the plain ESR a third too few harmonics barely counts)
                ye, te = y[:, 1:] - pre_emphasis * y[:, :-1], t[:, 1:] - pre_emphasis * t[:, :-1]
                floor = ESR_FLOOR * SEGMENT * (1 - pre_emphasis) ** 2
                per_window = per_window + ((ye - te) ** 2).sum(dim=1) / ((te ** 2).sum(dim=1) + floor)
            if spec_weight:
                per_window = per_window + spec_weight * spectral_error(y, t)
            if band_weight:
                per_window = per_window + band_weight * band_error(y, t)
            w = torch.tensor(weights, dtype=per_window.dtype)
            loss = (w * per_window).sum() / w.sum()
            if input_decay:
                # The input reaches every layer linearly (through the residual path and the
                # mixins), so at full gain every layer clips. Pulling the direct input paths of
                # all but the first layers towards zero asks for a net shaped like the amp: the
                # first layers clip, the later ones shape an already bounded signal.
                direct = model.rechannel.weight.pow(2).sum()
                for mixin in model.mixins[free_mixins:]:
                    direct = direct + mixin.weight.pow(2).sum()
                loss = loss + input_decay * direct
            opt.zero_grad()
            loss.backward()
            torch.nn.utils.clip_grad_norm_(model.parameters(), 1.0)
            opt.step()
            running = loss.item() if running is None else 0.98 * running + 0.02 * loss.item()
            if step % 50 == 0 or step == n_steps - 1:
                say(f"{label} step {step:5d}  loss {loss.item():.4f}  smoothed {running:.4f}  "
                    f"lr {lr_at(step):.2e}  {time.time() - t0:.0f} s")
            if eval_every and last_phase and ((step + 1) % eval_every == 0 or step == n_steps - 1):
                checkpoint(f"{label} step {step + 1}")

    phase1 = os.path.join(out_dir, name + ".phase1.pt")
    if opt_cfg.get("init_from"):
        # Continue from an existing model file: unfold the input and output scales again.
        start = wn.WaveNet.from_nam(wn.load_nam(os.path.join(opt_cfg["init_from"], name + ".nam")))
        state = start.state_dict()
        state["rechannel.weight"] = state["rechannel.weight"] / in_scale
        for i in range(len(model.mixins)):
            state[f"mixins.{i}.weight"] = state[f"mixins.{i}.weight"] / in_scale
        state["head.weight"] = state["head.weight"] / OUT_SCALE
        state["head.bias"] = state["head.bias"] / OUT_SCALE
        state["in_scale"], state["out_scale"] = model.in_scale.clone(), model.out_scale.clone()
        model.load_state_dict(state)
        say(f"started from {opt_cfg['init_from']}/{name}.nam")
        # Continued training sees the sustained material from the start, with a short warm-up.
        sources = [(tones, 0.5), (train, 0.5)]
        if opt_cfg.get("loud_share"):
            share = opt_cfg["loud_share"]
            sources = [(tones, 0.5 * (1 - share)), (train, 0.5 * (1 - share)), (loud_tones(out_dir), share)]
        run_phase("continued", sources, steps, opt_cfg["lr_peak"], lr_end, 20, seed)
    elif resume and os.path.exists(phase1):
        model.load_state_dict(torch.load(phase1))
        say(f"phase 1 taken from {phase1}")
    else:
        run_phase("phase 1", [(train, 1.0)], steps, opt_cfg["lr_peak"], lr_end, WARMUP, seed, phase2_steps <= 0)
        torch.save(model.state_dict(), phase1)
    # Phase 2: a fresh, gentler optimiser on half sustained material, so that steady
    # saturation (what a held note or a test tone shows) is learnt as well as plucks.
    if phase2_steps > 0:
        run_phase("phase 2", [(tones, 0.5), (train, 0.5)], phase2_steps, min(PHASE2_LR, opt_cfg["lr_peak"]), lr_end, 30,
                  seed + 100000)

    # -- validation across the knob -------------------------------------------
    if best:
        label = best_checkpoint()
        model.load_state_dict(best[label][1])
        say(f"kept the checkpoint after {label}")
    model.eval()

    result = evaluate(name, arch, chain, model_proc, in_min, in_max, val)
    report_lines(result, say)

    # -- listening renders --------------------------------------------------------
    render_dir = os.path.join(out_dir, "renders")
    os.makedirs(render_dir, exist_ok=True)
    for k in RENDER_KNOBS:
        g = 10 ** ((in_min + (in_max - in_min) * k) / 20)
        write_wav(os.path.join(render_dir, f"{name}_knob{int(k * 100):03d}_chain.wav"), chain(listen * g))
        write_wav(os.path.join(render_dir, f"{name}_knob{int(k * 100):03d}_model.wav"), model_proc(listen * g))
    write_wav(os.path.join(render_dir, "phrase_di.wav"), listen)

    # -- export ------------------------------------------------------------------------
    unity = model_proc(listen)
    loudness = 10 * np.log10(np.mean(unity ** 2) + 1e-30)
    gain = 10.0 * min(1.0, ac.thd(model_proc(ac.sine(ac.TYPICAL_DI_PEAK))) / 0.4)
    metadata = {"loudness": round(float(loudness), 3), "gain": round(float(gain), 3)}
    text = wn.nam_document_text(model, metadata)
    doc = json.loads(text)
    check_x = val[:20000] * 10 ** ((in_min + (in_max - in_min) * 0.7) / 20)
    ref = wn.forward_reference(doc["config"], doc["weights"], np.concatenate([np.zeros(rf), check_x]))[rf:]
    export_err = float(np.max(np.abs(ref - model_proc(check_x))))
    if export_err > 1e-4:
        raise RuntimeError(f"{name}: exported weights disagree with the trained model ({export_err})")
    os.makedirs(res_dir, exist_ok=True)
    with open(os.path.join(res_dir, name + ".nam"), "w", encoding="utf-8") as f:
        f.write(text)
    torch.save(model.state_dict(), os.path.join(out_dir, name + ".pt"))
    result.update({
        "steps": steps, "phase2_steps": phase2_steps, "options": opt_cfg, "seconds": round(time.time() - t0, 1),
        "metadata": metadata, "export_check_max_abs": export_err, "bytes": len(text.encode()),
    })
    with open(os.path.join(out_dir, name + ".json"), "w") as f:
        json.dump(result, f, indent=1)
    say(f"done in {time.time() - t0:.0f} s, export check {export_err:.2e}")
    log.close()
    return result


def report_lines(r, say):
    say("validation ESR per knob " + " ".join(f"{k:.2f}:{e:.4f}" for k, e in zip(KNOBS, r["esr_per_knob"]))
        + f"  mean {r['esr_mean']:.4f}  pooled {r['esr_pooled']:.4f}")
    say("220 Hz THD   chain " + " ".join(f"{v:.3f}" for v in r["thd_chain"])
        + "   model " + " ".join(f"{v:.3f}" for v in r["thd_model"]))
    say("220 Hz THD+N chain " + " ".join(f"{v:.3f}" for v in r["thdn_chain"])
        + "   model " + " ".join(f"{v:.3f}" for v in r["thdn_model"]))
    say("scan THD   model " + " ".join(f"{v:.3f}" for v in r["scan_thd_model"]))
    say("scan THD   chain " + " ".join(f"{v:.3f}" for v in r["scan_thd_chain"]))
    say("scan chord model " + " ".join(f"{v:.3f}" for v in r["scan_chord_model"]))
    say("scan chord chain " + " ".join(f"{v:.3f}" for v in r["scan_chord_chain"]))
    c = r["checks"]
    say(f"checks: THD min step {c['thd_min_step']:+.4f}, chord min step {c['chord_min_step']:+.4f}, "
        f"THD vs chain at .5/.75/1 " + " ".join(f"{v:.0%}" for v in c["thd_rel_err"])
        + f", ESR at knob 1 {r['esr_per_knob'][-1]:.4f}: monotone {c['monotone']}, THD match {c['thd_match']}, "
        f"ESR {c['esr_knob1_ok']}")


def print_table(results):
    print(f"\n{'model':40s} {'arch':8s} {'ESR mean':>8s} {'pooled':>7s} {'knob 1':>7s}   "
          "220 Hz THD at knob 0/.25/.5/.75/1: model (chain)")
    for r in results:
        print(f"{r['name']:40s} {r['architecture']:8s} {r['esr_mean']:8.4f} {r['esr_pooled']:7.4f} "
              f"{r['esr_per_knob'][-1]:7.4f}   " + " ".join(f"{v:.3f}" for v in r["thd_model"])
              + "  (" + " ".join(f"{v:.3f}" for v in r["thd_chain"]) + ")")
    print(f"\n{'model':40s} {'THD step':>8s} {'chord step':>10s}  {'THD off chain at .5/.75/1':>26s}  "
          "monotone  THD within 15 %  ESR at knob 1")
    for r in results:
        c = r.get("checks")
        if c is None:
            continue
        print(f"{r['name']:40s} {c['thd_min_step']:+8.4f} {c['chord_min_step']:+10.4f}  "
              + f"{' '.join(f'{v:+.0%}' for v in c['thd_rel_err']):>26s}  "
              f"{'yes' if c['monotone'] else 'NO':8s}  {'yes' if c['thd_match'] else 'NO':15s}  "
              f"{'yes' if c['esr_knob1_ok'] else 'NO'}")


def evaluate_committed(m, res_dir, out_dir):
    """The same figures as after training, for the .nam file in res_dir."""
    os.environ["OMP_NUM_THREADS"] = "1"
    import torch
    torch.set_num_threads(1)
    import wavenet as wn
    name, arch, channel, pedal, in_min, in_max, onset = m
    train, val, listen, tones = material(out_dir)
    model = wn.WaveNet.from_nam(wn.load_nam(os.path.join(res_dir, name + ".nam")))
    model.eval()
    chain = build_chain(channel, pedal, in_min, in_max, onset)
    r = evaluate(name, arch, chain, lambda x: run_model(x, model, torch), in_min, in_max, val[:8 * 96000])
    r["evaluated_from"] = os.path.relpath(os.path.join(res_dir, name + ".nam"), REPO)
    with open(os.path.join(out_dir, name + ".json"), "w") as f:
        json.dump(r, f, indent=1)
    report_lines(r, lambda msg: print(f"[{name}] {msg}", flush=True))
    return r


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--jobs", type=int, default=3, help="parallel single-threaded workers (at most 3)")
    ap.add_argument("--only", nargs="*", help="model names to train (default: all)")
    ap.add_argument("--steps", type=int, help="override the step count of every model")
    ap.add_argument("--out", default=os.path.join(REPO, "build-training"))
    ap.add_argument("--resume", action="store_true",
                    help="take phase 1 from <out>/<name>.phase1.pt where present (same result as a full run)")
    ap.add_argument("--phase2-steps", type=int, default=PHASE2_STEPS)
    ap.add_argument("--resources", default=os.path.join(REPO, "Torvane", "resources"),
                    help="where the .nam files go")
    ap.add_argument("--gain-top-db", type=float, default=GAIN_MARGIN_DB[1],
                    help="training input gains reach this far above the knob's highest gain")
    ap.add_argument("--upper-share-low", type=float, default=UPPER_SHARE_LOW,
                    help="share of training examples drawn from the whole knob range (the rest: upper half)")
    ap.add_argument("--in-scale-knob", type=float, default=IN_SCALE_KNOB,
                    help="knob position whose typical note the input normalisation maps to amplitude one")
    ap.add_argument("--spec-weight", type=float, default=SPEC_WEIGHT, help="weight of the spectral loss term")
    ap.add_argument("--pre-emphasis", type=float, default=PRE_EMPHASIS, help="adds the ESR after a first-order pre-emphasis with this coefficient (0 = off)")
    ap.add_argument("--init-from", help="folder of .nam files to continue from instead of a random start")
    ap.add_argument("--lr-peak", type=float, default=LR_PEAK, help="peak learning rate of phase 1")
    ap.add_argument("--lr-end", type=float, default=LR_END, help="learning rate at the end of the cosine decay")
    ap.add_argument("--top-knob", type=float, default=TOP_KNOB,
                    help="knob position from which --top-share and --top-weight count an example as the top of the knob")
    ap.add_argument("--top-share", type=float, default=0.0,
                    help="share of examples drawn from --top-knob up to --gain-top-db above the highest gain")
    ap.add_argument("--top-weight", type=float, default=0.0,
                    help="extra loss weight of examples from the top of the knob (weight 1 + this)")
    ap.add_argument("--loud-share", type=float, default=0.0,
                    help="continued training: share of examples from long, loud held notes")
    ap.add_argument("--band-weight", type=float, default=0.0,
                    help="weight of the band-energy term of the loss (log energies in half-octave bands)")
    ap.add_argument("--teacher", help="folder of .nam files: the full model of the same channel and pedal gives "
                    "the training targets instead of the chain (distillation)")
    ap.add_argument("--teacher-share", type=float, default=1.0,
                    help="share of examples whose targets come from --teacher (the rest from the chain)")
    ap.add_argument("--input-decay", type=float, default=0.0,
                    help="weight of a penalty on the squared direct input weights (rechannel and the mixins "
                    "after the first --free-mixins layers)")
    ap.add_argument("--free-mixins", type=int, default=2, help="layers whose input mixin --input-decay leaves alone")
    ap.add_argument("--eval-every", type=int, default=0,
                    help="measure the model every N steps and export the best checkpoint (0 = the last)")
    ap.add_argument("--seed-offset", type=int, default=0, help="added to every model's training seed")
    ap.add_argument("--report", action="store_true", help="only print the table of the last results in <out>")
    ap.add_argument("--evaluate", action="store_true",
                    help="measure the .nam files in --resources instead of training (results to <out>)")
    args = ap.parse_args()
    if args.report:
        results = []
        for m in MODELS:
            path = os.path.join(args.out, m[0] + ".json")
            if os.path.exists(path):
                with open(path) as f:
                    results.append(json.load(f))
        print_table(results)
        return
    os.makedirs(args.out, exist_ok=True)
    material(args.out)    # once, before the workers need it
    if args.loud_share:
        loud_tones(args.out)
    chosen = [m for m in MODELS if not args.only or m[0] in args.only]
    jobs = max(1, min(3, args.jobs))
    t0 = time.time()
    if args.evaluate:
        with mp.get_context("spawn").Pool(jobs, maxtasksperchild=1) as pool:
            results = pool.starmap(evaluate_committed, [(m, args.resources, args.out) for m in chosen], chunksize=1)
        print_table(results)
        return

    options = {"gain_top_db": args.gain_top_db, "upper_share_low": args.upper_share_low,
               "in_scale_knob": args.in_scale_knob, "spec_weight": args.spec_weight, "pre_emphasis": args.pre_emphasis,
               "init_from": args.init_from and os.path.abspath(args.init_from), "lr_peak": args.lr_peak,
               "lr_end": args.lr_end, "top_knob": args.top_knob, "top_share": args.top_share,
               "top_weight": args.top_weight, "loud_share": args.loud_share, "band_weight": args.band_weight,
               "teacher": args.teacher and os.path.abspath(args.teacher), "teacher_share": args.teacher_share,
               "input_decay": args.input_decay, "free_mixins": args.free_mixins,
               "eval_every": args.eval_every}
    tasks = []
    for m in chosen:
        tasks.append({"model": m, "steps": args.steps or DEFAULT_STEPS[m[1]], "out": args.out,
                      "seed": 7000 + MODELS.index(m) + args.seed_offset, "resume": args.resume, "phase2_steps": args.phase2_steps,
                      "resources": args.resources, "options": options})
    # longest first: models that still need phase 1
    tasks.sort(key=lambda t: args.resume and os.path.exists(os.path.join(args.out, t["model"][0] + ".phase1.pt")))
    with mp.get_context("spawn").Pool(jobs, maxtasksperchild=1) as pool:
        results = list(pool.imap_unordered(train_one, tasks, chunksize=1))
    results.sort(key=lambda r: [m[0] for m in MODELS].index(r["name"]))
    print_table(results)
    print(f"total {time.time() - t0:.0f} s")
    with open(os.path.join(args.out, "summary.json"), "w") as f:
        json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
