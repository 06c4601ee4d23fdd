// Gives the settings page its look. The constructor sets the stock colours of the framework's
// widgets from the shared palette, and the overrides draw buttons, toggles, tick boxes, pop-up
// menus, combo boxes and level meters by hand. Almost every size is a fraction of the component's
// or item's height, so the drawing scales with the layout; the pop-up menu font is the exception
// and stays fixed. Colours and fonts come from shared tables indexed by number.
TASettingsLookAndFeel::TASettingsLookAndFeel()
{
    const auto& c = *colours;
    setColour (juce::Label::textColourId, c[11]);
    setColour (juce::ListBox::backgroundColourId, c[3]);
    setColour (juce::ListBox::outlineColourId, c[3]);
    setColour (juce::ListBox::textColourId, c[11]);
    setColour (juce::ScrollBar::thumbColourId, c[43]);
    setColour (juce::ComboBox::textColourId, c[11]);
    setColour (juce::ResizableWindow::backgroundColourId, c[0]);
    setColour (juce::PopupMenu::backgroundColourId, c[1]);
}

TASettingsLookAndFeel::~TASettingsLookAndFeel() = default;

void TASettingsLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto corner = 0.15f * h;

    // The shadow edge stays put; a pressed body moves down onto it.
    g.setColour (juce::Colours::black);
    // The shadow is the bottom 20% of the button, drawn in black.
    g.fillRoundedRectangle (0.0f, h - 0.2f * h, w, 0.2f * h, corner);

    // The body is 95% of the height; a press moves it down by 5%, so its bottom then meets the
    // button's bottom. For example, h 40 gives a body 38 high at y 0, or at y 2 when pressed.
    const auto d = down ? 0.05f * h : 0.0f;
    const juce::Rectangle<float> body { 0.0f, d, w, h - 0.05f * h };
    g.setColour ((*colours)[(highlighted || down) ? 29 : 30]);
    g.fillRoundedRectangle (body, corner);

    g.setColour ((*colours)[32]);
    g.setFont ((*fonts)[1].withHeight (0.55f * h));
    // The text is the button's name, centred in the body that moves, so the text moves with the
    // press.
    g.drawText (button.getName(), body, juce::Justification::centred, true);
}

void TASettingsLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const juce::Rectangle<float> r { 0.0f, 0.0f, w, h };

    // The background is translucent at 40% alpha; pressed wins over highlighted, and highlighted
    // over idle.
    g.setColour ((*colours)[down ? 44 : (highlighted ? 45 : 46)].withAlpha (0.4f));
    g.fillRoundedRectangle (r, 0.15f * h);

    // A disabled toggle draws its text in a different colour.
    g.setColour ((*colours)[button.isEnabled() ? 11 : 12]);
    g.setFont ((*fonts)[3].withHeight (0.6f * h));
    g.drawText (button.getName(), r, juce::Justification::centred, true);
}

void TASettingsLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float bw, float bh,
                                         bool ticked, bool, bool, bool)
{
    g.setColour ((*colours)[11]);
    const auto m = 0.12f * bh;
    const auto corner = 0.05f * bh;

    // A ticked box fills the square inset by 12% on each side. An unticked box strokes an outline
    // whose centre line is moved in by half the stroke width, so the stroke stays inside the same
    // square. For example, bh 20 gives an inset of 2.4 and a stroke of 1.4.
    if (ticked)
    {
        g.fillRoundedRectangle (x + m, y + m, bw - 2.0f * m, bh - 2.0f * m, corner);
        return;
    }

    const auto s = 0.07f * bh;
    g.drawRoundedRectangle (x + m + s / 2.0f, y + m + s / 2.0f, bw - 2.0f * m - s, bh - 2.0f * m - s, corner, s);
}

void TASettingsLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Black under the items; each item then paints its own background over its whole area.
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, width, height);
}

void TASettingsLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                               bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                               const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    g.setColour ((*colours)[isHighlighted ? 4 : 1]);
    g.fillRect (area);

    const auto h = (float) area.getHeight();
    auto font = (*fonts)[3].withHeight (0.72f * h);
    // Ticked items are bold and fully opaque; other items are drawn at 65% alpha unless they are
    // highlighted.
    if (isTicked)
        font = font.boldened();
    g.setFont (font);
    g.setColour ((isTicked || isHighlighted) ? (*colours)[11] : (*colours)[11].withAlpha (0.65f));

    // The text takes 72% of the item's height, and this inset centres that band: h 30 gives (int)
    // 4.2 = 4.
    const auto v = (int) ((h - 0.72f * h) / 2.0f);
    g.drawText (text, area.reduced (6, v).toFloat(), juce::Justification::centredLeft, true);
}

juce::Font TASettingsLookAndFeel::getPopupMenuFont()
{
    // A fixed 15 px font, whatever the item's height.
    return (*fonts)[2].withHeight (15.0f);
}

void TASettingsLookAndFeel::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto w = (float) box.getWidth(), h = (float) box.getHeight();
    // isMouseOver (true) also counts hover over child components, so hovering the text label
    // lights the box as well.
    const auto active = box.isMouseOver (true) || box.isPopupActive();

    g.setColour ((*colours)[active ? 4 : 1]);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.05f * h);

    // The arrow is 22% of the height tall and 2.1 times as wide, centred vertically, with a gap of
    // 0.8 of its width to the right edge. For example, h 30 gives a height of 6.6, a width of
    // 13.86 and a left edge at w − 24.95.
    const auto a = 0.22f * h;
    const auto aw = 2.1f * a;
    const auto ax = w - aw - 0.8f * aw;
    const auto t = (h - a) / 2.0f;
    const auto mx = ax + aw / 2.0f;

    juce::Path arrow;
    // The arrow points up while the pop-up is open and down otherwise.
    if (box.isPopupActive())
    {
        arrow.startNewSubPath (ax, t + a);
        arrow.lineTo (mx, t);
        arrow.lineTo (ax + aw, t + a);
    }
    else
    {
        arrow.startNewSubPath (ax, t);
        arrow.lineTo (mx, t + a);
        arrow.lineTo (ax + aw, t);
    }
    g.setColour ((*colours)[11]);
    g.strokePath (arrow, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font TASettingsLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return (*fonts)[2].withHeight (0.72f * (float) box.getHeight());
}

void TASettingsLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label keeps a 1 px border and leaves 30 px at the right for the arrow; it passes clicks
    // through to the box.
    label.setBounds (1, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
    label.setInterceptsMouseClicks (false, false);
}

void TASettingsLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    juce::LookAndFeel_V4::drawLabel (g, label);
}

void TASettingsLookAndFeel::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    const auto W = (float) width, H = (float) height;
    const auto bw = 0.1f * W;
    // Each block is 10% of the width, and the spare width is split evenly between the blocks, so
    // the last block ends at W. For example, 5 blocks in W 100 give blocks 10 wide, a step of (100
    // − 50) / 4 + 10 = 22.5, and a last block at 90.
    const auto step = (W - (float) numMeterBlocks * bw) / (float) (numMeterBlocks - 1) + bw;
    // The lit count comes from rounding level × block count. For example, level 0.6 with 5 blocks
    // gives n 3, which lights blocks 0 to 3; a negative n lights none.
    const auto n = juce::roundToInt ((float) numMeterBlocks * level);

    for (int i = 0; i < numMeterBlocks; ++i)
    {
        g.setColour ((*colours)[(n >= 0 && i <= n) ? 42 : 41]);
        g.fillRoundedRectangle ((float) i * step, 0.0f, bw, H, 0.05f * H);
    }
}
