#pragma once

// A chevron arrow that steps to the previous or next file of the folder.
template <typename ColourTable>
class OstrelPrevNextButton : public OstrelTextButton<ColourTable>
{
public:
    explicit OstrelPrevNextButton (bool shouldPointToNext) : isNext (shouldPointToNext) {}

    // The arrow's colour: dim grey when disabled; with a user response active the arrow is white
    // and greys on hover, without one it is grey and whitens on hover.
    juce::Colour arrowColour (bool highlighted, bool down) const
    {
        if (! this->isEnabled())
            return juce::Colour (105, 105, 105);
        if (down)
            return juce::Colours::white.withAlpha (0.85f);
        const juce::Colour grey (180, 180, 180);
        const auto active = isActive ? isActive() : false;
        if (active)
            return highlighted ? grey : juce::Colours::white;
        return highlighted ? juce::Colours::white : grey;
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto b = this->localFloatBounds;
        const auto x = b.getX(), w = b.getWidth(), h = b.getHeight();
        const auto s = 0.4f * h;
        const auto depth = 0.7f * s;
        const auto y0 = (h - s) / 2.0f;

        juce::Path arrow;
        if (isNext)
        {
            const auto x0 = w - depth - 0.1f * h;
            arrow.startNewSubPath (x0, y0);
            arrow.lineTo (x0 + depth, y0 + s / 2.0f);
            arrow.lineTo (x0, y0 + s);
        }
        else
        {
            const auto x0 = x + 0.1f * h;
            arrow.startNewSubPath (x0 + depth, y0);
            arrow.lineTo (x0, y0 + s / 2.0f);
            arrow.lineTo (x0 + depth, y0 + s);
        }

        g.setColour (arrowColour (highlighted, down));
        g.strokePath (arrow, juce::PathStrokeType (0.08f * h, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    std::function<bool()> isActive = [] { return false; };
    const bool isNext;
};
