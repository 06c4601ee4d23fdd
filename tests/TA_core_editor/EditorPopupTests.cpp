/*
 * Tests the editor's pop-up bookkeeping. Each pop-up sets its bit in guiMode while it is open, and
 * the background veil shows while any bit is set. Clicking the veil closes every pop-up except the
 * recording ones. The file also checks the main menu's geometry and which builds handle the r key.
 * The open and close helpers make a pop-up visible or hidden and then run its callback, and the
 * tests show that these callbacks, not visibility, set and clear the bits.
 */
#include "EditorTestHarness.h"

namespace
{
using namespace ta::test;
using GuiMode = TarvikEditorBase::GuiMode;

// Visibility first, then the open callback, which sets the pop-up's bit and raises the veil.
void open (TAPopupWindow& popup)
{
    popup.setVisible (true);
    popup.onWindowOpen();
}

// Hides the pop-up, then runs the close callback, which clears its bit.
void close (TAPopupWindow& popup)
{
    popup.setVisible (false);
    popup.onWindowClose();
}

TEST (GuiModeBits, EachFramePopupHasItsBit)
{
    EditorFixture f (juce::AudioProcessor::wrapperType_Standalone);
    auto& e = *f.editor;

    struct Case
    {
        TAPopupWindow* popup;
        int bit;
    };
    // Each pop-up's bit in the guiMode bit set; pop-ups that are open together combine, for
    // example tuner plus about gives 0x21.
    const Case cases[] = { { &e.tunerPopupWindow, 0x01 },      { &e.tabbedSettingsWindow, 0x02 }, { &e.preferencesWindow, 0x04 },
                           { &e.gateSettingsWindow, 0x08 },    { &e.aboutWindow, 0x20 },          { &e.recordingPopupWindow, 0x40 },
                           { &e.metronomePopupWindow, 0x80 } };
    for (const auto& c : cases)
    {
        open (*c.popup);
        EXPECT_EQ (e.guiMode, c.bit) << c.popup->getName();
        EXPECT_TRUE (e.getGuiMode ((GuiMode) c.bit));
        close (*c.popup);
        // Each case is closed before the next opens, so guiMode returns to 0 and every bit is
        // checked on its own.
        EXPECT_EQ (e.guiMode, 0);
        EXPECT_FALSE (e.backgroundVeil.isVisible());
    }
}

TEST (GuiModeBits, SetGuiModeSetsAndClearsOnlyItsBits)
{
    EditorFixture f;
    auto& e = *f.editor;
    // Gate (0x08) plus about (0x20) gives 0x28; clearing gate must leave only 0x20.
    e.setGuiMode (GuiMode::gateMode, true);
    e.setGuiMode (GuiMode::aboutMode, true);
    e.setGuiMode (GuiMode::gateMode, false);
    EXPECT_EQ (e.guiMode, 0x20);
    EXPECT_FALSE (e.getGuiMode (GuiMode::gateMode));
}

TEST (Veil, StaysUpUntilTheLastPopupClosesAndReportsEachRiseAndFallOnce)
{
    EditorFixture f;
    auto& e = *f.editor;

    click (e.tunerButton);
    click (e.burgerDropDownMenu.aboutButton);
    EXPECT_EQ (e.guiMode, 0x21);
    EXPECT_TRUE (e.backgroundVeil.isVisible());
    // rises counts veil shows. Opening the second pop-up while the veil is already up does not
    // count again.
    EXPECT_EQ (e.rises, 1);
    EXPECT_EQ (e.backgroundVeil.getBounds(), e.getLocalBounds());

    close (e.tunerPopupWindow);
    EXPECT_TRUE (e.backgroundVeil.isVisible());
    EXPECT_EQ (e.falls, 0);

    close (e.aboutWindow);
    EXPECT_FALSE (e.backgroundVeil.isVisible());
    EXPECT_EQ (e.rises, 1);
    EXPECT_EQ (e.falls, 1);

    // A pop-up hidden without its close callback leaves its bit, so the veil stays up.
    open (e.aboutWindow);
    e.aboutWindow.setVisible (false);
    // The about bit is still set, so hiding the veil leaves it visible.
    e.hideVeil();
    EXPECT_TRUE (e.backgroundVeil.isVisible());
}

TEST (Veil, FollowsTheEditorsSizeWhileShown)
{
    EditorFixture f;
    auto& e = *f.editor;
    click (e.tunerButton);
    // The height comes from productAspect, so the editor keeps its proportions at the new width.
    e.setSize (1200, (int) (TestEditor::productAspect * 1200.0f));
    EXPECT_EQ (e.backgroundVeil.getBounds(), e.getLocalBounds());
}

TEST (Veil, AClickClosesEveryPopupButTheRecordingOnes)
{
    EditorFixture f (juce::AudioProcessor::wrapperType_Standalone);
    auto& e = *f.editor;

    std::vector<std::string> closed;
    // Wraps each existing close callback, so the order of closes is recorded and the original
    // callback still runs.
    const auto track = [&closed] (TAPopupWindow& popup, const char* name)
    {
        popup.onWindowClose = [&closed, name, previous = popup.onWindowClose]
        {
            closed.push_back (name);
            previous();
        };
    };
    track (e.metronomeTrainerPopupWindow, "trainer");
    track (e.metronomePopupWindow, "metronome");

    click (e.metronomeButton);
    click (e.metronomePopupWindow.trainerButton);
    click (e.tunerButton);
    click (e.burgerDropDownMenu.gateButton);
    open (e.recordingPopupWindow);
    // Opens the delete confirmation on top of the recording pop-up.
    e.recordingPopupWindow.deleteRecordingClicked();
    ASSERT_TRUE (e.metronomeTrainerPopupWindow.isVisible());
    ASSERT_TRUE (e.confirmDeleteRecordingPopupWindow.isVisible());

    // A mouse-down made directly on the veil, at its origin, stands in for the user's click.
    e.backgroundVeil.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                  &e.backgroundVeil, &e.backgroundVeil, juce::Time::getCurrentTime(), {},
                                                  juce::Time::getCurrentTime(), 1, false));

    ASSERT_GE (closed.size(), 2u);
    // The trainer must close before the metronome pop-up it belongs to.
    EXPECT_EQ (closed[0], "trainer");
    EXPECT_EQ (closed[1], "metronome");
    for (const juce::Component* c : std::initializer_list<const juce::Component*> { &e.metronomeTrainerPopupWindow, &e.metronomePopupWindow,
                                                                                   &e.tunerPopupWindow, &e.gateSettingsWindow })
        EXPECT_FALSE (c->isVisible()) << c->getName();
    EXPECT_TRUE (e.recordingPopupWindow.isVisible());
    EXPECT_TRUE (e.confirmDeleteRecordingPopupWindow.isVisible());
    // Only the recording bit (0x40) is left, so the veil stays up.
    EXPECT_EQ (e.guiMode, 0x40);
    EXPECT_TRUE (e.backgroundVeil.isVisible());
}

TEST (Veil, ClickClosesTheSettingsWindowOfEachBuild)
{
    // Both builds, because each uses a different settings window.
    for (auto type : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone })
    {
        EditorFixture f (type);
        auto& e = *f.editor;
        click (e.burgerDropDownMenu.settingsButton);
        click (e.burgerDropDownMenu.aboutButton);
        EXPECT_NE (e.guiMode, 0);
        e.onVeilClicked();
        EXPECT_EQ (e.guiMode, 0);
        EXPECT_FALSE (e.backgroundVeil.isVisible());
        EXPECT_FALSE (e.tabbedSettingsWindow.isVisible());
        EXPECT_FALSE (e.preferencesWindow.isVisible());
        // Two pop-ups close, but the veil falls only once.
        EXPECT_EQ (e.falls, 1);
    }
}

TEST (MainMenu, GeometryAt1000By713)
{
    EditorFixture f;
    auto& e = *f.editor;
    e.showBurgerDropDownMenu();
    ASSERT_TRUE (e.burgerDropDownMenu.isVisible());

    // At 713 high, mw = 244.8 and the height is 6 * 0.17 * mw = 249.7. The right margin is 0.01 of
    // the width (7.13) and the top is 0.05 H = 35.65.
    const auto H = 713.0f;
    const auto mw = 0.34336f * H;
    const auto b = floatBoundsOf (e.burgerDropDownMenu);
    EXPECT_NEAR (b.getWidth(), 244.8f, 0.02f);
    EXPECT_NEAR (b.getWidth(), mw, 1.0e-3f);
    EXPECT_NEAR (b.getHeight(), 6.0f * 0.17f * mw, 1.0e-3f);
    EXPECT_NEAR (1000.0f - b.getRight(), 7.13f, 1.0e-3f);
    EXPECT_NEAR (b.getY(), 0.05f * H, 1.0e-3f);

    e.hideBurgerDropDownMenu();
    EXPECT_FALSE (e.burgerDropDownMenu.isVisible());
}

TEST (MainMenu, NarrowEditorKeepsTheReferenceBottomEdge)
{
    EditorFixture f;
    auto& e = *f.editor;
    // A narrow editor whose height follows productAspect.
    e.setSize (150, (int) (TestEditor::productAspect * 150.0f));
    e.showBurgerDropDownMenu();

    const auto H = (float) e.getHeight();
    const auto b = floatBoundsOf (e.burgerDropDownMenu);
    const auto referenceHeight = 6.0f * 0.17f * (0.34336f * H);
    EXPECT_NEAR (b.getWidth(), 135.0f, 1.0e-3f);
    // Here the menu is taller than the reference height, but its bottom stays where the reference
    // menu's bottom would be, so the extra height goes upward.
    EXPECT_LT (referenceHeight, b.getHeight());
    EXPECT_NEAR (b.getBottom(), referenceHeight + 0.05f * H, 1.0e-3f);
}

TEST (MainMenu, EveryEntryHidesTheMenuFirst)
{
    EditorFixture f;
    auto& e = *f.editor;
    // An opener that only returns true, so entries that would launch something outside the editor
    // launch nothing.
    e.systemOpener = ta::SystemOpener ([] (const juce::StringArray&) { return true; });
    for (auto* entry : e.burgerDropDownMenu.getButtons())
    {
        e.showBurgerDropDownMenu();
        click (*entry);
        EXPECT_FALSE (e.burgerDropDownMenu.isVisible()) << entry->getButtonText();
        // Closes whatever the entry opened before the next entry is tried.
        e.onVeilClicked();
    }
}

struct KeyCase
{
    const char* label;
    juce::AudioProcessor::WrapperType type;
    juce::KeyPress key;
    bool handled;
};

class KeyR : public ::testing::TestWithParam<KeyCase>
{
};

// Only a plain r or R in the standalone build returns true. Ctrl+r, other keys and every key in
// the plugin return false.
TEST_P (KeyR, IsHandledOnlyWhereThereIsARecorder)
{
    EditorFixture f (GetParam().type);
    EXPECT_EQ (f.editor->keyPressed (GetParam().key), GetParam().handled);
}

INSTANTIATE_TEST_SUITE_P (
    Builds, KeyR,
    ::testing::Values (KeyCase { "standalone", juce::AudioProcessor::wrapperType_Standalone, juce::KeyPress ('r'), true },
                       KeyCase { "standaloneUpper", juce::AudioProcessor::wrapperType_Standalone, juce::KeyPress ('R'), true },
                       KeyCase { "standaloneWithCtrl", juce::AudioProcessor::wrapperType_Standalone,
                                 juce::KeyPress ('r', juce::ModifierKeys::ctrlModifier, 0), false },
                       KeyCase { "standaloneOtherKey", juce::AudioProcessor::wrapperType_Standalone, juce::KeyPress ('t'), false },
                       KeyCase { "plugin", juce::AudioProcessor::wrapperType_VST3, juce::KeyPress ('r'), false },
                       KeyCase { "pluginOtherKey", juce::AudioProcessor::wrapperType_VST3, juce::KeyPress ('q'), false }),
    [] (const auto& info) { return std::string (info.param.label); });
} // namespace
