/*
 * Declares a component that owns one invisible toggle per frame, laid out side by side, and paints
 * the selected one's frame through the inherited resampler.
 */
#pragma once

namespace TarvikAudio::UILoading
{
// Invisible radio buttons side by side; the selected index chooses the frame.
class RadioButtonGroup : public juce::Component, public ImageResampler::DeferredImageResampler
{
public:
    class InvisibleToggleLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        // Draws nothing, so the buttons only catch clicks and the group's own paint shows the
        // state.
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool, bool) override {}
    };

    RadioButtonGroup (const juce::String& name, juce::OwnedArray<juce::Image>& frames, UILoader::ComponentMetadata metadata,
                      juce::Image maskImage, juce::Image hitBoxImage);
    ~RadioButtonGroup() override;

    // Returns null for any index outside 0 to the button count minus one.
    juce::ToggleButton* getButton (int index) const;
    int getSelectedButtonIndex() const { return selectedIndex; }
    void setSelectedButtonIndex (int index);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Image hitBox;
    InvisibleToggleLookAndFeel invisibleLookAndFeel;
    juce::OwnedArray<juce::ToggleButton> buttons;
    // Stays -1 until a button exists; paint treats it as no frame.
    int selectedIndex = -1;
};
} // namespace TarvikAudio::UILoading
