#pragma once

// An image toggle whose frame follows the pedal and power parameters; repaints when either changes.
class PedalPowerToggleComponent : public TarvikAudio::UILoading::SwitchComponent<PedalPowerToggleLookAndFeel>
{
public:
    PedalPowerToggleComponent (const juce::String& name, juce::OwnedArray<juce::Image>& frames,
                               TarvikAudio::UILoading::UILoader::ComponentMetadata metadata, juce::Image maskImage,
                               juce::Image hitBoxImage, juce::RangedAudioParameter* power, juce::RangedAudioParameter* pedal);
    ~PedalPowerToggleComponent() override;

private:
    std::unique_ptr<ParameterListener> powerListener, pedalListener;
};
