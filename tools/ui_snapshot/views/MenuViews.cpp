// The main menu and the windows it opens: the menu itself, the About window and the gate window.
//   --view menu [dot] [hover]   the menu open; "dot" shows the news dots, "hover" the "Gate" entry under the pointer
//   --view about
//   --view gate [hover]         the gate window (use --param Gate-Enable=0 for the gate off) with the
//                               level at -20 dB and the clip lamp lit; "hover" shows the value box and
//                               the reset button's tooltip
#include "../SnapshotViews.h"

namespace
{
bool hasArgument (const char* word)
{
    return ta::snapshot::viewArguments().contains (word);
}

const ta::snapshot::ViewRegistration menuViews {
    { "menu",
      { [] (TorvaneEditor& editor)
        {
            editor.menuButton.onClick();
            if (hasArgument ("dot"))
                editor.setWebsiteNewsUpdateIndicator (true);
        },
        [] (TorvaneEditor& editor)
        {
            if (hasArgument ("hover"))
                editor.burgerDropDownMenu.gateButton.setState (juce::Button::buttonOver);
        } } },
    { "about", { [] (TorvaneEditor& editor) { editor.burgerDropDownMenu.aboutButton.onClick(); } } },
    { "gate",
      { [] (TorvaneEditor& editor) { editor.burgerDropDownMenu.gateButton.onClick(); },
        [] (TorvaneEditor& editor)
        {
            editor.ampProcessor.postGateClip.store (true);
            editor.setMeterLevels (0.0f, 0.0f, 0.0f, 0.0f, 0.1f);
            if (hasArgument ("hover"))
            {
                auto& gate = editor.gateSettingsWindow.getGateSettingsComponent();
                gate.thresholdSlider.timerCallback(); // the value box, as after a second under the pointer
                gate.resetTooltip.setVisible (true);
            }
        } } },
};
} // namespace
