#pragma once

// Multi-channel peak envelope follower with attack, hold and release. Times are 40 dB times: the level
// moves by 40 dB in the given time. Keeps the level of every sample of the last block per channel and
// the largest level over all channels per sample.
template <typename SampleType>
class EnvelopeFollower
{
public:
    // ln 100: turns a 40 dB time into a time constant.
    static constexpr double ln100 = 4.60517;

    // Sizes everything, derives the coefficients from the times and clears the state.
    void prepare (double newSampleRate, int newBlockSize, int newNumChannels)
    {
        sampleRate = newSampleRate;
        blockSize = juce::jmax (0, newBlockSize);
        numChannels = juce::jmax (0, newNumChannels);

        levels.resize ((size_t) numChannels);
        holdCounters.resize ((size_t) numChannels);
        envelopes.resize ((size_t) numChannels);
        for (auto& e : envelopes)
            e.resize ((size_t) blockSize);
        maxEnvelope.resize ((size_t) blockSize);

        updateCoefficients();
        clearState();
    }

    // Recomputes holdSamples, attackCoefficient and releaseCoefficient from the times and the rate.
    void updateCoefficients() noexcept
    {
        holdSamples = (int) (0.001 * (double) holdMs * sampleRate);
        attackCoefficient = attackMs < 0.01f ? SampleType (1) : coefficientFor40dBTime (attackMs);
        releaseCoefficient = coefficientFor40dBTime (releaseMs);
    }

    SampleType coefficientFor40dBTime (float timeMs) const noexcept
    {
        return (SampleType) (1.0 - std::exp (-1.0 / (sampleRate * 0.001 * (double) timeMs / ln100)));
    }

    void clearState() noexcept
    {
        std::fill (levels.begin(), levels.end(), SampleType (0));
        std::fill (holdCounters.begin(), holdCounters.end(), 0);
        for (auto& e : envelopes)
            std::fill (e.begin(), e.end(), SampleType (0));
        std::fill (maxEnvelope.begin(), maxEnvelope.end(), SampleType (0));
    }

    // Audio thread. A block longer or wider than prepared is only analysed up to the prepared size.
    void analyzeBlock (const SampleType* const* channels, int channelsInBlock, int numSamples) noexcept
    {
        channelsInBlock = juce::jmin (channelsInBlock, numChannels);
        numSamples = juce::jmin (numSamples, blockSize);
        if (channels == nullptr || channelsInBlock <= 0 || numSamples <= 0)
            return;

        for (int c = 0; c < channelsInBlock; ++c)
        {
            const SampleType* in = channels[c];
            auto& env = envelopes[(size_t) c];
            auto level = levels[(size_t) c];
            auto hold = holdCounters[(size_t) c];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto x = in != nullptr ? std::abs (in[i]) : SampleType (0);

                if (x > level)
                {
                    level = attackCoefficient >= SampleType (1) ? x : level + (x - level) * attackCoefficient;
                    hold = holdSamples;
                }
                else if (hold > 0)
                {
                    --hold;
                }
                else if (decayMode != 0)
                {
                    level *= (SampleType (1) - releaseCoefficient);
                }
                else
                {
                    level += (x - level) * releaseCoefficient;
                }

                env[(size_t) i] = level;
                maxEnvelope[(size_t) i] = c == 0 ? level : juce::jmax (maxEnvelope[(size_t) i], level);
            }

            levels[(size_t) c] = level;
            holdCounters[(size_t) c] = hold;
        }
    }

    double sampleRate = 48000.0;
    int blockSize = 0;
    int numChannels = 0;
    float attackMs = 0.0f;    // below 0.01 ms the level jumps to each new peak
    float holdMs = 0.0f;      // time the level stays at a new peak before it may fall
    float releaseMs = 300.0f; // time in which the level falls by 40 dB
    int decayMode = 0;        // 0: relax towards the input; 1: decay multiplicatively, whatever the input
    SampleType attackCoefficient = SampleType (1);
    SampleType releaseCoefficient = SampleType (0);
    int holdSamples = 0;
    std::vector<SampleType> levels;
    std::vector<int> holdCounters;
    std::vector<std::vector<SampleType>> envelopes;
    std::vector<SampleType> maxEnvelope;
};
