#pragma once

namespace ta
{
// Developer editor of a pan module (the module itself ships with other products of the maker).
class PannerComponent : public TarvikProcessorModuleEditorBase
{
public:
    PannerComponent (TarvikProcessorModuleBase& module, juce::AudioParameterFloat& pan);
    ~PannerComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Label panLabel;
    juce::Slider panKnob;
    juce::SliderParameterAttachment panAttachment;
    juce::LookAndFeel_V4 lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PannerComponent)
};
} // namespace ta
