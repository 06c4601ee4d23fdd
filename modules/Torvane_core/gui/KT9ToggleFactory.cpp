// Turns a layout element into a toggle. It loads the element's frames, sequence mask and hit box,
// then chooses the kind of toggle by substrings of the element name. The three parameter pointers
// stored here are handed to each power toggle it builds. A missing frame set, or a null parameter
// that the chosen toggle needs, yields a placeholder component instead.
KT9ToggleFactory::KT9ToggleFactory (TarvikAudio::UILoading::BinaryAssetImageLoader& imageLoaderToUse, juce::RangedAudioParameter* power,
                                    juce::RangedAudioParameter* channel, juce::RangedAudioParameter* pedal)
    : ComponentFactory (imageLoaderToUse),
      powerParameter (power),
      channelParameter (channel),
      pedalParameter (pedal)
{
}

juce::Component* KT9ToggleFactory::createComponent (const TarvikAudio::UILoading::UILoader::ComponentMetadata& metadata)
{
    using namespace TarvikAudio::UILoading;

    auto frames = loadFrames (metadata);
    // With no frames there is nothing to draw, so a placeholder stands in whatever the name.
    if (frames.isEmpty())
        return new PlaceholderComponent (metadata.name, metadata);

    const auto mask = loadSequenceMask (metadata);
    const auto hitBox = loadHitBox (metadata);
    const auto& name = metadata.name;

    // Channel names are tested before "Pedal", so a name holding both "CH4" and "Pedal" becomes a
    // channel toggle.
    if (name.contains ("CH3") || name.contains ("CH4"))
    {
        if (powerParameter == nullptr || channelParameter == nullptr)
            return new PlaceholderComponent (name, metadata);
        // "CH3" wins the tie, so a name containing both "CH3" and "CH4" gets channel 0.
        return new ChannelPowerToggleComponent (name, frames, metadata, mask, hitBox, powerParameter, channelParameter,
                                                name.contains ("CH3") ? 0 : 1);
    }
    if (name.contains ("Pedal"))
    {
        if (powerParameter == nullptr || pedalParameter == nullptr)
            return new PlaceholderComponent (name, metadata);
        return new PedalPowerToggleComponent (name, frames, metadata, mask, hitBox, powerParameter, pedalParameter);
    }
    return new SwitchComponent<SwitchLookAndFeel> (name, frames, metadata, mask, hitBox);
}
