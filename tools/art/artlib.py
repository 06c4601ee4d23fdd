"""Shared helpers of the art generator: deterministic noise, blurs, height-field shading,
text masks and image output. Everything works on float32 numpy arrays in [0, 1]."""

import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
FONTS = os.path.join(REPO, "Torvane", "resources", "fonts")
UI_OUT = os.path.join(REPO, "Torvane", "resources", "ui")
SOUND_OUT = os.path.join(REPO, "Torvane", "resources", "sounds")

# Key light from the upper left, slightly in front (x right, y down, z towards the viewer).
LIGHT = np.array([-0.42, -0.58, 0.70], dtype=np.float32)
LIGHT /= np.linalg.norm(LIGHT)


def font(weight, size):
    return ImageFont.truetype(os.path.join(FONTS, "Montserrat_%s.ttf" % weight), int(size))


def rng(seed):
    return np.random.default_rng(seed)


def box_blur(a, r, axis):
    r = int(r)
    if r <= 0:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode="edge")
    c = np.cumsum(p, axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(a, sigma):
    """Close to a Gaussian: three box passes per axis."""
    if sigma <= 0.3:
        return a.astype(np.float32)
    r = max(1, int(round(np.sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)))
    out = a.astype(np.float32)
    for axis in (0, 1):
        for _ in range(3):
            out = box_blur(out, r, axis)
    return out


def resize_f(a, w, h, resample=Image.BICUBIC):
    return np.asarray(Image.fromarray(a.astype(np.float32), mode="F").resize((w, h), resample), dtype=np.float32)


def value_noise(w, h, cell, seed):
    """Smooth noise in [-1, 1] with features about `cell` pixels wide."""
    g = rng(seed).uniform(-1.0, 1.0, (max(2, int(h / cell) + 3), max(2, int(w / cell) + 3))).astype(np.float32)
    big = resize_f(g, int(g.shape[1] * cell), int(g.shape[0] * cell))
    return big[cell:cell + h, cell:cell + w] if big.shape[0] >= h + cell and big.shape[1] >= w + cell else resize_f(g, w, h)


def fbm(w, h, cell, octaves, seed, gain=0.5):
    out = np.zeros((h, w), np.float32)
    amp = 1.0
    total = 0.0
    for o in range(octaves):
        out += amp * value_noise(w, h, max(1, int(cell / (2 ** o))), seed + 17 * o)
        total += amp
        amp *= gain
    return out / total


def brushed_streaks(w, h, seed, length=220.0):
    """Horizontal brushing: noise stretched along x, plus fine per-row variation."""
    r = rng(seed)
    coarse = r.normal(0, 1, (h, max(2, int(w / length) + 2))).astype(np.float32)
    coarse = resize_f(coarse, w, h, Image.BILINEAR)
    fine_rows = r.normal(0, 1, (h, 1)).astype(np.float32)
    fine = r.normal(0, 1, (h, max(2, w // 12))).astype(np.float32)
    fine = resize_f(fine, w, h, Image.BILINEAR)
    s = 0.45 * coarse + 0.35 * fine_rows + 0.35 * fine
    return s / (np.std(s) + 1e-6)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def normals_from_height(hgt, strength=1.0):
    gy, gx = np.gradient(hgt.astype(np.float32))
    nx = -gx * strength
    ny = -gy * strength
    nz = np.ones_like(nx)
    inv = 1.0 / np.sqrt(nx * nx + ny * ny + nz * nz)
    return nx * inv, ny * inv, nz * inv


def lambert(nx, ny, nz, light=LIGHT):
    return np.clip(nx * light[0] + ny * light[1] + nz * light[2], 0.0, 1.0)


def blinn(nx, ny, nz, power, light=LIGHT):
    hv = light + np.array([0, 0, 1.0], np.float32)
    hv /= np.linalg.norm(hv)
    d = np.clip(nx * hv[0] + ny * hv[1] + nz * hv[2], 0.0, 1.0)
    return d ** power


def studio_env(nx, ny, nz):
    """What a polished surface with this normal reflects: a large softbox above and to the
    left, a dim fill on the right, the dark room in front and a warm dark floor below."""
    # reflection of the eye ray (0, 0, 1)
    rx = 2 * nz * nx
    ry = 2 * nz * ny
    rz = 2 * nz * nz - 1
    box = smoothstep(0.15, 0.55, -ry) * smoothstep(-0.95, -0.2, -np.abs(rx + 0.25))
    fill = 0.35 * smoothstep(0.3, 0.8, rx) * smoothstep(-0.6, 0.2, -ry)
    floor = 0.10 * smoothstep(0.1, 0.7, ry)
    front = 0.06 + 0.05 * rz
    v = front + 1.15 * box + fill + floor
    return np.clip(v, 0, 1.6)


def text_mask(w, h, items, supersample=2):
    """items: (text, font, (cx, cy), tracking px, anchor) drawn white; returns float mask."""
    W, H = w * supersample, h * supersample
    im = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(im)
    for text, fnt_spec, (cx, cy), tracking, anchor in items:
        weight, size = fnt_spec
        f = font(weight, size * supersample)
        tr = tracking * supersample
        widths = [d.textlength(ch, font=f) for ch in text]
        total = sum(widths) + tr * (len(text) - 1)
        if anchor == "m":
            x = cx * supersample - total / 2
        elif anchor == "l":
            x = cx * supersample
        else:
            x = cx * supersample - total
        for ch, cw in zip(text, widths):
            d.text((x, cy * supersample), ch, font=f, fill=255, anchor="lm")
            x += cw + tr
    im = im.resize((w, h), Image.LANCZOS)
    return np.asarray(im, dtype=np.float32) / 255.0


def disc(w, h, cx, cy, r, soft=1.0):
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2)
    return np.clip((r - d) / soft + 0.5, 0, 1)


def rounded_rect(w, h, x0, y0, x1, y1, rad, soft=1.0):
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    qx = np.maximum(np.maximum(x0 + rad - xx, xx - (x1 - rad)), 0)
    qy = np.maximum(np.maximum(y0 + rad - yy, yy - (y1 - rad)), 0)
    inside_x = np.minimum(np.maximum(x0 + rad - xx, xx - (x1 - rad)), 0)
    inside_y = np.minimum(np.maximum(y0 + rad - yy, yy - (y1 - rad)), 0)
    dist = np.sqrt(qx * qx + qy * qy) + np.maximum(inside_x, inside_y) - rad
    return np.clip(-dist / soft + 0.5, 0, 1), dist


def to8(rgb):
    return (np.clip(rgb, 0, 1) * 255.0 + 0.5).astype(np.uint8)


def save_rgb(path, rgb, quality=None):
    im = Image.fromarray(to8(rgb), "RGB")
    if path.endswith(".jpg"):
        im.save(path, quality=quality or 88, optimize=True, progressive=False, subsampling=0)
    else:
        im.save(path, optimize=True)


def save_rgba(path, rgb, alpha):
    """rgb is straight (not premultiplied) colour."""
    a8 = (np.clip(alpha, 0, 1) * 255 + 0.5).astype(np.uint8)
    rgb8 = to8(rgb)
    rgb8[a8 == 0] = 0  # keeps the fully transparent area compressible
    im = Image.fromarray(np.dstack([rgb8, a8]), "RGBA")
    im.save(path, optimize=True)


def over(dst_rgb, src_rgb, src_a):
    a = src_a[..., None]
    return dst_rgb * (1 - a) + src_rgb * a


def tonemap(x):
    """Soft shoulder so highlights roll off like film instead of clipping."""
    return 1.0 - np.exp(-np.maximum(x, 0) * 1.15) if False else np.where(x < 0.8, x, 0.8 + 0.2 * (1 - np.exp(-(x - 0.8) / 0.2)))
