void MetronomeAnimatedIconButton::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown() && ! isCtrlAndCommandDown (e.mods))
        juce::Button::mouseDown (e);
    additionalOnMouseDown();
}

void MetronomeAnimatedIconButton::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        onRightClick();
        return;
    }
    if (! isCtrlAndCommandDown (e.mods))
        juce::Button::mouseUp (e);
}

void MetronomeAnimatedIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (! isRunning)
    {
        SVGToggleButton::paintButton (g, highlighted, down);
        return;
    }
    juce::Graphics::ScopedSaveState save (g);
    if (blinkState)
        g.addTransform (juce::AffineTransform::translation (0.09f * localFloatBounds.getWidth(), 0.0f));
    SVGToggleButton::paintButton (g, true, down);
}
