#pragma once

// The tuner's output-mute toggle, drawn from the two halves of one sprite: off on top, on below.
class TunerMuteButton : public FloatPrecisionToggleButton
{
public:
    TunerMuteButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::Image offImage, onImage;
};
