/*
 * Builds a ComboBox from the metadata alone; no images are loaded.
 */
namespace TarvikAudio::UILoading
{
juce::Component* ComboBoxFactory::createComponent (const UILoader::ComponentMetadata& metadata)
{
    return new ComboBox (metadata);
}
} // namespace TarvikAudio::UILoading
