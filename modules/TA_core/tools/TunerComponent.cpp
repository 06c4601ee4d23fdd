TunerComponent::TunerComponent()
{
    (*names)[0].applyTo (muteButton);
    (*names)[1].applyTo (fineTuneSlider);
    muteButton.setClickingTogglesState (true);
    muteButton.onClick = [this] { muteButtonClicked (muteButton.getToggleState()); };
    fineTuneSlider.onValueChange = [this] { onFineTuneValueChange ((float) fineTuneSlider.getValue()); };
    addAndMakeVisible (muteButton);
    addAndMakeVisible (fineTuneSlider);
}

void TunerComponent::setNote (float hz)
{
    if (hz <= 0.0f || referencePitch <= 0.0f)
    {
        noteName.clear();
        centsDeviation = 0.0f;
        repaint();
        return;
    }

    static const char* const names12[] = { "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#" };
    const auto semitones = 12.0 * std::log2 ((double) hz / (double) referencePitch);
    const auto nearest = std::round (semitones);
    noteName = names12[(((int) nearest % 12) + 12) % 12];
    centsDeviation = (float) (100.0 * (semitones - nearest));
    repaint();
}

void TunerComponent::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    g.setColour (juce::Colour (178, 166, 145));
    g.setFont (0.3f * r.getHeight());
    g.drawText (noteName.isEmpty() ? juce::String ("-") : noteName, r, juce::Justification::centred);
}

void TunerComponent::resized()
{
    const auto r = localFloatBounds;
    muteButton.setBoundsFloat (r.getX() + 0.03f * r.getWidth(), r.getY() + 0.1f * r.getHeight(), 0.1f * r.getWidth(), 0.15f * r.getHeight());
    fineTuneSlider.setBoundsFloat (r.getX() + 0.3f * r.getWidth(), r.getBottom() - 0.2f * r.getHeight(), 0.4f * r.getWidth(), 0.12f * r.getHeight());
}
