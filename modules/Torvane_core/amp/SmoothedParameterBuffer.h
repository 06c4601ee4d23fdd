#pragma once

namespace TarvikAudio
{

/** Per-sample smoothing of a control value: a linear ramp to each new value, followed by a
    critically damped spring that rounds off the ramp's corners. Once ramp and spring rest,
    a block costs a fill only.

    Thread: prepare on the preparing thread, process on the audio thread.
*/
class SmoothedParameterBuffer
{
public:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> ramp;
    // Double precision: near 1.0 a single-precision spring's per-sample step at 96 kHz rounds away,
    // and it would hover a few 1e-5 off its target without ever coming to rest.
    double position = 0.0;
    double velocity = 0.0;
    float omega = 0.0f;
    float sampleRate = 44100.0f;
    float timeStep = 0.0f;
    float threshold = 1.0e-4f;
    std::vector<float> buffer;
    bool moving = false;

    /** Sizes the buffer and sets the ramp length and the spring's speed. Allocates. */
    void prepare (double newSampleRate, int blockSize, double rampSeconds, float springSeconds);

    /** Jumps ramp, spring and buffer to value. */
    void reset (float value) noexcept;

    /** Fills buffer with numSamples smoothed values (at most the prepared block); returns value. */
    float process (float value, int numSamples) noexcept;

    const float* getBuffer() const noexcept { return buffer.data(); }
};

} // namespace TarvikAudio
