#pragma once

// The gate's threshold slider, with its own value box.
class GateHorizontalSlider : public PopupLabelSlider
{
};

// The gate window's page: on/off switch, mode switch and threshold, bound to "Gate-Enable",
// "Gate-Mode" and "Gate-Threshold" when the parameters exist.
class TAGateSettingsComponent : public FloatPrecisionComponent
{
public:
    explicit TAGateSettingsComponent (juce::AudioProcessorValueTreeState& parameterState);

    void resized() override;

    FloatPrecisionToggleButton onOffSwitch;
    FloatPrecisionToggleButton modeSwitch;
    GateHorizontalSlider thresholdSlider;
    CendraLabel softLabel { "softLabel", "Soft", juce::Justification::centred };
    CendraLabel hardLabel { "hardLabel", "Hard", juce::Justification::centred };

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> onOffAttachment, modeAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> thresholdAttachment;
};
