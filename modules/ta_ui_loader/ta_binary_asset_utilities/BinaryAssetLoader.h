#pragma once

namespace TarvikAudio::BinaryAssetUtilities
{
// Finds the plug-in's embedded resources by the file name they had before they were embedded.
// Holds only the table's static data and look-up functions, so one instance may be used from
// several threads at once.
class BinaryAssetLoader
{
public:
    using ResourceDataGetter = const char* (*) (const char* resourceName, int& dataSizeInBytes);
    using OriginalFilenameGetter = const char* (*) (const char* resourceName);
    using ResourceCallback = std::function<void (const char* resourceName, const char* data, int dataSizeInBytes,
                                                 const juce::String& originalFilename)>;

    BinaryAssetLoader (const char* const* resourceNames,
                       int numResources,
                       ResourceDataGetter getResourceData,
                       OriginalFilenameGetter getOriginalFilename);
    virtual ~BinaryAssetLoader() = default;

    // Blanks and dots become "_", hyphens disappear: "Gain Dial_0.png" -> "Gain_Dial_0_png".
    static juce::String getResourceName (const juce::String& filename);

    // The resource's text (UTF-8 or UTF-16 with a byte-order mark); empty when there is none.
    juce::String getStringFromAsset (const juce::String& filename) const;

    // The resource's bytes and size, or null with size 0.
    const char* getBinaryDataForFile (const juce::String& filename, int& dataSizeInBytes) const;

    // The file name a resource was made from; empty for a name not in the table.
    juce::String getResourceFilename (const char* resourceName) const;

    // Calls back for every non-empty resource whose file name starts with prefix, in table order.
    void iterateResources (const juce::String& prefix, const ResourceCallback& callback) const;

protected:
    const char* getResourceData (const char* resourceName, int& dataSizeInBytes) const;

    const char* const* resourceNames;
    int numResources;
    ResourceDataGetter getResourceDataFunction;
    OriginalFilenameGetter getOriginalFilenameFunction;
};
} // namespace TarvikAudio::BinaryAssetUtilities
