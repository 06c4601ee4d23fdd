#pragma once

namespace ta
{
// Developer editor of a reverb module (the module itself ships with other products of the maker):
// its wet and maximum wet parameters.
class SignalsmithReverbComponent : public TarvikProcessorModuleEditorBase
{
public:
    SignalsmithReverbComponent (TarvikProcessorModuleBase& module, juce::AudioParameterFloat& wet, juce::AudioParameterFloat& maxWet);
    ~SignalsmithReverbComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Label wetLabel;
    juce::Slider wetKnob;
    juce::Label maxWetLabel;
    juce::Slider maxWetKnob;
    juce::SliderParameterAttachment wetAttachment;
    juce::SliderParameterAttachment maxWetAttachment;
    juce::LookAndFeel_V4 lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SignalsmithReverbComponent)
};
} // namespace ta
