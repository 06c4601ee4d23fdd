#pragma once

// The metronome's icon in the standalone application's main window: a left click opens the
// pop-up, a right click starts or stops the metronome; while it plays the icon moves with the beat.
class MetronomeAnimatedIconButton : public SVGToggleButton
{
public:
    MetronomeAnimatedIconButton() : SVGToggleButton ("Metronome", "metronome_button_off_svg", "metronome_button_on_svg") {}

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    std::function<void()> additionalOnMouseDown = [] {};
    std::function<void()> onRightClick = [] {};
    bool blinkState = false;
    bool isRunning = false;
};
