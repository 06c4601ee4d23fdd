/*
 * Builds one accessibility record per "ENTRY" element and pushes each record's texts and focus
 * order onto the component that a caller-supplied look-up returns for its name.
 */
namespace TarvikAudio::Accessibility
{
AccessibilityProperties::AccessibilityProperties (const juce::XmlElement* element)
{
    // A null or differently tagged element leaves every field at its default, so such a record
    // writes empty texts and focus order 0.
    if (element == nullptr || ! element->hasTagName ("ENTRY"))
        return;

    name = element->getStringAttribute ("Name");
    title = element->getStringAttribute ("Title");
    description = element->getStringAttribute ("Description");
    helpText = element->getStringAttribute ("HelpText");
    // A missing attribute reads as 0.
    explicitFocusOrder = element->getIntAttribute ("ExplicitFocusOrder");
}

void AccessibilityProperties::applyToComponent (juce::Component* component) const
{
    // A null component is ignored; setAccessibilityProperties relies on this for names the look-up
    // does not find.
    if (component == nullptr)
        return;

    component->setName (name);
    component->setTitle (title);
    component->setDescription (description);
    component->setHelpText (helpText);
    component->setExplicitFocusOrder (explicitFocusOrder);
}

void setAccessibilityProperties (const std::vector<AccessibilityProperties>& records,
                                 const std::function<juce::Component* (const juce::String&)>& findComponent)
{
    if (! findComponent)
        return;

    for (const auto& record : records)
        record.applyToComponent (findComponent (record.name));
}
} // namespace TarvikAudio::Accessibility
