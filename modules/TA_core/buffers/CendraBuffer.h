#pragma once

// The processor's work buffer: a float audio buffer with the channel-layout operations the
// audio road needs. Channels beyond the first two are never read or written by these.
class CendraBuffer : public juce::AudioBuffer<float>
{
public:
    using juce::AudioBuffer<float>::AudioBuffer;

    // Exactly this size afterwards, all zero and flagged clear. Reallocates only when the
    // storage is too small, so it is safe on the audio thread once the largest block was seen.
    void setBufferConfig (int numSamples, int numChannels);

    // Scales every source channel by 10^-0.3 in place and writes left + right into channel 0.
    void makeMonoFromStereo (juce::AudioBuffer<float>& source);

    // Channel 0, and channel 1 when this buffer has two channels.
    void copyAdaptiveFrom (juce::AudioBuffer<float>& source);

    // Replaces the content with the source resampled at `ratio` source samples per output sample.
    void loadResampled (double ratio, juce::AudioBuffer<float>& source);

    static constexpr float monoFoldGain = 0.50118723f; // 10^-0.3
};

// Copies a processed buffer into one of another channel count (1 or 2 channels each).
void copyBufferForAllChannelConfigsFromTo (juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination);
