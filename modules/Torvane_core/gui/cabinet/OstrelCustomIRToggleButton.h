#pragma once

// The wide toggle of the user-response row; it shows the loaded file's name. Clicking can only
// switch it on: once on it ignores presses and releases, and only its owner switches it off.
template <typename ColourTable>
class OstrelCustomIRToggleButton : public OstrelToggleButton<ColourTable>
{
public:
    explicit OstrelCustomIRToggleButton (const juce::String& name) : OstrelToggleButton<ColourTable> (name)
    {
        this->setButtonText ("Custom IR");
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! this->getToggleState() && ! isCtrlAndCommandDown (e.mods))
            juce::Button::mouseDown (e);
        if (this->onPress)
            this->onPress();
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! this->getToggleState() && ! isCtrlAndCommandDown (e.mods))
            juce::Button::mouseUp (e);
    }

    juce::Colour textColour() const
    {
        return (isActive && isActive()) ? juce::Colours::white : (*this->colours)[67].withAlpha (0.5f);
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool) override
    {
        const auto w = this->getWidth(), h = this->getHeight();
        if (highlighted)
        {
            g.setColour ((*this->colours)[10].withAlpha (0.8f));
            g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 0.05f * this->localFloatBounds.getHeight());
        }

        g.setColour (textColour());
        g.setFont ((*this->fonts)[2].withHeight (0.58f * (float) h));
        const auto margin = (int) juce::jmax (1.05f * (float) h, 0.068f * (float) w);
        g.drawText (this->getButtonText(), juce::Rectangle<int> (margin, 0, juce::jmax (0, w - 2 * margin), h),
                    juce::Justification::centred, true);
    }

    std::function<bool()> isActive = [] { return false; };
};
