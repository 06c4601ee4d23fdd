TunerMuteButton::TunerMuteButton()
{
    setClickingTogglesState (true);

    // Clipping a null sprite gives null halves, which draw nothing.
    const auto sprite = getTunerImageFromAssets ("TunerMuteButton");
    offImage = sprite.getClippedImage ({ 0, 0, 198, 77 });
    onImage = sprite.getClippedImage ({ 0, 77, 198, 77 });
}

void TunerMuteButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.drawImage (getToggleState() ? onImage : offImage, localFloatBounds, juce::RectanglePlacement::stretchToFit);
}
