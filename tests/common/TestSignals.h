#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>

// Small, deterministic test signals shared by the test programs.
namespace ta::test
{
inline void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude, int startSample = 0)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (startSample + i) / sampleRate));
}

// A sample rate and block size to render a processor at (parameterised render tests).
struct RenderCase
{
    double sampleRate;
    int blockSize;
};

// numSamples of a sine starting at phase 0.
inline std::vector<float> sineVector (double frequency, double sampleRate, int numSamples, float amplitude)
{
    std::vector<float> x ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
    return x;
}

// A plucked string (Karplus-Strong), the closest cheap thing to a guitar note.
inline std::vector<float> pluckedString (double frequency, double sampleRate, int numSamples, float amplitude = 0.5f, unsigned seed = 1)
{
    std::vector<float> out ((size_t) numSamples);
    const int period = juce::jmax (2, (int) std::lround (sampleRate / frequency));
    std::vector<float> line ((size_t) period);
    juce::Random rng ((juce::int64) seed);
    for (auto& v : line)
        v = amplitude * (rng.nextFloat() * 2.0f - 1.0f);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto idx = (size_t) (i % period);
        const auto next = (size_t) ((i + 1) % period);
        out[(size_t) i] = line[idx];
        line[idx] = 0.996f * 0.5f * (line[idx] + line[next]);
    }
    return out;
}
} // namespace ta::test
