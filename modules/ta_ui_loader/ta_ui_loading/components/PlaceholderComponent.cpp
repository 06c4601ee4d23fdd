/*
 * Paints a translucent light grey fill with the component's name centred in black. The component
 * is not opaque, so whatever lies behind shows through.
 */
namespace TarvikAudio::UILoading
{
PlaceholderComponent::PlaceholderComponent (const juce::String& name, const UILoader::ComponentMetadata&)
    : juce::Component (name)
{
    setOpaque (false);
}

void PlaceholderComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::lightgrey.withAlpha (0.2f));
    g.fillAll();
    g.setColour (juce::Colours::black);
    g.drawText (getName(), getLocalBounds(), juce::Justification::centred, true);
}
} // namespace TarvikAudio::UILoading
