TAGateSettingsWindow::TAGateSettingsWindow (juce::AudioProcessorValueTreeState& parameterState)
    : PopupWrapper (std::make_unique<TAGateSettingsComponent> (parameterState))
{
    contentProportion = 0.28f;
}
