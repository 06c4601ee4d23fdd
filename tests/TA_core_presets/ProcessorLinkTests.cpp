/*
 * Checks how the processor base and the preset manager connect. Initializing the manager loads the
 * default preset into both snapshots, clears the undo history, and routes the start and end of a
 * load to the processor's flags. flipSectionState toggles one of five section states, and marks
 * the preset modified only when a manager is attached.
 */
#include "PresetHarness.h"

namespace
{
using namespace ta::test;
using ProcessorLink = PresetTest;

TEST_F (ProcessorLink, InitialisingConnectsTheManagerAndLoadsTheDefaultPreset)
{
    // An undoable edit made before initializing, so the test can see that initializing throws the
    // history away.
    processor.edit ("Amp-Gain", 3.0f);
    ASSERT_TRUE (processor.getUndoManager().canUndo());

    processor.initializeStateAndPresetManager (&manager);

    EXPECT_EQ (processor.getManager(), &manager);
    EXPECT_EQ (manager.aSnapshotPresetName, "Default Preset");
    EXPECT_EQ (manager.bSnapshotPresetName, "Default Preset");
    EXPECT_FALSE (processor.getUndoManager().canUndo()) << "the default preset starts a fresh history";

    // A preset load reaches the processor's flags through the manager's hooks.
    writePreset ("Any.xml", { { "Amp-Gain", 1.0f } });
    manager.setupAllPresets();
    EXPECT_FALSE (processor.loadStartedFlag() || processor.loadFinishedFlag());
    EXPECT_TRUE (manager.loadPreset (3, "Any"));
    EXPECT_TRUE (processor.loadStartedFlag());
    EXPECT_TRUE (processor.loadFinishedFlag());
}

TEST_F (ProcessorLink, FlipSectionStateTogglesAndMarksThePresetModified)
{
    struct Case
    {
        int index;
        bool flips;
    };
    // Indices 0 to 4 name the five sections, while -1 and 5 fall outside that range and must
    // change nothing.
    const Case cases[] = { { 0, true }, { 4, true }, { -1, false }, { 5, false } };

    for (bool withManager : { false, true })
    {
        HarnessProcessor p;
        HarnessManager m (p);
        if (withManager)
            p.initializeStateAndPresetManager (&m);

        for (const auto& c : cases)
        {
            bool before[5];
            for (int i = 0; i < 5; ++i)
                before[i] = p.sectionState (i);

            // Both flags are cleared before each flip, so any mark seen afterwards comes from that
            // flip alone.
            m.presetWasModified = m.aSnapshotWasModified = false;
            p.flipSectionState (c.index); // without a manager: only the state changes

            for (int i = 0; i < 5; ++i)
                EXPECT_EQ (p.sectionState (i), (c.flips && i == c.index) ? ! before[i] : before[i]) << c.index;
            EXPECT_EQ (m.presetWasModified, withManager && c.flips) << c.index;
            EXPECT_EQ (m.getDisplayPresetName().endsWith ("*"), withManager && c.flips);
        }
    }
}
} // namespace
