#pragma once

#include <Torvane_core/Torvane_core.h>

#include "TorvaneIds.h"

// The processor the host creates: the family base with this product's amp controls.
class TorvaneProcessor : public TorvaneProcessorBase
{
public:
    TorvaneProcessor();
    ~TorvaneProcessor() override = default;

    ParameterList getParameters() override { return createProductParameters(); }
    static ParameterList createProductParameters();
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Latency of the amp stage's resampler at a given host rate.
    static int latencyForSampleRate (double sampleRate) noexcept;
    int calculateTorvaneLatency() const noexcept { return latencyForSampleRate (processSpec.sampleRate); }

    juce::AudioProcessorEditor* createEditor() override;

private:
    juce::AudioParameterBool* pedalParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvaneProcessor)
};
