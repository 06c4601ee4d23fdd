#pragma once

// The tuner's pop-up: a wrapper around the tuner display.
class TunerPopupWindow : public PopupWrapper
{
public:
    explicit TunerPopupWindow (juce::AudioProcessorValueTreeState& parameterState);

    TunerComponent& getTunerComponent() const noexcept { return *static_cast<TunerComponent*> (getContent()); }

private:
    juce::AudioProcessorValueTreeState& parameters;
};
