#pragma once

// Look-ups in the embedded resource table by resource name, and the kit's cached image look-ups
// by logical name. An absent resource is silent: null data, a null drawable, an invalid image.

namespace ta::assets
{
// Walks the embedded resource names in order for an exact match; null with size 0 when absent.
const char* getNamedResource (const char* resourceName, int& size);

// A drawable from the first resource of that name with data; null when absent or not parseable.
std::unique_ptr<juce::Drawable> createDrawableFromResource (const juce::String& resourceName);

// The cache key of an image: the 64-bit hash of the name with its key suffix.
juce::int64 imageCacheKey (const juce::String& nameWithSuffix);
} // namespace ta::assets

// An embedded resource's bytes; null and 0 when absent.
struct RawData
{
    explicit RawData (const char* resourceName);
    const char* data = nullptr;
    int size = 0;
};

// The product's image of that exact resource name, decoded once and cached.
juce::Image getImageFromAssets (const juce::String& resourceName);

// The product's image for a logical name ("FaderHandle", "Background", ...).
juce::Image getImageFromAssets (const char* name);

// The maker's core images: "SettingsLogo", "MainMenu" and "info".
juce::Image getTAImageFromAssets (const char* name);
