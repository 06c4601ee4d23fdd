#pragma once

// The tuner's pop-up: the tuner face at the bottom of a frameless wrapper, its quit button tucked
// onto the face's top-right corner.
class TunerPopupWindow : public PopupWrapper
{
public:
    explicit TunerPopupWindow (juce::AudioProcessorValueTreeState& parameterState);

    juce::Rectangle<float> getQuitButtonAnchorBounds() const override;

    TunerComponent& getTunerComponent() const noexcept { return *tunerComponent; }

    TunerComponent* const tunerComponent;
};
