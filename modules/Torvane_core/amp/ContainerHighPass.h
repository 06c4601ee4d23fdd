#pragma once

namespace TarvikAudio
{

/** Second-order state-variable high-pass (topology-preserving transform) for up to two channels.
    Sits after every neural model to take away the DC and sub-sonic drift the model may add.
*/
struct ContainerHighPass
{
    static constexpr int maxChannels = 2;

    float s1[maxChannels] {};
    float s2[maxChannels] {};
    float cutoff = 1.0f;
    float q = 0.70710677f;
    float g = 0.0f, k = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, ak = 0.0f;
    double sampleRate = 44100.0;

    /** Designs the filter and clears its state. */
    void setup (double newSampleRate, float newCutoff, float newQ) noexcept
    {
        sampleRate = newSampleRate;
        cutoff = newCutoff;
        q = newQ;
        g = std::tan (3.1415927f * cutoff / (float) sampleRate);
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
        ak = (g + k) * a1;
        reset();
    }

    void reset() noexcept
    {
        std::fill (std::begin (s1), std::end (s1), 0.0f);
        std::fill (std::begin (s2), std::end (s2), 0.0f);
    }

    float processSample (int channel, float x) noexcept
    {
        return tick (x, s1[channel], s2[channel]);
    }

    /** One sample with the states passed in: a caller running the filter inside its own loop keeps
        them in locals (registers) and stores them back after its block. */
    float tick (float x, float& z1, float& z2) const noexcept
    {
        const float u = x - z2;
        const float y = a1 * u - ak * z1;
        const float v1 = a2 * u + a1 * z1;
        const float v2 = a3 * u + a2 * z1 + z2;
        z1 = 2.0f * v1 - z1;
        z2 = 2.0f * v2 - z2;
        return y;
    }

    /** In place over one channel's samples; channels beyond the two kept states are left untouched. */
    void process (int channel, float* samples, int numSamples) noexcept
    {
        if (channel < 0 || channel >= maxChannels)
            return;
        float z1 = s1[channel], z2 = s2[channel];
        for (int i = 0; i < numSamples; ++i)
            samples[i] = tick (samples[i], z1, z2);
        s1[channel] = z1;
        s2[channel] = z2;
    }
};

} // namespace TarvikAudio
