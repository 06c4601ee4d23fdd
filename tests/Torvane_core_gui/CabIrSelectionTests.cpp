/*
 * Tests the cabinet impulse-response selection, which links a real TorvaneProcessor to the
 * editor's cabinet menu button, choice panel, combo box, custom-IR row and two message popups. The
 * fixture builds all of them plus a folder of generated responses. It replaces the file chooser
 * launch and the component placement with counters, so each test drives the widgets' callbacks
 * directly. Each test then reads back the processor's cabIrValue and custom path, the selected
 * combo id and the toggle states. The combo ids used throughout are 1 for the stock cabinet entry,
 * 2 for the custom row, 3 for No Cab, and 4 plus the sorted position for each file of the loaded
 * file's folder.
 */
#include "CabinetTestSupport.h"

using namespace cabtest;

namespace
{
// The editor's cabinet widgets around a real processor, with a folder of generated responses.
struct CabIrSelectionTest : ::testing::Test
{
    using Selection = CabIrSelection<TorvaneComponentNames, TorvaneColors>;

    void SetUp() override
    {
        ASSERT_TRUE (temp.isValid());
        folder = temp.folder.getChildFile ("Cabs");
        ASSERT_TRUE (folder.createDirectory());
        // Three responses in mixed case for the sort, then an upper-case extension, a text file
        // and a directory named like a response, which the folder scan must tell apart.
        for (auto name : { "cab.wav", "amp.wav", "Bass.wav" })
            ASSERT_TRUE (writeTestWav (folder.getChildFile (name), 0.05));
        ASSERT_TRUE (writeTestWav (folder.getChildFile ("LOUD.WAV"), 0.05));
        ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("not audio"));
        ASSERT_TRUE (folder.getChildFile ("sub.wav").createDirectory());

        // The chooser is never opened: the launch only counts and keeps its flags, and tests feed
        // the result in through handleChooserResult.
        selection.launchFileChooser = [this] (juce::FileChooser&, int flags, Selection::ChooserHandler)
        {
            ++chooserLaunches;
            launchFlags = flags;
        };
        // Counts placement requests; the unsupported-file path makes exactly one.
        selection.placeComponents = [this] { ++placements; };
        // The look and the selector take their sizes from the editor, which is 1000 by 713.
        look.getEditorWidth = [this] { return editor.getWidth(); };
        look.getEditorHeight = [this] { return editor.getHeight(); };
        selector.setLookAndFeel (&look);
        selector.widthSource = [this] { return editor.getWidth(); };
        editor.addAndMakeVisible (selector);
        selector.setBounds (880, 650, 50, 46);
        // setLambdas wires the widget callbacks the tests fire. setupCabIrComboBox builds the menu
        // before any file is loaded, so it starts with the stock entries only.
        selection.setLambdas();
        selection.setupCabIrComboBox();
    }

    void TearDown() override
    {
        // Closes any popup and runs queued messages, such as a posted reopen, while every member
        // still exists, then detaches the look from the selector.
        selector.hidePopup();
        ta::test::dispatchPendingMessages();
        selector.setLookAndFeel (nullptr);
    }

    // "Load IR..." then the chooser's answer.
    void chooseInChooser (const juce::File& file)
    {
        // The click launches the counted chooser, then its answer arrives; an invalid File acts as
        // a cancel.
        panel.loadIrButton.onClick();
        selection.handleChooserResult (file);
    }

    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    // Root menu items as (id, text) in order; a sub-menu as (0, its name).
    std::vector<std::pair<int, juce::String>> rootItems()
    {
        std::vector<std::pair<int, juce::String>> items;
        // Section headers such as the separator, and sub-menus such as the folder list, come back
        // with id 0, so they compare by text only.
        for (juce::PopupMenu::MenuItemIterator it (*selector.getRootMenu()); it.next();)
            items.emplace_back (it.getItem().isSectionHeader || it.getItem().subMenu != nullptr ? 0 : it.getItem().itemID,
                                it.getItem().text);
        return items;
    }

    juce::StringArray folderItemTexts()
    {
        juce::StringArray texts;
        // Each folder entry as id:text, with the loaded file's text ending in an asterisk.
        for (juce::PopupMenu::MenuItemIterator it (*selector.getRootMenu()); it.next();)
            if (it.getItem().subMenu != nullptr)
                for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
                    texts.add (juce::String (sub.getItem().itemID) + ":" + sub.getItem().text);
        return texts;
    }

    ta::test::TemporaryFolder temp { "cab-ir-selection" };
    juce::File folder;
    struct Editor : juce::AudioProcessorEditor
    {
        explicit Editor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (1000, 713); }
    };

    // Members are built in order and destroyed in reverse. The processor comes before the editor
    // built on it, and the selection comes last because it takes references to all the others.
    TorvaneProcessor processor;
    Editor editor { processor };
    Look look;
    CabMenuButton cabMenuButton;
    Panel panel { 2 };
    Selector selector { "IRs" };
    Row row { "CUSTOM IR" };
    DelvinInfoPopupWindow unsupportedPopup { "Unsupported file type" };
    DelvinInfoPopupWindow errorPopup { "Couldn't read file" };
    Selection selection { processor, editor, cabMenuButton, panel, selector, row, unsupportedPopup, errorPopup };
    int chooserLaunches = 0, launchFlags = 0, placements = 0;
};
} // namespace

TEST_F (CabIrSelectionTest, StockChoicesWriteValueStateAndSelection)
{
    // Before any load, the menu has only the stock entry, the separator and No Cab: no folder list
    // or custom row.
    EXPECT_EQ (rootItems(), (std::vector<std::pair<int, juce::String>> { { 1, "Dropdown" }, { 0, "SEPARATOR" }, { 3, "No Cab" } }));

    // cab2 and cab1 both show as combo id 1 and differ only in cabIrValue, 3 and 0; No Cab is
    // value 1 and id 3.
    const struct { PanelButton* button; int value; int id; } clicks[] = {
        { panel.cab2Button.get(), 3, 1 },
        { &panel.noCabButton, 1, 3 },
        { panel.cab1Button.get(), 0, 1 },
    };
    for (const auto& c : clicks)
    {
        // The row is switched on before each click to check that a stock choice switches it off.
        row.toggleButton.setToggleState (true, juce::dontSendNotification);
        c.button->onClick();
        EXPECT_EQ (processor.cabIrValue.load(), c.value);
        EXPECT_EQ (cabMenuButton.cabState, c.value);
        EXPECT_EQ (panel.selectedCabinet, c.value);
        EXPECT_EQ (selector.getSelectedId(), c.id);
        EXPECT_FALSE (row.toggleButton.getToggleState());
        // Only the clicked panel button is toggled on.
        for (auto* b : { panel.cab1Button.get(), panel.cab2Button.get(), &panel.noCabButton, &panel.loadIrButton })
            EXPECT_EQ (b->getToggleState(), b == c.button) << b->label;
    }
}

TEST_F (CabIrSelectionTest, ChoosingAFileLoadsItAndListsItsFolder)
{
    ta::test::LogCapture log;
    chooseInChooser (folder.getChildFile ("Bass.wav"));

    EXPECT_EQ (chooserLaunches, 1);
    // The chooser opens to select a single file.
    EXPECT_EQ (launchFlags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
    ASSERT_NE (selection.fileChooser, nullptr);

    // A custom file is cabIrValue 2 in the processor, the menu button and the panel alike.
    EXPECT_EQ (processor.cabIrValue.load(), 2);
    EXPECT_EQ (processor.getCustomIRPath(), path ("Bass.wav"));
    EXPECT_EQ (cabMenuButton.cabState, 2);
    EXPECT_EQ (panel.selectedCabinet, 2);
    EXPECT_TRUE (panel.loadIrButton.getToggleState());
    EXPECT_EQ (row.toggleButton.getButtonText(), "Bass.wav");
    EXPECT_TRUE (row.toggleButton.getToggleState());
    EXPECT_TRUE (row.isEnabled());

    // Sorted ignoring case; the loaded one marked; ids 4 + position.
    EXPECT_EQ (selection.irFileNames, juce::StringArray ({ "amp.wav", "Bass.wav", "cab.wav" }));
    EXPECT_EQ (folderItemTexts(), juce::StringArray ({ "4:amp.wav", "5:Bass.wav*", "6:cab.wav" }));
    // Bass.wav is at position 1 of the sorted list, so its id is 4 + 1 = 5.
    EXPECT_EQ (selector.getSelectedId(), 5);
    EXPECT_EQ (selection.getSubmenuIdForIR(), 5);
    EXPECT_EQ (rootItems(), (std::vector<std::pair<int, juce::String>> {
                                { 1, "Dropdown" }, { 0, "Cabs" }, { 2, "Custom IR" }, { 0, "SEPARATOR" }, { 3, "No Cab" } }));

    EXPECT_TRUE (log.hasLine ("Loading external IR (base editor): " + path ("Bass.wav")));

    // Another file of the same folder moves the mark with it.
    chooseInChooser (folder.getChildFile ("cab.wav"));
    // Choosing cab.wav rebuilds the list with the mark on id 6, position 2.
    EXPECT_EQ (folderItemTexts(), juce::StringArray ({ "4:amp.wav", "5:Bass.wav", "6:cab.wav*" }));
    EXPECT_EQ (selector.getSelectedId(), 6);
}

TEST_F (CabIrSelectionTest, FolderListFollowsThePlatformFileNameRule)
{
    chooseInChooser (folder.getChildFile ("amp.wav"));
    // Not the text file, not the folder named like a response, and, on Linux where file names are
    // case-sensitive, not "LOUD.WAV" either.
    EXPECT_FALSE (selection.irFileNames.contains ("notes.txt"));
    EXPECT_FALSE (selection.irFileNames.contains ("sub.wav"));
    // LOUD.WAV is listed only where file names are not case-sensitive, so the extension check
    // follows the platform.
    EXPECT_EQ (selection.irFileNames.contains ("LOUD.WAV"), ! juce::File::areFileNamesCaseSensitive());
}

TEST_F (CabIrSelectionTest, StepsWrapAtBothEndsAndStartFromTheEndsWhenTheNameIsGone)
{
    // Starts from cab.wav, the last of amp, Bass, cab.
    chooseInChooser (folder.getChildFile ("cab.wav"));

    // Next from the last file wraps to amp.wav, previous from the first wraps to cab.wav, then
    // plain steps back and forth.
    const struct { bool next; const char* expected; } steps[] = {
        { true, "amp.wav" }, { false, "cab.wav" }, { false, "Bass.wav" }, { true, "cab.wav" },
    };
    for (const auto& s : steps)
    {
        (s.next ? row.nextButton : row.previousButton).onClick();
        EXPECT_EQ (processor.getCustomIRPath(), path (s.expected));
        EXPECT_EQ (row.toggleButton.getButtonText(), s.expected);
        // The combo follows each step with 4 plus the file's sorted position.
        EXPECT_EQ (selector.getSelectedId(), 4 + selection.irFileNames.indexOf (s.expected));
    }

    for (bool next : { true, false })
    {
        // With a row name missing from the list, next starts from the first file and previous from
        // the last.
        row.toggleButton.setButtonText ("gone.wav");
        (next ? row.nextButton : row.previousButton).onClick();
        EXPECT_EQ (row.toggleButton.getButtonText(), next ? "amp.wav" : "cab.wav");
    }
}

TEST_F (CabIrSelectionTest, ListChoiceLoadsTheFolderFile)
{
    chooseInChooser (folder.getChildFile ("amp.wav"));
    // Id 6 is the third sorted file, cab.wav; the synchronous notification runs the combo's
    // handler at once.
    selector.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCustomIRPath(), path ("cab.wav"));
    EXPECT_EQ (row.toggleButton.getButtonText(), "cab.wav");
    EXPECT_EQ (selector.getSelectedId(), 6);

    panel.noCabButton.onClick();
    selector.setSelectedId (2, juce::sendNotificationSync); // the row: back to the stored file
    EXPECT_EQ (processor.cabIrValue.load(), 2);
    EXPECT_TRUE (row.toggleButton.getToggleState());
    EXPECT_TRUE (panel.loadIrButton.getToggleState());
    // Choosing the row reloads the stored cab.wav, and the combo shows that file's folder id 6
    // rather than 2.
    EXPECT_EQ (selector.getSelectedId(), 6);
}

TEST_F (CabIrSelectionTest, CancelRestoresThePreviousChoice)
{
    // A cancel with nothing loaded keeps the starting choice: cab1, value 0, id 1.
    chooseInChooser (juce::File());
    EXPECT_EQ (processor.cabIrValue.load(), 0);
    EXPECT_EQ (selector.getSelectedId(), 1);
    EXPECT_TRUE (panel.cab1Button->getToggleState());
    EXPECT_FALSE (panel.loadIrButton.getToggleState());

    chooseInChooser (folder.getChildFile ("Bass.wav"));
    // After a load, a cancel keeps the custom file: value 2, id 5, with the row and Load IR on.
    chooseInChooser (juce::File());
    EXPECT_EQ (processor.cabIrValue.load(), 2);
    EXPECT_EQ (selector.getSelectedId(), 5);
    EXPECT_TRUE (row.toggleButton.getToggleState());
    EXPECT_TRUE (panel.loadIrButton.getToggleState());

    panel.noCabButton.onClick();
    // After No Cab, a cancel keeps No Cab, with the row off.
    chooseInChooser (juce::File());
    EXPECT_EQ (selector.getSelectedId(), 3);
    EXPECT_FALSE (row.toggleButton.getToggleState());
    EXPECT_TRUE (panel.noCabButton.getToggleState());
}

TEST_F (CabIrSelectionTest, EveryLoadIrClickLaunchesAFreshChooser)
{
    panel.loadIrButton.onClick();
    EXPECT_EQ (chooserLaunches, 1);
    // chooseInChooser clicks Load IR as well, so this is the second launch.
    chooseInChooser (folder.getChildFile ("amp.wav"));
    EXPECT_EQ (chooserLaunches, 2);
    auto* first = selection.fileChooser.get();
    panel.loadIrButton.onClick();
    EXPECT_NE (selection.fileChooser.get(), first); // a new chooser replaces the old one
}

TEST_F (CabIrSelectionTest, LoadFailuresKeepThePreviousCabinetAndShowOneMessage)
{
    auto tooLong = temp.folder.getChildFile ("long.wav");
    // Written with 20.0 where the folder's files use 0.05, so the processor rejects it as too
    // long.
    ASSERT_TRUE (writeTestWav (tooLong, 20.0));

    // An unsupported file never reaches the processor.
    panel.cab2Button->onClick();
    chooseInChooser (folder.getChildFile ("notes.txt"));
    // The unsupported-type popup is shown and placed once, and no processor error flag is raised,
    // so the later check shows nothing.
    EXPECT_TRUE (unsupportedPopup.isVisible());
    EXPECT_EQ (placements, 1);
    EXPECT_EQ (processor.cabIrValue.load(), 3);
    EXPECT_FALSE (processor.customIrOpenError.load());
    selection.checkCustomIRErrors();
    EXPECT_FALSE (errorPopup.isVisible());

    // Too long: the stock cabinet stays, the message follows on the next check.
    chooseInChooser (tooLong);
    // The processor keeps value 3 and the combo falls back to id 1. The error waits in a flag
    // until checkCustomIRErrors turns it into the message and clears it.
    EXPECT_EQ (processor.cabIrValue.load(), 3);
    EXPECT_EQ (cabMenuButton.cabState, 3);
    EXPECT_EQ (selector.getSelectedId(), 1);
    EXPECT_FALSE (row.toggleButton.getToggleState());
    selection.checkCustomIRErrors();
    EXPECT_TRUE (errorPopup.isVisible());
    EXPECT_EQ (errorPopup.messageLabel.getText(), "File too long");
    EXPECT_FALSE (processor.customIrTooLongError.load());

    // A listed file deleted before it is chosen: named in the message, the loaded one stays.
    errorPopup.setVisible (false);
    chooseInChooser (folder.getChildFile ("amp.wav"));
    ASSERT_TRUE (folder.getChildFile ("Bass.wav").deleteFile());
    // Id 5 is still Bass.wav in the list built before the deletion.
    selector.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCustomIRPath(), path ("amp.wav"));
    EXPECT_EQ (processor.cabIrValue.load(), 2);
    EXPECT_EQ (row.toggleButton.getButtonText(), "amp.wav");
    // The combo returns to amp.wav at id 4, the file still loaded.
    EXPECT_EQ (selector.getSelectedId(), 4);
    selection.checkCustomIRErrors();
    // The open-error message names the file that was attempted, not the one still loaded.
    EXPECT_EQ (errorPopup.messageLabel.getText(), "Unable to load external IR: Bass.wav");
    EXPECT_FALSE (processor.customIrOpenError.load());
    EXPECT_FALSE (processor.customIrReadError.load());
    EXPECT_FALSE (processor.customIrTooLongError.load());
}

TEST_F (CabIrSelectionTest, OnlyTheFirstRaisedFlagIsShownAndAllClear)
{
    // The order is open, then read, then too long: the first raised flag picks the message, and
    // one check clears every flag.
    const struct { bool open, read, tooLong; const char* message; } cases[] = {
        { false, true, true, "Couldn't read file" },
        { false, false, true, "File too long" },
        { true, true, false, "Unable to load external IR: x.wav" },
    };
    // The open-error message is built from this path's file name.
    selection.lastAttemptedIrPath = path ("x.wav");
    for (const auto& c : cases)
    {
        processor.customIrOpenError = c.open;
        processor.customIrReadError = c.read;
        processor.customIrTooLongError = c.tooLong;
        selection.checkCustomIRErrors();
        EXPECT_EQ (errorPopup.messageLabel.getText(), c.message);
        EXPECT_FALSE (processor.customIrOpenError.load() || processor.customIrReadError.load() || processor.customIrTooLongError.load());
    }
}

TEST_F (CabIrSelectionTest, TheLoadedFileAgainIsReappliedWithoutLoading)
{
    chooseInChooser (folder.getChildFile ("amp.wav"));
    panel.noCabButton.onClick();
    ASSERT_TRUE (folder.getChildFile ("amp.wav").deleteFile()); // a reload would fail
    // Asking again for the path already loaded returns true and reapplies it, with value 2 and the
    // row on, without reading the deleted file, so no open error is raised.
    EXPECT_TRUE (selection.loadExternalIR (path ("amp.wav"), false));
    EXPECT_EQ (processor.cabIrValue.load(), 2);
    EXPECT_FALSE (processor.customIrOpenError.load());
    EXPECT_TRUE (row.toggleButton.getToggleState());

    // The vanished file disables the row and leaves it out of the list.
    selection.fetchIRNamesInDirectory();
    // The rescan finds no file for the row, so the row is disabled and the menu is back to its
    // three stock items.
    selection.setupCabIrComboBox();
    EXPECT_FALSE (row.isEnabled());
    EXPECT_EQ (rootItems().size(), 3u);
}

TEST_F (CabIrSelectionTest, IconFollowsTheProcessorAndHoverReachesTheButton)
{
    ta::test::LogCapture log;
    // Values 0 to 3 each mark one panel button, 4 marks none, and 7 marks Load IR as 2 does.
    const struct { int value; PanelButton* marked; } cases[] = {
        { 0, panel.cab1Button.get() }, { 1, &panel.noCabButton }, { 2, &panel.loadIrButton },
        { 3, panel.cab2Button.get() }, { 4, nullptr }, { 7, &panel.loadIrButton },
    };
    for (const auto& c : cases)
    {
        processor.cabIrValue = c.value;
        selection.updateIrButtonIcon();
        // cabState mirrors cabIrValue in every case, including those with no marked button.
        EXPECT_EQ (cabMenuButton.cabState, c.value);
        for (auto* b : { panel.cab1Button.get(), panel.cab2Button.get(), &panel.noCabButton, &panel.loadIrButton })
            EXPECT_EQ (b->getToggleState(), b == c.marked) << c.value << " " << b->label;
    }
    EXPECT_TRUE (log.hasLine ("Updating IR button icon"));
    EXPECT_TRUE (log.hasLine ("Cab IR value: 3"));

    // With cabState 0, the selector's hover sets the menu button's hover flag but not its extra
    // enter callback. With cabState 2, the extra enter and exit callbacks each run once.
    int enters = 0, exits = 0;
    cabMenuButton.additionalOnMouseEnter = [&] { ++enters; };
    cabMenuButton.additionalOnMouseExit = [&] { ++exits; };
    cabMenuButton.cabState = 0;
    selector.onMouseEnter();
    EXPECT_TRUE (cabMenuButton.isHovered);
    EXPECT_EQ (enters, 0);
    cabMenuButton.cabState = 2;
    selector.onMouseEnter();
    selector.onMouseExit();
    EXPECT_EQ (enters, 1);
    EXPECT_EQ (exits, 1);
    EXPECT_FALSE (cabMenuButton.isHovered);
}

TEST_F (CabIrSelectionTest, StateLoadSelectsTheRestoredCabinet)
{
    // After the path is set on the processor, stateLoaded brings the widgets in line: the custom
    // cabinet, the row name and cab.wav's folder id 6.
    ASSERT_TRUE (processor.setCustomIRPath (path ("cab.wav")));
    selection.stateLoaded();
    EXPECT_EQ (cabMenuButton.cabState, 2);
    EXPECT_EQ (row.toggleButton.getButtonText(), "cab.wav");
    EXPECT_EQ (selector.getSelectedId(), 6);

    // With value 1, a state load selects No Cab at id 3.
    processor.cabIrValue = 1;
    selection.stateLoaded();
    EXPECT_EQ (selector.getSelectedId(), 3);
}

TEST_F (CabIrSelectionTest, SteppingKeepsTheListOpenAndLeavingTheRowShowsItAgainRebuilt)
{
    chooseInChooser (folder.getChildFile ("amp.wav"));
    // The list is opened before stepping.
    selector.showPopup();
    ASSERT_TRUE (selector.isPopupActive());

    row.nextButton.onClick();
    EXPECT_EQ (processor.getCustomIRPath(), path ("Bass.wav"));
    EXPECT_TRUE (selector.isPopupActive());
    EXPECT_EQ (folderItemTexts(), juce::StringArray ({ "4:amp.wav*", "5:Bass.wav", "6:cab.wav" })); // not rebuilt while open

    // Leaving the row closes the list and rebuilds it with the mark on Bass.wav at id 5.
    row.onExitAfterArrowPress();
    EXPECT_FALSE (selector.isPopupActive());
    EXPECT_EQ (folderItemTexts(), juce::StringArray ({ "4:amp.wav", "5:Bass.wav*", "6:cab.wav" }));
    EXPECT_EQ (selector.getSelectedId(), 5);

    // Running queued messages reopens the list, with its popup window placed inside the editor.
    ta::test::dispatchPendingMessages();
    EXPECT_TRUE (selector.isPopupActive());
    auto* window = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getParentComponent(), &editor);
}

TEST_F (CabIrSelectionTest, AStockChoiceClosesTheOpenList)
{
    selector.showPopup();
    ASSERT_TRUE (selector.isPopupActive());
    // A stock choice made while the list is open closes it and applies value 1.
    panel.noCabButton.onClick();
    EXPECT_FALSE (selector.isPopupActive());
    EXPECT_EQ (processor.cabIrValue.load(), 1);
}
