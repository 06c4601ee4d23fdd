// Makes a lamp from the element's frames, sequence mask and hit box, or a placeholder when no
// frames load.
juce::Component* LampFactory::createComponent (const TarvikAudio::UILoading::UILoader::ComponentMetadata& metadata)
{
    auto frames = loadFrames (metadata);
    if (frames.isEmpty())
        return new TarvikAudio::UILoading::PlaceholderComponent (metadata.name, metadata);
    return new LampComponent (metadata.name, frames, metadata, loadSequenceMask (metadata), loadHitBox (metadata));
}
