/*
 * Checks the processor's saved state end to end: the layout of the saved XML and a full round trip
 * into a fresh processor. It also covers defaults for missing attributes, the log lines and editor
 * hook of a load, conversion of the older layout with its stored response paths, restoring saved
 * graph nodes by id, and the product's extra data carried as childState. StateProbe is used to
 * save, load and inspect; LogCapture collects log lines to check. nonDefaults gives one value per
 * parameter, so a round trip that drops any of them shows.
 */
#include "StateTestHelpers.h"

#include <sys/stat.h>

using namespace statetest;
using namespace TarvikAudio::Core;

namespace
{
struct PlainValue
{
    const juce::ParameterID* id;
    float value; // far from the default, on the parameter's step grid
};

// Ten entries match the ten PARAMETERS children the layout test expects, so every saved parameter
// is covered.
const PlainValue nonDefaults[] = {
    { &Params::INPUT_GAIN_ID, 5.5f },
    { &Params::OUTPUT_GAIN_ID, -3.2f },
    { &Params::GATE_ON_ID, 0.0f },
    { &Params::GATE_MODE_ID, 1.0f },
    { &Params::GATE_THRESHOLD_ID, -40.0f },
    { &PLUGIN_BYPASS_INVERSE_ID, 0.0f },
    { &TarvikProcessorBase::DspQualityParamId, 0.0f },
    { &MAIN_GAIN_ID, 7.3f },
    { &CHANNEL_ID, 0.0f },
    { &PEDAL_ID, 0.0f },
};

TEST (HostState, SavedBlockHasTheDocumentedLayout)
{
    StateProbe p;
    const auto xml = p.savedXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TorvaneState");

    // StringArray equality compares in order, so the attribute names and their order must both
    // match. A fresh processor has no user response, so customIrWavData is empty.
    const juce::StringArray expectedAttributes { "versionNumber", "uiWidth", "monoOn", "cabIrValue", "ultraQualityOn",
                                                 "customIrPath", "customIrWavData", "customIrSampleRate" };
    juce::StringArray attributes;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        attributes.add (xml->getAttributeName (i));
    EXPECT_EQ (attributes, expectedAttributes);
    EXPECT_EQ (xml->getStringAttribute ("versionNumber"), "1.0.246");
    EXPECT_EQ (xml->getStringAttribute ("customIrWavData"), "");

    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "FILTERGRAPH");
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), 10);
}

TEST (HostState, RoundTripRestoresEverythingInAFreshProcessor)
{
    TemporaryFolder temp;
    const auto irFile = temp.folder.getChildFile ("room.wav");
    const auto ir = decayingNoise (2, 22050, 3);
    // A stereo response of 22050 samples, half a second at 44.1 kHz.
    ASSERT_TRUE (writeWav (irFile, ir, 44100.0, 32));

    StateProbe a;
    for (const auto& v : nonDefaults)
        a.setPlainValue (*v.id, v.value);
    a.uiWidth = 1234;
    // Flips whatever mono setting the processor starts with, so the check holds for either
    // default.
    a.setMonoOn (! a.getIsMono());
    // Setting the path loads the file and selects the user response, which is choice 2.
    ASSERT_TRUE (a.setCustomIRPath (irFile.getFullPathName()));
    ASSERT_EQ (a.cabIrValue.load(), 2);

    // Module settings reach the modules through "GuiState" and travel in their own states.
    auto& gui = a.getGuiState();
    gui.setProperty (TorvaneVexaModule::vexaDriveId, 33.0f, nullptr);
    gui.setProperty (TorvaneVexaModule::vexaOutBoostId, 1.7f, nullptr);
    gui.setProperty (TorvaneVexaModule::vexaAmountId, 0.65f, nullptr);
    gui.setProperty (TorvaneCabModule::convolutionOutId, -2.5f, nullptr);
    gui.setProperty (TorvaneAmpModule::ampDspOutId, 1.5f, nullptr);
    gui.setProperty (TorvaneAmpModule::ampClipperInId, -4.0f, nullptr);
    gui.setProperty (TorvaneAmpModule::ampClipperOutId, 2.0f, nullptr);

    // The module states are taken after the GUI edits, to compare with the states b restores from
    // the block.
    const auto saved = a.save();
    const auto statesA = a.moduleStates();

    StateProbe b;
    b.load (saved);

    for (const auto& v : nonDefaults)
        EXPECT_NEAR (b.plainValue (*v.id), v.value, 1e-4f) << v.id->getParamID();
    EXPECT_EQ (b.uiWidth, 1234);
    EXPECT_EQ (b.getIsMono(), a.getIsMono());
    EXPECT_EQ (b.cabIrValue.load(), 2);
    EXPECT_FALSE (b.getIsUltraQualityOn());
    EXPECT_EQ (b.irPath(), irFile.getFullPathName());
    // The rate comes from the file, not from any rate the processor runs at.
    EXPECT_EQ (b.irSampleRate(), 44100.0);
    {
        // The stored form keeps channel 0 only, at 32 bits: bit for bit.
        const juce::ScopedLock lock (b.customIrLock);
        ASSERT_EQ (b.customIrBuffer.getNumChannels(), 1);
        ASSERT_EQ (b.customIrBuffer.getNumSamples(), 22050);
        for (int i = 0; i < 22050; ++i)
            ASSERT_EQ (b.customIrBuffer.getSample (0, i), ir.getSample (0, i)) << i;
    }

    EXPECT_EQ (b.moduleStates(), statesA);
    // Saving b again must give the XML that a saved, so a second round trip changes nothing.
    const auto again = b.savedXml();
    const auto first = StateProbe::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (again->isEquivalentTo (first.get(), false));
}

// A bare TorvaneState is loaded, with and without versionNumber. The defaults must then be width
// 1000, mono on, cabinet 0, ultra quality on and no response. Without a version, the block takes
// the legacy way, as the log shows.
TEST (HostState, MissingAttributesTakeTheirDefaults)
{
    for (const bool withVersion : { true, false })
    {
        SCOPED_TRACE (withVersion ? "versionNumber only" : "no attribute at all");
        TemporaryFolder temp;
        const auto irFile = temp.folder.getChildFile ("ir.wav");
        ASSERT_TRUE (writeWav (irFile, decayingNoise (1, 4800, 1), 48000.0));

        StateProbe p;
        // Starts from the opposite of each expected default, so every default must really be
        // applied by the load.
        p.uiWidth = 700;
        p.setMonoOn (false);
        p.setUltraQualityOn (false);
        ASSERT_TRUE (p.setCustomIRPath (irFile.getFullPathName()));

        LogCapture log;
        juce::XmlElement state ("TorvaneState");
        if (withVersion)
            state.setAttribute ("versionNumber", "1.0.246");
        p.load (state);

        EXPECT_EQ (p.uiWidth, 1000);
        EXPECT_TRUE (p.getIsMono());
        EXPECT_EQ (p.cabIrValue.load(), 0);
        EXPECT_TRUE (p.getIsUltraQualityOn());
        EXPECT_EQ (p.irSampleRate(), 0.0);
        EXPECT_EQ (p.irNumSamples(), 0);
        EXPECT_EQ (p.irPath(), "");
        EXPECT_EQ (log.has ("Loading legacy state"), ! withVersion);
        // The conversion always makes a parameter tree, an empty one here.
        EXPECT_TRUE (log.has (juce::String ("Loading param tree, found: ") + (withVersion ? "no" : "yes")));
        EXPECT_TRUE (log.has ("Loading graph state, found: no"));
        EXPECT_FALSE (p.isSuspended());
    }
}

// A load calls onSetStateUpdate once and logs its entry with a timestamp, then the parameter and
// graph steps. Saving logs its own entry line.
TEST (HostState, LoadingLogsItsStepsAndCallsTheEditorsHook)
{
    StateProbe a;
    const auto saved = a.save();

    StateProbe b;
    int hookCalls = 0;
    b.onSetStateUpdate = [&] { ++hookCalls; };
    LogCapture log;
    b.load (saved);

    EXPECT_EQ (hookCalls, 1);
    ASSERT_GE (log.lines.size(), 1);
    // The entry line must be the first line captured during the load.
    EXPECT_TRUE (log.lines[0].startsWith ("entering setStateInformation at "));
    // ISO 8601 with dividers, e.g. 2026-12-16T08:42:14.123+00:00
    EXPECT_TRUE (log.lines[0].fromFirstOccurrenceOf ("at ", false, false).matchesWildcard ("2*-*-*T*:*:*.*", false))
        << log.lines[0];
    EXPECT_TRUE (log.has ("Loading param tree, found: yes"));
    EXPECT_TRUE (log.has ("Loading graph state, found: yes"));
    EXPECT_TRUE (log.has ("Found Node of type: "));

    log.lines.clear();
    juce::MemoryBlock ignored;
    b.getStateInformation (ignored);
    EXPECT_TRUE (log.has ("entering getStateInformation (base torvane)"));
}

//==============================================================================
// The older layout: any root, "PARAM" children, the settings as attributes, and only a path for
// the user impulse response.

juce::XmlElement legacyState (int cabIrValue, const juce::String& path)
{
    // The root name is arbitrary here. The path is set only when one is given, so cases can leave
    // it out.
    juce::XmlElement old ("TorvaneKRV450Settings");
    old.setAttribute ("uiWidth", 1500);
    old.setAttribute ("monoOn", 0);
    old.setAttribute ("cabIrValue", cabIrValue);
    old.setAttribute ("ultraQualityOn", 0);
    if (path.isNotEmpty())
        old.setAttribute ("customIrPath", path);

    auto* gain = old.createNewChildElement ("PARAM");
    gain->setAttribute ("id", MAIN_GAIN_ID.getParamID());
    gain->setAttribute ("value", 8.5);
    auto* broken = old.createNewChildElement ("PARAM");
    broken->setAttribute ("id", Params::INPUT_GAIN_ID.getParamID());
    // A value that is not a number, plus an unknown SOMETHINGELSE child, test that the conversion
    // skips what it cannot use.
    broken->setAttribute ("value", "nan");
    old.createNewChildElement ("SOMETHINGELSE")->setAttribute ("id", "ignored");
    return old;
}

TEST (LegacyState, ParametersAndSettingsAreConverted)
{
    StateProbe p;
    // INPUT_GAIN is set to 4 before loading, so the dropped "nan" must leave that value alone.
    p.setPlainValue (Params::INPUT_GAIN_ID, 4.0f);
    LogCapture log;
    p.load (legacyState (3, {}));

    EXPECT_NEAR (p.plainValue (MAIN_GAIN_ID), 8.5f, 1e-4f);
    EXPECT_NEAR (p.plainValue (Params::INPUT_GAIN_ID), 4.0f, 1e-4f); // "nan" is dropped
    EXPECT_EQ (p.uiWidth, 1500);
    EXPECT_FALSE (p.getIsMono());
    EXPECT_EQ (p.cabIrValue.load(), 3);
    EXPECT_FALSE (p.getIsUltraQualityOn());

    EXPECT_TRUE (log.has ("Loading legacy state"));
    EXPECT_TRUE (log.has ("old state:"));
    EXPECT_TRUE (log.has ("new state tree: "));
    EXPECT_FALSE (p.isSuspended());
}

TEST (LegacyState, StoredImpulseResponsePathsTable)
{
    TemporaryFolder temp;
    const auto wav = temp.folder.getChildFile ("cab.wav");
    ASSERT_TRUE (writeWav (wav, decayingNoise (2, 9600, 5), 48000.0));
    const auto missing = temp.folder.getChildFile ("gone.wav");
    const auto fifo = temp.folder.getChildFile ("pipe.wav");
    // mkfifo makes a named pipe: a path that exists but is no regular file. 0600 gives the owner
    // read and write.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = temp.folder.getChildFile ("folder.wav");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    struct Case
    {
        const char* what;
        int cab;
        juce::File file;
        int expectedCab;
        bool loaded;
        bool pathKept;
        bool openError;
    };
    // A selected response whose file is gone or unreadable falls back to choice 1, keeps its path
    // and sets the open error. An unselected one keeps its path only if the file loads. For
    // example, cab 0 with the file present still loads its 9600 samples.
    const Case cases[] = {
        { "selected, file gone", 2, missing, 1, false, true, true },
        { "not selected, file gone", 0, missing, 0, false, false, false },
        { "not selected, file there", 0, wav, 0, true, true, false },
        { "selected, file there", 2, wav, 2, true, true, false },
        { "not selected, a pipe", 3, fifo, 3, false, false, false },
        { "selected, a pipe", 2, fifo, 1, false, true, true },
        { "not selected, a folder", 0, folder, 0, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StateProbe p;
        p.load (legacyState (c.cab, c.file.getFullPathName()));

        EXPECT_EQ (p.cabIrValue.load(), c.expectedCab);
        EXPECT_EQ (p.irSampleRate(), c.loaded ? 48000.0 : 0.0);
        EXPECT_EQ (p.irNumSamples(), c.loaded ? 9600 : 0);
        EXPECT_EQ (p.irPath(), c.pathKept ? c.file.getFullPathName() : juce::String());
        EXPECT_EQ (p.customIrOpenError.load(), c.openError);
        EXPECT_FALSE (p.isSuspended());
    }
}

TEST (LegacyState, ConversionOfABlockWithoutXmlGivesNothing)
{
    StateProbe p;
    LogCapture log;
    const char garbage[] = "not a state at all";
    // sizeof includes the terminating zero, so the block ends in one.
    EXPECT_EQ (p.setLegacyStateInformation (garbage, (int) sizeof (garbage)), nullptr);
    EXPECT_TRUE (log.has ("Error: oldStateXml is null. Can not load state."));
}

//==============================================================================
TEST (GraphState, SavedNodesReachLiveNodesByIdAndOthersAreOnlyLogged)
{
    StateProbe a;
    a.getGuiState().setProperty (TorvaneVexaModule::vexaDriveId, 41.0f, nullptr);
    // The drive is set to 41 so that a's module states differ from a fresh processor's.
    auto xml = a.savedXml();
    const auto statesA = a.moduleStates();

    // One more saved node, with an id the live graph does not have.
    auto* graph = xml->getChildByName ("FILTERGRAPH");
    ASSERT_NE (graph, nullptr);
    auto* extra = graph->createNewChildElement ("FILTER");
    const auto addProperty = [extra] (const char* name, const char* type, const juce::String& value)
    {
        auto* p = extra->createNewChildElement ("PROPERTY");
        p->setAttribute ("name", name);
        p->setAttribute ("type", type);
        p->setAttribute ("value", value);
    };
    // No live node has these ids, so the saved node is only logged, and the live graph keeps its 5
    // nodes with a's states.
    addProperty ("uid", "int", "9");
    addProperty ("factoryId", "int", "4");
    addProperty ("nodeInstanceId", "int", "7");

    StateProbe b;
    LogCapture log;
    b.load (*xml);

    EXPECT_EQ (b.moduleStates(), statesA);
    EXPECT_TRUE (log.has ("Node not found in graph. Factory ID: 4 Instance ID: 7"));
    EXPECT_EQ (b.getProcessorGraph()->graph.getNumNodes(), 5);

    juce::XmlElement other ("NOTAGRAPH");
    log.lines.clear();
    // An element that is no graph only logs and changes nothing.
    b.loadGraphState (other);
    EXPECT_TRUE (log.has ("No graph state found in XML"));
}

//==============================================================================
// A product that stores extra data.
struct ChildStateProbe : StateProbe
{
    // Saving hands out stored. Loading records each call and the bytes it received, and throws on
    // request to test that load keeps the exception inside.
    void getChildClassStateInformation (juce::MemoryBlock& block) override { block = stored; }
    void setChildClassStateInformation (const void* data, int size) override
    {
        ++calls;
        received = juce::MemoryBlock (data, (size_t) size);
        if (throwOnLoad)
            throw std::runtime_error ("product hook failed");
    }

    juce::MemoryBlock stored, received;
    int calls = 0;
    bool throwOnLoad = false;
};

TEST (ChildState, TravelsAsABlockAndOnlyWhenItHoldsBytes)
{
    ChildStateProbe a;
    // With nothing stored, the block gets no childState attribute at all.
    EXPECT_FALSE (a.savedXml()->hasAttribute ("childState"));

    // A zero byte and 0xff are included, so any text or sign handling would show in the round
    // trip.
    const char bytes[] = { 1, 2, 3, 0, 5, (char) 0xff };
    a.stored = juce::MemoryBlock (bytes, sizeof (bytes));
    const auto saved = a.save();
    EXPECT_TRUE (StateProbe::getXmlFromBinary (saved.getData(), (int) saved.getSize())->hasAttribute ("childState"));

    ChildStateProbe b;
    b.load (saved);
    EXPECT_EQ (b.calls, 1);
    EXPECT_EQ (b.received, a.stored);

    // Text that does not decode, or decodes to nothing, never reaches the hook.
    for (const char* text : { "-1.AAAA", "4000000000.AAAA", "0.", "garbage" })
    {
        ChildStateProbe c;
        auto xml = a.savedXml();
        xml->setAttribute ("childState", text);
        c.load (*xml);
        EXPECT_EQ (c.calls, 0) << text;
    }
}

TEST (ChildState, AnExceptionFromTheProductStaysInside)
{
    ChildStateProbe a;
    a.stored = juce::MemoryBlock ("abc", 3);
    const auto saved = a.save();

    ChildStateProbe b;
    b.throwOnLoad = true;
    LogCapture log;
    // The hook is called once and throws. The load catches it, logs that it stopped, and
    // processing is not left suspended.
    EXPECT_NO_THROW (b.load (saved));
    EXPECT_EQ (b.calls, 1);
    EXPECT_FALSE (b.isSuspended());
    EXPECT_TRUE (log.has ("Error: loading the state stopped"));
}
} // namespace
