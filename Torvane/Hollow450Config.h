#pragma once

#include <Torvane_core/Torvane_core.h>

/** The product's amp: channel 1 and channel 2 of the amplifier, each with and without the boost
    pedal, each as a full model and as a lighter one for the "Normal" DSP quality.
*/
class Hollow450Config : public TorvaneConfigBase
{
public:
    inline static const juce::Identifier hollow450Ch1PedalId { "hollow450Ch1PedalId" };
    inline static const juce::Identifier hollow450Ch1NoPedalId { "hollow450Ch1NoPedalId" };
    inline static const juce::Identifier hollow450Ch2PedalId { "hollow450Ch2PedalId" };
    inline static const juce::Identifier hollow450Ch2NoPedalId { "hollow450Ch2NoPedalId" };
    inline static const juce::Identifier hollow450Ch1PedalPerfId { "hollow450Ch1PedalPerfId" };
    inline static const juce::Identifier hollow450Ch1NoPedalPerfId { "hollow450Ch1NoPedalPerfId" };
    inline static const juce::Identifier hollow450Ch2PedalPerfId { "hollow450Ch2PedalPerfId" };
    inline static const juce::Identifier hollow450Ch2NoPedalPerfId { "hollow450Ch2NoPedalPerfId" };

    Hollow450Config();
    ~Hollow450Config() override = default;

    /** From modelSelector (2 x channel index + pedal) and useFastModels. Audio thread. */
    juce::Identifier getCurrentModelId() const override;
};
