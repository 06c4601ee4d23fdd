#pragma once

// The preset bar's own look tables and its three small button classes. The bar, its list and its
// dialogs share them; the tables exist once per process while anything holds them.

namespace TA_Core
{
namespace PresetManager
{
// Greys of the preset dialogs: 0 body, 1 close pressed, 2 close hovered, 3 name field, 4 name field
// selection, 5 name field text and the lit cross, 6 the cross at rest.
struct Colors
{
    Colors();
    static constexpr size_t numEntries = 7;
    const juce::Colour& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Colour, numEntries> entries;
};

// 0 Montserrat Medium (the name field), 1 Montserrat Regular (titles).
struct Fonts
{
    Fonts();
    static constexpr size_t numEntries = 2;
    const juce::Font& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Font, numEntries> entries;
};
} // namespace PresetManager

// A pop-up menu item that shows one of the bar's entries (default, reset, Save As, Open Folder).
// Clicking it triggers the item; the entry stays owned by the bar.
class PresetButtonComponentWrapper : public juce::PopupMenu::CustomComponent
{
public:
    PresetButtonComponentWrapper (juce::Component& content, juce::ComboBox* comboBox);

    // The size of a plain item reading "SAVE AS..." at the list's height (38 without a list).
    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void resized() override;

    static constexpr int standardHeightWithoutBox = 38;

private:
    juce::ComboBox* comboBox;
};
} // namespace TA_Core

// SAVE, DELETE and CANCEL: a rounded body with the component name as text. The coloured style
// shows its own colour only while disabled; enabled it takes the pop-up's second button style.
class PresetManagerPopupWindowButton : public FloatPrecisionTextButton
{
public:
    explicit PresetManagerPopupWindowButton (juce::String name);
    PresetManagerPopupWindowButton (juce::String name, juce::Colour colourToUse);

    void setColor (juce::Colour newColour);
    void resetNoColor();

    void paintButton (juce::Graphics& g, bool hovered, bool pressed) override;

    // Fill and text colours for the state, as painted.
    std::pair<juce::Colour, juce::Colour> coloursFor (bool hovered, bool pressed) const;

    bool hasColour = false;
    juce::Colour colour { juce::Colours::transparentBlack };

private:
    juce::SharedResourcePointer<TA_Core::PresetManager::Colors> colours;
    juce::SharedResourcePointer<PopupColors> popupColours;
    juce::SharedResourcePointer<TA_Core::PresetManager::Fonts> fonts;
    juce::SharedResourcePointer<PopupFonts> popupFonts;
};

// An action entry inside the preset list's pop-up, drawn exactly as a plain menu item.
class PresetManagerDropdownButton : public juce::TextButton
{
public:
    explicit PresetManagerDropdownButton (juce::String name, juce::String text = {});

    void setTxt (juce::String newText) { txt = std::move (newText); }
    const juce::String& getTxt() const noexcept { return txt; }

    // The painted area: the bounds widened on both sides by 7 % of the height, in whole pixels.
    juce::Rectangle<int> itemArea() const;
    void paintButton (juce::Graphics& g, bool hovered, bool pressed) override;

private:
    juce::SharedResourcePointer<TA_Core::PresetManager::Colors> colours;
    juce::SharedResourcePointer<TA_Core::PresetManager::Fonts> fonts;
    juce::String txt;
};
