#pragma once

// The gate's pop-up: a wrapper around the gate page.
class TAGateSettingsWindow : public PopupWrapper
{
public:
    explicit TAGateSettingsWindow (juce::AudioProcessorValueTreeState& parameterState);

    TAGateSettingsComponent& getGateSettingsComponent() const noexcept { return *static_cast<TAGateSettingsComponent*> (getContent()); }
};
