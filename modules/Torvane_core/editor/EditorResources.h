#pragma once

namespace torvane::editor
{
// The accessibility texts and focus order of the editor's controls and the face's components,
// from the embedded "accessibility_properties.xml"; empty when it is missing or damaged.
std::vector<TarvikAudio::Accessibility::AccessibilityProperties> loadAccessibilityProperties();
} // namespace torvane::editor
