// Each timer tick flips isLit and repaints; the picture is drawn only while lit, and clicks pass
// through it.
RecRedCircleIndicator::RecRedCircleIndicator() : SVGImage ("RecRedCircleIndicator", "rec_circle_svg")
{
    setInterceptsMouseClicks (false, false);
}

void RecRedCircleIndicator::paint (juce::Graphics& g)
{
    if (isLit)
        SVGImage::paint (g);
}

void RecRedCircleIndicator::timerCallback()
{
    isLit = ! isLit;
    repaint();
}
