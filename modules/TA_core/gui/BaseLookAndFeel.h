/*
 * Supplies a JUCE look-and-feel that draws with colours from a shared table chosen by the template
 * argument and fonts from a shared Fonts table. The constructor sets default colours for stock
 * widgets. Each draw override scales its corners, strokes and font sizes from the widget's own
 * height, so drawings keep their shape at any editor size. Buttons and toggle buttons paint their
 * component name in their background routines, and popup-menu items marked with "category" get a
 * trimmed label and a chevron.
 */
#pragma once

// The amp editor's look for every framework widget without a look of its own (text and toggle
// buttons, tick boxes, text editors, list boxes, scroll bars, combo boxes with their menus, block
// level meters). The face and the kit's own widgets draw themselves and are not affected.
template <typename ColourTable>
class BaseLookAndFeel : public juce::LookAndFeel_V4
{
public:
    BaseLookAndFeel()
    {
        // Set once here, so widgets drawn by the stock routines pick up these table colours.
        const auto& c = *colours;
        setColour (juce::Label::textColourId, c[73]);
        setColour (juce::ListBox::backgroundColourId, c[0]);
        setColour (juce::ListBox::outlineColourId, c[0]);
        setColour (juce::ListBox::textColourId, c[73]);
        setColour (juce::ScrollBar::thumbColourId, c[58]);
        setColour (juce::ComboBox::textColourId, c[73]);
        setColour (juce::ResizableWindow::backgroundColourId, c[0]);
        setColour (juce::PopupMenu::backgroundColourId, c[3]);
    }

    // The colour handed in is ignored; the button shows its component name, not its text.
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down) override
    {
        const auto& c = *colours;
        const auto w = (float) button.getWidth();
        const auto h = (float) button.getHeight();
        // Fill by state: pressed wins over hover, which wins over idle.
        g.setColour (down ? c[31] : (highlighted ? c[32] : c[33]));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.15f * h);

        g.setColour (c[35]);
        g.setFont ((*fonts)[1].withHeight (0.55f * h));
        // The label is drawn here because drawButtonText below draws nothing, so a text button
        // must carry its label as its component name.
        g.drawText (button.getName(), button.getLocalBounds(), juce::Justification::centred, true);
    }

    // Left empty so the button's own text is never drawn over its name.
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override
    {
        const auto& c = *colours;
        const auto w = (float) button.getWidth();
        const auto h = (float) button.getHeight();
        // Same state order as buttons at 40% opacity; the fill depends only on press and hover,
        // not on the toggle state.
        g.setColour ((down ? c[9] : (highlighted ? c[10] : c[11])).withAlpha (0.4f));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.15f * h);

        // Disabled toggle buttons get their own text colour.
        g.setColour (button.isEnabled() ? c[73] : c[75]);
        g.setFont ((*fonts)[3].withHeight (0.6f * h));
        g.drawText (button.getName(), button.getLocalBounds(), juce::Justification::centred, true);
    }

    void drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float width, float height, bool ticked, bool, bool, bool) override
    {
        g.setColour ((*colours)[73]);
        const auto inset = 0.12f * height;
        const auto corner = 0.05f * height;
        if (ticked)
        {
            g.fillRoundedRectangle (x + inset, y + inset, width - 2.0f * inset, height - 2.0f * inset, corner);
            return;
        }
        const auto t = 0.07f * height;
        // The stroke of width t is inset by half of t, so the outline's outer edge meets the edge
        // the ticked fill would have.
        g.drawRoundedRectangle (x + inset + 0.5f * t, y + inset + 0.5f * t, width - 2.0f * inset - t, height - 2.0f * inset - t, corner, t);
    }

    // The tuner's pitch field draws on the pop-up's own background.
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override
    {
        if (editor.getName() == "pitchValueEditor")
            return;
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 0.06f * (float) height);
    }

    // No outline is drawn for any text editor.
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool, bool isHighlighted, bool isTicked, bool,
                            const juce::String& text, const juce::String&, const juce::Drawable*, const juce::Colour*) override
    {
        const auto& c = *colours;
        const auto w = (float) area.getWidth();
        const auto h = (float) area.getHeight();
        // A ticked item is drawn the same as a highlighted one.
        const auto lit = isHighlighted || isTicked;
        g.setColour (lit ? c[2] : c[3]);
        g.fillRect (area);

        g.setColour (c[73].withAlpha (lit ? 1.0f : 0.65f));
        auto shown = text;
        // Texts containing "category" show only the part before the first underscore, plus a
        // chevron at the right edge: "Drums_category" shows "Drums". A text with no underscore is
        // shown whole.
        if (text.contains ("category"))
        {
            shown = text.upToFirstOccurrenceOf ("_", false, true);
            // The chevron is 0.3 of the row high and 0.6 of that wide: a 20-pixel row gives d 6
            // and e 3.6, starting 6.48 pixels from the right edge.
            const auto d = 0.3f * h;
            const auto e = 0.6f * d;
            const auto x0 = (float) area.getX() + w - 1.8f * e;
            const auto y0 = (float) area.getY() + 0.5f * (h - d);
            juce::Path chevron;
            chevron.startNewSubPath (x0, y0);
            chevron.lineTo (x0 + e, y0 + 0.5f * d);
            chevron.lineTo (x0, y0 + d);
            g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        g.setFont ((*fonts)[3].withHeight (0.5f * h));
        g.drawText (shown, area.reduced (2), juce::Justification::centred, true);
    }

    // Fixed at height 15, unlike the combo box font, which scales with the box.
    juce::Font getPopupMenuFont() override { return (*fonts)[2].withHeight (15.0f); }

    juce::Font getComboBoxFont (juce::ComboBox& box) override { return (*fonts)[2].withHeight (0.72f * (float) box.getHeight()); }

    void drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box) override
    {
        const auto& c = *colours;
        const auto w = (float) box.getWidth();
        const auto h = (float) box.getHeight();
        const auto open = box.isPopupActive();
        // Highlighted while its menu is open or the mouse is over the box or one of its children.
        g.setColour (open || box.isMouseOver (true) ? c[2] : c[0]);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.05f * h);

        const auto a = 0.22f * h;
        const auto b = 2.1f * a;
        const auto x0 = w - 1.8f * b;
        const auto top = 0.5f * (h - a);
        const auto bottom = top + a;
        const auto middle = x0 + 0.5f * b;
        juce::Path arrow;
        // The arrow points down while closed and flips up while the menu is open.
        arrow.startNewSubPath (x0, open ? bottom : top);
        arrow.lineTo (middle, open ? top : bottom);
        arrow.lineTo (x0 + b, open ? bottom : top);
        g.setColour (c[73]);
        g.strokePath (arrow, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Seven blocks with six equal gaps; block 0 is lit even in silence.
    void drawLevelMeter (juce::Graphics& g, int width, int height, float level) override
    {
        const auto& c = *colours;
        const auto w = (float) width;
        const auto h = (float) height;
        // Block i is lit when i <= lit: level 0.4 gives 2.8, rounded to 3, lighting blocks 0 to 3.
        const auto lit = juce::roundToInt (level * 7.0f);
        const auto blockWidth = 0.1f * w;
        // The blocks take 0.7 of the width and the remaining 0.3 is split into six gaps. A meter
        // 140 wide gets 14-pixel blocks every 21 pixels, the last ending at 140.
        const auto pitch = (w - 0.7f * w) / 6.0f + blockWidth;
        for (int i = 0; i < 7; ++i)
        {
            g.setColour (i <= lit ? c[61] : c[60]);
            g.fillRoundedRectangle ((float) i * pitch, 0.0f, blockWidth, h, 0.05f * h);
        }
    }

private:
    // Shared instances, so every look-and-feel refers to one Fonts object and one object per
    // colour table type.
    juce::SharedResourcePointer<Fonts> fonts;
    juce::SharedResourcePointer<ColourTable> colours;
};
