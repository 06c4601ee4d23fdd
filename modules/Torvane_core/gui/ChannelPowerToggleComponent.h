#pragma once

// An image toggle whose frame follows the channel and power parameters; repaints when either changes.
class ChannelPowerToggleComponent : public TarvikAudio::UILoading::SwitchComponent<ChannelPowerToggleLookAndFeel>
{
public:
    ChannelPowerToggleComponent (const juce::String& name, juce::OwnedArray<juce::Image>& frames,
                                 TarvikAudio::UILoading::UILoader::ComponentMetadata metadata, juce::Image maskImage,
                                 juce::Image hitBoxImage, juce::RangedAudioParameter* power,
                                 juce::RangedAudioParameter* channel, int channelNumber);
    ~ChannelPowerToggleComponent() override;

private:
    std::unique_ptr<ParameterListener> powerListener, channelListener;
};
