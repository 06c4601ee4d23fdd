#pragma once

namespace TarvikAudio::UILoading
{
class ComponentFactoryRegistry;

// Builds a face from a layout asset: one component per element through the factory registered
// for its type, owned here, added to the parent and laid out by mapping the design rectangle
// proportionally onto the parent's size. Message thread only.
class UILoader
{
public:
    // One element of the layout asset.
    struct ComponentMetadata
    {
        juce::String type, name, file, fileNamePrefix, fileNameSuffix, imageType, hitboxMask;
        int x = 0, y = 0, width = 0, height = 0;
        int numberOfFrames = 0;
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
    };

    // Keeps the parent at the design aspect ratio: a resize follows the width.
    class AspectRatioListener : public juce::ComponentListener
    {
    public:
        explicit AspectRatioListener (double ratio) : aspectRatio (ratio) {}
        void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
        double getAspectRatio() const noexcept { return aspectRatio; }

    private:
        double aspectRatio;
    };

    UILoader (juce::Component& parentComponent, BinaryAssetImageLoader& imageLoaderToUse);
    ~UILoader();

    void loadUI (const juce::String& assetName);
    void parseXML (const juce::String& documentText);
    static ComponentMetadata parseElement (const juce::XmlElement* element);
    static void applyMetadataToProperties (juce::Component* component, const ComponentMetadata& metadata);
    void applyLayoutToComponent (juce::Component* component);
    void applyLayout();
    void applyProportionalResize();
    static juce::Rectangle<float> calculateTransformedBounds (juce::Rectangle<float> from, juce::Rectangle<float> to,
                                                              juce::Rectangle<float> rect);

    // The component created under name, or null.
    juce::Component* findComponent (const juce::String& name) const;
    const std::unordered_map<juce::String, juce::Component*>& getComponentsByName() const noexcept { return componentsByName; }
    const juce::OwnedArray<juce::Component>& getComponents() const noexcept { return components; }

    ComponentFactoryRegistry& getFactoryRegistry() noexcept { return *registry; }
    BinaryAssetImageLoader& getImageLoader() noexcept { return imageLoader; }
    juce::Component& getParent() noexcept { return parent; }
    juce::Rectangle<float> getDesignBounds() const noexcept { return designBounds; }

private:
    void registerComponentFactories();
    void deleteComponents();
    void installAspectRatioListener();

    juce::Component& parent;
    BinaryAssetImageLoader& imageLoader;
    juce::OwnedArray<juce::Component> components;
    std::unordered_map<juce::String, juce::Component*> componentsByName;
    std::unique_ptr<AspectRatioListener> aspectRatioListener;
    int designWidth = 0, designHeight = 0;
    juce::Rectangle<float> designBounds;
    juce::Rectangle<float> parentBounds;
    std::unique_ptr<ComponentFactoryRegistry> registry;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UILoader)
    JUCE_DECLARE_NON_COPYABLE (UILoader)
};
} // namespace TarvikAudio::UILoading
