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

        const auto settings = stepSettings();
        for (int c = 0; c < channelsInBlock; ++c)
        {
            const SampleType* in = channels[c];
            auto* env = envelopes[(size_t) c].data();
            auto* maxEnv = maxEnvelope.data();
            auto level = levels[(size_t) c];
            auto hold = holdCounters[(size_t) c];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto x = in != nullptr ? std::abs (in[i]) : SampleType (0);
                level = step (settings, x, level, hold);
                env[i] = level;
                maxEnv[i] = c == 0 ? level : juce::jmax (maxEnv[i], level);
            }

            levels[(size_t) c] = level;
            holdCounters[(size_t) c] = hold;
        }
    }

    // Audio thread: as a.analyzeBlock() then b.analyzeBlock() on the same channels, in one pass. Each
    // follower is one long chain of dependent operations per sample; running two side by side lets the
    // processor overlap them, and the input is read once. Followers sized apart take the two passes.
    // (A branch-free step was tried and measured slower: on decaying notes the branches predict well.)
    static void analyzeBlockPair (EnvelopeFollower& a, EnvelopeFollower& b, const SampleType* const* channels, int channelsInBlock, int numSamples) noexcept
    {
        if (a.numChannels != b.numChannels || a.blockSize != b.blockSize)
        {
            a.analyzeBlock (channels, channelsInBlock, numSamples);
            b.analyzeBlock (channels, channelsInBlock, numSamples);
            return;
        }

        channelsInBlock = juce::jmin (channelsInBlock, a.numChannels);
        numSamples = juce::jmin (numSamples, a.blockSize);
        if (channels == nullptr || channelsInBlock <= 0 || numSamples <= 0)
            return;

        const auto settingsA = a.stepSettings(), settingsB = b.stepSettings();
        for (int c = 0; c < channelsInBlock; ++c)
        {
            const SampleType* in = channels[c];
            auto* envA = a.envelopes[(size_t) c].data();
            auto* envB = b.envelopes[(size_t) c].data();
            auto* maxA = a.maxEnvelope.data();
            auto* maxB = b.maxEnvelope.data();
            auto levelA = a.levels[(size_t) c], levelB = b.levels[(size_t) c];
            auto holdA = a.holdCounters[(size_t) c], holdB = b.holdCounters[(size_t) c];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto x = in != nullptr ? std::abs (in[i]) : SampleType (0);
                levelA = step (settingsA, x, levelA, holdA);
                levelB = step (settingsB, x, levelB, holdB);
                envA[i] = levelA;
                envB[i] = levelB;
                maxA[i] = c == 0 ? levelA : juce::jmax (maxA[i], levelA);
                maxB[i] = c == 0 ? levelB : juce::jmax (maxB[i], levelB);
            }

            a.levels[(size_t) c] = levelA;
            b.levels[(size_t) c] = levelB;
            a.holdCounters[(size_t) c] = holdA;
            b.holdCounters[(size_t) c] = holdB;
        }
    }

    // The settings a block runs with, held in locals: the envelope stores could alias the members, which
    // would make the compiler reload every one of them at every sample.
    struct StepSettings
    {
        SampleType attack, release;
        int holdSamples;
        bool instantAttack, multiplicativeDecay;
    };

    StepSettings stepSettings() const noexcept
    {
        return { attackCoefficient, releaseCoefficient, holdSamples, attackCoefficient >= SampleType (1), decayMode != 0 };
    }

    // One sample of the follower.
    static SampleType step (const StepSettings& s, SampleType x, SampleType level, int& hold) noexcept
    {
        if (x > level)
        {
            level = s.instantAttack ? x : level + (x - level) * s.attack;
            hold = s.holdSamples;
        }
        else if (hold > 0)
        {
            --hold;
        }
        else if (s.multiplicativeDecay)
        {
            level *= (SampleType (1) - s.release);
        }
        else
        {
            level += (x - level) * s.release;
        }
        return level;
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
