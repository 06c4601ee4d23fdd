#pragma once

#include <Torvane_core/Torvane_core.h>

#include "TorvaneIds.h"

// The processor the host creates: the family base with this product's cabinet, amp configuration,
// amp parameters and latency table.
class TorvaneProcessor : public TorvaneProcessorBase
{
public:
    TorvaneProcessor();
    ~TorvaneProcessor() override;

    ParameterList getParameters() override { return createProductParameters(); }
    static ParameterList createProductParameters();
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The family map with this product's cabinet (id 5) and amp (id 2).
    ModuleMap getModuleConstructors() override { return createProductModuleMap (this); }
    // Reads nothing of `owner` until a module is created.
    static ModuleMap createProductModuleMap (TorvaneProcessorBase* owner);

    // The family's initialisation, then the model selector from "Channel" and "Pedal".
    void initializeModules() override;

    // Latency of the amp stage's resampler at a given host rate.
    static int latencyForSampleRate (double sampleRate) noexcept;
    int calculateTorvaneLatency() override { return latencyForSampleRate (processSpec.sampleRate); }

    // "Channel" or "Pedal" changed: the model selector follows both. On the changing thread.
    void parameterValueChanged (int parameterIndex, float newValue) override;

    // 2 x channel index + 1 with the pedal on, from the parameters' current values.
    int computeModelSelector() const;

    juce::AudioProcessorEditor* createEditor() override;

private:
    void updateModelSelector();

    juce::AudioParameterBool* pedalParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvaneProcessor)
};
