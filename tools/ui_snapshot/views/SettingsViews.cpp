// The settings page, the plug-in's preferences window and the recorder's save and confirmation
// pop-ups.
//
//   --view preferences [mono]        the plug-in's preferences window (stereo input unless "mono")
//   --view settings-page [hint]      the standalone application's settings page on its own, at the
//                                    size its settings window gives it ("hint": the Ogg hint shown)
//   --standalone --view settings-page [hint]   the same page in the open settings window
//   --standalone --view recording-save [error]   the save pop-up after stop ("error": a failed save)
//   --standalone --view recording-confirm        the delete confirmation over the save pop-up
#include "../SnapshotViews.h"

#include "MessageLoop.h"

namespace
{
using ta::snapshot::View;

bool hasArgument (const char* word)
{
    return ta::snapshot::viewArguments().contains (word);
}

void useMonoInput (TorvaneEditor& editor)
{
    auto& processor = editor.processorBase;
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    processor.setBusesLayout (layout);
    ta::test::dispatchPendingMessages();
}

// The page as the settings window of the standalone application holds it: 630 x 553 at an
// editor 1000 pixels wide.
std::unique_ptr<TASettingsComponent>& standalonePage()
{
    static std::unique_ptr<TASettingsComponent> page;
    return page;
}

// The settings window's tab that shows the page, found by its accessible name.
juce::Button* findSettingsTab (juce::Component& window)
{
    for (auto* child : window.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == "Settings")
            return button;
        if (auto* found = findSettingsTab (*child))
            return found;
    }
    return nullptr;
}

TASettingsComponent& shownPage (TorvaneEditor& editor)
{
    return editor.isStandalone ? editor.tabbedSettingsWindow.getSettingsComponent() : *standalonePage();
}

// The save pop-up as the stop button leaves it, with the name proposed on 5 March 2024 at 7:42 pm.
void stopTake (TorvaneEditor& editor)
{
    editor.stopRecordingButton.setEnabled (true);
    editor.stopRecordingButton.onClick();
    editor.recordingPopupWindow.nameEditor.setText (
        RecordingPopupWindow::makeDefaultFileName (juce::Time (2024, 2, 5, 19, 42, 0, 0, true)), juce::sendNotification);
    // The field reports its change asynchronously.
    ta::test::dispatchPendingMessages();
}

const ta::snapshot::ViewRegistration settingsViews {
    { "preferences",
      { [] (TorvaneEditor& editor)
        {
            if (hasArgument ("mono"))
                useMonoInput (editor);
            editor.openPreferencesWindow();
        } } },
    { "settings-page",
      { [] (TorvaneEditor& editor)
        {
            if (editor.isStandalone)
            {
                editor.openStandaloneSettingsWindow();
                if (auto* tab = findSettingsTab (editor.tabbedSettingsWindow))
                    tab->triggerClick();
                ta::test::dispatchPendingMessages();
                return;
            }
            auto& page = standalonePage();
            page = std::make_unique<TASettingsComponent> (true, true);
            page->addShowValuePopupsSettingsOption();
            editor.refreshSettingsComponent (*page);
            page->setSize (630, 553);
            page->setBoundsFloat (0.0f, 0.0f, 630.0f, 553.0f);
            page->setVisible (true);
        },
        [] (TorvaneEditor& editor)
        {
            if (! hasArgument ("hint"))
                return;
            for (auto* child : shownPage (editor).getChildren())
                if (child->getName() == "hint_label")
                    child->setVisible (true);
        },
        [] (TorvaneEditor& editor) -> juce::Component*
        {
            if (editor.isStandalone)
                return &editor;
            return standalonePage().get();
        } } },
    { "recording-save",
      { [] (TorvaneEditor& editor)
        {
            stopTake (editor);
            if (hasArgument ("error"))
                editor.recordingPopupWindow.showSaveError ("Could not save the recording. Check the folder in Settings.");
        } } },
    { "recording-confirm",
      { [] (TorvaneEditor& editor)
        {
            stopTake (editor);
            editor.recordingPopupWindow.deleteRecordingClicked();
        } } },
};
} // namespace
