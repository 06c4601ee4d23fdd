#pragma once

namespace TarvikAudio::Accessibility
{
// The screen-reader texts and focus order of one control, read from an "ENTRY" element.
struct AccessibilityProperties
{
    // Defaults (empty texts, no explicit focus order) unless element is an "ENTRY".
    explicit AccessibilityProperties (const juce::XmlElement* element = nullptr);

    // Writes every field, empty ones included, so a missing attribute clears the component's value.
    void applyToComponent (juce::Component* component) const;

    juce::String name;
    juce::String title;
    juce::String description;
    juce::String helpText;
    int explicitFocusOrder = 0;
};

// Applies each record to the component that findComponent returns for its name; records whose
// component is not found are skipped. An empty findComponent finds nothing.
void setAccessibilityProperties (const std::vector<AccessibilityProperties>& records,
                                 const std::function<juce::Component* (const juce::String&)>& findComponent);
} // namespace TarvikAudio::Accessibility
