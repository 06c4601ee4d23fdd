/*
 * Builds an image toggle drawn by SwitchLookAndFeel from the loaded frames and sequence mask, or a
 * placeholder when no frames load.
 */
namespace TarvikAudio::UILoading
{
juce::Component* SwitchFactory::createComponent (const UILoader::ComponentMetadata& metadata)
{
    auto frames = loadFrames (metadata);
    if (frames.isEmpty())
        return new PlaceholderComponent (metadata.name, metadata);
    return new SwitchComponent<SwitchLookAndFeel> (metadata.name, frames, metadata, loadSequenceMask (metadata),
                                                   loadHitBox (metadata));
}
} // namespace TarvikAudio::UILoading
