#pragma once

namespace ta::gate
{
// Where a threshold in dB sits along the gate window's scale (0 left, 1 right): the parameter's
// range with the skew that puts the visual centre, -60 dB, at the middle. Meter, pointer and
// reset button share it, so the three always line up.
float thresholdSkew();
float proportionOfThreshold (float dB);
} // namespace ta::gate

// A two-position switch drawn as a small frame with a square knob; value 0 is the left position,
// 1 the right one. A click toggles it; a drag moves it like a slider.
class SettingsTwoPositionSwitch : public FloatPrecisionHorizontalSlider
{
public:
    SettingsTwoPositionSwitch();

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::SharedResourcePointer<TAColors> colours;
};

// The threshold slider, drawn as a single triangular pointer whose tip points down at the meter.
class GateHorizontalSlider : public PopupLabelSlider
{
public:
    GateHorizontalSlider();

    void paint (juce::Graphics& g) override;
    void placeValueLabel() override;

    juce::Path pointerPath;
};

// The level that reaches the gate, on the threshold's scale, with a clip lamp at its right end.
// The editor writes its members on the message thread.
class TAGateLevelMeter : public FloatPrecisionComponent
{
public:
    static constexpr juce::int64 clipHoldMs = 2000;

    explicit TAGateLevelMeter (bool shouldDrawTrack);

    // One meter update at time nowMs: a clip reported while the meter is active lights the lamp;
    // while active the level follows the new peak or falls by 5 % and the lamp goes out once
    // clipHoldMs have passed since the last clip. An inactive meter keeps what it shows.
    void update (float peak, bool clipped, juce::int64 nowMs);

    // How much of the scale a linear peak fills: silence and anything at or below the scale's
    // bottom (-127 dB) none, anything at or above its top (+20 dB) all of it.
    static float proportionOfLevel (float linearPeak);

    void paint (juce::Graphics& g) override;
    void resized() override;

    float level = 0.0f;
    bool isActive = true;
    bool isClipping = false;
    juce::int64 clipTime = 0;
    bool drawTrack;
    bool drawGlow = false;
    juce::ColourGradient glowGradient;
    GateHorizontalSlider* thresholdSlider = nullptr;

private:
    juce::SharedResourcePointer<TAColors> colours;
};

// Shows a short text while the pointer is over the reset button.
class TAGateButtonTooltip : public FloatPrecisionComponent
{
public:
    explicit TAGateButtonTooltip (juce::String textToShow);
    void paint (juce::Graphics& g) override;

    juce::String text;

private:
    juce::SharedResourcePointer<TAFonts> fonts;
    juce::SharedResourcePointer<TAColors> colours;
};

// The round reset button under the default threshold.
class TAGateDotButton : public FloatPrecisionTextButton
{
public:
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isDown) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    TAGateButtonTooltip* tooltipComponent = nullptr;

private:
    juce::SharedResourcePointer<TAColors> colours;
};

// The gate window's page: the gate on or off, Soft or Hard, and the threshold over a meter of
// the level reaching the gate. Every control is bound to its parameter ("Gate-Enable",
// "Gate-Mode", "Gate-Threshold"); the page keeps no gate state of its own.
class TAGateSettingsComponent : public FloatPrecisionComponent
{
public:
    inline static const juce::String enableParameterId { "Gate-Enable" };
    inline static const juce::String modeParameterId { "Gate-Mode" };
    inline static const juce::String thresholdParameterId { "Gate-Threshold" };
    // Rows of the maker's name table for the switches, the slider and the reset button.
    static constexpr size_t enableRow = 13, modeRow = 14, thresholdRow = 15, resetRow = 16;

    explicit TAGateSettingsComponent (juce::AudioProcessorValueTreeState& parameterState);

    void setAccessibilityTexts();
    // Follows the enable switch: the threshold, the mode switch and the meter work only while
    // the gate is on, and "Soft"/"Hard" dim while it is off.
    void updateEnabledState();
    // Back to the default threshold, reaching the host as one gesture.
    void resetThreshold();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // In construction order.
    CendraLabel titleLabel { "Gate settings", juce::Justification::centred };
    CendraLabel offLabel { "Off", juce::Justification::centredRight };
    CendraLabel onLabel { "On", juce::Justification::centredLeft };
    SettingsTwoPositionSwitch onOffSwitch;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> onOffAttachment;
    CendraLabel softLabel { "Soft", juce::Justification::centredRight };
    CendraLabel hardLabel { "Hard", juce::Justification::centredLeft };
    SettingsTwoPositionSwitch modeSwitch;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> modeAttachment;
    std::unique_ptr<ParameterListener> enableListener;
    TAGateLevelMeter levelMeter { true };
    TAGateDotButton resetButton;
    TAGateButtonTooltip resetTooltip { "Reset gate" };
    GateHorizontalSlider thresholdSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> thresholdAttachment;

private:
    juce::AudioProcessorValueTreeState& state;
    juce::SharedResourcePointer<TAFonts> fonts;
    juce::SharedResourcePointer<TAColors> colours;
    juce::SharedResourcePointer<TAComponentNames> componentNames;
    juce::SharedResourcePointer<MetronomeColors> metronomeColours;

public:
    TASliderValueLabel valueLabel;
};
