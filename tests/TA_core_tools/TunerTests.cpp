/*
 * Tests the Tuner's preparation, defaults, muting, buffer hand-over, pitch confirmation, silence
 * time-out and detection on synthetic and plucked signals. TunerRig wraps a prepared, enabled
 * Tuner and feeds it whole collection-sized sine chunks. So each feedSine fills exactly one
 * analysis buffer, and the first sample of the next chunk hands that buffer over. Tests then call
 * processPitchIfReady and read stablePitch, the candidate pitch and count, and getPitchToShow. A
 * detection first becomes a candidate and only turns stable after enough agreeing analyses, while
 * long silence hides the shown pitch without clearing it.
 */
#include <gtest/gtest.h>
#include <TorvaneProcessor.h>
#include <GuitarPluck.h>
#include <TestSignals.h>

#include <cmath>
#include <limits>

namespace
{
// At this rate the no-pitch limit is 33600 samples, which is 0.7 s.
constexpr double rate = 48000.0;

// Feeds whole 4096-sample buffers of a sine, so every analysis sees one frequency.
struct TunerRig
{
    Tuner tuner;
    // The chunk is exactly collectSize long, so one feed fills the tuner's collection buffer
    // exactly once.
    juce::AudioBuffer<float> chunk { 1, Tuner::collectSize };
    // Passed to fillSine and advanced by each chunk, so consecutive chunks are generated from a
    // running sample index.
    int position = 0;

    TunerRig()
    {
        tuner.prepare (rate);
        // A tuner left disabled does not even count no-pitch samples (see the mute test), so the
        // rig enables it.
        tuner.isEnabled = true;
    }

    void feedSine (double hz, float amplitude = 0.3f)
    {
        ta::test::fillSine (chunk, hz, rate, amplitude, position);
        position += chunk.getNumSamples();
        tuner.addData (chunk);
    }

    void feedSilence (int numSamples)
    {
        juce::AudioBuffer<float> silence (1, numSamples);
        silence.clear();
        tuner.addData (silence);
    }

    // One analysis of `hz`: the buffer is handed over by the first sample of the next chunk.
    bool analyse (double hz)
    {
        feedSine (hz);
        // True only when a handed-over buffer was waiting and has now been analysed.
        return tuner.processPitchIfReady();
    }
};

TEST (Tuner, PreparationSetsTheTimeOutAndTheDetectorRate)
{
    struct Case
    {
        double hostRate;
        int limit;
    };
    // Each limit is 0.7 s of host samples: 48000 × 0.7 = 33600, 44100 × 0.7 = 30870, 96000 × 0.7 =
    // 67200.
    for (const auto c : { Case { 48000.0, 33600 }, Case { 44100.0, 30870 }, Case { 96000.0, 67200 } })
    {
        Tuner tuner;
        EXPECT_EQ (tuner.noPitchLimit, 0);
        tuner.prepare (c.hostRate);
        EXPECT_EQ (tuner.noPitchLimit, c.limit);
        // The detector is expected to run at half the host rate, e.g. 24000 Hz for a 48 kHz host.
        EXPECT_FLOAT_EQ (tuner.getPitchDetector().getSampleRate(), (float) c.hostRate / 2.0f);
    }
}

TEST (Tuner, Defaults)
{
    Tuner tuner;
    EXPECT_EQ (tuner.referencePitch, 440.0f);
    EXPECT_EQ (tuner.stablePitch.load(), -1.0f);
    EXPECT_EQ (tuner.getCandidatePitch(), -1.0f);
    EXPECT_EQ (tuner.confirmationsNeeded, 2);
    EXPECT_FALSE (tuner.isEnabled.load());
    EXPECT_FALSE (tuner.isMuted.load());
    // 10^-3.6 is -72 dBFS, since 20 × -3.6 = -72.
    EXPECT_NEAR (Tuner::silenceThreshold, std::pow (10.0f, -3.6f), 1.0e-9f);
}

TEST (Tuner, MuteAndEnableDecideWhatReachesTheChain)
{
    struct Case
    {
        const char* what;
        bool enabled, muted;
        float amplitude;
        bool expectSilenced;
    };
    // 0.9 × threshold sits just below -72 dBFS, and the 1.1 × case sits just above it.
    const auto quiet = 0.9f * std::pow (10.0f, -3.6f);
    const Case cases[] = {
        { "disabled and muted: untouched", false, true, 0.5f, false },
        { "enabled, not muted: untouched", true, false, 0.5f, false },
        { "enabled and muted, loud block: cleared", true, true, 0.5f, true },
        { "enabled and muted, block just above -72 dBFS: cleared", true, true, 1.1f * std::pow (10.0f, -3.6f), true },
        { "enabled and muted, block below -72 dBFS: untouched", true, true, quiet, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Tuner tuner;
        tuner.prepare (rate);
        tuner.isEnabled = c.enabled;
        tuner.isMuted = c.muted;

        juce::AudioBuffer<float> block (2, 300), original (2, 300);
        ta::test::fillSine (block, 220.0, rate, c.amplitude);
        original.makeCopyOf (block);
        tuner.addData (block);

        // Muting clears a block only when the tuner is enabled and the block is above the silence
        // threshold. Every other case must leave each sample unchanged.
        EXPECT_EQ (block.hasBeenCleared(), c.expectSilenced);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                ASSERT_EQ (block.getSample (ch, i), c.expectSilenced ? 0.0f : original.getSample (ch, i));
        if (! c.enabled)
        {
            EXPECT_EQ (tuner.noPitchSamples.load(), 0); // not even counted
        }
    }
}

TEST (Tuner, HandOverHappensWithTheFirstSampleAfterAFullBuffer)
{
    TunerRig rig;
    rig.feedSine (110.0);
    // A buffer that is exactly full is not handed over yet, so nothing can be analysed.
    EXPECT_EQ (rig.tuner.getWriteIndex(), Tuner::collectSize);
    EXPECT_FALSE (rig.tuner.hasPendingBuffer());
    EXPECT_FALSE (rig.tuner.processPitchIfReady());

    juce::AudioBuffer<float> one (1, 1);
    one.setSample (0, 0, 0.3f);
    // One more sample triggers the hand-over and becomes the first sample of the new buffer, hence
    // write index 1.
    rig.tuner.addData (one);
    EXPECT_TRUE (rig.tuner.hasPendingBuffer());
    EXPECT_EQ (rig.tuner.getWriteIndex(), 1);
}

TEST (Tuner, LaterBuffersAreDroppedWhileOneIsPendingAndSilenceDropsIt)
{
    TunerRig rig;
    rig.feedSine (110.0);
    rig.feedSine (110.0); // hands over the first
    rig.feedSine (220.0); // full again while the first is pending: dropped at the next sample
    rig.feedSine (110.0);
    // The analysed buffer is the first 110 Hz one. The 220 Hz buffer never reached the detector
    // because a buffer was still pending.
    ASSERT_TRUE (rig.tuner.processPitchIfReady());
    EXPECT_NEAR (rig.tuner.getCandidatePitch(), 110.0f, 0.5f);

    rig.feedSine (110.0); // hands over the last full buffer
    EXPECT_TRUE (rig.tuner.hasPendingBuffer());
    // Silence discards the pending buffer, so the next call has nothing to analyse.
    rig.feedSilence (64);
    EXPECT_FALSE (rig.tuner.hasPendingBuffer());
    EXPECT_FALSE (rig.tuner.processPitchIfReady());
}

TEST (Tuner, ASteadyToneIsConfirmedOnTheSecondAgreeingAnalysis)
{
    TunerRig rig;
    rig.feedSine (110.0);
    // The first detection only becomes a candidate with count 1. The stable pitch stays at -1.
    ASSERT_TRUE (rig.analyse (110.0));
    EXPECT_EQ (rig.tuner.stablePitch.load(), -1.0f);
    EXPECT_EQ (rig.tuner.getCandidateCount(), 1);
    const auto first = rig.tuner.getCandidatePitch();
    EXPECT_NEAR (first, 110.0f, 0.05f);

    // The second agreeing detection promotes the candidate to stable and resets the candidate to
    // -1 with count 0.
    ASSERT_TRUE (rig.analyse (110.0));
    EXPECT_NEAR (rig.tuner.stablePitch.load(), 110.0f, 0.05f);
    EXPECT_EQ (rig.tuner.getCandidatePitch(), -1.0f);
    EXPECT_EQ (rig.tuner.getCandidateCount(), 0);
}

TEST (Tuner, SmallMovesAreFollowedAndJumpsNeedConfirmation)
{
    struct Case
    {
        double nextHz;
        bool followedAtOnce;
    };
    // Cents from 110 Hz are 1200 × log2(f / 110): 113 gives about 46.6, 107.5 about -39.8, 116.5
    // about 99.4 and 220 gives 1200.
    const Case cases[] = {
        { 113.0, true },   // about 46 cents
        { 107.5, true },   // about -40 cents
        { 116.5, false },  // about 99 cents
        { 220.0, false },  // an octave
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.nextHz);
        TunerRig rig;
        rig.feedSine (110.0);
        rig.analyse (110.0);
        rig.analyse (110.0);
        ASSERT_NEAR (rig.tuner.stablePitch.load(), 110.0f, 0.05f);

        rig.feedSine (c.nextHz); // the buffer handed over next is all c.nextHz
        // This analyses the last 110 Hz buffer, which was handed over by the chunk above, so the
        // following analyse is the first one of c.nextHz.
        rig.tuner.processPitchIfReady();
        rig.analyse (c.nextHz);
        if (c.followedAtOnce)
        {
            EXPECT_NEAR (rig.tuner.stablePitch.load(), (float) c.nextHz, 0.1f);
        }
        else
        {
            EXPECT_NEAR (rig.tuner.stablePitch.load(), 110.0f, 0.05f);
            EXPECT_NEAR (rig.tuner.getCandidatePitch(), (float) c.nextHz, 0.2f);
            EXPECT_EQ (rig.tuner.getCandidateCount(), 1);
            // A single further agreeing analysis confirms the jump.
            rig.analyse (c.nextHz);
            EXPECT_NEAR (rig.tuner.stablePitch.load(), (float) c.nextHz, 0.2f); // confirmed
        }
    }
}

TEST (Tuner, ConfirmationCountBelowTwoIsStoredAsOneAndBehavesLikeTwo)
{
    struct Case
    {
        int requested, stored, analysesToConfirm;
    };
    // Requests below 2 are stored as 1 yet still need two analyses. Larger requests need exactly
    // that many.
    const Case cases[] = { { -3, 1, 2 }, { 0, 1, 2 }, { 1, 1, 2 }, { 2, 2, 2 }, { 4, 4, 4 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        TunerRig rig;
        rig.tuner.setConfirmationsNeeded (c.requested);
        EXPECT_EQ (rig.tuner.confirmationsNeeded, c.stored);
        rig.feedSine (196.0);
        int analyses = 0;
        // The cap of 10 keeps the loop finite if the pitch is never confirmed.
        while (rig.tuner.stablePitch.load() <= 0.0f && analyses < 10)
        {
            rig.analyse (196.0);
            ++analyses;
        }
        EXPECT_EQ (analyses, c.analysesToConfirm);
    }
}

TEST (Tuner, SilenceHidesThePitchAfterTheTimeOut)
{
    TunerRig rig;
    rig.feedSine (110.0);
    rig.analyse (110.0);
    rig.analyse (110.0);
    rig.tuner.processPitchIfReady();
    ASSERT_GT (rig.tuner.stablePitch.load(), 0.0f);
    EXPECT_EQ (rig.tuner.noPitchSamples.load(), 0);

    // This is one sample short of the 33600-sample limit, so the pitch is still shown.
    rig.feedSilence (33599);
    EXPECT_GT (rig.tuner.getPitchToShow(), 0.0f);
    rig.feedSilence (1); // 0.7 s at 48 kHz
    EXPECT_EQ (rig.tuner.getPitchToShow(), -1.0f);
    // Reaching the limit only hides the pitch. The stable value survives until an analysis finds
    // nothing.
    EXPECT_GT (rig.tuner.stablePitch.load(), 0.0f); // held until an analysis finds nothing

    // The held pitch is shown again with the next detection.
    rig.feedSine (110.0);
    rig.analyse (110.0);
    // The new detection is expected to reset the no-pitch count, so the held pitch is shown again.
    EXPECT_NEAR (rig.tuner.getPitchToShow(), 110.0f, 0.05f);
}

TEST (Tuner, BeforePreparationTheStablePitchIsAlwaysShown)
{
    Tuner tuner;
    tuner.stablePitch = 82.4f;
    tuner.noPitchSamples = 1000000;
    // Before prepare the limit is 0, and the test expects the stable pitch to be shown however
    // large the count is.
    EXPECT_EQ (tuner.getPitchToShow(), 82.4f);
}

TEST (Tuner, NoPitchCounterSaturates)
{
    TunerRig rig;
    // Adding 512 to max - 10 would overflow int. The counter must clamp at max instead.
    rig.tuner.noPitchSamples = std::numeric_limits<int>::max() - 10;
    rig.feedSilence (512);
    EXPECT_EQ (rig.tuner.noPitchSamples.load(), std::numeric_limits<int>::max());
    rig.feedSilence (512);
    EXPECT_EQ (rig.tuner.noPitchSamples.load(), std::numeric_limits<int>::max());
}

TEST (Tuner, StereoBlocksAreSummedAndNoiseFindsNoPitch)
{
    // Left and right in opposite phase cancel; what is left is faint noise, with no pitch.
    TunerRig rig;
    juce::Random random (5);
    juce::AudioBuffer<float> block (2, Tuner::collectSize);
    for (int k = 0; k < 2; ++k)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto s = 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * i / rate);
            block.setSample (0, i, s);
            // The right channel is the inverted left plus noise within ±0.005. Summing the two
            // channels leaves only that noise.
            block.setSample (1, i, -s + 0.01f * (random.nextFloat() - 0.5f));
        }
        rig.tuner.addData (block);
    }
    ASSERT_TRUE (rig.tuner.processPitchIfReady());
    EXPECT_EQ (rig.tuner.getCandidatePitch(), -1.0f);
    // After the analysis finds no pitch, the counter is expected to hold exactly one collection
    // length.
    EXPECT_EQ (rig.tuner.noPitchSamples.load(), Tuner::collectSize);
}

TEST (Tuner, PluckedLowStringsAreFound)
{
    struct Case
    {
        double hz;
        double hostRate;
    };
    // The cases are low guitar-string frequencies plus 329.63 Hz, spread over 44.1, 48 and 96 kHz
    // host rates.
    const Case cases[] = { { 61.74, 44100.0 }, { 73.42, 48000.0 }, { 82.41, 96000.0 }, { 329.63, 48000.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        Tuner tuner;
        tuner.prepare (c.hostRate);
        tuner.isEnabled = true;
        const auto note = ta::test::guitarPluck (c.hz, c.hostRate, 1.5, 0.5f, 3);
        juce::AudioBuffer<float> block (1, 256);
        float found = -1.0f;
        // The note is fed in 256-sample blocks with an analysis attempt after each block. The last
        // positive shown pitch is kept.
        for (size_t start = 0; start + 256 <= note.size(); start += 256)
        {
            block.copyFrom (0, 0, note.data() + start, 256);
            tuner.addData (block);
            tuner.processPitchIfReady();
            if (tuner.getPitchToShow() > 0.0f)
                found = tuner.getPitchToShow();
        }
        // The error is measured in cents and must be within 5. If nothing was found, found stays
        // -1, log2 of a negative ratio is NaN, and the check fails.
        EXPECT_NEAR (1200.0 * std::log2 (found / c.hz), 0.0, 5.0) << found;
    }
}
} // namespace
