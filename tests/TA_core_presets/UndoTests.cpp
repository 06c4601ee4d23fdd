/*
 * Checks that preset loads started with startLoadPresetAction become steps of the processor's undo
 * manager, so undo and redo walk back and forth between loaded presets by id and name. The fixture
 * writes two user presets, lets the setup loads happen, then clears the undo history so each test
 * starts with nothing to undo. The tests check that undo brings back values edited after a load,
 * along with the modified mark. Earlier states that no preset can reproduce are restored from the
 * stored parameters, while a stock preset is loaded again through the stock loader. Restoring an
 * earlier saved state with loadState runs the hooks and ignores the exclusion list.
 */
#include "PresetHarness.h"

namespace
{
using namespace ta::test;

// Two user presets: "Clean" (gain 2, id 3, the newer) and "Drive" (gain 8, id 4).
class UndoablePresetLoads : public PresetTest
{
protected:
    void SetUp() override
    {
        PresetTest::SetUp();
        // The wait makes Clean's creation time strictly later than Drive's; without it both files
        // could carry the same time and their order in the list would be left to chance.
        const auto drive = writePreset ("Drive.xml", { { "Amp-Gain", 8.0f }, { "Input-Volume", 1.0f } });
        ASSERT_TRUE (waitUntilNewerThan (drive));
        writePreset ("Clean.xml", { { "Amp-Gain", 2.0f }, { "Input-Volume", -1.0f } });
        manager.setupAllPresets();
        ASSERT_EQ (manager.getPresetList(), (juce::StringArray { "Clean", "Drive" }));
        undo = &processor.getUndoManager();
        undo->clearUndoHistory();
    }

    // The last check proves the "being loaded" flag is cleared again after every load, undo and
    // redo, not just set during it.
    void expectPreset (int id, const juce::String& display, float gain)
    {
        EXPECT_EQ (manager.currentPresetId, id);
        EXPECT_EQ (manager.getDisplayPresetName(), display);
        EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), gain);
        EXPECT_FALSE ((bool) manager.stateTree.getProperty (StateAndPresetManager::isPresetBeingLoadedId));
    }

    juce::UndoManager* undo = nullptr;
};

TEST_F (UndoablePresetLoads, UndoAndRedoStepThroughLoadsByIdAndName)
{
    // loadPreset is called directly rather than through an action, so it adds no undo step;
    // clearing stockLoads afterwards means later checks see only the stock loads caused by undo.
    manager.loadPreset (1, manager.defaultPresetName);
    manager.stockLoads.clear();
    EXPECT_FALSE (undo->canUndo());

    manager.startLoadPresetAction (3, "Clean");
    EXPECT_TRUE (undo->canUndo()) << "undo is possible right after the first load";
    EXPECT_EQ (undo->getUndoDescription(), "Load preset");
    expectPreset (3, "Clean", 2.0f);

    manager.startLoadPresetAction (4, "Drive");
    expectPreset (4, "Drive", 8.0f);

    ASSERT_TRUE (undo->undo());
    expectPreset (3, "Clean", 2.0f);
    EXPECT_TRUE (manager.stockLoads.isEmpty());

    ASSERT_TRUE (undo->undo());
    // Undoing the first action goes back to the default preset, which is reloaded through the
    // stock loader and brings its gain of 6.3.
    expectPreset (1, "Default Preset", 6.3f);
    EXPECT_EQ (manager.stockLoads, (juce::StringArray { "Default Preset" })) << "through the product's loader";
    EXPECT_FALSE (undo->canUndo());

    ASSERT_TRUE (undo->redo());
    expectPreset (3, "Clean", 2.0f);
    ASSERT_TRUE (undo->redo());
    expectPreset (4, "Drive", 8.0f);
    EXPECT_FALSE (undo->canRedo());

    // None of the change messages of loads and undo marks the preset as modified.
    undo->dispatchPendingMessages();
    EXPECT_FALSE (manager.presetWasModified);
}

TEST_F (UndoablePresetLoads, UndoAfterEditsBringsTheEditedSoundBack)
{
    manager.loadPreset (1, manager.defaultPresetName);
    manager.startLoadPresetAction (3, "Clean");
    // Editing after the load marks Clean as modified, so its display name gains a "*".
    processor.edit ("Amp-Gain", 5.0f);
    processor.edit ("Input-Volume", -4.0f);
    ASSERT_EQ (manager.getDisplayPresetName(), "Clean*");

    manager.startLoadPresetAction (4, "Drive");
    expectPreset (4, "Drive", 8.0f);

    ASSERT_TRUE (undo->undo());
    // Undo restores the edited values (gain 5, volume -4), not the file's values (gain 2, volume
    // -1), and the modified flag comes back with them.
    expectPreset (3, "Clean*", 5.0f);
    EXPECT_FLOAT_EQ (processor.get ("Input-Volume"), -4.0f);
    EXPECT_EQ (manager.getCurrentPresetName(), "Clean") << "the name itself carries no mark";
    EXPECT_TRUE (manager.presetWasModified);

    ASSERT_TRUE (undo->redo());
    expectPreset (4, "Drive", 8.0f);
    ASSERT_TRUE (undo->undo());
    expectPreset (3, "Clean*", 5.0f);
}

TEST_F (UndoablePresetLoads, UndoToAStateNoPresetCanBringBackRestoresThatState)
{
    struct Case
    {
        int id;
        const char* name;
        bool restoredFromState;
    };
    const Case cases[] = {
        { 0, "DEFAULT", true },    // nothing loaded yet
        { -1, "Outside", true },   // stored to a file outside the preset folder
        { 9, "Not Stock", true },  // an id no list knows
        { 4, "Vanished", true },   // a user id whose file is gone
        { 12, "Crunch", false },   // a stock preset of the product is loaded again
    };

    for (const auto& c : cases)
    {
        undo->clearUndoHistory();
        manager.stockLoads.clear();
        // These lines fake the state before the load by setting the id, snapshot name and flags
        // directly, so each case starts from a situation no ordinary load could produce.
        manager.currentPresetId = c.id;
        manager.aSnapshotPresetName = c.name;
        manager.aSnapshotWasModified = manager.presetWasModified = false;
        processor.set ("Amp-Gain", 4.0f);
        processor.set ("Input-Volume", -3.0f);

        manager.startLoadPresetAction (3, "Clean");
        expectPreset (3, "Clean", 2.0f);

        ASSERT_TRUE (undo->undo());
        EXPECT_EQ (manager.currentPresetId, c.id) << c.name;
        EXPECT_EQ (manager.getDisplayPresetName(), c.name);
        // Only a stock id the product knows, here 12, is reloaded as a preset; that reload sets
        // gain 8 instead of the 4 set above. Every other case gets back the exact values stored
        // before the load.
        if (c.restoredFromState)
        {
            EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 4.0f) << c.name;
            EXPECT_FLOAT_EQ (processor.get ("Input-Volume"), -3.0f) << c.name;
            EXPECT_TRUE (manager.stockLoads.isEmpty()) << c.name;
        }
        else
        {
            EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 8.0f) << c.name;
            EXPECT_EQ (manager.stockLoads, (juce::StringArray { c.name }));
        }
    }
}

TEST_F (UndoablePresetLoads, RestoringAnEarlierStateSkipsPresetExclusionsAndCallsTheHooks)
{
    int starts = 0, ends = 0;
    manager.onStateLoadingStart = [&] { ++starts; };
    manager.onStateLoadingEnd = [&] { ++ends; };
    // Amp-Gain is excluded from preset loading, but restoring a saved state must still bring back
    // its 4.
    manager.excludedFromLoading.add ("Amp-Gain");
    processor.set ("Gate-Threshold", -33.0f);
    processor.set ("Amp-Gain", 4.0f);

    juce::MemoryBlock earlier;
    manager.getStateInformation (earlier, true);
    processor.set ("Gate-Threshold", -80.0f);
    processor.set ("Amp-Gain", 1.0f);
    manager.aSnapshotPresetName = "Now";

    manager.loadState (earlier.getData(), (int) earlier.getSize());
    EXPECT_FLOAT_EQ (processor.get ("Gate-Threshold"), -33.0f);
    EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 4.0f);
    EXPECT_EQ (manager.aSnapshotPresetName, "Now") << "names and snapshots stay";
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (ends, 1);
    EXPECT_FALSE (manager.ignoreUndoManagerChanges);

    // Four bytes that are not a valid state change no parameter; they only log an error and still
    // leave ignoreUndoManagerChanges cleared.
    manager.loadState ("junk", 4);
    EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 4.0f);
    EXPECT_FALSE (manager.ignoreUndoManagerChanges);
    EXPECT_TRUE (log.has ("Error: "));
}
} // namespace
