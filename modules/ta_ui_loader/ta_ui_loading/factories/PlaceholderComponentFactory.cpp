/*
 * Always returns a new placeholder named after the element.
 */
namespace TarvikAudio::UILoading
{
juce::Component* PlaceholderComponentFactory::createComponent (const UILoader::ComponentMetadata& metadata)
{
    return new PlaceholderComponent (metadata.name, metadata);
}
} // namespace TarvikAudio::UILoading
