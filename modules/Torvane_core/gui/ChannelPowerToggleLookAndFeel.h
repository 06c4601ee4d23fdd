#pragma once

// A channel toggle's frame: 1 another channel selected, 2 this channel with power, 0 this channel without power.
class ChannelPowerToggleLookAndFeel : public TarvikAudio::UILoading::SwitchLookAndFeel
{
public:
    ~ChannelPowerToggleLookAndFeel() override = default;

    void setParameters (juce::RangedAudioParameter* power, juce::RangedAudioParameter* channel, int channelNumberToUse);
    int getFrameIndex() const;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

    juce::RangedAudioParameter* powerParameter = nullptr;
    juce::RangedAudioParameter* channelParameter = nullptr;
    int channelNumber = 0;
};
