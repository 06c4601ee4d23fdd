/*
 * Opens the state a VST3 host saves for the plug-in, rewrites parts of it and loads it back.
 * componentBlockOf takes the base64 component block out of the host's XML, pluginPartSize finds
 * where the plug-in's XML part ends and the trailer begins, and hostStateWithComponentBlock puts a
 * rebuilt block back in a copy of the host's XML. withTrailer and TreeWriter build trailers whose
 * sizes and counts can be false. With these the tests check that a fresh instance restores every
 * parameter and a user impulse response, report the expected latency, and that damaged or deeply
 * nested blocks leave the loaded state and parameters unchanged. The Vst3State fixture gives each
 * test its own instance, prepared at 48 kHz with 512-sample stereo blocks.
 */
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include "MessageLoop.h"

// The plug-in's state as a VST3 host sees it: the host's own "VST3PluginState" element holds the
// component's block, which is the plug-in's wrapped XML followed by the wrapper's private trailer
// (a zero, the private data, its size and the text "JUCEPrivateData").
namespace
{
// Our own parameters only; the wrapper's bypass after them is left out of every comparison.
constexpr int numProductParameters = 10;
const char* const trailerMagic = "JUCEPrivateData";

std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, TORVANE_VST3_BUNDLE);
    if (found.isEmpty())
        return {};

    juce::String error;
    // Creates the instance straight from a local format object rather than through a manager.
    return format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
}

void processOneBlock (juce::AudioPluginInstance& plugin)
{
    // One cleared stereo block of 512 samples, matching what prepare sets up, so the plug-in runs
    // its processing once after a state change.
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

void prepare (juce::AudioPluginInstance& plugin)
{
    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);
}

juce::MemoryBlock saveHostState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

// The component's block out of the host's element.
juce::MemoryBlock componentBlockOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock result;
    // Returns an empty block when the host data is not XML or has no IComponent child, so callers
    // then see zero bytes.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            result.fromBase64Encoding (component->getAllSubText());
    return result;
}

juce::MemoryBlock hostStateWithComponentBlock (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    // Needs a host state that holds an IComponent element; only its text is replaced, so every
    // other part of the host's XML stays as saved.
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    jassert (xml != nullptr);
    auto* element = xml->getChildByName ("IComponent");
    element->deleteAllTextElements();
    element->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

// The plug-in's own part of a component block: its header says how long it is.
size_t pluginPartSize (const juce::MemoryBlock& component)
{
    // Fewer than 8 bytes cannot hold the header, so 0 is returned and the whole block counts as
    // trailer.
    if (component.getSize() < 8)
        return 0;
    // The header's second four bytes give the text length; the part is the 8 header bytes, the
    // text and one closing zero byte, so a length of 100 gives 109.
    const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4);
    return 8 + textLength + 1;
}

std::unique_ptr<juce::XmlElement> pluginXmlOf (const juce::MemoryBlock& hostState)
{
    const auto component = componentBlockOf (hostState);
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

// Writes the plug-in part, a zero, the private data, the claimed size and the magic text; the size
// is taken separately from privateData so a case can claim more or less than is there.
juce::MemoryBlock withTrailer (const void* pluginPart, size_t pluginPartBytes, const juce::MemoryBlock& privateData,
                               juce::uint64 claimedPrivateSize)
{
    juce::MemoryOutputStream out;
    out.write (pluginPart, pluginPartBytes);
    out.writeInt64 (0);
    out.write (privateData.getData(), privateData.getSize());
    out.writeInt64 ((juce::int64) claimedPrivateSize);
    out << trailerMagic;
    return out.getMemoryBlock();
}

// Private data in the framework's binary tree format, written by hand so it can lie.
struct TreeWriter
{
    juce::MemoryOutputStream out;
    // Names are written with their closing zero byte.
    void name (const char* text) { out.write (text, strlen (text) + 1); }
    // An integer as a length byte of 4 followed by four bytes, so any 32-bit count, however false,
    // can be written.
    void count (juce::uint32 n)
    {
        out.writeByte (4);
        out.writeInt ((int) n);
    }
    juce::MemoryBlock block() { return out.getMemoryBlock(); }
};

std::vector<float> decayingNoise (int numSamples)
{
    // A fixed seed makes the response the same on every run; the envelope falls to e^-6, about
    // 0.0025, by the last sample.
    juce::Random random (7);
    std::vector<float> samples ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * std::exp (-6.0f * (float) i / (float) numSamples);
    return samples;
}

juce::String monoWavAsText (const std::vector<float>& samples, double sampleRate)
{
    // The writer takes ownership of the stream, so raw is kept to read the bytes afterwards.
    auto stream = std::make_unique<juce::MemoryOutputStream>();
    auto* raw = stream.get();
    juce::WavAudioFormat wav;
    {
        // 32 bits per sample; the check later allows each restored sample to differ by at most
        // 1e-6.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.release(), sampleRate, 1, 32, {}, 0));
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
        writer->flush();
        // The bytes are copied while the writer, which owns and will delete the stream, is still
        // alive at the end of this scope.
        juce::MemoryBlock bytes (raw->getData(), raw->getDataSize());
        return bytes.toBase64Encoding();
    }
}

std::vector<float> samplesOfWavText (const juce::String& text)
{
    juce::MemoryBlock bytes;
    // An empty vector signals bad base64 or unreadable WAV data alike; the caller's size check
    // then fails.
    if (! bytes.fromBase64Encoding (text))
        return {};
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (bytes, false), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

// What a load restores: the attributes, the parameters and every module's saved state. (The bus
// layouts of the graph's own input and output nodes follow the host's channel layout instead.)
::testing::AssertionResult sameRestoredContent (const juce::XmlElement& a, const juce::XmlElement& b)
{
    // Equal counts plus a lookup of each of a's attributes in b mean an attribute present only in
    // b is also caught.
    if (a.getNumAttributes() != b.getNumAttributes())
        return ::testing::AssertionFailure() << "attribute count differs";
    for (int i = 0; i < a.getNumAttributes(); ++i)
        if (b.getStringAttribute (a.getAttributeName (i)) != a.getAttributeValue (i))
            return ::testing::AssertionFailure() << a.getAttributeName (i) << " differs";

    const auto* pa = a.getChildByName ("PARAMETERS");
    const auto* pb = b.getChildByName ("PARAMETERS");
    // A state without a PARAMETERS child fails even if both lack it; attribute order counts in the
    // comparison.
    if (pa == nullptr || pb == nullptr || ! pa->isEquivalentTo (pb, false))
        return ::testing::AssertionFailure() << "parameters differ";

    // Collects the text of each module's STATE element in graph order, so a missing, extra or
    // reordered module state fails the comparison.
    const auto moduleStates = [] (const juce::XmlElement& state)
    {
        juce::StringArray texts;
        if (const auto* graph = state.getChildByName ("FILTERGRAPH"))
            for (const auto* filter : graph->getChildWithTagNameIterator ("FILTER"))
                if (const auto* s = filter->getChildByName ("STATE"))
                    texts.add (s->getAllSubText());
        return texts;
    };
    if (moduleStates (a) != moduleStates (b))
        return ::testing::AssertionFailure() << "module states differ";
    return ::testing::AssertionSuccess();
}

std::vector<float> parameterValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (int i = 0; i < numProductParameters; ++i)
        values.push_back (plugin.getParameters()[i]->getValue());
    return values;
}

class Vst3State : public ::testing::Test
{
protected:
    // A failed assertion here stops the test before its body runs, leaving plugin possibly null.
    void SetUp() override
    {
        plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr) << "could not load " << TORVANE_VST3_BUNDLE;
        ASSERT_GE (plugin->getParameters().size(), numProductParameters);
        prepare (*plugin);
    }

    void TearDown() override
    {
        // The check is needed because SetUp may have stopped before an instance was created.
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_F (Vst3State, AllParametersAndAUserImpulseResponseComeBackInAFreshInstance)
{
    // Non-default values for all ten parameters (host order).
    const float values[numProductParameters] = { 0.3f, 0.8f, 0.0f, 1.0f, 0.2f, 0.0f, 0.0f, 0.4f, 0.0f, 0.0f };
    for (int i = 0; i < numProductParameters; ++i)
    {
        auto* p = plugin->getParameters()[i];
        p->setValueNotifyingHost (values[i]);
        // Every value must sit more than 0.05 from its default, so a restore that falls back to
        // defaults cannot pass.
        EXPECT_GT (std::abs (p->getValue() - p->getDefaultValue()), 0.05f) << p->getName (64);
    }
    processOneBlock (*plugin);

    // A user impulse response goes in the way a saved project carries it.
    const auto irSamples = decayingNoise (24000);
    // The impulse response is added by editing a saved state, since it reaches the plug-in only
    // through a loaded state.
    const auto saved = saveHostState (*plugin);
    const auto component = componentBlockOf (saved);
    auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_TRUE (xml->hasTagName ("TorvaneState"));
    xml->setAttribute ("cabIrValue", 2);
    xml->setAttribute ("customIrPath", "/projects/irs/room.wav");
    xml->setAttribute ("customIrWavData", monoWavAsText (irSamples, 48000.0));
    xml->setAttribute ("customIrSampleRate", 48000.0);
    juce::MemoryBlock pluginPart;
    juce::AudioProcessor::copyXmlToBinary (*xml, pluginPart);
    // The trailer of the original component block is copied after the new XML part unchanged, so
    // only the plug-in's own part differs.
    pluginPart.append (static_cast<const char*> (component.getData()) + pluginPartSize (component),
                       component.getSize() - pluginPartSize (component));
    const auto withIr = hostStateWithComponentBlock (saved, pluginPart);
    plugin->setStateInformation (withIr.getData(), (int) withIr.getSize());

    // The reference is what the plug-in saves after taking the edited state, not the edited state
    // itself.
    const auto stateA = saveHostState (*plugin);
    const auto valuesA = parameterValues (*plugin);

    auto fresh = loadPlugin();
    ASSERT_NE (fresh, nullptr);
    prepare (*fresh);
    fresh->setStateInformation (stateA.getData(), (int) stateA.getSize());
    // One block is processed before comparing, so the fresh instance has run once with the loaded
    // state.
    processOneBlock (*fresh);

    const auto valuesB = parameterValues (*fresh);
    for (int i = 0; i < numProductParameters; ++i)
        EXPECT_NEAR (valuesB[(size_t) i], valuesA[(size_t) i], 1e-5f) << plugin->getParameters()[i]->getName (64);

    const auto xmlA = pluginXmlOf (stateA);
    const auto xmlB = pluginXmlOf (saveHostState (*fresh));
    ASSERT_NE (xmlA, nullptr);
    ASSERT_NE (xmlB, nullptr);
    EXPECT_EQ (xmlB->getIntAttribute ("cabIrValue"), 2);
    EXPECT_EQ (xmlB->getStringAttribute ("customIrPath"), "/projects/irs/room.wav");
    EXPECT_EQ (xmlB->getDoubleAttribute ("customIrSampleRate"), 48000.0);
    EXPECT_TRUE (sameRestoredContent (*xmlA, *xmlB));

    // The impulse response must come back sample by sample, not just the attributes naming it.
    const auto restored = samplesOfWavText (xmlB->getStringAttribute ("customIrWavData"));
    ASSERT_EQ (restored.size(), irSamples.size());
    for (size_t i = 0; i < irSamples.size(); ++i)
        ASSERT_NEAR (restored[i], irSamples[i], 1e-6f) << i;

    fresh->releaseResources();
}

TEST_F (Vst3State, LatencyOfTheProductsTableAfterPreparingAt48k)
{
    // The plug-in reports its latency while it is activated; the wrapper tells the host through a
    // restart request that passes the plug-in's own message thread and then the host's, which on a
    // busy machine takes seconds. Wait for it in real time.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    // Polls until the reported latency leaves zero or thirty seconds pass, running the message
    // loop between checks.
    while (plugin->getLatencySamples() == 0 && juce::Time::getMillisecondCounter() < deadline)
        ta::test::runMessageLoopFor (10);

    EXPECT_EQ (plugin->getLatencySamples(), 3);
}

// Blocks that must neither crash the host nor disturb the loaded state.
TEST_F (Vst3State, DamagedTrailersAndDeepTreesAreSurvived)
{
    // A known, non-default state first.
    plugin->getParameters()[7]->setValueNotifyingHost (0.25f);
    // A block is processed so the saved reference reflects the state the plug-in runs with.
    processOneBlock (*plugin);
    const auto before = saveHostState (*plugin);
    const auto component = componentBlockOf (before);
    const auto partSize = pluginPartSize (component);
    // Both bounds ensure the block has an XML part and a trailer after it, which the cases below
    // replace.
    ASSERT_GT (partSize, 8u);
    ASSERT_LT (partSize, component.getSize());
    // Points into component, which outlives every case built from it.
    const auto* part = component.getData();
    const auto valuesBefore = parameterValues (*plugin);

    TreeWriter hugeChildCount;
    // The root has no properties and claims 0x7fffffff children that are not there.
    hugeChildCount.name ("JUCEPrivateData");
    hugeChildCount.count (0);
    hugeChildCount.count (0x7fffffff);

    TreeWriter deepChildren;
    // Each of 200000 levels has no properties and one child, nesting that far with no end.
    for (int i = 0; i < 200000; ++i)
    {
        deepChildren.name ("a");
        deepChildren.count (0);
        deepChildren.count (1);
    }

    TreeWriter hugeBinary;
    hugeBinary.name ("JUCEPrivateData");
    hugeBinary.count (1);
    hugeBinary.name ("Bypass");
    // One property whose value claims 0x7ffffff0 bytes, followed only by the binary type byte.
    hugeBinary.count (0x7ffffff0);
    hugeBinary.out.writeByte (8); // binary value

    TreeWriter hugeArray;
    hugeArray.name ("JUCEPrivateData");
    hugeArray.count (1);
    hugeArray.name ("Bypass");
    // One property whose six-byte value holds the array type byte and a claimed 0x7fffffff items.
    hugeArray.count (6);
    hugeArray.out.writeByte (7); // array
    hugeArray.count (0x7fffffff);

    // A short private block used where something else is wrong, so each such case has only one
    // fault.
    const juce::MemoryBlock smallPrivate ("JUCEPrivateData\0\0\0", 18);

    // The plug-in's own XML nested far deeper than any real state.
    juce::MemoryBlock deepXmlPart;
    {
        // 300000 opening and 300000 closing tags inside the plug-in's root element.
        juce::MemoryOutputStream document;
        document << "<TorvaneState versionNumber=\"1.0.246\">";
        for (int i = 0; i < 300000; ++i)
            document << "<a>";
        for (int i = 0; i < 300000; ++i)
            document << "</a>";
        document << "</TorvaneState>";

        // Laid out like the part pluginPartSize reads: four header bytes, the text length, the
        // text and a closing zero byte.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) document.getDataSize());
        out.write (document.getData(), document.getDataSize());
        out.writeByte (0);
        deepXmlPart = out.getMemoryBlock();
    }

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    // Each case replaces the whole component block and leaves the rest of the host's state as
    // saved.
    const std::vector<Case> cases = {
        { "size field far beyond the block", withTrailer (part, partSize, smallPrivate, 0xffffffffffff0000ull) },
        { "size field one past the block", withTrailer (part, partSize, smallPrivate, component.getSize()) },
        { "size field negative", withTrailer (part, partSize, smallPrivate, (juce::uint64) -5) },
        { "private tree claiming 2^31 children", withTrailer (part, partSize, hugeChildCount.block(), hugeChildCount.block().getSize()) },
        { "private tree nested 200000 deep", withTrailer (part, partSize, deepChildren.block(), deepChildren.block().getSize()) },
        { "private value claiming 2 GB", withTrailer (part, partSize, hugeBinary.block(), hugeBinary.block().getSize()) },
        { "private array claiming 2^31 items", withTrailer (part, partSize, hugeArray.block(), hugeArray.block().getSize()) },
        { "only the magic text", juce::MemoryBlock (trailerMagic, strlen (trailerMagic)) },
        { "plug-in XML nested 300000 deep", withTrailer (deepXmlPart.getData(), deepXmlPart.getSize(), smallPrivate, smallPrivate.getSize()) },
    };

    // Every case is loaded into the same instance and compared with the state saved before any
    // case, so a case that changed anything also shows up in the cases after it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto host = hostStateWithComponentBlock (before, c.block);
        // The int cast matches the framework's call; the host blocks stay far below its range.
        plugin->setStateInformation (host.getData(), (int) host.getSize());
        processOneBlock (*plugin);

        const auto after = saveHostState (*plugin);
        const auto xmlBefore = pluginXmlOf (before);
        const auto xmlAfter = pluginXmlOf (after);
        ASSERT_NE (xmlAfter, nullptr);
        EXPECT_TRUE (sameRestoredContent (*xmlBefore, *xmlAfter));
        // Parameter values must match exactly, not within a tolerance.
        EXPECT_EQ (parameterValues (*plugin), valuesBefore);
    }
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
