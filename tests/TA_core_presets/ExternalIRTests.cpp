/*
 * Tests how one impulse-response slot is saved into and loaded from preset XML. It covers name,
 * directory and sample-rate attributes plus base64 WAV audio, using a harness manager that routes
 * state saving and loading through the slot-0 helpers. Saving keeps only channel 0 as 16-bit mono.
 * Loading resamples by the stored-rate to image-rate ratio, caps the length at the
 * impulse-response limit, and silences or keeps the existing buffer when the image is bad. Every
 * load reports the slot through onIRDataChanged.
 */
#include "PresetHarness.h"

#include <cmath>

namespace
{
using namespace ta::test;

// A product manager with one impulse-response slot stored in every state it writes.
class HarnessIRManager : public StateAndPresetManagerWithExternalIR
{
public:
    // The slot buffer is referenced, not owned, and every full save or load moves slot 0 between
    // it and the XML.
    HarnessIRManager (HarnessProcessor& p, ExternalIRProcessorManager* ir, CendraBuffer* slotAudio)
        : StateAndPresetManagerWithExternalIR (p, p.apvts, {}, p.getUndoManager(), ir, juce::ValueTree ("HarnessState")),
          audio (slotAudio)
    {
    }

    // Returning false reports that no stock preset was loaded.
    bool loadStockPreset (const juce::String&) override { return false; }
    void saveStateAdditional (std::unique_ptr<juce::XmlElement>& xml, bool) override { saveIRToXmlWithIRManager (xml, irManager, 0, audio); }
    void loadStateAdditional (std::unique_ptr<juce::XmlElement>& xml, bool) override { loadIRFromXmlWithIRManager (xml, irManager, 0, audio); }

    CendraBuffer* audio;
};

// Each channel gets a sine with its own frequency, and channel 1 is also scaled by -0.8, so
// channels can be told apart. For example, channel 0 at i = 10 gives 0.5 * sin(0.5).
CendraBuffer makeAudio (int channels, int samples)
{
    CendraBuffer b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, (float) (0.5 * std::sin (0.05 * i * (ch + 1)) * (ch == 0 ? 1.0 : -0.8)));
    return b;
}

// Encodes the buffer as a 16-bit WAV and returns it as base64. The inner scope destroys the
// writer, which owns the stream, so the WAV is finished in the block before it is encoded.
juce::String wavImageText (const juce::AudioBuffer<float>& audio, double rate)
{
    juce::MemoryBlock block;
    {
        juce::WavAudioFormat wav;
        auto* stream = new juce::MemoryOutputStream (block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream, rate, (unsigned) audio.getNumChannels(), 16, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    return block.toBase64Encoding();
}

// A WAV header whose "smpl" chunk claims almost 2 GB that the image does not hold.
juce::String hostileWavImageText()
{
    juce::MemoryOutputStream out;
    const auto id = [&out] (const char* s) { out.write (s, 4); };
    id ("RIFF");
    // The RIFF size is 52: 4 for "WAVE", 24 for the fmt chunk header and body, 8 for the smpl
    // header and 16 bytes of body.
    out.writeInt (4 + 24 + 8 + 16);
    id ("WAVE");
    id ("fmt ");
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt (44100);
    // A byte rate of 88200 and a block align of 2 are consistent with mono 16-bit PCM at 44100 Hz.
    out.writeInt (88200);
    out.writeShort (2);
    out.writeShort (16);
    id ("smpl");
    out.writeInt (0x7ffffff0);
    for (int i = 0; i < 16; ++i)
        out.writeByte (0);
    return out.getMemoryBlock().toBase64Encoding();
}

struct DecodedImage
{
    // A length of -1 marks text that failed to decode or that no WAV reader accepted, and 0 marks
    // an empty image.
    int channels = 0, bits = 0;
    double rate = 0;
    juce::int64 length = -1;
};

DecodedImage decodeImage (const juce::String& text)
{
    juce::MemoryBlock block;
    DecodedImage d;
    if (! block.fromBase64Encoding (text))
        return d;
    juce::WavAudioFormat wav;
    // The input stream copies the block and is owned by the reader, so nothing dangles after the
    // function returns.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (block, true), true));
    if (reader == nullptr)
    {
        d.length = (juce::int64) block.getSize() == 0 ? 0 : -1;
        return d;
    }
    return { (int) reader->numChannels, (int) reader->bitsPerSample, reader->sampleRate, reader->lengthInSamples };
}

class ImpulseResponseSlots : public PresetTest
{
protected:
    ImpulseResponseSlots()
    {
        // Collects each slot index reported as changed, so tests can check that exactly one
        // notification fired per load.
        ir.onIRDataChanged = [this] (int slot) { changedSlots.add (slot); };
    }

    ExternalIRProcessorManager ir;
    CendraBuffer slotAudio;
    // Declared after ir and slotAudio, so the pointers it receives refer to members that are
    // already constructed.
    HarnessIRManager irManager { processor, &ir, &slotAudio };
    juce::Array<int> changedSlots;
};

TEST_F (ImpulseResponseSlots, SlotRoundTripStoresChannelZeroAs16BitMono)
{
    // Mono and stereo sources must both come out as one 16-bit channel carrying the source's
    // channel 0.
    for (int channels : { 1, 2 })
    {
        const auto source = makeAudio (channels, 1000);
        ExternalIRProcessorManager saved;
        saved.setAllIRData (0, 48000.0, "Room", "/irs");

        auto xml = std::make_unique<juce::XmlElement> ("STATE");
        auto sourceCopy = source;
        irManager.saveIRToXmlWithIRManager (xml, &saved, 0, &sourceCopy);

        // Exactly four attributes are written, in this fixed order.
        ASSERT_EQ (xml->getNumAttributes(), 4);
        EXPECT_EQ (xml->getAttributeName (0), "irNameID0");
        EXPECT_EQ (xml->getAttributeName (1), "irDirectoryID0");
        EXPECT_EQ (xml->getAttributeName (2), "irSampleRateID0");
        EXPECT_EQ (xml->getAttributeName (3), "irBufferID0");
        EXPECT_EQ (xml->getStringAttribute ("irNameID0"), "Room");
        EXPECT_EQ (xml->getStringAttribute ("irDirectoryID0"), "/irs");
        EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("irSampleRateID0"), 48000.0);

        const auto image = decodeImage (xml->getStringAttribute ("irBufferID0"));
        EXPECT_EQ (image.channels, 1);
        EXPECT_EQ (image.bits, 16);
        EXPECT_DOUBLE_EQ (image.rate, 48000.0);
        EXPECT_EQ (image.length, 1000);

        slotAudio = makeAudio (2, 10);
        changedSlots.clear();
        irManager.loadIRFromXmlWithIRManager (xml, &ir, 0, &slotAudio);

        ASSERT_EQ (slotAudio.getNumChannels(), 1) << channels << " channels stored";
        ASSERT_EQ (slotAudio.getNumSamples(), 1000);
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR (slotAudio.getSample (0, i), source.getSample (0, i), 1.0 / 32768.0) << i;
        EXPECT_EQ (ir.irNames[0], "Room");
        EXPECT_EQ (ir.irDirectories[0], "/irs");
        EXPECT_DOUBLE_EQ (ir.irSampleRates[0], 48000.0);
        EXPECT_EQ (changedSlots, juce::Array<int> { 0 });
    }
}

TEST_F (ImpulseResponseSlots, SlotTravelsWithTheWholeState)
{
    ir.setAllIRData (0, 44100.0, "Cab", "/home/ir");
    slotAudio = makeAudio (1, 300);
    const auto original = slotAudio;

    juce::MemoryBlock block;
    irManager.getStateInformation (block, false);
    const auto xml = parseBlock (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasAttribute ("irBufferID0")) << "the preset form carries the slot";

    ExternalIRProcessorManager otherIr;
    CendraBuffer otherAudio;
    HarnessProcessor otherProcessor;
    HarnessIRManager other (otherProcessor, &otherIr, &otherAudio);
    // A separate processor, manager and buffer prove that the slot is carried by the saved block
    // alone.
    EXPECT_TRUE (other.setStateInformation (block.getData(), (int) block.getSize(), false, "With IR"));
    ASSERT_EQ (otherAudio.getNumSamples(), 300);
    EXPECT_NEAR (otherAudio.getSample (0, 123), original.getSample (0, 123), 1.0 / 32768.0);
    EXPECT_EQ (otherIr.irNames[0], "Cab");
}

TEST_F (ImpulseResponseSlots, MissingEntriesAndEmptyAudioAreStoredEmpty)
{
    // Only slot 0 has a name, so saving slot 1 must write empty strings, a rate of 0 and an empty
    // base64 image.
    ir.irNames.add ("Only slot 0");
    CendraBuffer empty;
    auto xml = std::make_unique<juce::XmlElement> ("STATE");
    irManager.saveIRToXmlWithIRManager (xml, &ir, 1, &empty);

    EXPECT_TRUE (xml->hasAttribute ("irNameID1"));
    EXPECT_EQ (xml->getStringAttribute ("irNameID1"), "");
    EXPECT_EQ (xml->getStringAttribute ("irDirectoryID1"), "");
    // The -1 default shows that the attribute exists and holds 0 rather than being absent.
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("irSampleRateID1", -1.0), 0.0);
    juce::MemoryBlock decoded;
    EXPECT_TRUE (decoded.fromBase64Encoding (xml->getStringAttribute ("irBufferID1")));
    EXPECT_EQ (decoded.getSize(), 0u);

    slotAudio = makeAudio (1, 50);
    const auto before = slotAudio;
    irManager.loadIRFromXmlWithIRManager (xml, &ir, 1, &slotAudio);
    ASSERT_EQ (slotAudio.getNumSamples(), 50) << "an empty image leaves the audio as it was";
    EXPECT_EQ (slotAudio.getSample (0, 7), before.getSample (0, 7));
    EXPECT_EQ (ir.irNames[1], "");
    // Loading an empty image still clears the metadata and still reports the slot as changed.
    EXPECT_EQ (changedSlots, juce::Array<int> { 1 });
}

TEST_F (ImpulseResponseSlots, StoredRateSetsTheRatioAndAMissingRateMeansTheImageRate)
{
    struct Case
    {
        const char* storedRate; // nullptr: attribute absent
        double imageRate;
        int expectedSamples;
        double expectedSlotRate;
    };
    // The expected length is 1000 * stored rate / image rate, for example 1000 * 48000 / 96000 =
    // 500. A stored rate of 0, a negative rate or no rate at all falls back to the image rate, so
    // the length stays 1000.
    const Case cases[] = {
        { "44100", 44100.0, 1000, 44100.0 },
        { "48000", 96000.0, 500, 48000.0 },  // image at twice the stored rate: half the samples
        { "96000", 48000.0, 2000, 96000.0 },
        { "0", 44100.0, 1000, 44100.0 },     // no rate: the image's own, never an empty slot
        { nullptr, 22050.0, 1000, 22050.0 },
        { "-5", 44100.0, 1000, 44100.0 },
    };

    for (const auto& c : cases)
    {
        const auto source = makeAudio (1, 1000);
        auto xml = std::make_unique<juce::XmlElement> ("STATE");
        xml->setAttribute ("irNameID0", "N");
        if (c.storedRate != nullptr)
            xml->setAttribute ("irSampleRateID0", c.storedRate);
        xml->setAttribute ("irBufferID0", wavImageText (source, c.imageRate));

        slotAudio = CendraBuffer();
        irManager.loadIRFromXmlWithIRManager (xml, &ir, 0, &slotAudio);
        EXPECT_EQ (slotAudio.getNumSamples(), c.expectedSamples) << c.imageRate;
        EXPECT_DOUBLE_EQ (ir.irSampleRates[0], c.expectedSlotRate);
        // Sample values are compared only when no resampling took place.
        if (c.expectedSamples == 1000)
        {
            EXPECT_NEAR (slotAudio.getSample (0, 500), source.getSample (0, 500), 1.0 / 32768.0);
        }
    }
}

TEST_F (ImpulseResponseSlots, ReadingIsCappedAtTheUserImpulseResponseLimit)
{
    const double rate = 8000.0;
    // The audio is one second (8000 samples) past the limit. Its marker sits at the last sample
    // that may be kept, so the test shows that the cap keeps exactly limit samples.
    const auto limit = (int) (ta::ImpulseResponseFile::maxDurationSeconds * rate);
    juce::AudioBuffer<float> longAudio (1, limit + 8000);
    longAudio.clear();
    longAudio.setSample (0, limit - 1, 0.25f);

    auto xml = std::make_unique<juce::XmlElement> ("STATE");
    xml->setAttribute ("irSampleRateID0", rate);
    xml->setAttribute ("irBufferID0", wavImageText (longAudio, rate));
    irManager.loadIRFromXmlWithIRManager (xml, &ir, 0, &slotAudio);

    ASSERT_EQ (slotAudio.getNumSamples(), limit);
    EXPECT_NEAR (slotAudio.getSample (0, limit - 1), 0.25f, 1.0 / 32768.0);
}

TEST_F (ImpulseResponseSlots, UndecodableAudioSilencesTheSlotAndNonWavLeavesIt)
{
    struct Case
    {
        const char* text;
        bool silenced; // otherwise unchanged
    };
    const juce::String notWav = juce::MemoryBlock ("plain text, no RIFF", 19).toBase64Encoding();
    const juce::String hostileChunk = hostileWavImageText();
    // The first three rows are expected to zero the existing buffer, and the last two must leave
    // its contents unchanged. In every row the buffer keeps its channel count and length.
    const Case cases[] = { { "garbage", true },           { "99999999.abc", true },          { nullptr, true },
                           { notWav.toRawUTF8(), false }, { hostileChunk.toRawUTF8(), false } };

    for (const auto& c : cases)
    {
        auto xml = std::make_unique<juce::XmlElement> ("STATE");
        xml->setAttribute ("irNameID0", "Kept name");
        xml->setAttribute ("irDirectoryID0", "/kept");
        xml->setAttribute ("irSampleRateID0", 44100.0);
        if (c.text != nullptr)
            xml->setAttribute ("irBufferID0", c.text);

        slotAudio = makeAudio (2, 64);
        changedSlots.clear();
        irManager.loadIRFromXmlWithIRManager (xml, &ir, 0, &slotAudio);

        ASSERT_EQ (slotAudio.getNumChannels(), 2);
        ASSERT_EQ (slotAudio.getNumSamples(), 64) << "size kept";
        const auto peak = slotAudio.getMagnitude (0, 64);
        if (c.silenced)
        {
            EXPECT_EQ (peak, 0.0f) << (c.text != nullptr ? c.text : "absent");
        }
        else
        {
            EXPECT_GT (peak, 0.1f);
        }
        // The metadata always comes from the XML, and the slot is reported once, whatever happens
        // to the audio.
        EXPECT_EQ (ir.irNames[0], "Kept name");
        EXPECT_EQ (ir.irDirectories[0], "/kept");
        EXPECT_DOUBLE_EQ (ir.irSampleRates[0], 44100.0);
        EXPECT_EQ (changedSlots, juce::Array<int> { 0 });
    }
}

// An index inside the arrays replaces that entry and an index past the end appends one, so index 5
// lands at position 1. A negative index is ignored.
TEST (ExternalIRProcessorManagerData, SetAllIRDataReplacesAppendsOrIgnores)
{
    ExternalIRProcessorManager ir;
    ir.setAllIRData (0, 44100.0, "a", "/a");
    ir.setAllIRData (5, 48000.0, "b", "/b"); // past the end: appended
    ir.setAllIRData (0, 96000.0, "c", "/c");
    ir.setAllIRData (-1, 1.0, "x", "/x");

    EXPECT_EQ (ir.irNames, (juce::StringArray { "c", "b" }));
    EXPECT_EQ (ir.irDirectories, (juce::StringArray { "/c", "/b" }));
    EXPECT_EQ (ir.irSampleRates, (juce::Array<double> { 96000.0, 48000.0 }));
}
} // namespace
