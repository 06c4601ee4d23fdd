#pragma once

// The standalone application's audio page: the device selector and the feedback protection.
class TAStandaloneInOutSettingsComponent : public FloatPrecisionComponent
{
public:
    // Replaces the device selector by one for 0..maxInputs inputs and 0..maxOutputs outputs
    // (no MIDI options) and binds the feedback-protection toggle to muteInput.
    void setup (juce::AudioDeviceManager& devices, int maxInputs, int maxOutputs, juce::Value& muteInput);

    void resized() override;

    std::unique_ptr<juce::AudioDeviceSelectorComponent> deviceSelector;
    FloatPrecisionToggleButton feedbackProtectionToggle;
};
