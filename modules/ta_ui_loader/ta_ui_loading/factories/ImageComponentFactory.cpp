/*
 * Builds a still image component from the loaded image, its mask and its hit box; this factory
 * never returns a placeholder.
 */
namespace TarvikAudio::UILoading
{
juce::Component* ImageComponentFactory::createComponent (const UILoader::ComponentMetadata& metadata)
{
    return new ImageComponent (metadata.name, loadSingleImage (metadata), metadata, loadSingleImageMask (metadata),
                               loadHitBox (metadata));
}
} // namespace TarvikAudio::UILoading
