#pragma once

// Developer editor of the cabinet module: the output trim "convolutionOut".
class CabProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit CabProcessorEditor (TarvikProcessorModuleBase& module);
    ~CabProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::ValueTree moduleTree;
    juce::Label trimLabel { {}, "Convolution Out" };
    juce::Slider trimSlider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabProcessorEditor)
};
