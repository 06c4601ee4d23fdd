#pragma once

/** Developer editor of the amp module: the three trims, bound to the module's tree. */
class AmpProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit AmpProcessorEditor (TarvikProcessorModuleBase& module);
    ~AmpProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct Control
    {
        juce::Label label;
        juce::Slider slider;
    };

    juce::ValueTree moduleTree;
    std::array<Control, 3> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpProcessorEditor)
};
