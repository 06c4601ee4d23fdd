/*
 * Builds a tweenable image whose value changes ask the loader to lay it out again.
 */
namespace TarvikAudio::UILoading
{
juce::Component* TweenableComponentFactory::createComponent (const UILoader::ComponentMetadata& metadata)
{
    auto* c = new TweenableComponent (metadata.name, loadSingleImage (metadata), metadata, loadSingleImageMask (metadata),
                                      loadHitBox (metadata));
    // The weak loader reference and the SafePointer make the callback a no-op once either the
    // loader or the component has been deleted.
    c->onNewPositionNeeded = [safe = juce::Component::SafePointer<juce::Component> (c),
                              weakLoader = juce::WeakReference<UILoader> (&loader)] (float)
    {
        if (auto* loaderNow = weakLoader.get())
            if (auto* component = safe.getComponent())
                loaderNow->applyLayoutToComponent (component);
    };
    return c;
}
} // namespace TarvikAudio::UILoading
