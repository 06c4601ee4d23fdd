#pragma once

#include <Torvane_core/Torvane_core.h>
#include <TestSignals.h>
#include <TestLogCapture.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

// Shared by the cabinet and convolution tests: impulse responses, offline references, a log catcher.
namespace cabtest
{
using LogCapture = ta::test::LogCapture;

// A cabinet-like response: a loud first sample, then a decaying, ringing tail that never drops
// below the -80 dB trim threshold, so the convolution's own trim keeps every sample.
inline juce::AudioBuffer<float> makeResponse (int numChannels, int numFrames, unsigned seed, float level = 0.8f)
{
    juce::AudioBuffer<float> ir (numChannels, numFrames);
    juce::Random rng ((juce::int64) seed);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        for (int i = 0; i < numFrames; ++i)
        {
            const auto envelope = std::exp (-4.0f * (float) i / (float) numFrames);
            auto v = level * envelope * (0.6f * (rng.nextFloat() * 2.0f - 1.0f) + 0.4f * std::sin (0.07f * (float) (i + 1)));
            if (std::abs (v) < 2.0e-3f)
                v = v < 0.0f ? -2.0e-3f : 2.0e-3f;
            ir.setSample (ch, i, v);
        }
        ir.setSample (ch, 0, level);
    }

    return ir;
}

inline choc::audio::AudioFileData toFileData (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    return ta::toAudioFileData (buffer, sampleRate);
}

// What the framework's convolution makes of a response before it convolves: first channel only,
// trimmed of what lies below -80 dB at both ends, resampled to the processing rate, then normalised
// to a root sum of squares of 0.125 (or, without normalisation, scaled by the rate ratio).
inline std::vector<double> effectiveResponse (const juce::AudioBuffer<float>& ir, double irRate, double processRate, bool normalise,
                                              bool trim = true)
{
    int first = 0, end = ir.getNumSamples();
    if (trim)
    {
        const auto threshold = juce::Decibels::decibelsToGain (-80.0f);
        while (first < end && std::abs (ir.getSample (0, first)) < threshold)
            ++first;
        while (end > first && std::abs (ir.getSample (0, end - 1)) < threshold)
            --end;
        if (first == end)
            first = 0, end = 1;
    }

    juce::AudioBuffer<float> mono (1, end - first);
    mono.copyFrom (0, 0, ir, 0, first, end - first);

    if (irRate != processRate)
    {
        const auto ratio = irRate / processRate;
        juce::MemoryAudioSource source (mono, false);
        juce::ResamplingAudioSource resampler (&source, false, 1);
        const auto finalSize = juce::roundToInt (juce::jmax (1.0, mono.getNumSamples() / ratio));
        resampler.setResamplingRatio (ratio);
        resampler.prepareToPlay (finalSize, irRate);
        juce::AudioBuffer<float> resampled (1, finalSize);
        resampler.getNextAudioBlock ({ &resampled, 0, finalSize });
        mono = resampled;
    }

    std::vector<double> out ((size_t) mono.getNumSamples());
    double energy = 0.0;
    for (int i = 0; i < mono.getNumSamples(); ++i)
        energy += (double) mono.getSample (0, i) * mono.getSample (0, i);

    const auto gain = normalise ? (energy < 1.0e-8 ? 1.0 : 0.125 / std::sqrt (energy)) : irRate / processRate;
    for (int i = 0; i < mono.getNumSamples(); ++i)
        out[(size_t) i] = gain * mono.getSample (0, i);
    return out;
}

inline std::vector<double> convolve (const std::vector<float>& signal, const std::vector<double>& response, double gain = 1.0)
{
    std::vector<double> out (signal.size(), 0.0);
    for (size_t n = 0; n < signal.size(); ++n)
    {
        double acc = 0.0;
        const auto kMax = std::min (n + 1, response.size());
        for (size_t k = 0; k < kMax; ++k)
            acc += response[k] * signal[n - k];
        out[n] = gain * acc;
    }
    return out;
}

inline double maxAbs (const std::vector<double>& v)
{
    double m = 0.0;
    for (auto x : v)
        m = std::max (m, std::abs (x));
    return m;
}

inline std::vector<float> noise (int numSamples, unsigned seed, float amplitude = 0.5f)
{
    std::vector<float> out ((size_t) numSamples);
    juce::Random rng ((juce::int64) seed);
    for (auto& v : out)
        v = amplitude * (rng.nextFloat() * 2.0f - 1.0f);
    return out;
}

// The framework builds a new convolution on its background thread; this polls, with a bounded wait,
// until `probe` reports that the expected response is the one in use.
template <typename Probe>
bool waitUntil (Probe&& probe, int timeoutMs = 10000)
{
    const auto start = juce::Time::getMillisecondCounter();
    while (juce::Time::getMillisecondCounter() - start < (juce::uint32) timeoutMs)
    {
        if (probe())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return probe();
}

inline bool closeTo (const std::vector<float>& actual, const std::vector<double>& expected, double tolerance)
{
    for (size_t i = 0; i < actual.size() && i < expected.size(); ++i)
        if (std::abs (actual[i] - expected[i]) > tolerance)
            return false;
    return true;
}

// A WAV file in memory, as the embedded cabinets are stored.
inline juce::MemoryBlock makeWav (const juce::AudioBuffer<float>& buffer, double sampleRate, int bits = 32)
{
    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream (block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream, sampleRate, (unsigned int) buffer.getNumChannels(), bits, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    return block;
}
} // namespace cabtest
