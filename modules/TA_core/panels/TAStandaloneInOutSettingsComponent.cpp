void TAStandaloneInOutSettingsComponent::setup (juce::AudioDeviceManager& devices, int maxInputs, int maxOutputs, juce::Value& muteInput)
{
    deviceSelector = std::make_unique<juce::AudioDeviceSelectorComponent> (devices, 0, juce::jmax (0, maxInputs), 0,
                                                                           juce::jmax (0, maxOutputs), false, false, false, false);
    addAndMakeVisible (*deviceSelector);
    feedbackProtectionToggle.setName ("Feedback protection");
    feedbackProtectionToggle.getToggleStateValue().referTo (muteInput);
    addAndMakeVisible (feedbackProtectionToggle);
    resized();
}

void TAStandaloneInOutSettingsComponent::resized()
{
    const auto r = localFloatBounds;
    if (deviceSelector != nullptr)
        deviceSelector->setBounds (r.withTrimmedBottom (0.15f * r.getHeight()).toNearestInt());
    feedbackProtectionToggle.setBoundsFloat (r.getX(), r.getBottom() - 0.12f * r.getHeight(), 0.5f * r.getWidth(), 0.1f * r.getHeight());
}
