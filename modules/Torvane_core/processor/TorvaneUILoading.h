#pragma once

//==============================================================================
// STAND-INS, to be replaced by the interface loader: the names and the calls through which the
// processor base creates its interface loader once per processor. The loader here only reads the
// layout asset (through the real image loader of ta_ui_loader) and sizes the root component;
// building the face belongs to the interface kit.
//==============================================================================
namespace TarvikAudio::UILoading
{
class ComponentFactory
{
public:
    virtual ~ComponentFactory() = default;
};

class SwitchFactory : public ComponentFactory
{
};

class ComponentFactoryRegistry
{
public:
    // Stored under type + ":" + image type (the type alone without an image type); replaces an
    // earlier registration of the same key.
    template <typename FactoryType>
    void registerFactory (const juce::String& type, const juce::String& imageType)
    {
        static_assert (std::is_base_of_v<ComponentFactory, FactoryType>);
        creators[makeKey (type, imageType)] = [] { return std::make_unique<FactoryType>(); };
    }

    bool isRegistered (const juce::String& type, const juce::String& imageType) const
    {
        return creators.find (makeKey (type, imageType)) != creators.end();
    }

    std::unique_ptr<ComponentFactory> createFactory (const juce::String& type, const juce::String& imageType) const
    {
        const auto it = creators.find (makeKey (type, imageType));
        return it != creators.end() ? it->second() : nullptr;
    }

private:
    static juce::String makeKey (const juce::String& type, const juce::String& imageType)
    {
        return imageType.isEmpty() ? type : type + ":" + imageType;
    }

    std::map<juce::String, std::function<std::unique_ptr<ComponentFactory>()>> creators;
};

class UILoader
{
public:
    UILoader (juce::Component& parentComponent, BinaryAssetImageLoader& imageLoader);

    // Reads the layout asset; when its design width and height are positive, sizes the parent to
    // them. Reports no failure to the caller.
    void loadUI (const juce::String& assetName);

    ComponentFactoryRegistry& getFactoryRegistry() noexcept { return registry; }

private:
    juce::Component& parent;
    BinaryAssetImageLoader& loader;
    ComponentFactoryRegistry registry;
};
} // namespace TarvikAudio::UILoading

// The family's widget factories.
class TwoPositionSwitchKnobFactory : public TarvikAudio::UILoading::ComponentFactory
{
};

class LampFactory : public TarvikAudio::UILoading::ComponentFactory
{
};
