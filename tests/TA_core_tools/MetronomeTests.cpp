/*
 * These tests cover the Metronome engine. It writes click and accent sounds into audio blocks at
 * sample-exact positions and keeps the current beat, accents, subdivision (notesValue), speed
 * trainer, tap tempo and gain. Most tests render through ClickRun, which lists where each sound
 * starts in the output. Expected positions follow from two things: the first click lands on the
 * last sample of the first block, and the period is 60 / (bpm x clicks per beat) x rate. Where
 * that period is fractional, a carried sample can move a click by one sample but never lets it
 * drift. The parameterised drift test checks this over ten minutes at several rates and block
 * sizes.
 */
#include "MetronomeTestHelpers.h"

#include <cmath>

namespace
{
using mettest::ClickRun;

// Indexed by notesValue 0 to 3, giving 1, 2, 4 and 3 clicks per beat. Example: 120 BPM triplets at
// 44.1 kHz give 60 / 360 x 44100 = 7350 samples.
double idealPeriod (int bpm, int notesValue, double rate)
{
    static const int perBeat[] = { 1, 2, 4, 3 };
    return 60.0 / (bpm * perBeat[notesValue]) * rate;
}

TEST (Metronome, Defaults)
{
    Metronome m;
    EXPECT_FALSE (m.getIsPlaying());
    EXPECT_EQ (m.getBpm(), 60);
    EXPECT_EQ (m.getNumberOfBeats(), 4);
    EXPECT_EQ (m.getNotesValue(), 0);
    EXPECT_TRUE (m.getDotAccent (0));
    for (int i = 1; i < Metronome::maxBeats; ++i)
        EXPECT_FALSE (m.getDotAccent (i));
    EXPECT_EQ (m.getChosenSound(), 0);
    EXPECT_EQ (m.getTrainerJumpValue(), 10);
    EXPECT_EQ (m.getTrainerIntervalValue(), 1);
    EXPECT_FALSE (m.getTrainerIsOn());
    EXPECT_EQ (m.getGainValue(), 0.0f);
    EXPECT_FALSE (m.getIsTappingTempo());
}

TEST (Metronome, EmbeddedSoundsAreLoadedAndBroughtToTheHostRate)
{
    Metronome m;
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        m.setup (rate, 512);
        for (int pair = 0; pair < Metronome::numSounds; ++pair)
            for (auto accent : { false, true })
            {
                const auto& s = m.getSound (pair, accent);
                // The sounds are 9974 frames at 44.1 kHz scaled to the rate: 9974 x 48000 / 44100
                // ≈ 10856.05 gives 10856 frames at 48 kHz, and about 21712 at 96 kHz.
                EXPECT_EQ (s.getNumSamples(), (int) (9974 / (44100.0 / rate))) << rate;
                // A peak above 0.3 shows real sound data was loaded rather than silence.
                EXPECT_GT (s.getMagnitude (0, 0, s.getNumSamples()), 0.3f);
            }
    }
}

TEST (Metronome, SettingsAreClampedAndCycle)
{
    Metronome m;
    struct BpmCase
    {
        int requested, stored;
    };
    // The tempo is clamped to 40 to 300, and both limits are stored unchanged.
    for (const auto c : { BpmCase { 120, 120 }, BpmCase { 39, 40 }, BpmCase { -5, 40 }, BpmCase { 301, 300 }, BpmCase { 300, 300 }, BpmCase { 40, 40 } })
    {
        m.setBpm (c.requested);
        EXPECT_EQ (m.getBpm(), c.stored) << c.requested;
    }
    struct BeatsCase
    {
        int requested, stored;
    };
    // The number of beats is clamped to 2 to 13.
    for (const auto c : { BeatsCase { 1, 2 }, BeatsCase { 7, 7 }, BeatsCase { 14, 13 }, BeatsCase { 13, 13 }, BeatsCase { 2, 2 } })
    {
        m.setNumberOfBeats (c.requested);
        EXPECT_EQ (m.getNumberOfBeats(), c.stored) << c.requested;
    }

    for (const auto expected : { 1, 2, 3, 0, 1 })
    {
        m.switchNotesValue();
        EXPECT_EQ (m.getNotesValue(), expected);
    }
    for (const auto expected : { 1, 2, 0 })
    {
        m.switchChosenSound();
        EXPECT_EQ (m.getChosenSound(), expected);
    }

    // Accent indexes outside the 13 beats are ignored, never written.
    for (const auto index : { -1, 13, 1000, std::numeric_limits<int>::min() })
    {
        m.switchDotAccent (index);
        EXPECT_FALSE (m.getDotAccent (index));
    }
    // Each call toggles one beat: beat 12 turns on, and beat 0, on by default, turns off.
    m.switchDotAccent (12);
    EXPECT_TRUE (m.getDotAccent (12));
    m.switchDotAccent (0);
    EXPECT_FALSE (m.getDotAccent (0));
}

TEST (Metronome, ClickPeriods)
{
    struct Case
    {
        int bpm, notesValue;
        double rate;
        int shortest, longest;
    };
    // 77 BPM gives 60 / 77 x 44100 = 34363.64 samples, so gaps alternate between 34363 and 34364.
    // The exact tempos allow a single gap length.
    const Case cases[] = {
        { 120, 3, 44100.0, 7350, 7350 },   // triplets, exact
        { 300, 2, 44100.0, 2205, 2205 },   // sixteenths
        { 300, 2, 48000.0, 2400, 2400 },
        { 77, 0, 44100.0, 34363, 34364 },  // 34363.636...
        { 120, 1, 96000.0, 24000, 24000 }, // eighths
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        Metronome m;
        m.setup (c.rate, 512);
        m.setBpm (c.bpm);
        while (m.getNotesValue() != c.notesValue)
            m.switchNotesValue();
        m.startPlaying();
        ClickRun run (m);
        // Rendering 12.5 periods from the first click at sample 511 leaves room for at least 12
        // clicks.
        run.run (512, (juce::int64) (idealPeriod (c.bpm, c.notesValue, c.rate) * 12.5));
        ASSERT_GE (run.clicks.size(), 12u);
        for (size_t k = 1; k < run.clicks.size(); ++k)
        {
            const auto gap = run.clicks[k].position - run.clicks[k - 1].position;
            EXPECT_GE (gap, c.shortest);
            EXPECT_LE (gap, c.longest);
        }
    }
}

TEST (Metronome, FirstClickIsTheAccentOnTheLastSampleOfTheFirstBlock)
{
    Metronome m;
    m.setup (44100.0, 512);
    m.setBpm (120);
    m.startPlaying();
    ClickRun run (m);
    run.run (512, 512 * 100);
    ASSERT_GE (run.clicks.size(), 3u);
    EXPECT_EQ (run.clicks[0].position, 511);
    EXPECT_TRUE (run.clicks[0].accent);
    // 120 BPM at 44.1 kHz gives 22050 samples per click.
    EXPECT_EQ (run.clicks[1].position, 511 + 22050);
    EXPECT_FALSE (run.clicks[1].accent);
    // getCurrentBeat is expected to equal the index of the last click started.
    EXPECT_EQ (m.getCurrentBeat(), (int) run.clicks.size() - 1);
}

TEST (Metronome, ACarriedSampleThatReachesTheBlockEndMovesTheClickToTheNextBlock)
{
    // 77 BPM at 44.1 kHz: 34363 samples and 0.636 of one. With 7-sample blocks (34363 = 7 x 4909)
    // the second click would start on the last sample of a block; the carried sample pushes it
    // to sample 0 of the next.
    Metronome m;
    m.setup (44100.0, 7);
    m.setBpm (77);
    m.startPlaying();
    ClickRun run (m);
    run.run (7, 7 * 4912);
    ASSERT_GE (run.clicks.size(), 2u);
    // The first click is at 6. 6 + 34363 = 34369 is the last sample of block 4909, so the second
    // click is expected at 7 x 4910 = 34370.
    EXPECT_EQ (run.clicks[0].position, 6);
    EXPECT_EQ (run.clicks[1].position, 7 * 4910);

    // Stopped right after the deferral, the next start still begins on the last sample of its
    // first block.
    Metronome again;
    again.setup (44100.0, 7);
    again.setBpm (77);
    again.startPlaying();
    ClickRun before (again);
    // 4910 blocks end at sample 34369. The deferred click is therefore pending but not yet played
    // when playback stops.
    before.run (7, 7 * 4910);
    ASSERT_EQ (before.clicks.size(), 1u);
    again.stopPlaying();
    again.startPlaying();
    ClickRun after (again);
    after.run (7, 7 * 3);
    ASSERT_EQ (after.clicks.size(), 1u);
    // A stop and start discards the pending deferral, so the first click is again on sample 6.
    EXPECT_EQ (after.clicks[0].position, 6);
}

TEST (Metronome, AFasterTempoStartsAnOverdueClickAtTheNextBlock)
{
    Metronome m;
    m.setup (48000.0, 256);
    m.setBpm (60);
    m.startPlaying();
    ClickRun run (m);
    // 60 BPM at 48 kHz is 48000 samples. 120 blocks are 30720 samples, which passes 255 + 24000 =
    // 24255, the next click's place at 120 BPM.
    run.run (256, 256 * 120); // first click at 255; 30720 samples played
    ASSERT_EQ (run.clicks.size(), 1u);
    m.setBpm (120);           // 24000 per click: already overdue
    run.run (256, 256 * 2);
    ASSERT_EQ (run.clicks.size(), 2u);
    // The overdue click starts on the first sample of the next block, not in the past.
    EXPECT_EQ (run.clicks[1].position, 256 * 120);
}

TEST (Metronome, SubdivisionsAccentsAndFlags)
{
    // Eighths in 4 beats with beats 0 and 2 accented: beat, sub, beat, sub...; only beat clicks
    // raise a flag, and only accented beats use the accent sound.
    Metronome m;
    m.setup (48000.0, 64);
    m.setBpm (120);
    m.switchNotesValue();
    m.switchDotAccent (2);
    m.startPlaying();

    ClickRun run (m);
    std::vector<int> flags; // per click: 0 none, 1 click, 2 accent
    for (int b = 0; b < 48000 * 4 / 64; ++b)
    {
        const auto before = run.clicks.size();
        run.run (64, 64);
        // The flags are read right after the block in which a click started.
        if (run.clicks.size() > before)
        {
            const auto click = m.getIsCurrentlyClicking();
            const auto accent = m.getIsCurrentlyClickingAccent();
            flags.push_back (accent ? 2 : click ? 1 : 0);
        }
    }
    ASSERT_GE (run.clicks.size(), 16u);
    const int expectedFlags[] = { 2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 1, 0 };
    for (size_t k = 0; k < 16; ++k)
    {
        EXPECT_EQ (flags[k], expectedFlags[k]) << k;
        EXPECT_EQ (run.clicks[k].accent, expectedFlags[k] == 2) << k;
    }
}

TEST (Metronome, FewerBeatsThanTheCurrentIndexPlaysItOnceMoreThenWraps)
{
    Metronome m;
    m.setup (48000.0, 64);
    // 240 BPM at 48 kHz is 12000 samples per click. Five periods hold beats 0 to 4.
    m.setBpm (240);
    m.setNumberOfBeats (8);
    m.switchDotAccent (5);
    m.startPlaying();
    ClickRun run (m);
    run.run (64, 12000 * 5); // beats 0..4 played, 5 is next
    ASSERT_EQ (run.clicks.size(), 5u);
    m.setNumberOfBeats (4);
    run.run (64, 12000 * 2);
    ASSERT_EQ (run.clicks.size(), 7u);
    // Beat 5 is past the new count of 4, so it plays once more. The count then wraps to beat 0,
    // which is accented by default.
    EXPECT_TRUE (run.clicks[5].accent);  // beat 5 once more
    EXPECT_TRUE (run.clicks[6].accent);  // then beat 0
    EXPECT_EQ (m.getCurrentBeat(), 0);
}

TEST (Metronome, SpeedTrainer)
{
    struct Case
    {
        const char* what;
        int notesValue, startBpm, onAtClick, jumpClick, expectedBpm;
    };
    // Jump 10 each bar. In quarters a bar is 4 clicks, so the 5th click is bar 2's downbeat. In
    // eighths a bar is 8 clicks, so it is the 9th. 295 + 10 is capped at 300. Switched on after
    // click 2, bar 1 is dropped and bar 2 counts, so the jump lands on click 9.
    const Case cases[] = {
        { "quarters: the downbeat of bar 2", 0, 100, 0, 5, 110 },
        { "eighths: the ninth click", 1, 100, 0, 9, 110 },
        { "the top is 300", 0, 295, 0, 5, 300 },
        { "switched on mid-bar: the partial bar is dropped", 0, 100, 2, 9, 110 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Metronome m;
        m.setup (48000.0, 32);
        m.setBpm (c.startBpm);
        for (int i = 0; i < c.notesValue; ++i)
            m.switchNotesValue();
        m.setTrainerJumpValue (10);
        m.setTrainerIntervalValue (1);
        m.startPlaying();
        if (c.onAtClick == 0)
            m.setTrainerIsOn (true);

        ClickRun run (m);
        juce::int64 jumpBlockEnd = -1;
        // Runs until 10 seconds or one 64-sample margin past the block that raised the tempo,
        // whichever comes first.
        while (run.time < 48000 * 10 && (jumpBlockEnd < 0 || run.time < jumpBlockEnd + 64))
        {
            const auto before = run.clicks.size();
            run.run (32, 32);
            if (run.clicks.size() > before && (int) run.clicks.size() == c.onAtClick)
                m.setTrainerIsOn (true);
            if (jumpBlockEnd < 0 && m.getNeedsBpmUpdate())
                jumpBlockEnd = run.time;
        }
        // The click that raised the tempo started in the block that raised the flag.
        const auto jumpedAt = (int) std::count_if (run.clicks.begin(), run.clicks.end(),
                                                   [&] (const auto& click) { return click.position < jumpBlockEnd; });
        EXPECT_EQ (jumpedAt, c.jumpClick);
        EXPECT_EQ (m.getBpm(), c.expectedBpm);
    }
}

TEST (Metronome, TapTempo)
{
    // Taps arrive between blocks; intervals are whole 512-sample blocks at 44.1 kHz.
    struct Case
    {
        const char* what;
        std::vector<int> tapBlocks;
        int expectedBpm; // 0: unchanged
    };
    const Case cases[] = {
        { "taps 43 blocks (22016 samples, about 0.5 s) apart", { 0, 43, 86, 129 }, 120 },
        { "a single tap changes nothing", { 0 }, 0 },
        { "faster than 300", { 0, 9, 18 }, 300 },                       // 4608 samples: 574
        { "a pause of nearly 2 s", { 0, 168 }, 40 },                    // 86016: 30.8
        { "a pause longer than 2 s counts as 2 s", { 0, 400 }, 40 },    // 88200: 30
        { "the mean of the intervals so far", { 0, 43, 87, 130 }, 119 }, // 22186.7: 119.3
        { "the first tap's count never enters the mean", { 0, 43, 86, 129, 172, 215 }, 120 },
    };
    const double rate = 44100.0;
    const int blockSize = 512;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Metronome m;
        m.setup (rate, blockSize);
        m.setBpm (77);
        juce::AudioBuffer<float> block (2, blockSize);
        size_t nextTap = 0;
        for (int b = 0; b < 500; ++b)
        {
            if (nextTap < c.tapBlocks.size() && c.tapBlocks[nextTap] == b)
            {
                m.clickTapTempo();
                ++nextTap;
            }
            // processTapTempo runs only while a sequence is open, and each call counts one block
            // of samples.
            if (m.getIsTappingTempo())
                m.processTapTempo (block);
        }
        EXPECT_EQ (m.getBpm(), c.expectedBpm == 0 ? 77 : c.expectedBpm);
        // The update flag is raised only when taps produced a tempo.
        EXPECT_EQ (m.getNeedsBpmUpdate(), c.expectedBpm != 0);
    }
}

TEST (Metronome, TapSequenceRestartsAfterStop)
{
    Metronome m;
    m.setup (44100.0, 512);
    juce::AudioBuffer<float> block (1, 512);
    m.clickTapTempo();
    m.processTapTempo (block);
    m.stopTapTempo();
    EXPECT_FALSE (m.getIsTappingTempo());
    m.clickTapTempo(); // a new sequence: its first tap computes nothing
    m.processTapTempo (block);
    // 60 is the default tempo. A single tap of a new sequence leaves it unchanged.
    EXPECT_EQ (m.getBpm(), 60);
    EXPECT_FALSE (m.getNeedsBpmUpdate());
}

TEST (Metronome, VolumeRampsAcrossOneBlock)
{
    struct Case
    {
        float fromDb, toDb;
    };
    for (const auto c : { Case { 0.0f, -6.0f }, Case { -12.0f, 3.0f }, Case { 0.0f, -100.0f }, Case { -120.0f, -120.0f } })
    {
        SCOPED_TRACE (c.toDb);
        Metronome m;
        m.setup (48000.0, 256);
        m.setBpm (60);
        m.setGainValue (c.fromDb);
        m.startPlaying();
        CendraBuffer block;
        block.setBufferConfig (256, 1);
        m.process (block); // the first click starts on the last sample
        block.setBufferConfig (256, 1);
        m.process (block); // its tail, at the first volume
        EXPECT_EQ (m.getGainValue(), c.fromDb);

        m.setGainValue (c.toDb);
        block.setBufferConfig (256, 1);
        m.process (block);
        EXPECT_EQ (m.getGainValue(), c.toDb);

        // Maps decibels to linear gain, with -100 dB and below treated as silence. For example, -6
        // dB gives about 0.501.
        const auto gain = [] (float db) { return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f); };
        const auto& sound = m.getSound (0, true);
        // The third block covers samples 512 to 767 and the click started at 255, so the frame of
        // the sound is 512 - 255 + i = 257 + i. Gain moves linearly over the block and is one step
        // short of the new value at its last sample.
        for (int i = 0; i < 256; ++i)
        {
            const auto ramp = gain (c.fromDb) + (float) i * (gain (c.toDb) - gain (c.fromDb)) / 256.0f;
            ASSERT_NEAR (block.getSample (0, i), sound.getSample (0, 257 + i) * ramp, 1.0e-6f) << i;
        }
    }
}

TEST (Metronome, ChangingTheSoundWhilePlayingRestartsNoClick)
{
    Metronome m;
    m.setup (48000.0, 128);
    m.setBpm (60);
    m.startPlaying();
    ClickRun run (m);
    run.run (128, 128 * 4); // first click and some of its tail
    ASSERT_EQ (run.clicks.size(), 1u);

    m.switchChosenSound();
    CendraBuffer block;
    block.setBufferConfig (128, 1);
    m.process (block);
    EXPECT_EQ (block.getMagnitude (0, 0, 128), 0.0f); // old tail stopped, nothing restarted

    // ClickRun now looks for pair 1's sounds. The next click, at 255 + 48000, is beat 1 and so is
    // not accented.
    run.pair = 1;
    run.run (128, 48000);
    ASSERT_EQ (run.clicks.size(), 2u); // the next beat, with the new pair's sound
    EXPECT_FALSE (run.clicks[1].accent);
}

TEST (Metronome, ABufferWithoutChannelsStillAdvances)
{
    Metronome m;
    m.setup (48000.0, 256);
    m.setBpm (120);
    m.startPlaying();
    juce::AudioBuffer<float> none (0, 256);
    for (int b = 0; b < 200; ++b)
        m.process (none);
    // 200 blocks of 256 make 51200 samples, which passes 255, 24255 and 48255, so the beat index
    // is 2.
    EXPECT_EQ (m.getCurrentBeat(), 2); // clicks at 255, 24255, 48255
}

// No click drifts by a sample from its ideal place over ten minutes, at any rate and block size.
struct DriftCase
{
    double rate;
    int blockSize;
};

class MetronomeDrift : public ::testing::TestWithParam<DriftCase> {};

// Covers every tempo and notesValue for ten minutes at this rate and block size, checking the
// click count and the worst offset from the ideal position.
TEST_P (MetronomeDrift, TenMinutesWithoutASampleOfDrift)
{
    const auto [rate, blockSize] = GetParam();
    const int tempos[] = { 40, 77, 120, 133, 300 };
    // 600 seconds, for example 26,460,000 samples at 44.1 kHz.
    const auto total = (juce::int64) (600.0 * rate);

    for (const auto bpm : tempos)
    {
        for (int notesValue = 0; notesValue < 4; ++notesValue)
        {
            SCOPED_TRACE (juce::String (bpm) + " BPM, notes value " + juce::String (notesValue));
            Metronome m;
            m.setup (rate, blockSize);
            m.setBpm (bpm);
            for (int i = 0; i < notesValue; ++i)
                m.switchNotesValue();
            // One sound only, so a click starting in the silent first frames at a block's end is
            // still recognised in the next block (no other tail overlaps it).
            m.switchDotAccent (0);
            m.startPlaying();

            ClickRun run (m);
            run.run (blockSize, total);

            const auto period = idealPeriod (bpm, notesValue, rate);
            // Counts the clicks that fit between the first click and the last sample: floor((total
            // - first - 1) / period) + 1. The assertion allows one click more or fewer.
            const auto expectedClicks = (size_t) std::floor ((double) (total - run.clicks.front().position - 1) / period) + 1;
            ASSERT_NEAR ((double) run.clicks.size(), (double) expectedClicks, 1.0);

            double worst = 0.0;
            for (size_t k = 0; k < run.clicks.size(); ++k)
            {
                // The ideal position is computed in double from the first click. A carried
                // fraction that failed to catch up would show here as an offset of a sample or
                // more.
                const auto ideal = (double) run.clicks.front().position + (double) k * period;
                worst = std::max (worst, std::abs ((double) run.clicks[k].position - ideal));
            }
            EXPECT_LT (worst, 1.0);
        }
    }
}

// Each instance is named from its rate and block size, for example 44100Hz_32.
INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, MetronomeDrift,
                          ::testing::Values (DriftCase { 44100.0, 32 }, DriftCase { 44100.0, 512 }, DriftCase { 44100.0, 2048 },
                                             DriftCase { 48000.0, 32 }, DriftCase { 48000.0, 37 }, DriftCase { 48000.0, 2048 },
                                             DriftCase { 96000.0, 32 }, DriftCase { 96000.0, 441 }, DriftCase { 96000.0, 2048 }),
                          [] (const auto& param) { return std::to_string ((int) param.param.rate) + "Hz_" + std::to_string (param.param.blockSize); });
} // namespace
