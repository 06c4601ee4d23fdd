// Resizes, copies, folds and resamples float audio into this work buffer, touching only channels 0
// and 1 and bounding every copy by the shorter of the two lengths. setBufferConfig resizes only
// when the shape changed, keeps existing storage when it is large enough (the last setSize
// argument), and clears in every case, so a reused buffer always starts silent.
void CendraBuffer::setBufferConfig (int numSamples, int numChannelsToUse)
{
    if (getNumSamples() != numSamples || getNumChannels() != numChannelsToUse)
        setSize (numChannelsToUse, numSamples, false, true, true);

    clear();
}

void CendraBuffer::makeMonoFromStereo (juce::AudioBuffer<float>& source)
{
    jassert (source.getNumChannels() >= 2);
    // Copies stop at the shorter buffer: a 512-sample buffer fed 1024 samples takes the first 512,
    // and a longer buffer's tail past n is left as it was.
    const auto n = juce::jmin (getNumSamples(), source.getNumSamples());

    // The gain scales the whole source before the sum, so full-scale samples on both sides give
    // about 1.0 (2 × 0.501) instead of 2.0; the caller's buffer stays scaled afterwards.
    source.applyGain (monoFoldGain);
    copyFrom (0, 0, source, 0, 0, n);
    addFrom (0, 0, source, 1, 0, n);
}

void CendraBuffer::copyAdaptiveFrom (juce::AudioBuffer<float>& source)
{
    const auto n = juce::jmin (getNumSamples(), source.getNumSamples());
    copyFrom (0, 0, source, 0, 0, n);
    if (getNumChannels() >= 2 && source.getNumChannels() >= 2)
        copyFrom (1, 0, source, 1, 0, n);
}

void CendraBuffer::loadResampled (double ratio, juce::AudioBuffer<float>& source)
{
    // Output length is the source length divided by ratio: 1000 samples at ratio 2.0 give 500. A
    // zero or negative ratio gives an empty buffer and skips the loop.
    const auto length = ratio > 0.0 ? (int) ((double) source.getNumSamples() / ratio) : 0;
    setSize (source.getNumChannels(), juce::jmax (0, length));
    clear();

    juce::LagrangeInterpolator interpolator;
    for (int ch = 0; ch < source.getNumChannels() && length > 0; ++ch)
    {
        interpolator.reset();
        interpolator.process (ratio, source.getReadPointer (ch), getWritePointer (ch), length,
                              source.getNumSamples(), 0);
    }
    // Marked as holding data even when nothing was produced.
    if (getNumChannels() > 0)
        getWritePointer (0);
}

void copyBufferForAllChannelConfigsFromTo (juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination)
{
    if (source.getNumChannels() < 1 || destination.getNumChannels() < 1)
        return;

    const auto n = juce::jmin (destination.getNumSamples(), source.getNumSamples());
    destination.copyFrom (0, 0, source, 0, 0, n);

    // Mono to stereo duplicates channel 0; stereo to mono sums both channels into channel 0
    // without scaling.
    if (destination.getNumChannels() >= 2)
        destination.copyFrom (1, 0, source, source.getNumChannels() >= 2 ? 1 : 0, 0, n);
    else if (source.getNumChannels() >= 2)
        destination.addFrom (0, 0, source, 1, 0, n);
}
