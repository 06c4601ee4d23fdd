#pragma once

namespace TarvikAudio::Accessibility
{
// Reads an "ACCESSIBILITY_PROPERTIES" asset from the embedded resources.
class AccessibilityPropertiesLoader : public BinaryAssetUtilities::BinaryAssetLoader
{
public:
    using BinaryAssetLoader::BinaryAssetLoader;

    // The entries in document order; empty when the asset is missing, not XML or has another root.
    std::vector<AccessibilityProperties> loadAccessibilityProperties (const juce::String& assetFilename) const;
};
} // namespace TarvikAudio::Accessibility
