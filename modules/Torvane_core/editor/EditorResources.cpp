/*
 * Builds the accessibility records from the binary's embedded resources: a loader gets the
 * named-resource list with its name and file-name lookups, then parses
 * "accessibility_properties.xml" from it.
 */
#include <BinaryData.h>

namespace torvane::editor
{
std::vector<TarvikAudio::Accessibility::AccessibilityProperties> loadAccessibilityProperties()
{
    const TarvikAudio::Accessibility::AccessibilityPropertiesLoader loader (
        BinaryData::namedResourceList,
        BinaryData::namedResourceListSize,
        [] (const char* name, int& size) { return BinaryData::getNamedResource (name, size); },
        [] (const char* name) { return BinaryData::getNamedResourceOriginalFilename (name); });
    return loader.loadAccessibilityProperties ("accessibility_properties.xml");
}
} // namespace torvane::editor
