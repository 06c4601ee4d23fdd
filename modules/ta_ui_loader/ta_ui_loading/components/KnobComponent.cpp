/*
 * Draws a rotary slider as a film strip. The constructor takes the caller's frames by swapping
 * arrays. paint draws the frame that getFrameIndex maps the current value to, or a notice when
 * there are no frames.
 */
namespace TarvikAudio::UILoading
{
KnobComponent::KnobComponent (const juce::String& name, juce::OwnedArray<juce::Image>& frames, UILoader::ComponentMetadata,
                              juce::Image maskImage, juce::Image hitBoxImage)
    : juce::Slider (name),
      DeferredImageResampler (*this, std::move (maskImage)),
      hitBox (std::move (hitBoxImage))
{
    images.swapWith (frames);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setWantsKeyboardFocus (true);
    setOpaque (false);
}

int KnobComponent::getFrameIndex() const
{
    const auto n = images.size();
    const auto range = getMaximum() - getMinimum();
    // No frames, or a range of zero or less, would divide by zero or index nothing, so frame 0 is
    // returned.
    if (n < 1 || range <= 0.0)
        return 0;
    // Truncates toward zero: with 10 frames over 0 to 1, a value of 0.55 gives (int) (9 × 0.55) =
    // 4, and only the maximum reaches frame 9.
    return (int) ((double) (n - 1) * (getValue() - getMinimum()) / range);
}

bool KnobComponent::hitTest (int x, int y)
{
    return HitBoxMaskTester::hitTest (*this, x, y, hitBox, 127);
}

void KnobComponent::paint (juce::Graphics& g)
{
    if (images.isEmpty())
        drawGreyNotice (g, *this, "No Images Provided");
    else
        drawImage (g, getFrameIndex());
}
} // namespace TarvikAudio::UILoading
