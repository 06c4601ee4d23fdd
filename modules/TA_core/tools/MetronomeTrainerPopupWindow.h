#pragma once

// The speed trainer: a tick box to switch it on, then "INCREASE SPEED BY" n "BPM EVERY" m
// "BAR(S)" with n and m as drag-and-type numbers. Its values leave through three callbacks, each
// inside its range; the editor writes the engine's values back.
class MetronomeTrainerPopupWindow : public TAPopupWindow
{
public:
    static constexpr int minJump = 1;
    static constexpr int maxJump = 99;
    static constexpr int minInterval = 1;
    static constexpr int maxInterval = 50;

    MetronomeTrainerPopupWindow();

    void addComponents() override;
    void placeComponents() override;
    void paint (juce::Graphics& g) override;

    // The numbers are usable only while the trainer is on; captions and values dim while off.
    void refreshLook();

    std::function<void (int)> jumpValueChanged = [] (int) {};
    std::function<void (int)> intervalValueChanged = [] (int) {};
    std::function<void (bool)> isOnValueChanged = [] (bool) {};

    juce::SharedResourcePointer<MetronomeFonts> metronomeFonts;
    juce::SharedResourcePointer<MetronomeColors> metronomeColours;

    MetronomeVerticalTextSlider jumpSlider { minJump, maxJump, 10, 2 };
    MetronomeVerticalTextSlider intervalSlider { minInterval, maxInterval, 1, 2 };
    CendraLabel firstCaption { "firstLabel", "INCREASE SPEED BY", juce::Justification::centredLeft };
    CendraLabel secondCaption { "secondLabel", "BPM EVERY", juce::Justification::centredLeft };
    CendraLabel thirdCaption { "thirdLabel", "BAR(S)", juce::Justification::centredLeft };
    CendraCentredLabel jumpValueLabel { "firstLabel", "-" };
    CendraCentredLabel intervalValueLabel { "secondLabel", "-" };
    MetronomeTrainerTickToggleButton tickToggle;

private:
    void setAccessibilityTexts();
    void setLambdas();
};
