#pragma once

namespace TarvikAudio::UILoading
{
// A film-strip knob: frame (n - 1) x the value's position in its range.
class KnobComponent : public juce::Slider, public ImageResampler::DeferredImageResampler
{
public:
    KnobComponent (const juce::String& name, juce::OwnedArray<juce::Image>& frames, UILoader::ComponentMetadata metadata,
                   juce::Image maskImage, juce::Image hitBoxImage);

    // The frame the current value shows.
    int getFrameIndex() const;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Image hitBox;
};
} // namespace TarvikAudio::UILoading
