#pragma once

// Toggle of the selector family; its name is also its first text. No drawing of its own.
template <typename ColourTable>
class OstrelToggleButton : public TATooltipConnectedToggleButton
{
public:
    explicit OstrelToggleButton (const juce::String& name)
    {
        setName (name);
        setButtonText (name);
    }

    std::function<void()> onPress = [] {};

protected:
    juce::SharedResourcePointer<Fonts> fonts;
    juce::SharedResourcePointer<ColourTable> colours;
};
