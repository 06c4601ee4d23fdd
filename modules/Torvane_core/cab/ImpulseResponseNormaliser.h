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

    // Scales ir exactly (by a power of two) so that its peak is at most 1 when it was above, and
    // returns the factor applied (1 when nothing changed). A finite response may peak anywhere up
    // to the largest float; scaled, it keeps filters and sums of squares far from overflow, and
    // the level normalisation that follows makes the factor irrelevant.
    static double scalePeakToUnity (juce::AudioBuffer<float>& ir);

    // Multiplies every sample by gain in double: a gain for a response that peaks near the largest
    // float is below the smallest normal float (and would be flushed to zero), while the scaled
    // samples are ordinary numbers.
    static void applyGainInDouble (juce::AudioBuffer<float>& ir, double gain);

    // The sum of the squares of numSamples samples, summed in double: for a response whose peak
    // was scaled to at most 1 it cannot overflow.
    static double sumOfSquares (const float* samples, int numSamples) noexcept;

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
