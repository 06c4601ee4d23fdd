#pragma once

namespace ta::dsp::detail
{
// Dry and wet gains for a wet share w under one of the seven mixing rules, numbered as the framework's
// juce::dsp::DryWetMixingRule. Any other number caps both shares at 0.5.
template <typename SampleType>
void computeMixingGains (int rule, SampleType w, SampleType& dry, SampleType& wet) noexcept
{
    const auto one = static_cast<SampleType> (1);
    const auto half = static_cast<SampleType> (0.5);
    const double halfPi = 0.5 * juce::MathConstants<double>::pi;
    const double wd = static_cast<double> (w);

    switch (rule)
    {
        case 0: dry = one - w; wet = w; break;
        case 1: dry = static_cast<SampleType> (2) * juce::jmin (half, one - w); wet = static_cast<SampleType> (2) * juce::jmin (half, w); break;
        case 2: dry = static_cast<SampleType> (std::sin (halfPi * (1.0 - wd))); wet = static_cast<SampleType> (std::sin (halfPi * wd)); break;
        case 3: dry = static_cast<SampleType> (std::pow (std::sin (halfPi * (1.0 - wd)), 1.5)); wet = static_cast<SampleType> (std::pow (std::sin (halfPi * wd), 1.5)); break;
        case 4: dry = static_cast<SampleType> (std::pow (std::sin (halfPi * (1.0 - wd)), 2.0)); wet = static_cast<SampleType> (std::pow (std::sin (halfPi * wd), 2.0)); break;
        case 5: dry = std::sqrt (one - w); wet = std::sqrt (w); break;
        case 6: dry = static_cast<SampleType> (std::pow (std::sqrt (1.0 - wd), 1.5)); wet = static_cast<SampleType> (std::pow (std::sqrt (wd), 1.5)); break;
        default: dry = juce::jmin (half, one - w); wet = juce::jmin (half, w); break;
    }
}

// Read and write positions of a power-of-two ring of dry samples, used by one thread only.
struct DryRing
{
    int size = 0;
    int readPosition = 0;
    int numReadable = 0;

    void resetTo (int newSize) noexcept
    {
        size = juce::jmax (0, newSize);
        readPosition = 0;
        numReadable = 0;
    }

    int getFreeSpace() const noexcept { return size - numReadable; }

    // Calls fn (ringStart, blockOffset, length) for at most two contiguous ranges and advances.
    template <typename Fn>
    void write (int numToWrite, Fn&& fn)
    {
        if (numToWrite <= 0 || size <= 0)
            return;
        const int start = (readPosition + numReadable) % size;
        const int first = juce::jmin (numToWrite, size - start);
        fn (start, 0, first);
        if (numToWrite > first)
            fn (0, first, numToWrite - first);
        numReadable += numToWrite;
    }

    template <typename Fn>
    void read (int numToRead, Fn&& fn)
    {
        if (numToRead <= 0 || size <= 0)
            return;
        const int first = juce::jmin (numToRead, size - readPosition);
        fn (readPosition, 0, first);
        if (numToRead > first)
            fn (0, first, numToRead - first);
        readPosition = (readPosition + numToRead) % size;
        numReadable -= numToRead;
    }
};

// Writes the first numChannels x numSamples of a dry block into the ring's store. With a wet latency the
// first delayedChannels pass through the delay line on the way; channels the delay line was not prepared
// for are then left as they are.
template <typename SampleType, typename DelayLineType>
void storeDrySamples (DryRing& ring, juce::AudioBuffer<SampleType>& store, DelayLineType& delay,
                      bool delayed, int delayedChannels,
                      const juce::dsp::AudioBlock<const SampleType>& drySamples, int numChannels, int numSamples)
{
    ring.write (numSamples, [&] (int storeStart, int blockOffset, int length)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto* in = drySamples.getChannelPointer ((size_t) ch) + blockOffset;
            auto* out = store.getWritePointer (ch, storeStart);

            if (! delayed)
            {
                std::copy (in, in + length, out);
            }
            else if (ch < delayedChannels)
            {
                for (int i = 0; i < length; ++i)
                {
                    delay.pushSample (ch, in[i]);
                    out[i] = delay.popSample (ch);
                }
            }
        }
    });
}

// Multiplies channels [0, numChannels) of a channel-pointer range by a linear ramp, one ramp value per sample.
template <typename SampleType>
void applyRamp (juce::SmoothedValue<SampleType, juce::ValueSmoothingTypes::Linear>& ramp,
                SampleType* const* channels, int numChannels, int start, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (! ramp.isSmoothing())
    {
        const auto g = ramp.getTargetValue();
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (channels[ch] + start, g, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = ramp.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][start + i] *= g;
    }
}
} // namespace ta::dsp::detail
