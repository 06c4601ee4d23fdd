#pragma once

namespace TarvikAudio::UILoading
{
// Movable images; a new value lays the component out again through the loader.
class TweenableComponentFactory : public ComponentFactory
{
public:
    TweenableComponentFactory (BinaryAssetImageLoader& il, UILoader& loaderToUse) : ComponentFactory (il), loader (loaderToUse) {}
    juce::Component* createComponent (const UILoader::ComponentMetadata& metadata) override;

private:
    UILoader& loader;
};
} // namespace TarvikAudio::UILoading
