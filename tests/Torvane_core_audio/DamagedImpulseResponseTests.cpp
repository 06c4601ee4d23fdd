#include "AudioRoadTestHelpers.h"
#include "../TA_core_audio/WavFixtures.h"
#include "TemporaryFolder.h"
#include "TestLogCapture.h"

#include <limits>

// A user impulse response arrives two ways: a WAV file the user picks, and the copy of it a host
// state keeps ("customIrWavData"). Each damaged response below goes both ways and must meet the
// same fate; an accepted one must play at the level its shape calls for, however loud it was stored.
namespace
{
using namespace roadtest;
using ta::test::makeWav;
using ta::test::WavSpec;

constexpr int damagedResponseFrames = 480;
constexpr double cabinetRate = 48000.0;
constexpr int cabinetBlock = 256;
constexpr int renderLength = 1024;

// A small cabinet-like shape: a first peak of 1 and a ringing tail that ends well above the
// -80 dB trim threshold.
double cabinetShape (std::int64_t frame)
{
    const auto decay = std::exp (-3.0 * (double) frame / damagedResponseFrames);
    return frame == 0 ? 1.0 : decay * (0.2 + 0.5 * std::sin (0.3 * (double) frame));
}

// A one-channel 32-bit float response of the cabinet shape times `scale`.
WavSpec floatResponse (double scale, std::uint32_t rate = 48000)
{
    WavSpec s;
    s.formatTag = 3;
    s.bitsPerSample = 32;
    s.sampleRate = rate;
    s.numFrames = damagedResponseFrames;
    s.value = [scale] (int, std::int64_t f) { return scale * cabinetShape (f); };
    return s;
}

struct Outcome
{
    bool accepted = false;
    std::vector<float> rendering; // an impulse through the cabinet, when accepted
};

// An impulse through the processor's own cabinet module, with the response the last load selected.
// Preparing the module hands the waiting response to its convolution at once.
std::vector<float> renderCabinet (RoadProbe& p)
{
    auto* cab = p.getCabProcessor();
    cab->prepareToPlay (cabinetRate, cabinetBlock);

    juce::AudioBuffer<float> buffer (2, renderLength);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);

    juce::MidiBuffer midi;
    for (int start = 0; start < renderLength; start += cabinetBlock)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, cabinetBlock);
        cab->processBlock (block, midi);
    }
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + renderLength };
}

// Through the file loader, as when the user picks the file.
Outcome loadAsFile (RoadProbe& p, const juce::File& folder, const std::vector<std::uint8_t>& bytes)
{
    const auto file = ta::test::writeFile (folder, "response.wav", bytes);
    p.resetNeedsToDisplayCustomIrError();
    p.cabIrValue.store (0);

    ta::test::LogCapture log;
    Outcome o;
    o.accepted = p.setCustomIRPath (file.getFullPathName());

    const int flags = (p.customIrOpenError.load() ? 1 : 0) + (p.customIrReadError.load() ? 1 : 0)
                    + (p.customIrTooLongError.load() ? 1 : 0);
    EXPECT_EQ (flags, o.accepted ? 0 : 1) << "file loader";
    EXPECT_EQ (log.countStartingWith ("Error: "), o.accepted ? 0 : 1) << "file loader";
    EXPECT_EQ (p.cabIrValue.load(), o.accepted ? 2 : 0) << "file loader";

    if (o.accepted)
        o.rendering = renderCabinet (p);
    return o;
}

// Through a host state that selects the stored response, as when a project is opened.
Outcome loadAsState (RoadProbe& p, const std::vector<std::uint8_t>& bytes, double storedRate)
{
    juce::XmlElement state ("TorvaneState");
    state.setAttribute ("versionNumber", "1.0.246");
    state.setAttribute ("cabIrValue", 2);
    state.setAttribute ("customIrPath", "/projects/room.wav");
    state.setAttribute ("customIrWavData", juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding());
    state.setAttribute ("customIrSampleRate", storedRate);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);

    ta::test::LogCapture log;
    p.setStateInformation (block.getData(), (int) block.getSize());

    Outcome o;
    {
        const juce::ScopedLock lock (p.customIrLock);
        o.accepted = p.customIrBuffer.getNumSamples() > 0;
        EXPECT_EQ (p.customIrSampleRate, o.accepted ? storedRate : 0.0) << "host state";
    }
    // A refused response leaves the state's choice of it to fall back to no cabinet.
    EXPECT_EQ (p.cabIrValue.load(), o.accepted ? 2 : 1) << "host state";
    EXPECT_EQ (log.has ("Error: "), ! o.accepted) << "host state";

    if (o.accepted)
        o.rendering = renderCabinet (p);
    return o;
}

double peakOf (const std::vector<float>& v)
{
    double peak = 0.0;
    for (auto x : v)
        peak = std::max (peak, (double) std::abs (x));
    return peak;
}

void expectSameRendering (const std::vector<float>& actual, const std::vector<float>& expected, const char* way)
{
    ASSERT_EQ (actual.size(), expected.size()) << way;
    const auto tolerance = 1.0e-4 * std::max (peakOf (expected), 1.0e-3);
    double worst = 0.0;
    for (size_t i = 0; i < actual.size(); ++i)
        worst = std::max (worst, (double) std::abs (actual[i] - expected[i]));
    EXPECT_LE (worst, tolerance) << way << ": peak " << peakOf (actual) << ", expected " << peakOf (expected);
}

TEST (DamagedImpulseResponses, MeetTheSameFateFromAFileAndFromAHostState)
{
    const auto spec = [] (std::uint32_t rate, std::int64_t frames, int channels = 1)
    {
        WavSpec s;
        s.sampleRate = rate;
        s.numFrames = frames;
        s.numChannels = channels;
        return s;
    };
    const auto withSample = [] (std::int64_t frame, double value)
    {
        auto s = floatResponse (1.0);
        s.value = [frame, value] (int, std::int64_t f) { return f == frame ? value : cabinetShape (f); };
        return s;
    };
    const auto scaled = [] (WavSpec s, double factor)
    {
        s.value = [v = s.value, factor] (int ch, std::int64_t f) { return v (ch, f) * factor; };
        return s;
    };
    const auto cutShort = [] (std::vector<std::uint8_t> bytes, size_t missing)
    {
        bytes.resize (bytes.size() - missing);
        return bytes;
    };
    const auto without = [] (std::vector<std::uint8_t> bytes, size_t from)
    {
        bytes.resize (from);
        return bytes;
    };

    const double loudest = std::numeric_limits<float>::max();

    // Header only: 4800 float samples promised, none there (44 bytes).
    auto headerOnly = floatResponse (1.0);
    headerOnly.numFrames = 0;
    headerOnly.claimedDataBytes = 4800 * 4;
    // The last 11 of 4800 samples missing: the file is exactly as long as the data alone would be.
    auto tailMissing = floatResponse (1.0);
    tailMissing.numFrames = 4789;
    tailMissing.claimedDataBytes = 4800 * 4;
    auto absurdLength = spec (48000, 10);
    absurdLength.claimedDataBytes = 0x7ffffff0;
    auto noChannels = spec (48000, 0, 0);
    auto oddSampleSize = spec (48000, 480);
    oddSampleSize.bitsPerSample = 12; // no sample size the readers copy: it would read as silence
    auto hugeMetadata = floatResponse (1.0);
    hugeMetadata.chunksBeforeData = { { "bext", 0xfffffff0u } };
    auto allZero = floatResponse (1.0);
    allZero.value = [] (int, std::int64_t) { return 0.0; };
    auto eightChannels = spec (48000, 480, 8);
    eightChannels.value = [] (int ch, std::int64_t f) { return (ch == 0 ? 0.5 : 0.1) * cabinetShape (f); };
    auto pcm16 = spec (44100, 480);
    pcm16.value = [] (int, std::int64_t f) { return 0.5 * cabinetShape (f); };

    enum Fate
    {
        plays,
        playsSilence,
        refused
    };
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Fate fate;
        std::vector<std::uint8_t> reference = {}; // plays like this one (empty: nothing to compare with)
        double storedRate = 48000.0;               // "customIrSampleRate" beside it in the state
    };
    const std::vector<Case> cases {
        // Accepted, at the level of their shape.
        { "a plain response", makeWav (floatResponse (1.0)), plays },
        { "16-bit at 44.1 kHz", makeWav (pcm16), plays, {}, 44100.0 },
        { "eight channels (the first two are kept)", makeWav (eightChannels), plays },
        { "exactly 15 s", makeWav (spec (8000, 15 * 8000)), plays, {}, 8000.0 },
        { "one sample of 1e18", makeWav (withSample (0, 1.0e18)), plays, makeWav (scaled (withSample (0, 1.0e18), 1.0e-18)) },
        { "one sample of 3e19", makeWav (withSample (0, 3.0e19)), plays, makeWav (scaled (withSample (0, 3.0e19), 1.0e-19)) },
        { "every sample 1e30 times too loud", makeWav (floatResponse (1.0e30)), plays, makeWav (floatResponse (1.0)) },
        { "peak at the largest float", makeWav (floatResponse (loudest)), plays, makeWav (floatResponse (1.0)) },
        { "peak at the largest float, 96 kHz", makeWav (floatResponse (loudest, 96000)), plays,
          makeWav (floatResponse (1.0, 96000)), 96000.0 },
        { "all zeros", makeWav (allZero), playsSilence },

        // Refused.
        { "header only, promising 4800 samples", makeWav (headerOnly), refused },
        { "the last 11 of 4800 samples missing", makeWav (tailMissing), refused },
        { "the last byte missing", cutShort (makeWav (floatResponse (1.0)), 1), refused },
        { "cut inside the format chunk", without (makeWav (floatResponse (1.0)), 30), refused },
        { "no data chunk", without (makeWav (floatResponse (1.0)), 36), refused },
        { "15.01 s", makeWav (spec (8000, 120080)), refused, {}, 8000.0 },
        { "absurd length", makeWav (absurdLength), refused },
        { "4 kHz", makeWav (spec (4000, 100)), refused },
        { "1 MHz", makeWav (spec (1000000, 100)), refused },
        { "2^31 Hz", makeWav (spec (0x7fffffffu, 100)), refused },
        { "negative rate", makeWav (spec (0x80000001u, 100)), refused },
        { "rate 0", makeWav (spec (0, 100)), refused },
        { "no channels", makeWav (noChannels), refused },
        { "nine channels", makeWav (spec (48000, 10, 9)), refused },
        { "12-bit samples", makeWav (oddSampleSize), refused },
        { "a NaN sample", makeWav (withSample (50, std::nan (""))), refused },
        { "an infinite sample", makeWav (withSample (479, -HUGE_VAL)), refused },
        { "metadata chunk beyond the end", makeWav (hugeMetadata), refused },
        { "not a WAV", std::vector<std::uint8_t> (500, 0x5a), refused },
        { "no bytes", {}, refused },
        { "a frame wider than the reader's buffer", makeWav (spec (48000, 2, 3000)), refused },
    };

    ta::test::TemporaryFolder temp;
    RoadProbe fileWay, stateWay;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto viaFile = loadAsFile (fileWay, temp.folder, c.bytes);
        const auto viaState = loadAsState (stateWay, c.bytes, c.storedRate);
        EXPECT_EQ (viaFile.accepted, c.fate != refused) << "file loader";
        EXPECT_EQ (viaState.accepted, c.fate != refused) << "host state";

        if (c.fate == refused || ! viaFile.accepted || ! viaState.accepted)
            continue;

        // Only a silent response plays silence.
        EXPECT_EQ (peakOf (viaFile.rendering) == 0.0, c.fate == playsSilence) << "file loader";
        EXPECT_EQ (peakOf (viaState.rendering) == 0.0, c.fate == playsSilence) << "host state";

        if (! c.reference.empty())
        {
            const auto expected = loadAsFile (fileWay, temp.folder, c.reference).rendering;
            expectSameRendering (viaFile.rendering, expected, "file loader");
            expectSameRendering (viaState.rendering, expected, "host state");
        }
        else
        {
            expectSameRendering (viaState.rendering, viaFile.rendering, "host state");
        }
    }
}
} // namespace
