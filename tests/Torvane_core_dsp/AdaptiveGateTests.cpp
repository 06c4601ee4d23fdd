#include <gtest/gtest.h>
#include <Torvane_core/Torvane_core.h>

#include "TestSignals.h"

namespace
{
double dbToGain (double db) { return std::pow (10.0, db / 20.0); }
double expCoefficient (double rate, double seconds) { return std::exp (-1.0 / (rate * seconds)); }

// Prepared the way the processor does: 0.15 ms attack, no rise while closed, thresholds 7 dB apart.
AdaptiveGate<float> makeGate (double rate, int blockSize, int mode, float thresholdDb)
{
    AdaptiveGate<float> gate;
    gate.allowRiseWhileClosed = false;
    gate.attackMs = 0.15f;
    gate.attackCoefficient = (float) std::exp (-1.0 / (rate * 0.00015));
    gate.prepare (rate, blockSize, 2);
    gate.setThresholdsDb (thresholdDb, 7.0f);
    gate.setMode (mode);
    gate.reset();
    return gate;
}

// Writes a constant fast and slow envelope for n samples of every channel, as the followers would.
void setEnvelopes (AdaptiveGate<float>& gate, float fast, float slow, int n)
{
    for (int c = 0; c < gate.numChannels; ++c)
        for (int i = 0; i < n; ++i)
        {
            gate.fastEnvelope.envelopes[(size_t) c][(size_t) i] = fast;
            gate.slowEnvelope.envelopes[(size_t) c][(size_t) i] = slow;
        }
    for (int i = 0; i < n; ++i)
    {
        gate.fastEnvelope.maxEnvelope[(size_t) i] = fast;
        gate.slowEnvelope.maxEnvelope[(size_t) i] = slow;
    }
}

TEST (AdaptiveGate, ModeTableAndCoefficientsAt48k)
{
    const double rate = 48000.0;
    struct Case { int mode; double holdMs; double slowMs; float ratio; double floorDb; };
    const Case cases[] = { { 0, 12, 1000, 20.0f, -22 }, { 1, 8, 500, 50.0f, -96 }, { 2, 8, 500, 50.0f, -96 } };

    for (const auto& c : cases)
    {
        auto gate = makeGate (rate, 512, c.mode, -60.0f);
        EXPECT_FLOAT_EQ (gate.holdMs, (float) c.holdMs);
        EXPECT_FLOAT_EQ (gate.fastReleaseMs, (float) c.holdMs);
        EXPECT_FLOAT_EQ (gate.slowReleaseMs, (float) c.slowMs);
        EXPECT_EQ (gate.ratio, c.ratio);
        EXPECT_FLOAT_EQ (gate.floorDb, (float) c.floorDb);
        EXPECT_NEAR (gate.floorGain, dbToGain (c.floorDb), 1e-7 * dbToGain (c.floorDb) + 1e-12);
        EXPECT_TRUE (gate.holdEnabled);
        EXPECT_EQ (gate.holdSamples, (int) (0.001 * c.holdMs * rate));
        EXPECT_EQ (gate.fastEnvelope.holdSamples, gate.holdSamples);
        EXPECT_EQ (gate.slowEnvelope.holdSamples, gate.holdSamples);
        EXPECT_NEAR (gate.fastReleaseCoefficient, expCoefficient (rate, 0.001 * c.holdMs), 1e-7);
        EXPECT_NEAR (gate.slowReleaseCoefficient, expCoefficient (rate, 0.001 * c.slowMs), 1e-7);
        EXPECT_NEAR (gate.crestLow, std::pow (10.0, 0.25), 1e-6);
        EXPECT_NEAR (gate.crestHigh, std::pow (10.0, 0.8), 1e-5);
    }

    // The published figures.
    auto soft = makeGate (rate, 512, 0, -60.0f);
    auto hard = makeGate (rate, 512, 1, -60.0f);
    EXPECT_NEAR (soft.attackCoefficient, 0.870325, 1e-6);
    EXPECT_NEAR (soft.fastReleaseCoefficient, 0.998265, 1e-6);
    EXPECT_NEAR (soft.slowReleaseCoefficient, 0.999979, 1e-6);
    EXPECT_NEAR (hard.fastReleaseCoefficient, 0.997399, 1e-6);
    EXPECT_NEAR (hard.slowReleaseCoefficient, 0.999958, 1e-6);
    EXPECT_NEAR (soft.floorGain, 0.0794328, 1e-7);
    EXPECT_NEAR (hard.floorGain, 1.58489e-5, 1e-10);
    EXPECT_EQ (soft.holdSamples, 576);
    EXPECT_EQ (hard.holdSamples, 384);
    EXPECT_NEAR (soft.fastEnvelope.releaseCoefficient, 0.0031929, 1e-7);
    EXPECT_NEAR (soft.slowEnvelope.releaseCoefficient, 0.00031975, 1e-8);
}

TEST (AdaptiveGate, ThresholdsSevenDbApartWithTheFloorAtMinus200)
{
    struct Case { float thresholdDb; double open; double close; };
    const Case cases[] = {
        { -127.0f, 1.0e-6, std::pow (10.0, -6.35) },
        { -60.0f, dbToGain (-53.0), dbToGain (-60.0) },
        { 20.0f, dbToGain (27.0), 10.0 },
        { -200.0f, dbToGain (-193.0), 0.0 },
        { -250.0f, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        AdaptiveGate<float> gate;
        gate.setThresholdsDb (c.thresholdDb, 7.0f);
        EXPECT_NEAR (gate.openThreshold, c.open, c.open * 1e-5) << c.thresholdDb;
        EXPECT_NEAR (gate.closeThreshold, c.close, c.close * 1e-5) << c.thresholdDb;
        if (c.close == 0.0)
        {
            EXPECT_EQ (gate.closeThreshold, 0.0f);
        }
    }
}

// A fast envelope exactly at the open threshold does not open; exactly at the close threshold does not close.
TEST (AdaptiveGate, ThresholdComparisonsAreStrict)
{
    auto gate = makeGate (48000.0, 16, 0, -20.0f);
    gate.openThreshold = 0.5f;
    gate.closeThreshold = 0.25f;

    setEnvelopes (gate, 0.5f, 0.5f, 16);
    gate.computeGainsUnlinkedStereo (2, 16);
    EXPECT_FALSE (gate.isOpen[0]);

    setEnvelopes (gate, std::nextafter (0.5f, 1.0f), 0.5f, 16);
    gate.computeGainsUnlinkedStereo (2, 16);
    EXPECT_TRUE (gate.isOpen[0]);

    setEnvelopes (gate, 0.25f, 0.25f, 16);
    gate.computeGainsUnlinkedStereo (2, 16);
    EXPECT_TRUE (gate.isOpen[0]);

    setEnvelopes (gate, std::nextafter (0.25f, 0.0f), 0.25f, 16);
    gate.computeGainsUnlinkedStereo (2, 16);
    EXPECT_FALSE (gate.isOpen[0]);
}

// Opens, then closes: the gain holds for holdSamples, then the expansion sets in. Soft mode, 1 dB below
// the threshold gives a target of -19 dB; 2 dB below gives -38 dB, limited by the -22 dB floor.
TEST (AdaptiveGate, HoldThenExpansionTargets)
{
    const double rate = 48000.0;
    const float thresholdDb = -40.0f;
    struct Case { double dbBelow; double targetDb; };
    for (const auto c : { Case { 1.0, -19.0 }, Case { 2.0, -22.0 } })
    {
        auto gate = makeGate (rate, 1024, 0, thresholdDb);
        setEnvelopes (gate, 0.5f, 0.5f, 1024);
        gate.computeGainsUnlinkedStereo (2, 1024);
        ASSERT_TRUE (gate.isOpen[0]);
        const float openGain = gate.gains[0];
        EXPECT_GT (openGain, 0.9999f);

        const auto fast = (float) dbToGain (thresholdDb - c.dbBelow);
        setEnvelopes (gate, fast, fast, 1024); // no crest: the slow release applies
        gate.computeGainsUnlinkedStereo (2, 1024);
        EXPECT_FALSE (gate.isOpen[0]);
        const auto& g = gate.gainBuffers[0];
        for (int i = 0; i < 576; ++i)
            ASSERT_EQ (g[(size_t) i], openGain) << "hold sample " << i;

        const double target = dbToGain (c.targetDb);
        const double slow = gate.slowReleaseCoefficient;
        EXPECT_NEAR (g[576], openGain + (1.0 - slow) * (target - openGain), 1e-6);
        EXPECT_LT (g[1023], g[576]);
    }
}

// While closed at the Soft floor, Soft -> Hard lets the gain fall to the Hard floor at the fast release;
// Hard -> Soft raises it to the Soft floor at the attack rate.
TEST (AdaptiveGate, FloorMovesBetweenModes)
{
    const double rate = 48000.0;
    auto gate = makeGate (rate, 4800, 0, -40.0f);
    const float silence = 1.0e-9f;

    // Closed from the start: after the first preparation the gain rises from 0 to the Soft floor.
    setEnvelopes (gate, silence, silence, 4800);
    gate.computeGainsUnlinkedStereo (2, 4800);
    const float softFloor = (float) dbToGain (-22.0);
    EXPECT_NEAR (gate.gains[0], softFloor, 1e-5f);
    EXPECT_NEAR (gate.gainBuffers[0][0], softFloor * (1.0 - gate.attackCoefficient), 1e-6);

    gate.setMode (1);
    EXPECT_TRUE (gate.floorFalling);
    const float g0 = gate.gains[0];
    gate.computeGainsUnlinkedStereo (2, 4800);
    const double hardFloor = dbToGain (-96.0);
    EXPECT_NEAR (gate.gainBuffers[0][0], g0 + (1.0 - gate.fastReleaseCoefficient) * (hardFloor - g0), 1e-7);
    for (int i = 0; i < 40; ++i)
        gate.computeGainsUnlinkedStereo (2, 4800);
    EXPECT_NEAR (gate.gains[0], hardFloor, 1e-6);

    gate.setMode (0);
    EXPECT_TRUE (gate.floorRising);
    const float h0 = gate.gains[0];
    gate.computeGainsUnlinkedStereo (2, 4800);
    EXPECT_NEAR (gate.gainBuffers[0][0], h0 + (1.0 - gate.attackCoefficient) * (softFloor - h0), 1e-6);
    EXPECT_NEAR (gate.gains[0], softFloor, 1e-5f);
}

// A steady signal above the open threshold: once every channel is open at unity the gate is inactive.
TEST (AdaptiveGate, SteadySignalAboveThresholdIsInactive)
{
    auto gate = makeGate (48000.0, 512, 0, -40.0f);
    setEnvelopes (gate, 0.5f, 0.5f, 512);
    gate.computeGainsUnlinkedStereo (2, 512);
    EXPECT_TRUE (gate.active) << "the gain started at 0";
    gate.computeGainsUnlinkedStereo (2, 512);
    EXPECT_FALSE (gate.active);
    for (float g : gate.gainBuffers[1])
        ASSERT_GE (g, 0.9999f);
}

using ta::test::RenderCase;

// The whole gate as the processor drives it, over a plucked note on the left channel and silence on the
// right, in blocks of various sizes. Returns per sample the gains of both channels.
std::vector<std::array<float, 2>> renderGate (const RenderCase& rc, bool linked, int mode)
{
    const int total = (int) (rc.sampleRate * 1.5);
    auto left = ta::test::pluckedString (98.0, rc.sampleRate, total, 0.7f);
    for (int i = (int) rc.sampleRate; i < total; ++i)
        left[(size_t) i] = 0.0f; // the note is cut after one second
    const std::vector<float> right ((size_t) total, 0.0f);

    auto gate = makeGate (rc.sampleRate, rc.blockSize, mode, -50.0f);
    gate.linked = linked;

    std::vector<std::array<float, 2>> gains;
    for (int start = 0; start < total; start += rc.blockSize)
    {
        const int n = juce::jmin (rc.blockSize, total - start);
        const float* channels[] = { left.data() + start, right.data() + start };
        gate.fastEnvelope.analyzeBlock (channels, 2, n);
        gate.slowEnvelope.analyzeBlock (channels, 2, n);
        if (gate.linked)
            gate.computeGainsLinkedStereo (2, n);
        else
            gate.computeGainsUnlinkedStereo (2, n);
        for (int i = 0; i < n; ++i)
            gains.push_back ({ gate.gainBuffers[0][(size_t) i], gate.gainBuffers[1][(size_t) i] });
    }
    return gains;
}

class AdaptiveGateRender : public ::testing::TestWithParam<RenderCase>
{
};

TEST_P (AdaptiveGateRender, UnlinkedChannelsAreIndependentAndExpandToTheFloor)
{
    const auto rc = GetParam();
    const auto gains = renderGate (rc, false, 0);
    const float softFloor = (float) dbToGain (-22.0);

    // The left channel opens on the note, the silent right one settles at the floor.
    const size_t midNote = (size_t) (rc.sampleRate * 0.5);
    EXPECT_GT (gains[midNote][0], 0.999f);
    EXPECT_NEAR (gains[midNote][1], softFloor, 1e-4f);

    // Half a second after the cut the left gain has expanded down to the floor too.
    EXPECT_NEAR (gains.back()[0], softFloor, 1e-3f);
    for (const auto& g : gains)
    {
        ASSERT_GE (g[0], 0.0f);
        ASSERT_LE (g[0], 1.0f);
        ASSERT_GE (g[1], 0.0f);
        ASSERT_LE (g[1], 1.0f);
    }

    // The gains do not depend on the block size.
    const auto reference = renderGate ({ rc.sampleRate, 512 }, false, 0);
    EXPECT_EQ (gains, reference);
}

TEST_P (AdaptiveGateRender, LinkedChannelsShareOneGainFromTheChannelMaximum)
{
    const auto rc = GetParam();
    const auto gains = renderGate (rc, true, 1);
    for (const auto& g : gains)
        ASSERT_EQ (g[0], g[1]);

    const size_t midNote = (size_t) (rc.sampleRate * 0.5);
    EXPECT_GT (gains[midNote][1], 0.999f) << "the silent channel opens with the other";
    EXPECT_NEAR (gains.back()[0], dbToGain (-96.0), 0.05 * dbToGain (-96.0));
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, AdaptiveGateRender,
                          ::testing::Values (RenderCase { 48000.0, 1 }, RenderCase { 48000.0, 37 }, RenderCase { 48000.0, 512 },
                                             RenderCase { 44100.0, 37 }, RenderCase { 96000.0, 512 }),
                          [] (const auto& caseInfo) { return std::to_string ((int) caseInfo.param.sampleRate) + "Hz_block" + std::to_string (caseInfo.param.blockSize); });

TEST (AdaptiveGate, ZeroLengthBlockKeepsStateAndLinkedCopiesChannelZero)
{
    auto gate = makeGate (48000.0, 64, 0, -40.0f);
    gate.gains[0] = 0.7f;
    gate.isOpen[0] = true;
    gate.holdCounters[0] = 5;
    gate.computeGainsLinkedStereo (2, 0);
    EXPECT_EQ (gate.gains[1], 0.7f);
    EXPECT_TRUE (gate.isOpen[1]);
    EXPECT_EQ (gate.holdCounters[1], 5);
    EXPECT_TRUE (gate.active);
}

// A block longer or wider than prepared is computed up to the prepared size; nothing is written beyond.
TEST (AdaptiveGate, OversizedBlockIsClamped)
{
    auto gate = makeGate (48000.0, 64, 0, -40.0f);
    std::vector<float> a (300, 0.5f);
    const float* channels[] = { a.data(), a.data(), a.data() };
    gate.fastEnvelope.analyzeBlock (channels, 3, 300);
    gate.slowEnvelope.analyzeBlock (channels, 3, 300);
    gate.computeGainsUnlinkedStereo (3, 300);
    gate.computeGainsLinkedStereo (3, 300);
    EXPECT_EQ (gate.gainBuffers.size(), 2u);
    EXPECT_EQ (gate.gainBuffers[0].size(), 64u);
    EXPECT_TRUE (gate.isOpen[1]);
}
} // namespace
