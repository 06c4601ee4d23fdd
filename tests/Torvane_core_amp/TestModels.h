/*
 * Builds small WaveNet model documents as nlohmann JSON with seeded random weights, for tests that
 * need a model without loading real ones. A dilation list picks the layer count, and
 * waveNetWeightCount sizes the flat weight array to match the layer description.
 * makeWaveNetDocument fills that array from a juce::Random seeded by the caller, so the same seed
 * and arguments always give the same document.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <juce_core/juce_core.h>
#include <TestLogCapture.h>

// Small WaveNet documents in the model file format, with seeded random weights, so the amp stage
// can be exercised without the embedded models.
namespace ta::test
{
// Three repeats of seven dilations, giving 21 layers.
inline std::vector<int> fullDilations()
{
    std::vector<int> d;
    for (int r = 0; r < 3; ++r)
        for (int v : { 1, 1, 3, 11, 29, 83, 233 })
            d.push_back (v);
    return d;
}

// Seven dilations, then two repeats of eight, giving 23 layers.
inline std::vector<int> lighterDilations()
{
    std::vector<int> d { 1, 2, 5, 11, 23, 53, 113 };
    for (int r = 0; r < 2; ++r)
        for (int v : { 1, 2, 5, 11, 23, 47, 109, 241 })
            d.push_back (v);
    return d;
}

// The array length must agree with the layer description. Each layer takes c*c*k + c + c + c*c + c
// values; c values come before the layers and c + 2 after them. Example: 4 channels, kernel 6 and
// 23 layers give 96 + 28 = 124 per layer and 4 + 23*124 + 4 + 1 + 1 = 2862 weights.
inline size_t waveNetWeightCount (int channels, int kernel, size_t numLayers)
{
    const size_t c = (size_t) channels, k = (size_t) kernel;
    const size_t perLayer = c * c * k + c + c + c * c + c;
    return c + numLayers * perLayer + c + 1 + 1;
}

// gain scales the weights: larger values drive the tanh layers harder.
inline nlohmann::json makeWaveNetDocument (int channels, const std::vector<int>& dilations, unsigned seed,
                                           float weightScale = 0.3f, const char* version = "0.5.4")
{
    constexpr int kernel = 6;
    nlohmann::json layer = {
        { "input_size", 1 }, { "condition_size", 1 }, { "head_size", 1 }, { "channels", channels },
        { "kernel_size", kernel }, { "dilations", dilations }, { "activation", "Tanh" },
        { "gated", false }, { "head_bias", true }
    };

    juce::Random rng ((juce::int64) seed);
    const auto count = waveNetWeightCount (channels, kernel, dilations.size());
    std::vector<float> weights (count);
    // nextFloat is in [0, 1), so each weight lies in [-weightScale, weightScale).
    for (auto& w : weights)
        w = weightScale * (rng.nextFloat() * 2.0f - 1.0f);
    // The last weight is fixed to 0.02, matching the head_scale written into the config below.
    weights.back() = 0.02f; // head_scale, as in the product's models

    return {
        { "version", version },
        { "metadata", { { "loudness", -18.0 }, { "gain", 0.5 } } },
        { "architecture", "WaveNet" },
        { "config", { { "layers", nlohmann::json::array ({ layer }) }, { "head", nullptr }, { "head_scale", 0.02 } } },
        { "weights", weights },
        { "sample_rate", 96000 }
    };
}

inline nlohmann::json makeLighterModel (unsigned seed) { return makeWaveNetDocument (4, lighterDilations(), seed); }
inline nlohmann::json makeFullModel (unsigned seed) { return makeWaveNetDocument (8, fullDilations(), seed); }

} // namespace ta::test
