/*
 * Reads the named layout asset, parses it as XML and resizes the parent to the root's width and
 * height when both are positive; a missing or unparsable asset is only logged.
 */
namespace TarvikAudio::UILoading
{
UILoader::UILoader (juce::Component& parentComponent, BinaryAssetImageLoader& imageLoader)
    : parent (parentComponent),
      loader (imageLoader)
{
    // Stored under the key "SWITCH:raster".
    registry.registerFactory<SwitchFactory> ("SWITCH", "raster");
}

void UILoader::loadUI (const juce::String& assetName)
{
    const auto text = loader.getStringFromAsset (assetName);
    if (text.isEmpty())
    {
        juce::Logger::writeToLog ("Error: layout asset " + assetName + " not found");
        return;
    }

    const auto xml = juce::parseXML (text);
    if (xml == nullptr)
    {
        juce::Logger::writeToLog ("Error: layout asset " + assetName + " does not parse");
        return;
    }

    const auto width = xml->getIntAttribute ("width");
    const auto height = xml->getIntAttribute ("height");
    // Absent attributes read as 0, which skips the resize.
    if (width > 0 && height > 0)
        parent.setSize (width, height);
}
} // namespace TarvikAudio::UILoading
