// The metronome's windows (standalone application): the control panel, and the panel with the
// speed trainer open ("--view metronome-trainer off" shows the trainer switched off).
// "--view metronome beat" shows the main window's icon as it looks on a beat while playing,
// "--view metronome typing" the tempo's editor open after a double-click.
#include "../SnapshotViews.h"

#include "MessageLoop.h"

namespace
{
using ta::snapshot::View;

void clickNow (juce::Button& b)
{
    if (b.onClick)
        b.onClick();
}

// The panel as a guitarist leaves it mid-practice: six beats with the first and fourth accented,
// eighth notes, the third beat sounding.
void openMetronome (TorvaneEditor& editor)
{
    auto& popup = editor.metronomePopupWindow;
    clickNow (editor.metronomeButton);
    popup.bpmTextSlider.setValue (96.0, juce::sendNotificationAsync);
    popup.beatsButtonClicked (6);
    popup.accentDotClicked (3);
    clickNow (popup.noteButton);
    popup.dotsComponent.activeDot = 2;
    popup.dotsComponent.resetActiveDots();
    if (ta::snapshot::viewArguments().contains ("beat"))
    {
        editor.metronomeButton.isRunning = true;
        editor.metronomeButton.blinkState = true;
    }
}

const ta::snapshot::ViewRegistration metronomeViews {
    { "metronome",
      { [] (TorvaneEditor& editor) { openMetronome (editor); },
        [] (TorvaneEditor& editor)
        {
            if (ta::snapshot::viewArguments().contains ("typing"))
                editor.metronomePopupWindow.bpmTextSlider.onDoubleClick();
        } } },
    { "metronome-trainer",
      { [] (TorvaneEditor& editor)
        {
            openMetronome (editor);
            auto& trainer = editor.metronomeTrainerPopupWindow;
            clickNow (editor.metronomePopupWindow.trainerButton);
            if (! ta::snapshot::viewArguments().contains ("off"))
            {
                trainer.tickToggle.setToggleState (true, juce::dontSendNotification);
                clickNow (trainer.tickToggle);
                trainer.jumpSlider.setValue (5.0, juce::sendNotificationAsync);
                trainer.intervalSlider.setValue (4.0, juce::sendNotificationAsync);
            }
        } } },
};
} // namespace
