/*
 * Tests for ta::BypassMixer, which blends a pushed dry block into a processed block under a bypass
 * parameter it listens to. Each test follows the call order a module uses: prepare, optionally
 * change the parameter, pushDrySamples with the unprocessed block, then mixWetSamples on the
 * processed block in place. A parameter change is only recorded by the listener. It takes effect
 * at the next push or applyPendingChanges, and the gains then ramp linearly over floor(rate x
 * 0.05) samples. Further tests pin the store sizing, refused pushes and their log text,
 * mixing-rule gains, dry-path latency, threading and detaching from a parameter.
 */
#include <gtest/gtest.h>
#include <TA_dsp_modules/TA_dsp_modules.h>

#include "TestLogCapture.h"
#include "TestSignals.h"

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// Gives sample index of a sine, so the ramp tests can recompute the exact dry and processed inputs
// and check the mix sample by sample.
float sineAt (double frequency, double sampleRate, int index, float amplitude)
{
    return amplitude * (float) std::sin (2.0 * pi * frequency * index / sampleRate);
}

// Runs one bypass switch through the mixer the way a module does (push the dry block, replace it by the
// processed one, mix) and returns the whole output. The dry signal is a 220 Hz sine, the processed a
// 330 Hz sine, so each output sample tells both gains apart.
std::vector<float> renderSwitch (double sampleRate, int blockSize, int totalSamples, bool switchOn,
                                 std::function<void (int)> beforeBlock = {})
{
    // A fresh parameter per render, so no earlier listener or ramp carries over; its default false
    // means bypass off, with wet gain 1.
    juce::AudioParameterBool parameter ("bypass", "Bypass", false);
    ta::BypassMixer<float> mixer (&parameter);
    mixer.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    // For the off case the mixer must first sit at dry 1. Setting the parameter to 1 and calling
    // reset ends that ramp at once, so the later switch to 0 ramps from fully dry.
    if (! switchOn)
    {
        // Start settled in the bypassed state.
        parameter.setValueNotifyingHost (1.0f);
        mixer.reset();
    }
    // Only records the change; the ramp starts at the first pushDrySamples below, so ramp step 1
    // lands on output sample 0.
    parameter.setValueNotifyingHost (switchOn ? 1.0f : 0.0f);

    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        if (beforeBlock)
            beforeBlock (start);
        const int n = juce::jmin (blockSize, totalSamples - start);
        // The last block may be short: at 44100 Hz with blocks of 512, 3205 samples give six full
        // blocks and one of 133. Keeping the allocation avoids reallocating on every block.
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, sineAt (220.0, sampleRate, start + i, 0.5f));

        // The dry block must be pushed before the buffer is overwritten with the processed signal,
        // because the mixer keeps its own copy and adds it back in mixWetSamples.
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (buffer)));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, sineAt (330.0, sampleRate, start + i, 0.5f));
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (buffer));

        for (int i = 0; i < n; ++i)
        {
            // Both channels carry the same input and get the same gains, so a mismatch means
            // per-channel state went wrong.
            EXPECT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
            out.push_back (buffer.getSample (0, i));
        }
    }
    return out;
}

struct RampCase
{
    double sampleRate;
    int blockSize;
};

class BypassMixerRamp : public ::testing::TestWithParam<RampCase>
{
};

// Switching the bypass on moves the output from processed to dry over floor(rate x 0.05) samples.
TEST_P (BypassMixerRamp, SwitchingOnRampsToDryOverFiftyMilliseconds)
{
    const auto [rate, blockSize] = GetParam();
    // 44100 Hz gives 2205 steps, 48000 Hz gives 2400 and 96000 Hz gives 4800.
    const int steps = (int) std::floor (rate * 0.05);
    const auto out = renderSwitch (rate, blockSize, steps + 1000, true);
    ASSERT_EQ ((int) out.size(), steps + 1000);

    for (int i = 0; i < (int) out.size(); ++i)
    {
        // The first output sample already takes one step: at 48000 Hz r is 1/2400 at i = 0 and
        // reaches 1 at i = 2399, after which the output is the dry sine alone.
        const float r = i < steps ? (float) (i + 1) / (float) steps : 1.0f;
        const float expected = (1.0f - r) * sineAt (330.0, rate, i, 0.5f) + r * sineAt (220.0, rate, i, 0.5f);
        ASSERT_NEAR (out[(size_t) i], expected, 2e-4f) << "sample " << i;
    }
}

TEST_P (BypassMixerRamp, SwitchingOffRampsBackToProcessed)
{
    const auto [rate, blockSize] = GetParam();
    const int steps = (int) std::floor (rate * 0.05);
    const auto out = renderSwitch (rate, blockSize, steps + 700, false);

    for (int i = 0; i < (int) out.size(); ++i)
    {
        const float r = i < steps ? (float) (i + 1) / (float) steps : 1.0f;
        // Mirror of the on case: r is now the wet share, rising from 1/steps to 1 while the dry
        // share falls.
        const float expected = r * sineAt (330.0, rate, i, 0.5f) + (1.0f - r) * sineAt (220.0, rate, i, 0.5f);
        ASSERT_NEAR (out[(size_t) i], expected, 2e-4f) << "sample " << i;
    }
}

// Block sizes 1, 37 and 512 put the ramp end at a block start, inside a block, or several blocks
// in. The name builder yields names such as 44100Hz_block37.
INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, BypassMixerRamp,
                          ::testing::Values (RampCase { 44100.0, 1 }, RampCase { 44100.0, 37 }, RampCase { 44100.0, 512 },
                                             RampCase { 48000.0, 1 }, RampCase { 48000.0, 37 }, RampCase { 48000.0, 512 },
                                             RampCase { 96000.0, 37 }, RampCase { 96000.0, 512 }),
                          [] (const auto& caseInfo) { return std::to_string ((int) caseInfo.param.sampleRate) + "Hz_block" + std::to_string (caseInfo.param.blockSize); });

TEST (BypassMixer, RampLengthsInSamples)
{
    struct Case { double rate; int steps; };
    for (const auto c : { Case { 48000.0, 2400 }, Case { 44100.0, 2205 } })
    {
        juce::AudioParameterBool parameter ("bypass", "Bypass", false);
        ta::BypassMixer<float> mixer (&parameter);
        mixer.prepare ({ c.rate, 64, 1 });
        parameter.setValueNotifyingHost (1.0f);

        juce::AudioBuffer<float> buffer (1, 1);
        int samples = 0;
        // Applies the recorded switch so the loop condition sees the ramp; without it isSmoothing
        // would still be false and the count would be 0.
        mixer.applyPendingChanges();
        // One sample per iteration, so the count equals the ramp length in samples; the 100000 cap
        // ends the loop if the ramp never finishes.
        while (mixer.isSmoothing() && samples < 100000)
        {
            buffer.setSample (0, 0, 1.0f);
            mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (buffer)));
            mixer.mixWetSamples (juce::dsp::AudioBlock<float> (buffer));
            ++samples;
        }
        EXPECT_EQ (samples, c.steps) << c.rate;
    }
}

// A second switch during a ramp starts a new ramp of the full step count from the current gains.
TEST (BypassMixer, SecondSwitchRestartsFromCurrentGains)
{
    const double rate = 48000.0;
    // After 1000 of 2400 steps towards dry the wet gain is 1 - 1000/2400 = 0.5833.
    const int steps = 2400, firstPart = 1000;
    juce::AudioParameterBool* parameterPtr = nullptr;

    juce::AudioParameterBool parameter ("bypass", "Bypass", false);
    parameterPtr = &parameter;
    ta::BypassMixer<float> mixer (&parameter);
    mixer.prepare ({ rate, 1, 1 });
    parameter.setValueNotifyingHost (1.0f);

    // Dry is silence, processed is 1: the output is the wet gain.
    std::vector<float> wet;
    juce::AudioBuffer<float> silence (1, 1), block (1, 1);
    silence.clear();
    // The switch back comes before the push of sample 1000, so the new ramp's first step lands on
    // that sample.
    for (int i = 0; i < firstPart + steps + 10; ++i)
    {
        if (i == firstPart)
            parameterPtr->setValueNotifyingHost (0.0f);
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (silence)));
        block.setSample (0, 0, 1.0f);
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (block));
        wet.push_back (block.getSample (0, 0));
    }

    const float w0 = 1.0f - (float) firstPart / (float) steps;
    EXPECT_NEAR (wet[firstPart - 1], w0, 1e-4f);
    for (int j = 0; j < steps + 10; ++j)
    {
        // The new ramp covers the remaining 1 - w0 = 0.4167 in a full 2400 steps, not in the 1000
        // already travelled; at j = 0 the gain is 0.5833 + 0.4167/2400.
        const float expected = j < steps ? w0 + (1.0f - w0) * (float) (j + 1) / (float) steps : 1.0f;
        ASSERT_NEAR (wet[(size_t) (firstPart + j)], expected, 1e-4f) << j;
    }
    // Ten samples past the second ramp the mixer must report itself settled.
    EXPECT_FALSE (mixer.isSmoothing());
}

TEST (BypassMixer, SwitchingToTheSameValueStartsNoRamp)
{
    juce::AudioParameterBool parameter ("bypass", "Bypass", false);
    ta::BypassMixer<float> mixer (&parameter);
    mixer.prepare ({ 48000.0, 512, 2 });
    // The value equals the current one, so the pending change must be seen as no change and start
    // nothing.
    parameter.setValueNotifyingHost (0.0f);
    mixer.applyPendingChanges();
    EXPECT_FALSE (mixer.isSmoothing());
}

// With no latency the dry samples come back as pushed; a settled mixer at bypass off passes the
// processed block unchanged (wet gain 1, dry gain 0).
TEST (BypassMixer, SettledMixerPassesProcessedBlockUnchanged)
{
    for (const int blockSize : { 1, 37, 512 })
    {
        juce::AudioParameterBool parameter ("bypass", "Bypass", false);
        ta::BypassMixer<float> mixer (&parameter);
        mixer.prepare ({ 44100.0, (juce::uint32) blockSize, 2 });

        juce::AudioBuffer<float> dry (2, blockSize), wet (2, blockSize);
        ta::test::fillSine (dry, 100.0, 44100.0, 0.8f);
        ta::test::fillSine (wet, 1000.0, 44100.0, 0.3f);
        juce::AudioBuffer<float> expected (wet);

        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (dry)));
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (wet.getSample (ch, i), expected.getSample (ch, i));
    }
}

// Bypassed and settled: the output is exactly the dry block, as it was pushed.
TEST (BypassMixer, SettledBypassReturnsDrySamplesExactly)
{
    juce::AudioParameterBool parameter ("bypass", "Bypass", false);
    ta::BypassMixer<float> mixer (&parameter);
    mixer.prepare ({ 48000.0, 37, 2 });
    parameter.setValueNotifyingHost (1.0f);
    mixer.reset(); // ends the ramp at once

    juce::AudioBuffer<float> dry (2, 37), wet (2, 37);
    ta::test::fillSine (dry, 440.0, 48000.0, 0.7f);
    ta::test::fillSine (wet, 50.0, 48000.0, 0.9f);
    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (dry)));
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 37; ++i)
            ASSERT_EQ (wet.getSample (ch, i), dry.getSample (ch, i));
}

TEST (BypassMixer, StoreIsRoundedUpToAPowerOfTwoAndRefusesOverflow)
{
    struct Case { int maxBlock; int storeLength; };
    // The store length is the maximum block size rounded up to a power of two: 500 gives 512, 37
    // gives 64, and 1 stays 1.
    for (const auto c : { Case { 512, 512 }, Case { 500, 512 }, Case { 37, 64 }, Case { 1, 1 } })
    {
        juce::AudioParameterBool parameter ("bypass", "Bypass", false);
        ta::BypassMixer<float> mixer (&parameter);
        mixer.prepare ({ 48000.0, (juce::uint32) c.maxBlock, 2 });
        EXPECT_EQ (mixer.getStoreLength(), c.storeLength) << c.maxBlock;
    }

    juce::AudioParameterBool parameter ("bypass", "Bypass", false);
    ta::BypassMixer<float> mixer (&parameter);
    mixer.prepare ({ 48000.0, 500, 2 });
    ta::test::LogCapture log;

    // 513 samples exceed the 512-sample store of a 500-sample preparation, so the push is refused
    // and one line is logged.
    juce::AudioBuffer<float> tooLong (2, 513);
    tooLong.clear();
    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (tooLong)));
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], "BypassMixer::pushDrySamples: drySamples.getNumSamples() > fifo.getRemainingSpace()");

    // Three channels against a store prepared for two is refused the same way, with its own
    // message.
    juce::AudioBuffer<float> tooWide (3, 16);
    tooWide.clear();
    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (tooWide)));
    ASSERT_EQ (log.lines.size(), 2);
    EXPECT_EQ (log.lines[1], "BypassMixer::pushDrySamples: drySamples.getNumChannels() > bufferDry.getNumChannels()");

    // 512 samples fit exactly.
    juce::AudioBuffer<float> fits (2, 512);
    fits.clear();
    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (fits)));
    // The refused pushes stored nothing, so the whole store is still free and no further line
    // appears.
    EXPECT_EQ (log.lines.size(), 2);
}

// A refused dry block still gets the wet gain; the mix adds only the dry samples that are there.
TEST (BypassMixer, RefusedDryBlockLeavesOnlyTheWetPart)
{
    juce::AudioParameterBool parameter ("bypass", "Bypass", false);
    ta::BypassMixer<float> mixer (&parameter);
    mixer.prepare ({ 48000.0, 64, 1 });
    parameter.setValueNotifyingHost (1.0f);
    mixer.reset(); // settled at wet 0, dry 1
    ta::test::LogCapture log;

    // 100 samples against a 64-sample store: the dry push is refused as a whole. The settled dry
    // gain of 1 then has nothing to add, and the wet gain of 0 leaves silence.
    juce::AudioBuffer<float> block (1, 100);
    ta::test::fillSine (block, 440.0, 48000.0, 0.5f);
    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (block)));
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (block));
    EXPECT_EQ (block.getMagnitude (0, 0, 100), 0.0f);
    EXPECT_EQ (log.lines.size(), 1);
}

TEST (BypassMixer, ZeroChannelPrepareThenChannelUpdateGivesTwoChannels)
{
    juce::AudioParameterBool parameter ("bypass", "Bypass", false);
    ta::BypassMixer<float> mixer (&parameter);
    // Zero channels give an empty store; updateBufferChannelCount later widens it while keeping
    // the prepared length of 256.
    mixer.prepare ({ 48000.0, 256, 0 });
    EXPECT_EQ (mixer.getStoreChannels(), 0);
    mixer.updateBufferChannelCount (2);
    EXPECT_EQ (mixer.getStoreChannels(), 2);
    EXPECT_EQ (mixer.getStoreLength(), 256);
}

// Gains of every mixing rule, from the rule formulas; any other rule number caps both at 0.5.
TEST (BypassMixer, MixingRuleGains)
{
    // With w = 0.3, rule 0 gives dry 0.7 and wet 0.3, rule 1 gives dry 1.0 and wet 0.6, and rule 7
    // gives dry 0.5 and wet 0.3.
    const double w = 0.3;
    const double s = 0.5 * pi;
    struct Case { int rule; double dry; double wet; };
    const Case cases[] = {
        { 0, 1.0 - w, w },
        { 1, 2.0 * std::min (0.5, 1.0 - w), 2.0 * std::min (0.5, w) },
        { 2, std::sin (s * (1.0 - w)), std::sin (s * w) },
        { 3, std::pow (std::sin (s * (1.0 - w)), 1.5), std::pow (std::sin (s * w), 1.5) },
        { 4, std::pow (std::sin (s * (1.0 - w)), 2.0), std::pow (std::sin (s * w), 2.0) },
        { 5, std::sqrt (1.0 - w), std::sqrt (w) },
        { 6, std::pow (std::sqrt (1.0 - w), 1.5), std::pow (std::sqrt (w), 1.5) },
        { 7, std::min (0.5, 1.0 - w), std::min (0.5, w) },
    };

    for (const auto& c : cases)
    {
        juce::AudioParameterBool parameter ("bypass", "Bypass", false);
        ta::BypassMixer<float> mixer (&parameter);
        mixer.prepare ({ 48000.0, 8, 1 });
        // The rule number is cast straight to juce::dsp::DryWetMixingRule, so 7 lies past the
        // named rules.
        mixer.setMixingRule ((juce::dsp::DryWetMixingRule) c.rule);
        mixer.setWetMixProportion ((float) w);
        // reset settles the gains at the new proportion, so sample 7 reads the target gain rather
        // than a ramp value.
        mixer.reset();

        juce::AudioBuffer<float> dry (1, 8), wet (1, 8);
        for (int i = 0; i < 8; ++i)
        {
            dry.setSample (0, i, 1.0f);
            wet.setSample (0, i, 0.0f);
        }
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (dry)));
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
        // Dry 1 and processed 0 make the output equal to the dry gain.
        EXPECT_NEAR (wet.getSample (0, 7), c.dry, 1e-6) << "rule " << c.rule;

        for (int i = 0; i < 8; ++i)
            wet.setSample (0, i, 1.0f);
        dry.clear();
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (dry)));
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
        // Swapping to dry 0 and processed 1 makes the output the wet gain.
        EXPECT_NEAR (wet.getSample (0, 7), c.wet, 1e-6) << "rule " << c.rule;
    }
}

// The dry path can be delayed by the wet path's latency.
TEST (BypassMixer, DryPathFollowsTheWetLatency)
{
    juce::AudioParameterBool parameter ("bypass", "Bypass", false);
    ta::BypassMixer<float> mixer (16, &parameter);
    mixer.prepare ({ 48000.0, 64, 1 });
    // A latency of 5 samples must delay the dry impulse pushed at index 0 to index 5 of the
    // output.
    mixer.setWetLatency (5.0f);
    parameter.setValueNotifyingHost (1.0f);
    mixer.reset(); // settled at dry 1

    juce::AudioBuffer<float> block (1, 64);
    block.clear();
    block.setSample (0, 0, 1.0f);
    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (block)));
    block.clear();
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (block));

    int peakIndex = 0;
    for (int i = 1; i < 64; ++i)
        if (std::abs (block.getSample (0, i)) > std::abs (block.getSample (0, peakIndex)))
            peakIndex = i;
    // The largest magnitude marks where the delayed impulse lands; with a settled dry gain of 1
    // its value stays 1.
    EXPECT_EQ (peakIndex, 5);
    EXPECT_NEAR (block.getSample (0, 5), 1.0f, 1e-5f);
}

// A switch made on another thread is only recorded there; the audio thread starts the ramp at its
// next block, with the same length and values.
TEST (BypassMixer, SwitchFromAnotherThreadRampsFromTheNextBlock)
{
    juce::AudioParameterBool parameter ("bypass", "Bypass", false);
    ta::BypassMixer<float> mixer (&parameter);
    mixer.prepare ({ 48000.0, 512, 1 });

    // The change is made, and the thread finished, before the mixer is touched again.
    std::thread other ([&] { parameter.setValueNotifyingHost (1.0f); });
    other.join();
    // Only recorded: no ramp has started and the wet proportion still reads 1.
    EXPECT_FALSE (mixer.isSmoothing());
    EXPECT_EQ (mixer.getWetProportion(), 1.0f);

    juce::AudioBuffer<float> block (1, 512);
    ta::test::fillSine (block, 440.0, 48000.0, 0.5f);
    // The push on the audio thread picks up the recorded change: the target wet proportion becomes
    // 0 and the ramp begins.
    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (block)));
    EXPECT_TRUE (mixer.isSmoothing());
    EXPECT_EQ (mixer.getWetProportion(), 0.0f);
}

// A mixer re-attached to another parameter stops listening to the first one.
TEST (BypassMixer, ReattachingLeavesTheFormerParameter)
{
    juce::AudioParameterBool first ("bypass", "Bypass", false);
    {
        juce::AudioParameterBool second ("bypass2", "Bypass", false);
        ta::BypassMixer<float> mixer (&first);
        mixer.prepare ({ 48000.0, 64, 1 });
        // Re-attaching must unhook the listener from first, so first's change below starts no ramp
        // while second's does.
        mixer.attachBypassParameter (&second);
        first.setValueNotifyingHost (1.0f);
        mixer.applyPendingChanges();
        EXPECT_FALSE (mixer.isSmoothing());
        second.setValueNotifyingHost (1.0f);
        mixer.applyPendingChanges();
        EXPECT_TRUE (mixer.isSmoothing());
    }
    first.setValueNotifyingHost (0.0f); // the mixer is gone and must not be called
}
} // namespace
