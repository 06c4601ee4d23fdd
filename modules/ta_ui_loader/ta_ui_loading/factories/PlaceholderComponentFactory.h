#pragma once

namespace TarvikAudio::UILoading
{
// Placeholders that paint their name; also the fallback for unknown keys.
class PlaceholderComponentFactory : public ComponentFactory
{
public:
    using ComponentFactory::ComponentFactory;
    juce::Component* createComponent (const UILoader::ComponentMetadata& metadata) override;
};
} // namespace TarvikAudio::UILoading
