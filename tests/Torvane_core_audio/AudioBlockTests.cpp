/*
 * Tests the audio chain through RoadProbe, end to end: latency per sample rate, host bypass, gain
 * ramps, channel folding, power fades, host block splitting, clip flags, the silence detector,
 * tuner mute, cabinet selection and tempo. Each test builds a fresh probe, sets channel counts and
 * parameters before prepareToPlay, renders a signal in blocks and compares the result with a value
 * computed sample by sample. The helpers chainOutput and dryInput give the expected wet and dry
 * signal for each channel layout. The latency comes from productLatency.
 */
#include "AudioRoadTestHelpers.h"

namespace
{
using namespace roadtest;
using TarvikAudio::Core::Params::INPUT_GAIN_ID;
using TarvikAudio::Core::Params::OUTPUT_GAIN_ID;

// Folding sums the two inputs, each scaled by this gain, so two equal inputs come out at 2 x
// 0.50118723, about 1.0024 times one input.
constexpr float foldGain = 0.50118723f; // 10^-0.3

// Channel layouts as hosts offer them: inputs, outputs, and the mono-input mode for two inputs.
struct Layout
{
    int inputs, outputs;
    // Only has an effect with two inputs; then both inputs are folded into each output.
    bool monoInputMode;
    const char* name;
};
// Tests that need a plain two-in, two-out setup use index 3; index 1 is mono to stereo with one
// input.
const Layout layouts[] = {
    { 1, 1, false, "mono" },
    { 1, 2, false, "mono to stereo, one input" },
    { 2, 2, true, "mono to stereo, two inputs" },
    { 2, 2, false, "stereo" },
};

// Channel counts and mono mode are set before prepareToPlay, which every test calls after this.
void setUp (RoadProbe& p, const Layout& l)
{
    p.setChannelCounts (l.inputs, l.outputs);
    p.setMonoOn (l.monoInputMode);
}

// What the transparent chain makes of the host input, per output channel (before the output gain).
float chainOutput (const Layout& l, const juce::AudioBuffer<float>& x, int ch, int i)
{
    // The folded sum is the same on every output, so ch is ignored here.
    if (l.inputs == 2 && l.monoInputMode)
        return x.getSample (0, i) * foldGain + x.getSample (1, i) * foldGain;
    // With one input, every output carries input 0.
    return x.getSample (l.inputs == 1 ? 0 : ch, i);
}

// The host buffer's dry content after the channel preparation: folded inputs are scaled in place,
// and with one input the second output carries the first channel.
float dryInput (const Layout& l, const juce::AudioBuffer<float>& x, int ch, int i)
{
    // Unlike chainOutput, the dry path keeps each channel apart and only scales it; with one
    // input, both outputs carry channel 0.
    if (l.inputs == 2 && l.monoInputMode)
        return x.getSample (ch, i) * foldGain;
    return x.getSample (l.inputs == 1 ? 0 : ch, i);
}

//==============================================================================
TEST (AudioRoadLatency, ReportedFromTheProductTableWithItsTolerance)
{
    struct Case { double rate; int expected; };
    // 44100.00005 still reports 3 but 44100.001 reports 0, so a rate must lie very close to a
    // listed one to get that entry. Rates that are not listed, such as 32000 and 22050, report 0.
    const Case cases[] = { { 44100.0, 3 }, { 48000.0, 3 }, { 88200.0, 0 }, { 96000.0, 0 }, { 176400.0, 13 },
                           { 192000.0, 13 }, { 32000.0, 0 }, { 44100.00005, 3 }, { 44100.001, 0 }, { 22050.0, 0 } };
    for (const auto& c : cases)
    {
        RoadProbe p;
        p.prepareToPlay (c.rate, 256);
        EXPECT_EQ (p.getLatencySamples(), c.expected) << c.rate;
    }
}

TEST (AudioRoadHostBypass, OnlyTheLatencyDelayRuns)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int block : { 1, 37, 512 })
            for (const auto& l : layouts)
            {
                RoadProbe p;
                setUp (p, l);
                // The expected output below ignores this -12 dB, which proves the gains are
                // skipped under host bypass.
                p.setParameter (OUTPUT_GAIN_ID, -12.0f); // the gains do not apply
                // For the 512-sample render the probe is prepared for only 128, so host blocks
                // larger than the prepared size are covered too.
                p.prepareToPlay (rate, block == 512 ? 128 : block); // any host block size
                const auto latency = productLatency (rate);

                const auto x = sines (l.inputs, 2000, rate);
                const auto out = render (p, x, block, {}, true);

                for (int ch = 0; ch < l.outputs; ++ch)
                    for (int i = 0; i < x.getNumSamples(); ++i)
                    {
                        // Input shifted by the latency, with silence for the first latency
                        // samples.
                        const auto expected = i >= latency ? x.getSample (l.inputs == 1 ? 0 : ch, i - latency) : 0.0f;
                        ASSERT_EQ (out.getSample (ch, i), expected) << l.name << " " << rate << " Hz, block " << block << ", ch " << ch << " i " << i;
                    }
            }
}

//==============================================================================
TEST (AudioRoadGains, InputAndOutputRampsOverTheHostBlock)
{
    struct GainCase { const juce::ParameterID* id; float targetDb; };
    const GainCase gainCases[] = { { &INPUT_GAIN_ID, -12.0f }, { &OUTPUT_GAIN_ID, 6.0f }, { &INPUT_GAIN_ID, 9.5f } };

    for (const auto& c : renderCases())
        for (const auto& g : gainCases)
        {
            RoadProbe p;
            setUp (p, layouts[3]);
            prepareTransparent (p, c.sampleRate, c.preparedSize);

            // 0.4 s of signal; the change comes at about 0.25 s.
            const int total = (int) (0.4 * c.sampleRate);
            const auto x = sines (2, total, c.sampleRate);
            // Rounded down to a block start so the change lands exactly where render calls back.
            // Example: 48 kHz with 512-sample blocks gives 12000 / 512 = 23 blocks, so the change
            // is at sample 11776.
            const int changeAt = ((int) (0.25 * c.sampleRate) / c.blockSize) * c.blockSize;
            // The ramp spans one host block, cut short if fewer samples remain.
            const int rampLength = juce::jmin (c.blockSize, total - changeAt);

            const auto out = render (p, x, c.blockSize, [&] (int start) {
                if (start == changeAt)
                    p.setParameter (*g.id, g.targetDb);
            });

            // Target as a linear gain: -12 dB is about 0.251 and +6 dB about 1.995.
            const double end = std::pow (10.0, 0.05 * (double) g.targetDb);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < total; ++i)
                {
                    // start + i (end - start) / n within the block where the value changed.
                    const double gain = i < changeAt ? 1.0
                                      : i < changeAt + rampLength ? 1.0 + (i - changeAt) * (end - 1.0) / rampLength
                                                                  : end;
                    ASSERT_NEAR (out.getSample (ch, i), x.getSample (ch, i) * gain, 2.0e-5)
                        << describe (c) << ", " << g.id->getParamID() << " to " << g.targetDb << " dB, ch " << ch << " i " << i;
                }
        }
}

TEST (AudioRoadGains, MinusHundredDecibelsIsExactSilence)
{
    for (const auto* id : { &INPUT_GAIN_ID, &OUTPUT_GAIN_ID })
        for (const auto& c : renderCases())
        {
            RoadProbe p;
            setUp (p, layouts[3]);
            // Set as a raw value before preparing, so there is no ramp from unity and the output
            // can be compared to exact zero.
            p.setRawValue (*id, -100.0f);
            prepareTransparent (p, c.sampleRate, c.preparedSize);

            const auto out = render (p, sines (2, 3000, c.sampleRate, 0.9f), c.blockSize);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    ASSERT_EQ (out.getSample (ch, i), 0.0f) << id->getParamID() << " " << describe (c) << " ch " << ch << " i " << i;

            // Only the input gain sits ahead of the meters, so only then must both meters read
            // zero.
            if (id == &INPUT_GAIN_ID)
            {
                EXPECT_EQ (p.inputMeter.analyzer.blockPeak[0].load(), 0.0f);
                EXPECT_EQ (p.postGateMeter.analyzer.blockPeak[1].load(), 0.0f);
            }
        }
}

//==============================================================================
TEST (AudioRoadChannels, FoldingAndCopyingByChannelConfiguration)
{
    for (const auto& c : renderCases())
        for (const auto& l : layouts)
        {
            RoadProbe p;
            setUp (p, l);
            prepareTransparent (p, c.sampleRate, c.preparedSize);

            // 0.05 s plus 11 samples, so the length is not a whole number of blocks.
            const auto x = sines (l.inputs, (int) (0.05 * c.sampleRate) + 11, c.sampleRate, 0.4f);
            const auto out = render (p, x, c.blockSize);

            for (int ch = 0; ch < l.outputs; ++ch)
                for (int i = 0; i < x.getNumSamples(); ++i)
                    ASSERT_NEAR (out.getSample (ch, i), chainOutput (l, x, ch, i), 1.0e-6) << l.name << ", " << describe (c) << " ch " << ch << " i " << i;
        }
}

TEST (AudioRoadChannels, BlocksWithoutChannelsOrSamplesComeBackUnchanged)
{
    RoadProbe p;
    // With no input channels, processBlock must leave the output buffer's contents as they were.
    p.setChannelCounts (0, 2);
    p.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    block.setSample (0, 5, 0.5f);
    block.setSample (1, 63, -0.25f);
    juce::MidiBuffer midi;
    p.processBlock (block, midi);
    EXPECT_EQ (block.getSample (0, 5), 0.5f);
    EXPECT_EQ (block.getSample (1, 63), -0.25f);

    RoadProbe q;
    q.prepareToPlay (48000.0, 64);
    // A block of zero samples must go through without changing the buffer.
    juce::AudioBuffer<float> empty (2, 0);
    q.processBlock (empty, midi);
    EXPECT_EQ (empty.getNumSamples(), 0);
}

//==============================================================================
// Power off fades the processed signal into the input delayed by the reported latency over
// floor(0.2 x rate) samples, stays there, and power on fades back.
TEST (AudioRoadPower, TwoHundredMillisecondFadesIntoAndOutOfTheDelayedInput)
{
    constexpr float outputDb = -6.0f; // tells the processed signal from the dry one

    for (const auto& c : renderCases())
        for (const auto& l : layouts)
        {
            RoadProbe p;
            setUp (p, l);
            p.setParameter (OUTPUT_GAIN_ID, outputDb);
            prepareTransparent (p, c.sampleRate, c.preparedSize);

            // Fade length in samples; for example, 44100 Hz gives 8820.
            const int fadeLength = (int) std::floor (0.2 * c.sampleRate);
            const int latency = productLatency (c.sampleRate);
            // Rounds up to the next block start. Example: block 37 and sample 2205 give (2205 +
            // 36) / 37 = 60 blocks, which is sample 2220.
            const auto blockStartAfter = [&] (int sample) { return ((sample + c.blockSize - 1) / c.blockSize) * c.blockSize; };
            const int offAt = blockStartAfter ((int) (0.05 * c.sampleRate));
            // Power comes back after the fade-out has finished and 50 ms of steady off state have
            // passed.
            const int onAt = blockStartAfter (offAt + fadeLength + (int) (0.05 * c.sampleRate));
            const int total = onAt + fadeLength + (int) (0.05 * c.sampleRate);

            const auto x = sines (l.inputs, total, c.sampleRate);
            const auto out = render (p, x, c.blockSize, [&] (int start) {
                if (start == offAt)
                    p.setPower (false);
                if (start == onAt)
                    p.setPower (true);
            });

            // The framework's linear ramps, as the fade runs them.
            juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fadeOut (0.0f), fadeIn (1.0f);
            // reset with 0.2 s gives floor(0.2 x rate) steps, the same as fadeLength, so these
            // ramps follow the chain's own fade step by step.
            fadeOut.reset (c.sampleRate, 0.2);
            fadeIn.reset (c.sampleRate, 0.2);
            const float processedGain = std::pow (10.0f, outputDb / 20.0f);

            float maxStep = 0.0f, maxInputStep = 0.0f;
            for (int i = 0; i < total; ++i)
            {
                if (i == offAt)
                {
                    fadeOut.setTargetValue (1.0f);
                    fadeIn.setTargetValue (0.0f);
                }
                if (i == onAt)
                {
                    fadeOut.setTargetValue (0.0f);
                    fadeIn.setTargetValue (1.0f);
                }
                // fadeOut carries the dry gain, which rises to 1 while power is off; fadeIn
                // carries the wet gain, which falls to 0.
                const float dryGain = fadeOut.getNextValue();
                const float wetGain = fadeIn.getNextValue();

                for (int ch = 0; ch < l.outputs; ++ch)
                {
                    const float processed = chainOutput (l, x, ch, i) * processedGain;
                    // The delay line is fed from the first block of the fade on; before that it holds silence.
                    const float delayedDry = i - latency >= offAt ? dryInput (l, x, ch, i - latency) : 0.0f;
                    const float expected = delayedDry * dryGain + processed * wetGain;
                    ASSERT_NEAR (out.getSample (ch, i), expected, 2.0e-5f) << l.name << ", " << describe (c) << " ch " << ch << " i " << i;
                }

                if (i > 0)
                {
                    // Steps are measured on the last output against the last input channel;
                    // together they give the largest sample-to-sample jump.
                    maxStep = juce::jmax (maxStep, std::abs (out.getSample (l.outputs - 1, i) - out.getSample (l.outputs - 1, i - 1)));
                    maxInputStep = juce::jmax (maxInputStep, std::abs (x.getSample (l.inputs - 1, i) - x.getSample (l.inputs - 1, i - 1)));
                }
            }

            // No click anywhere: an output that carries one input channel never moves faster than it.
            if (! (l.inputs == 2 && l.monoInputMode))
                EXPECT_LE (maxStep, maxInputStep * 1.01f) << l.name << ", " << describe (c);
            // Exactly one completed fade-out is counted; fading back in does not add to the count.
            EXPECT_EQ (p.fadedOutCount, 1) << l.name << ", " << describe (c);
        }
}

TEST (AudioRoadPower, OffStateSkipsGainsAndOutputMeter)
{
    RoadProbe p;
    setUp (p, layouts[1]);
    p.setParameter (INPUT_GAIN_ID, -24.0f);
    p.setParameter (OUTPUT_GAIN_ID, -12.0f);
    // Prepared without prepareTransparent; only the dry path is compared below.
    p.prepareToPlay (48000.0, 480);

    // Faded out, then the meters' last blocks are read.
    const auto x = sines (1, 48000, 48000.0, 0.995f);
    // Power goes off before anything is rendered. This first second of signal covers the whole
    // 9600-sample fade.
    p.setPower (false);
    render (p, x, 480);
    // Sentinel values: any write by the output meter or the clip detector during the next render
    // would change them.
    p.outputMeter.analyzer.blockPeak[0].store (-1.0f);
    p.outputClipL.store (false);

    const auto out = render (p, x, 480);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 480; i < x.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (ch, i), x.getSample (0, i - 3)) << ch << " " << i;

    EXPECT_EQ (p.outputMeter.analyzer.blockPeak[0].load(), -1.0f);
    EXPECT_FALSE (p.outputClipL.load());
    // The input meter still runs, after the input gain.
    const auto inputPeak = p.inputMeter.analyzer.blockPeak[0].load();
    // The input peak must follow the -24 dB input gain: it stays at most 0.995 times that gain and
    // above half of it.
    EXPECT_LE (inputPeak, 0.995f * dbToGain (-24.0f) + 1.0e-6f);
    EXPECT_GT (inputPeak, 0.5f * 0.995f * dbToGain (-24.0f));
}

TEST (AudioRoadPower, PreparingDuringAFadeEndsItWithoutTheFadedOutCall)
{
    RoadProbe p;
    p.prepareToPlay (48000.0, 256);
    // About 0.1 s of fade is rendered, so the ramps are midway when preparation comes.
    p.setPower (false);
    render (p, sines (2, 4800, 48000.0), 256);
    ASSERT_GT (p.fadeInRamp.getCurrentValue(), 0.0f);

    p.prepareToPlay (48000.0, 256);
    // Preparing jumps the ramps straight to their off-state ends: wet gain 0 and dry gain 1.
    EXPECT_EQ (p.fadeInRamp.getCurrentValue(), 0.0f);
    EXPECT_EQ (p.fadeOutRamp.getCurrentValue(), 1.0f);
    render (p, sines (2, 4800, 48000.0), 256);
    // Since the fade ended by preparation and not by running out, no fade-out completion is
    // counted.
    EXPECT_EQ (p.fadedOutCount, 0);
}

//==============================================================================
TEST (AudioRoadBlocks, OversizedHostBlocksEqualBlocksOfThePreparedSize)
{
    struct Case { double rate; int prepared; int hostBlock; };
    for (const Case c : { Case { 44100.0, 512, 1500 }, Case { 48000.0, 37, 4096 }, Case { 96000.0, 1, 7 }, Case { 192000.0, 256, 1000 } })
        for (const auto& l : layouts)
        {
            // Six host blocks; power goes off at the start of the third.
            const int total = c.hostBlock * 6;
            const auto x = sines (l.inputs, total, c.rate, 0.7f);

            // Power goes off in the third host block, so the stretches also cross a fade.
            auto run = [&] (int blockSize) {
                RoadProbe p;
                setUp (p, l);
                // Both runs use the same cabinet selection.
                p.cabIrValue.store (1);
                // The amp warms its models with random noise at each preparation, so two runs only
                // match sample for sample without it; its own splitting is tested with the amp.
                p.ampProcessor->getBypassParameter()->setValueNotifyingHost (1.0f);
                p.prepareToPlay (c.rate, c.prepared);
                // Wide enough for input and output channels, because the block is processed in
                // place.
                juce::AudioBuffer<float> out (juce::jmax (l.inputs, l.outputs), total);
                out.clear();
                juce::AudioBuffer<float> block;
                juce::MidiBuffer midi;
                for (int hostStart = 0; hostStart < total; hostStart += c.hostBlock)
                {
                    if (hostStart == 2 * c.hostBlock)
                        p.setPower (false);
                    // run(hostBlock) passes each host block whole, while run(prepared) cuts it
                    // into pieces of the prepared size. The results must be identical.
                    for (int start = hostStart; start < hostStart + c.hostBlock; start += blockSize)
                    {
                        const int n = juce::jmin (blockSize, hostStart + c.hostBlock - start);
                        // Resized without reallocating, so the same buffer serves the shorter
                        // final piece.
                        block.setSize (out.getNumChannels(), n, false, false, true);
                        block.clear();
                        for (int ch = 0; ch < l.inputs; ++ch)
                            block.copyFrom (ch, 0, x, ch, start, n);
                        p.processBlock (block, midi);
                        for (int ch = 0; ch < out.getNumChannels(); ++ch)
                            out.copyFrom (ch, start, block, ch, 0, n);
                    }
                }
                return out;
            };

            const auto whole = run (c.hostBlock);
            const auto stretches = run (c.prepared);
            for (int ch = 0; ch < l.outputs; ++ch)
                for (int i = 0; i < total; ++i)
                    ASSERT_EQ (whole.getSample (ch, i), stretches.getSample (ch, i)) << l.name << " " << c.rate << " ch " << ch << " i " << i;
        }
}

//==============================================================================
TEST (AudioRoadMeters, ClipFlagsLatchAtNinetyNineHundredths)
{
    struct Case
    {
        float left, right;  // a single peak on each input channel, the rest is a sine of peak 0.45
        float inputDb, outputDb;
        bool inL, inR, postGate, outL, outR;
    };
    // The threshold is inclusive: 0.99 latches but 0.9899 does not. The post-gate flag follows
    // only the left channel. With +6 dB input gain, 0.5 x 1.995 = 0.998 latches both inputs; with
    // +6 dB output gain, only the left 0.5 peak latches, and the 0.45 sine does not.
    const Case cases[] = {
        { 0.5f, 0.99f, 0.0f, -12.0f, false, true, false, false, false },  // right only: not the post-gate meter
        { 0.99f, 0.5f, 0.0f, -12.0f, true, false, true, false, false },
        { 0.9899f, 0.9899f, 0.0f, -12.0f, false, false, false, false, false },
        { 0.5f, 0.5f, 6.0f, -12.0f, true, true, true, false, false },     // after the input gain: 0.5 x 1.995
        { 0.5f, 0.3f, 0.0f, 6.0f, false, false, false, true, false },     // output 0.5 x 1.995, 0.45 x 1.995 is below
        { 0.5f, 0.99f, 0.0f, 0.0f, false, true, false, false, true },
    };

    for (const auto& c : cases)
    {
        RoadProbe p;
        setUp (p, layouts[3]);
        p.setParameter (INPUT_GAIN_ID, c.inputDb);
        p.setParameter (OUTPUT_GAIN_ID, c.outputDb);
        prepareTransparent (p, 48000.0, 512);

        auto x = sines (2, 2048, 48000.0);
        for (int ch = 0; ch < 2; ++ch)
            x.applyGain (ch, 0, 2048, 0.45f / x.getMagnitude (ch, 0, 2048));
        x.setSample (0, 700, c.left);
        x.setSample (1, 900, c.right);
        render (p, x, 512);

        const auto where = "peaks " + std::to_string (c.left) + "/" + std::to_string (c.right);
        EXPECT_EQ (p.inputClipL.load(), c.inL) << where;
        EXPECT_EQ (p.inputClipR.load(), c.inR) << where;
        EXPECT_EQ (p.postGateClip.load(), c.postGate) << where;
        EXPECT_EQ (p.outputClipL.load(), c.outL) << where;
        EXPECT_EQ (p.outputClipR.load(), c.outR) << where;
    }
}

//==============================================================================
TEST (AudioRoadSilence, DetectorDecidesAfterTheHoldTime)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        RoadProbe p;
        setUp (p, layouts[0]);
        p.prepareToPlay (rate, 100);

        // Hold time 0.2 s. The release falls by a factor of 100 in 10 ms: at 48 kHz the time
        // constant is 480 / ln 100, about 104.2 samples, so the coefficient is exp(-1/104.2),
        // about 0.9904.
        EXPECT_EQ (p.skipGate.holdSamples, (int) (rate * 0.2));
        EXPECT_NEAR (p.skipGate.releaseCoefficient, std::exp (-1.0 / (rate * 0.01 / std::log (100.0))), 1e-6);

        const int signalLength = (int) (0.1 * rate);
        juce::AudioBuffer<float> x (1, (int) (0.6 * rate));
        x.clear();
        const auto tone = sines (1, signalLength, rate);
        // The tone runs from 50 ms to 150 ms; the rest is silence.
        x.copyFrom (0, (int) (0.05 * rate), tone, 0, 0, signalLength);
        const int signalEnd = (int) (0.05 * rate) + signalLength;

        std::vector<std::pair<int, bool>> flags;
        // The callback runs before each block, so it records the flag as it stood after the
        // previous block.
        render (p, x, 100, [&] (int start) { flags.emplace_back (start, p.silenceSkipFlag.load()); });

        for (auto [start, skipped] : flags)
        {
            // The flag read before a block is the previous block's decision.
            const int lastAnalysed = start - 1;
            if (lastAnalysed < 0)
                continue;
            // Leading silence counts as skipped; the tone and the following 0.19 s, which is
            // inside the 0.2 s hold, must not be skipped. From 0.25 s after the tone it must be
            // skipped again, and the gap between is left unchecked.
            if (lastAnalysed < (int) (0.05 * rate))
                EXPECT_TRUE (skipped) << rate << " at " << lastAnalysed;
            else if (lastAnalysed < signalEnd + (int) (0.19 * rate))
                EXPECT_FALSE (skipped) << rate << " at " << lastAnalysed;
            else if (lastAnalysed > signalEnd + (int) (0.25 * rate))
                EXPECT_TRUE (skipped) << rate << " at " << lastAnalysed;
        }
    }
}

TEST (AudioRoadTuner, MutingTunerSilencesTheChainButNotThePoweredOffInput)
{
    RoadProbe p;
    setUp (p, layouts[1]);
    prepareTransparent (p, 48000.0, 256);
    p.getTuner().setEnabled (true);
    // With the tuner enabled and its output muted, both outputs must be exact silence.
    p.getTuner().setOutputMute (true);

    const auto x = sines (1, 4096, 48000.0, 0.8f);
    const auto on = render (p, x, 256);
    EXPECT_EQ (on.getMagnitude (0, 0, 4096), 0.0f);
    EXPECT_EQ (on.getMagnitude (1, 0, 4096), 0.0f);
    // Only the meter's own release from the quiet warm-up tone is left.
    EXPECT_LT (p.inputMeter.analyzer.blockPeak[0].load(), 1.0e-12f);
    EXPECT_FALSE (p.inputClipL.load());

    p.setPower (false);
    // 12000 samples run past the 9600-sample fade at 48 kHz.
    render (p, sines (1, 12000, 48000.0, 0.8f), 256); // the fade
    const auto off = render (p, x, 256);
    // While powered off the mute no longer applies: each output is the input delayed by the
    // 3-sample latency.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 3; i < 4096; ++i)
            ASSERT_EQ (off.getSample (ch, i), x.getSample (0, i - 3)) << ch << " " << i;
}

//==============================================================================
TEST (AudioRoadCabinet, SelectionReachesTheCabinetWhateverTheGateButWaitsForPower)
{
    RoadProbe p;
    // The gate is off, yet the cabinet selection must still reach the cabinet.
    p.setParameter (TarvikAudio::Core::Params::GATE_ON_ID, 0.0f);
    p.prepareToPlay (48000.0, 256);
    auto* cab = p.getCabProcessor();
    ASSERT_NE (cab, nullptr);
    const auto x = sines (2, 256, 48000.0);

    // The new selection is picked up during the next rendered block.
    p.cabIrValue.store (3);
    render (p, x, 256);
    EXPECT_EQ (cab->getSelectedImpulseResponse(), 3);
    EXPECT_EQ (p.lastCabIrValue.load(), 3);

    p.setPower (false);
    render (p, sines (2, 12000, 48000.0), 256);
    // A change made while powered off is held back; the cabinet keeps 3 until power returns.
    p.cabIrValue.store (0);
    render (p, x, 256);
    EXPECT_EQ (cab->getSelectedImpulseResponse(), 3);

    p.setPower (true);
    render (p, x, 256);
    EXPECT_EQ (cab->getSelectedImpulseResponse(), 0);
}

//==============================================================================
struct FakePlayHead : juce::AudioPlayHead
{
    // An empty optional stands for a play head that has no position.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

TEST (AudioRoadTempo, FromThePlayHeadOrOneHundredTwenty)
{
    RoadProbe p;
    p.prepareToPlay (48000.0, 64);
    const auto x = sines (2, 64, 48000.0);

    FakePlayHead head;
    juce::AudioPlayHead::PositionInfo withTempo;
    withTempo.setBpm (93.5);

    // Tempo keeps its last value when there is no play head or no position. It falls back to 120
    // when a position carries no tempo.
    struct Step { bool attach; bool hasPosition; bool hasTempo; double expected; };
    const Step steps[] = {
        { false, false, false, 120.0 },  // no play head: unchanged
        { true, true, true, 93.5 },
        { true, false, false, 93.5 },    // no position: unchanged
        { true, true, false, 120.0 },    // a position without tempo
        { true, true, true, 93.5 },
        { false, false, false, 93.5 },
    };
    for (const auto& s : steps)
    {
        if (s.hasPosition)
            head.position = s.hasTempo ? withTempo : juce::AudioPlayHead::PositionInfo {};
        else
            head.position = juce::nullopt;
        p.setPlayHead (s.attach ? &head : nullptr);
        render (p, x, 64);
        EXPECT_EQ (p.bpm.load(), s.expected);
    }
    // head is destroyed before p, so it is detached first to keep p from holding a dangling
    // pointer.
    p.setPlayHead (nullptr);
}
} // namespace
