/*
 * Shows one still image through the inherited resampler. The constructor adds a copy of the image
 * to the resampler's frame list as frame 0. Hit testing follows the hit-box image, and an empty
 * frame list paints a grey notice.
 */
namespace TarvikAudio::UILoading
{
ImageComponent::ImageComponent (const juce::String& name, const juce::Image& image, UILoader::ComponentMetadata,
                                juce::Image maskImage, juce::Image hitBoxImage)
    : juce::Component (name),
      DeferredImageResampler (*this, std::move (maskImage)),
      hitBox (std::move (hitBoxImage))
{
    images.add (new juce::Image (image));
    setOpaque (false);
}

bool ImageComponent::hitTest (int x, int y)
{
    return HitBoxMaskTester::hitTest (*this, x, y, hitBox, 127);
}

void ImageComponent::paint (juce::Graphics& g)
{
    if (images.isEmpty())
        drawGreyNotice (g, *this, "Invalid Image: " + getName());
    else
        drawImage (g, 0);
}
} // namespace TarvikAudio::UILoading
