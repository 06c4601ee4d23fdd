#pragma once

// Developer editor of the cabinet module: the output trim "convolutionOut" (dB), bound to the
// module's tree.
class CabProcessorEditor : public TarvikProcessorModuleEditorBase
{
public:
    explicit CabProcessorEditor (TarvikProcessorModuleBase& module);
    ~CabProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Label trimLabel;
    juce::Slider trimSlider;
    juce::LookAndFeel_V4 lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabProcessorEditor)
};
