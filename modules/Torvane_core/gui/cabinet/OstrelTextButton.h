#pragma once

// Text button of the selector family; draws nothing of its own.
template <typename ColourTable>
class OstrelTextButton : public TATooltipConnectedTextButton
{
public:
    OstrelTextButton() { setWantsKeyboardFocus (true); }

protected:
    juce::SharedResourcePointer<Fonts> fonts;
    juce::SharedResourcePointer<ColourTable> colours;
};
