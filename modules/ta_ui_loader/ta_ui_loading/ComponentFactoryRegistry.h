#pragma once

namespace TarvikAudio::UILoading
{
// Registry keys to factory constructors; factories are created on first use and cached.
class ComponentFactoryRegistry
{
public:
    using Constructor = std::function<std::unique_ptr<ComponentFactory> (UILoader*)>;

    ~ComponentFactoryRegistry();

    // type + ":" + imageType, or the type alone without an image type.
    static juce::String getKey (const juce::String& type, const juce::String& imageType);

    // Replaces the constructor under the key. A factory already cached under it stays.
    template <typename FactoryType, typename... Args>
    void registerFactory (const juce::String& type, const juce::String& imageType, Args... args)
    {
        static_assert (std::is_base_of_v<ComponentFactory, FactoryType>);
        constructors[getKey (type, imageType)] = [args...] (UILoader* loader) -> std::unique_ptr<ComponentFactory>
        {
            return std::make_unique<FactoryType> (loader->getImageLoader(), args...);
        };
    }

    void registerConstructor (const juce::String& type, const juce::String& imageType, Constructor constructor);
    bool isRegistered (const juce::String& type, const juce::String& imageType) const;

    // The factory for the element, owned here. Unknown keys get a placeholder factory, cached
    // under the full key only.
    ComponentFactory* getFactory (const UILoader::ComponentMetadata& metadata, UILoader* loader);

private:
    std::unordered_map<juce::String, Constructor> constructors;
    std::unordered_map<juce::String, std::unique_ptr<ComponentFactory>> factories;
};
} // namespace TarvikAudio::UILoading
