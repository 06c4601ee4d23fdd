#pragma once

// A picture from an embedded SVG resource, drawn stretched into the float bounds; a release on it
// runs onClick. Draws nothing when the resource is absent.
class SVGImage : public FloatPrecisionComponent
{
public:
    SVGImage (juce::String name, const juce::String& resourceName);

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent&) override { onClick(); }

    std::function<void()> onClick = [] {};
    std::unique_ptr<juce::Drawable> drawable;
};
