#pragma once

// chowdsp::SmoothedBufferValue: a smoothed parameter rendered into a buffer, one value per sample
// of the block, over juce::SmoothedValue (Linear or Multiplicative steps).
//
//   smoother.setRampLength (0.05);           // seconds to reach a new target
//   smoother.prepare (sampleRate, maxBlock);  // allocates the buffer
//   smoother.reset (startValue);              // jump, no ramp
//   smoother.process (target, n);             // n <= maxBlock values in getSmoothedBuffer()

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace chowdsp
{

template <typename FloatType, typename ValueSmoothingType = juce::ValueSmoothingTypes::Linear>
class SmoothedBufferValue
{
public:
    // Takes effect with the next prepare(), or at once when already prepared.
    void setRampLength (double rampLengthSeconds)
    {
        rampLengthInSeconds = rampLengthSeconds;
        if (sampleRate > 0.0)
            smoother.reset (sampleRate, rampLengthInSeconds);
    }

    void prepare (double newSampleRate, int samplesPerBlock)
    {
        sampleRate = newSampleRate;
        buffer.assign (static_cast<size_t> (juce::jmax (1, samplesPerBlock)), smoother.getTargetValue());
        // Keeps the present value, drops any ramp in progress.
        smoother.reset (sampleRate, rampLengthInSeconds);
        smoothing = false;
    }

    // Jumps to a value: current and target, no ramp.
    void reset (FloatType resetValue)
    {
        smoother.setCurrentAndTargetValue (resetValue);
        std::fill (buffer.begin(), buffer.end(), resetValue);
        smoothing = false;
    }

    // Sets the target (a ramp of the configured length starts when it changed) and renders the
    // next numSamples values. numSamples must not exceed the prepared block size; values past it
    // are computed but not stored.
    void process (FloatType value, int numSamples) noexcept
    {
        smoother.setTargetValue (value);
        const int stored = juce::jmin (numSamples, static_cast<int> (buffer.size()));
        jassert (numSamples <= stored);

        smoothing = smoother.isSmoothing();
        if (! smoothing)
        {
            std::fill (buffer.begin(), buffer.begin() + juce::jmax (0, stored), smoother.getCurrentValue());
            return;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const auto v = smoother.getNextValue();
            if (i < stored)
                buffer[static_cast<size_t> (i)] = v;
        }
    }

    const FloatType* getSmoothedBuffer() const noexcept { return buffer.data(); }
    bool isSmoothing() const noexcept { return smoothing; }
    FloatType getCurrentValue() const noexcept { return smoother.getCurrentValue(); }

private:
    juce::SmoothedValue<FloatType, ValueSmoothingType> smoother;
    std::vector<FloatType> buffer;
    double sampleRate = 0.0;
    double rampLengthInSeconds = 0.05;
    bool smoothing = false;
};

} // namespace chowdsp
