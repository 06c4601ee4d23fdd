#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// One plucked guitar string, synthesised additively as the training tools' guitar synthesiser
// does (tools/training/guitar_synth.py, `pluck`): slightly inharmonic partials with
// frequency-dependent decay, pick-position and pickup-position combs, a brightness roll-off, a
// short attack, a low-passed pick click and a release at the end, normalised to `level`. Seeded,
// so every run gives the same note, at any sample rate.
namespace ta::test
{
// `inharmonicityScale` 0 gives exactly harmonic partials (for telling the string's stretch apart
// from a detector's error).
inline std::vector<float> guitarPluck (double f0, double sampleRate, double seconds, float level = 0.5f, unsigned seed = 1,
                                       double inharmonicityScale = 1.0)
{
    std::mt19937_64 rng (seed);
    const auto uniform = [&rng] (double lo, double hi) { return std::uniform_real_distribution<double> (lo, hi) (rng); };
    constexpr auto pi = juce::MathConstants<double>::pi;

    const auto n = (size_t) (seconds * sampleRate);
    std::vector<double> out (n, 0.0);

    const auto pickPosition = uniform (0.08, 0.3);
    const auto pickupPosition = uniform (0.05, 0.22);
    const auto inharmonicity = uniform (2.0e-5, 1.5e-4) * inharmonicityScale;
    const auto t60 = uniform (1.2, 4.0) * std::pow (110.0 / std::max (f0, 80.0), 0.3);
    const auto brightHz = uniform (3000.0, 7000.0) * (0.6 + 0.4 * level);

    const auto maxHarmonic = (int) std::min (48.0, 11000.0 / f0);
    for (int h = 1; h <= maxHarmonic; ++h)
    {
        const auto fh = h * std::sqrt (1.0 + inharmonicity * h * h);
        auto amp = std::sin (pi * h * pickPosition) * std::abs (std::sin (pi * h * pickupPosition)) / std::pow (h, 0.9);
        amp *= std::exp (-h * f0 / brightHz);
        if (std::abs (amp) < 1.0e-4)
            continue;
        const auto phase = uniform (0.0, 2.0 * pi);
        const auto decay = t60 / (1.0 + std::pow (h * f0 / 1800.0, 1.3));
        const auto m = std::min (n, (size_t) (decay * 1.6 * sampleRate) + 1);
        const auto w = 2.0 * pi * f0 * fh / sampleRate;
        for (size_t i = 0; i < m; ++i)
            out[i] += amp * std::exp (-6.9 * ((double) i / sampleRate) / decay) * std::sin (w * (double) i + phase);
    }

    const auto attack = (size_t) (uniform (0.0008, 0.003) * sampleRate);
    for (size_t i = 0; i < std::min (attack, n); ++i)
        out[i] *= 0.5 - 0.5 * std::cos (pi * (double) i / (double) attack);

    // Pick click: decaying noise through a resonant low-pass (RBJ, Q 0.7).
    const auto clickLength = (size_t) (0.004 * sampleRate);
    const auto fc = uniform (2500.0, 6000.0);
    const auto w0 = 2.0 * pi * fc / sampleRate, alpha = std::sin (w0) / (2.0 * 0.7), cw = std::cos (w0);
    const auto a0 = 1.0 + alpha;
    const double b0 = (1.0 - cw) / 2.0 / a0, b1 = (1.0 - cw) / a0, b2 = b0, a1 = -2.0 * cw / a0, a2 = (1.0 - alpha) / a0;
    std::normal_distribution<double> normal;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < std::min (clickLength, n); ++i)
    {
        const auto x = normal (rng) * std::exp (-(double) i / (0.0007 * sampleRate));
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        out[i] += 0.05 * y;
    }

    const auto release = std::min (n, (size_t) (0.01 * sampleRate));
    for (size_t i = 0; i < release; ++i)
        out[n - release + i] *= 1.0 - (double) i / (double) std::max<size_t> (1, release - 1);

    double peak = 1.0e-12;
    for (auto v : out)
        peak = std::max (peak, std::abs (v));

    std::vector<float> result (n);
    for (size_t i = 0; i < n; ++i)
        result[i] = (float) (level * out[i] / peak);
    return result;
}
} // namespace ta::test
