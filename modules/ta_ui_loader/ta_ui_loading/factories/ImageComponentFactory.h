#pragma once

namespace TarvikAudio::UILoading
{
// Still images; never a placeholder, even without its image.
class ImageComponentFactory : public ComponentFactory
{
public:
    using ComponentFactory::ComponentFactory;
    juce::Component* createComponent (const UILoader::ComponentMetadata& metadata) override;
};
} // namespace TarvikAudio::UILoading
