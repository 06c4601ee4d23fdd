namespace ta
{
SimpleLevelAnalyzer2::SimpleLevelAnalyzer2 (int numChannels)
    : blockPeak ((size_t) juce::jmax (0, numChannels)),
      samplePeak ((size_t) juce::jmax (0, numChannels), 0.0f)
{
    peakFilter.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
    for (auto& p : blockPeak)
        p.store (0.0f);
}

void SimpleLevelAnalyzer2::prepare (const juce::dsp::ProcessSpec& spec)
{
    peakFilter.prepare (spec);
    preparedChannels = (int) spec.numChannels;
    peakBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
}

void SimpleLevelAnalyzer2::process (const juce::dsp::AudioBlock<float>& block)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = juce::jmin ((int) block.getNumChannels(), getNumChannels(), preparedChannels);
    const int numSamples = (int) block.getNumSamples();

    if (peakBuffer.getNumChannels() != numChannels || peakBuffer.getNumSamples() != numSamples)
        peakBuffer.setSize (numChannels, numSamples, false, false, true);

    for (int c = 0; c < numChannels; ++c)
    {
        const float* in = block.getChannelPointer ((size_t) c);
        float* out = peakBuffer.getWritePointer (c);
        float rawPeak = 0.0f;
        float ballisticPeak = 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            out[i] = peakFilter.processSample (c, in[i]);
            ballisticPeak = juce::jmax (ballisticPeak, std::abs (out[i]));
            rawPeak = juce::jmax (rawPeak, std::abs (in[i]));
        }

        blockPeak[(size_t) c].store (ballisticPeak, std::memory_order_relaxed);
        samplePeak[(size_t) c] = juce::jmax (samplePeak[(size_t) c], rawPeak);
    }
}
} // namespace ta
