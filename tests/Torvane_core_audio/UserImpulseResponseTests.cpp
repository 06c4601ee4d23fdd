/*
 * Loads user impulse-response WAV files through the probe and checks both the loads it accepts and
 * the ones it refuses. Each case builds WAV bytes with wavOf and makeWav, writes them to the
 * temporary folder and passes the path to setCustomIRPath. The test then reads the three atomic
 * error flags, the selection value, the stored path, the buffer and rate guarded by customIrLock,
 * and the response held by the cabinet processor. A refused file must raise exactly one flag and
 * leave the previously loaded response in place until resetNeedsToDisplayCustomIrError clears the
 * flags.
 */
#include "AudioRoadTestHelpers.h"
#include "../TA_core_audio/WavFixtures.h"

namespace
{
using namespace roadtest;
using ta::test::makeWav;
using ta::test::WavSpec;

// The frame count is seconds times rate, rounded: 0.25 s at 48000 Hz gives 12000 frames, the
// length the refused-files test later checks.
WavSpec wavOf (int channels, std::uint32_t rate, double seconds)
{
    WavSpec s;
    s.numChannels = channels;
    s.sampleRate = rate;
    s.numFrames = (std::int64_t) std::llround (seconds * rate);
    // (f % 3) - 1 cycles through -1, 0, 1, and each channel has its own amplitude: 0.1 on channel
    // 0 and 0.3 on channel 1.
    s.value = [] (int ch, std::int64_t f) { return (0.1 + 0.2 * ch) * ((f % 3) - 1.0); };
    return s;
}

struct UserImpulseResponse : ::testing::Test
{
    // True only when none of the three error flags is set.
    bool flagsClear() const
    {
        return ! p.customIrOpenError.load() && ! p.customIrReadError.load() && ! p.customIrTooLongError.load();
    }

    ta::test::TemporaryFolder temp;
    RoadProbe p;
};

TEST_F (UserImpulseResponse, AcceptedFilesAreLoadedAndSelected)
{
    struct Case { const char* name; int channels; std::uint32_t rate; double seconds; int expectedChannels; int expectedSamples; };
    // The expected columns cap channels at two and samples at one second of the file's rate: 0.5 s
    // at 44100 Hz keeps all 22050 frames, while 10 s at 48000 Hz keeps 48000.
    const Case cases[] = {
        { "10 s stereo 48 kHz", 2, 48000, 10.0, 2, 48000 },
        { "0.5 s 44.1 kHz", 1, 44100, 0.5, 1, 22050 },
        { "exactly 15 s", 1, 48000, 15.0, 1, 48000 },
        { "four channels", 4, 44100, 1.5, 2, 44100 },
    };

    for (const auto& c : cases)
    {
        const auto spec = wavOf (c.channels, c.rate, c.seconds);
        const auto file = ta::test::writeFile (temp.folder, juce::String (c.name) + ".wav", makeWav (spec));
        // Zeroing the selection first means the later check for 2 can only pass if this load set
        // it.
        p.cabIrValue.store (0);

        ASSERT_TRUE (p.setCustomIRPath (file.getFullPathName())) << c.name;
        EXPECT_TRUE (flagsClear()) << c.name;
        EXPECT_EQ (p.cabIrValue.load(), 2) << c.name;
        EXPECT_EQ (p.getCustomIRPath(), file.getFullPathName()) << c.name;
        EXPECT_EQ (p.getCabProcessor()->getSelectedImpulseResponse(), 2) << c.name;

        // The lock is held for the rest of the iteration while the buffer and its rate are read.
        const juce::ScopedLock lock (p.customIrLock);
        EXPECT_EQ (p.customIrSampleRate, (double) c.rate) << c.name;
        ASSERT_EQ (p.customIrBuffer.getNumChannels(), c.expectedChannels) << c.name;
        ASSERT_EQ (p.customIrBuffer.getNumSamples(), c.expectedSamples) << c.name;
        // Compares the first three samples and the last one with the 16-bit code of the pattern
        // divided by 32768, so values must match the file's quantisation exactly.
        for (int ch = 0; ch < c.expectedChannels; ++ch)
            for (int i : { 0, 1, 2, c.expectedSamples - 1 })
                EXPECT_EQ (p.customIrBuffer.getSample (ch, i), (float) (ta::test::pcmCode (spec.value (ch, i), 16) / 32768.0)) << c.name;

        // The cabinet received the same response at the file's rate.
        const auto ir = p.getCabProcessor()->getUserImpulseResponse();
        EXPECT_EQ (ir.sampleRate, (double) c.rate) << c.name;
        EXPECT_EQ (impulseResponseLength (ir), c.expectedSamples) << c.name;
    }
}

// Every refused case is checked against one good 0.25 s mono 48 kHz load, so any partial update
// would show up as a changed path, selection, rate or length.
TEST_F (UserImpulseResponse, RefusedFilesRaiseTheirFlagAndChangeNothing)
{
    // A good response first: everything below must leave it in place.
    const auto good = ta::test::writeFile (temp.folder, "good.wav", makeWav (wavOf (1, 48000, 0.25)));
    ASSERT_TRUE (p.setCustomIRPath (good.getFullPathName()));
    p.cabIrValue.store (3); // the user has gone back to a stock cabinet since

    // The bad specs are a huge sample rate, a data chunk that claims far more bytes than are
    // present, and a file with zero frames.
    auto absurdRate = wavOf (1, 48000, 0.1);
    absurdRate.sampleRate = 0x7fffffffu;
    auto absurdLength = wavOf (1, 48000, 0.1);
    absurdLength.claimedDataBytes = 0x7ffffff0;
    auto headerOnly = wavOf (1, 48000, 0.0);

    enum Flag { open, read, tooLong };
    // A null path means the bytes are written to bad.wav, and the FOLDER marker is replaced below
    // by the temporary folder itself.
    struct Case { const char* name; std::vector<std::uint8_t> bytes; Flag flag; const char* path = nullptr; };
    const std::vector<Case> cases {
        { "15.01 s", makeWav (wavOf (1, 48000, 15.01)), tooLong },
        { "absurd length", makeWav (absurdLength), tooLong },
        { "absurd rate", makeWav (absurdRate), read },
        { "header only", makeWav (headerOnly), read },
        { "garbage", std::vector<std::uint8_t> (3000, 0xa5), open },
        { "missing file", {}, open, "/nonexistent/folder/ir.wav" },
        { "a folder", {}, open, "FOLDER" },
    };

    for (const auto& c : cases)
    {
        juce::String path;
        if (c.path == nullptr)
            path = ta::test::writeFile (temp.folder, "bad.wav", c.bytes).getFullPathName();
        else
            path = juce::String (c.path) == "FOLDER" ? temp.folder.getFullPathName() : juce::String (c.path);

        // Each case must raise exactly its own flag and leave the other two clear.
        EXPECT_FALSE (p.setCustomIRPath (path)) << c.name;
        EXPECT_EQ (p.customIrOpenError.load(), c.flag == open) << c.name;
        EXPECT_EQ (p.customIrReadError.load(), c.flag == read) << c.name;
        EXPECT_EQ (p.customIrTooLongError.load(), c.flag == tooLong) << c.name;

        // The stored path, the stock selection 3, the 48000 Hz rate and the 12000 samples (0.25 s
        // × 48000) must all survive the refused load.
        EXPECT_EQ (p.getCustomIRPath(), good.getFullPathName()) << c.name;
        EXPECT_EQ (p.cabIrValue.load(), 3) << c.name;
        {
            const juce::ScopedLock lock (p.customIrLock);
            EXPECT_EQ (p.customIrSampleRate, 48000.0) << c.name;
            EXPECT_EQ (p.customIrBuffer.getNumSamples(), 12000) << c.name;
        }
        EXPECT_EQ (impulseResponseLength (p.getCabProcessor()->getUserImpulseResponse()), 12000) << c.name;

        // The flags are cleared after each case so that the next case starts clear.
        p.resetNeedsToDisplayCustomIrError();
        EXPECT_TRUE (flagsClear()) << c.name;
    }
}

// One reset call must clear all three flags together.
TEST_F (UserImpulseResponse, ResetClearsAllThreeFlagsAtOnce)
{
    p.customIrOpenError.store (true);
    p.customIrReadError.store (true);
    p.customIrTooLongError.store (true);
    p.resetNeedsToDisplayCustomIrError();
    EXPECT_TRUE (flagsClear());
}
} // namespace
