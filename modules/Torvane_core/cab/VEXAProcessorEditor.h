#pragma once

// Developer editor of the speaker-dynamics module: drive, amount and output boost, and its bypass.
class VEXAProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VEXAProcessorEditor (TarvikProcessorModuleBase& module);
    ~VEXAProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct LabelledSlider
    {
        juce::Label label;
        juce::Slider slider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    };

    juce::ValueTree moduleTree;
    LabelledSlider drive, amount, outBoost;
    juce::ToggleButton bypassToggle { "Bypass" };
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VEXAProcessorEditor)
};
