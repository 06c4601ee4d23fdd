#pragma once

// The user-response row of the cabinet pop-up: a wide toggle with the loaded file's name between
// a previous and a next arrow. The row only reports what was pressed; its owner acts on it.
template <typename ColourTable>
class CustomIrDropdownItem : public FloatPrecisionComponent
{
public:
    explicit CustomIrDropdownItem (const juce::String& name)
    {
        setName (name);
        addAndMakeVisible (toggleButton);
        addAndMakeVisible (previousButton);
        addAndMakeVisible (nextButton);
        addMouseListener (this, true);
    }

    ~CustomIrDropdownItem() override { removeMouseListener (this); }

    // One predicate for the arrows and the toggle: is a user response the selected cabinet?
    void setLambdas (std::function<bool()> isActive)
    {
        previousButton.isActive = isActive;
        nextButton.isActive = isActive;
        toggleButton.isActive = std::move (isActive);
    }

    void resized() override
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        toggleButton.setBoundsFloat (0.0f, 0.0f, w, h);
        toggleButton.setBounds (0, 0, juce::roundToInt (w), juce::roundToInt (h));
        toggleButton.resized();
        previousButton.setBoundsFloat (0.47f * h, 0.075f * h, 0.5f * h, h);
        nextButton.setBoundsFloat (w - 0.5f * h - 0.47f * h, 0.075f * h, 0.5f * h, h);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.eventComponent == &toggleButton)
        {
            if (onTogglePressed)
                onTogglePressed();
        }
        else if (e.eventComponent == &previousButton || e.eventComponent == &nextButton)
        {
            arrowPressed = true;
        }
    }

    void mouseExit (const juce::MouseEvent&) override
    {
        if (! arrowPressed)
            return;
        arrowPressed = false;
        if (onExitAfterArrowPress)
            onExitAfterArrowPress();
    }

    std::function<void()> onExitAfterArrowPress = [] {};
    std::function<void()> onTogglePressed = [] {};
    OstrelPrevNextButton<ColourTable> previousButton { false };
    OstrelPrevNextButton<ColourTable> nextButton { true };
    OstrelCustomIRToggleButton<ColourTable> toggleButton { "custom ir button" };
    bool arrowPressed = false;
};
