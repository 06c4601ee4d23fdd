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
ESR_FLOOR = 1e-6         # -60 dBFS: quieter segments are judged by absolute error, not ratio
OUT_SCALE = 10.0         # training-side output scale, folded into the head on export
DEFAULT_STEPS = {"full": 1500, "lighter": 1800}
LR_PEAK, LR_END, WARMUP = 4e-3, 1e-4, 60
PHASE2_STEPS, PHASE2_LR = 400, 1e-3


def build_chain(channel, pedal, in_min, in_max, onset_knob):
    chain = ac.channel1(pedal) if channel == 1 else ac.channel2(pedal)
    return ac.calibrate(chain, in_min, in_max, onset_knob)


def material(out_dir):
    """Generated once per output folder and shared by the workers."""
    path = os.path.join(out_dir, "material.npz")
    if not os.path.exists(path):
        train, val, listen = gs.make_material()
        tmp = path + ".tmp.npz"
        np.savez(tmp, train=train, val=val, listen=listen)
        os.replace(tmp, path)
    tones_path = os.path.join(out_dir, "tones.npz")
    if not os.path.exists(tones_path):
        tmp = tones_path + ".tmp.npz"
        np.savez(tmp, tones=gs.tone_material())
        os.replace(tmp, tones_path)
    d = np.load(path)
    return d["train"], d["val"], d["listen"], np.load(tones_path)["tones"]


def write_wav(path, x, fs=96000):
    from scipy.io import wavfile
    wavfile.write(path, fs, np.asarray(x, dtype=np.float32))


def run_model(x, model, torch):
    rf = model.receptive_field
    with torch.no_grad():
        xin = np.concatenate([np.zeros(2 * rf, np.float32), np.asarray(x, np.float32)])
        return model(torch.from_numpy(xin)[None])[0].numpy()[-len(x):].astype(np.float64)


def esr(y, t):
    return float(np.sum((y - t) ** 2) / (np.sum(t ** 2) + 1e-30))


def train_one(args):
    name, arch, channel, pedal, in_min, in_max, onset, steps, out_dir, seed = args[:10]
    resume = args[10] if len(args) > 10 else False
    phase2_steps = args[11] if len(args) > 11 else PHASE2_STEPS
    res_dir = args[12] if len(args) > 12 else os.path.join(REPO, "Torvane", "resources")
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
    in_scale = 1.0 / (ac.TYPICAL_DI_PEAK * 10 ** ((in_min + 0.5 * (in_max - in_min)) / 20))
    model = wn.WaveNet(spec["channels"], spec["dilations"], in_scale=in_scale, out_scale=OUT_SCALE)
    rf = model.receptive_field
    win = rf - 1 + SEGMENT
    lo_db, hi_db = in_min + GAIN_MARGIN_DB[0], in_max + GAIN_MARGIN_DB[1]
    say(f"{arch}, receptive field {rf}, {steps} + {phase2_steps} steps, drive {20 * np.log10(chain.drive):.1f} dB, "
        f"input gains {lo_db:.0f}..{hi_db:.0f} dB")

    def run_phase(label, sources, n_steps, lr_peak, lr_end, warmup, phase_seed):
        """Adam on per-window ESR; `sources` are (material, probability) pairs."""
        rng = np.random.default_rng(phase_seed)
        opt = torch.optim.Adam(model.parameters(), lr=lr_peak)

        def lr_at(step):
            if step < warmup:
                return lr_peak * (step + 1) / warmup
            p = (step - warmup) / max(1, n_steps - warmup)
            return lr_end + 0.5 * (lr_peak - lr_end) * (1 + math.cos(math.pi * p))

        running = None
        for step in range(n_steps):
            xs, ts = [], []
            for _ in range(BATCH):
                src = sources[0][0]
                if len(sources) > 1:
                    src = sources[int(rng.choice(len(sources), p=[w for _, w in sources]))][0]
                p = int(rng.integers(PRE_ROLL + win, len(src) - SEGMENT))
                # most examples from the upper half of the knob: clean playing is learnt
                # quickly, saturation is what takes the steps
                low = lo_db if rng.random() < UPPER_SHARE_LOW else 0.5 * (in_min + in_max)
                g = 10 ** (rng.uniform(low, hi_db) / 20)
                seg = src[p - PRE_ROLL - win:p] * g
                out = chain(seg)
                xs.append(seg[-win:])
                ts.append(out[-SEGMENT:])
            x = torch.from_numpy(np.asarray(xs, np.float32))
            t = torch.from_numpy(np.asarray(ts, np.float32))
            for group in opt.param_groups:
                group["lr"] = lr_at(step)
            y = model(x)
            err = ((y - t) ** 2).sum(dim=1)
            energy = (t ** 2).sum(dim=1) + ESR_FLOOR * SEGMENT
            loss = (err / energy).mean()
            opt.zero_grad()
            loss.backward()
            torch.nn.utils.clip_grad_norm_(model.parameters(), 1.0)
            opt.step()
            running = loss.item() if running is None else 0.98 * running + 0.02 * loss.item()
            if step % 50 == 0 or step == n_steps - 1:
                say(f"{label} step {step:5d}  loss {loss.item():.4f}  smoothed {running:.4f}  "
                    f"lr {lr_at(step):.2e}  {time.time() - t0:.0f} s")

    phase1 = os.path.join(out_dir, name + ".phase1.pt")
    if resume and os.path.exists(phase1):
        model.load_state_dict(torch.load(phase1))
        say(f"phase 1 taken from {phase1}")
    else:
        run_phase("phase 1", [(train, 1.0)], steps, LR_PEAK, LR_END, WARMUP, seed)
        torch.save(model.state_dict(), phase1)
    # Phase 2: a fresh, gentler optimiser on half sustained material, so that steady
    # saturation (what a held note or a test tone shows) is learnt as well as plucks.
    run_phase("phase 2", [(tones, 0.5), (train, 0.5)], phase2_steps, PHASE2_LR, LR_END, 30, seed + 100000)

    # -- validation across the knob -------------------------------------------
    model.eval()
    per_knob, err_sum, tgt_sum = [], 0.0, 0.0
    for k in KNOBS:
        g = 10 ** ((in_min + (in_max - in_min) * k) / 20)
        t = chain(val * g)
        y = run_model(val * g, model, torch)
        per_knob.append(esr(y, t))
        err_sum += float(np.sum((y - t) ** 2))
        tgt_sum += float(np.sum(t ** 2))
    pooled = err_sum / tgt_sum
    mean_esr = float(np.mean(per_knob))

    def model_proc(sig):
        return run_model(sig, model, torch)

    sines = [ac.sine(ac.TYPICAL_DI_PEAK * 10 ** ((in_min + (in_max - in_min) * k) / 20)) for k in KNOBS]
    chain_out = [chain(x) for x in sines]
    model_out = [model_proc(x) for x in sines]
    thd_chain = [ac.thd(y) for y in chain_out]
    thd_model = [ac.thd(y) for y in model_out]
    thdn_chain = [ac.thd_plus_noise(y) for y in chain_out]
    thdn_model = [ac.thd_plus_noise(y) for y in model_out]
    say("validation ESR per knob " + " ".join(f"{k:.2f}:{e:.4f}" for k, e in zip(KNOBS, per_knob))
        + f"  mean {mean_esr:.4f}  pooled {pooled:.4f}")
    say("220 Hz THD   chain " + " ".join(f"{v:.3f}" for v in thd_chain)
        + "   model " + " ".join(f"{v:.3f}" for v in thd_model))
    say("220 Hz THD+N chain " + " ".join(f"{v:.3f}" for v in thdn_chain)
        + "   model " + " ".join(f"{v:.3f}" for v in thdn_model))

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
    result = {
        "name": name, "architecture": arch, "steps": steps, "phase2_steps": phase2_steps, "seconds": round(time.time() - t0, 1),
        "esr_per_knob": per_knob, "esr_mean": mean_esr, "esr_pooled": pooled,
        "thd_chain": thd_chain, "thd_model": thd_model, "thdn_chain": thdn_chain, "thdn_model": thdn_model,
        "metadata": metadata,
        "export_check_max_abs": export_err, "bytes": len(text.encode()),
    }
    with open(os.path.join(out_dir, name + ".json"), "w") as f:
        json.dump(result, f, indent=1)
    say(f"done in {time.time() - t0:.0f} s, export check {export_err:.2e}")
    log.close()
    return result


def print_table(results):
    print(f"\n{'model':40s} {'arch':8s} {'ESR mean':>8s} {'pooled':>7s} {'knob 1':>7s}   "
          "220 Hz THD at knob 0/.25/.5/.75/1: model (chain)")
    for r in results:
        print(f"{r['name']:40s} {r['architecture']:8s} {r['esr_mean']:8.4f} {r['esr_pooled']:7.4f} "
              f"{r['esr_per_knob'][-1]:7.4f}   " + " ".join(f"{v:.3f}" for v in r["thd_model"])
              + "  (" + " ".join(f"{v:.3f}" for v in r["thd_chain"]) + ")")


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
    ap.add_argument("--report", action="store_true", help="only print the table of the last results in <out>")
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

    tasks = []
    for i, (name, arch, channel, pedal, in_min, in_max, onset) in enumerate(MODELS):
        if args.only and name not in args.only:
            continue
        steps = args.steps or DEFAULT_STEPS[arch]
        tasks.append((name, arch, channel, pedal, in_min, in_max, onset, steps, args.out, 7000 + i, args.resume,
                      args.phase2_steps, args.resources))
    # longest first: models that still need phase 1
    tasks.sort(key=lambda t: args.resume and os.path.exists(os.path.join(args.out, t[0] + ".phase1.pt")))
    jobs = max(1, min(3, args.jobs))
    t0 = time.time()
    with mp.get_context("spawn").Pool(jobs, maxtasksperchild=1) as pool:
        results = list(pool.imap_unordered(train_one, tasks, chunksize=1))
    results.sort(key=lambda r: [m[0] for m in MODELS].index(r["name"]))
    print_table(results)
    print(f"total {time.time() - t0:.0f} s")
    with open(os.path.join(args.out, "summary.json"), "w") as f:
        json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
