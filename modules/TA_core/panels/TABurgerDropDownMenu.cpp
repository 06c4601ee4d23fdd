TABurgerDropDownMenu::TABurgerDropDownMenu (bool standalone, bool gateShown) : isStandalone (standalone), showGate (gateShown)
{
    for (auto* b : getButtons())
        addAndMakeVisible (b);
    settingsButton.roundTopCorners = true;
    productsButton.roundBottomCorners = true;
}

std::vector<TAMenuTextButton*> TABurgerDropDownMenu::getButtons()
{
    std::vector<TAMenuTextButton*> buttons { &settingsButton };
    if (showGate)
        buttons.push_back (&gateButton);
    buttons.push_back (&manualButton);
    buttons.push_back (&aboutButton);
    buttons.push_back (&productsButton);
    return buttons;
}

void TABurgerDropDownMenu::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRoundedRectangle (localFloatBounds, 0.03f * localFloatBounds.getWidth());
}

void TABurgerDropDownMenu::resized()
{
    const auto r = localFloatBounds;
    const auto buttons = getButtons();
    const auto rowH = r.getHeight() / (float) (buttons.size() + 1);
    auto y = r.getY() + 0.5f * rowH;
    for (auto* b : buttons)
    {
        b->setBoundsFloat (r.getX(), y, r.getWidth(), rowH);
        y += rowH;
    }
}
