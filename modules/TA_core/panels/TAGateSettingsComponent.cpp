TAGateSettingsComponent::TAGateSettingsComponent (juce::AudioProcessorValueTreeState& parameterState)
{
    onOffSwitch.setName ("Gate-Enable");
    modeSwitch.setName ("Gate-Mode");
    thresholdSlider.setName ("Gate-Threshold");

    if (parameterState.getParameter ("Gate-Enable") != nullptr)
        onOffAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameterState, "Gate-Enable", onOffSwitch);
    if (parameterState.getParameter ("Gate-Mode") != nullptr)
        modeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameterState, "Gate-Mode", modeSwitch);
    if (parameterState.getParameter ("Gate-Threshold") != nullptr)
        thresholdAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameterState, "Gate-Threshold", thresholdSlider);

    for (auto* c : std::initializer_list<juce::Component*> { &onOffSwitch, &modeSwitch, &thresholdSlider, &softLabel, &hardLabel })
        addAndMakeVisible (c);
}

void TAGateSettingsComponent::resized()
{
    const auto r = localFloatBounds;
    const auto h = r.getHeight();
    onOffSwitch.setBoundsFloat (r.getX() + 0.05f * r.getWidth(), r.getY() + 0.3f * h, 0.1f * r.getWidth(), 0.3f * h);
    softLabel.setBoundsFloat (r.getX() + 0.2f * r.getWidth(), r.getY() + 0.1f * h, 0.08f * r.getWidth(), 0.2f * h);
    modeSwitch.setBoundsFloat (r.getX() + 0.28f * r.getWidth(), r.getY() + 0.1f * h, 0.08f * r.getWidth(), 0.2f * h);
    hardLabel.setBoundsFloat (r.getX() + 0.36f * r.getWidth(), r.getY() + 0.1f * h, 0.08f * r.getWidth(), 0.2f * h);
    thresholdSlider.setBoundsFloat (r.getX() + 0.2f * r.getWidth(), r.getY() + 0.5f * h, 0.6f * r.getWidth(), 0.3f * h);
}
