/*
 * Parses an embedded text asset as XML and turns each direct "ENTRY" child of an
 * "ACCESSIBILITY_PROPERTIES" root into one record, keeping document order.
 */
namespace TarvikAudio::Accessibility
{
std::vector<AccessibilityProperties> AccessibilityPropertiesLoader::loadAccessibilityProperties (const juce::String& assetFilename) const
{
    std::vector<AccessibilityProperties> records;

    const auto xml = juce::parseXML (getStringFromAsset (assetFilename));
    if (xml == nullptr || ! xml->hasTagName ("ACCESSIBILITY_PROPERTIES"))
        return records;

    // Other children of the root are skipped.
    for (auto* entry : xml->getChildWithTagNameIterator ("ENTRY"))
        records.emplace_back (entry);

    return records;
}
} // namespace TarvikAudio::Accessibility
