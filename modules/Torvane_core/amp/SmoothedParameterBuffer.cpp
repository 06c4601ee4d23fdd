/*
 * Fills a per-sample buffer by ramping linearly to each new control value and then passing that
 * ramp through a critically damped spring kept in double precision. prepare sets the rate, ramp
 * length, spring speed and buffer size; process then writes at most that many samples per call,
 * cutting longer requests to the buffer size.
 */
namespace TarvikAudio
{

void SmoothedParameterBuffer::prepare (double newSampleRate, int blockSize, double rampSeconds, float springSeconds)
{
    sampleRate = (float) newSampleRate;
    // Ramp length in whole samples, e.g. 48000 Hz × 0.05 s gives 2400.
    ramp.reset ((int) std::floor (newSampleRate * rampSeconds));
    // Settles on the current target so no ramp from before the prepare carries over.
    ramp.setCurrentAndTargetValue (ramp.getTargetValue());
    position = 0.0;
    velocity = 0.0;
    timeStep = 1.0f / sampleRate;
    // Spring rate from its settle time, e.g. 0.01 s gives 300 rad/s; the floor keeps a zero time
    // from dividing by zero.
    omega = 3.0f / juce::jmax (1.0e-6f, springSeconds);
    buffer.assign ((size_t) juce::jmax (0, blockSize), 0.0f);
}

void SmoothedParameterBuffer::reset (float value) noexcept
{
    ramp.setCurrentAndTargetValue (value);
    position = value;
    velocity = 0.0;
    std::fill (buffer.begin(), buffer.end(), value);
    moving = false;
}

float SmoothedParameterBuffer::process (float value, int numSamples) noexcept
{
    const auto n = (size_t) juce::jlimit (0, (int) buffer.size(), numSamples);
    ramp.setTargetValue (value);

    // Ramp finished and spring at rest: a plain fill, no per-sample work.
    if (! (ramp.isSmoothing() || moving))
    {
        std::fill (buffer.begin(), buffer.begin() + (std::ptrdiff_t) n, value);
        return value;
    }

    for (size_t i = 0; i < n; ++i)
        buffer[i] = ramp.getNextValue();

    // Critically damped spring towards the ramp, advanced exactly one time step per sample.
    const double w = omega, dt = timeStep;
    // Per-sample decay of the exact step, e.g. w = 300, dt = 1/48000 gives exp(-0.00625) ≈ 0.9938.
    const double decay = std::exp (-w * dt);
    bool advanced = false;

    for (size_t i = 0; i < n; ++i)
    {
        const double r = buffer[i];
        const double d = position - r;

        // Close to the ramp and nearly still: the sample keeps the ramp value and the spring state
        // is left untouched.
        if (std::abs (d) >= threshold || std::abs (velocity) >= threshold)
        {
            const double h = velocity + w * d;
            position = r + (h * dt + d) * decay;
            velocity = ((1.0 - w * dt) * h - w * d) * decay;
            buffer[i] = (float) position;
            advanced = true;
        }
    }

    // Stays true while any sample moved, so the next block runs the spring even after the ramp has
    // ended.
    moving = advanced;
    return value;
}

} // namespace TarvikAudio
