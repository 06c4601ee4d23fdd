#pragma once

// The editor's main menu: a floating panel with the entries "Settings", "Gate" (when the product
// shows the gate window), "User Manual", "About" and "See Our Products", in that order from the
// top. The editor base gives each entry its action; every action hides the menu first.
class TABurgerDropDownMenu : public FloatPrecisionComponent
{
public:
    TABurgerDropDownMenu (bool isStandalone, bool showGate);

    // The shown entries in layout order (a new list on each call).
    std::vector<TAMenuTextButton*> getButtons();

    void setAccessibilityTexts();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Rows of the maker's name table given to the entries.
    static constexpr size_t settingsRow = 21, gateSettingsRow = 22, productsRow = 23, manualRow = 24, aboutRow = 25;

    // In construction order.
    TAMenuTextButton settingsButton { "Settings" };
    TAMenuTextButton gateButton { "Gate" };
    TAMenuTextButton productsButton { "See Our Products" };
    TAMenuTextButton manualButton { "User Manual" };
    TAMenuTextButton aboutButton { "About" };

    const bool isStandalone;
    const bool showGate;

    float margin = 1.0f;
    float cornerSize = 1.0f;

private:
    juce::SharedResourcePointer<TAFonts> fonts;
    juce::SharedResourcePointer<TAColors> colours;
    juce::SharedResourcePointer<TAComponentNames> componentNames;
};
