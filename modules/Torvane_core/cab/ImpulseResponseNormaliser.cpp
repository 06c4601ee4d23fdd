namespace ta
{
ImpulseResponseNormaliser::ImpulseResponseNormaliser()
{
    sideChainEQ.updateParameters();

    // Low frequencies count 6 dB more than high ones: +3 dB below the 800 Hz shelves, -3 dB above.
    sideChainEQ.setBypassed<SideChainEQ::highPassStage> (true);
    sideChainEQ.setBypassed<SideChainEQ::lowPassStage> (true);
    sideChainEQ.setBypassed<SideChainEQ::peakStage> (true);
    sideChainEQ.highShelfGain = (float) std::pow (10.0, -0.15);
    sideChainEQ.lowShelfGain = 1.0f / (float) std::pow (10.0, -0.15);
    sideChainEQ.updateParameters();
}

void ImpulseResponseNormaliser::prepare (juce::dsp::ProcessSpec spec)
{
    sideChainEQ.sampleRate = spec.sampleRate;
    sideChainEQ.prepare (spec);
    preparedChannels = (int) spec.numChannels;
    sideChainEQ.updateParameters();
    sideChainEQ.reset();

    if (weightedBuffer.getNumChannels() != (int) spec.numChannels
        || weightedBuffer.getNumSamples() != (int) spec.maximumBlockSize)
        weightedBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize, false, false, true);
}

void ImpulseResponseNormaliser::reset()
{
    sideChainEQ.reset();
}

float ImpulseResponseNormaliser::normaliseImpulseResponse (juce::AudioBuffer<float>& ir, double sampleRate, bool weighted)
{
    const auto numChannels = ir.getNumChannels();
    const auto numSamples = ir.getNumSamples();

    const juce::AudioBuffer<float>* measured = &ir;

    if (weighted && numChannels > 0 && numSamples > 0)
    {
        if (weightedBuffer.getNumChannels() != numChannels || weightedBuffer.getNumSamples() != numSamples)
            weightedBuffer.setSize (numChannels, numSamples, false, false, true);

        // One filter per channel exists only after prepare; a caller that skipped it still gets a
        // weighting from fresh filters rather than a missing channel.
        if (numChannels > preparedChannels)
        {
            sideChainEQ.prepare ({ sideChainEQ.sampleRate, (juce::uint32) numSamples, (juce::uint32) numChannels });
            sideChainEQ.reset();
            preparedChannels = numChannels;
        }

        juce::dsp::AudioBlock<const float> input (ir);
        juce::dsp::AudioBlock<float> output (weightedBuffer);
        sideChainEQ.process (juce::dsp::ProcessContextNonReplacing<float> (input, output));
        measured = &weightedBuffer;
    }

    float energy = 0.0f;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* samples = measured->getReadPointer (ch);
        float sum = 0.0f;

        for (int i = 0; i < numSamples; ++i)
            sum += samples[i] * samples[i];

        energy = juce::jmax (energy, sum);
    }

    const auto rateFactor = (float) (sampleRate > 0.0 ? 1.0 / std::sqrt (sampleRate / referenceSampleRateHz) : 1.0);
    const auto levelFactor = energy < silentEnergy ? 1.0f : targetRootSumOfSquares / std::sqrt (energy);
    const auto gain = rateFactor * levelFactor;

    if (numChannels == 0)
        return rateFactor;

    ir.applyGain (gain);
    return gain;
}
} // namespace ta
