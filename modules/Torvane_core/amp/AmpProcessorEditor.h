#pragma once

// Developer editor of the amp module: the clipper's input and output trims and the amp's output
// trim (dB), each bound to its property of the module's tree.
class AmpProcessorEditor : public TarvikProcessorModuleEditorBase
{
public:
    explicit AmpProcessorEditor (TarvikProcessorModuleBase& module);
    ~AmpProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Label clipperInLabel;
    juce::Slider clipperInSlider;
    juce::Label clipperOutLabel;
    juce::Slider clipperOutSlider;
    juce::Label dspOutLabel;
    juce::Slider dspOutSlider;
    juce::LookAndFeel_V4 lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpProcessorEditor)
};
