// Draws one asset by the rescaled-or-source rule; FloatPrecisionImage holds a single image as
// asset 0 and paints it into its float bounds.
void TAImageAssetComponent::drawAsset (juce::Graphics& g, int index, juce::Rectangle<float> bounds)
{
    if (! isRetina && resamplingFinished.load())
    {
        // An out-of-range index or an invalid copy draws nothing here and does not fall back to
        // the source.
        if (juce::isPositiveAndBelow (index, resampledImages.size()) && resampledImages[index]->isValid())
            simpleDrawResampled (g, *resampledImages[index]);
        return;
    }

    if (juce::isPositiveAndBelow (index, normalImages.size()) && normalImages[index]->isValid())
        drawWithRect (g, *normalImages[index], bounds);
}

FloatPrecisionImage::FloatPrecisionImage (juce::Image image)
{
    normalImages.add (new juce::Image (std::move (image)));
}

void FloatPrecisionImage::paint (juce::Graphics& g)
{
    drawAsset (g, 0, localFloatBounds);
}
