/*
 * Builds the preset bar's shared look: the grey and font tables, the pop-up item that hosts one of
 * the bar's entries, and two button painters. Each table is filled once per shared instance, and
 * the buttons read it through shared resource pointers, so every index used below must stay below
 * that table's numEntries. The painters prefer the float bounds when these are set and otherwise
 * fall back to the integer bounds. Only hover and press change what the buttons draw; the colour
 * state changes only through setColor and resetNoColor, and each of these repaints.
 */
namespace TA_Core
{
namespace PresetManager
{
Colors::Colors()
{
    // One red, green, blue triple per entry, in the order the header lists; adding a grey means
    // raising numEntries and adding a row here.
    const std::array<std::array<juce::uint8, 3>, numEntries> rgb { { { 40, 40, 44 }, { 70, 70, 70 }, { 55, 55, 55 }, { 55, 55, 55 },
                                                                     { 70, 70, 70 }, { 200, 200, 200 }, { 150, 150, 150 } } };
    for (size_t i = 0; i < numEntries; ++i)
        entries[i] = juce::Colour (rgb[i][0], rgb[i][1], rgb[i][2]);
}

// Index 0 and 1 follow the header's order; the strings are handed to makeEmbeddedFont as they
// stand.
Fonts::Fonts()
    : entries { ta::fonts::makeEmbeddedFont ("Montserrat_Medium_ttf"), ta::fonts::makeEmbeddedFont ("Montserrat_Regular_ttf") }
{
}
} // namespace PresetManager

// Passing true lets the pop-up trigger the item on a click; the content is only added as a child,
// not owned, so it must outlive this wrapper.
PresetButtonComponentWrapper::PresetButtonComponentWrapper (juce::Component& content, juce::ComboBox* box)
    : juce::PopupMenu::CustomComponent (true), comboBox (box)
{
    addAndMakeVisible (content);
    setWantsKeyboardFocus (true);
}

void PresetButtonComponentWrapper::getIdealSize (int& idealWidth, int& idealHeight)
{
    // With a list 30 pixels high the item is sized as a 30-pixel plain item; without a list the
    // fixed 38 is used.
    const auto standardHeight = comboBox != nullptr ? comboBox->getHeight() : standardHeightWithoutBox;
    getLookAndFeel().getIdealPopupMenuItemSize ("SAVE AS...", false, standardHeight, idealWidth, idealHeight);
}

void PresetButtonComponentWrapper::resized()
{
    // The constructor adds exactly one child, the wrapped entry, which fills the whole item.
    if (auto* child = getChildComponent (0))
        child->setBounds (getLocalBounds());
}
} // namespace TA_Core

//==============================================================================
PresetManagerPopupWindowButton::PresetManagerPopupWindowButton (juce::String name)
{
    // Both are set because paintButton draws getName(), not the button text.
    setName (name);
    setButtonText (name);
    setWantsKeyboardFocus (true);
}

PresetManagerPopupWindowButton::PresetManagerPopupWindowButton (juce::String name, juce::Colour colourToUse)
    : PresetManagerPopupWindowButton (std::move (name))
{
    hasColour = true;
    colour = colourToUse;
}

void PresetManagerPopupWindowButton::setColor (juce::Colour newColour)
{
    hasColour = true;
    colour = newColour;
    // Repaint at once, since the colour only takes effect in paintButton.
    repaint();
}

void PresetManagerPopupWindowButton::resetNoColor()
{
    hasColour = false;
    repaint();
}

std::pair<juce::Colour, juce::Colour> PresetManagerPopupWindowButton::coloursFor (bool hovered, bool pressed) const
{
    // Uncoloured buttons take pop-up entries 10 to 14 and coloured ones 15 to 19; hovered and
    // pressed share one fill.
    const auto& p = *popupColours;
    const auto lit = hovered || pressed;
    if (! hasColour)
    {
        if (! isEnabled())
            return { p[12], p[14] };
        return { lit ? p[10] : p[11], p[13] };
    }
    if (! isEnabled())
        return { colour.withMultipliedBrightness (0.3f).withAlpha (0.7f), p[19] };
    return { lit ? p[15] : p[16], p[18] };
}

void PresetManagerPopupWindowButton::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    // A height of 40 gives corners of radius 6 and an 18-point font; the text is clipped to the
    // body if it is too long.
    const auto r = localFloatBounds.isEmpty() ? getLocalBounds().toFloat() : localFloatBounds;
    const auto [fill, text] = coloursFor (hovered, pressed);
    g.setColour (fill);
    g.fillRoundedRectangle (r, 0.15f * r.getHeight());
    g.setColour (text);
    g.setFont ((*popupFonts)[1].withHeight (0.45f * r.getHeight()));
    g.drawText (getName(), r, juce::Justification::centred, true);
}

//==============================================================================
PresetManagerDropdownButton::PresetManagerDropdownButton (juce::String name, juce::String text)
    : juce::TextButton (name), txt (std::move (text))
{
    setName (name);
}

juce::Rectangle<int> PresetManagerDropdownButton::itemArea() const
{
    // With a height of 30, a is 2 (2.1 truncated), so a 100-wide button paints from x = -2 across
    // 104 pixels; jmax keeps the width from going negative.
    const auto a = (int) ((float) getHeight() * 0.07f);
    auto area = getLocalBounds();
    return area.withX (area.getX() - a).withWidth (juce::jmax (0, area.getWidth() + 2 * a));
}

void PresetManagerDropdownButton::paintButton (juce::Graphics& g, bool hovered, bool)
{
    // Drawn as a plain, enabled, unticked item with no submenu, shortcut or icon, so only the
    // hover state varies.
    getLookAndFeel().drawPopupMenuItem (g, itemArea(), false, true, hovered, false, false, txt, {}, nullptr, nullptr);
}
