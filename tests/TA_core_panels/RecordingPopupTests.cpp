/*
 * Drives the standalone editor's recorder through its buttons and pop-ups: the idle, recording and
 * deciding states, the save pop-up's name field and Return key, the delete confirmation, failed
 * saves followed by a good one, and a picked folder that is created when the take is saved. It
 * also checks the default file name, the pop-ups' texts and accessibility rows, where the logo's
 * ink falls, and the float layout at a 1000 by 713 editor. RecorderFixture prepares the processor,
 * points the recordings-folder setting at a temporary folder, and recordAndStop feeds real blocks
 * between the start and stop clicks, so the save pop-up opens on an actual take. bytesOf shows
 * that cancels and failures leave the temporary take untouched.
 */
#include "PanelTestHelpers.h"
#include "TemporaryFolder.h"
#include "PanelTestSupport.h"

namespace
{
using namespace ta::test;

// The whole file as bytes, used to compare the temporary take before and after an action; a file
// that cannot be read leaves the block empty.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// A standalone editor on a prepared processor (the recorder knows its rate), with the recordings
// folder set to a temporary one.
struct RecorderFixture : EditorFixture
{
    // Built as the standalone wrapper. prepareToPlay gives the recorder its 48 kHz rate before any
    // take, and pending messages are dispatched so the editor has reacted before the folder
    // setting is written.
    RecorderFixture() : EditorFixture (juce::AudioProcessor::wrapperType_Standalone)
    {
        processor->prepareToPlay (48000.0, 256);
        dispatchPendingMessages();
        // The folder member already exists here, because members are constructed after the base
        // EditorFixture; every save in the test is aimed at it.
        FreshSettings::store().setStringSetting ("rec-folder-dir", folder.folder.getFullPathName());
    }

    ~RecorderFixture()
    {
        // A test may end in the middle of a take, so recording is stopped before the processor
        // releases its resources.
        processor->getRecorder().stopRecording();
        processor->releaseResources();
    }

    // Record a few blocks of a quiet sine and stop: the save pop-up opens.
    void recordAndStop()
    {
        userClick (editor->startRecordingButton);
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        // 20 blocks of 256 samples make 5120 samples, about 107 ms at 48 kHz.
        for (int i = 0; i < 20; ++i)
        {
            for (int n = 0; n < 256; ++n)
                block.setSample (0, n, 0.1f * std::sin (0.05f * (float) (i * 256 + n)));
            block.copyFrom (1, 0, block, 0, 0, 256);
            processor->processBlock (block, midi);
        }
        userClick (editor->stopRecordingButton);
    }

    // Files only, not recursive, so only takes saved at the folder's top level count.
    juce::Array<juce::File> savedFiles() const { return folder.folder.findChildFiles (juce::File::findFiles, false); }

    FreshSettings settings;
    TemporaryFolder folder;
};

TEST (RecorderButtons, IdleRecordingDecidingIdle)
{
    RecorderFixture f;
    auto& e = *f.editor;
    auto& popup = e.recordingPopupWindow;
    // Kept for the whole test, so the same temporary file can be checked after stop, after save
    // and again later.
    const auto& temp = e.recordingManager.getTemporaryFile();

    // Idle.
    EXPECT_TRUE (e.startRecordingButton.isVisible());
    // Idle means the dot is lit, start is visible and enabled, and stop is hidden and disabled.
    EXPECT_TRUE (e.startRecordingButton.isEnabled());
    EXPECT_FALSE (e.stopRecordingButton.isVisible());
    EXPECT_FALSE (e.stopRecordingButton.isEnabled());
    EXPECT_TRUE (e.recRedCircleIndicator.isLit);
    EXPECT_TRUE (e.recordingFolderButton.isVisible());

    // Recording: the dot starts dark and toggles at every 500 ms tick.
    userClick (e.startRecordingButton);
    EXPECT_TRUE (f.processor->getRecorder().isRecording());
    EXPECT_FALSE (e.startRecordingButton.isVisible());
    EXPECT_FALSE (e.startRecordingButton.isEnabled());
    EXPECT_TRUE (e.stopRecordingButton.isVisible());
    EXPECT_TRUE (e.stopRecordingButton.isEnabled());
    EXPECT_FALSE (e.recRedCircleIndicator.isLit);
    EXPECT_EQ (e.recRedCircleIndicator.getTimerInterval(), 500);
    // Starting from dark, each manual timerCallback flips the dot: lit, dark, lit, dark.
    for (const bool lit : { true, false, true, false })
    {
        e.recRedCircleIndicator.timerCallback();
        EXPECT_EQ (e.recRedCircleIndicator.isLit, lit);
    }

    // Deciding: the pop-up proposes a name and "Save" is enabled.
    userClick (e.stopRecordingButton);
    EXPECT_FALSE (f.processor->getRecorder().isRecording());
    EXPECT_TRUE (temp.existsAsFile());
    EXPECT_TRUE (popup.isVisible());
    // guiMode reads 0x40 while the save pop-up is up and the veil shows behind it. Start is
    // visible again but stays disabled until the take is decided.
    EXPECT_EQ (e.guiMode, 0x40);
    EXPECT_TRUE (e.backgroundVeil.isVisible());
    EXPECT_TRUE (e.startRecordingButton.isVisible());
    EXPECT_FALSE (e.startRecordingButton.isEnabled());
    EXPECT_FALSE (e.stopRecordingButton.isVisible());
    EXPECT_FALSE (e.stopRecordingButton.isEnabled());
    EXPECT_TRUE (e.recRedCircleIndicator.isLit);
    EXPECT_FALSE (e.recRedCircleIndicator.isTimerRunning());
    const auto proposed = popup.nameEditor.getText();
    // The proposed name begins with "riff_" and ends with the AM or PM marker followed by an
    // underscore, as makeDefaultFileName builds it.
    EXPECT_TRUE (proposed.startsWith ("riff_") && proposed.endsWith ("M_")) << proposed;
    EXPECT_TRUE (popup.saveButton.isEnabled());

    // An empty name cannot be saved, neither by "Save" nor by Return.
    popup.nameEditor.setText ({}, juce::sendNotification);
    // The pending messages must run before the button's enabled state reflects the emptied text.
    dispatchPendingMessages();
    EXPECT_FALSE (popup.saveButton.isEnabled());
    popup.nameEditor.onReturnKey();
    EXPECT_TRUE (popup.isVisible());
    EXPECT_TRUE (f.savedFiles().isEmpty());

    // A single character is enough to enable Save again.
    popup.nameEditor.setText ("a", juce::sendNotification);
    dispatchPendingMessages();
    EXPECT_TRUE (popup.saveButton.isEnabled());
    popup.nameEditor.setText ("first riff", juce::sendNotification);
    dispatchPendingMessages();

    // Return saves like "Save": back to idle, the folder button blinks.
    popup.nameEditor.onReturnKey();
    EXPECT_FALSE (popup.isVisible());
    EXPECT_EQ (e.guiMode, 0);
    EXPECT_FALSE (e.backgroundVeil.isVisible());
    EXPECT_TRUE (e.startRecordingButton.isEnabled());
    ASSERT_EQ (f.savedFiles().size(), 1);
    EXPECT_EQ (f.savedFiles()[0].getFileName(), "first riff.wav");
    EXPECT_TRUE (temp.existsAsFile()); // kept after saving

    // Seven 4 Hz ticks: hover, normal, ... ending on the normal image.
    auto& folderButton = e.recordingFolderButton;
    // A successful save starts the folder button blinking: blinkOn is true and the timer runs at
    // 250 ms.
    EXPECT_TRUE (folderButton.blinkOn);
    EXPECT_TRUE (folderButton.isTimerRunning());
    EXPECT_EQ (folderButton.getTimerInterval(), 250);
    const auto blinking = snapshotOf (folderButton);
    // Six manual ticks flip blinkOn through false, true, false, true, false, true with the timer
    // still running. The seventh tick ends on false, stops the timer and resets blinkTicks to 0.
    for (const bool on : { false, true, false, true, false, true })
    {
        folderButton.timerCallback();
        EXPECT_EQ (folderButton.blinkOn, on);
        EXPECT_TRUE (folderButton.isTimerRunning());
    }
    folderButton.timerCallback();
    EXPECT_FALSE (folderButton.blinkOn);
    EXPECT_FALSE (folderButton.isTimerRunning());
    EXPECT_EQ (folderButton.blinkTicks, 0);
    const auto rest = snapshotOf (folderButton);
    // The snapshot taken while blinkOn was true must differ from the resting one in at least one
    // pixel.
    bool differs = false;
    for (int y = 0; y < rest.getHeight() && ! differs; ++y)
        for (int x = 0; x < rest.getWidth() && ! differs; ++x)
            differs = rest.getPixelAt (x, y) != blinking.getPixelAt (x, y);
    EXPECT_TRUE (differs) << "the blink shows the hover image";

    // The next take starts.
    userClick (e.startRecordingButton);
    EXPECT_TRUE (f.processor->getRecorder().isRecording());
}

TEST (RecorderButtons, DontSaveAsksAndCancelKeepsTheTake)
{
    RecorderFixture f;
    auto& e = *f.editor;
    auto& popup = e.recordingPopupWindow;
    auto& confirm = e.confirmDeleteRecordingPopupWindow;
    const auto& temp = e.recordingManager.getTemporaryFile();
    f.recordAndStop();
    popup.nameEditor.setText ("keep me", juce::sendNotification);
    dispatchPendingMessages();
    // Bytes of the temporary take before any choice, so the test can show that Cancel leaves the
    // take whole.
    const auto take = bytesOf (temp);

    // Don't save opens the confirmation over the save pop-up without closing it, and the mode
    // stays 0x40.
    userClick (popup.dontSaveButton);
    EXPECT_TRUE (confirm.isVisible());
    EXPECT_TRUE (popup.isVisible());
    EXPECT_TRUE (popup.veil.isVisible()); // the save pop-up is dimmed behind the question
    EXPECT_EQ (e.guiMode, 0x40);

    // Cancel hides the question and the save pop-up's veil, and keeps the typed name, the take's
    // bytes and the disabled start button.
    userClick (confirm.cancelButton);
    EXPECT_FALSE (confirm.isVisible());
    EXPECT_FALSE (popup.veil.isVisible());
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.nameEditor.getText(), "keep me");
    EXPECT_EQ (bytesOf (temp), take);
    EXPECT_FALSE (e.startRecordingButton.isEnabled());

    // Confirming deletes the temporary file, saves nothing, returns to idle with the veil hidden,
    // and starts no folder blink.
    userClick (popup.dontSaveButton);
    userClick (confirm.confirmButton);
    EXPECT_FALSE (confirm.isVisible());
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (temp.exists());
    EXPECT_TRUE (e.startRecordingButton.isEnabled());
    EXPECT_EQ (e.guiMode, 0);
    EXPECT_FALSE (e.backgroundVeil.isVisible());
    EXPECT_TRUE (f.savedFiles().isEmpty());
    EXPECT_FALSE (e.recordingFolderButton.isTimerRunning());
}

TEST (RecorderButtons, TheVeilClosesNeitherRecordingPopup)
{
    RecorderFixture f;
    auto& e = *f.editor;
    f.recordAndStop();

    // A press on the editor's veil leaves the save pop-up, the mode and the veil as they were.
    e.backgroundVeil.mouseDown (mouseEventOn (e.backgroundVeil));
    EXPECT_TRUE (e.recordingPopupWindow.isVisible());
    EXPECT_EQ (e.guiMode, 0x40);
    EXPECT_TRUE (e.backgroundVeil.isVisible());

    // The same holds once the confirmation is open over the save pop-up.
    userClick (e.recordingPopupWindow.dontSaveButton);
    e.backgroundVeil.mouseDown (mouseEventOn (e.backgroundVeil));
    EXPECT_TRUE (e.recordingPopupWindow.isVisible());
    EXPECT_TRUE (e.confirmDeleteRecordingPopupWindow.isVisible());
    EXPECT_EQ (e.guiMode, 0x40);
    EXPECT_TRUE (e.backgroundVeil.isVisible());

    // Neither has a quit button.
    EXPECT_FALSE (e.recordingPopupWindow.getQuitButton()->isVisible());
    EXPECT_FALSE (e.confirmDeleteRecordingPopupWindow.getQuitButton()->isVisible());
}

// The same in the product's own editor, which assigns more of the veil's and pop-ups' callbacks,
// driven by the "r" key as the user would.
TEST (RecorderButtons, TheProductEditorKeepsBothRecordingPopupsOverItsVeil)
{
    FreshSettings settings;
    // ProductEditor builds the product's real editor with its timer stopped. Keys reach it through
    // the editor's own keyPressed rather than through buttons.
    ta::paneltest::ProductEditor product (juce::AudioProcessor::wrapperType_Standalone);
    ASSERT_NE (product.editor, nullptr);
    auto& e = *product.editor;
    product.processor->prepareToPlay (48000.0, 256);
    dispatchPendingMessages();

    // Each "r" must be consumed by the editor: the first press starts a take, and the second stops
    // it and opens the save pop-up.
    const auto pressR = [&]
    {
        EXPECT_TRUE (e.keyPressed (juce::KeyPress ('r')));
        dispatchPendingMessages();
    };
    pressR();
    EXPECT_TRUE (product.processor->getRecorder().isRecording());
    pressR();
    ASSERT_TRUE (e.recordingPopupWindow.isVisible());
    EXPECT_EQ (e.guiMode, 0x40);

    e.backgroundVeil.mouseDown (mouseEventOn (e.backgroundVeil));
    EXPECT_TRUE (e.recordingPopupWindow.isVisible());
    userClick (e.recordingPopupWindow.dontSaveButton);
    e.backgroundVeil.mouseDown (mouseEventOn (e.backgroundVeil));
    EXPECT_TRUE (e.recordingPopupWindow.isVisible());
    EXPECT_TRUE (e.confirmDeleteRecordingPopupWindow.isVisible());
    EXPECT_EQ (e.guiMode, 0x40);
    EXPECT_TRUE (e.backgroundVeil.isVisible());

    // Confirming the delete is the way out: the mode goes back to 0, the veil hides and start is
    // enabled again.
    userClick (e.confirmDeleteRecordingPopupWindow.confirmButton);
    EXPECT_EQ (e.guiMode, 0);
    EXPECT_FALSE (e.backgroundVeil.isVisible());
    EXPECT_TRUE (e.startRecordingButton.isEnabled());
    product.processor->releaseResources();
}

// One way a save can fail: name is the text typed into the pop-up, and message is the error
// label's exact expected text.
struct FailureCase
{
    const char* label;
    bool folderBlocked; // the folder's place is taken by a file
    const char* name;
    const char* message;
};

class FailedSave : public ::testing::TestWithParam<FailureCase>
{
};

// A save that fails keeps the pop-up open with a short error, keeps the take and does not
// blink; the user can then save it elsewhere.
TEST_P (FailedSave, KeepsThePopupAndTheTake)
{
    RecorderFixture f;
    auto& e = *f.editor;
    auto& popup = e.recordingPopupWindow;
    // A file called "not a folder" inside the temporary folder. In the blocked case the setting
    // points at a subfolder beneath that file, which cannot be created.
    const auto blocker = f.folder.folder.getChildFile ("not a folder");
    if (GetParam().folderBlocked)
    {
        blocker.replaceWithText ("x");
        FreshSettings::store().setStringSetting ("rec-folder-dir", blocker.getChildFile ("takes").getFullPathName());
    }
    f.recordAndStop();
    // The take's bytes are captured before the failed save, to show that the temporary file is not
    // touched.
    const auto take = bytesOf (e.recordingManager.getTemporaryFile());
    popup.nameEditor.setText (GetParam().name, juce::sendNotification);
    dispatchPendingMessages();

    // The failed save keeps the pop-up with its error showing, mode 0x40, the veil on and start
    // disabled, starts no blink, and leaves the take unsaved.
    userClick (popup.saveButton);
    EXPECT_TRUE (popup.isVisible());
    EXPECT_TRUE (popup.errorLabel.isVisible());
    EXPECT_EQ (popup.errorLabel.getText(), GetParam().message);
    EXPECT_EQ (e.guiMode, 0x40);
    EXPECT_TRUE (e.backgroundVeil.isVisible());
    EXPECT_FALSE (e.startRecordingButton.isEnabled());
    EXPECT_FALSE (e.recordingFolderButton.blinkOn);
    EXPECT_FALSE (e.recordingFolderButton.isTimerRunning());
    EXPECT_EQ (bytesOf (e.recordingManager.getTemporaryFile()), take);
    EXPECT_TRUE (e.recordingManager.hasUnsavedRecording());

    // Editing the name clears the error; a save to a usable place then succeeds.
    popup.nameEditor.setText ("rescued", juce::sendNotification);
    // Any edit of the name hides the error. The setting is then pointed back at the temporary
    // folder, and the same take saves as rescued.wav, byte for byte equal to the temporary file.
    dispatchPendingMessages();
    EXPECT_FALSE (popup.errorLabel.isVisible());
    FreshSettings::store().setStringSetting ("rec-folder-dir", f.folder.folder.getFullPathName());
    userClick (popup.saveButton);
    EXPECT_FALSE (popup.isVisible());
    EXPECT_TRUE (e.recordingFolderButton.blinkOn);
    EXPECT_TRUE (f.folder.folder.getChildFile ("rescued.wav").existsAsFile());
    EXPECT_EQ (bytesOf (f.folder.folder.getChildFile ("rescued.wav")), take);

    // The next opening shows no stale error.
    f.recordAndStop();
    // A second take reopens the pop-up with the error label hidden.
    EXPECT_FALSE (popup.errorLabel.isVisible());
}

// Two causes: a folder that cannot be made, and the name "../..", which gives nothing usable as a
// file name; each has its own message.
INSTANTIATE_TEST_SUITE_P (
    Causes, FailedSave,
    ::testing::Values (FailureCase { "folderCannotBeMade", true, "riff", "Could not save the recording. Check the folder in Settings." },
                       FailureCase { "nothingLegalInTheName", false, "../..", "This name cannot be used for a file." }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.label); });

// Picking a folder only reads the file system; a picked folder that disappears before the next
// save is made again by the save.
TEST (RecorderButtons, APickedFolderThatDisappearedIsMadeAgainAtTheNextSave)
{
    RecorderFixture f;
    auto& e = *f.editor;
    // The location selector is reached through the recording section's "Save to:" setting. The
    // cast yields nullptr if that setting is some other kind of component.
    auto* location = dynamic_cast<TALocationSelectorComponent*> (
        e.tabbedSettingsWindow.getSettingsComponent().getRecordingSection()->getSetting ("Save to:"));
    ASSERT_NE (location, nullptr);

    const auto picked = f.folder.folder.getChildFile ("Band practice").getChildFile ("Tuesday");
    // The chooser's result is fed in directly, without a dialog; it stores the path but creates no
    // folder.
    location->handleChooserResult (picked);
    EXPECT_FALSE (picked.exists());
    EXPECT_EQ (FreshSettings::store().getStringSettingFor ("rec-folder-dir"), picked.getFullPathName());

    f.recordAndStop();
    e.recordingPopupWindow.nameEditor.setText ("verse", juce::sendNotification);
    dispatchPendingMessages();
    // The save creates both missing levels, "Band practice" and "Tuesday", before it writes
    // verse.wav.
    userClick (e.recordingPopupWindow.saveButton);
    EXPECT_FALSE (e.recordingPopupWindow.isVisible());
    EXPECT_TRUE (picked.getChildFile ("verse.wav").existsAsFile());
}

TEST (RecordingPopup, DefaultNameSpellsAmAndPmItself)
{
    struct Case
    {
        int year, month, day, hours, minutes;
        const char* expected;
    };
    // Hours are given on a 24-hour clock and written on a 12-hour one: 0 gives 12AM, 12 gives 12PM
    // and 19 gives 07PM. Month, day, hour and minute each take two digits.
    const Case cases[] = {
        { 2024, 3, 5, 19, 42, "riff_2024_03_05_07-42PM_" }, { 2024, 3, 5, 0, 5, "riff_2024_03_05_12-05AM_" },
        { 2024, 3, 5, 12, 0, "riff_2024_03_05_12-00PM_" },  { 2024, 3, 5, 11, 59, "riff_2024_03_05_11-59AM_" },
        { 2009, 12, 31, 23, 7, "riff_2009_12_31_11-07PM_" }, { 2030, 1, 9, 1, 30, "riff_2030_01_09_01-30AM_" },
    };
    // juce::Time counts months from 0, hence month − 1; the last argument makes the time local.
    for (const auto& c : cases)
        EXPECT_EQ (RecordingPopupWindow::makeDefaultFileName (juce::Time (c.year, c.month - 1, c.day, c.hours, c.minutes, 0, 0, true)),
                   c.expected);
}

TEST (RecordingPopup, TextsAndAccessibilityRows)
{
    FreshSettings settings;
    RecordingPopupWindow popup;
    ConfirmDeleteRecordingPopupWindow confirm;
    // Both titles must use entry 25 of the shared pop-up palette.
    juce::SharedResourcePointer<PopupColors> colours;

    EXPECT_EQ (popup.titleLabel.getText(), "Save recording");
    EXPECT_EQ (popup.titleLabel.getName(), "textLabel");
    EXPECT_EQ (popup.titleLabel.findColour (juce::Label::textColourId), (*colours)[25]);
    EXPECT_EQ (popup.nameEditor.getTextToShowWhenEmpty(), "File Name");
    EXPECT_EQ (confirm.titleLabel.getText(), "Are you sure you want to delete this recording?");
    EXPECT_EQ (confirm.titleLabel.findColour (juce::Label::textColourId), (*colours)[25]);
    EXPECT_EQ (popup.saveButton.text, "Save");
    EXPECT_EQ (popup.dontSaveButton.text, "Don't save");
    EXPECT_EQ (confirm.cancelButton.text, "CANCEL");
    EXPECT_EQ (confirm.confirmButton.text, "YES, DELETE");
    EXPECT_EQ (popup.saveButton.type, PopupButtonType::primary);
    EXPECT_EQ (popup.dontSaveButton.type, PopupButtonType::standard);
    EXPECT_EQ (confirm.cancelButton.type, PopupButtonType::standard);
    EXPECT_EQ (confirm.confirmButton.type, PopupButtonType::destructive);
    EXPECT_TRUE (confirm.smallLogo);

    const struct
    {
        juce::Component* c;
        ComponentNameRow expected;
    } rows[] = {
        { &popup.saveButton, { "Save recording", "Save the recorded audio",
                               "Save the recorded audio to a local file. The default path can be changed in application preferences." } },
        { &popup.dontSaveButton, { "Don't save recording", "Dob't save the recorded idea", "Discard the recorded idea and delete forever." } },
        { &popup.nameEditor, { "File name", "Input file name", "Choose a file name for the recording." } },
        { &confirm.cancelButton, { "Cancel", "Cancel delete", "Cancel deleting recorded audio." } },
        { &confirm.confirmButton, { "Confirm", "Confirm deletion of the recording",
                                    "Do not save this idea and delete the recorded audio forever." } },
    };
    // Each control's accessible name, description and help text must match its row exactly.
    for (const auto& r : rows)
    {
        EXPECT_EQ (r.c->getName(), r.expected.name);
        EXPECT_EQ (r.c->getDescription(), r.expected.description);
        EXPECT_EQ (r.c->getHelpText(), r.expected.helpText);
    }
}

// A pop-up's own painting (its body and, when asked, its logo; no children).
juce::Image bodyOf (TAPopupWindow& popup, bool withLogo)
{
    // The ScopedValueSetter restores showLogo when the function returns. Only paint is called, so
    // no children are drawn into the image.
    const juce::ScopedValueSetter<bool> logo (popup.showLogo, withLogo);
    juce::Image image (juce::Image::ARGB, popup.getWidth(), popup.getHeight(), true);
    juce::Graphics g (image);
    popup.paint (g);
    return image;
}

// How many pixels of two pictures of one size differ visibly.
int pixelsThatDiffer (const juce::Image& a, const juce::Image& b)
{
    // A pixel counts only when coloursNear rejects the pair; the images must be the same size.
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += coloursNear (a.getPixelAt (x, y), b.getPixelAt (x, y)) ? 0 : 1;
    return n;
}

// The visible children of a pop-up (its veil aside) that lie where its logo leaves ink; `inked`
// counts the logo's pixels, so that a logo that draws nothing does not pass unseen.
juce::String childrenUnderTheLogo (TAPopupWindow& popup, int& inked)
{
    // The logo's ink is wherever the body painted with the logo differs from the body painted
    // without it.
    const auto with = bodyOf (popup, true), without = bodyOf (popup, false);
    inked = pixelsThatDiffer (with, without);

    juce::StringArray covered;
    for (auto* child : popup.getChildren())
    {
        // Hidden children and the pop-up's own veil are skipped.
        if (! child->isVisible() || child == &popup.veil)
            continue;
        // Clipped to the image, so a child that reaches past the pop-up's edge is never read out
        // of range.
        const auto area = child->getBoundsInParent().getIntersection (with.getBounds());
        bool underInk = false;
        for (int y = area.getY(); y < area.getBottom() && ! underInk; ++y)
            for (int x = area.getX(); x < area.getRight() && ! underInk; ++x)
                underInk = ! coloursNear (with.getPixelAt (x, y), without.getPixelAt (x, y));
        // Each control the logo touches is listed by name and title, so a failure names it; an
        // empty string means none.
        if (underInk)
            covered.add (child->getName() + " " + child->getTitle());
    }
    return covered.joinIntoString (", ");
}

// The maker's logo sits in the top-left corner of the pop-ups' bodies, at a size set by the
// editor's height, over their texts and fields: its picture must leave all of them clear. The
// save pop-up's logo also stays hidden under the confirmation pop-up that opens over it. At the
// editor's two usual widths.
TEST (RecordingPopup, TheLogoLeavesTextsAndFieldsClear)
{
    for (const auto width : { 1000, 903 })
    {
        SCOPED_TRACE ("editor " + juce::String (width) + " wide");
        RecorderFixture f;
        auto& e = *f.editor;
        // Each width takes its height from TestEditor::productAspect.
        e.setSize (width, juce::roundToInt ((float) width * TestEditor::productAspect));
        f.recordAndStop();

        int inked = 0;
        EXPECT_EQ (childrenUnderTheLogo (e.recordingPopupWindow, inked), "") << "save pop-up";
        // More than 1000 inked pixels shows that the logo was actually drawn.
        EXPECT_GT (inked, 1000);

        userClick (e.recordingPopupWindow.dontSaveButton);
        ASSERT_TRUE (e.confirmDeleteRecordingPopupWindow.isVisible());
        EXPECT_EQ (childrenUnderTheLogo (e.confirmDeleteRecordingPopupWindow, inked), "") << "confirmation";
        EXPECT_GT (inked, 1000);

        // With the confirmation open, a snapshot of the save pop-up's area must not change when
        // that pop-up's logo is turned off, so none of its ink shows.
        const auto area = e.recordingPopupWindow.getBoundsInParent();
        const auto withLogo = e.createComponentSnapshot (area);
        juce::Image withoutLogo;
        {
            const juce::ScopedValueSetter<bool> noLogo (e.recordingPopupWindow.showLogo, false);
            withoutLogo = e.createComponentSnapshot (area);
        }
        EXPECT_EQ (pixelsThatDiffer (withLogo, withoutLogo), 0) << "pixels of the save pop-up's logo beside the confirmation";

        // The About window of a plug-in editor is checked the same way, opened through the burger
        // menu's About button.
        EditorFixture plugin;
        auto& about = plugin.editor->aboutWindow;
        plugin.editor->setSize (width, juce::roundToInt ((float) width * TestEditor::productAspect));
        plugin.editor->burgerDropDownMenu.aboutButton.onClick();
        dispatchPendingMessages();
        ASSERT_TRUE (about.isVisible());
        EXPECT_EQ (childrenUnderTheLogo (about, inked), "") << "About";
        EXPECT_GT (inked, 1000);
    }
}

TEST (RecordingPopup, LayoutAtAnEditor1000By713)
{
    RecorderFixture f;
    auto& e = *f.editor;
    f.recordAndStop();
    userClick (e.recordingPopupWindow.dontSaveButton);

    // The button height is 5.2% of the editor height and the width five times that: 37.076 and
    // 185.38 at 713.
    const auto bh = 0.052f * 713.0f, bw = 5.0f * bh;
    // check compares a control's float width, height and vertical centre with fractions of the
    // pop-up's float bounds, and returns how far the control's centre lies from the horizontal
    // middle.
    const auto check = [&] (const TAPopupWindow& popup, juce::Component& c, const FloatPrecisionPositioner& p, float w, float h, float cy)
    {
        const auto r = popup.localFloatBounds;
        const auto b = floatBoundsOf (c, p);
        EXPECT_NEAR (b.getWidth(), w, 1.0e-3f) << c.getName();
        EXPECT_NEAR (b.getHeight(), h, 1.0e-3f) << c.getName();
        EXPECT_NEAR (b.getCentreY(), r.getY() + cy * r.getHeight(), 1.0e-3f) << c.getName();
        return b.getCentreX() - (r.getX() + 0.5f * r.getWidth());
    };

    auto& popup = e.recordingPopupWindow;
    const auto W = popup.localFloatBounds.getWidth(), H = popup.localFloatBounds.getHeight();
    // The save pop-up is 0.68 of the editor's width and 0.55 of its height: 680 by 392.15.
    EXPECT_NEAR (W, 0.68f * 1000.0f, 1.0e-3f);
    EXPECT_NEAR (H, 0.55f * 713.0f, 1.0e-3f);
    EXPECT_NEAR (check (popup, popup.titleLabel, popup.titleLabel, 0.8f * W, 0.055f * H, 0.37f), 0.0f, 1.0e-3f);
    // The name field is 2.06 button widths wide, about 381.88 here, and centred.
    EXPECT_NEAR (check (popup, popup.nameEditor, popup.nameEditor, 2.06f * bw, bh, 0.55f), 0.0f, 1.0e-3f);
    // Save and Don't save share one row, each 0.53 button widths (about 98.25) either side of the
    // middle.
    EXPECT_NEAR (check (popup, popup.saveButton, popup.saveButton, bw, bh, 0.675f), -0.53f * bw, 1.0e-3f);
    EXPECT_NEAR (check (popup, popup.dontSaveButton, popup.dontSaveButton, bw, bh, 0.675f), 0.53f * bw, 1.0e-3f);
    EXPECT_NEAR (popup.titleLabel.getFont().getHeight(), 0.055f * H, 1.0e-3f);

    auto& confirm = e.confirmDeleteRecordingPopupWindow;
    const auto CW = confirm.localFloatBounds.getWidth(), CH = confirm.localFloatBounds.getHeight();
    // The confirmation is 0.85 of the save pop-up in each direction, 578 by about 333.33, with the
    // same button size. Confirm takes the left place and Cancel the right.
    EXPECT_NEAR (CW, 0.85f * W, 1.0e-3f);
    EXPECT_NEAR (CH, 0.85f * H, 1.0e-3f);
    EXPECT_NEAR (check (confirm, confirm.titleLabel, confirm.titleLabel, 0.8f * CW, 0.065f * CH, 0.4f), 0.0f, 1.0e-3f);
    EXPECT_NEAR (check (confirm, confirm.confirmButton, confirm.confirmButton, bw, bh, 0.65f), -0.53f * bw, 1.0e-3f);
    EXPECT_NEAR (check (confirm, confirm.cancelButton, confirm.cancelButton, bw, bh, 0.65f), 0.53f * bw, 1.0e-3f);
}
} // namespace
