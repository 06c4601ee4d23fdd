// Builds a pedal toggle. It gives the power and pedal parameters to its look-and-feel, which picks
// the frame, and keeps one listener per non-null parameter that repaints on every change. The
// destructor drops both listeners first.
PedalPowerToggleComponent::PedalPowerToggleComponent (const juce::String& name, juce::OwnedArray<juce::Image>& frames,
                                                      TarvikAudio::UILoading::UILoader::ComponentMetadata metadata,
                                                      juce::Image maskImage, juce::Image hitBoxImage,
                                                      juce::RangedAudioParameter* power, juce::RangedAudioParameter* pedal)
    : SwitchComponent (name, frames, std::move (metadata), std::move (maskImage), std::move (hitBoxImage))
{
    // Only a PedalPowerToggleLookAndFeel takes the parameters. Otherwise they stay null and
    // drawing falls back to the plain switch.
    if (auto* look = dynamic_cast<PedalPowerToggleLookAndFeel*> (&getLookAndFeel()))
        look->setParameters (power, pedal);
    if (power != nullptr)
        powerListener = std::make_unique<ParameterListener> (power, [this] (float) { repaint(); }, true);
    if (pedal != nullptr)
        pedalListener = std::make_unique<ParameterListener> (pedal, [this] (float) { repaint(); }, true);
}

PedalPowerToggleComponent::~PedalPowerToggleComponent()
{
    pedalListener.reset();
    powerListener.reset();
}
