// Picks a pedal toggle's frame from the power and pedal parameters and draws it. Both pointers
// must be set before getFrameIndex runs, since it reads them unchecked.
void PedalPowerToggleLookAndFeel::setParameters (juce::RangedAudioParameter* power, juce::RangedAudioParameter* pedal)
{
    powerParameter = power;
    pedalParameter = pedal;
}

int PedalPowerToggleLookAndFeel::getFrameIndex() const
{
    const auto a = powerParameter->getValue();
    const auto b = pedalParameter->getValue();
    // Example: pedal 0.5 gives frame 1 regardless of power. Pedal 0.7 with power 0.9 gives 2.
    if (b <= 0.5f)
        return 1;
    return a > 0.5f ? 2 : 0;
}

void PedalPowerToggleLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // Without frames or either parameter, the base switch drawing is used.
    if (frames == nullptr || powerParameter == nullptr || pedalParameter == nullptr)
    {
        SwitchLookAndFeel::drawToggleButton (g, button, highlighted, down);
        return;
    }
    if (! drawFrame (g, button, getFrameIndex()))
        TarvikAudio::UILoading::drawGreyNotice (g, button, "Pedal Toggle: " + button.getName());
}
