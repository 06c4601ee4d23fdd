#pragma once

// The product family's processor base: parameter state, and the family's parameters.
class TorvaneProcessorBase : public TarvikProcessorBase
{
public:
    inline static const juce::Identifier crossOver1Id { "crossOver1" };
    inline static const juce::Identifier crossOver2Id { "crossOver2" };
    inline static const juce::Identifier ampDspBypassId { "ampDspBypass" };
    inline static const juce::Identifier vexaBypassId { "vexaBypass" };
    inline static const juce::Identifier showReferenceImageId { "showReferenceImage" };
    inline static const juce::Identifier inputPeakLId { "inputPeakL" };
    inline static const juce::Identifier inputPeakRId { "inputPeakR" };
    inline static const juce::Identifier outputPeakLId { "outputPeakL" };
    inline static const juce::Identifier outputPeakRId { "outputPeakR" };
    inline static const juce::Identifier postGatePeakLId { "postGatePeakL" };
    inline static const juce::Identifier postGatePeakRId { "postGatePeakR" };
    inline static const juce::Identifier meterDecayTimeId { "meterDecayTime" };
    inline static const juce::Identifier nodeInstanceId { "nodeInstanceId" };

    explicit TorvaneProcessorBase (juce::AudioProcessorValueTreeState::ParameterLayout layout);
    ~TorvaneProcessorBase() override = default;

    ParameterList getParameters() override { return createFamilyParameters(); }
    static ParameterList createFamilyParameters();

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }

protected:
    juce::AudioProcessorValueTreeState parameters;
};
