#pragma once

namespace TarvikAudio::UILoading
{
// Stands in for an element that could not be built; paints its name.
class PlaceholderComponent : public juce::Component
{
public:
    PlaceholderComponent (const juce::String& name, const UILoader::ComponentMetadata& metadata);
    void paint (juce::Graphics& g) override;
};
} // namespace TarvikAudio::UILoading
