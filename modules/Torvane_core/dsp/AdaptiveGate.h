#pragma once

// The input noise gate: a downward expander with open/close hysteresis, a hold time, a gain floor, a fast
// attack and a release that moves between a fast and a slow time the quicker the signal falls (judged by
// the ratio of a slow to a fast envelope). The caller runs both followers over the block, then one of the
// gain computations, then applies gainBuffers while `active` is set.
template <typename SampleType>
class AdaptiveGate
{
public:
    // Soft and Hard settings: hold (also the fast release), slow release, ratio and floor.
    struct ModeSettings
    {
        float holdMs, slowReleaseMs, ratio, floorDb;
    };

    static ModeSettings getModeSettings (int mode) noexcept
    {
        // Mode 0 is Soft; every other value is Hard.
        if (mode == 0)
            return { 12.0f, 1000.0f, 20.0f, -22.0f };
        return { 8.0f, 500.0f, 50.0f, -96.0f };
    }

    // A level in dB as a linear gain; at or below -200 dB the gain is exactly 0.
    static float thresholdGainFromDb (float db) noexcept
    {
        return db <= -200.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
    }

    void prepare (double newSampleRate, int newBlockSize, int newNumChannels)
    {
        sampleRate = newSampleRate;
        blockSize = juce::jmax (0, newBlockSize);
        numChannels = juce::jmax (0, newNumChannels);

        fastEnvelope.prepare (sampleRate, blockSize, numChannels);
        slowEnvelope.prepare (sampleRate, blockSize, numChannels);
        for (auto* follower : { &fastEnvelope, &slowEnvelope })
        {
            follower->attackMs = 0.0f;
            follower->attackCoefficient = SampleType (1);
        }
        fastEnvelope.releaseMs = 30.0f;
        slowEnvelope.releaseMs = 300.0f;
        fastEnvelope.releaseCoefficient = fastEnvelope.coefficientFor40dBTime (fastEnvelope.releaseMs);
        slowEnvelope.releaseCoefficient = slowEnvelope.coefficientFor40dBTime (slowEnvelope.releaseMs);

        gains.resize ((size_t) numChannels);
        isOpen.resize ((size_t) numChannels);
        holdCounters.resize ((size_t) numChannels);
        gainBuffers.resize ((size_t) numChannels);
        for (auto& b : gainBuffers)
            b.resize ((size_t) blockSize);
        startGains.resize ((size_t) numChannels);

        holdSamples = (int) (0.001 * (double) holdMs * sampleRate);
        attackCoefficient = (SampleType) std::exp (-1.0 / (sampleRate * juce::jmax (0.001 * (double) attackMs, 0.0001)));

        reset();
    }

    // Every channel closed at gain 0; the floor flags and `active` stay as they are.
    void reset()
    {
        fastEnvelope.clearState();
        slowEnvelope.clearState();
        std::fill (gains.begin(), gains.end(), SampleType (0));
        std::fill (isOpen.begin(), isOpen.end(), false);
        std::fill (holdCounters.begin(), holdCounters.end(), 0);
        for (auto& b : gainBuffers)
            std::fill (b.begin(), b.end(), SampleType (0));
    }

    // Open threshold thresholdDb + hysteresisDb, close threshold thresholdDb.
    void setThresholdsDb (float thresholdDb, float hysteresisDb) noexcept
    {
        openThreshold = thresholdGainFromDb (thresholdDb + hysteresisDb);
        closeThreshold = thresholdGainFromDb (thresholdDb);
    }

    // Applies the Soft (0) or Hard (any other value) settings. A changed floor is carried over the
    // following blocks by the floor flags until every closed gain has reached it.
    void setMode (int mode) noexcept
    {
        const auto settings = getModeSettings (mode);
        const double h = settings.holdMs;
        const double s = settings.slowReleaseMs;

        fastReleaseMs = settings.holdMs;
        slowReleaseMs = settings.slowReleaseMs;
        fastReleaseCoefficient = (SampleType) std::exp (-1.0 / (sampleRate * juce::jmax (0.001 * h, 0.000001)));
        slowReleaseCoefficient = (SampleType) std::exp (-1.0 / (sampleRate * juce::jmax (0.001 * s, 0.000001)));

        crestLow = (SampleType) std::pow (10.0, 0.25);
        crestHigh = (SampleType) std::pow (10.0, 0.8);

        ratio = settings.ratio;
        floorDb = settings.floorDb;
        const auto newFloor = (SampleType) std::pow (10.0, (double) floorDb / 20.0);
        if (newFloor > floorGain + SampleType (1e-9))
            floorRising = true;
        if (floorGain > newFloor + SampleType (1e-9))
            floorFalling = true;
        floorGain = newFloor;

        holdMs = settings.holdMs;
        holdEnabled = true;
        holdSamples = (int) (0.001 * h * sampleRate);

        for (auto* follower : { &fastEnvelope, &slowEnvelope })
        {
            follower->holdMs = settings.holdMs;
            follower->holdSamples = (int) (0.001 * h * follower->sampleRate);
        }
    }

    // Runs both followers over the block in one pass (the same as fastEnvelope.analyzeBlock() then
    // slowEnvelope.analyzeBlock()).
    void analyzeEnvelopes (const SampleType* const* channels, int channelsInBlock, int numSamples) noexcept
    {
        EnvelopeFollower<SampleType>::analyzeBlockPair (fastEnvelope, slowEnvelope, channels, channelsInBlock, numSamples);
    }

    // One gain sequence from the followers' channel maxima, written to the first channelsInBlock gain buffers.
    // A block longer or wider than prepared is only computed up to the prepared size.
    void computeGainsLinkedStereo (int channelsInBlock, int numSamples) noexcept
    {
        channelsInBlock = juce::jlimit (0, numChannels, channelsInBlock);
        numSamples = juce::jlimit (0, blockSize, numSamples);
        rememberStartGains (channelsInBlock);

        BlockFloorState floorState;
        const auto R = expansionReferenceDb();
        if (channelsInBlock > 0)
        {
            auto g = gains[0];
            bool open = isOpen[0];
            int k = holdCounters[0];

            for (int i = 0; i < numSamples; ++i)
            {
                g = nextGain (fastEnvelope.maxEnvelope[(size_t) i], slowEnvelope.maxEnvelope[(size_t) i], g, open, k, floorState, R);
                for (int c = 0; c < channelsInBlock; ++c)
                    gainBuffers[(size_t) c][(size_t) i] = g;
            }

            for (int c = 0; c < channelsInBlock; ++c)
            {
                gains[(size_t) c] = g;
                isOpen[(size_t) c] = open;
                holdCounters[(size_t) c] = k;
            }
        }

        finishBlock (channelsInBlock, floorState);
    }

    // An independent gain sequence per channel from that channel's envelopes.
    void computeGainsUnlinkedStereo (int channelsInBlock, int numSamples) noexcept
    {
        channelsInBlock = juce::jlimit (0, numChannels, channelsInBlock);
        numSamples = juce::jlimit (0, blockSize, numSamples);
        rememberStartGains (channelsInBlock);

        BlockFloorState floorState;
        const auto R = expansionReferenceDb();
        for (int c = 0; c < channelsInBlock; ++c)
        {
            const auto& fast = fastEnvelope.envelopes[(size_t) c];
            const auto& slow = slowEnvelope.envelopes[(size_t) c];
            auto& out = gainBuffers[(size_t) c];
            auto g = gains[(size_t) c];
            bool open = isOpen[(size_t) c];
            int k = holdCounters[(size_t) c];

            for (int i = 0; i < numSamples; ++i)
            {
                g = nextGain (fast[(size_t) i], slow[(size_t) i], g, open, k, floorState, R);
                out[(size_t) i] = g;
            }

            gains[(size_t) c] = g;
            isOpen[(size_t) c] = open;
            holdCounters[(size_t) c] = k;
        }

        finishBlock (channelsInBlock, floorState);
    }

    double sampleRate = 48000.0;
    int blockSize = 0;
    int numChannels = 0;
    EnvelopeFollower<SampleType> fastEnvelope;
    EnvelopeFollower<SampleType> slowEnvelope;
    SampleType openThreshold = SampleType (0.02);  // a closed channel opens strictly above this
    SampleType closeThreshold = SampleType (0.01); // an open channel closes strictly below this
    float attackMs = 0.3f;
    float holdMs = 0.0f;
    bool holdEnabled = false;
    float fastReleaseMs = 50.0f;
    float slowReleaseMs = 1000.0f;
    SampleType fastReleaseCoefficient = SampleType (0);
    SampleType slowReleaseCoefficient = SampleType (0);
    SampleType crestLow = (SampleType) 1.7782794100389228;  // 10^0.25: at or below, the slow release applies
    SampleType crestHigh = SampleType (10);                  // at or above, the fast release applies
    bool linked = false;
    float ratio = 1.0f;
    float floorDb = -200.0f;
    SampleType floorGain = SampleType (0);
    juce::uint8 expansionReference = 1;  // 0: measured from openThreshold, 1: from closeThreshold
    bool allowRiseWhileClosed = false;
    bool floorRising = false;
    bool floorFalling = false;
    SampleType attackCoefficient = (SampleType) std::exp (-1.0 / (48000.0 * 0.0003));
    int holdSamples = 0;
    std::vector<SampleType> gains;
    std::vector<bool> isOpen;
    std::vector<int> holdCounters;
    std::vector<std::vector<SampleType>> gainBuffers;
    bool active = false; // the last block's gains are not all unity: the caller must apply them

private:
    struct BlockFloorState
    {
        bool anyBelowFloor = false;
        bool anyAboveFloor = false;
    };

    // The thresholds stay fixed over a block, so the expansion's reference level in dB is taken once
    // per block instead of once per closed sample.
    SampleType expansionReferenceDb() const noexcept
    {
        const auto reference = expansionReference == 0 ? openThreshold : closeThreshold;
        return SampleType (20) * std::log10 (juce::jmax (reference, SampleType (1e-12)));
    }

    SampleType nextGain (SampleType F, SampleType S, SampleType g, bool& open, int& k, BlockFloorState& floorState, SampleType R) const noexcept
    {
        const auto tiny = SampleType (1e-12);
        const auto rho = juce::jmax (juce::jmax (S, tiny) / juce::jmax (F, tiny), SampleType (1));

        if (open && F < closeThreshold)
            open = false;
        else if (! open && F > openThreshold)
            open = true;

        SampleType target;
        bool closedRegion = true;
        bool useAttackIfRising = true;

        if (open)
        {
            if (holdEnabled)
                k = holdSamples;
            target = SampleType (1);
            closedRegion = false;
        }
        else if (holdEnabled && k > 0)
        {
            --k;
            target = g;
            useAttackIfRising = false;
        }
        else
        {
            if (ratio <= 1.0f)
            {
                target = floorGain;
            }
            else
            {
                const auto E = SampleType (20) * std::log10 (juce::jmax (F, tiny));
                const auto gainDb = (E - R) * (SampleType) (ratio - 1.0f);
                target = gainDb <= SampleType (-200) ? SampleType (0) : std::pow (SampleType (10), gainDb / SampleType (20));
                target = juce::jmin (juce::jmax (target, floorGain), SampleType (1));
            }

            if (! allowRiseWhileClosed)
            {
                if (floorRising && floorGain > g)
                {
                    target = juce::jmax (floorGain, target);
                }
                else
                {
                    // The gain never rises while closed, apart from a raised floor.
                    target = juce::jmin (g, target);
                    useAttackIfRising = false;
                }
            }
        }

        SampleType coefficient;
        if (useAttackIfRising && target > g)
        {
            coefficient = attackCoefficient;
        }
        else
        {
            const auto span = crestHigh - crestLow;
            const auto x = span > SampleType (0) ? juce::jlimit (SampleType (0), SampleType (1), (rho - crestLow) / span)
                                                 : (rho >= crestHigh ? SampleType (1) : SampleType (0));
            coefficient = slowReleaseCoefficient + (fastReleaseCoefficient - slowReleaseCoefficient) * x;
            if (closedRegion && floorFalling && g > floorGain)
                coefficient = fastReleaseCoefficient;
        }

        g = g + (SampleType (1) - coefficient) * (target - g);

        if (closedRegion)
        {
            if (g < floorGain)
                floorState.anyBelowFloor = true;
            if (g > floorGain)
                floorState.anyAboveFloor = true;
        }
        return g;
    }

    void rememberStartGains (int channelsInBlock) noexcept
    {
        for (int c = 0; c < channelsInBlock; ++c)
            startGains[(size_t) c] = gains[(size_t) c];
    }

    void finishBlock (int channelsInBlock, const BlockFloorState& floorState) noexcept
    {
        const auto unity = SampleType (0.9999);
        active = false;
        for (int c = 0; c < channelsInBlock; ++c)
            if (startGains[(size_t) c] < unity || gains[(size_t) c] < unity || ! isOpen[(size_t) c])
                active = true;

        if (! floorState.anyBelowFloor)
            floorRising = false;
        if (! floorState.anyAboveFloor)
            floorFalling = false;
    }

    std::vector<SampleType> startGains;
};
