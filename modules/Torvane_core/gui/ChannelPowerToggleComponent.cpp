// Builds a channel toggle. It gives the power and channel parameters and its own channel number to
// its look-and-feel, which picks the frame, and keeps one listener per non-null parameter that
// repaints the toggle on every change. The destructor drops both listeners before the rest of the
// component goes.
ChannelPowerToggleComponent::ChannelPowerToggleComponent (const juce::String& name, juce::OwnedArray<juce::Image>& frames,
                                                          TarvikAudio::UILoading::UILoader::ComponentMetadata metadata,
                                                          juce::Image maskImage, juce::Image hitBoxImage,
                                                          juce::RangedAudioParameter* power,
                                                          juce::RangedAudioParameter* channel, int channelNumber)
    : SwitchComponent (name, frames, std::move (metadata), std::move (maskImage), std::move (hitBoxImage))
{
    // The parameters reach only a ChannelPowerToggleLookAndFeel. Left unset, they stay null and
    // its drawToggleButton falls back to the plain switch drawing.
    if (auto* look = dynamic_cast<ChannelPowerToggleLookAndFeel*> (&getLookAndFeel()))
        look->setParameters (power, channel, channelNumber);
    if (power != nullptr)
        powerListener = std::make_unique<ParameterListener> (power, [this] (float) { repaint(); }, true);
    if (channel != nullptr)
        channelListener = std::make_unique<ParameterListener> (channel, [this] (float) { repaint(); }, true);
}

ChannelPowerToggleComponent::~ChannelPowerToggleComponent()
{
    // Releasing the listeners here stops their repaint callbacks before the base switch is torn
    // down.
    channelListener.reset();
    powerListener.reset();
}
