#pragma once

// A pedal toggle's frame: 1 pedal off, 2 pedal on with power, 0 pedal on without power.
class PedalPowerToggleLookAndFeel : public TarvikAudio::UILoading::SwitchLookAndFeel
{
public:
    ~PedalPowerToggleLookAndFeel() override = default;

    void setParameters (juce::RangedAudioParameter* power, juce::RangedAudioParameter* pedal);
    // The frame the parameters choose.
    int getFrameIndex() const;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

    juce::RangedAudioParameter* powerParameter = nullptr;
    juce::RangedAudioParameter* pedalParameter = nullptr;
};
