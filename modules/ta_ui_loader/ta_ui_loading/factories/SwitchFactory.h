#pragma once

namespace TarvikAudio::UILoading
{
// Image toggles (frame 0 off, frame 1 on).
class SwitchFactory : public ComponentFactory
{
public:
    using ComponentFactory::ComponentFactory;
    juce::Component* createComponent (const UILoader::ComponentMetadata& metadata) override;
};
} // namespace TarvikAudio::UILoading
