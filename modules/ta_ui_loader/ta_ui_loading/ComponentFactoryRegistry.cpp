/*
 * Maps a type and image type to factory constructors and caches one factory per key, built on
 * first request. Keys with no constructor get a placeholder factory.
 */
namespace TarvikAudio::UILoading
{
ComponentFactoryRegistry::~ComponentFactoryRegistry()
{
    factories.clear();
    constructors.clear();
}

juce::String ComponentFactoryRegistry::getKey (const juce::String& type, const juce::String& imageType)
{
    return imageType.isEmpty() ? type : type + ":" + imageType;
}

void ComponentFactoryRegistry::registerConstructor (const juce::String& type, const juce::String& imageType, Constructor constructor)
{
    constructors[getKey (type, imageType)] = std::move (constructor);
}

bool ComponentFactoryRegistry::isRegistered (const juce::String& type, const juce::String& imageType) const
{
    return constructors.find (getKey (type, imageType)) != constructors.end();
}

ComponentFactory* ComponentFactoryRegistry::getFactory (const UILoader::ComponentMetadata& metadata, UILoader* loader)
{
    const auto key = getKey (metadata.type, metadata.imageType);
    const auto& bareType = metadata.type;

    if (auto it = factories.find (key); it != factories.end())
        return it->second.get();

    // A bare-type factory serves every image type only when the bare type was registered: a
    // placeholder cached under a bare type must not shadow "TYPE:imageType" elements.
    const auto bareConstructor = constructors.find (bareType);
    if (bareConstructor != constructors.end())
        if (auto it = factories.find (bareType); it != factories.end())
            return it->second.get();

    // Example with only KNOB registered and an element KNOB:vector: there is no cached
    // KNOB:vector, no cached KNOB and no KNOB:vector constructor. So the KNOB constructor builds a
    // factory, which is stored under KNOB:vector.
    auto constructor = constructors.find (key);
    if (constructor == constructors.end())
        constructor = bareConstructor;

    // operator[] inserts the slot before the constructor runs. Whatever the constructor returns,
    // null included, is cached and returned.
    auto& slot = factories[key];
    if (constructor != constructors.end())
        slot = constructor->second (loader);
    else
        slot = std::make_unique<PlaceholderComponentFactory> (loader->getImageLoader());
    return slot.get();
}
} // namespace TarvikAudio::UILoading
