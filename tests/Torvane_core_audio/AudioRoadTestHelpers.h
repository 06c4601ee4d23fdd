#pragma once

#include <gtest/gtest.h>
#include <TorvaneProcessor.h>
#include "ProcessorProbe.h"

#include <cmath>
#include <functional>

namespace roadtest
{
// The product processor with the family base's audio-road members in reach.
struct RoadProbe : ta::test::WithHostControls<TorvaneProcessor>
{
    using TorvaneProcessorBase::ampProcessor;
    using TorvaneProcessorBase::bpm;
    using TorvaneProcessorBase::customIrBuffer;
    using TorvaneProcessorBase::customIrLock;
    using TorvaneProcessorBase::customIrPath;
    using TorvaneProcessorBase::customIrSampleRate;
    using TorvaneProcessorBase::fadeInRamp;
    using TorvaneProcessorBase::fadeOutRamp;
    using TorvaneProcessorBase::gate;
    using TorvaneProcessorBase::inputMeter;
    using TorvaneProcessorBase::lastCabIrValue;
    using TorvaneProcessorBase::onPluginWasBypassed;
    using TorvaneProcessorBase::outputMeter;
    using TorvaneProcessorBase::postGateMeter;
    using TorvaneProcessorBase::silenceSkipFlag;
    using TorvaneProcessorBase::skipGate;

    RoadProbe()
    {
        onPluginWasBypassed = [this] { ++fadedOutCount; };
    }


    // The raw value the audio block reads, also outside the parameter's range.
    void setRawValue (const juce::ParameterID& id, float value)
    {
        auto* raw = getParameterState().getRawParameterValue (id.getParamID());
        ASSERT_NE (raw, nullptr) << id.getParamID();
        raw->store (value);
    }

    void setPower (bool on) { setParameter (PLUGIN_BYPASS_INVERSE_ID, on ? 1.0f : 0.0f); }

    // The amp and the speaker-dynamics module bypassed, no cabinet: the module chain passes the
    // signal through, so the road's own arithmetic can be checked sample by sample.
    void makeChainTransparent()
    {
        getGuiState().setProperty (ampDspBypassId, true, nullptr);
        getGuiState().setProperty (vexaBypassId, true, nullptr);
        cabIrValue.store (1);
        setParameter (TarvikAudio::Core::Params::GATE_ON_ID, 0.0f);
    }

    int fadedOutCount = 0;
};

// Sample count of the cabinet's user response, whatever container the cabinet keeps it in.
template <typename T, typename = void>
struct HoldsSamples : std::false_type {};
template <typename T>
struct HoldsSamples<T, std::void_t<decltype (std::declval<T>().samples)>> : std::true_type {};

template <typename ImpulseResponse>
int impulseResponseLength (const ImpulseResponse& ir)
{
    if constexpr (HoldsSamples<ImpulseResponse>::value)
        return ir.samples.getNumSamples();
    else
        return (int) ir.frames.getNumFrames();
}

// Runs `input` through the processor in host blocks of `blockSize` samples (the last one may be
// shorter); `beforeBlock(start)` runs before each block. The buffer handed to the processor has
// max(inputs, outputs) channels, as a host gives it; the result has the same.
inline juce::AudioBuffer<float> render (RoadProbe& p, const juce::AudioBuffer<float>& input, int blockSize,
                                        const std::function<void (int start)>& beforeBlock = {}, bool hostBypass = false)
{
    const int numChannels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    const int total = input.getNumSamples();
    juce::AudioBuffer<float> output (numChannels, total);
    output.clear();

    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        if (beforeBlock)
            beforeBlock (start);

        block.setSize (numChannels, n, false, false, true);
        block.clear();
        for (int ch = 0; ch < juce::jmin (p.getTotalNumInputChannels(), input.getNumChannels()); ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);

        {
            const juce::ScopedLock audioCallback (p.getCallbackLock());
            if (hostBypass)
                p.processBlockBypassed (block, midi);
            else
                p.processBlock (block, midi);
        }

        for (int ch = 0; ch < numChannels; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);
    }
    return output;
}

// Prepares a processor whose module chain passes the signal through, then lets the modules'
// bypass fades settle with a quiet tone (above the silence detector's threshold), so that what
// follows starts from a steady chain.
inline void prepareTransparent (RoadProbe& p, double sampleRate, int blockSize)
{
    p.makeChainTransparent();
    p.prepareToPlay (sampleRate, blockSize);

    const int numChannels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < (int) (0.3 * sampleRate); start += blockSize)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, ch < p.getTotalNumInputChannels() ? 1.0e-3f * (float) std::sin (0.05 * (start + i)) : 0.0f);
        const juce::ScopedLock audioCallback (p.getCallbackLock());
        p.processBlock (block, midi);
    }
}

// A sine per channel, each at its own frequency and level, starting at phase 0.
inline juce::AudioBuffer<float> sines (int numChannels, int numSamples, double sampleRate, float amplitude = 0.25f)
{
    juce::AudioBuffer<float> b (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double f = 110.0 * (ch + 1) + 7.0;
        const float a = amplitude / (float) (ch + 1);
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, a * (float) std::sin (2.0 * juce::MathConstants<double>::pi * f * i / sampleRate));
    }
    return b;
}

// The product's latency table: 3 samples at 44.1 and 48 kHz, 0 at 88.2 and 96 kHz, 13 at 176.4 and 192 kHz.
inline int productLatency (double rate)
{
    const auto is = [rate] (double r) { return std::abs (rate - r) < 0.0001; };
    return is (44100.0) || is (48000.0) ? 3 : (is (176400.0) || is (192000.0) ? 13 : 0);
}

inline float dbToGain (float db) { return db <= -100.0f ? 0.0f : (float) std::pow (10.0, db / 20.0); }

struct RenderCase
{
    double sampleRate;
    int blockSize;     // host block
    int preparedSize;  // the maximum given to prepareToPlay
};

// Sample rates and host blocks, including one sample, an odd size and a block larger than prepared.
inline std::vector<RenderCase> renderCases()
{
    return { { 44100.0, 512, 512 }, { 48000.0, 37, 37 }, { 48000.0, 1, 1 },
             { 96000.0, 512, 512 }, { 48000.0, 1500, 512 }, { 96000.0, 4096, 300 }, { 192000.0, 1000, 256 } };
}

inline std::string describe (const RenderCase& c)
{
    return std::to_string ((int) c.sampleRate) + " Hz, blocks of " + std::to_string (c.blockSize)
         + " prepared for " + std::to_string (c.preparedSize);
}
} // namespace roadtest
