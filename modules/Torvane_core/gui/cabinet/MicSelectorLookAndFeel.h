/*
 * Styles the cabinet and impulse-response selector and its pop-up. getOptionsForComboBoxPopupMenu
 * works out the pop-up's place and scale from the owner's editor-size callbacks and stores the
 * scale in popupScale. getIdealPopupMenuItemSize and the folder-row chevron read that scale later,
 * so the options call must come before rows are sized or drawn. preparePopupMenuWindow gives each
 * pop-up window the shared frame filter and the Return-key listener. Rows without a sub-menu draw
 * one line of text shortened in the middle; rows with one draw a chevron, an optional folder icon
 * and the name.
 */
#pragma once

// Look of the cabinet and impulse-response selector: the box itself is invisible; its pop-up is
// placed beside the box, scaled with the editor, drawn dark with a rounded frame, and its rows
// shorten long file names in the middle.
template <typename ColourTable>
class MicSelectorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // The pop-up background colour is transparent so that only drawPopupMenuBackground and the
    // frame filter decide what shows. drawPopupMenuItem uses the folder icons only when both are
    // non-null, and otherwise draws folder rows as text alone.
    MicSelectorLookAndFeel()
    {
        setColour (juce::Label::textColourId, (*colours)[73]);
        setColour (juce::ComboBox::textColourId, (*colours)[73]);
        setColour (juce::PopupMenu::backgroundColourId, juce::Colours::transparentBlack);
        folderIcon = ta::assets::createDrawableFromResource ("folder_svg");
        folderHoverIcon = ta::assets::createDrawableFromResource ("folder_hover_svg");
    }

    //==============================================================================
    // Pop-up placement and scale
    struct PopupGeometry
    {
        // unscaledWidth is 37% of the editor width, adjustedWidth is what SmartResize makes of it,
        // scale is their ratio, and x and y are the screen position of the target area.
        float unscaledWidth, adjustedWidth, scale, x, y;
    };

    // The pop-up's width and scale for an editor of that size, and where it goes for a box whose
    // top-left corner is at `boxScreenPosition`. A widened pop-up keeps its right edge.
    static PopupGeometry popupGeometryFor (int editorWidth, int editorHeight, juce::Point<int> boxScreenPosition)
    {
        const auto ew = (float) editorWidth, eh = (float) editorHeight;
        const SmartResize resize { 0.1f, ew, eh };
        PopupGeometry geometry {};
        geometry.unscaledWidth = 0.37f * ew;
        geometry.adjustedWidth = resize.calculateAdjustedWidth (geometry.unscaledWidth, 300.0f);
        // An editor that reports no width yet gives the plain scale.
        geometry.scale = geometry.unscaledWidth > 0.0f ? geometry.adjustedWidth / geometry.unscaledWidth : 1.0f;
        // Example: an 800 x 500 editor and a box at (1000, 300) give unscaledWidth 296 and x =
        // 1000 - 235 + 296 - adjustedWidth, so x + adjustedWidth stays 1061 whatever the adjusted
        // width is; y = 300 - 10 = 290.
        geometry.x = (float) (boxScreenPosition.x - (int) (0.47f * eh)) + geometry.unscaledWidth - geometry.adjustedWidth;
        geometry.y = (float) (boxScreenPosition.y - (int) (0.02f * eh));
        return geometry;
    }

    // Takes 86% of the label height, truncated, so a 30-pixel label gives 25. The selector box
    // uses the same value when it builds its keep-open menu.
    static int standardItemHeightFor (const juce::Label& label) { return (int) (0.86f * (float) label.getHeight()); }

    // Empty size callbacks count as 0, which gives scale 1. The target area takes only its
    // position from the geometry and keeps the box's own size.
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override
    {
        const auto geometry = popupGeometryFor (getEditorWidth ? getEditorWidth() : 0, getEditorHeight ? getEditorHeight() : 0,
                                                box.getScreenPosition());
        // Side effect that later row sizing and chevron drawing depend on; it keeps the value of
        // the most recent pop-up.
        popupScale = geometry.scale;

        return juce::PopupMenu::Options()
            .withInitiallySelectedItem (box.getSelectedId())
            .withTargetComponent (&box)
            .withStandardItemHeight (standardItemHeightFor (label))
            .withMinimumWidth (box.getWidth())
            .withMaximumNumColumns (3)
            .withTargetScreenArea ({ (int) geometry.x, (int) geometry.y, box.getWidth(), box.getHeight() });
    }

    // Every pop-up window of this look gets the shared rounded frame. What lies outside the
    // rounded corners is the window's parent, so the window is never opaque (the framework makes
    // it so where the system cannot blend windows).
    void preparePopupMenuWindow (juce::Component& window) override
    {
        window.setComponentEffect (&RoundedCornersImageEffectFilter<ColourTable>::getShared());
        window.setOpaque (false);
        // The window keeps a pointer to this member, so this look must outlive every pop-up it
        // prepares.
        window.addKeyListener (&returnKeyChooser);
    }

    ta::keepopen::ReturnChoosesHighlightedRow returnKeyChooser;

    // An explicit parent wins. Otherwise the menu goes inside the editor that contains the target,
    // and the result is null when there is no such editor.
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override
    {
        if (options.getParentComponent() != nullptr)
            return juce::LookAndFeel_V4::getParentComponentForMenuOptions (options);
        if (auto* target = options.getTargetComponent())
            return target->findParentComponentOfClass<juce::AudioProcessorEditor>();
        return juce::LookAndFeel_V4::getParentComponentForMenuOptions (options);
    }

    //==============================================================================
    // Rows
    static juce::String measuredTextFor (const juce::String& text)
    {
        // Used only for measuring width. Texts longer than 30 characters count as their first 14
        // and last 14 characters around "...", which makes 31 characters.
        if (text.length() > 30)
            return text.substring (0, 14) + "..." + text.substring (text.length() - 14);
        return text;
    }

    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight, int& width, int& height) override
    {
        // Separators are 50 wide and a tenth of the standard height tall (25 gives 2), or 10 tall
        // when there is no standard height.
        if (isSeparator)
        {
            width = 50;
            height = standardHeight > 0 ? standardHeight / 10 : 10;
            return;
        }

        // The font is capped so that a row is at least 1.3 times its height: a standard height of
        // 25 allows up to about 19.2. The row height is then scaled, so 25 at scale 1.2 gives 30,
        // and the width is the measured text times 1.5 plus twice the height.
        auto font = getPopupMenuFont().withHeight (popupFontHeight);
        if (standardHeight > 0 && font.getHeight() > (float) standardHeight / 1.3f)
            font.setHeight ((float) standardHeight / 1.3f);

        const auto h0 = standardHeight > 0 ? (float) standardHeight : font.getHeight() * 1.3f;
        height = juce::roundToInt (h0 * popupScale);
        width = (int) (font.getStringWidthFloat (measuredTextFor (text)) * 1.5f + 2.0f * (float) height);

        // A row whose text is "SEPARATOR" in any case is sized as a thin line, 10% of the font
        // height: 12 gives 1.
        if (text.equalsIgnoreCase ("SEPARATOR"))
            height = (int) (0.1f * font.getHeight());
    }

    juce::Font getPopupMenuFont() override { return (*fonts)[2].withHeight (12.0f); }

    void drawPopupMenuBackground (juce::Graphics& g, int, int) override
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Fills the whole menu with colour 3, which the frame filter then clips to its rounded
        // body.
        g.fillAll ((*colours)[3]);
    }

    // Section headers are a plain block of colour 7; their text is not drawn.
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String&) override
    {
        g.setColour ((*colours)[7]);
        g.fillRect (area);
    }

    // The row text as drawn: the loaded file's "*" mark at the end is not shown.
    static juce::String shownTextFor (const juce::String& text)
    {
        return text.endsWithChar ('*') ? text.dropLastCharacters (1) : text;
    }

    // How much the folder row's chevron shrinks as the pop-up widens.
    static float chevronShrinkFor (float scale)
    {
        // The shrink is linear between scale 1 and 1.45 and meets 0.67 there without a jump.
        // Example: scale 1.225 gives 1 - 0.33 * 0.225 / 0.45 = 0.835.
        if (scale <= 1.0f)
            return 1.0f;
        if (scale > 1.45f)
            return 0.67f;
        return 1.0f - 0.33f * (scale - 1.0f) / 0.45f;
    }

    // The folder row shows its hover look when the highlight differs from "a user response is active".
    bool folderRowShowsHoverLook (bool highlighted) const { return highlighted != isActive(); }

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool, bool isHighlighted,
                            bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String&,
                            const juce::Drawable*, const juce::Colour*) override
    {
        const auto w = (float) area.getWidth(), h = (float) area.getHeight();
        juce::Graphics::ScopedSaveState state (g);
        // From here on, coordinates are relative to the row's top-left corner.
        g.addTransform (juce::AffineTransform::translation ((float) area.getX(), (float) area.getY()));

        // A ticked plain row gets no hover fill. The opaque fill under the translucent one makes
        // the result independent of what lies beneath.
        if (isHighlighted && (! isTicked || hasSubMenu))
        {
            g.setColour ((*colours)[3]);
            g.fillRoundedRectangle (2.0f, 0.0f, w - 4.0f, h, 0.05f * h);
            g.setColour ((*colours)[10].withAlpha (0.8f));
            g.fillRoundedRectangle (2.0f, 0.0f, w - 4.0f, h, 0.05f * h);
        }

        auto font = (isTicked ? (*fonts)[0] : (*fonts)[2]).withHeight (0.58f * h);
        g.setFont (font);
        // The ticked row is always white; other rows are white only while a user response is
        // active, and dim otherwise.
        g.setColour (isTicked ? juce::Colours::white : (isActive() ? juce::Colours::white : (*colours)[67].withAlpha (0.5f)));

        if (! hasSubMenu)
        {
            // The text gets a margin of half the row height on each side; the loaded file's mark
            // is dropped before measuring.
            const auto shown = insertCentralEllipsisIfNeeded (shownTextFor (text), font, w - h);
            g.drawText (shown, juce::Rectangle<float> (0.5f * h, 0.0f, w - h, h), juce::Justification::centredLeft, true);
            return;
        }

        const auto s0 = popupScale;
        const auto k = chevronShrinkFor (s0);
        const auto hoverLook = folderRowShowsHoverLook (isHighlighted);
        g.setColour (hoverLook ? juce::Colours::white : juce::Colour (180, 180, 180));

        // Example: h 30 at scale 1.2 gives k of about 0.853 and s of about 12.3, so the chevron
        // points left, with its tip at x about 18.9 and its ends at about 27.5.
        const auto s = 0.4f * h * s0 * k;
        const auto x1 = 1.54f * s, x2 = 2.24f * s;
        const auto y0 = (h - s) / 2.0f;
        juce::Path chevron;
        chevron.startNewSubPath (x2, y0);
        chevron.lineTo (x1, y0 + s / 2.0f);
        chevron.lineTo (x2, y0 + s);
        g.strokePath (chevron, juce::PathStrokeType (0.08f * h, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // The text area starts after the chevron or at half a row height, whichever is further
        // right, and keeps the same margin on the right.
        const auto left = juce::jmax (x2 + 0.33f * h, 0.5f * h);
        const auto available = juce::jmax (0.0f, w - 2.0f * left);

        if (folderIcon != nullptr && folderHoverIcon != nullptr)
        {
            auto* icon = hoverLook ? folderHoverIcon.get() : folderIcon.get();
            const auto iconSize = 0.45f * h, gap = 0.15f * h;
            const auto textRoom = juce::jmax (0.0f, available - iconSize - gap);
            // The icon and text are centred as one group, whose width counts the text only up to
            // the room left after the icon and gap.
            const auto group = iconSize + gap + juce::jmin (textRoom, font.getStringWidthFloat (text));
            const auto iconX = left + (available - group) / 2.0f;
            icon->drawWithin (g, { iconX, (h - iconSize) / 2.0f, iconSize, iconSize }, juce::RectanglePlacement::centred, 1.0f);
            g.drawText (text, juce::Rectangle<float> (iconX + iconSize + gap, 0.0f, textRoom, h), juce::Justification::centredLeft, true);
        }
        else
        {
            g.drawText (text, juce::Rectangle<float> (left, 0.0f, available, h), juce::Justification::centred, true);
        }
    }

    // Shortens a text that is too wide by cutting its middle: the first n/2 - j characters, "...",
    // then the rest from n/2 + j, for the smallest j that fits. When even that runs out, the
    // result is "..." or, when that is too wide as well, empty.
    static juce::String insertCentralEllipsisIfNeeded (const juce::String& text, const juce::Font& font, float maxWidth)
    {
        if (font.getStringWidthFloat (text) <= maxWidth)
            return text;

        // Each step drops two more middle characters. Example: 11 characters give half 5, so j = 1
        // keeps characters 0 to 3, then "...", then 6 to 10. Every candidate is measured again, so
        // the cost grows with the square of the length.
        const auto n = text.length();
        const auto half = n / 2;
        for (int j = 1; j <= half; ++j)
        {
            const auto candidate = text.substring (0, half - j) + "..." + text.substring (half + j);
            if (font.getStringWidthFloat (candidate) <= maxWidth)
                return candidate;
        }
        return font.getStringWidthFloat ("...") <= maxWidth ? juce::String ("...") : juce::String();
    }

    //==============================================================================
    // The invisible box
    void drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox&) override
    {
        // Nothing is drawn, so the box itself stays invisible.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    }

    juce::Font getComboBoxFont (juce::ComboBox& box) override { return (*fonts)[2].withHeight (0.6f * (float) box.getHeight()); }

    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override
    {
        const auto w = (float) box.getWidth(), h = (float) box.getHeight();
        // Example: a 200 x 30 box gives a 140 x 30 label. Alpha 0 hides the label, but it still
        // exists and its height still sets the pop-up row height.
        label.setBounds (0, 0, (int) (w - 2.0f * h), (int) h);
        label.setFont (getComboBoxFont (box));
        label.setAlpha (0.0f);
    }

    // Applies to every label that uses this look. labelPrefix goes in front of the text, and the
    // number of lines allowed is the area height divided by the font height, at least 1.
    void drawLabel (juce::Graphics& g, juce::Label& label) override
    {
        g.fillAll (label.findColour (juce::Label::backgroundColourId));
        const auto font = getLabelFont (label);
        g.setColour (label.findColour (juce::Label::textColourId));
        g.setFont (font);
        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        g.drawFittedText (labelPrefix + label.getText(), area, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());
        g.setColour (label.findColour (juce::Label::outlineColourId));
        g.drawRect (label.getLocalBounds());
    }

private:
    // An emptied callback counts as no user response active.
    bool isActive() const { return isCustomIrActive ? isCustomIrActive() : false; }

    juce::SharedResourcePointer<Fonts> fonts;
    juce::SharedResourcePointer<ColourTable> colours;

public:
    std::unique_ptr<juce::Drawable> folderIcon;
    std::unique_ptr<juce::Drawable> folderHoverIcon;
    // The owner replaces these callbacks. The defaults give size 0, and therefore scale 1, and no
    // active user response.
    std::function<int()> getEditorHeight = [] { return 0; };
    std::function<int()> getEditorWidth = [] { return 0; };
    std::function<bool()> isCustomIrActive = [] { return false; };
    float popupFontHeight = 12.0f;
    // Stays 1 until the first pop-up's options are made.
    float popupScale = 1.0f;
    juce::String labelPrefix;
};
