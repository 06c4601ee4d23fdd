/*
 * Tests the WAV helpers: writing a buffer's first channel into an in-memory WAV at 16, 24 or 32
 * bits, resampling a buffer by a ratio, loading WAV bytes into a buffer at a target rate with an
 * optional frame cap, and the base64 text round trip. Results are checked in two ways: by reading
 * them back through the framework's own WAV reader (readerFor), or by feeding in exact byte images
 * from makeWav, which can also carry damaged headers. Every test builds its own buffers and format
 * objects, so no state is carried from one test to the next.
 */
#include <gtest/gtest.h>
#include <TA_core/TA_core.h>

#include "WavFixtures.h"

namespace
{
using ta::test::makeWav;
using ta::test::WavSpec;

// Shared by sineBuffer and by the expected values of the resampling test, so both use the same
// phase formula.
constexpr double pi = juce::MathConstants<double>::pi;

// Channel ch gets amplitude 0.5 + 0.25 * ch, so channels 0 and 1 peak at 0.5 and 0.75 and a
// swapped or duplicated channel shows up. At 0.01 cycles per sample one period spans 100 samples.
juce::AudioBuffer<float> sineBuffer (int numChannels, int numSamples, double cyclesPerSample)
{
    juce::AudioBuffer<float> b (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, (float) ((0.5 + 0.25 * ch) * std::sin (2.0 * pi * cyclesPerSample * i)));
    return b;
}

// The stream keeps its own copy of the block's bytes. The second true hands the stream to the
// reader, which also deletes it if opening fails. The result is null when the bytes are not a WAV
// the framework can read.
std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::MemoryBlock& block)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (new juce::MemoryInputStream (block, true), true));
}

//==============================================================================
TEST (SaveBufferToMemoryBlock, WritesChannelZeroAsOneChannelWavAtEachDepth)
{
    // Two channels go in, but every check below reads back a single channel and compares it with
    // channel 0.
    const auto source = sineBuffer (2, 1000, 0.01);

    struct Case { int bits; double tolerance; };
    // Each tolerance is one quantisation step at that depth (2^-15 and 2^-23). At 32 bits the data
    // is float, so the samples must come back exact.
    for (const Case c : { Case { 16, 1.0 / 32768.0 }, Case { 24, 1.0 / 8388608.0 }, Case { 32, 0.0 } })
    {
        juce::MemoryBlock block;
        juce::WavAudioFormat wav;
        // The bit depth is a template argument, so each depth needs its own call site.
        switch (c.bits)
        {
            case 16: saveBufferToMemoryBlock<16> (source, block, 44100.0, wav); break;
            case 24: saveBufferToMemoryBlock<24> (source, block, 44100.0, wav); break;
            default: saveBufferToMemoryBlock<32> (source, block, 44100.0, wav); break;
        }

        auto reader = readerFor (block);
        ASSERT_NE (reader, nullptr) << c.bits;
        EXPECT_EQ (reader->numChannels, 1u);
        EXPECT_EQ ((int) reader->bitsPerSample, c.bits);
        EXPECT_EQ (reader->usesFloatingPointData, c.bits == 32);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        ASSERT_EQ (reader->lengthInSamples, 1000);

        juce::AudioBuffer<float> back (1, 1000);
        // Reads all 1000 frames into the one destination channel, starting at frame 0.
        ASSERT_TRUE (reader->read (back.getArrayOfWritePointers(), 1, 0, 1000));
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR (back.getSample (0, i), source.getSample (0, i), c.tolerance) << c.bits << " bits, sample " << i;
    }
}

TEST (SaveBufferToMemoryBlock, ReplacesContentAndLeavesBlockAloneWithoutSamples)
{
    juce::WavAudioFormat wav;
    // The sixteen bytes of known content reveal whether the next call touches the block at all.
    juce::MemoryBlock block ("previous content", 16);

    // With zero samples the block must keep its old bytes; it is neither emptied nor overwritten
    // with a header.
    saveBufferToMemoryBlock<32> (juce::AudioBuffer<float> (2, 0), block, 48000.0, wav);
    EXPECT_EQ (block, juce::MemoryBlock ("previous content", 16));

    // Written over a longer block: the result is exactly the file, nothing left behind.
    CendraBuffer cendra;
    cendra.setSize (1, 10);
    cendra.clear();
    juce::MemoryBlock fresh;
    saveBufferToMemoryBlock<16> (cendra, fresh, 48000.0, wav);
    // 100000 zeroed bytes, far more than a ten-sample file. It must end byte-equal to the file
    // written into an empty block, so the block is resized to the file and not just overwritten at
    // its start.
    juce::MemoryBlock big (100000, true);
    saveBufferToMemoryBlock<16> (cendra, big, 48000.0, wav);
    EXPECT_EQ (big, fresh);
    auto reader = readerFor (big);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 10);
}

//==============================================================================
TEST (ResampleBuffer, LengthIsSourceOverRatioTruncated)
{
    // The expected length is (int) (length / ratio): 1000 / 0.5 = 2000, 1001 / 2 = 500.5 gives
    // 500, 441 / (44100 / 48000) = 480, and 3 / 4 = 0.75 gives 0.
    struct Case { int length; double ratio; int expected; };
    for (const Case c : { Case { 1000, 0.5, 2000 }, Case { 1001, 2.0, 500 }, Case { 1000, 1.0, 1000 },
                          Case { 441, 44100.0 / 48000.0, 480 }, Case { 3, 4.0, 0 } })
    {
        const auto source = sineBuffer (2, c.length, 0.01);
        // The destination starts at 5 channels by 7 samples, and it must take the source's channel
        // count and the computed length.
        juce::AudioBuffer<float> destination (5, 7);
        resampleBuffer (source, destination, c.ratio);
        EXPECT_EQ (destination.getNumChannels(), 2) << c.ratio;
        EXPECT_EQ (destination.getNumSamples(), c.expected) << c.length << " / " << c.ratio;
    }
}

TEST (ResampleBuffer, FollowsTheSignalWithTheInterpolatorsTwoSampleLatency)
{
    // Output j of a Lagrange interpolator sits at input position j * ratio - 2.
    for (const double ratio : { 0.5, 2.0, 96000.0 / 44100.0 })
    {
        // One cycle spans 200 source samples. Even at ratio 2.0 one cycle still covers 100 output
        // samples.
        const double f = 0.005; // cycles per source sample, far below either Nyquist
        const auto source = sineBuffer (2, 4000, f);
        CendraBuffer destination;
        resampleBuffer (source, destination, ratio);

        // 4000 / ratio gives 8000, 2000 and, for 96000 / 44100, 1837.
        ASSERT_EQ (destination.getNumSamples(), (int) (4000 / ratio));
        // The first ceil(8 / ratio) outputs map to input positions near the start, while the
        // interpolator history is still filling, and the last eight map near the end. Both ranges
        // are skipped.
        for (int ch = 0; ch < 2; ++ch)
            for (int j = (int) std::ceil (8.0 / ratio); j < destination.getNumSamples() - 8; ++j)
            {
                // At ratio 2.0, output j = 10 is compared with the sine at source position 10 * 2
                // - 2 = 18.
                const double expected = (0.5 + 0.25 * ch) * std::sin (2.0 * pi * f * (j * ratio - 2.0));
                ASSERT_NEAR (destination.getSample (ch, j), expected, 1e-4) << "ratio " << ratio << " j " << j;
            }
    }
}

TEST (ResampleBuffer, DestinationOfTheRightSizeIsReusedAndCleared)
{
    const auto source = sineBuffer (1, 100, 0.01);
    // Already the size that ratio 0.5 gives for 100 samples, so the storage pointer must survive
    // the call.
    juce::AudioBuffer<float> destination (1, 200);
    const auto* storage = destination.getReadPointer (0);
    resampleBuffer (source, destination, 0.5);
    EXPECT_EQ (destination.getReadPointer (0), storage);

    // A silent source with a NaN ratio. Whatever is left in the destination must be silent, so the
    // sine from the previous call cannot remain.
    resampleBuffer (juce::AudioBuffer<float> (1, 100), destination, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (destination.getMagnitude (0, destination.getNumSamples()), 0.0f);
}

//==============================================================================
TEST (LoadDataToBuffer, SameRateGivesAnExactCopyOfEveryChannel)
{
    WavSpec spec;
    // Format 3 at 32 bits is IEEE float, so at the same rate each sample can be compared bit for
    // bit with the float it was written from.
    spec.formatTag = 3;
    spec.bitsPerSample = 32;
    spec.numChannels = 3;
    spec.sampleRate = 48000;
    spec.numFrames = 777;
    spec.value = [] (int ch, std::int64_t f) { return std::sin (0.01 * (double) f + ch); };
    const auto bytes = makeWav (spec);

    // Starts at 1 channel by 5 samples; the load must reshape it to 3 by 777.
    juce::AudioBuffer<float> destination (1, 5);
    juce::WavAudioFormat wav;
    // The source rate equals the target rate, and the final 0 means no frame limit.
    loadDataToBuffer (bytes.data(), bytes.size(), destination, 48000.0, wav, 0);

    ASSERT_EQ (destination.getNumChannels(), 3);
    ASSERT_EQ (destination.getNumSamples(), 777);
    for (int ch = 0; ch < 3; ++ch)
        for (int f = 0; f < 777; ++f)
            ASSERT_EQ (destination.getSample (ch, f), (float) std::sin (0.01 * f + ch));
}

TEST (LoadDataToBuffer, ResamplesToTheTargetRateAndHonoursTheMaximum)
{
    WavSpec spec;
    // 9601 frames of the default constant 0.125 at 96 kHz.
    spec.sampleRate = 96000;
    spec.numFrames = 9601;
    const auto bytes = makeWav (spec);
    juce::WavAudioFormat wav;

    struct Case { double target; int maximum; int expected; };
    // 96k to 48k halves the length: 9601 / 2 gives 4800, and 192k doubles it to 19202. A maximum
    // of 1000 at 48k gives 500, so the cap counts file frames before resampling. At 44.1k, 9601 /
    // 2.1769 gives 4410.
    for (const Case c : { Case { 48000.0, 0, 4800 }, Case { 192000.0, 0, 19202 }, Case { 96000.0, 100, 100 },
                          Case { 48000.0, 1000, 500 }, Case { 44100.0, 0, (int) (9601 / (96000.0 / 44100.0)) } })
    {
        CendraBuffer destination;
        loadDataToBuffer (bytes.data(), bytes.size(), destination, c.target, wav, c.maximum);
        EXPECT_EQ (destination.getNumChannels(), 1);
        EXPECT_EQ (destination.getNumSamples(), c.expected) << c.target << " max " << c.maximum;
        // A constant 0.125 stays 0.125 once the interpolator's history is filled.
        if (c.expected > 20)
        {
            // Taken from the middle of the output, well past the early samples where the
            // interpolator history is still filling.
            EXPECT_NEAR (destination.getSample (0, c.expected / 2), 0.125f, 1e-6f);
        }
    }
}

TEST (LoadDataToBuffer, UnreadableBytesLeaveTheDestinationUnchanged)
{
    // Plain text, a 2 GHz rate, a zero rate, and a chunk before the data that claims 0xfffffff0
    // bytes but has no payload. Each must be refused.
    auto tooFast = WavSpec {};
    tooFast.sampleRate = 2000000000u;
    tooFast.numFrames = 10;
    auto noRate = WavSpec {};
    noRate.sampleRate = 0;
    noRate.numFrames = 10;
    auto hugeMetadata = WavSpec {};
    hugeMetadata.numFrames = 10;
    hugeMetadata.chunksBeforeData = { { "smpl", 0xfffffff0u } };

    const std::vector<std::vector<std::uint8_t>> cases {
        { 'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', ' ', 'f', 'i', 'l', 'e' },
        makeWav (tooFast),
        makeWav (noRate),
        makeWav (hugeMetadata),
    };

    for (size_t i = 0; i < cases.size(); ++i)
    {
        // A 2 by 3 destination with a 0.75 marker at channel 1, sample 2. The same shape and
        // marker afterwards show that nothing was written.
        juce::AudioBuffer<float> destination (2, 3);
        destination.clear();
        destination.setSample (1, 2, 0.75f);
        juce::WavAudioFormat wav;
        loadDataToBuffer (cases[i].data(), cases[i].size(), destination, 48000.0, wav, 0);
        EXPECT_EQ (destination.getNumChannels(), 2) << i;
        EXPECT_EQ (destination.getNumSamples(), 3) << i;
        EXPECT_EQ (destination.getSample (1, 2), 0.75f) << i;
    }
}

TEST (LoadDataToBuffer, DataThatIsNotAllThereLeavesTheDestinationUnchanged)
{
    // The framework's reader fills frames missing from the bytes with zeros; none of these may
    // load as (partly) silent audio.
    auto absurdClaim = WavSpec {};
    absurdClaim.numChannels = 8;
    absurdClaim.bitsPerSample = 8;
    absurdClaim.numFrames = 50;
    // Only 50 frames (400 bytes) are present.
    absurdClaim.claimedDataBytes = 0x7ffffff0; // 268 million frames of eight channels
    auto headerOnly = WavSpec {};
    headerOnly.formatTag = 3;
    headerOnly.bitsPerSample = 32;
    // No frames are written, so the file ends at the header.
    headerOnly.claimedDataBytes = 4800 * 4; // 44 bytes: eleven frames if the header counted as data
    auto complete = WavSpec {};
    complete.numFrames = 100;
    auto lastByteMissing = makeWav (complete);
    // 100 frames of 16-bit mono make 200 data bytes; dropping the last byte leaves the final frame
    // incomplete.
    lastByteMissing.pop_back();

    const std::vector<std::vector<std::uint8_t>> cases { makeWav (absurdClaim), makeWav (headerOnly), lastByteMissing };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        // A cap of 10 frames lies inside the data that is present in the first and third cases,
        // yet those files must still be refused.
        for (const int maximum : { 0, 10 })
        {
            juce::AudioBuffer<float> destination (2, 3);
            destination.clear();
            destination.setSample (1, 2, 0.75f);
            juce::WavAudioFormat wav;
            loadDataToBuffer (cases[i].data(), cases[i].size(), destination, 48000.0, wav, maximum);
            ASSERT_EQ (destination.getNumChannels(), 2) << i << ", maximum " << maximum;
            ASSERT_EQ (destination.getNumSamples(), 3) << i << ", maximum " << maximum;
            EXPECT_EQ (destination.getSample (1, 2), 0.75f) << i << ", maximum " << maximum;
        }
    }
}

//==============================================================================
TEST (Base64AudioBuffer, EmptyBufferAndEmptyTextAreEmpty)
{
    // A buffer with no channels and a buffer of 2 by 0 both give empty text.
    EXPECT_TRUE (audioBufferToBase64 (juce::AudioBuffer<float> (), 48000.0).isEmpty());
    EXPECT_TRUE (audioBufferToBase64 (juce::AudioBuffer<float> (2, 0), 48000.0).isEmpty());

    // The cases are empty text, text that is not block text, and block texts with leading counts
    // of 12, -5 and 4000000000 ahead of the same short payload. Each must give a 0 by 0 buffer.
    for (const char* text : { "", "not text of a block", "12.AAAA", "-5.AAAA", "4000000000.AAAA" })
    {
        const auto b = base64ToAudioBuffer (text, 48000.0);
        EXPECT_EQ (b.getNumChannels(), 0) << text;
        EXPECT_EQ (b.getNumSamples(), 0) << text;
    }
}

TEST (Base64AudioBuffer, RoundTripKeepsChannelZeroBitExact)
{
    const auto source = sineBuffer (2, 4321, 0.013);
    const auto text = audioBufferToBase64 (source, 44100.0);

    // The framework's block text ("<byte count>.<characters>") of a one-channel 32-bit float WAV.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (bytes.fromBase64Encoding (text));
    // The text starts with the block's byte count followed by a dot.
    EXPECT_TRUE (text.startsWith (juce::String ((int) bytes.getSize()) + "."));
    auto reader = readerFor (bytes);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->lengthInSamples, 4321);

    // At the rate stored in the file no resampling takes place, so channel 0 must come back exact.
    const auto back = base64ToAudioBuffer (text, 44100.0);
    ASSERT_EQ (back.getNumChannels(), 1);
    ASSERT_EQ (back.getNumSamples(), 4321);
    for (int i = 0; i < 4321; ++i)
        ASSERT_EQ (back.getSample (0, i), source.getSample (0, i));

    // Read back at another rate it is resampled: 44100 -> 88200 doubles the length.
    EXPECT_EQ (base64ToAudioBuffer (text, 88200.0).getNumSamples(), 8642);
}
} // namespace
