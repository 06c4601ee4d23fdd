#pragma once

namespace TarvikAudio::UILoading
{
// Draws an image switch: frame 0 off, frame 1 on, through the button's resampler.
class SwitchLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

    juce::OwnedArray<juce::Image>* frames = nullptr;

protected:
    // Draws frame index through the button's resampler, or the grey notice with the given label.
    bool drawFrame (juce::Graphics& g, juce::ToggleButton& button, int index) const;
};
} // namespace TarvikAudio::UILoading
