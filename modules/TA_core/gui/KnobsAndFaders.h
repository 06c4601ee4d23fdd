#pragma once

// Frame n of a pre-rendered knob strip: prefix + n with at least three digits + "_png", decoded
// once into the process-wide image cache.
juce::String getKnobDialFrameResourceName (int frameNumber, const std::string& prefix);
juce::Image getKnobDialImageFromAssetsForNo (int frameNumber, std::string prefix);

// A bitmap knob with a value box; paints the frame of its value and answers the editing keys
// Delete (reset), Home, End, Page Up and Page Down.
class MainKnob : public TAPopupLabelKnob, public TAImageAssetComponent
{
public:
    MainKnob (const juce::String& framePrefix, int lastFrameIndex);

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // The frame shown for the current value.
    int getCurrentFrameIndex() const;

    int lastFrameIndex;
};

// A horizontal fader drawn as a square handle image travelling along it; its value box follows
// the handle.
class HorizontalFader : public PopupLabelSlider
{
public:
    explicit HorizontalFader (const juce::String& name);

    void paint (juce::Graphics& g) override;
    void placeValueLabel() override;

    // The handle square in local float coordinates.
    juce::Rectangle<float> getHandleBounds() const;

    juce::Image handleImage;
    juce::Image hoverHandleImage;
};
