#pragma once

// Decides block by block whether the input carries any signal at all, so the expensive stages can stop
// while it is silent, and provides a per-sample fade gain that takes their output down when it stops.
// The fade gain jumps back to 1 at the first signal sample; skipping only starts once the hold time has
// passed since the last signal sample and the fade is complete.
template <typename SampleType>
class SkipGate
{
public:
    // Sizes and configures everything, then returns to the silent, skipped state.
    void prepare (double newSampleRate, int newBlockSize, int newNumChannels)
    {
        sampleRate = newSampleRate;
        blockSize = juce::jmax (0, newBlockSize);
        numChannels = juce::jmax (0, newNumChannels);

        // A fast peak detector: instant attack, 2 ms hold, then a fall of 40 dB every 2 ms whatever the input.
        envelope.prepare (sampleRate, blockSize, numChannels);
        envelope.attackMs = 0.0f;
        envelope.holdMs = 2.0f;
        envelope.releaseMs = 2.0f;
        envelope.decayMode = 1;
        envelope.updateCoefficients();

        gainBuffer.resize ((size_t) blockSize);
        updateCoefficients();
        reset();
    }

    // Derives holdSamples and releaseCoefficient (a 40 dB fall in releaseMs) from the times and the rate.
    void updateCoefficients() noexcept
    {
        holdSamples = (int) (0.001 * (double) holdMs * sampleRate);
        releaseCoefficient = (SampleType) std::exp (-1.0 / (sampleRate * 0.001 * (double) releaseMs / EnvelopeFollower<SampleType>::ln100));
    }

    void reset() noexcept
    {
        envelope.clearState();
        gain = SampleType (0);
        holdCounter = 0;
        applyGain = false;
        skip = true;
        std::fill (gainBuffer.begin(), gainBuffer.end(), SampleType (0));
    }

    // Audio thread. Fills gainBuffer, sets applyGain and skip, and returns skip. A block longer or wider than
    // prepared is only analysed up to the prepared size.
    bool analyzeBlock (const SampleType* const* channels, int channelsInBlock, int numSamples) noexcept
    {
        channelsInBlock = juce::jmin (channelsInBlock, numChannels);
        numSamples = juce::jmin (numSamples, blockSize);

        if (channels == nullptr || channelsInBlock <= 0 || numSamples <= 0)
        {
            applyGain = gain < SampleType (0.999);
            skip = holdCounter <= 0 && gain <= SampleType (1.0e-4);
            return skip;
        }

        envelope.analyzeBlock (channels, channelsInBlock, numSamples);
        const auto& detection = useChannelMaximum ? envelope.maxEnvelope : envelope.envelopes[0];

        const auto gainAtStart = gain;
        bool seen = false;
        bool changed = false;

        for (int i = 0; i < numSamples; ++i)
        {
            if (detection[(size_t) i] > threshold)
            {
                holdCounter = holdSamples;
                seen = true;
                gain = SampleType (1);
            }
            else
            {
                // The fade runs during the hold as well: the hold only delays the skip decision.
                const auto next = gain * releaseCoefficient;
                if (next != gain)
                    changed = true;
                gain = next;
                holdCounter = juce::jmax (holdCounter - 1, 0);
            }
            gainBuffer[(size_t) i] = gain;
        }

        applyGain = gainAtStart < SampleType (0.999) || gain < SampleType (0.999) || changed;
        skip = ! seen && holdCounter <= 0 && gain <= SampleType (1.0e-4);
        return skip;
    }

    double sampleRate = 48000.0;
    int blockSize = 0;
    int numChannels = 0;
    EnvelopeFollower<SampleType> envelope;
    SampleType threshold = SampleType (0.02); // an envelope strictly above this counts as signal
    float releaseMs = 10.0f;                  // 40 dB fall of the fade gain once the signal is gone
    float holdMs = 30.0f;                     // time after the last signal sample before skipping may start
    bool useChannelMaximum = true;            // false: detect on channel 0 only
    SampleType releaseCoefficient = SampleType (0.99);
    int holdSamples = 0;
    SampleType gain = SampleType (0);
    int holdCounter = 0;
    bool applyGain = false; // gainBuffer is not all unity and must be applied
    bool skip = true;       // the last block was silent, faded out and past the hold time
    std::vector<SampleType> gainBuffer;
};
