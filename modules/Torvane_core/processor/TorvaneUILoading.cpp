namespace TarvikAudio::UILoading
{
BinaryAssetImageLoader::BinaryAssetImageLoader (const char* const* resourceNames, int numResources, DataGetter getData, FilenameGetter getOriginalFilename)
    : dataGetter (std::move (getData)),
      filenameGetter (std::move (getOriginalFilename))
{
    for (int i = 0; resourceNames != nullptr && i < numResources; ++i)
        if (resourceNames[i] != nullptr)
            names.add (resourceNames[i]);
}

juce::MemoryBlock BinaryAssetImageLoader::getResourceForFilename (const juce::String& filename) const
{
    if (! dataGetter || ! filenameGetter)
        return {};

    for (const auto& name : names)
    {
        const auto* original = filenameGetter (name.toRawUTF8());
        if (original == nullptr || filename != original)
            continue;

        int size = 0;
        if (const auto* data = dataGetter (name.toRawUTF8(), size); data != nullptr && size > 0)
            return { data, (size_t) size };
    }
    return {};
}

UILoader::UILoader (juce::Component& parentComponent, BinaryAssetImageLoader& imageLoader)
    : parent (parentComponent),
      loader (imageLoader)
{
    registry.registerFactory<SwitchFactory> ("SWITCH", "raster");
}

void UILoader::loadUI (const juce::String& assetName)
{
    const auto data = loader.getResourceForFilename (assetName);
    if (data.isEmpty())
    {
        juce::Logger::writeToLog ("Error: layout asset " + assetName + " not found");
        return;
    }

    const auto xml = juce::parseXML (data.toString());
    if (xml == nullptr)
    {
        juce::Logger::writeToLog ("Error: layout asset " + assetName + " does not parse");
        return;
    }

    const auto width = xml->getIntAttribute ("width");
    const auto height = xml->getIntAttribute ("height");
    if (width > 0 && height > 0)
        parent.setSize (width, height);
}
} // namespace TarvikAudio::UILoading
