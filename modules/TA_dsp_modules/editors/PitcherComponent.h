#pragma once

namespace ta
{
// Developer editor of a pitch-shift module (the module itself ships with other products of the
// maker): its pitch, maximum delay and window-function parameters.
class PitcherComponent : public TarvikProcessorModuleEditorBase
{
public:
    PitcherComponent (TarvikProcessorModuleBase& module, juce::AudioParameterFloat& pitch, juce::AudioParameterFloat& maxDelay,
                      juce::AudioParameterChoice& windowFunction);
    ~PitcherComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Label pitchLabel;
    juce::Slider pitchKnob;
    juce::Label maxDelayLabel;
    juce::Slider maxDelayKnob;
    juce::Label windowFunctionLabel;
    juce::ComboBox windowFunctionComboBox;
    juce::SliderParameterAttachment pitchAttachment;
    juce::SliderParameterAttachment maxDelayAttachment;
    juce::ComboBoxParameterAttachment windowFunctionAttachment;
    juce::LookAndFeel_V4 lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitcherComponent)
};
} // namespace ta
