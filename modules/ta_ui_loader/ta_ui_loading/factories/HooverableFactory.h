#pragma once

namespace TarvikAudio::UILoading
{
// Hover images: one image named after the element, or a sequence.
class HooverableFactory : public ComponentFactory
{
public:
    using ComponentFactory::ComponentFactory;
    juce::Component* createComponent (const UILoader::ComponentMetadata& metadata) override;
};
} // namespace TarvikAudio::UILoading
