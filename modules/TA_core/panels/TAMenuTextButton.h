#pragma once

// One entry of the main drop-down menu; "See Our Products" can show a notification dot.
class TAMenuTextButton : public FloatPrecisionTextButton
{
public:
    explicit TAMenuTextButton (const juce::String& entryText)
    {
        setButtonText (entryText);
        setName (entryText);
        setWantsKeyboardFocus (true);
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto r = localFloatBounds;
        g.setColour (highlighted || down ? juce::Colour (0xff3a3a3a) : juce::Colour (0xff262626));
        g.fillRect (r);
        g.setColour (juce::Colour (0xffc8c8c8));
        g.setFont (0.4f * r.getHeight());
        g.drawText (getButtonText(), r.reduced (0.08f * r.getWidth(), 0.0f), juce::Justification::centredLeft);
        if (showNotificationDot)
        {
            const auto d = 0.2f * r.getHeight();
            g.setColour (juce::Colours::red);
            g.fillEllipse (r.getRight() - 2.0f * d, r.getCentreY() - 0.5f * d, d, d);
        }
    }

    bool showNotificationDot = false;
    bool roundTopCorners = false;
    bool roundBottomCorners = false;
};
