namespace ta
{
SimpleLevelAnalyzer2::SimpleLevelAnalyzer2 (int numChannels)
    : blockPeak ((size_t) juce::jmax (0, numChannels)),
      samplePeak ((size_t) juce::jmax (0, numChannels), 0.0f),
      lastRawPeaks ((size_t) juce::jmax (0, numChannels), 0.0f)
{
    for (auto& p : blockPeak)
        p.store (0.0f);
    setBallisticTimes (attackTimeMs, releaseTimeMs);
}

void SimpleLevelAnalyzer2::prepare (const juce::dsp::ProcessSpec& spec)
{
    expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / spec.sampleRate;
    setBallisticTimes (attackTimeMs, releaseTimeMs);
    preparedChannels = (int) spec.numChannels;
    levels.assign ((size_t) preparedChannels, 0.0f);
}

float SimpleLevelAnalyzer2::coefficientFor (float timeMs) const noexcept
{
    return timeMs < 1.0e-3f ? 0.0f : (float) std::exp (expFactor / (double) timeMs);
}

void SimpleLevelAnalyzer2::setBallisticTimes (float attackMs, float releaseMs)
{
    attackTimeMs = attackMs;
    releaseTimeMs = releaseMs;
    attackCoefficient = coefficientFor (attackMs);
    releaseCoefficient = coefficientFor (releaseMs);
}

void SimpleLevelAnalyzer2::resetBallistics() noexcept
{
    std::fill (levels.begin(), levels.end(), 0.0f);
}

void SimpleLevelAnalyzer2::process (const juce::dsp::AudioBlock<float>& block)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = juce::jmin ((int) block.getNumChannels(), getNumChannels(), preparedChannels, (int) levels.size());
    const int numSamples = (int) block.getNumSamples();
    const auto attack = attackCoefficient, release = releaseCoefficient;

    // The ballistics are one long chain of dependent operations per channel. A channel that starts
    // from the same level as the one before and carries the same samples (a mono signal on both
    // outputs) ends the same, so it takes that channel's results.
    const float* previousInput = nullptr;
    float previousStart = 0.0f;

    for (int c = 0; c < numChannels; ++c)
    {
        const float* in = block.getChannelPointer ((size_t) c);
        const auto start = levels[(size_t) c];

        if (previousInput != nullptr && start == previousStart && std::equal (in, in + numSamples, previousInput))
        {
            levels[(size_t) c] = levels[(size_t) c - 1];
            blockPeak[(size_t) c].store (blockPeak[(size_t) c - 1].load (std::memory_order_relaxed), std::memory_order_relaxed);
            lastRawPeaks[(size_t) c] = lastRawPeaks[(size_t) c - 1];
            samplePeak[(size_t) c] = juce::jmax (samplePeak[(size_t) c], lastRawPeaks[(size_t) c]);
            continue;
        }

        auto level = start;
        float rawPeak = 0.0f;
        float ballisticPeak = 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = std::abs (in[i]);
            level = x + (x > level ? attack : release) * (level - x);
            ballisticPeak = juce::jmax (ballisticPeak, level);
            rawPeak = juce::jmax (rawPeak, x);
        }

        levels[(size_t) c] = level;
        blockPeak[(size_t) c].store (ballisticPeak, std::memory_order_relaxed);
        lastRawPeaks[(size_t) c] = rawPeak;
        samplePeak[(size_t) c] = juce::jmax (samplePeak[(size_t) c], rawPeak);

        previousInput = in;
        previousStart = start;
    }
}

void SimpleLevelAnalyzer2::processWithTwin (const juce::dsp::AudioBlock<float>& block, SimpleLevelAnalyzer2& twin)
{
    const bool sameState = twin.preparedChannels == preparedChannels && twin.getNumChannels() == getNumChannels()
                        && twin.attackCoefficient == attackCoefficient && twin.releaseCoefficient == releaseCoefficient
                        && twin.levels == levels;

    process (block);

    if (! sameState)
    {
        twin.process (block);
        return;
    }

    const int numChannels = juce::jmin ((int) block.getNumChannels(), getNumChannels(), preparedChannels, (int) levels.size());
    for (int c = 0; c < numChannels; ++c)
    {
        twin.levels[(size_t) c] = levels[(size_t) c];
        twin.blockPeak[(size_t) c].store (blockPeak[(size_t) c].load (std::memory_order_relaxed), std::memory_order_relaxed);
        twin.lastRawPeaks[(size_t) c] = lastRawPeaks[(size_t) c];
        twin.samplePeak[(size_t) c] = juce::jmax (twin.samplePeak[(size_t) c], lastRawPeaks[(size_t) c]);
    }
}
} // namespace ta
