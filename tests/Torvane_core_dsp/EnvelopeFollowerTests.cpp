/*
 * Tests the envelope follower, which is set up by writing its attack, hold, release and decay
 * fields, then calling prepare with the rate, block size and channel count. After that, each
 * analyzeBlock call fills one envelope per channel plus a per-sample maximum over channels. The
 * tests check the coefficients and hold lengths derived from the times, the instant attack and
 * hold, and the 40 dB multiplicative decay. They also check the channel maximum, that results do
 * not depend on block size, and that oversized blocks are clamped.
 */
#include <gtest/gtest.h>
#include <Torvane_core/Torvane_core.h>

#include "TestSignals.h"

namespace
{
// The coefficient for a 40 dB time T: 1 - exp (-1 / (rate x T / ln 100)).
double fortyDbCoefficient (double rate, double seconds)
{
    // Example at 48 kHz and 30 ms: 1440 samples divided by ln 100 (about 4.605) is about 312.7,
    // and 1 - exp (-1 / 312.7) gives about 0.0031929.
    return 1.0 - std::exp (-1.0 / (rate * seconds / std::log (100.0)));
}

TEST (EnvelopeFollower, CoefficientsAndHoldFromTheTimes)
{
    struct Case { double rate; float attackMs; float holdMs; float releaseMs; };
    for (const auto c : { Case { 48000.0, 0.0f, 12.0f, 30.0f }, Case { 48000.0, 5.0f, 8.0f, 300.0f },
                          Case { 44100.0, 0.005f, 2.0f, 2.0f }, Case { 96000.0, 1.0f, 0.0f, 10.0f } })
    {
        EnvelopeFollower<float> f;
        f.attackMs = c.attackMs;
        f.holdMs = c.holdMs;
        f.releaseMs = c.releaseMs;
        f.prepare (c.rate, 64, 2);

        // The hold length truncates, so 12 ms at 48 kHz gives 576 samples.
        EXPECT_EQ (f.holdSamples, (int) (0.001 * c.holdMs * c.rate));
        EXPECT_NEAR (f.releaseCoefficient, fortyDbCoefficient (c.rate, 0.001 * c.releaseMs), 1e-6);
        // Attack times below 0.01 ms, here 0 and 0.005 ms, expect a coefficient of 1, which means
        // the envelope jumps straight to the peak.
        const double expectedAttack = c.attackMs < 0.01f ? 1.0 : fortyDbCoefficient (c.rate, 0.001 * c.attackMs);
        EXPECT_NEAR (f.attackCoefficient, expectedAttack, 1e-6);
    }

    // The figures quoted for the gate's followers at 48 kHz.
    EXPECT_NEAR (fortyDbCoefficient (48000.0, 0.03), 0.0031929, 1e-7);
    EXPECT_NEAR (fortyDbCoefficient (48000.0, 0.3), 0.00031975, 1e-8);
}

TEST (EnvelopeFollower, InstantAttackJumpsToEachPeakAndHolds)
{
    EnvelopeFollower<float> f;
    f.holdMs = 1.0f;
    f.releaseMs = 10.0f;
    f.prepare (48000.0, 512, 1);
    // 1 ms at 48 kHz is 48 samples.
    const int hold = 48;

    std::vector<float> x (512, 0.0f);
    x[10] = 0.3f;
    x[11] = -0.7f;
    const float* channels[] = { x.data() };
    f.analyzeBlock (channels, 1, 512);

    EXPECT_EQ (f.envelopes[0][9], 0.0f);
    EXPECT_EQ (f.envelopes[0][10], 0.3f);
    // The envelope follows magnitude, so the input -0.7 gives 0.7.
    EXPECT_EQ (f.envelopes[0][11], 0.7f);
    for (int i = 12; i < 12 + hold; ++i)
        ASSERT_EQ (f.envelopes[0][(size_t) i], 0.7f) << i;
    const float c = f.releaseCoefficient;
    // Once the hold ends, one release step moves the envelope towards the silent input by the
    // release coefficient.
    EXPECT_FLOAT_EQ (f.envelopes[0][12 + hold], 0.7f + (0.0f - 0.7f) * c);
}

// Decay mode 1 falls by 40 dB in the release time even while the input stays at a constant lower level.
TEST (EnvelopeFollower, MultiplicativeDecayFallsFortyDbInTheReleaseTime)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        EnvelopeFollower<float> f;
        f.releaseMs = 10.0f;
        f.decayMode = 1;
        f.prepare (rate, 4096, 1);

        std::vector<float> x (4096, 0.001f);
        x[0] = 1.0f;
        const float* channels[] = { x.data() };
        f.analyzeBlock (channels, 1, 4096);

        const int tenMs = (int) std::lround (rate * 0.01);
        // The input stays at 0.001, which is -60 dB, yet after 10 ms the envelope sits at -40 dB,
        // 0.01.
        EXPECT_NEAR (20.0 * std::log10 (f.envelopes[0][(size_t) tenMs]), -40.0, 0.1) << rate;
    }
}

TEST (EnvelopeFollower, ChannelMaximumAndBlockSizeIndependence)
{
    const double rate = 48000.0;
    const int total = 4096;
    const auto left = ta::test::pluckedString (110.0, rate, total, 0.6f, 3);
    const auto right = ta::test::pluckedString (165.0, rate, total, 0.4f, 7);

    std::vector<float> reference;
    // The first size, 512, sets the reference; 37 does not divide 4096, so the run ends on a short
    // block.
    for (const int blockSize : { 512, 1, 37 })
    {
        EnvelopeFollower<float> f;
        f.releaseMs = 30.0f;
        f.holdMs = 2.0f;
        f.prepare (rate, blockSize, 2);

        std::vector<float> maxima;
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = juce::jmin (blockSize, total - start);
            const float* channels[] = { left.data() + start, right.data() + start };
            f.analyzeBlock (channels, 2, n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (f.maxEnvelope[(size_t) i], std::max (f.envelopes[0][(size_t) i], f.envelopes[1][(size_t) i]));
                maxima.push_back (f.maxEnvelope[(size_t) i]);
            }
        }
        if (reference.empty())
            reference = maxima;
        EXPECT_EQ (maxima, reference) << "block size " << blockSize;
    }
}

// A block longer or wider than prepared is analysed up to the prepared size; nothing grows.
TEST (EnvelopeFollower, OversizedBlockIsClamped)
{
    EnvelopeFollower<float> f;
    f.prepare (48000.0, 64, 1);
    std::vector<float> a (200, 0.5f), b (200, 0.9f);
    const float* channels[] = { a.data(), b.data() };
    f.analyzeBlock (channels, 2, 200);
    EXPECT_EQ (f.envelopes.size(), 1u);
    EXPECT_EQ (f.envelopes[0].size(), 64u);
    EXPECT_EQ (f.maxEnvelope.size(), 64u);
    // The follower was prepared for one channel, so b's 0.9 is ignored and the maximum is a's 0.5.
    EXPECT_EQ (f.maxEnvelope[63], 0.5f);
}
} // namespace
