#pragma once

namespace TarvikAudio::UILoading
{
// Groups of image radio buttons.
class RadioButtonGroupFactory : public ComponentFactory
{
public:
    using ComponentFactory::ComponentFactory;
    juce::Component* createComponent (const UILoader::ComponentMetadata& metadata) override;
};
} // namespace TarvikAudio::UILoading
