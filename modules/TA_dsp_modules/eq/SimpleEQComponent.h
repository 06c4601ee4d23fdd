#pragma once

namespace ta
{
// Developer editor of the seven-band EQ: per band a knob for the frequency, the gain (shelves and
// peaks only) and the Q, and an "On" toggle, each bound to the band's property in the module tree.
// Columns are bands (low cut on the left), rows are gains, toggles, frequencies and Qs.
class SimpleEQComponent : public TarvikProcessorModuleEditorBase
{
public:
    explicit SimpleEQComponent (TarvikProcessorModuleBase& module);
    ~SimpleEQComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int numKnobs = 19;

private:
    struct Knob
    {
        juce::Label label;
        juce::Slider slider;
    };

    struct Toggle
    {
        juce::Label label;
        juce::ToggleButton button;
    };

    void addKnob (Knob&, const TreeSliderRow&);
    void addToggle (Toggle&, const juce::Identifier& property);

    // In row order: per band its frequency, then its gain (not for the cut bands), then its Q.
    std::array<Knob, numKnobs> knobs;
    std::array<Toggle, SimpleEQProcessor::numBands> toggles;
    juce::LookAndFeel_V4 lookAndFeel;

    // Where each band's knobs sit in `knobs` (gain -1 for the cut bands).
    struct BandKnobs
    {
        int frequency, gain, q;
    };
    static const std::array<BandKnobs, SimpleEQProcessor::numBands> bandKnobs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleEQComponent)
};
} // namespace ta
