#pragma once

namespace TarvikAudio::UILoading
{
// Film-strip knobs over the range 0 to 1, starting at 0.5.
class KnobComponentFactory : public ComponentFactory
{
public:
    using ComponentFactory::ComponentFactory;
    juce::Component* createComponent (const UILoader::ComponentMetadata& metadata) override;
};
} // namespace TarvikAudio::UILoading
