/*
 * Finds embedded resources by exact name and decodes images into juce::ImageCache under 64-bit
 * keys made from a name plus a suffix. The string overload of getImageFromAssets caches by
 * resource name. The const char* overload first checks its own key, then maps the logical name
 * through a fixed table to a resource and a lookup kind; that kind decides under which key or keys
 * the decoded image is stored. getTAImageFromAssets serves three core names under a second suffix,
 * so its keys never meet the product's. A missing resource gives null data, a null drawable or an
 * invalid image, never an error.
 */
#include <BinaryData.h>

namespace ta::assets
{
// Hands BinaryData the matching list entry, not the caller's pointer. size is cleared first so
// that every null return also reports 0.
const char* getNamedResource (const char* resourceName, int& size)
{
    size = 0;
    if (resourceName == nullptr)
        return nullptr;

    // This is a linear scan in list order, and the first equal name wins.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (std::strcmp (BinaryData::namedResourceList[i], resourceName) == 0)
            return BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);

    return nullptr;
}

std::unique_ptr<juce::Drawable> createDrawableFromResource (const juce::String& resourceName)
{
    // The name is converted once, outside the loop. Each list entry is then compared as
    // std::string against a C string.
    const auto utf8 = resourceName.toStdString();
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (utf8 != BinaryData::namedResourceList[i])
            continue;

        int size = 0;
        // A match with null data or size 0 does not end the search; later entries with the same
        // name are still tried.
        if (const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size); data != nullptr && size > 0)
            return juce::Drawable::createFromImageData (data, (size_t) size);
    }
    return {};
}

juce::int64 imageCacheKey (const juce::String& nameWithSuffix)
{
    return nameWithSuffix.hashCode64();
}
} // namespace ta::assets

RawData::RawData (const char* resourceName)
{
    // On a miss, size is held at 0 alongside null data, so callers need only test data.
    data = ta::assets::getNamedResource (resourceName, size);
    if (data == nullptr)
        size = 0;
}

namespace
{
// Different suffixes keep the product's images and the core images in separate cache entries even
// when the names are the same.
const juce::String productSuffix { "@torvane_assets" };
const juce::String coreSuffix { "@tarvik_tacore_assets" };

// Returns an invalid image when the resource is absent or its bytes are not a format
// ImageFileFormat can read.
juce::Image decodeResource (const juce::String& resourceName)
{
    const RawData raw (resourceName.toRawUTF8());
    if (raw.data == nullptr)
        return {};
    return juce::ImageFileFormat::loadFrom (raw.data, (size_t) raw.size);
}

// direct: the string overload is used, so the image is cached under the resource key only.
// byResourceThenKey: the same, plus a second entry under the logical key. decoded: decoded here
// and cached under the logical key only.
enum class LookupKind
{
    direct,
    byResourceThenKey,
    decoded
};

struct LogicalImage
{
    juce::String resource;
    LookupKind kind;
};

LogicalImage resolveLogicalName (const juce::String& name)
{
    // A function-local static, so it is built once on the first call.
    static const std::map<juce::String, LogicalImage> table {
        { "Background", { "background_jpg", LookupKind::byResourceThenKey } },
        { "ChannelSwitchOn", { "Model_SwitchDown_png", LookupKind::decoded } },
        { "ChannelSwitchOff", { "Model_SwitchUp_png", LookupKind::decoded } },
        { "SettingsUp", { "SettingsOff_png", LookupKind::decoded } },
        { "MainMenu", { "MainMenu_Icon_png", LookupKind::decoded } },
        { "SettingsHover", { "SettingsHover_png", LookupKind::decoded } },
        { "FaderHandle", { "FaderHandle_png", LookupKind::decoded } },
        { "FaderHoverHandle", { "FaderHandle_hover_png", LookupKind::decoded } },
        { "SettingsLogo", { "Settings_Logo_png", LookupKind::decoded } },
        { "LetsRockIcon", { "Lets_Rock_png", LookupKind::decoded } },
        { "PasteIcon", { "Paste_Icon_png", LookupKind::decoded } },
        { "CAB_1", { "CAB_1_menu_png", LookupKind::byResourceThenKey } },
        { "CAB_1_hover", { "CAB_1_menu_hover_png", LookupKind::byResourceThenKey } },
        { "CAB_2", { "CAB_2_menu_png", LookupKind::byResourceThenKey } },
        { "CAB_2_hover", { "CAB_2_menu_hover_png", LookupKind::byResourceThenKey } },
        { "CAB_off", { "CAB_off_menu_png", LookupKind::byResourceThenKey } },
        { "CAB_off_hover", { "CAB_off_menu_hover_png", LookupKind::byResourceThenKey } },
        { "CAB_IR", { "CAB_IR_menu_png", LookupKind::byResourceThenKey } },
        { "CAB_IR_hover", { "CAB_IR_menu_hover_png", LookupKind::byResourceThenKey } },
        { "PedalLampOn", { "PedalLampOn_png", LookupKind::direct } },
        { "PedalLampOff", { "PedalLampOff_png", LookupKind::direct } },
        { "Pedal2LampOn", { "Pedal2LampOn_png", LookupKind::decoded } },
        { "Pedal2LampOff", { "Pedal2LampOff_png", LookupKind::decoded } },
        { "info", { "info_png", LookupKind::decoded } },
        { "background_LED_On", { "background_LED_On_jpg", LookupKind::direct } },
        { "background_LED_Mid", { "background_LED_On_jpg", LookupKind::direct } },
        { "Switch1_Down", { "Switch1_Down_png", LookupKind::decoded } },
        { "Switch1_Up", { "Switch1_Up_png", LookupKind::decoded } },
        { "Switch2_Down", { "Switch2_Down_png", LookupKind::decoded } },
        { "Switch2_Up", { "Switch2_Up_png", LookupKind::decoded } },
    };

    if (const auto it = table.find (name); it != table.end())
        return it->second;
    // An unlisted name is treated as a resource name, e.g. "knob_png" becomes { "knob_png", direct
    // }. Its logical key then equals its resource key.
    return { name, LookupKind::direct };
}
} // namespace

juce::Image getImageFromAssets (const juce::String& resourceName)
{
    const auto key = ta::assets::imageCacheKey (resourceName + productSuffix);
    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;

    auto image = decodeResource (resourceName);
    // Because an invalid image is not stored, a missing resource is searched for and decoded again
    // on every call.
    juce::ImageCache::addImageToCache (image, key); // ignored for an invalid image
    return image;
}

juce::Image getImageFromAssets (const char* name)
{
    const juce::String logicalName (name);
    const auto key = ta::assets::imageCacheKey (logicalName + productSuffix);
    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;

    // For mapped direct names such as "PedalLampOn", the logical-key check above always misses.
    // The image is then found under the "PedalLampOn_png" key instead.
    const auto resolved = resolveLogicalName (logicalName);
    switch (resolved.kind)
    {
        case LookupKind::direct:
            return getImageFromAssets (resolved.resource);

        case LookupKind::byResourceThenKey:
        {
            auto image = getImageFromAssets (resolved.resource);
            // The second entry lets later calls with this logical name return at the first cache
            // check.
            juce::ImageCache::addImageToCache (image, key);
            return image;
        }

        case LookupKind::decoded:
        default:
        {
            // This bypasses the resource-name cache, so a string-overload lookup of the same
            // resource decodes its own copy.
            auto image = decodeResource (resolved.resource);
            juce::ImageCache::addImageToCache (image, key);
            return image;
        }
    }
}

juce::Image getTAImageFromAssets (const char* name)
{
    const juce::String logicalName (name);
    const auto key = ta::assets::imageCacheKey (logicalName + coreSuffix);
    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;

    juce::String resource;
    // Only these three names are served. Any other name returns an invalid image without touching
    // the cache.
    if (logicalName == "SettingsLogo")
        resource = "Settings_Logo_png";
    else if (logicalName == "MainMenu")
        resource = "MainMenu_Icon_png";
    else if (logicalName == "info")
        resource = "info_png";
    else
        return {};

    auto image = decodeResource (resource);
    juce::ImageCache::addImageToCache (image, key);
    return image;
}
