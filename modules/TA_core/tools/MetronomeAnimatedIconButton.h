#pragma once

// The metronome's icon in the standalone application's main window: a left click opens the
// pop-up, a right click starts or stops the metronome; while it plays the icon moves with the beat.
class MetronomeAnimatedIconButton : public SVGToggleButton
{
public:
    MetronomeAnimatedIconButton()
        : SVGToggleButton ("Metronome", "metronome_button_off_svg", "metronome_button_on_svg"),
          beatDrawable (ta::assets::createDrawableFromResource ("metronome_active_right_svg"))
    {
    }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // The picture paintButton shows now, with the rightward shift of the beat picture (null when
    // its resource is missing).
    juce::Drawable* getCurrentDrawable (bool highlighted, bool down) const;
    float getCurrentShift() const;

    std::function<void()> additionalOnMouseDown = [] {};
    std::function<void()> onRightClick = [] {};
    bool blinkState = false;
    bool isRunning = false;

    std::unique_ptr<juce::Drawable> beatDrawable;
};
