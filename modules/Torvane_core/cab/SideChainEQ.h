#pragma once

namespace ta
{
using SideChainEQFilter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

// Five-stage weighting filter: high-pass, low-pass, low shelf, high shelf, peak.
// Stages can be bypassed through the chain's own flags; a bypassed stage passes its input unchanged.
class SideChainEQ : public juce::dsp::ProcessorChain<SideChainEQFilter, SideChainEQFilter, SideChainEQFilter,
                                                     SideChainEQFilter, SideChainEQFilter>
{
public:
    enum Stage
    {
        highPassStage = 0,
        lowPassStage,
        lowShelfStage,
        highShelfStage,
        peakStage
    };

    SideChainEQ();

    // Rebuilds the five coefficient sets from the parameters below at sampleRate.
    void updateParameters();

    float highPassFrequency = 100.0f;
    float lowPassFrequency = 10000.0f;
    float shelfFrequency = 800.0f;
    float shelfQ = 0.4f;
    float lowShelfGain = (float) std::pow (10.0, -0.15);
    float highShelfGain = (float) std::pow (10.0, 0.15);
    float peakFrequency = 2000.0f;
    float peakQ = 0.4f;
    float peakGain = 1.0f;

    double sampleRate = 48000.0;

private:
    JUCE_LEAK_DETECTOR (SideChainEQ)
};
} // namespace ta
