// Turns the two parameters into a frame index and draws that frame. setParameters must supply both
// pointers before getFrameIndex runs, since getFrameIndex reads them unchecked. drawToggleButton
// does that check and falls back to the base drawing otherwise.
void ChannelPowerToggleLookAndFeel::setParameters (juce::RangedAudioParameter* power, juce::RangedAudioParameter* channel,
                                                   int channelNumberToUse)
{
    powerParameter = power;
    channelParameter = channel;
    channelNumber = channelNumberToUse;
}

int ChannelPowerToggleLookAndFeel::getFrameIndex() const
{
    const auto a = powerParameter->getValue();
    // getValue is the normalised value, so the cast truncates: 0.6 gives 0 and only 1.0 gives 1.
    const auto b = (int) channelParameter->getValue();
    if (b != channelNumber)
        return 1;
    return a > 0.5f ? 2 : 0;
}

void ChannelPowerToggleLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    if (frames == nullptr || powerParameter == nullptr || channelParameter == nullptr)
    {
        SwitchLookAndFeel::drawToggleButton (g, button, highlighted, down);
        return;
    }
    // When drawFrame reports failure, a grey notice naming the button is painted instead.
    if (! drawFrame (g, button, getFrameIndex()))
        TarvikAudio::UILoading::drawGreyNotice (g, button, "CH Toggle: " + button.getName());
}
