/*
 * Tests for the SkipGate silence detector, each run on a detector set up like the processor's and
 * fed plain sample arrays through analyzeBlock. The tests check the derived per-sample values and
 * the rule for skipping: a block counts as skippable only when the fade gain is at most 1e-4 and
 * the 200 ms hold has run out. They also check that the gain buffer jumps to exactly 1 at an
 * onset, and how zero, negative and oversized block lengths are handled. Parameterised renders
 * repeat the timing checks over several rates and block sizes.
 */
#include <gtest/gtest.h>
#include <Torvane_core/Torvane_core.h>

#include "TestSignals.h"

namespace
{
// Prepared with the settings the processor applies: -120 dBFS, 10 ms release, 200 ms hold, channel maximum.
SkipGate<float> makeDetector (double rate, int blockSize, int channels)
{
    SkipGate<float> detector;
    detector.prepare (rate, blockSize, channels);
    detector.threshold = 1.0e-6f;
    detector.releaseMs = 10.0f;
    detector.holdMs = 200.0f;
    detector.useChannelMaximum = true;
    // updateCoefficients turns releaseMs and holdMs into the per-sample values checked below.
    // threshold and useChannelMaximum are read directly by analyzeBlock, as the tests that change
    // them without another update show.
    detector.updateCoefficients();
    // reset leaves the gain at 0, so the first block after it starts from silence rather than from
    // unity.
    detector.reset();
    return detector;
}

TEST (SkipGate, SettingsInUseAt48k)
{
    const double rate = 48000.0;
    auto detector = makeDetector (rate, 512, 2);
    // A 200 ms hold at 48 kHz is 0.2 * 48000 = 9600 samples.
    EXPECT_EQ (detector.holdSamples, 9600);
    // The fade falls by a factor of 100 (40 dB) over 10 ms, which is 480 samples: ln 100 / 480 =
    // 0.0095941, and exp of its negative is 0.990452.
    EXPECT_NEAR (detector.releaseCoefficient, std::exp (-std::log (100.0) / (rate * 0.01)), 1e-7);
    EXPECT_NEAR (detector.releaseCoefficient, 0.990452, 1e-6);
    // The inner envelope holds 96 samples, 2 ms at 48 kHz. An attack coefficient of 1 makes it
    // follow a rising input at once.
    EXPECT_EQ (detector.envelope.holdSamples, 96);
    EXPECT_NEAR (detector.envelope.releaseCoefficient, 0.046838, 1e-6);
    EXPECT_EQ (detector.envelope.decayMode, 1);
    EXPECT_EQ (detector.envelope.attackCoefficient, 1.0f);
    // The gain buffer is sized by the prepared block size, one gain per sample.
    EXPECT_EQ (detector.gainBuffer.size(), 512u);
}

TEST (SkipGate, FirstSilentBlockAfterPrepareIsSkipped)
{
    auto detector = makeDetector (44100.0, 64, 2);
    std::vector<float> silence (64, 0.0f);
    const float* channels[] = { silence.data(), silence.data() };
    // After reset the gain is 0 and silence keeps the envelope under the threshold, so the very
    // first block is already skippable with no hold to wait out.
    EXPECT_TRUE (detector.analyzeBlock (channels, 2, 64));
    EXPECT_TRUE (detector.skip);
    EXPECT_EQ (detector.gain, 0.0f);
    EXPECT_TRUE (detector.applyGain);
}

// From silence to signal at sample k: gain 0 before k, exactly 1 from k on.
TEST (SkipGate, SignalOnsetJumpsToUnity)
{
    // k = 36 leaves a one-sample note at the last position of a block of 37; k = 0 puts the onset
    // on the first sample.
    for (const int k : { 0, 1, 17, 36 })
    {
        auto detector = makeDetector (48000.0, 37, 1);
        std::vector<float> x (37, 0.0f);
        const auto note = ta::test::pluckedString (220.0, 48000.0, 37 - k, 0.5f);
        std::copy (note.begin(), note.end(), x.begin() + k);
        x[(size_t) k] = 0.5f; // the onset sample itself is clearly above the threshold
        const float* channels[] = { x.data() };

        // Any signal in the block means no skip, even when most of the block before it is silent.
        EXPECT_FALSE (detector.analyzeBlock (channels, 1, 37));
        for (int i = 0; i < k; ++i)
            ASSERT_EQ (detector.gainBuffer[(size_t) i], 0.0f);
        // The gain is exactly 1 from the onset sample on, with no ramp up.
        for (int i = k; i < 37; ++i)
            ASSERT_EQ (detector.gainBuffer[(size_t) i], 1.0f);
        EXPECT_TRUE (detector.applyGain);
    }
}

TEST (SkipGate, EnvelopeExactlyAtThresholdIsSilence)
{
    auto detector = makeDetector (48000.0, 32, 1);
    // The threshold is read on each call, so changing it needs no updateCoefficients.
    detector.threshold = 0.25f;
    std::vector<float> x (32, 0.25f);
    const float* channels[] = { x.data() };
    // An envelope equal to the threshold counts as silence; only a level strictly above it is
    // signal, as the next float up shows.
    EXPECT_TRUE (detector.analyzeBlock (channels, 1, 32));
    EXPECT_EQ (detector.gain, 0.0f);

    x[5] = std::nextafter (0.25f, 1.0f);
    EXPECT_FALSE (detector.analyzeBlock (channels, 1, 32));
}

TEST (SkipGate, GainOfExactlyOneTenThousandthSkips)
{
    auto detector = makeDetector (48000.0, 8, 1);
    detector.releaseCoefficient = 1.0f; // keeps the gain where it is
    // The gain is set exactly on the skip floor with no hold left, so the comparison is tested at
    // 1e-4 itself.
    detector.gain = 1.0e-4f;
    detector.holdCounter = 0;
    std::vector<float> silence (8, 0.0f);
    const float* channels[] = { silence.data() };
    // A gain equal to 1e-4 is enough to skip; the next float above it is not.
    EXPECT_TRUE (detector.analyzeBlock (channels, 1, 8));

    detector.gain = std::nextafter (1.0e-4f, 1.0f);
    EXPECT_FALSE (detector.analyzeBlock (channels, 1, 8));
}

TEST (SkipGate, SteadySignalAtUnityNeedsNoGain)
{
    auto detector = makeDetector (48000.0, 512, 2);
    juce::AudioBuffer<float> buffer (2, 512);
    ta::test::fillSine (buffer, 440.0, 48000.0, 0.3f, 1); // starts one sample in, so no sample is exactly 0
    EXPECT_FALSE (detector.analyzeBlock (buffer.getArrayOfReadPointers(), 2, 512));
    EXPECT_TRUE (detector.applyGain) << "the gain started at 0";

    // Starting at sample 513 continues the phase of the first block, which started at 1 and ran
    // 512 samples.
    ta::test::fillSine (buffer, 440.0, 48000.0, 0.3f, 513);
    EXPECT_FALSE (detector.analyzeBlock (buffer.getArrayOfReadPointers(), 2, 512));
    // Once the gain has reached 1 and stays there, applyGain is false and every entry of the
    // buffer is 1.
    EXPECT_FALSE (detector.applyGain);
    for (float g : detector.gainBuffer)
        ASSERT_EQ (g, 1.0f);
}

TEST (SkipGate, ChannelZeroOnlyIgnoresSignalOnChannelOne)
{
    auto detector = makeDetector (48000.0, 64, 2);
    // With useChannelMaximum off, only channel 0 drives the detector, so the loud channel 1 is
    // ignored and the block is skippable.
    detector.useChannelMaximum = false;
    std::vector<float> silent (64, 0.0f), loud (64, 0.5f);
    const float* channels[] = { silent.data(), loud.data() };
    EXPECT_TRUE (detector.analyzeBlock (channels, 2, 64));

    detector.useChannelMaximum = true;
    EXPECT_FALSE (detector.analyzeBlock (channels, 2, 64));
}

using ta::test::RenderCase;

class SkipGateRender : public ::testing::TestWithParam<RenderCase>
{
};

// A note that stops: the fade gain falls 40 dB every 10 ms from the first silent sample and reaches 1e-4
// after about 20 ms, but skipping starts only 200 ms after the last signal sample.
TEST_P (SkipGateRender, SkipsTwoHundredMillisecondsAfterTheSignalStops)
{
    const auto [rate, blockSize] = GetParam();
    // The note lasts 0.3 s of a 0.8 s run, leaving 0.5 s of silence, more than the hold plus the
    // fade.
    const int noteLength = (int) (rate * 0.3);
    const int total = (int) (rate * 0.8);
    std::vector<float> x ((size_t) total, 0.0f);
    const auto note = ta::test::pluckedString (147.0, rate, noteLength, 0.6f);
    std::copy (note.begin(), note.end(), x.begin());

    auto detector = makeDetector (rate, blockSize, 1);
    int firstSkippedBlockEnd = -1;
    int gainBelowFloorAt = -1;
    for (int start = 0; start < total; start += blockSize)
    {
        // The last block is shorter when the run length is not a multiple of the block size.
        const int n = juce::jmin (blockSize, total - start);
        const float* channels[] = { x.data() + start };
        const bool skip = detector.analyzeBlock (channels, 1, n);
        // Records the first sample after the note at which the fade gain is at or below the skip
        // floor of 1e-4.
        for (int i = 0; i < n; ++i)
            if (gainBelowFloorAt < 0 && start + i > noteLength && detector.gainBuffer[(size_t) i] <= 1.0e-4f)
                gainBelowFloorAt = start + i;
        if (start + n <= noteLength)
        {
            ASSERT_FALSE (skip) << "skipped during the note at " << start;
        }
        // The block at 0 is left out, so only a skip after the note has begun counts. The block
        // end is recorded because the skip is decided per block.
        if (skip && firstSkippedBlockEnd < 0 && start > 0)
            firstSkippedBlockEnd = start + n;
    }

    // The envelope holds 2 ms and then falls 40 dB per 2 ms from at most 0.6 to -120 dBFS: under 10 ms.
    const int lastSignalBound = noteLength + (int) (rate * 0.01);
    ASSERT_GT (gainBelowFloorAt, 0);
    // After the envelope drops below the threshold, the gain needs 80 dB of fade, 20 ms at 40 dB
    // per 10 ms; 21 ms leaves one millisecond of slack.
    EXPECT_LE (gainBelowFloorAt, lastSignalBound + (int) (rate * 0.021));
    ASSERT_GT (firstSkippedBlockEnd, 0);
    // Skipping may start no earlier than 200 ms after the note and no later than 200 ms after the
    // envelope ends, plus one block because the decision comes at block ends.
    EXPECT_GE (firstSkippedBlockEnd, noteLength + (int) (rate * 0.2));
    EXPECT_LE (firstSkippedBlockEnd, lastSignalBound + (int) (rate * 0.2) + blockSize);
}

// One spike in silence postpones skipping by the full hold, although the fade is done after ~20 ms.
TEST_P (SkipGateRender, SingleSpikePostponesSkipping)
{
    const auto [rate, blockSize] = GetParam();
    const int total = (int) (rate * 0.5);
    // The spike at 50 ms follows silence that is already skippable, so the test sees the spike end
    // the skipping and then start it again.
    const int spikeAt = (int) (rate * 0.05);
    std::vector<float> x ((size_t) total, 0.0f);
    x[(size_t) spikeAt] = 1.0e-3f; // -60 dBFS

    auto detector = makeDetector (rate, blockSize, 1);
    int skippedAgainAt = -1;
    float gainAt30ms = -1.0f;
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        const float* channels[] = { x.data() + start };
        const bool skip = detector.analyzeBlock (channels, 1, n);
        // 30 ms after the spike: the -60 dBFS envelope holds 2 ms, then falls 60 dB at 40 dB per 2
        // ms in 3 ms, then the gain needs 20 ms of fade, about 25 ms in all.
        const int at30 = spikeAt + (int) (rate * 0.03);
        if (at30 >= start && at30 < start + n)
            gainAt30ms = detector.gainBuffer[(size_t) (at30 - start)];
        // Only skips from the block holding the spike on count, so the skipping before the spike
        // is ignored.
        if (start + n > spikeAt && skippedAgainAt < 0 && skip)
            skippedAgainAt = start + n;
    }

    EXPECT_LE (gainAt30ms, 1.0e-4f);
    EXPECT_GE (gainAt30ms, 0.0f);
    ASSERT_GT (skippedAgainAt, 0);
    // The hold restarts at the spike, so skipping resumes no earlier than holdSamples after it and
    // at most 10 ms plus a block later.
    EXPECT_GE (skippedAgainAt, spikeAt + detector.holdSamples);
    EXPECT_LE (skippedAgainAt, spikeAt + detector.holdSamples + (int) (rate * 0.01) + blockSize);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, SkipGateRender,
                          ::testing::Values (RenderCase { 48000.0, 1 }, RenderCase { 48000.0, 37 }, RenderCase { 48000.0, 512 },
                                             RenderCase { 44100.0, 37 }, RenderCase { 44100.0, 512 }, RenderCase { 96000.0, 512 }),
                          [] (const auto& caseInfo) { return std::to_string ((int) caseInfo.param.sampleRate) + "Hz_block" + std::to_string (caseInfo.param.blockSize); });

TEST (SkipGate, ZeroLengthBlockKeepsTheGain)
{
    auto detector = makeDetector (48000.0, 64, 1);
    detector.gain = 0.5f;
    detector.holdCounter = 3;
    std::vector<float> x (64, 0.0f);
    const float* channels[] = { x.data() };
    // A zero length analyses nothing: gain and hold counter stay as set, the result is no skip,
    // and applyGain is reported true with the gain at 0.5.
    EXPECT_FALSE (detector.analyzeBlock (channels, 1, 0));
    EXPECT_EQ (detector.gain, 0.5f);
    EXPECT_EQ (detector.holdCounter, 3);
    EXPECT_TRUE (detector.applyGain);

    detector.gain = 1.0e-5f;
    detector.holdCounter = 0;
    // With a negative length the result comes from the stored state: a gain of 1e-5, below 1e-4,
    // and no hold left give a skip.
    EXPECT_TRUE (detector.analyzeBlock (channels, 1, -4));
}

TEST (SkipGate, OversizedBlockIsClamped)
{
    auto detector = makeDetector (48000.0, 64, 1);
    std::vector<float> a (500, 0.5f);
    const float* channels[] = { a.data(), a.data() };
    // 500 samples on two channels reach a detector prepared for 64 samples on one. The gain buffer
    // keeps its 64 entries and its last one is 1, so the work stays within the prepared size.
    EXPECT_FALSE (detector.analyzeBlock (channels, 2, 500));
    EXPECT_EQ (detector.gainBuffer.size(), 64u);
    EXPECT_EQ (detector.gainBuffer[63], 1.0f);
}
} // namespace
