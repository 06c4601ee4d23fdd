// Builds pop-up pieces: a dimming veil, a round close button, styled text buttons, labels, and
// TAPopupWindow with two subclasses. Colours and fonts are read by fixed positions from shared
// tables. TAPopupWindow::resized derives button sizes from the parent height, and margin and
// corner radius from the body height. It then calls the subclass's placeComponents, sizes the
// veil, and places the quit button from getQuitButtonAnchorBounds, which a subclass may override.
// closeWindow only hides the window and runs onWindowClose, leaving removal to the owner. When
// roundedCorners is off, the veil fills a plain rectangle; otherwise the radius is either
// recomputed from the current size or taken as set.
void CendraBackgroundVeil::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    g.setColour (juce::Colours::black.withAlpha (alpha));
    if (! roundedCorners)
    {
        g.fillRect (r);
        return;
    }
    if (! useFixedCornerRadius)
        cornerRadius = juce::jmin (r.getWidth(), r.getHeight()) * cornerRadiusFactor;
    g.fillRoundedRectangle (r, cornerRadius);
}

void PopupQuitButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = localFloatBounds;
    const auto& c = *colours;
    // Colour entry 7 is used when pressed, 8 when hovered and 9 otherwise.
    g.setColour (down ? c[7] : (highlighted ? c[8] : c[9]));
    g.fillEllipse (r);

    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    g.setColour (juce::Colours::white);
    // Two diagonals run from 31 % to 69 % of each side, with a stroke of 4 % of the width.
    g.drawLine (x + 0.31f * w, y + 0.31f * h, x + 0.69f * w, y + 0.69f * h, 0.04f * w);
    g.drawLine (x + 0.31f * w, y + 0.69f * h, x + 0.69f * w, y + 0.31f * h, 0.04f * w);
}

TAPopupButton::TAPopupButton (juce::String textToShow, PopupButtonType typeToUse) : text (textToShow), type (typeToUse)
{
    setName (textToShow);
    // Cleared first, so a type outside the three cases keeps a fully transparent style.
    styleColours.fill (juce::Colours::transparentBlack);
    switch (type)
    {
        // Each type copies a block of the pop-up colour table, starting at entry 10, 15 or 20.
        case PopupButtonType::standard:    copyStyle (10); break;
        case PopupButtonType::primary:     copyStyle (15); break;
        case PopupButtonType::destructive: copyStyle (20); break;
        default: break;
    }
}

void TAPopupButton::copyStyle (int firstEntry)
{
    // Copies as many consecutive entries as styleColours holds, counted from firstEntry.
    for (size_t i = 0; i < styleColours.size(); ++i)
        styleColours[i] = (*popupColours)[(size_t) firstEntry + i];
}

void TAPopupButton::resetStandardStyle()
{
    type = PopupButtonType::standard;
    copyStyle (10);
    repaint();
}

void TAPopupButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto corner = 0.06f * h;
    const auto depth = 0.03f * h;

    // When up, the face stops depth short of the bottom, so the lower edge of the black strip
    // below shows. When pressed, it moves down by depth and covers that edge.
    buttonBounds = down ? juce::Rectangle<float> (x, y + depth, w, h - depth) : juce::Rectangle<float> (x, y, w, h - depth);

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle ({ x, y + h - 4.0f * depth, w, 4.0f * depth }, corner);

    const auto enabled = isEnabled();
    // Style entry 2 is used when disabled, 0 when hovered or pressed, and 1 when idle. The text
    // uses 3 when enabled and 4 when disabled.
    g.setColour (! enabled ? styleColours[2] : ((highlighted || down) ? styleColours[0] : styleColours[1]));
    g.fillRoundedRectangle (buttonBounds, corner);

    g.setColour (enabled ? styleColours[3] : styleColours[4]);
    g.setFont ((*popupFonts)[1].withHeight (0.45f * h));
    g.drawText (text.toUpperCase(), buttonBounds, juce::Justification::centred, true);
}

// The name is derived from the text, e.g. "Tempo" becomes "tempo_label".
CendraLabel::CendraLabel (juce::String textToShow, juce::Justification justificationToUse)
    : CendraLabel (textToShow.toLowerCase() + "_label", textToShow, justificationToUse)
{
}

CendraLabel::CendraLabel (juce::String nameToUse, juce::String textToShow, juce::Justification justificationToUse)
    : FloatPrecisionLabel (nameToUse, textToShow)
{
    setJustificationType (justificationToUse);
}

//==============================================================================
TAPopupWindow::TAPopupWindow()
{
    setQuitButton (new PopupQuitButton());
    (*componentNames)[0].applyTo (*quitButton);
    logo = getTAImageFromAssets ("SettingsLogo");
    // The veil then uses the cornerRadius that resized writes into it, not its own factor.
    veil.useFixedCornerRadius = true;
}

void TAPopupWindow::setQuitButton (FloatPrecisionTextButton* newButton)
{
    jassert (newButton != nullptr);
    quitButton.reset (newButton);
    // The old button is destroyed by reset. Only the newest button is wired to closeWindow.
    quitButton->onClick = [this] { closeWindow(); };
    addAndMakeVisible (*quitButton);
    (*componentNames)[0].applyTo (*quitButton);
}

void TAPopupWindow::closeWindow()
{
    // The window is not removed or deleted here; onWindowClose is where an owner can do that.
    setVisible (false);
    if (onWindowClose)
        onWindowClose();
}

float TAPopupWindow::getParentHeight() const
{
    if (auto* parent = getParentComponent())
        return (float) parent->getHeight();
    // Before the window has a parent, every size derived from this is 0.
    return 0.0f;
}

juce::Rectangle<float> TAPopupWindow::getQuitButtonAnchorBounds() const
{
    const auto r = localFloatBounds;
    const auto m = margin;
    // The anchor is the body inside its margin. Both width and height are clamped so a small
    // window never yields negative sizes.
    return { r.getX() + m,
             r.getY() + bodyInsetTop + m,
             juce::jmax (0.0f, r.getWidth() - bodyInsetRight - 2.0f * m),
             juce::jmax (0.0f, r.getHeight() - bodyInsetTop - 2.0f * m) };
}

void TAPopupWindow::placeQuitButton()
{
    // Skipped while unparented, because the button's size depends on the parent height.
    if (getParentComponent() == nullptr || quitButton == nullptr)
        return;

    const auto q = 0.031f * getParentHeight();
    const auto a = getQuitButtonAnchorBounds();
    const auto o = quitButtonOffset;
    const auto f = quitButtonOverhang;
    // The button side is 3.1 % of the parent height. overhang pushes it past the anchor's
    // top-right corner by that share of its size, e.g. 0.5 leaves half outside. offset moves it
    // further right and up.
    quitButton->setBoundsFloat (a.getX() + a.getWidth() - (1.0f - f) * q + o, a.getY() - f * q - o, q, q);
}

void TAPopupWindow::resized()
{
    const auto parentHeight = getParentHeight();
    const auto r = localFloatBounds;
    const auto t = bodyInsetTop;
    const auto bodyW = r.getWidth() - bodyInsetRight;
    const auto bodyH = r.getHeight() - t;

    // Traced with a parent height of 600: buttons are 31.2 high and 156 wide.
    buttonHeight = 0.052f * parentHeight;
    buttonWidth = 5.0f * buttonHeight;
    margin = 0.01f * bodyH;
    cornerRadius = (bodyH - 2.0f * margin) * 0.015f;

    // Runs after the sizes above are set, so subclasses can use buttonWidth, buttonHeight and
    // margin. The veil and quit button are placed after it.
    placeComponents();

    veil.cornerRadius = cornerRadius;
    veil.setBoundsFloat (r.getX() + margin, r.getY() + t + margin, bodyW - 2.0f * margin, bodyH - 2.0f * margin);

    placeQuitButton();
}

void TAPopupWindow::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY();
    const auto t = bodyInsetTop;
    const auto bodyW = r.getWidth() - bodyInsetRight;
    const auto bodyH = r.getHeight() - t;

    if (drawShadow)
    {
        // Four translucent layers, each inset 0.2 margin further, stack their alpha so the shadow
        // darkens toward the body.
        const auto s = 0.2f * margin;
        g.setColour (juce::Colours::black.withAlpha (0.05f));
        for (int k = 0; k < 4; ++k)
        {
            const auto ks = (float) k * s;
            g.fillRoundedRectangle ({ x + ks, y + t + ks, bodyW - 2.0f * ks, bodyH - 2.0f * ks }, (bodyH - 2.0f * ks) * 0.015f);
        }
    }

    // bodyBounds is refreshed on every paint and kept for other code to read.
    bodyBounds = { x + margin, y + t + margin, bodyW - 2.0f * margin, bodyH - 2.0f * margin };
    g.setColour ((*colours)[0]);
    g.fillRoundedRectangle (bodyBounds, cornerRadius);

    if (showLogo && logo.isValid())
    {
        // The logo is 0.2622 of the parent height wide and 1.088 times that tall. smallLogo trims
        // 11 % off that.
        auto size = getParentHeight() * 0.69f * 0.38f;
        if (smallLogo)
            size *= 0.89f;
        g.drawImage (logo, { bodyBounds.getX(), bodyBounds.getY(), size, 1.088f * size }, juce::RectanglePlacement::stretchToFit);
    }
}

//==============================================================================
DelvinInfoPopupWindow::DelvinInfoPopupWindow (juce::StringRef message)
{
    // With the quit button hidden, the OK button is the only way to close this window.
    showLogo = false;
    quitButton->setVisible (false);
    messageLabel.setText (message, juce::dontSendNotification);
    addAndMakeVisible (messageLabel);
    addAndMakeVisible (okButton);
    okButton.onClick = [this] { closeWindow(); };
}

void DelvinInfoPopupWindow::placeComponents()
{
    const auto r = localFloatBounds;
    // The message is 12 % of the window height tall and centred at 30 % of it. The OK button,
    // sized by resized, is centred at 70 %.
    const auto fh = 0.12f * r.getHeight();
    messageLabel.setBoundsFloat (r.getX(), r.getY() + 0.3f * r.getHeight() - 0.5f * fh, r.getWidth(), fh);
    messageLabel.setFont ((*textFonts)[1].withHeight (fh));
    okButton.setBoundsFloat (r.getX() + 0.5f * r.getWidth() - 0.5f * buttonWidth,
                             r.getY() + 0.7f * r.getHeight() - 0.5f * buttonHeight,
                             buttonWidth,
                             buttonHeight);
}

//==============================================================================
PopupWrapper::PopupWrapper (std::unique_ptr<FloatPrecisionComponent> contentToShow) : content (std::move (contentToShow))
{
    showLogo = false;
    if (content != nullptr)
        addAndMakeVisible (*content);
    // This replaces the quit button made by the base constructor and rewires it to closeWindow.
    setQuitButton (new PopupQuitButton());
}

void PopupWrapper::placeComponents()
{
    if (content == nullptr)
        return;
    const auto r = localFloatBounds;
    const auto w = r.getWidth() - bodyInsetRight;
    // The content is contentProportion of the body width tall and sits at the bottom. Any height
    // above it is left uncovered.
    const auto ch = contentProportion * w;
    content->setBoundsFloat (r.getX(), r.getY() + r.getHeight() - ch, w, ch);
}

void PopupWrapper::paint (juce::Graphics& g)
{
    if (! drawFrame)
        return;

    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), h = r.getHeight();
    const auto w = r.getWidth() - bodyInsetRight;
    const auto ch = contentProportion * w;
    // The frame inset is 1 % of the content height, and the corner radius is 1.5 % of the inset
    // height.
    const auto e = 0.01f * ch;
    const auto k = (ch - 2.0f * e) * 0.015f;

    g.setColour ((*colours)[0]);
    g.fillRoundedRectangle ({ x + e, y + h - ch + e, w - 2.0f * e, ch - 2.0f * e }, k);

    // The outline is at most 1 px wide and inset by half its width so the stroke stays inside the
    // fill.
    const auto l = juce::jmin (e, 1.0f);
    g.setColour ((*metronomeColours)[41]);
    g.drawRoundedRectangle ({ x + e + 0.5f * l, y + h - ch + e + 0.5f * l,
                              juce::jmax (0.0f, w - 2.0f * e - l), juce::jmax (0.0f, ch - 2.0f * e - l) },
                            k,
                            l);
}

juce::Rectangle<float> PopupWrapper::getQuitButtonAnchorBounds() const
{
    // Content is a child, so its bounds are already in this component's coordinates; the quit
    // button sits at the content's corner.
    if (content != nullptr)
        return content->getBounds().toFloat();
    return TAPopupWindow::getQuitButtonAnchorBounds();
}

void PopupWrapper::mouseDown (const juce::MouseEvent& e)
{
    // Only clicks that start on the wrapper itself close it. Clicks on the content or its children
    // start there and are ignored.
    if (e.originalComponent == this)
        closeWindow();
}
