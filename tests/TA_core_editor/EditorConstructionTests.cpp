/*
 * Tests how the editor is built, through EditorFixture and TestEditor. Most tests run twice, once
 * as a VST3 plugin and once as the standalone application. They check the order in which the build
 * hooks run, the order in which children are added, which recorder and metronome parts exist in
 * each build, accessibility texts, settings rows, and a build without the gate. The lifecycle
 * tests check that a second editor on the same processor shares its tables, that a shared default
 * look survives until the last editor using it closes, and that closing the editor stops the
 * tuner.
 */
#include "EditorTestHarness.h"

namespace
{
using namespace ta::test;

// label names the test instance, wrapperType is passed to the fixture, and standalone is the
// outcome the tests expect for that build.
struct BuildCase
{
    const char* label;
    juce::AudioProcessor::WrapperType wrapperType;
    bool standalone;
};

// Has no members; it exists to carry BuildCase parameters into the TEST_P tests.
class EditorBuild : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P (EditorBuild, RunsTheBuildHooksInOrder)
{
    EditorFixture f (GetParam().wrapperType);
    // The hook names in the order TestEditor records them in calls; any reordering fails the test.
    const std::vector<std::string> expected { "setBitmapSizeAndOffset", "connectComponents", "setLambdas",
                                              "addAlwaysVisibleComponents", "addHiddenComponents", "addAlwaysVisibleComponentsOnTop",
                                              "addPopupComponents", "getUIState" };
    EXPECT_EQ (f.editor->calls, expected);
    EXPECT_TRUE (f.editor->aboutCallbacksWereSet);
    EXPECT_EQ (f.editor->isStandalone, GetParam().standalone);
}

TEST_P (EditorBuild, AddsChildrenInTheBuildOrder)
{
    EditorFixture f (GetParam().wrapperType);
    auto& e = *f.editor;

    // A child's index is its z-order in the framework. The veil, at index 0, sits behind
    // everything, and the pop-ups, added last, sit in front.
    std::vector<const juce::Component*> order { &e.backgroundVeil, &e.alwaysVisibleMarker, &e.hiddenMarker, &e.onTopMarker };
    if (GetParam().standalone)
        order.insert (order.end(), { &e.startRecordingButton, &e.stopRecordingButton, &e.recordingFolderButton,
                                     &e.recRedCircleIndicator, &e.metronomeButton });
    order.insert (order.end(), { &e.tunerButton, &e.burgerDropDownMenu, &e.aboutWindow });
    // The standalone build adds the tabbed settings window where the plugin adds the preferences
    // window.
    order.push_back (GetParam().standalone ? static_cast<const juce::Component*> (&e.tabbedSettingsWindow) : &e.preferencesWindow);
    order.insert (order.end(), { &e.gateSettingsWindow, &e.popupMarker });
    if (GetParam().standalone)
        order.insert (order.end(), { &e.recordingPopupWindow, &e.confirmDeleteRecordingPopupWindow, &e.metronomePopupWindow,
                                     &e.metronomeTrainerPopupWindow });
    order.push_back (&e.tunerPopupWindow);

    // Comparing the count first catches extra or missing children before the order is checked
    // index by index.
    ASSERT_EQ (e.getNumChildComponents(), (int) order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ (e.getChildComponent ((int) i), order[i]) << "child " << i << " is " << e.getChildComponent ((int) i)->getName();
}

TEST_P (EditorBuild, RecorderAndMetronomeExistOnlyInTheStandaloneApplication)
{
    EditorFixture f (GetParam().wrapperType);
    auto& e = *f.editor;
    const auto standalone = GetParam().standalone;

    // Each component must be a child of the editor exactly when the build is standalone.
    for (const juce::Component* c : std::initializer_list<const juce::Component*> {
             &e.startRecordingButton, &e.stopRecordingButton, &e.recordingFolderButton, &e.recRedCircleIndicator,
             &e.metronomeButton, &e.recordingPopupWindow, &e.confirmDeleteRecordingPopupWindow, &e.metronomePopupWindow,
             &e.metronomeTrainerPopupWindow })
        EXPECT_EQ (c->getParentComponent() == &e, standalone) << c->getName();

    EXPECT_EQ (e.tunerButton.getParentComponent(), &e);
    EXPECT_TRUE (e.tunerButton.isVisible());
    EXPECT_EQ (e.tunerPopupWindow.getParentComponent(), &e);
    // The tuner pop-up is a child in both builds but starts hidden.
    EXPECT_FALSE (e.tunerPopupWindow.isVisible());

    // Hidden until something opens them.
    for (const juce::Component* c : std::initializer_list<const juce::Component*> { &e.backgroundVeil, &e.burgerDropDownMenu, &e.aboutWindow,
                                                                                   &e.gateSettingsWindow })
        EXPECT_FALSE (c->isVisible()) << c->getName();
}

TEST_P (EditorBuild, ButtonsCarryTheirAccessibilityTexts)
{
    EditorFixture f (GetParam().wrapperType);
    auto& e = *f.editor;

    EXPECT_EQ (e.tunerButton.getName(), "Tuner");
    EXPECT_EQ (e.tunerButton.getDescription(), "Open tuner window");
    EXPECT_EQ (e.tunerButton.getHelpText(), "Opens a floating tuner window.");

    if (GetParam().standalone)
    {
        EXPECT_EQ (e.startRecordingButton.getName(), "Start recording");
        EXPECT_EQ (e.stopRecordingButton.getName(), "Stop recording");
        EXPECT_EQ (e.recordingFolderButton.getName(), "Open folder with recordings");
        EXPECT_EQ (e.metronomeButton.getName(), "Metronome");
        EXPECT_EQ (e.metronomeButton.getDescription(), "Open metronome");
    }
}

TEST_P (EditorBuild, BothSettingsPagesOfferTheValuePopupChoiceWhereShown)
{
    EditorFixture f (GetParam().wrapperType);
    auto& e = *f.editor;
    // The preferences page has the row in both builds, while the tabbed page has it only in the
    // standalone build.
    EXPECT_NE (e.preferencesWindow.getSettingsComponent().getToggleRow ("Show values:"), nullptr);
    EXPECT_EQ (e.tabbedSettingsWindow.getSettingsComponent().getToggleRow ("Show values:") != nullptr, GetParam().standalone);
}

INSTANTIATE_TEST_SUITE_P (Builds, EditorBuild,
                          ::testing::Values (BuildCase { "plugin", juce::AudioProcessor::wrapperType_VST3, false },
                                             BuildCase { "standalone", juce::AudioProcessor::wrapperType_Standalone, true }),
                          [] (const auto& info) { return std::string (info.param.label); });

TEST (EditorBuildWithoutGate, HasNoGateWindowEntryOrHandler)
{
    // The second argument false builds the editor without a gate.
    EditorFixture f (juce::AudioProcessor::wrapperType_VST3, false);
    auto& e = *f.editor;

    EXPECT_EQ (e.gateSettingsWindow.getParentComponent(), nullptr);
    const auto buttons = e.burgerDropDownMenu.getButtons();
    // Without the gate the menu offers four entries, none labelled Gate, and the gate button has
    // no click handler.
    ASSERT_EQ (buttons.size(), 4u);
    for (auto* b : buttons)
        EXPECT_NE (b->getButtonText(), "Gate");
    EXPECT_FALSE (static_cast<bool> (e.burgerDropDownMenu.gateButton.onClick));
}

TEST (EditorLifecycle, SecondEditorSharesTablesAndClosingOneKeepsTheOthersAlive)
{
    EditorFixture f;
    // A second editor on the same processor.
    auto second = std::make_unique<TestEditor> (*f.processor);

    // Equal addresses show that both editors use one object for each table, not one copy per
    // editor.
    EXPECT_EQ (&f.editor->componentNames.getObject(), &second->componentNames.getObject());
    EXPECT_EQ (&f.editor->fonts.getObject(), &second->fonts.getObject());

    auto* names = &f.editor->componentNames.getObject();
    // After the second editor is destroyed, the first still holds the same names table and still
    // reads from it.
    second.reset();
    EXPECT_EQ (&f.editor->componentNames.getObject(), names);
    EXPECT_EQ (f.editor->tunerButton.getName(), "Tuner");
}

// An empty subclass, used only so that dynamic_cast can tell whether it is still the default look.
struct TestLook : juce::LookAndFeel_V4
{
};

// A product editor that installs its look as the framework's default while it is open.
struct LookEditor : TestEditor
{
    using TestEditor::TestEditor;
    // The tests below show that instances in two editors return one shared look, which stays the
    // default while either holder is alive.
    ta::SharedDefaultLookAndFeel<TestLook> look;
};

TEST (EditorLifecycle, ClosingOneEditorKeepsTheLookOfAnotherOpenEditor)
{
    EditorFixture f;
    auto first = std::make_unique<LookEditor> (*f.processor);
    auto second = std::make_unique<LookEditor> (*f.processor);
    auto* shared = &first->look.get();
    EXPECT_EQ (shared, &second->look.get());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);

    first.reset();
    // Closing one holder must not reset the default while another still uses it.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);

    second.reset();
    // Once the last holder is gone, the default is no longer a TestLook.
    EXPECT_EQ (dynamic_cast<TestLook*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (EditorLifecycle, ClosingTheEditorStopsTheTunerAndForgetsTheEditor)
{
    EditorFixture f;
    f.editor->tunerPopupWindow.setVisible (true);
    // Opens the tuner the way a real open does, so its engine is enabled before the editor closes.
    f.editor->tunerPopupWindow.onWindowOpen();
    ASSERT_TRUE (f.processor->getTuner().isEnabled.load());

    // Taken before the reset because the parameter belongs to the processor, which outlives the
    // editor.
    auto& quality = *f.processor->getParameterState().getParameter ("DSP-Quality");
    f.editor.reset();

    EXPECT_FALSE (f.processor->getTuner().isEnabled.load());
    // No listener left behind: a later change posts nothing that could reach the closed editor.
    quality.setValueNotifyingHost (1.0f);
    // Delivers anything the change posted; the test only passes if nothing reaches the destroyed
    // editor.
    dispatchPendingMessages();
}
} // namespace
