// Loads the named embedded SVG once; paint stretches it over the float bounds, or draws nothing
// when loading gave null.
SVGImage::SVGImage (juce::String name, const juce::String& resourceName)
{
    setName (name);
    drawable = ta::assets::createDrawableFromResource (resourceName);
}

void SVGImage::paint (juce::Graphics& g)
{
    if (drawable != nullptr)
        drawable->drawWithin (g, localFloatBounds, juce::RectanglePlacement::stretchToFit, 1.0f);
}
