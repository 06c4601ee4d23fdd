namespace ta
{
SimpleLevelAnalyzer2::SimpleLevelAnalyzer2 (int numChannels)
    : blockPeak ((size_t) juce::jmax (0, numChannels)),
      samplePeak ((size_t) juce::jmax (0, numChannels), 0.0f)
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

    for (int c = 0; c < numChannels; ++c)
    {
        const float* in = block.getChannelPointer ((size_t) c);
        auto level = levels[(size_t) c];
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
        samplePeak[(size_t) c] = juce::jmax (samplePeak[(size_t) c], rawPeak);
    }
}
} // namespace ta
