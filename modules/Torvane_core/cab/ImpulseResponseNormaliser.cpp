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

    // Weighted and measured at a peak of at most 1; the gain below is the one the response needs
    // as it came in.
    const auto headroom = scalePeakToUnity (ir);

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

    double energy = 0.0;
    for (int ch = 0; ch < numChannels; ++ch)
        energy = juce::jmax (energy, sumOfSquares (measured->getReadPointer (ch), numSamples));

    // The energy and gain of the response as it came in.
    energy /= headroom * headroom;
    const auto rateFactor = sampleRate > 0.0 ? 1.0 / std::sqrt (sampleRate / referenceSampleRateHz) : 1.0;
    const auto levelFactor = energy < (double) silentEnergy ? 1.0 : (double) targetRootSumOfSquares / std::sqrt (energy);
    const auto gain = rateFactor * levelFactor;

    if (numChannels == 0)
        return (float) rateFactor;

    applyGainInDouble (ir, gain / headroom);
    return (float) gain;
}

double ImpulseResponseNormaliser::scalePeakToUnity (juce::AudioBuffer<float>& ir)
{
    const auto peak = ir.getMagnitude (0, ir.getNumSamples());
    if (! (peak > 1.0f) || ! std::isfinite (peak))
        return 1.0;

    // peak = m * 2^exponent with m in [0.5, 1): scaled by 2^-exponent it lies in [0.5, 1).
    int exponent = 0;
    std::frexp (peak, &exponent);
    const auto factor = std::ldexp (1.0, -exponent);
    applyGainInDouble (ir, factor);
    return factor;
}

double ImpulseResponseNormaliser::sumOfSquares (const float* samples, int numSamples) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * (double) samples[i];
    return sum;
}

void ImpulseResponseNormaliser::applyGainInDouble (juce::AudioBuffer<float>& ir, double gain)
{
    for (int ch = 0; ch < ir.getNumChannels(); ++ch)
    {
        auto* samples = ir.getWritePointer (ch);
        for (int i = 0; i < ir.getNumSamples(); ++i)
            samples[i] = (float) ((double) samples[i] * gain);
    }
}
} // namespace ta
