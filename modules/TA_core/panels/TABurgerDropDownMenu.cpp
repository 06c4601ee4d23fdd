// Builds the main menu as a column of equal rows in a rounded floating panel. `getButtons` is the
// one place that decides which entries appear and in what order. The constructor, `paint` and
// `resized` all call it, so the painted separators fall on the row boundaries that `resized` uses.
// `resized` computes `margin` and `cornerSize`, and `paint` uses them. The shadow loop in `paint`
// then rewrites `cornerSize`, so the body takes the value of the innermost shadow layer. After
// setting its accessibility names, the constructor adds only the listed buttons and rounds the
// outer corners of the first and last entries.
TABurgerDropDownMenu::TABurgerDropDownMenu (bool standalone, bool gateShown) : isStandalone (standalone), showGate (gateShown)
{
    setAccessibilityTexts();

    for (auto* b : getButtons())
        addAndMakeVisible (b);

    // The two ends of the list follow the rounded corners of the menu body.
    settingsButton.roundTopCorners = true;
    settingsButton.resized();

    productsButton.hasIcon = true;
    productsButton.icon = getTAImageFromAssets ("MainMenu");
    productsButton.roundBottomCorners = true;
    productsButton.resized();
}

std::vector<TAMenuTextButton*> TABurgerDropDownMenu::getButtons()
{
    // Settings is always the first entry. Without the gate there are four rows, so each takes a
    // quarter of the inner height.
    std::vector<TAMenuTextButton*> buttons { &settingsButton };
    if (showGate)
        buttons.push_back (&gateButton);
    buttons.push_back (&manualButton);
    buttons.push_back (&aboutButton);
    buttons.push_back (&productsButton);
    return buttons;
}

void TABurgerDropDownMenu::setAccessibilityTexts()
{
    const auto& names = *componentNames;
    // The settings entry gets its accessible name only in the standalone build, although it is
    // listed in both.
    if (isStandalone)
        names[settingsRow].applyTo (settingsButton);
    if (showGate)
        names[gateSettingsRow].applyTo (gateButton);
    names[productsRow].applyTo (productsButton);
    names[manualRow].applyTo (manualButton);
    names[aboutRow].applyTo (aboutButton);
}

void TABurgerDropDownMenu::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    const auto X = r.getX(), Y = r.getY(), W = r.getWidth(), H = r.getHeight();

    // A soft shadow of four layers, each a little inside the previous one.
    const auto s = 0.2f * margin;
    // Each of the four layers adds 5% black. Areas covered by all the layers get the darkest
    // shade, and the outer band, reached only by the first layer, is faintest.
    g.setColour (juce::Colours::black.withAlpha (0.05f));
    for (int k = 0; k < 4; ++k)
    {
        const auto ks = (float) k * s;
        // The corner shrinks with each layer. After the loop it holds the value for layer 3, which
        // both fills below reuse.
        cornerSize = (H - 2.0f * ks) * 0.015f;
        g.fillRoundedRectangle (X + ks, Y + ks, W - 2.0f * ks, H - 2.0f * ks, cornerSize);
    }

    g.setColour ((*colours)[2]);
    // A rim one pixel larger than the body is drawn behind it. `jmax` keeps the sizes from going
    // negative when the margins exceed the height.
    g.fillRoundedRectangle (X + margin - 1.0f, Y + margin - 1.0f, juce::jmax (0.0f, W - 2.0f * margin + 2.0f),
                            juce::jmax (0.0f, H - 2.0f * margin + 2.0f), cornerSize);

    g.setColour ((*colours)[1]);
    g.fillRoundedRectangle (X + margin, Y + margin, juce::jmax (0.0f, W - 2.0f * margin), juce::jmax (0.0f, H - 2.0f * margin), cornerSize);

    const auto n = (int) getButtons().size();
    const auto separatorHeight = 0.007f * H;
    g.setColour ((*colours)[7]);
    for (int i = 1; i < n; ++i)
    {
        // The separators sit at i/n of the inner height. With H = 500, margin 10 and five entries,
        // they fall at Y + 106, 202, 298 and 394.
        const auto centreY = Y + margin + (float) i * (H - 2.0f * margin) / (float) n;
        g.fillRoundedRectangle (X + 0.1f * W, centreY - 0.5f * separatorHeight, 0.8f * W, separatorHeight, 0.5f * separatorHeight);
    }
}

void TABurgerDropDownMenu::resized()
{
    const auto r = localFloatBounds;
    const auto buttons = getButtons();
    const auto n = (float) buttons.size();

    // The margin is 2% of the height, so it grows with the menu.
    margin = 0.02f * r.getHeight();
    const auto innerHeight = r.getHeight() - 2.0f * margin;
    cornerSize = 0.025f * innerHeight;

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->cornerSize = cornerSize;
        // Row i starts at i/n of the inner height, which matches the separators that `paint`
        // draws.
        buttons[i]->setBoundsFloat (r.getX() + margin, r.getY() + margin + (float) i * innerHeight / n, r.getWidth() - 2.0f * margin,
                                    innerHeight / n);
    }
}
