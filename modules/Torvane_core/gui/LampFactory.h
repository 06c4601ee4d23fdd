#pragma once

// "LAMP" elements: lamps of one image child per frame.
class LampFactory : public TarvikAudio::UILoading::ComponentFactory
{
public:
    using ComponentFactory::ComponentFactory;
    juce::Component* createComponent (const TarvikAudio::UILoading::UILoader::ComponentMetadata& metadata) override;
};
