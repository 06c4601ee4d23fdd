#pragma once

// The dark, flat look of the settings panels. Each panel owns one, installs it on itself and
// removes it (setLookAndFeel (nullptr)) in its destructor, so every framework widget inside it
// (buttons, tick boxes, combo boxes and their menus, labels, list boxes, level meters) is drawn here.
class TASettingsLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TASettingsLookAndFeel();
    ~TASettingsLookAndFeel() override;

    // Draws the whole text button, its text included: drawButtonText draws nothing.
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
    // Hover and press change the body; the toggle state itself is not drawn.
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                      bool enabled, bool highlighted, bool down) override;
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    // Seven blocks; block i is lit while i <= roundToInt (7 x level), so silence still lights one.
    void drawLevelMeter (juce::Graphics& g, int width, int height, float level) override;

    static constexpr int numMeterBlocks = 7;

private:
    juce::SharedResourcePointer<TAFonts> fonts;
    juce::SharedResourcePointer<TAColors> colours;
};
