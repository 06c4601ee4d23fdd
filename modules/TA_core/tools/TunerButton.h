#pragma once

// The tuner's icon in the editor's main window.
class TunerButton : public SVGToggleButton
{
public:
    TunerButton() : SVGToggleButton ("TunerButton", "tuner_button_off_svg", "tuner_button_on_svg") {}

    // Runs first on every press, before the button's own handling.
    void mouseDown (const juce::MouseEvent& e) override
    {
        additionalOnMouseDown();
        if (! isCtrlAndCommandDown (e.mods))
            juce::Button::mouseDown (e);
    }

    std::function<void()> additionalOnMouseDown = [] {};
};
