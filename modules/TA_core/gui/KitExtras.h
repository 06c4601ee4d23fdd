#pragma once

// A toggle drawn from bitmaps for its enabled and disabled, on and off looks.
class PngToggleButton : public TATooltipConnectedToggleButton, public TAImageAssetComponent
{
public:
    virtual void paintExtra (juce::Graphics&, bool, bool) {}

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void buttonStateChanged() override { repaint(); }
    void getResampledAssets() override;

    juce::Image enabledOnImage, enabledOffImage, enabledOnResampled, enabledOffResampled;
    juce::Image disabledOffImage, disabledOnImage, disabledOffResampled, disabledOnResampled;
};

// A knob that steps through four bitmap positions, one per click.
class FourPositionPngSwitchKnob : public TAPopupLabelKnob, public TAImageAssetComponent
{
public:
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;

    // Frame for the value: 0 up to 1, then value - 1, at most 3.
    static int frameForValue (double value);

    bool framesReady = false;
};

// Turns a switching parameter into a 0-to-1 fade at 30 Hz, starting five ticks after the switch.
class FadeAnimation : public juce::Timer
{
public:
    static constexpr int fadeSteps = 32;
    static constexpr int tickHz = 30;

    FadeAnimation (juce::RangedAudioParameter* parameter, std::function<void (float)> onFadeValue);
    ~FadeAnimation() override;

    void timerCallback() override;

    // Delivers the listener's pending value now (tests and owners that drive the listener).
    ParameterListener& getListener() noexcept { return listener; }

    std::function<void (float)> onFadeValue;

private:
    ParameterListener listener;
    juce::RangedAudioParameter* parameter;

public:
    bool isFading = false;
    bool fadeIn = true;
    int step = 0;
    int delayTicks = 5;
    int delayCounter = 0;
};
