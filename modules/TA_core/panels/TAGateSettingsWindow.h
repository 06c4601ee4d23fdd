#pragma once

// The gate's pop-up: a wrapper around the gate page, which paints its own body.
class TAGateSettingsWindow : public PopupWrapper
{
public:
    explicit TAGateSettingsWindow (juce::AudioProcessorValueTreeState& parameterState);

    TAGateSettingsComponent& getGateSettingsComponent() const noexcept { return *gateSettingsComponent; }

private:
    TAGateSettingsComponent* gateSettingsComponent = nullptr;
};
