/*
 * Tests for ta::dsp::DryWetMixer, the same push-dry then mix-wet pair without a bypass parameter.
 * The wet proportion is set directly and ramps over floor(rate x 0.05) samples, or reset settles
 * it at once. The tests check several things: the default mixer passes the processed block
 * exactly, an oversized push keeps only what fits, the ramp has the stated length, each named
 * mixing rule gives its formula's gains, and channels past the prepared count stay within the
 * store.
 */
#include <gtest/gtest.h>
#include <TA_dsp_modules/TA_dsp_modules.h>

#include "TestSignals.h"

namespace
{
TEST (DryWetMixer, FullyWetLinearReturnsTheWetBlockUnchanged)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const int blockSize : { 1, 37, 512 })
        {
            // A default-built mixer must already be fully wet with linear gains, so the processed
            // block has to come out bit for bit.
            ta::dsp::DryWetMixer<float> mixer;
            mixer.prepare ({ rate, (juce::uint32) blockSize, 2 });

            juce::AudioBuffer<float> dry (2, blockSize), wet (2, blockSize);
            ta::test::fillSine (dry, 80.0, rate, 0.9f);
            ta::test::fillSine (wet, 2000.0, rate, 0.4f);
            const juce::AudioBuffer<float> expected (wet);

            mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (dry)));
            mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (wet.getSample (ch, i), expected.getSample (ch, i));
        }
}

// Pushing more than the free space stores only what fits; the mix then adds only those samples.
TEST (DryWetMixer, OverflowingPushKeepsWhatFits)
{
    ta::dsp::DryWetMixer<float> mixer;
    mixer.prepare ({ 48000.0, 48, 1 }); // store of 64
    mixer.setWetMixProportion (0.0f);
    mixer.reset(); // settled: dry 1, wet 0

    juce::AudioBuffer<float> dry (1, 100), out (1, 100);
    // Distinct values 1 to 100 show which pushed samples were stored: only the first 64.
    for (int i = 0; i < 100; ++i)
        dry.setSample (0, i, 1.0f + (float) i);
    out.clear();
    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (dry)));
    // out is all zeros, so with wet gain 0 the output is only the stored dry samples.
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (out));

    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (out.getSample (0, i), 1.0f + (float) i);
    for (int i = 64; i < 100; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f);
}

TEST (DryWetMixer, ProportionChangeRampsOverFiftyMilliseconds)
{
    struct Case { double rate; int steps; };
    // 48000, 44100 and 96000 Hz give floor(rate x 0.05) = 2400, 2205 and 4800 steps.
    for (const auto c : { Case { 48000.0, 2400 }, Case { 44100.0, 2205 }, Case { 96000.0, 4800 } })
    {
        ta::dsp::DryWetMixer<float> mixer;
        mixer.prepare ({ c.rate, 37, 1 });
        // Moving from the default proportion to 0 starts a ramp; the loop below counts its
        // samples, one per block.
        mixer.setWetMixProportion (0.0f);

        int samples = 0;
        juce::AudioBuffer<float> block (1, 1);
        while (mixer.getIsSmoothing() && samples < 100000)
        {
            block.setSample (0, 0, 1.0f);
            mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (block)));
            mixer.mixWetSamples (juce::dsp::AudioBlock<float> (block));
            ++samples;
        }
        EXPECT_EQ (samples, c.steps);
    }
}

TEST (DryWetMixer, MixingRulesMatchTheirFormulas)
{
    const double w = 0.7;
    const double s = 0.5 * juce::MathConstants<double>::pi;
    struct Case { ta::dsp::DryWetMixingRule rule; double dry; double wet; };
    const Case cases[] = {
        { ta::dsp::DryWetMixingRule::linear, 1.0 - w, w },
        { ta::dsp::DryWetMixingRule::balanced, 2.0 * std::min (0.5, 1.0 - w), 2.0 * std::min (0.5, w) },
        { ta::dsp::DryWetMixingRule::sin3dB, std::sin (s * (1.0 - w)), std::sin (s * w) },
        { ta::dsp::DryWetMixingRule::sin4p5dB, std::pow (std::sin (s * (1.0 - w)), 1.5), std::pow (std::sin (s * w), 1.5) },
        { ta::dsp::DryWetMixingRule::sin6dB, std::pow (std::sin (s * (1.0 - w)), 2.0), std::pow (std::sin (s * w), 2.0) },
        { ta::dsp::DryWetMixingRule::squareRoot3dB, std::sqrt (1.0 - w), std::sqrt (w) },
        { ta::dsp::DryWetMixingRule::squareRoot4p5dB, std::pow (std::sqrt (1.0 - w), 1.5), std::pow (std::sqrt (w), 1.5) },
    };

    for (const auto& c : cases)
    {
        // Double precision, so the 1e-12 tolerance checks the formulas closely.
        ta::dsp::DryWetMixer<double> mixer;
        mixer.prepare ({ 48000.0, 4, 1 });
        mixer.setMixingRule (c.rule);
        mixer.setWetMixProportion (w);
        mixer.reset();

        juce::AudioBuffer<double> dry (1, 4), wet (1, 4);
        for (int i = 0; i < 4; ++i)
        {
            dry.setSample (0, i, 1.0);
            wet.setSample (0, i, 0.25);
        }
        mixer.pushDrySamples (juce::dsp::AudioBlock<const double> (std::as_const (dry)));
        mixer.mixWetSamples (juce::dsp::AudioBlock<double> (wet));
        // The output is the dry gain times 1 plus the wet gain times 0.25; for linear at w = 0.7
        // that is 0.3 + 0.175 = 0.475.
        EXPECT_NEAR (wet.getSample (0, 3), c.dry + 0.25 * c.wet, 1e-12) << (int) c.rule;
    }
}

// Channels beyond the store's are ignored rather than written past the store.
TEST (DryWetMixer, WiderBlockThanPreparedIsHandledSafely)
{
    ta::dsp::DryWetMixer<float> mixer;
    mixer.prepare ({ 48000.0, 32, 1 });
    mixer.setWetMixProportion (0.5f);
    mixer.reset();

    juce::AudioBuffer<float> block (3, 32);
    ta::test::fillSine (block, 300.0, 48000.0, 0.5f);
    const juce::AudioBuffer<float> input (block);
    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (block)));
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (block));

    for (int i = 0; i < 32; ++i)
    {
        // Channel 0 is mixed with its stored dry copy, and half dry plus half wet of the same
        // input gives the input back; channel 2 has no stored dry, so only the wet half is left.
        EXPECT_NEAR (block.getSample (0, i), input.getSample (0, i), 1e-6f); // half dry + half wet of one signal
        EXPECT_NEAR (block.getSample (2, i), 0.5f * input.getSample (2, i), 1e-6f);
    }
}
} // namespace
