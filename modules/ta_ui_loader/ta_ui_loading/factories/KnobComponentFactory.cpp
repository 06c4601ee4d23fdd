/*
 * Builds a film-strip knob, or a placeholder when no frames load. It then sets the range to 0 to 1
 * and the value to 0.5 without notifying listeners.
 */
namespace TarvikAudio::UILoading
{
juce::Component* KnobComponentFactory::createComponent (const UILoader::ComponentMetadata& metadata)
{
    auto frames = loadFrames (metadata);
    if (frames.isEmpty())
        return new PlaceholderComponent (metadata.name, metadata);
    auto* knob = new KnobComponent (metadata.name, frames, metadata, loadSequenceMask (metadata), loadHitBox (metadata));
    knob->setRange (0.0, 1.0, 0.0);
    knob->setValue (0.5, juce::dontSendNotification);
    return knob;
}
} // namespace TarvikAudio::UILoading
