#pragma once

namespace Wrenfield
{
// Places components on fractional coordinates: integer bounds that contain the float rectangle,
// plus a transform that shrinks them onto it exactly.
class ComponentResizer
{
public:
    explicit ComponentResizer (juce::Component& componentToPlace);

    void setTransformedBounds (const juce::Rectangle<float>& bounds);
    static void setTransformedBounds (juce::Component& component, const juce::Rectangle<float>& bounds);

    // Maps from's top-left corner onto to's and from's bottom-right onto to's. Both need a
    // positive size.
    static juce::AffineTransform getRectTransform (const juce::Rectangle<float>& from, const juce::Rectangle<float>& to);

    // The framework's fitted text, without rounding the area to whole pixels.
    static void drawFittedTextFloat (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                     juce::Justification justification, int maximumNumberOfLines,
                                     float minimumHorizontalScale);

private:
    juce::Component& component;
};
} // namespace Wrenfield
