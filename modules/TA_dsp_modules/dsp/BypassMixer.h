#pragma once

namespace ta
{
// Cross-fades a module's processed (wet) signal with its unprocessed (dry) signal whenever the module's
// bypass switch changes, so switching a module never clicks. The dry block is pushed before the module
// processes and mixed back afterwards, optionally delayed by the module's own latency.
//
// The parameter may be changed from any thread; the change is only recorded there and turned into a
// ramp on the audio thread, at the next applyPendingChanges(), pushDrySamples() or mixWetSamples().
template <typename SampleType>
class BypassMixer : public juce::AudioProcessorParameter::Listener
{
public:
    explicit BypassMixer (juce::AudioParameterBool* parameter)
        : BypassMixer (0, parameter)
    {
    }

    BypassMixer (int maximumWetLatencyInSamples, juce::AudioParameterBool* parameter)
        : dryDelay (juce::jmax (0, maximumWetLatencyInSamples)),
          maxWetLatency (juce::jmax (0, maximumWetLatencyInSamples))
    {
        dryDelay.setDelay (0);
        if (parameter != nullptr)
            attachBypassParameter (parameter);
        update();
        resetRamps();
        dryDelay.reset();
        updateBufferChannelCount (dryStore.getNumChannels());
    }

    ~BypassMixer() override
    {
        if (listenedParameter != nullptr)
            listenedParameter->removeListener (this);
    }

    void attachBypassParameter (juce::AudioParameterBool* parameter)
    {
        // A mixer listens to one parameter: leaving a former one registered would let it call a destroyed mixer.
        if (listenedParameter != nullptr && listenedParameter != parameter)
            listenedParameter->removeListener (this);

        listenedParameter = parameter;
        if (parameter != nullptr)
            parameter->addListener (this);
    }

    // Called with audio stopped; may be called again.
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        applyPendingChanges();
        sampleRate = spec.sampleRate;
        dryDelay.prepare (spec);
        delayChannels = (int) spec.numChannels;

        const int channels = (int) spec.numChannels;
        const int samples = (int) spec.maximumBlockSize;
        if (dryStore.getNumChannels() != channels || dryStore.getNumSamples() != samples)
            dryStore.setSize (channels, samples, false, true, true);
        dryStore.clear();

        update();
        resetRamps();
        dryDelay.reset();
        updateBufferChannelCount (channels);
    }

    void reset()
    {
        applyPendingChanges();
        resetRamps();
        dryDelay.reset();
        updateBufferChannelCount (dryStore.getNumChannels());
    }

    // The store keeps its length (rounded up to a power of two) and takes the new channel count;
    // stored dry samples are dropped.
    void updateBufferChannelCount (int numChannels)
    {
        numChannels = juce::jmax (0, numChannels);
        const int length = juce::nextPowerOfTwo (dryStore.getNumSamples());
        ring.resetTo (length);

        if (dryStore.getNumSamples() == length && dryStore.getNumChannels() == numChannels)
            return;
        dryStore.setSize (numChannels, length, false, true, true);
        dryStore.clear();
    }

    void pushDrySamples (juce::dsp::AudioBlock<const SampleType> drySamples)
    {
        applyPendingChanges();
        const int numChannels = (int) drySamples.getNumChannels();
        const int numSamples = (int) drySamples.getNumSamples();

        if (numChannels > dryStore.getNumChannels())
        {
            juce::Logger::writeToLog ("BypassMixer::pushDrySamples: drySamples.getNumChannels() > bufferDry.getNumChannels()");
            return;
        }
        if (numSamples > ring.getFreeSpace())
        {
            juce::Logger::writeToLog ("BypassMixer::pushDrySamples: drySamples.getNumSamples() > fifo.getRemainingSpace()");
            return;
        }

        // The delay line only knows the channels it was prepared for.
        const int delayedChannels = juce::jmin (numChannels, delayChannels);

        dsp::detail::storeDrySamples (ring, dryStore, dryDelay, maxWetLatency != 0, delayedChannels,
                                      drySamples, numChannels, numSamples);
    }

    void mixWetSamples (juce::dsp::AudioBlock<SampleType> inOutBlock)
    {
        applyPendingChanges();
        const int numChannels = (int) inOutBlock.getNumChannels();
        const int numSamples = (int) inOutBlock.getNumSamples();

        applyWetGain (inOutBlock, numChannels, numSamples);

        const int numDry = juce::jmin (numSamples, ring.numReadable);
        const int dryChannels = juce::jmin (numChannels, dryStore.getNumChannels());

        ring.read (numDry, [&] (int storeStart, int blockOffset, int length)
        {
            if (! dryGain.isSmoothing())
            {
                const auto g = dryGain.getTargetValue();
                for (int ch = 0; ch < dryChannels; ++ch)
                    juce::FloatVectorOperations::addWithMultiply (inOutBlock.getChannelPointer ((size_t) ch) + blockOffset,
                                                                  dryStore.getReadPointer (ch, storeStart), g, length);
                return;
            }

            for (int i = 0; i < length; ++i)
            {
                const auto g = dryGain.getNextValue();
                for (int ch = 0; ch < dryChannels; ++ch)
                    inOutBlock.getChannelPointer ((size_t) ch)[blockOffset + i] += dryStore.getSample (ch, storeStart + i) * g;
            }
        });
    }

    bool isSmoothing() const noexcept { return dryGain.isSmoothing() || wetGain.isSmoothing(); }

    // Takes effect at the next prepare() or reset().
    void setSmoothingTime (double seconds) { smoothingTime = juce::jmax (0.0, seconds); }

    void setWetLatency (SampleType samples)
    {
        dryDelay.setDelay (juce::jlimit (SampleType (0), (SampleType) dryDelay.getMaximumDelayInSamples(), samples));
    }

    void setWetMixProportion (SampleType proportion)
    {
        wetProportion = juce::jlimit (SampleType (0), SampleType (1), proportion);
        update();
    }

    void setMixingRule (juce::dsp::DryWetMixingRule rule)
    {
        mixingRule = rule;
        update();
    }

    // Audio thread: turns a bypass change recorded by the listener into a ramp.
    void applyPendingChanges() noexcept
    {
        const int pending = pendingWetProportion.exchange (noPendingChange, std::memory_order_acq_rel);
        if (pending == noPendingChange)
            return;
        wetProportion = (SampleType) pending;
        update();
    }

    void parameterValueChanged (int, float newValue) override
    {
        pendingWetProportion.store (newValue < 0.5f ? 1 : 0, std::memory_order_release);
    }

    void parameterGestureChanged (int, bool) override {}

    SampleType getWetProportion() const noexcept { return wetProportion; }
    int getStoreLength() const noexcept { return dryStore.getNumSamples(); }
    int getStoreChannels() const noexcept { return dryStore.getNumChannels(); }

private:
    static constexpr int noPendingChange = -1;

    void update()
    {
        SampleType dry {}, wet {};
        dsp::detail::computeMixingGains ((int) mixingRule, wetProportion, dry, wet);
        dryGain.setTargetValue (dry);
        wetGain.setTargetValue (wet);
    }

    void resetRamps()
    {
        const int steps = (int) std::floor (sampleRate * smoothingTime);
        dryGain.reset (steps);
        wetGain.reset (steps);
    }

    void applyWetGain (juce::dsp::AudioBlock<SampleType>& block, int numChannels, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;

        if (! wetGain.isSmoothing())
        {
            block.multiplyBy (wetGain.getTargetValue());
            return;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const auto g = wetGain.getNextValue();
            for (int ch = 0; ch < numChannels; ++ch)
                block.getChannelPointer ((size_t) ch)[i] *= g;
        }
    }

    juce::SmoothedValue<SampleType, juce::ValueSmoothingTypes::Linear> dryGain, wetGain;
    juce::dsp::DelayLine<SampleType, juce::dsp::DelayLineInterpolationTypes::Thiran> dryDelay;
    juce::AudioBuffer<SampleType> dryStore;
    dsp::detail::DryRing ring;
    SampleType wetProportion = SampleType (1);
    juce::dsp::DryWetMixingRule mixingRule = juce::dsp::DryWetMixingRule::linear;
    double sampleRate = 44100.0;
    int maxWetLatency = 0;
    double smoothingTime = 0.05;
    juce::AudioProcessorParameter* listenedParameter = nullptr;

    // Written by whichever thread changes the parameter, consumed on the audio thread: 1 or 0, or none.
    std::atomic<int> pendingWetProportion { noPendingChange };
    int delayChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassMixer)
};
} // namespace ta
