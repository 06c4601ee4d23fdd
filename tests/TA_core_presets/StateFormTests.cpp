/*
 * Tests the two state forms the manager writes and reads. The host form holds every parameter,
 * both snapshots and the manager's attributes. The preset form holds only the parameters minus
 * excludedFromSaving, and it is the form preset files use. Round trips go from getStateInformation
 * into a fresh HarnessProcessor and manager. Further tests cover missing attributes, damaged
 * input, changes wrapped in gestures, the loading flag and hooks, switching and duplicating
 * snapshots, and how undo transactions drive the modified mark.
 */
#include "PresetHarness.h"

namespace
{
using namespace ta::test;
using StateForms = PresetTest;

// Returns attribute names in stored order, so tests can check the order as well as which names are
// present.
juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));
    return names;
}

juce::StringArray childTags (const juce::XmlElement& e)
{
    juce::StringArray tags;
    for (auto* c : e.getChildIterator())
        tags.add (c->getTagName());
    return tags;
}

// Returns the first direct PARAM child whose id matches, or nullptr when there is none.
const juce::XmlElement* paramWithId (const juce::XmlElement& params, const juce::String& id)
{
    for (auto* c : params.getChildWithTagNameIterator ("PARAM"))
        if (c->getStringAttribute ("id") == id)
            return c;
    return nullptr;
}

// A sequence of events for one parameter holds a single change, inside a gesture.
void expectChangeInsideGesture (const std::vector<ParameterEvent>& events, int index)
{
    // Keeps only this parameter's events, in the order they arrived. The result must be exactly
    // begin, change, end, so a change outside a gesture or a second change fails the check.
    std::vector<ParameterEvent::Kind> kinds;
    for (auto& e : events)
        if (e.index == index)
            kinds.push_back (e.kind);
    const std::vector<ParameterEvent::Kind> expected { ParameterEvent::begin, ParameterEvent::change, ParameterEvent::end };
    EXPECT_EQ (kinds, expected) << "parameter " << index;
}

int indexOf (HarnessProcessor& p, const juce::String& id)
{
    // Returns the index in the processor's parameter list, which is the value the listener records
    // in ParameterEvent.
    return p.apvts.getParameter (id)->getParameterIndex();
}

TEST_F (StateForms, HostFormIsTheBinaryWrapperWithSnapshotsAndAttributesInOrder)
{
    manager.currentPresetId = 4;
    manager.lastUIWidth = 1200;
    manager.aSnapshotPresetName = "Lead";
    manager.bSnapshotPresetName = "Rhythm";
    manager.presetWasModified = true;
    manager.aSnapshotWasModified = true;
    manager.excludedFromSaving.add ("Amp-Gain"); // the host form keeps everything

    juce::MemoryBlock block;
    // The second argument, true, asks for the host form.
    manager.getStateInformation (block, true);

    ASSERT_GT (block.getSize(), 8u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (block.getData()), 0x21324356u) << "binary wrapper, not XML text";

    const auto xml = parseBlock (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "STATE");
    // Children and attributes must appear in exactly this order.
    EXPECT_EQ (childTags (*xml), (juce::StringArray { "PARAMETERS", "aSnapshot", "bSnapshot" }));
    EXPECT_EQ (attributeNames (*xml), (juce::StringArray { "PresetID", "lastUIWidth", "presetWasModified", "currentSnapshotIsA",
                                                            "aSnapshotPresetName", "bSnapshotPresetName",
                                                            "aSnapshotWasModified", "bSnapshotWasModified" }));
    // Flags are written as 1 and 0. currentSnapshotIsA is 1 because A is active by default, and
    // bSnapshotWasModified is 0 because only A's flag was set.
    const juce::StringArray values { "4", "1200", "1", "1", "Lead", "Rhythm", "1", "0" };
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ (xml->getAttributeValue (i), values[i]) << xml->getAttributeName (i);

    const auto* params = xml->getChildByName ("PARAMETERS");
    EXPECT_EQ (params->getStringAttribute ("PresetName"), "Lead");
    // All five parameters are present, Amp-Gain included even though it is excluded from saving,
    // and Amp-Gain still holds its default of 6.3.
    EXPECT_EQ (params->getNumChildElements(), 5);
    ASSERT_NE (paramWithId (*params, "Amp-Gain"), nullptr);
    EXPECT_NEAR (paramWithId (*params, "Amp-Gain")->getDoubleAttribute ("value"), 6.3, 1e-6);
}

TEST_F (StateForms, PresetFormHasParametersOnlyWithoutExcludedIds)
{
    // No-Such-Id names no parameter and has no effect. The two real exclusions bring five
    // parameters down to three.
    manager.excludedFromSaving.addArray ({ "Amp-Gain", "Input-Volume", "No-Such-Id" });
    // With B active, the PresetName attribute comes from B's name.
    manager.currentSnapshotIsA = false;
    manager.bSnapshotPresetName = "Bright";

    juce::MemoryBlock block;
    manager.getStateInformation (block, false);
    const auto xml = parseBlock (block);
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "STATE");
    // The preset form carries none of the host attributes and no snapshot children.
    EXPECT_EQ (xml->getNumAttributes(), 0);
    EXPECT_EQ (childTags (*xml), (juce::StringArray { "PARAMETERS" }));
    const auto* params = xml->getChildByName ("PARAMETERS");
    EXPECT_EQ (params->getStringAttribute ("PresetName"), "Bright");
    EXPECT_EQ (paramWithId (*params, "Amp-Gain"), nullptr);
    EXPECT_EQ (paramWithId (*params, "Input-Volume"), nullptr);
    EXPECT_NE (paramWithId (*params, "Gate-Threshold"), nullptr);
    EXPECT_EQ (params->getNumChildElements(), 3);
}

TEST_F (StateForms, HostFormRoundTripRestoresSnapshotsNamesFlagsAndIds)
{
    // A keeps gain 2 once the switch to B stores it, and the edits that follow become B's live
    // state at save time.
    processor.set ("Amp-Gain", 2.0f);
    manager.switchToSnapshot (StateAndPresetManager::B); // A keeps gain 2
    processor.set ("Amp-Gain", 9.0f);
    processor.set ("Gate-Threshold", -30.0f);
    manager.currentPresetId = 7;
    manager.lastUIWidth = 900;
    manager.aSnapshotPresetName = "Clean";
    manager.bSnapshotPresetName = "Drive";
    manager.presetWasModified = true;
    manager.bSnapshotWasModified = true;

    juce::MemoryBlock block;
    manager.getStateInformation (block, true);

    HarnessProcessor other;
    HarnessManager restored (other);
    // Makes an undoable edit on the target and moves its Input-Volume off the default. The load
    // must wipe that history and put the value back.
    other.getUndoManager().beginNewTransaction ("Edit");
    other.set ("Input-Volume", 5.0f);
    other.apvts.copyState();
    ASSERT_TRUE (other.getUndoManager().canUndo());

    EXPECT_TRUE (restored.setStateInformation (block.getData(), (int) block.getSize(), true, {}));

    EXPECT_FALSE (restored.currentSnapshotIsA.load());
    EXPECT_FLOAT_EQ (other.get ("Amp-Gain"), 9.0f);
    EXPECT_FLOAT_EQ (other.get ("Gate-Threshold"), -30.0f) << "the host form restores the threshold";
    // The source never moved Input-Volume, so the load returns it from 5 to its default of 0.
    EXPECT_FLOAT_EQ (other.get ("Input-Volume"), 0.0f);
    EXPECT_EQ (restored.currentPresetId, 7);
    EXPECT_EQ (restored.lastUIWidth, 900);
    EXPECT_EQ (restored.aSnapshotPresetName, "Clean");
    EXPECT_EQ (restored.bSnapshotPresetName, "Drive");
    EXPECT_FALSE (restored.aSnapshotWasModified);
    EXPECT_TRUE (restored.bSnapshotWasModified);
    // B is active and marked modified, so the display shows B's name with the mark.
    EXPECT_EQ (restored.getDisplayPresetName(), "Drive*");
    EXPECT_FALSE (other.getUndoManager().canUndo()) << "a host load clears the undo history";

    // The inactive snapshot came from its own child.
    restored.switchToSnapshot (StateAndPresetManager::A);
    // Switching back brings the 2 held in A's snapshot.
    EXPECT_FLOAT_EQ (other.get ("Amp-Gain"), 2.0f);
    EXPECT_TRUE (restored.currentSnapshotIsA.load());
}

TEST_F (StateForms, HostFormDefaultsWhenAttributesAreMissing)
{
    // A STATE with an empty PARAMETERS element and no attributes at all.
    juce::XmlElement state ("STATE");
    state.createNewChildElement ("PARAMETERS");
    const auto block = toBlock (state);

    manager.currentSnapshotIsA = false;
    manager.lastUIWidth = 700;
    manager.currentPresetId = 5;
    manager.aSnapshotPresetName = "Keep A";
    manager.aSnapshotWasModified = true;

    // With no attributes present, currentSnapshotIsA falls back to true, the width to 1350, the id
    // to 0 and A's modified flag to false, while the names stay as they were.
    EXPECT_TRUE (manager.setStateInformation (block.getData(), (int) block.getSize(), true, {}));
    EXPECT_TRUE (manager.currentSnapshotIsA.load());
    EXPECT_EQ (manager.lastUIWidth, 1350);
    EXPECT_EQ (manager.currentPresetId, 0);
    EXPECT_EQ (manager.aSnapshotPresetName, "Keep A") << "names change only when stored";
    EXPECT_FALSE (manager.aSnapshotWasModified);
}

TEST_F (StateForms, PresetFormRoundTripKeepsTheGateThresholdAndNamesTheSnapshot)
{
    // Gate-Mode 1.0 selects the second choice, Hard.
    processor.set ("Amp-Gain", 3.5f);
    processor.set ("Gate-Mode", 1.0f);
    processor.set ("Gate-Threshold", -20.0f);
    juce::MemoryBlock block;
    manager.getStateInformation (block, false);

    HarnessProcessor other;
    HarnessManager loaded (other);
    other.set ("Gate-Threshold", -90.0f);
    // Both modified flags are set so the test can see the preset load clear them.
    loaded.aSnapshotWasModified = true;
    loaded.presetWasModified = true;

    // false selects the preset form, and "Warm" becomes the name of the loaded snapshot.
    EXPECT_TRUE (loaded.setStateInformation (block.getData(), (int) block.getSize(), false, "Warm"));
    EXPECT_FLOAT_EQ (other.get ("Amp-Gain"), 3.5f);
    EXPECT_FLOAT_EQ (other.get ("Gate-Mode"), 1.0f);
    EXPECT_FLOAT_EQ (other.get ("Gate-Threshold"), -90.0f) << "a preset never moves the gate threshold";
    EXPECT_EQ (loaded.getDisplayPresetName(), "Warm");
    EXPECT_FALSE (loaded.presetWasModified);
    EXPECT_FALSE (loaded.aSnapshotWasModified);

    EXPECT_TRUE (loaded.setStateInformation (block.getData(), (int) block.getSize(), false, {}));
    EXPECT_EQ (loaded.getCurrentPresetName(), "Default") << "an empty name becomes \"Default\"";
}

TEST_F (StateForms, LoadsGoThroughGesturesKeepMissingValuesAndIgnoreUnknownIds)
{
    struct Case
    {
        bool hostForm;
        juce::StringArray excludedFromLoading;
        float expectedGain, expectedInput;
    };
    // In both forms the values for Amp-Gain and Input-Volume are applied. excludedFromLoading
    // keeps Amp-Gain at its default of 6.3 only in the third case, the preset form.
    const Case cases[] = {
        { true, {}, 1.5f, -6.0f },
        { false, {}, 1.5f, -6.0f },
        { false, { "Amp-Gain" }, 6.3f, -6.0f }, // exclusions apply to preset files only
        { true, { "Amp-Gain" }, 1.5f, -6.0f },
    };

    for (const auto& c : cases)
    {
        HarnessProcessor p;
        HarnessManager m (p);
        m.excludedFromLoading = c.excludedFromLoading;
        // Gate-Mode is set before the events are cleared and is absent from the element, so any
        // event for it would have to come from the load.
        p.set ("Gate-Mode", 1.0f);

        juce::XmlElement state ("STATE");
        auto* params = state.createNewChildElement ("PARAMETERS");
        const auto addParam = [params] (const char* id, const char* value)
        {
            auto* e = params->createNewChildElement ("PARAM");
            e->setAttribute ("id", id);
            if (value != nullptr)
                e->setAttribute ("value", value);
        };
        addParam ("Amp-Gain", "1.5");
        addParam ("Input-Volume", "-6");
        addParam ("Gate-Enable", nullptr); // no value: keeps its own
        addParam ("Removed-Param", "3");   // no longer a parameter
        const auto block = toBlock (state);

        p.events.clear();
        EXPECT_TRUE (m.setStateInformation (block.getData(), (int) block.getSize(), c.hostForm, "X"));

        EXPECT_FLOAT_EQ (p.get ("Amp-Gain"), c.expectedGain);
        EXPECT_FLOAT_EQ (p.get ("Input-Volume"), c.expectedInput);
        EXPECT_FLOAT_EQ (p.get ("Gate-Mode"), 1.0f) << "missing from the element: unchanged";
        EXPECT_FLOAT_EQ (p.get ("Gate-Enable"), 1.0f);
        expectChangeInsideGesture (p.events, indexOf (p, "Input-Volume"));
        // Amp-Gain's events are checked only where the load changed it. When it is excluded it
        // stays at 6.3, and its events are left unchecked.
        if (c.expectedGain != 6.3f)
            expectChangeInsideGesture (p.events, indexOf (p, "Amp-Gain"));
        for (auto& e : p.events)
            EXPECT_NE (e.index, indexOf (p, "Gate-Mode"));
    }
}

TEST_F (StateForms, DamagedStateChangesNothingAndIsReported)
{
    juce::XmlElement otherRoot ("OTHER");
    otherRoot.createNewChildElement ("PARAMETERS");

    // A host element that would switch snapshots, but has no parameters.
    juce::XmlElement noParameters ("STATE");
    noParameters.setAttribute ("currentSnapshotIsA", 0);
    noParameters.setAttribute ("aSnapshotPresetName", "Changed");
    auto* a = noParameters.createNewChildElement ("aSnapshot");
    auto* gain = a->createNewChildElement ("PARAM");
    gain->setAttribute ("id", "Amp-Gain");
    gain->setAttribute ("value", 1.0);

    const juce::MemoryBlock garbage ("not a state at all", 18);
    // Each block is damaged in a different way: bytes that are not a state, a wrapper with the
    // wrong root, a STATE without PARAMETERS, an empty block, and the malformed deeply nested
    // text.
    const juce::MemoryBlock cases[] = { garbage, toBlock (otherRoot), toBlock (noParameters), juce::MemoryBlock(),
                                        wrapXmlText (malformedTagBeforeDeepNesting()) };

    for (bool hostForm : { true, false })
    {
        for (const auto& block : cases)
        {
            HarnessProcessor p;
            HarnessManager m (p);
            LogCapture lines;
            int ends = 0;
            // Counts calls to the end hook. A failed preset-form load still calls it once, while a
            // failed host-form load never does.
            m.onStateLoadingEnd = [&ends] { ++ends; };
            p.set ("Amp-Gain", 4.0f);
            m.aSnapshotPresetName = "Before";
            // The flag is raised beforehand. A failed preset-form load clears it, and a failed
            // host-form load leaves it as it was.
            m.stateTree.setProperty (StateAndPresetManager::isPresetBeingLoadedId, true, nullptr);

            EXPECT_FALSE (m.setStateInformation (block.getData(), (int) block.getSize(), hostForm, "Name"));

            EXPECT_FLOAT_EQ (p.get ("Amp-Gain"), 4.0f);
            EXPECT_TRUE (m.currentSnapshotIsA.load());
            EXPECT_EQ (m.aSnapshotPresetName, "Before");
            // Neither loading flag may stay set after a failed load.
            EXPECT_FALSE (m.isLoadingHostState || m.isLoadingPreset);
            m.switchToSnapshot (StateAndPresetManager::B);
            EXPECT_FLOAT_EQ (p.get ("Amp-Gain"), 6.3f) << "snapshot B untouched";
            EXPECT_TRUE (lines.has ("Error: "));
            EXPECT_TRUE (lines.has ("StateAndPresetManager::setStateInformation took "));
            EXPECT_EQ (ends, hostForm ? 0 : 1);
            EXPECT_EQ ((bool) m.stateTree.getProperty (StateAndPresetManager::isPresetBeingLoadedId), hostForm);
        }
    }
}

TEST_F (StateForms, PresetLoadsRaiseAndClearTheBeingLoadedFlagAroundTheHooks)
{
    juce::StringArray calls;
    manager.onStateLoadingStart = [&]
    {
        // The expected "start:0" shows the being-loaded flag is still clear when the start hook
        // runs, and it is clear again once the load is done.
        calls.add ("start:" + manager.stateTree.getProperty (StateAndPresetManager::isPresetBeingLoadedId).toString());
    };
    manager.onStateLoadingEnd = [&] { calls.add ("end"); };

    juce::MemoryBlock block;
    manager.getStateInformation (block, false);
    manager.setStateInformation (block.getData(), (int) block.getSize(), false, "P");
    EXPECT_EQ (calls, (juce::StringArray { "start:0", "end" }));
    EXPECT_FALSE ((bool) manager.stateTree.getProperty (StateAndPresetManager::isPresetBeingLoadedId));

    calls.clear();
    manager.getStateInformation (block, true);
    manager.setStateInformation (block.getData(), (int) block.getSize(), true, {});
    EXPECT_TRUE (calls.isEmpty()) << "host loads do not call the preset hooks";
}

TEST_F (StateForms, SnapshotsSwitchAndDuplicate)
{
    processor.set ("Amp-Gain", 1.0f);
    manager.switchToSnapshot (StateAndPresetManager::B);
    EXPECT_FALSE (manager.currentSnapshotIsA.load());
    EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 6.3f) << "B was taken at construction";

    // Switching saves the live state into the active snapshot before loading the other one, so A
    // keeps 1 and B's 7 survives the switch back.
    processor.set ("Amp-Gain", 7.0f);
    manager.switchToSnapshot (StateAndPresetManager::A);
    EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 1.0f);
    manager.switchToSnapshot (StateAndPresetManager::B);
    EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 7.0f);

    manager.bSnapshotPresetName = "Bee";
    manager.bSnapshotWasModified = true;
    // Duplicating B copies its state, name and modified flag into A. The live state stays at B's
    // 7, which A now also holds.
    manager.duplicateSnapshot (StateAndPresetManager::B);
    EXPECT_EQ (manager.aSnapshotPresetName, "Bee");
    EXPECT_TRUE (manager.aSnapshotWasModified);
    EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 7.0f);
    manager.switchToSnapshot (StateAndPresetManager::A);
    EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 7.0f);
}

TEST_F (StateForms, InitialNamesAndDefaultPreset)
{
    // Before any preset is loaded the display shows DEFAULT, not the default preset's name.
    EXPECT_EQ (manager.getDisplayPresetName(), "DEFAULT");
    EXPECT_EQ (manager.defaultPresetName, "Default Preset");
    EXPECT_EQ (manager.resetPresetName, "Reset Everything");
    EXPECT_EQ (manager.currentPresetId, 0);

    processor.set ("Amp-Gain", 2.0f);
    // Names both snapshots after the default preset and copies the live gain of 2 into both.
    manager.initDefaultPreset();
    EXPECT_EQ (manager.aSnapshotPresetName, "Default Preset");
    EXPECT_EQ (manager.bSnapshotPresetName, "Default Preset");
    manager.switchToSnapshot (StateAndPresetManager::B);
    EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 2.0f) << "both snapshots hold the state after the default preset";
}

TEST_F (StateForms, ModifiedTrackingFollowsTransactionsAndTheLoadingFlag)
{
    auto& undo = processor.getUndoManager();

    // A transaction named "Load preset" counts as part of a load, so its change does not mark the
    // preset modified.
    undo.beginNewTransaction ("Load preset");
    processor.set ("Amp-Gain", 3.0f);
    processor.apvts.copyState();
    undo.dispatchPendingMessages();
    EXPECT_EQ (manager.getDisplayPresetName(), "DEFAULT") << "inside a preset load";

    // Raising the being-loaded flag keeps even an ordinary edit from marking the preset.
    manager.stateTree.setProperty (StateAndPresetManager::isPresetBeingLoadedId, true, nullptr);
    processor.edit ("Amp-Gain", 4.0f);
    EXPECT_FALSE (manager.presetWasModified) << "while a preset is being loaded";
    manager.stateTree.setProperty (StateAndPresetManager::isPresetBeingLoadedId, false, nullptr);

    // ignoreUndoManagerChanges is a third way to keep an edit from marking the preset.
    manager.ignoreUndoManagerChanges = true;
    processor.edit ("Amp-Gain", 5.0f);
    EXPECT_FALSE (manager.presetWasModified);
    manager.ignoreUndoManagerChanges = false;

    // Only an ordinary edit made with none of those conditions marks the preset and adds the
    // asterisk.
    processor.edit ("Amp-Gain", 6.0f);
    EXPECT_TRUE (manager.presetWasModified);
    EXPECT_EQ (manager.getDisplayPresetName(), "DEFAULT*");

    // B active and modified shows B's name with the mark; A's flag is its own.
    manager.currentSnapshotIsA = false;
    // presetWasModified is still true, yet the display shows no mark, because B's own modified
    // flag is false until modifiedCurrentPreset runs with B active.
    manager.bSnapshotPresetName = "Bee";
    EXPECT_EQ (manager.getDisplayPresetName(), "Bee");
    manager.modifiedCurrentPreset();
    EXPECT_EQ (manager.getDisplayPresetName(), "Bee*");

    // A snapshot switch in progress does not mark anything.
    manager.currentSnapshotIsA = true;
    manager.aSnapshotWasModified = false;
    manager.isSwitchingSnapshot = true;
    manager.modifiedCurrentPreset();
    EXPECT_FALSE (manager.aSnapshotWasModified);
}
} // namespace
