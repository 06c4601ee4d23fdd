#pragma once

// The tuner display inside the tuner pop-up: the detected note and its deviation in cents, the
// mute button and the reference-pitch slider.
class TunerComponent : public FloatPrecisionComponent
{
public:
    TunerComponent();

    // Message thread. hz > 0: the nearest note against referencePitch; -1 or less: no note.
    void setNote (float hz);

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void (bool)> muteButtonClicked = [] (bool) {};
    std::function<void (float)> onFineTuneValueChange = [] (float) {};
    std::function<void (float)> onSmoothingTimeChange = [] (float) {};
    std::function<void (int)> onConfirmationThresholdChange = [] (int) {};

    FloatPrecisionToggleButton muteButton;
    FineTuneSliderExtended fineTuneSlider;

    float referencePitch = 440.0f;
    float arrowRiseTime = 0.1f;
    float arrowFallTime = 0.2f;

    // What the display shows: empty note name while no note is shown.
    juce::String noteName;
    float centsDeviation = 0.0f;

private:
    juce::SharedResourcePointer<TunerComponentNames> names;
};
