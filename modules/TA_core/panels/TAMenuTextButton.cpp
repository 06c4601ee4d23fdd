// Draws one menu entry by hand. resized rebuilds the highlight path from the bounds and the two
// corner flags, and fixes the icon's centre. paintButton then fills that path when the entry is
// pressed or hovered, writes the text, and adds the dot and the icon when they are asked for. The
// constructor names the button after its text and lets it take keyboard focus.
TAMenuTextButton::TAMenuTextButton (juce::String entryText) : text (std::move (entryText))
{
    setName (text);
    setWantsKeyboardFocus (true);
    // Rebuilt on every layout; the reserve keeps that from allocating.
    highlightPath.preallocateSpace (22);
}

void TAMenuTextButton::resized()
{
    const auto r = localFloatBounds;
    highlightPath.clear();
    // Only the corners that the flags select are rounded, so the first and last entries can follow
    // the menu body's rounded ends while the entries between them stay square.
    highlightPath.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), cornerSize, cornerSize,
                                       roundTopCorners, roundTopCorners, roundBottomCorners, roundBottomCorners);
    // The icon is centred at 90% of the width: a 200-wide entry at x 0 centres it at 180.
    iconCentreX = r.getX() + 0.9f * r.getWidth();
}

void TAMenuTextButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isDown)
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    // Pressed wins over hover; with neither, no highlight is drawn and the menu body shows
    // through.
    if (isDown)
    {
        g.setColour ((*colours)[34].withAlpha (0.8f));
        g.fillPath (highlightPath);
    }
    else if (isMouseOver)
    {
        g.setColour ((*colours)[35].withAlpha (0.8f));
        g.fillPath (highlightPath);
    }

    g.setColour ((*colours)[5]);
    g.setFont ((*fonts)[2].withHeight (0.45f * h));
    // The text box starts at 10% of the width and spans 70%, ending in an ellipsis when the text
    // is too long, so the right 20% stays free for the icon.
    g.drawText (text, juce::Rectangle<int> ((int) (x + 0.1f * w), (int) y, (int) (0.7f * w), (int) h), juce::Justification::centredLeft, true);

    if (hasNotificationDot)
    {
        // The dot's diameter is 23% of the height; it is centred vertically at 2.8% of the width,
        // in the margin before the text.
        const auto d = 0.23f * h;
        g.setColour ((*colours)[36]);
        g.fillEllipse (x + 0.028f * w, y + 0.5f * (h - d), d, d);
    }

    // hasIcon alone is not enough: an invalid image draws nothing.
    if (hasIcon && icon.isValid())
    {
        const auto side = 0.425f * h;
        g.drawImage (icon, juce::Rectangle<float> (iconCentreX - 0.5f * side, y + 0.5f * h - 0.5f * side, side, side),
                     juce::RectanglePlacement::stretchToFit);
    }
}
