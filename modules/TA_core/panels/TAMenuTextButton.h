#pragma once

// One entry of the main drop-down menu. The entry draws its own text (the button's own text
// stays empty), a highlight that follows the menu body's corners at the ends of the list, an
// optional red notification dot and an optional icon at the right.
class TAMenuTextButton : public FloatPrecisionTextButton
{
public:
    explicit TAMenuTextButton (juce::String entryText);

    void resized() override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isDown) override;

    juce::String text;
    float cornerSize = 1.0f;
    float iconCentreX = 1.0f;
    bool hasNotificationDot = false;
    bool hasIcon = false;
    juce::Image icon;
    bool roundTopCorners = false;
    bool roundBottomCorners = false;
    juce::Path highlightPath;

private:
    juce::SharedResourcePointer<TAFonts> fonts;
    juce::SharedResourcePointer<TAColors> colours;
};
