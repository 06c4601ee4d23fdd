/*
 * Keeps a copy of each block's unprocessed input in a power-of-two ring store and adds it back,
 * scaled by the dry gain, onto the processed block after that block has been scaled by the wet
 * gain. Push the dry block before processing and mix after. prepare() sizes the store. reset()
 * rounds the store up, empties the ring and snaps both ramps. Rule and wet-proportion changes only
 * set new ramp targets through update(), so they glide over the ramp time.
 */
#pragma once

namespace ta::dsp
{
// The maker's mixing rules, numbered as the framework's: 0 linear, 1 balanced, 2 sine 3 dB, 3 sine 4.5 dB,
// 4 sine 6 dB, 5 square root 3 dB, 6 square root 4.5 dB.
enum class DryWetMixingRule
{
    linear,
    // With a wet share of 0.25, balanced gives dry 2 x min(0.5, 0.75) = 1 and wet 2 x min(0.5,
    // 0.25) = 0.5, so the louder side stays at unity.
    balanced,
    sin3dB,
    sin4p5dB,
    sin6dB,
    squareRoot3dB,
    squareRoot4p5dB
};

// Stores the dry signal of a block (optionally delayed by the wet path's latency) and mixes it back with
// the processed signal by a wet proportion, with 0.05 s linear gain ramps. Setters, push and mix belong to
// one thread at a time (the audio thread while processing).
template <typename SampleType>
class DryWetMixer
{
public:
    DryWetMixer() : DryWetMixer (0) {}

    // A negative maximum becomes 0, and a maximum of 0 makes each push copy dry samples straight
    // into the store without going through the delay line.
    explicit DryWetMixer (int maximumWetLatencyInSamples)
        : dryDelay (juce::jmax (0, maximumWetLatencyInSamples)),
          maxWetLatency (juce::jmax (0, maximumWetLatencyInSamples))
    {
        dryDelay.setDelay (0);
        update();
        // reset() after update() makes the ramps start at their targets (fully wet, dry 0 under
        // linear) instead of gliding there from zero.
        reset();
    }

    void setMixingRule (DryWetMixingRule rule)
    {
        mixingRule = rule;
        update();
    }

    void setWetMixProportion (SampleType proportion)
    {
        wetProportion = juce::jlimit (SampleType (0), SampleType (1), proportion);
        update();
    }

    void setWetLatency (SampleType samples)
    {
        // Clamped to what the delay line was built for, so a request above its maximum delays by
        // the maximum.
        dryDelay.setDelay (juce::jlimit (SampleType (0), (SampleType) dryDelay.getMaximumDelayInSamples(), samples));
    }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        dryDelay.prepare (spec);
        delayChannels = (int) spec.numChannels;
        dryStore.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize, false, true, true);
        dryStore.clear();
        update();
        // reset() then rounds the store up: a maximum block of 480 gives a 512-sample ring, and at
        // 48 kHz the ramps run floor(48000 x 0.05) = 2400 samples.
        reset();
    }

    void reset()
    {
        const int steps = (int) std::floor (sampleRate * rampSeconds);
        dryGain.reset (steps);
        wetGain.reset (steps);
        dryDelay.reset();

        const int length = juce::nextPowerOfTwo (dryStore.getNumSamples());
        ring.resetTo (length);
        if (dryStore.getNumSamples() != length)
        {
            dryStore.setSize (dryStore.getNumChannels(), length, false, true, true);
            dryStore.clear();
        }
    }

    // Stores as much of the block as fits; the rest is dropped. Channels beyond the store's are ignored.
    void pushDrySamples (juce::dsp::AudioBlock<const SampleType> drySamples)
    {
        const int numChannels = juce::jmin ((int) drySamples.getNumChannels(), dryStore.getNumChannels());
        // With a 512 ring holding 400 unread samples, at most 112 samples of the block are stored.
        const int numSamples = juce::jmin ((int) drySamples.getNumSamples(), ring.getFreeSpace());
        const int delayedChannels = juce::jmin (numChannels, delayChannels);

        detail::storeDrySamples (ring, dryStore, dryDelay, maxWetLatency != 0, delayedChannels,
                                 drySamples, numChannels, numSamples);
    }

    void mixWetSamples (juce::dsp::AudioBlock<SampleType> inOutBlock)
    {
        const int numChannels = (int) inOutBlock.getNumChannels();
        const int numSamples = (int) inOutBlock.getNumSamples();

        if (numSamples > 0)
        {
            if (! wetGain.isSmoothing())
            {
                inOutBlock.multiplyBy (wetGain.getTargetValue());
            }
            else
            {
                for (int i = 0; i < numSamples; ++i)
                {
                    const auto g = wetGain.getNextValue();
                    for (int ch = 0; ch < numChannels; ++ch)
                        inOutBlock.getChannelPointer ((size_t) ch)[i] *= g;
                }
            }
        }

        // Only samples already pushed get a dry part; if fewer are stored than the block holds,
        // the tail of the block stays wet-only.
        const int numDry = juce::jmin (numSamples, ring.numReadable);
        const int dryChannels = juce::jmin (numChannels, dryStore.getNumChannels());

        // A read across the ring's end arrives in two pieces: from position 500 of a 512 ring, 20
        // samples come as (500, 0, 12) then (0, 12, 8).
        ring.read (numDry, [&] (int storeStart, int blockOffset, int length)
        {
            for (int i = 0; i < length; ++i)
            {
                // The dry ramp advances once per mixed sample, and only for samples that had
                // stored dry input.
                const auto g = dryGain.getNextValue();
                for (int ch = 0; ch < dryChannels; ++ch)
                    inOutBlock.getChannelPointer ((size_t) ch)[blockOffset + i] += dryStore.getSample (ch, storeStart + i) * g;
            }
        });
    }

    bool getIsSmoothing() const noexcept { return dryGain.isSmoothing() || wetGain.isSmoothing(); }

private:
    static constexpr double rampSeconds = 0.05;

    void update()
    {
        SampleType dry {}, wet {};
        detail::computeMixingGains ((int) mixingRule, wetProportion, dry, wet);
        dryGain.setTargetValue (dry);
        wetGain.setTargetValue (wet);
    }

    juce::SmoothedValue<SampleType, juce::ValueSmoothingTypes::Linear> dryGain, wetGain;
    juce::dsp::DelayLine<SampleType, juce::dsp::DelayLineInterpolationTypes::Thiran> dryDelay;
    juce::AudioBuffer<SampleType> dryStore;
    detail::DryRing ring;
    SampleType wetProportion = SampleType (1);
    DryWetMixingRule mixingRule = DryWetMixingRule::linear;
    double sampleRate = 44100.0;
    int maxWetLatency = 0;
    int delayChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DryWetMixer)
};
} // namespace ta::dsp
