/*
 * Wraps a new TunerComponent, keeps a typed pointer to it, and moves the quit button's anchor in
 * step with the parent's height.
 */
namespace
{

TunerComponent* faceOf (const PopupWrapper& wrapper)
{
    return static_cast<TunerComponent*> (wrapper.getContent());
}
} // namespace

TunerPopupWindow::TunerPopupWindow (juce::AudioProcessorValueTreeState& parameterState)
    : PopupWrapper (std::make_unique<TunerComponent> (parameterState)), tunerComponent (faceOf (*this))
{
    contentProportion = 0.30169f;
    drawFrame = false;
    quitButtonOffset = 4.0f;
    quitButtonOverhang = 0.45f;
}

juce::Rectangle<float> TunerPopupWindow::getQuitButtonAnchorBounds() const
{
    auto a = PopupWrapper::getQuitButtonAnchorBounds();
    if (auto* parent = getParentComponent())
    {
        // With a parent 1000 px high, u is 31: the anchor loses 21.7 px at its top and 3.72 px of
        // width, and the width never goes below zero.
        const auto u = 0.031f * (float) parent->getHeight();
        a = a.withTrimmedTop (0.7f * u);
        a.setWidth (juce::jmax (0.0f, a.getWidth() - 0.12f * u));
    }
    return a;
}
