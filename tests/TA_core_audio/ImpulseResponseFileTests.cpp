/*
 * Tests ta::ImpulseResponseFile::load, which reads a WAV file at an absolute path through an
 * AudioFormatManager and returns a Result with a status, a sample buffer and a sample rate. Each
 * case builds WAV bytes in memory with makeWav from a WavSpec and writes them into a temporary
 * folder. The tests check that only the first two channels and at most one second of samples are
 * loaded, and that each sample format is scaled correctly. Every refused file must give an empty
 * result and exactly one log line, and only regular files at absolute paths are opened.
 */
#include <gtest/gtest.h>
#include <TA_core/TA_core.h>

#include "WavFixtures.h"
#include "TestLogCapture.h"

#include <sys/stat.h>

namespace
{
using ta::ImpulseResponseFile;
using Status = ta::ImpulseResponseFile::Status;
using ta::test::makeWav;
using ta::test::WavSpec;

using ta::test::LogCapture;

// The constructor registers the basic formats before any test loads, and each test gets its own
// temporary folder.
struct ImpulseResponseFileTest : ::testing::Test
{
    ImpulseResponseFileTest() { formats.registerBasicFormats(); }

    ImpulseResponseFile::Result load (const juce::File& f) { return ImpulseResponseFile::load (f.getFullPathName(), formats); }

    ta::test::TemporaryFolder temp;
    juce::AudioFormatManager formats;
};

// Longer files are cut to one second at their own rate, e.g. 10 s at 48 kHz gives 48000 samples.
// Exactly 15 s still loads, and 3 or 4 channels give 2.
TEST_F (ImpulseResponseFileTest, LoadsAtMostOneSecondOfTheFirstTwoChannels)
{
    struct Case
    {
        const char* name;
        int channels;
        std::uint32_t rate;
        double seconds;
        int expectedChannels;
        int expectedSamples;
    };
    const Case cases[] = {
        { "ten seconds stereo 48k", 2, 48000, 10.0, 2, 48000 },
        { "half a second 44.1k", 1, 44100, 0.5, 1, 22050 },
        { "exactly fifteen seconds", 1, 48000, 15.0, 1, 48000 },
        { "three channels", 3, 8000, 0.25, 2, 2000 },
        { "four channels", 4, 96000, 2.0, 2, 96000 },
    };

    for (const auto& c : cases)
    {
        WavSpec spec;
        spec.numChannels = c.channels;
        spec.sampleRate = c.rate;
        // Frames are rounded from seconds times rate, e.g. 0.5 * 44100 = 22050.
        spec.numFrames = (std::int64_t) std::llround (c.seconds * c.rate);
        // Each channel carries its own value, so a wrong channel shows.
        spec.value = [] (int ch, std::int64_t f) { return 0.1 * (ch + 1) * ((f % 2) ? 1.0 : -1.0); };

        const auto r = load (ta::test::writeFile (temp.folder, "ir.wav", makeWav (spec)));
        ASSERT_EQ (r.status, Status::loaded) << c.name;
        EXPECT_EQ (r.sampleRate, (double) c.rate) << c.name;
        ASSERT_EQ (r.buffer.getNumChannels(), c.expectedChannels) << c.name;
        ASSERT_EQ (r.buffer.getNumSamples(), c.expectedSamples) << c.name;
        for (int ch = 0; ch < c.expectedChannels; ++ch)
            for (int i : { 0, 1, c.expectedSamples - 1 })
                EXPECT_EQ (r.buffer.getSample (ch, i), (float) (ta::test::pcmCode (spec.value (ch, i), 16) / 32768.0))
                    << c.name << " ch " << ch << " sample " << i;
    }
}

TEST_F (ImpulseResponseFileTest, ReadsEachSampleFormat)
{
    struct Case { int tag; int bits; double tolerance; };
    // Format tag 1 is integer PCM at 8, 16, 24 and 32 bits, and tag 3 is 32-bit float.
    for (const Case c : { Case { 1, 8, 0.0 }, Case { 1, 16, 0.0 }, Case { 1, 24, 0.0 }, Case { 1, 32, 0.0 }, Case { 3, 32, 0.0 } })
    {
        WavSpec spec;
        spec.formatTag = c.tag;
        spec.bitsPerSample = c.bits;
        spec.numChannels = 2;
        spec.sampleRate = 44100;
        spec.numFrames = 300;
        spec.value = [] (int ch, std::int64_t f) { return (ch == 0 ? 0.7 : -0.3) * std::sin (0.05 * (double) f); };

        const auto r = load (ta::test::writeFile (temp.folder, "ir.wav", makeWav (spec)));
        ASSERT_EQ (r.status, Status::loaded) << c.bits;
        ASSERT_EQ (r.buffer.getNumSamples(), 300);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 300; ++i)
            {
                const double v = spec.value (ch, i);
                // For float the expected value is the double rounded to float; for PCM it is the
                // code over 2^(bits-1), e.g. 2^15 = 32768 for 16 bits.
                const double expected = c.tag == 3 ? (double) (float) v
                                                   : ta::test::pcmCode (v, c.bits) / std::ldexp (1.0, c.bits - 1);
                ASSERT_NEAR (r.buffer.getSample (ch, i), expected, 1e-7) << c.bits << " bits ch " << ch << " i " << i;
            }
    }
}

TEST_F (ImpulseResponseFileTest, RefusesBadFilesWithTheirErrorAndALogLine)
{
    auto spec = [] (std::uint32_t rate, std::int64_t frames, int channels = 1) {
        WavSpec s;
        s.sampleRate = rate;
        s.numFrames = frames;
        s.numChannels = channels;
        return s;
    };

    auto tooLong = spec (48000, 720480); // 15.01 s
    auto headerOnly = spec (48000, 0);
    auto claimsFramesItLacks = spec (48000, 0);
    // The header claims 96000 data bytes but none follow, so the read fails rather than the open.
    claimsFramesItLacks.claimedDataBytes = 48000 * 2;
    auto absurdLength = spec (48000, 10);
    // A claimed length near 2^31 bytes is refused as too long before any read is tried.
    absurdLength.claimedDataBytes = 0x7ffffff0;
    auto tooSlow = spec (4000, 100);
    auto tooFast = spec (1000000, 100);
    auto insaneRate = spec (0x7fffffffu, 100);
    // Read as a signed 32-bit value this rate is negative, which is refused at open time rather
    // than at read time.
    auto negativeRate = spec (0x80000001u, 100);
    auto noChannels = spec (48000, 0, 0);
    noChannels.claimedDataBytes = 0;
    auto withNaN = spec (48000, 100);
    withNaN.formatTag = 3;
    withNaN.bitsPerSample = 32;
    withNaN.value = [] (int, std::int64_t f) { return f == 50 ? std::nan ("") : 0.25; };
    auto withInfinity = withNaN;
    withInfinity.value = [] (int, std::int64_t f) { return f == 99 ? -HUGE_VAL : 0.25; };
    auto hugeMetadata = spec (48000, 100);
    // A chunk before the data claims a size far past the end of the file.
    hugeMetadata.chunksBeforeData = { { "bext", 0xfffffff0u } };

    struct Case { const char* name; std::vector<std::uint8_t> bytes; Status expected; const char* logStart; };
    const std::vector<Case> cases {
        { "15.01 seconds", makeWav (tooLong), Status::tooLongError, "Error: IR too long: 720480 samples, 15.01 seconds" },
        { "absurd length", makeWav (absurdLength), Status::tooLongError, "Error: IR too long: " },
        { "header only", makeWav (headerOnly), Status::readError, "Error: Unable to read IR file" },
        { "header promising frames", makeWav (claimsFramesItLacks), Status::readError, "Error: Unable to read IR file" },
        { "4 kHz", makeWav (tooSlow), Status::readError, "Error: Unable to read IR file" },
        { "1 MHz", makeWav (tooFast), Status::readError, "Error: Unable to read IR file" },
        { "2^31 Hz", makeWav (insaneRate), Status::readError, "Error: Unable to read IR file" },
        { "negative rate", makeWav (negativeRate), Status::openError, "Error: Unable to create reader for IR file" },
        { "no channels", makeWav (noChannels), Status::openError, "Error: Unable to create reader for IR file" },
        { "float samples with a NaN", makeWav (withNaN), Status::readError, "Error: Unable to read IR file" },
        { "float samples with an infinity", makeWav (withInfinity), Status::readError, "Error: Unable to read IR file" },
        { "metadata chunk beyond the end", makeWav (hugeMetadata), Status::readError, "Error: Unable to read IR file" },
        { "garbage", std::vector<std::uint8_t> (5000, 0x5a), Status::openError, "Error: Unable to create reader for IR file" },
        { "empty file", {}, Status::openError, "Error: Unable to create reader for IR file" },
    };

    for (const auto& c : cases)
    {
        LogCapture log;
        const auto r = load (ta::test::writeFile (temp.folder, "bad.wav", c.bytes));
        EXPECT_EQ (r.status, c.expected) << c.name;
        // Every refused file leaves an empty buffer and a sample rate of 0, whatever the status.
        EXPECT_EQ (r.buffer.getNumSamples(), 0) << c.name;
        EXPECT_EQ (r.sampleRate, 0.0) << c.name;
        // Exactly one log line per refusal, starting with the text the case names.
        ASSERT_EQ (log.lines.size(), 1) << c.name;
        EXPECT_TRUE (log.lines[0].startsWith (c.logStart)) << c.name << ": " << log.lines[0];
    }
}

TEST_F (ImpulseResponseFileTest, OpensOnlyRegularFilesAtAbsolutePaths)
{
    const auto fifo = temp.folder.getChildFile ("pipe.wav");
    // mkfifo makes a named pipe in the temporary folder; the test stops if it cannot.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto regular = ta::test::writeFile (temp.folder, "fine.wav", makeWav ([] { WavSpec s; s.numFrames = 10; return s; }()));
    // A regular file in the same folder loads, so the refusals below come from the path or file
    // type, not the folder.
    ASSERT_EQ (load (regular).status, Status::loaded);

    const juce::String paths[] = {
        temp.folder.getChildFile ("missing.wav").getFullPathName(),
        temp.folder.getFullPathName(),  // a folder
        fifo.getFullPathName(),         // would block a plain open
        "fine.wav",                     // relative
        "",
    };
    for (const auto& p : paths)
    {
        LogCapture log;
        const auto r = ImpulseResponseFile::load (p, formats);
        // A missing file, a folder, a pipe, a relative path and an empty path all give openError
        // with the same log line.
        EXPECT_EQ (r.status, Status::openError) << p;
        ASSERT_EQ (log.lines.size(), 1) << p;
        EXPECT_EQ (log.lines[0], "Error: IR file does not exist") << p;
    }
}
} // namespace
