#pragma once

namespace ta
{
// Developer editor of the seven-band EQ: per band, sliders for frequency, gain (shelves and peaks)
// and Q and an "On" toggle, each bound to the band's property in the module tree.
class SimpleEQComponent : public juce::AudioProcessorEditor
{
public:
    explicit SimpleEQComponent (TarvikProcessorModuleBase& module);
    ~SimpleEQComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct BandControls
    {
        juce::Label name;
        juce::Label frequencyLabel { {}, "Freq" }, gainLabel { {}, "Gain" }, qLabel { {}, "Q" };
        juce::Slider frequency, gain, q;
        juce::ToggleButton on { "On" };
        bool hasGain = false;
    };

    juce::ValueTree moduleTree;
    std::array<BandControls, SimpleEQProcessor::numBands> bands;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleEQComponent)
};
} // namespace ta
