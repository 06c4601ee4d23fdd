// Mouse handling and painting for the metronome's icon button. A right-button press, or a press
// with Ctrl and Command held, never reaches the base button's mouseDown, a right release calls
// onRightClick instead of the base release, and additionalOnMouseDown runs on every press. While
// isRunning, blinkState alternates the beat picture, shifted right, with the on picture.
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

juce::Drawable* MetronomeAnimatedIconButton::getCurrentDrawable (bool highlighted, bool down) const
{
    if (isRunning)
        return blinkState ? beatDrawable.get() : onDrawable.get();
    return (highlighted || down) ? onDrawable.get() : offDrawable.get();
}

float MetronomeAnimatedIconButton::getCurrentShift() const
{
    // The shift is 9% of the width and the drawing area is 91% wide, so the shifted picture still
    // ends at the right edge.
    return isRunning && blinkState ? 0.09f * localFloatBounds.getWidth() : 0.0f;
}

void MetronomeAnimatedIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto* drawable = getCurrentDrawable (highlighted, down);
    if (drawable == nullptr)
        return;
    const auto r = localFloatBounds;
    const juce::Rectangle<float> area (r.getX() + getCurrentShift(), r.getY(), 0.91f * r.getWidth(), r.getHeight());
    drawable->drawWithin (g, area, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
}
