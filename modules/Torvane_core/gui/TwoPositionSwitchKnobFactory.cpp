// Makes a two-position switch knob from the element's frames, mask and hit box, or a placeholder
// when no frames load.
juce::Component* TwoPositionSwitchKnobFactory::createComponent (const TarvikAudio::UILoading::UILoader::ComponentMetadata& metadata)
{
    auto frames = loadFrames (metadata);
    if (frames.isEmpty())
        return new TarvikAudio::UILoading::PlaceholderComponent (metadata.name, metadata);
    return new TwoPositionSwitchKnob (metadata.name, frames, metadata, loadSequenceMask (metadata), loadHitBox (metadata));
}
