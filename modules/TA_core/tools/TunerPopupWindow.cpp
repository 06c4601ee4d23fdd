TunerPopupWindow::TunerPopupWindow (juce::AudioProcessorValueTreeState& parameterState)
    : PopupWrapper (std::make_unique<TunerComponent>()), parameters (parameterState)
{
    contentProportion = 0.317f;
    juce::ignoreUnused (parameters);
}
