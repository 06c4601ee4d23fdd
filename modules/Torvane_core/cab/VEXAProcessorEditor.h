#pragma once

// Developer editor of the speaker-dynamics module: drive (dB), wet amount (0 to 1) and output
// boost (dB), each bound to its property of the module's tree.
class VEXAProcessorEditor : public TarvikProcessorModuleEditorBase
{
public:
    explicit VEXAProcessorEditor (TarvikProcessorModuleBase& module);
    ~VEXAProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Label driveLabel;
    juce::Slider driveSlider;
    juce::Label amountLabel;
    juce::Slider amountSlider;
    juce::Label outBoostLabel;
    juce::Slider outBoostSlider;
    juce::LookAndFeel_V4 lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VEXAProcessorEditor)
};
