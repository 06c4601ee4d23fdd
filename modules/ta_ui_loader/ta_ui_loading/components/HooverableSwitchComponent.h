#pragma once

namespace TarvikAudio::UILoading
{
// A toggle that shows its first image only while the mouse is over it.
class HooverableSwitchComponent : public juce::ToggleButton
{
public:
    class SwitchLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
        juce::OwnedArray<juce::Image>* images = nullptr;
    };

    HooverableSwitchComponent (const juce::String& name, juce::OwnedArray<juce::Image>& imagesToTake,
                               UILoader::ComponentMetadata metadata, juce::Image hitBoxImage);
    ~HooverableSwitchComponent() override;

    bool hitTest (int x, int y) override;

private:
    juce::OwnedArray<juce::Image> images;
    juce::Image hitBox;
    SwitchLookAndFeel hoverLookAndFeel;
};
} // namespace TarvikAudio::UILoading
