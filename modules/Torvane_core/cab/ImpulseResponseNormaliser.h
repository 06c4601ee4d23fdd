#pragma once

namespace ta
{
// Scales an impulse response to a fixed loudness-weighted energy, corrected for its sample rate,
// so that every cabinet plays at the same level whatever rate it was captured at.
class ImpulseResponseNormaliser
{
public:
    ImpulseResponseNormaliser();

    // spec = { the response's sample rate, its length in samples, its channel count }.
    void prepare (juce::dsp::ProcessSpec spec);

    // Scales ir in place and returns the gain applied.
    float normaliseImpulseResponse (juce::AudioBuffer<float>& ir, double sampleRate, bool weighted);

    // Clears the weighting filters' state.
    void reset();

    static constexpr double referenceSampleRateHz = 96000.0;
    static constexpr float targetRootSumOfSquares = 0.125f;
    static constexpr float silentEnergy = 1.0e-8f;

private:
    SideChainEQ sideChainEQ;
    juce::AudioBuffer<float> weightedBuffer;
    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImpulseResponseNormaliser)
};
} // namespace ta
