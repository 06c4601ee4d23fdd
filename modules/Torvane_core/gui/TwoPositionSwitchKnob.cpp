// Draws a rotary slider as one of its frames, chosen by the integer part of its value, and turns a
// short click into a flip between 0 and 1. Hit testing uses the hit-box image when it is valid and
// a fixed band otherwise. valueChanged repaints, so the frame shown follows the value whether it
// changes by drag, click or an attached parameter.
TwoPositionSwitchKnob::TwoPositionSwitchKnob (const juce::String& name, juce::OwnedArray<juce::Image>& frames,
                                              TarvikAudio::UILoading::UILoader::ComponentMetadata, juce::Image maskImage,
                                              juce::Image hitBoxImage)
    : TAPopupLabelKnob (name),
      DeferredImageResampler (*this, std::move (maskImage)),
      hitBox (std::move (hitBoxImage))
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // Takes the loaded frames without copying them. The caller's array receives whatever images
    // held before.
    images.swapWith (frames);
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
}

TwoPositionSwitchKnob::~TwoPositionSwitchKnob() = default;

int TwoPositionSwitchKnob::getFrameIndex() const
{
    const auto v = (int) getValue();
    // Clamped to the frames: with two frames, value 1 gives 1, 3 gives 1 and -1 gives 0.
    return v < 0 ? 0 : juce::jmin (v, images.size() - 1);
}

void TwoPositionSwitchKnob::mouseUp (const juce::MouseEvent& e)
{
    // Alt-clicks and Ctrl+Command clicks skip both the base release handling and the flip.
    if (! isEnabled() || e.mods.isAltDown() || (e.mods.isCtrlDown() && e.mods.isCommandDown()))
        return;

    TAPopupLabelKnob::mouseUp (e);

    // A missing "height" property reads as 0, and then no release flips the value. With height
    // 100, a release under 15 px from the press flips it.
    const auto h = (float) (int) getProperties()["height"];
    const auto d = e.getDistanceFromDragStart();
    if (clickTravelRatio * h > (float) d)
        setValue ((int) getValue() == 0 ? 1.0 : 0.0, juce::sendNotificationAsync);
}

bool TwoPositionSwitchKnob::hitTest (int x, int y)
{
    if (hitBox.isValid())
        return TarvikAudio::UILoading::HitBoxMaskTester::hitTest (*this, x, y, hitBox, 127);

    // Without a hit box: a band 77 % of the width wide, centred, from the top down to 0.88 of its width.
    const auto w = (float) getLocalBounds().getWidth();
    // Example for width 100: the band spans x 11.5 to 88.5 and y 0 to about 67.8.
    const auto k = 0.77f * w;
    const auto left = 0.5f * w - 0.5f * k;
    const auto fx = (float) x, fy = (float) y;
    return fy >= 0.0f && fx >= left && fx < left + k && fy < 0.88f * k;
}

void TwoPositionSwitchKnob::paint (juce::Graphics& g)
{
    drawImage (g, getFrameIndex());
}

void TwoPositionSwitchKnob::valueChanged()
{
    repaint();
}
