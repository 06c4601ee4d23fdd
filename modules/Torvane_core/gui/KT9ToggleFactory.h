#pragma once

// Toggles that show power: names with "CH3" or "CH4" are channel toggles (channel 0 or 1), names
// with "Pedal" pedal toggles, anything else a plain image switch.
class KT9ToggleFactory : public TarvikAudio::UILoading::ComponentFactory
{
public:
    KT9ToggleFactory (TarvikAudio::UILoading::BinaryAssetImageLoader& imageLoaderToUse, juce::RangedAudioParameter* power,
                      juce::RangedAudioParameter* channel, juce::RangedAudioParameter* pedal);
    juce::Component* createComponent (const TarvikAudio::UILoading::UILoader::ComponentMetadata& metadata) override;

private:
    juce::RangedAudioParameter* powerParameter;
    juce::RangedAudioParameter* channelParameter;
    juce::RangedAudioParameter* pedalParameter;
};
