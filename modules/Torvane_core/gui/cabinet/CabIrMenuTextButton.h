/*
 * Draws a large pop-up button. resized() builds a rounded body path and a highlight path from the
 * float bounds. paintButton() fills the body, then the highlight while the button is pressed or
 * hovered, then an icon and a label sized from the height and the content width. The hover icon is
 * used while the button is hovered, pressed or toggled on.
 */
#pragma once

// A large button of the cabinet pop-up: icon and label on a dark rounded body, with a lighter
// hover fill. The icons come from embedded SVG resources; a missing one is simply not drawn.
template <typename ColourTable>
class CabIrMenuTextButton : public FloatPrecisionTextButton
{
public:
    CabIrMenuTextButton (juce::String labelText, const char* iconName, const char* hoverIconName,
                         bool shouldShortenHighlight, bool shouldCompactContent, float contentRatio)
        : compactContent (shouldCompactContent),
          shortHighlight (shouldShortenHighlight),
          contentWidthRatio (contentRatio),
          label (std::move (labelText)),
          icon (ta::assets::createDrawableFromResource (iconName)),
          hoverIcon (ta::assets::createDrawableFromResource (hoverIconName))
    {
        setWantsKeyboardFocus (true);
    }

    void resized() override
    {
        const auto b = localFloatBounds;
        bodyPath.clear();
        bodyPath.addRoundedRectangle (b.getX(), b.getY(), b.getWidth(), b.getHeight(), cornerSize);

        // With shortHighlight the fill covers 90% of the width: a width of 200 gives 180.
        const auto highlightWidth = juce::jmax (0.0f, shortHighlight ? 0.9f * b.getWidth() : b.getWidth());
        highlightPath.clear();
        highlightPath.addRoundedRectangle (b.getX(), b.getY(), highlightWidth, b.getHeight(), cornerSize);
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto b = localFloatBounds;
        const auto x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

        g.setColour (backgroundColour);
        g.fillPath (bodyPath);

        if (down)
        {
            // Pressed uses table entry 9 directly, so changing highlightColour leaves the pressed
            // fill unchanged.
            g.setColour ((*colours)[9].withAlpha (0.8f));
            g.fillPath (highlightPath);
        }
        else if (highlighted)
        {
            g.setColour (highlightColour.withAlpha (0.8f));
            g.fillPath (highlightPath);
        }

        // With compactContent, a width of 200 and a ratio of 0.6 give a content width of 120, so
        // the margin is 10.2.
        const auto contentWidth = compactContent ? w * contentWidthRatio : w;
        const auto margin = 0.085f * contentWidth;
        const auto iconWidth = 0.75f * h;
        // The icon height follows its width by a fixed ratio: a height of 40 gives an icon 30 wide
        // and about 27.95 high.
        const auto iconHeight = iconWidth * 0.9318181818f;
        const auto iconX = x + margin;
        const auto iconY = y + (h - iconHeight) / 2.0f;

        const auto useHover = highlighted || down || getToggleState();
        if (auto* picture = useHover ? hoverIcon.get() : icon.get())
            picture->drawWithin (g, { iconX, iconY, iconWidth, iconHeight }, juce::RectanglePlacement::stretchToFit, 1.0f);

        g.setFont ((*fonts)[2].withHeight (0.45f * h));
        g.setColour (getToggleState() ? juce::Colours::white : textColour.withAlpha (0.5f));
        // The label starts one margin after the icon; its width is the content width less two
        // margins and the icon.
        g.drawText (label,
                    juce::Rectangle<int> ((int) (iconX + iconWidth + margin), (int) y,
                                          (int) (contentWidth - 2.0f * margin - iconWidth), (int) h),
                    juce::Justification::centredLeft, false);
    }

    bool compactContent;
    bool shortHighlight;
    float contentWidthRatio;
    // resized() reads this, so a change needs another resized() to rebuild the paths.
    float cornerSize = 1.0f;
    juce::String label;

private:
    juce::SharedResourcePointer<ColourTable> colours;
    juce::SharedResourcePointer<Fonts> fonts;

public:
    std::unique_ptr<juce::Drawable> icon, hoverIcon;
    // These read colours, which is declared earlier and so already constructed; moving them above
    // it would read it before it exists.
    juce::Colour highlightColour { (*colours)[10] };
    juce::Colour backgroundColour { (*colours)[3] };
    juce::Colour textColour { (*colours)[67] };
    juce::Path bodyPath, highlightPath;
};
