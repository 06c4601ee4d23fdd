#pragma once

// Combo box whose pop-up can hold arbitrary components, sized against a reference width, and
// which reports the pointer entering and leaving it.
template <typename ColourTable>
class OstrelComboBox : public FloatPrecisionComboBox
{
public:
    // The menu owns the wrapper it makes; `content` stays its owner's.
    void addCustomItem (int itemId, juce::Component& content, const juce::String& text, bool limitWidth, float widthRatio)
    {
        juce::PopupMenu::Item item (text);
        item.itemID = itemId;
        item.customComponent = new PresetButtonComponentWrapper<ColourTable> (content, this, limitWidth, widthRatio, widthSource, countSource);
        getRootMenu()->addItem (std::move (item));
    }

    void mouseEnter (const juce::MouseEvent& e) override
    {
        if (onMouseEnter)
            onMouseEnter();
        juce::Component::mouseEnter (e);
    }

    void mouseExit (const juce::MouseEvent& e) override
    {
        // Moving onto a child of the box is not leaving it.
        if (! getLocalBounds().toFloat().contains (e.getEventRelativeTo (this).position) && onMouseExit)
            onMouseExit();
        juce::Component::mouseExit (e);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (onMouseExit)
            onMouseExit();
        juce::ComboBox::mouseDown (e);
    }

    std::function<int()> widthSource = [] { return 0; };
    std::function<int()> countSource = [] { return 2; };
    std::function<void()> onMouseEnter = [] {};
    std::function<void()> onMouseExit = [] {};
};
