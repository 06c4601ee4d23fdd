/*
 * Wraps a generated table of resource names and two look-up functions. It maps original file names
 * to resource names, returns a resource's bytes or text, and walks the table by original-name
 * prefix. A missing function, a null name or an empty resource always comes back as "nothing
 * found", never as an error.
 */
namespace TarvikAudio::BinaryAssetUtilities
{
// Only the pointers are stored, so the name array must live as long as the loader.
BinaryAssetLoader::BinaryAssetLoader (const char* const* names,
                                      int count,
                                      ResourceDataGetter getResourceData,
                                      OriginalFilenameGetter getOriginalFilename)
    : resourceNames (names),
      numResources (count),
      getResourceDataFunction (getResourceData),
      getOriginalFilenameFunction (getOriginalFilename)
{
}

juce::String BinaryAssetLoader::getResourceName (const juce::String& filename)
{
    // Blanks and dots are replaced first, then hyphens are removed, so "a-b.png" becomes "ab_png".
    return filename.replaceCharacter (' ', '_')
        .replaceCharacter ('.', '_')
        .removeCharacters ("-");
}

const char* BinaryAssetLoader::getResourceData (const char* resourceName, int& dataSizeInBytes) const
{
    // The size is zeroed before any early return, so every failure reports a size of 0.
    dataSizeInBytes = 0;

    // A table without a look-up function simply has nothing in it.
    if (getResourceDataFunction == nullptr || resourceName == nullptr)
        return nullptr;

    const auto* data = getResourceDataFunction (resourceName, dataSizeInBytes);
    // A resource of zero bytes is treated the same as a missing one.
    if (data == nullptr || dataSizeInBytes <= 0)
    {
        dataSizeInBytes = 0;
        return nullptr;
    }
    return data;
}

juce::String BinaryAssetLoader::getStringFromAsset (const juce::String& filename) const
{
    int size = 0;
    const auto* data = getBinaryDataForFile (filename, size);
    if (data == nullptr)
        return {};

    return juce::String::createStringFromData (data, size);
}

const char* BinaryAssetLoader::getBinaryDataForFile (const juce::String& filename, int& dataSizeInBytes) const
{
    return getResourceData (getResourceName (filename).toRawUTF8(), dataSizeInBytes);
}

// Without a filename look-up every resource has an empty original name, so iterateResources then
// reports nothing.
juce::String BinaryAssetLoader::getResourceFilename (const char* resourceName) const
{
    if (getOriginalFilenameFunction == nullptr || resourceName == nullptr)
        return {};

    if (const auto* original = getOriginalFilenameFunction (resourceName))
        return juce::String::fromUTF8 (original);

    return {};
}

void BinaryAssetLoader::iterateResources (const juce::String& prefix, const ResourceCallback& callback) const
{
    // Without a callback there is nobody to hand a resource to.
    if (! callback || resourceNames == nullptr)
        return;

    for (int i = 0; i < numResources; ++i)
    {
        const auto* name = resourceNames[i];
        const auto filename = getResourceFilename (name);
        // Resources without an original name are skipped even when the prefix is empty; an empty
        // prefix matches every named resource.
        if (filename.isEmpty() || ! filename.startsWith (prefix))
            continue;

        int size = 0;
        // Named but empty resources are also skipped, so every callback gets a non-null pointer
        // and a positive size.
        const auto* data = getResourceData (name, size);
        if (data == nullptr)
            continue;

        callback (name, data, size, filename);
    }
}
} // namespace TarvikAudio::BinaryAssetUtilities
