/*
 * Drives the preset bar and its dialogs through a test harness and checks the outcomes. It checks
 * the bar's menu, arrow stepping, undo and redo, A/B snapshots, the save, delete and Save As
 * paths, key handling, menu ticking and button colours. A fixture builds the bar on a 1000 by 600
 * parent after writing preset files, and the dialog sizes asserted below are derived from that
 * parent. Button clicks and edits only take effect once pending messages are dispatched, so most
 * steps call dispatchPendingMessages before asserting. Menu ids 1 and 2 are the fixed default and
 * reset entries, and user presets are numbered from 3 in menu order.
 */
#include "PresetHarness.h"

#include <MessageLoop.h>

namespace
{
using namespace ta::test;

// One item of a menu as the tests read it: id, text, enabled, ticked, submenu (or none).
struct MenuRow
{
    int id;
    juce::String text;
    bool enabled;
    bool hasSubMenu;
};

// Collects only the direct items of the menu. The iterator's second argument is false, so it does
// not descend into submenus; callers use subMenuNamed to go one level deeper.
std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.itemID, item.text, item.isEnabled, item.subMenu != nullptr });
    }
    return rows;
}

// Returns the first direct item whose text matches and that carries a submenu, or nullptr if there
// is none. An item with the right text but no submenu is passed over.
const juce::PopupMenu* subMenuNamed (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().text == name && it.getItem().subMenu != nullptr)
            return it.getItem().subMenu.get();
    return nullptr;
}

// Buttons deliver a triggered click through the message loop.
void click (juce::Button& button)
{
    // Button::triggerClick posts the click as a message rather than running it at once, so the
    // click reaches the button's handler only once the queue is dispatched.
    button.triggerClick();
    dispatchPendingMessages();
}

// A harness editor: the bar on a parent that its dialogs add themselves to.
class PresetBarTest : public PresetTest
{
protected:
    // Every test starts with the undo history cleared, so that the undo button starts disabled.
    // The parent is 1000 by 600, and the dialog geometry checks use those numbers.
    void SetUp() override
    {
        PresetTest::SetUp();
        parent.setSize (1000, 600);
        manager.stockDefaults = true;
        processor.getUndoManager().clearUndoHistory();
    }

    void TearDown() override
    {
        // The bar is destroyed while the manager still exists, so it can detach from the manager
        // (see DestroyingTheBarDetachesItFromTheManager). Messages still queued are delivered
        // before the base fixture tears down.
        bar.reset();
        dispatchPendingMessages();
        PresetTest::TearDown();
    }

    // Scans the preset folder and builds the bar over it.
    void makeBar (bool withUndoRedo = true)
    {
        // The preset folder is scanned first, so that the component built next sees every file
        // written before makeBar.
        manager.setupAllPresets();
        bar = manager.createPresetManagerComponent (parent, withUndoRedo);
        parent.addAndMakeVisible (*bar);
        bar->setBoundsFloat (0.0f, 0.0f, 1000.0f, 38.0f);
        // Populates the list so that tests can read the root menu straight after makeBar.
        bar->presetsAvailableChanged (false);
    }

    // Valid only after makeBar has created the bar.
    PresetList& list() { return bar->presetList; }

    // Writes the files one after another so their creation times order them (newest first).
    void writeInOrder (std::initializer_list<const char*> relativePaths)
    {
        juce::File previous;
        for (auto* path : relativePaths)
        {
            // Waits past the previous file's time before the next write, so no two files share a
            // creation time. Each file stores Amp-Gain at 1.0.
            if (previous != juce::File())
                ASSERT_TRUE (waitUntilNewerThan (previous));
            previous = writePreset (path, { { "Amp-Gain", 1.0f } });
        }
    }

    juce::Component parent;
    std::unique_ptr<PresetManagerComponent> bar;
};

TEST_F (PresetBarTest, MenuWithoutUserPresetsHasTheFixedEntriesAndAPlaceholder)
{
    makeBar();
    EXPECT_EQ (manager.presetBar, bar.get());

    // With no user presets there are seven rows: default (1), reset (2), a separator, the user
    // category, a separator, Save As (-2) and Open Folder (-3).
    const auto rows = rowsOf (*list().getRootMenu());
    ASSERT_EQ (rows.size(), 7u);
    EXPECT_EQ (rows[0].id, 1);
    EXPECT_EQ (rows[0].text, "Default Preset");
    EXPECT_EQ (rows[1].id, 2);
    EXPECT_EQ (rows[1].text, "Reset Everything");
    EXPECT_EQ (rows[2].text, "---");
    EXPECT_EQ (rows[3].text, "My Presets_category");
    EXPECT_TRUE (rows[3].hasSubMenu);
    EXPECT_EQ (rows[4].text, "---");
    EXPECT_EQ (rows[5].id, -2);
    EXPECT_EQ (rows[5].text, "Save As");
    EXPECT_EQ (rows[6].id, -3);
    EXPECT_EQ (rows[6].text, "Open Folder");

    // The empty user category holds one disabled placeholder with id -1, so it cannot be chosen as
    // a preset.
    const auto inner = rowsOf (*subMenuNamed (*list().getRootMenu(), "My Presets_category"));
    ASSERT_EQ (inner.size(), 1u);
    EXPECT_EQ (inner[0].id, -1);
    EXPECT_EQ (inner[0].text, "No user presets yet");
    EXPECT_FALSE (inner[0].enabled);

    EXPECT_EQ (bar->saveAsButton.getTxt(), "Save As...");
    EXPECT_EQ (bar->openFolderButton.getTxt(), "Open Preset Folder");
    EXPECT_EQ (bar->defaultPresetButton.getTxt(), "Default Preset");
}

TEST_F (PresetBarTest, ListTextsWhenEmptyOrNothingSelected)
{
    PresetList empty ("presets");
    EXPECT_EQ (empty.getTextWhenNoChoicesAvailable(), "No Presets");
    EXPECT_EQ (empty.getTextWhenNothingSelected(), "DEFAULT");
    EXPECT_EQ (empty.getName(), "presets");
}

TEST_F (PresetBarTest, FoldersBecomeCategoriesAndLoosePresetsFollowThem)
{
    // Expected layout: the Amps folder comes first as a category holding A (id 3) and B (id 4),
    // and the loose C follows it as id 5.
    writeInOrder ({ "Amps/B.xml", "Amps/A.xml", "C.xml" });
    makeBar();

    const auto* mine = subMenuNamed (*list().getRootMenu(), "My Presets_category");
    ASSERT_NE (mine, nullptr);
    const auto top = rowsOf (*mine);
    ASSERT_EQ (top.size(), 2u);
    EXPECT_EQ (top[0].text, "Amps_category");
    EXPECT_EQ (top[1].text, "C");
    EXPECT_EQ (top[1].id, 5);

    const auto amps = rowsOf (*subMenuNamed (*mine, "Amps_category"));
    ASSERT_EQ (amps.size(), 2u);
    EXPECT_EQ (amps[0].text, "A");
    EXPECT_EQ (amps[0].id, 3);
    EXPECT_EQ (amps[1].text, "B");
    EXPECT_EQ (amps[1].id, 4);
}

TEST_F (PresetBarTest, ArrowsStepAndWrapAsTheTableSays)
{
    // Without user presets: next from default resets, next from reset wraps to default.
    makeBar();
    // The selection is set without notification so no load starts. stockLoads is cleared
    // afterwards so that only the loads caused by switchPreset are counted.
    bar->setDefaultPreset();
    list().setSelectedId (1, juce::dontSendNotification);
    manager.stockLoads.clear();
    // Traced: next from id 1 (default) loads id 2 (reset), and next from id 2 wraps back to id 1.
    bar->switchPreset (true);
    EXPECT_EQ (manager.currentPresetId, 2);
    EXPECT_EQ (manager.stockLoads, (juce::StringArray { "Reset Everything" }));

    list().setSelectedId (2, juce::dontSendNotification);
    bar->switchPreset (true);
    EXPECT_EQ (manager.currentPresetId, 1);
    EXPECT_EQ (manager.stockLoads, (juce::StringArray { "Reset Everything", "Default Preset" }));
}

TEST_F (PresetBarTest, PreviousFromDefaultGoesToTheLastUserPreset)
{
    writeInOrder ({ "Amps/B.xml", "Amps/A.xml", "C.xml" });
    makeBar();
    list().setSelectedId (1, juce::dontSendNotification);

    // Previous from the default (id 1) wraps backwards to the last user item, C with id 5.
    bar->switchPreset (false);
    dispatchPendingMessages();
    EXPECT_EQ (list().getSelectedId(), 5);
    EXPECT_EQ (manager.currentPresetId, 5);
    EXPECT_EQ (manager.getCurrentPresetName(), "C");
    EXPECT_TRUE (bar->undoButton.isEnabled()) << "the load is one undoable step";

    bar->switchPreset (true);
    dispatchPendingMessages();
    EXPECT_EQ (manager.currentPresetId, 1) << "next from the last wraps to the default";
}

TEST_F (PresetBarTest, SameNameInTwoFoldersKeepsItsId)
{
    writeInOrder ({ "Second/Lead.xml", "First/Lead.xml" });
    makeBar();

    // Both files are named Lead. Selecting id 4 with synchronous notification loads it at once.
    list().setSelectedId (4, juce::sendNotificationSync);
    ASSERT_EQ (manager.currentPresetId, 4);
    ASSERT_EQ (manager.getCurrentPresetName(), "Lead");

    // Rebuilding the list must restore the selection by id 4, not by the first item whose text is
    // Lead.
    bar->presetsAvailableChanged (true);
    EXPECT_EQ (list().getSelectedId(), 4) << "the id decides between two items of one name";
}

TEST_F (PresetBarTest, AnEditShowsTheMarkerAndNextStepsFromTheCurrentId)
{
    writeInOrder ({ "Two.xml", "One.xml" });
    makeBar();
    list().setSelectedId (3, juce::sendNotificationSync);
    ASSERT_EQ (manager.getCurrentPresetName(), "One");

    // Editing a parameter after a load shows the name with a trailing asterisk. The list then has
    // no selected id (0), but the manager still remembers id 3.
    processor.edit ("Amp-Gain", 4.0f);
    dispatchPendingMessages();
    EXPECT_EQ (list().getText(), "One*");
    EXPECT_EQ (list().getSelectedId(), 0);

    // Next therefore steps from the manager's id 3 to 4 (Two), and the asterisk is gone once Two
    // is loaded.
    bar->switchPreset (true);
    dispatchPendingMessages();
    EXPECT_EQ (manager.currentPresetId, 4);
    EXPECT_EQ (manager.getCurrentPresetName(), "Two");
    EXPECT_EQ (list().getText(), "Two");
}

TEST_F (PresetBarTest, NoLoadStartsWhileUndoingOrSwitchingSnapshots)
{
    writeInOrder ({ "One.xml" });
    makeBar();
    // Runs the same selection once with each of the three busy flags raised. In every round, no
    // load may start and no undo step may be recorded.
    for (auto* flag : { &manager.isLoadingHostState, &manager.isLoadingPreset, &manager.isSwitchingSnapshot })
    {
        *flag = true;
        list().setSelectedId (3, juce::sendNotificationSync);
        *flag = false;
        EXPECT_FALSE (processor.getUndoManager().canUndo());
        EXPECT_NE (manager.currentPresetId, 3);
        // Clears the selection silently so that the next round's change to id 3 is a real change
        // and sends its notification.
        list().setSelectedId (0, juce::dontSendNotification);
    }
}

TEST_F (PresetBarTest, UndoAndRedoFollowTheHistoryWithoutStartingALoad)
{
    writeInOrder ({ "Two.xml", "One.xml" });
    makeBar();
    EXPECT_FALSE (bar->undoButton.isEnabled());
    EXPECT_FALSE (bar->redoButton.isEnabled());
    EXPECT_FALSE (bar->deleteButton.isEnabled());

    // Two loads give two undo steps, so undo is enabled and redo is not yet.
    list().setSelectedId (3, juce::sendNotificationSync);
    list().setSelectedId (4, juce::sendNotificationSync);
    EXPECT_TRUE (bar->undoButton.isEnabled());
    EXPECT_FALSE (bar->redoButton.isEnabled());

    click (bar->undoButton);
    dispatchPendingMessages();
    EXPECT_EQ (manager.currentPresetId, 3);
    EXPECT_EQ (list().getSelectedId(), 3);
    EXPECT_EQ (list().getText(), "One");
    EXPECT_TRUE (bar->redoButton.isEnabled());
    EXPECT_TRUE (bar->undoButton.isEnabled());
    // Undo applies a recorded state. A transaction count of 0 shows that the change it made was
    // not recorded as a new load.
    EXPECT_EQ (processor.getUndoManager().getNumActionsInCurrentTransaction(), 0) << "no new load was started";

    click (bar->redoButton);
    dispatchPendingMessages();
    EXPECT_EQ (manager.currentPresetId, 4);
    EXPECT_FALSE (bar->redoButton.isEnabled());
}

TEST_F (PresetBarTest, SnapshotsSwitchCopyAndComeBackFromAHostState)
{
    makeBar();
    // Both snapshot buttons share one radio group, so turning on one turns off the other.
    EXPECT_EQ (bar->snapshotAButton.getRadioGroupId(), 191);
    EXPECT_EQ (bar->snapshotBButton.getRadioGroupId(), 191);
    EXPECT_TRUE (bar->snapshotAButton.getToggleState());
    // The current snapshot's button is disabled, and only the copy button pointing away from it (A
    // to B while A is current) is visible.
    EXPECT_FALSE (bar->snapshotAButton.isEnabled());
    EXPECT_TRUE (bar->abCopyButton.isVisible());
    EXPECT_FALSE (bar->baCopyButton.isVisible());

    int snapshotCallbacks = 0;
    bar->onSnapshotButtonClicked = [&] { ++snapshotCallbacks; };
    processor.set ("Amp-Gain", 2.0f);

    // Switching to B swaps all of this: B is on and disabled, A is enabled, and the B-to-A copy
    // button replaces A-to-B. The owner callback fires once, and the switching flag is down again
    // afterwards.
    click (bar->snapshotBButton);
    dispatchPendingMessages();
    EXPECT_FALSE (manager.currentSnapshotIsA.load());
    EXPECT_TRUE (bar->snapshotBButton.getToggleState());
    EXPECT_FALSE (bar->snapshotBButton.isEnabled());
    EXPECT_TRUE (bar->snapshotAButton.isEnabled());
    EXPECT_TRUE (bar->baCopyButton.isVisible());
    EXPECT_FALSE (bar->abCopyButton.isVisible());
    EXPECT_EQ (snapshotCallbacks, 1);
    EXPECT_FALSE (manager.isSwitchingSnapshot);

    // Copy B into A: A blinks four ticks and ends on its resting picture.
    processor.set ("Amp-Gain", 9.0f);
    click (bar->baCopyButton);
    dispatchPendingMessages();
    // The copy starts A's blink with a count of 4 on a running timer. The four callbacks below
    // stand in for the timer ticks, and after the fourth the timer stops.
    EXPECT_EQ (bar->snapshotAButton.blinkCount, 4);
    EXPECT_TRUE (bar->snapshotAButton.isTimerRunning());
    for (int i = 0; i < 4; ++i)
        bar->snapshotAButton.timerCallback();
    EXPECT_FALSE (bar->snapshotAButton.isTimerRunning());
    // The copied Amp-Gain value of 9 is found in A's snapshot tree.
    EXPECT_FLOAT_EQ ((float) manager.aSnapshot.getChildWithProperty ("id", "Amp-Gain").getProperty ("value"), 9.0f);

    // A host state saved with B current shows B after it is loaded into a fresh bar.
    juce::MemoryBlock state;
    // Saves a host state while B is current, then builds a fresh bar with A forced current.
    // Loading the state must move the buttons back to B.
    manager.getStateInformation (state, true);
    bar.reset();
    manager.currentSnapshotIsA = true;
    makeBar();
    ASSERT_TRUE (bar->snapshotAButton.getToggleState());
    manager.setStateInformation (state.getData(), (int) state.getSize(), true, {});
    EXPECT_TRUE (bar->snapshotBButton.getToggleState());
    EXPECT_FALSE (bar->snapshotAButton.getToggleState());
    EXPECT_FALSE (bar->snapshotBButton.isEnabled());
    EXPECT_TRUE (bar->snapshotAButton.isEnabled());
    EXPECT_TRUE (bar->baCopyButton.isVisible());
}

TEST_F (PresetBarTest, SaveDialogStoresTheTypedNameAndMakesItCurrent)
{
    writeInOrder ({ "Crunchy.xml" });
    makeBar();
    list().setSelectedId (3, juce::sendNotificationSync);
    processor.edit ("Amp-Gain", 3.0f);
    dispatchPendingMessages();
    ASSERT_EQ (list().getText(), "Crunchy*");

    int opened = 0, closed = 0;
    bar->onSaveWindowOpened = [&] { ++opened; };
    bar->onSaveWindowClosed = [&] { ++closed; };
    // Opening the save dialog fires the opened callback and adds the dialog to the parent, not to
    // the bar.
    click (bar->saveButton);
    dispatchPendingMessages();
    auto* dialog = bar->savePopup.getComponent();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (opened, 1);
    EXPECT_TRUE (bar->isSaveWindowOpen);
    EXPECT_EQ (dialog->getParentComponent(), &parent);
    EXPECT_EQ (dialog->title.getText(), "Save preset");
    // The name field is prefilled with the current preset's name without the trailing asterisk.
    EXPECT_EQ (dialog->nameField.getText(), "Crunchy") << "prefilled without the marker";

    // Size and place: 0.48 P by 0.24 P, centred across, 0.34 P down.
    EXPECT_NEAR (dialog->localFloatBounds.getWidth(), 0.48f * 600.0f, 0.01f);
    EXPECT_NEAR (dialog->localFloatBounds.getHeight(), 0.24f * 600.0f, 0.01f);
    EXPECT_NEAR ((float) dialog->getX() + dialog->localFloatBounds.getX(), 0.5f * (1000.0f - 288.0f), 1.0f);
    EXPECT_NEAR ((float) dialog->getY() + dialog->localFloatBounds.getY(), 0.34f * 600.0f, 1.0f);

    // At most 35 characters can be typed.
    dialog->nameField.setText ({});
    // Inserting 50 characters leaves 35, so the field stops input at that length.
    dialog->nameField.insertTextAtCaret (juce::String::repeatedString ("x", 50));
    EXPECT_EQ (dialog->nameField.getText().length(), 35);

    // An empty name keeps the dialog open.
    dialog->nameField.setText ({});
    // Saving with an empty name leaves the dialog in place and the open flag set.
    click (dialog->saveButton);
    dispatchPendingMessages();
    ASSERT_NE (bar->savePopup.getComponent(), nullptr);
    EXPECT_TRUE (bar->isSaveWindowOpen);

    dialog->nameField.setText ("Big Lead");
    // Return in the name field saves like the SAVE button. The dialog closes, the file is written,
    // the list shows the new name, and the undo history is left empty.
    dialog->nameField.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPendingMessages();
    EXPECT_EQ (bar->savePopup.getComponent(), nullptr);
    EXPECT_FALSE (bar->isSaveWindowOpen);
    EXPECT_EQ (closed, 1);
    EXPECT_TRUE (StateAndPresetManager::presetDirectory.getChildFile ("Big Lead.xml").existsAsFile());
    EXPECT_TRUE (manager.getPresetList().contains ("Big Lead"));
    EXPECT_EQ (list().getText(), "Big Lead") << "current, without the marker";
    EXPECT_FALSE (bar->undoButton.isEnabled());
    EXPECT_FALSE (bar->redoButton.isEnabled());
}

TEST_F (PresetBarTest, SaveDialogKeepsATypedNameInsideThePresetFolder)
{
    makeBar();
    click (bar->saveButton);
    auto* dialog = bar->savePopup.getComponent();
    ASSERT_NE (dialog, nullptr);
    // The typed name contains parent-directory steps. The check below finds exactly one xml file
    // under the preset folder, sitting directly in it, and nothing written two levels above.
    dialog->nameField.setText ("../../escaped");
    click (dialog->saveButton);
    dispatchPendingMessages();

    juce::Array<juce::File> written;
    StateAndPresetManager::presetDirectory.findChildFiles (written, juce::File::findFiles, true, "*.xml");
    ASSERT_EQ (written.size(), 1);
    EXPECT_EQ (written[0].getParentDirectory(), StateAndPresetManager::presetDirectory);
    EXPECT_FALSE (StateAndPresetManager::presetDirectory.getParentDirectory().getParentDirectory().getChildFile ("escaped.xml").exists());
}

// A store that writes nothing keeps the dialog open with the reason under its buttons, and leaves
// the current preset, its marker, the menu and the history as they were. The next edit of the
// name takes the reason away; a usable name then saves.
TEST_F (PresetBarTest, AFailedSaveKeepsTheDialogOpenAndChangesNothing)
{
    writeInOrder ({ "Crunchy.xml" });
    // A folder where the preset file would go: the write fails for every user, root included.
    ASSERT_TRUE (presetFile ("Blocked.xml").createDirectory().wasOk());
    makeBar();
    list().setSelectedId (3, juce::sendNotificationSync);
    ASSERT_EQ (list().getText(), "Crunchy");
    processor.edit ("Amp-Gain", 3.0f);
    dispatchPendingMessages();
    ASSERT_EQ (list().getText(), "Crunchy*");
    ASSERT_TRUE (bar->undoButton.isEnabled());
    const auto itemsBefore = list().getNumItems();

    int closed = 0;
    bar->onSaveWindowClosed = [&] { ++closed; };
    click (bar->saveButton);
    auto* dialog = bar->savePopup.getComponent();
    ASSERT_NE (dialog, nullptr);
    EXPECT_FALSE (dialog->errorLabel.isVisible());

    using Dialog = PresetManagerComponent::SaveComponent;
    struct Case
    {
        const char* typed;
        bool withReturn;
        juce::String message;
    };
    // Unusable names and a blocked write are each tried with the SAVE button and with Return. Each
    // case expects its own message: unusable names get one message, the blocked write gets the
    // other.
    const Case cases[] = {
        { "???", false, Dialog::unusableNameMessage },
        { "..", true, Dialog::unusableNameMessage },
        { "Blocked", false, Dialog::saveFailedMessage },
        { "Blocked", true, Dialog::saveFailedMessage },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + (c.withReturn ? " with Return" : " with SAVE"));
        dialog->nameField.setText (c.typed);
        dispatchPendingMessages();
        if (c.withReturn)
            dialog->nameField.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        else
            click (dialog->saveButton);
        dispatchPendingMessages();

        // After every failed attempt the dialog stays open with its reason showing. The asterisk,
        // the preset id, A's snapshot name and modified flags, the parameter value, the undo
        // history and the menu are all as before the attempt.
        ASSERT_EQ (bar->savePopup.getComponent(), dialog);
        EXPECT_EQ (dialog->getParentComponent(), &parent);
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_TRUE (bar->isSaveWindowOpen);
        EXPECT_EQ (closed, 0);
        EXPECT_TRUE (dialog->errorLabel.isVisible());
        EXPECT_EQ (dialog->errorLabel.getText(), c.message);

        EXPECT_EQ (list().getText(), "Crunchy*");
        EXPECT_EQ (manager.currentPresetId, 3);
        EXPECT_EQ (manager.aSnapshotPresetName, "Crunchy");
        EXPECT_TRUE (manager.aSnapshotWasModified);
        EXPECT_TRUE (manager.presetWasModified);
        EXPECT_NEAR (processor.get ("Amp-Gain"), 3.0f, 1.0e-4f);
        EXPECT_TRUE (processor.getUndoManager().canUndo());
        EXPECT_TRUE (bar->undoButton.isEnabled());
        EXPECT_EQ (manager.getPresetList(), (juce::StringArray { "Crunchy" }));
        EXPECT_EQ (list().getNumItems(), itemsBefore);

        // Any edit of the name hides the reason, so the next case starts with the label hidden.
        dialog->nameField.insertTextAtCaret ("x");
        dispatchPendingMessages();
        EXPECT_FALSE (dialog->errorLabel.isVisible()) << "an edit of the name clears the reason";
    }

    // The reason reads under the buttons and inside the dialog, clear of everything else.
    const auto line = dialog->errorLabel.getBounds();
    // The reason's label lies below both buttons and inside the dialog's own bounds.
    EXPECT_GE (line.getY(), dialog->saveButton.getBottom());
    EXPECT_GE (line.getY(), dialog->cancelButton.getBottom());
    EXPECT_LE (line.getBottom(), dialog->getHeight());
    EXPECT_TRUE (dialog->getLocalBounds().contains (line));

    juce::Array<juce::File> written;
    // Searches for every file, not just xml, so a stray file from any failed attempt would be
    // counted.
    StateAndPresetManager::presetDirectory.findChildFiles (written, juce::File::findFiles, true, "*");
    EXPECT_EQ (written.size(), 1) << "nothing but the preset that was there";

    // After the failures, a usable name saves, closes the dialog once and becomes current.
    dialog->nameField.setText ("Big Lead");
    click (dialog->saveButton);
    dispatchPendingMessages();
    EXPECT_EQ (bar->savePopup.getComponent(), nullptr);
    EXPECT_EQ (closed, 1);
    EXPECT_EQ (list().getText(), "Big Lead");
    EXPECT_TRUE (manager.getPresetList().contains ("Big Lead"));
}

TEST_F (PresetBarTest, EscapeAndCancelCloseWithoutSaving)
{
    makeBar();
    // Runs twice: first closing with Escape in the name field, then with the cancel button. Each
    // way must close the dialog once and write no file.
    for (bool useEscape : { true, false })
    {
        int closed = 0;
        bar->onSaveWindowClosed = [&] { ++closed; };
        click (bar->saveButton);
        auto* dialog = bar->savePopup.getComponent();
        ASSERT_NE (dialog, nullptr);
        dialog->nameField.setText ("Never");
        if (useEscape)
            dialog->nameField.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            click (dialog->cancelButton);
        dispatchPendingMessages();
        EXPECT_EQ (bar->savePopup.getComponent(), nullptr);
        EXPECT_FALSE (bar->isSaveWindowOpen);
        EXPECT_EQ (closed, 1);
        EXPECT_FALSE (StateAndPresetManager::presetDirectory.getChildFile ("Never.xml").exists());
    }
}

TEST_F (PresetBarTest, OwnerCallbacksMayBeLeftUnset)
{
    writeInOrder ({ "One.xml" });
    makeBar();
    click (bar->saveButton);
    ASSERT_NE (bar->savePopup.getComponent(), nullptr);
    // No opened, closed or snapshot callbacks are set on this bar. A save and a host state round
    // trip must still complete without throwing.
    bar->savePopup->nameField.setText ("Kept");
    EXPECT_NO_THROW (click (bar->savePopup->saveButton));
    dispatchPendingMessages();

    juce::MemoryBlock state;
    manager.getStateInformation (state, true);
    EXPECT_NO_THROW (manager.setStateInformation (state.getData(), (int) state.getSize(), true, {}));
}

TEST_F (PresetBarTest, DeleteStaysDisabledAndItsDialogRemovesNothing)
{
    writeInOrder ({ "Two.xml", "One.xml" });
    makeBar();
    EXPECT_FALSE (bar->deleteButton.isEnabled());
    list().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FALSE (bar->deleteButton.isEnabled());

    // Opened directly (its button never is): confirming rebuilds the menu and keeps the files.
    bar->deleteButton.onClick();
    auto* dialog = bar->deletePopup.getComponent();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->title.getText(), "ARE YOU SURE?");
    // Height 0.24 × 600 = 144 and width 1.85 × 144 = 266.4. The dialog is centred down the parent:
    // (600 − 144) / 2 = 228.
    EXPECT_NEAR (dialog->localFloatBounds.getHeight(), 0.24f * 600.0f, 0.01f);
    EXPECT_NEAR (dialog->localFloatBounds.getWidth(), 1.85f * 0.24f * 600.0f, 0.01f);
    EXPECT_NEAR ((float) dialog->getY() + dialog->localFloatBounds.getY(), 0.5f * (600.0f - 144.0f), 1.0f);

    // Confirming closes the dialog and rebuilds the list, yet both files remain and the undo
    // history stays empty.
    click (dialog->deleteButton);
    dispatchPendingMessages();
    EXPECT_EQ (bar->deletePopup.getComponent(), nullptr);
    EXPECT_TRUE (StateAndPresetManager::presetDirectory.getChildFile ("One.xml").existsAsFile());
    EXPECT_TRUE (StateAndPresetManager::presetDirectory.getChildFile ("Two.xml").existsAsFile());
    EXPECT_EQ (manager.getPresetList(), (juce::StringArray { "One", "Two" }));
    EXPECT_FALSE (bar->undoButton.isEnabled());
}

TEST_F (PresetBarTest, SaveAsInsideThePresetFolderListsThePresetOutsideDoesNot)
{
    makeBar();
    int launches = 0, launchFlags = 0;
    // Replaces the file chooser so no native dialog opens. The stub records the launch count and
    // the mode flags, and never calls back.
    bar->launchFileChooser = [&] (juce::FileChooser&, int flags, auto)
    {
        ++launches;
        launchFlags = flags;
    };

    bar->setDefaultPreset();
    click (bar->saveAsButton);
    EXPECT_EQ (launches, 1);
    EXPECT_EQ (launchFlags, juce::FileBrowserComponent::saveMode);
    // With the default preset current, the chooser starts at "My Preset" in the preset folder
    // instead of offering the default's name.
    EXPECT_EQ (bar->saveAsStartFile(), StateAndPresetManager::presetDirectory.getChildFile ("My Preset")) << "the default name is not offered";

    // A sibling folder whose name starts like the preset folder's is outside it.
    const auto outside = StateAndPresetManager::presetDirectory.getSiblingFile ("My Presets Backup").getChildFile ("Elsewhere.xml");
    outside.getParentDirectory().createDirectory();
    bar->handleSaveAsResult (outside);
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_FALSE (manager.getPresetList().contains ("Elsewhere"));

    int closed = 0;
    bar->onSaveWindowClosed = [&] { ++closed; };
    const auto inside = StateAndPresetManager::presetDirectory.getChildFile ("Inside.xml");
    // A Save As target inside the preset folder is listed, fires the closed callback once and
    // clears the modified flag.
    bar->handleSaveAsResult (inside);
    EXPECT_TRUE (inside.existsAsFile());
    EXPECT_TRUE (manager.getPresetList().contains ("Inside"));
    EXPECT_EQ (closed, 1);
    EXPECT_FALSE (manager.presetWasModified);
    // Removes the sibling folder this test created outside the preset folder.
    outside.getParentDirectory().deleteRecursively();
}

// Save As into the preset folder that writes nothing keeps the preset modified and the history
// usable: no marker is cleared, the owner is not told of a closed save, the menu stays.
TEST_F (PresetBarTest, AFailedSaveAsKeepsTheMarkerAndTheHistory)
{
    writeInOrder ({ "Crunchy.xml" });
    const auto blocker = presetFile ("Blocked.xml");
    ASSERT_TRUE (blocker.createDirectory().wasOk());
    makeBar();
    list().setSelectedId (3, juce::sendNotificationSync);
    processor.edit ("Amp-Gain", 3.0f);
    dispatchPendingMessages();
    ASSERT_EQ (list().getText(), "Crunchy*");

    int closed = 0;
    bar->onSaveWindowClosed = [&] { ++closed; };
    // The chosen target is the blocking directory, so the write fails. The asterisk, flags, id,
    // history and menu stay as they were, the closed callback never fires and the directory is
    // left in place.
    bar->handleSaveAsResult (blocker);
    dispatchPendingMessages();

    EXPECT_EQ (list().getText(), "Crunchy*");
    EXPECT_TRUE (manager.presetWasModified);
    EXPECT_TRUE (manager.aSnapshotWasModified);
    EXPECT_EQ (manager.aSnapshotPresetName, "Crunchy");
    EXPECT_EQ (manager.currentPresetId, 3);
    EXPECT_EQ (closed, 0);
    EXPECT_TRUE (processor.getUndoManager().canUndo());
    EXPECT_TRUE (bar->undoButton.isEnabled());
    EXPECT_EQ (manager.getPresetList(), (juce::StringArray { "Crunchy" }));
    EXPECT_TRUE (blocker.isDirectory());
}

TEST_F (PresetBarTest, KeysStepThroughTheBarAndOthersAreNotConsumed)
{
    PresetList presetList ("presets");
    int left = 0, right = 0;
    presetList.onLeftKeyPress = [&] { ++left; };
    presetList.onRightKeyPress = [&] { ++right; };

    struct Case
    {
        int key;
        int left, right;
        bool consumed;
    };
    // Up and Left call the left handler; Down and Right call the right handler. Escape and a plain
    // letter call neither and are reported as not consumed, so they pass on to other handlers.
    for (const auto& c : { Case { juce::KeyPress::upKey, 1, 0, true }, Case { juce::KeyPress::leftKey, 1, 0, true },
                           Case { juce::KeyPress::downKey, 0, 1, true }, Case { juce::KeyPress::rightKey, 0, 1, true },
                           Case { juce::KeyPress::escapeKey, 0, 0, false }, Case { 'a', 0, 0, false } })
    {
        left = right = 0;
        EXPECT_EQ (presetList.keyPressed (juce::KeyPress (c.key)), c.consumed) << c.key;
        EXPECT_EQ (left, c.left) << c.key;
        EXPECT_EQ (right, c.right) << c.key;
    }
}

TEST_F (PresetBarTest, TickingFollowsThePathToTheSelectedItem)
{
    juce::PopupMenu deep, folder, root;
    deep.addItem (7, "seven");
    deep.addItem (8, "eight");
    folder.addSubMenu ("Deep_category", deep);
    folder.addItem (6, "six", true, true);
    root.addSubMenu ("My Presets_category", folder);
    root.addItem (1, "one", true, true);

    std::vector<bool> ticks;
    for (juce::PopupMenu::MenuItemIterator it (root, false); it.next();)
        ticks.push_back (it.getItem().isTicked = TickSelectedItemPath (8, &it.getItem()));
    EXPECT_EQ (ticks, (std::vector<bool> { true, false }));

    juce::PopupMenu::MenuItemIterator top (root, false);
    ASSERT_TRUE (top.next());
    std::vector<bool> inFolder;
    // Inside the category, Deep_category is now ticked on the way to 8, and the earlier tick on
    // "six" has been cleared.
    for (juce::PopupMenu::MenuItemIterator it (*top.getItem().subMenu, false); it.next();)
        inFolder.push_back (it.getItem().isTicked);
    EXPECT_EQ (inFolder, (std::vector<bool> { true, false })) << "the submenu on the way is ticked, the old tick is gone";
}

TEST_F (PresetBarTest, ButtonsPaintTheirStyleByState)
{
    juce::SharedResourcePointer<PopupColors> p;
    PresetManagerPopupWindowButton standard ("SAVE");
    PresetManagerPopupWindowButton coloured ("DELETE", juce::Colours::crimson);

    // The first argument changes the standard button's fill from palette entry 11 to 10, while its
    // second colour stays 13.
    EXPECT_EQ (standard.coloursFor (false, false), std::make_pair ((*p)[11], (*p)[13]));
    EXPECT_EQ (standard.coloursFor (true, false), std::make_pair ((*p)[10], (*p)[13]));
    // While enabled, a button given its own colour still uses palette entries, with its own second
    // colour (18).
    EXPECT_EQ (coloured.coloursFor (false, false), std::make_pair ((*p)[16], (*p)[18])) << "enabled: not its own colour";
    EXPECT_EQ (coloured.coloursFor (false, true), std::make_pair ((*p)[15], (*p)[18]));

    standard.setEnabled (false);
    coloured.setEnabled (false);
    EXPECT_EQ (standard.coloursFor (false, false), std::make_pair ((*p)[12], (*p)[14]));
    // When disabled, the coloured button uses its colour darkened to 0.3 brightness at 0.7 alpha.
    // The standard button switches to entries 12 and 14.
    EXPECT_EQ (coloured.coloursFor (false, false).first, juce::Colours::crimson.withMultipliedBrightness (0.3f).withAlpha (0.7f));
    EXPECT_EQ (coloured.coloursFor (false, false).second, (*p)[19]);

    // After resetNoColor the coloured button paints like a standard disabled one.
    coloured.resetNoColor();
    EXPECT_EQ (coloured.coloursFor (false, false), std::make_pair ((*p)[12], (*p)[14]));
}

TEST_F (PresetBarTest, DropdownEntriesAreSizedAsMenuItems)
{
    PresetManagerDropdownButton entry ("Save As Button", "Save As...");
    entry.setSize (200, 38);
    // Traced: 38 × 0.07 = 2.66 truncates to 2, so the area grows by 2 on each side across: x = −2,
    // width 200 + 2 + 2 = 204, and the full height of 38.
    EXPECT_EQ (entry.itemArea(), juce::Rectangle<int> (-2, 0, 204, 38)) << "38 x 0.07 truncates to 2";

    juce::LookAndFeel_V4 look;
    int w = 0, h = 0, expectedW = 0, expectedH = 0;
    TA_Core::PresetButtonComponentWrapper unboxed (entry, nullptr);
    unboxed.setLookAndFeel (&look);
    unboxed.getIdealSize (w, h);
    // Without a list, the ideal size follows the look-and-feel's menu item size for the
    // upper-cased text at the entry's height of 38.
    look.getIdealPopupMenuItemSize ("SAVE AS...", false, 38, expectedW, expectedH);
    EXPECT_EQ (w, expectedW);
    EXPECT_EQ (h, expectedH);

    PresetList box ("presets");
    box.setSize (300, 24);
    TA_Core::PresetButtonComponentWrapper boxed (entry, &box);
    boxed.setLookAndFeel (&look);
    boxed.getIdealSize (w, h);
    // With a list, the list's height of 24 is used as the standard item height instead.
    look.getIdealPopupMenuItemSize ("SAVE AS...", false, 24, expectedW, expectedH);
    EXPECT_EQ (h, expectedH);
    // The look-and-feel is local to this test, so both wrappers drop it before it is destroyed.
    boxed.setLookAndFeel (nullptr);
    unboxed.setLookAndFeel (nullptr);
}

TEST_F (PresetBarTest, DestroyingTheBarDetachesItFromTheManager)
{
    makeBar();
    click (bar->saveButton);
    ASSERT_NE (bar->savePopup.getComponent(), nullptr);
    // Destroying the bar with its save dialog open clears the manager's pointer to the bar and
    // removes the dialog from the parent.
    bar.reset();
    EXPECT_EQ (manager.presetBar, nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0) << "the open dialog went with the bar";
    // With no bar attached, refreshing the snapshot buttons and handling an edit must still run.
    EXPECT_NO_THROW (manager.refreshSnapshotButtons());
    processor.edit ("Amp-Gain", 5.0f);
    dispatchPendingMessages();
}
} // namespace
