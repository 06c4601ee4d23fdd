// Wraps the gate page in a frameless pop-up, keeps a typed pointer to it and places the quit
// button.
TAGateSettingsWindow::TAGateSettingsWindow (juce::AudioProcessorValueTreeState& parameterState)
    : PopupWrapper (std::make_unique<TAGateSettingsComponent> (parameterState))
{
    gateSettingsComponent = static_cast<TAGateSettingsComponent*> (getContent());
    contentProportion = 0.28f;
    drawFrame = false;
    quitButtonOffset = 5.0f;
    quitButtonOverhang = 0.65f;
}
