#pragma once

// A two-position switch that is a rotary slider, so a slider attachment binds it to a parameter:
// a short click flips the value between 0 and 1, a longer movement is the slider's drag.
class TwoPositionSwitchKnob : public TAPopupLabelKnob, public TarvikAudio::ImageResampler::DeferredImageResampler
{
public:
    // A release further than this share of the element's design height from the press is a drag.
    static constexpr float clickTravelRatio = 0.15f;

    TwoPositionSwitchKnob (const juce::String& name, juce::OwnedArray<juce::Image>& frames,
                           TarvikAudio::UILoading::UILoader::ComponentMetadata metadata, juce::Image maskImage,
                           juce::Image hitBoxImage);
    ~TwoPositionSwitchKnob() override;

    int getFrameIndex() const;

    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void valueChanged() override;

private:
    juce::Image hitBox;
};
