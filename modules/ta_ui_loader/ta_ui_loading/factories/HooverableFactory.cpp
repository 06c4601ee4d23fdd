/*
 * Builds a hover switch. With fewer than two frames it loads one image named from the element name
 * plus the suffix; otherwise it loads a frame sequence and returns a placeholder when none load.
 */
namespace TarvikAudio::UILoading
{
juce::Component* HooverableFactory::createComponent (const UILoader::ComponentMetadata& metadata)
{
    juce::OwnedArray<juce::Image> images;
    if (metadata.numberOfFrames < 2)
    {
        images.add (new juce::Image (imageLoader.loadImageByFilename (metadata.name + metadata.fileNameSuffix)));
    }
    else
    {
        images = loadFrames (metadata);
        if (images.isEmpty())
            return new PlaceholderComponent (metadata.name, metadata);
    }
    return new HooverableSwitchComponent (metadata.name, images, metadata, loadHitBox (metadata));
}
} // namespace TarvikAudio::UILoading
