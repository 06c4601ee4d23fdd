#pragma once

namespace TarvikAudio::UILoading
{
// Empty combo boxes; no images.
class ComboBoxFactory : public ComponentFactory
{
public:
    using ComponentFactory::ComponentFactory;
    juce::Component* createComponent (const UILoader::ComponentMetadata& metadata) override;
};
} // namespace TarvikAudio::UILoading
