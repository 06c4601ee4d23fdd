/*
 * Declares a component that draws one image through the inherited resampler and hit-tests against
 * a separate hit-box image, which subclasses can reach.
 */
#pragma once

namespace TarvikAudio::UILoading
{
// A still image drawn through the resampler.
class ImageComponent : public juce::Component, public ImageResampler::DeferredImageResampler
{
public:
    ImageComponent (const juce::String& name, const juce::Image& image, UILoader::ComponentMetadata metadata,
                    juce::Image maskImage, juce::Image hitBoxImage);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

protected:
    juce::Image hitBox;
};
} // namespace TarvikAudio::UILoading
