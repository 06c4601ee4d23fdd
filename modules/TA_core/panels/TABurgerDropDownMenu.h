#pragma once

// The editor's main menu: "Settings", "Gate" (when shown), "User Manual", "About" and
// "See Our Products", stacked in that order.
class TABurgerDropDownMenu : public FloatPrecisionComponent
{
public:
    TABurgerDropDownMenu (bool isStandalone, bool showGate);

    // The shown entries in layout order.
    std::vector<TAMenuTextButton*> getButtons();

    void paint (juce::Graphics& g) override;
    void resized() override;

    TAMenuTextButton settingsButton { "Settings" };
    TAMenuTextButton gateButton { "Gate" };
    TAMenuTextButton productsButton { "See Our Products" };
    TAMenuTextButton manualButton { "User Manual" };
    TAMenuTextButton aboutButton { "About" };

    const bool isStandalone;
    const bool showGate;
};
