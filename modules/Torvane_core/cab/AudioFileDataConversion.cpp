/*
 * Copies audio one sample at a time between choc's file-data container and JUCE buffers, in both
 * directions, keeping the channel count and length. Only toAudioFileData carries a rate, the one
 * passed in; toAudioBuffer drops the source's rate, so callers hold it separately.
 */
namespace ta
{
juce::AudioBuffer<float> toAudioBuffer (const choc::audio::AudioFileData& source)
{
    const auto numChannels = (int) source.frames.getNumChannels();
    const auto numFrames = (int) source.frames.getNumFrames();
    juce::AudioBuffer<float> result (numChannels, numFrames);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* dest = result.getWritePointer (ch);
        for (int i = 0; i < numFrames; ++i)
            dest[i] = source.frames.getSample ((choc::buffer::ChannelCount) ch, (choc::buffer::FrameCount) i);
    }

    return result;
}

choc::audio::AudioFileData toAudioFileData (const juce::AudioBuffer<float>& source, double sampleRate)
{
    choc::audio::AudioFileData result;
    result.sampleRate = sampleRate;

    const auto numChannels = source.getNumChannels();
    const auto numFrames = source.getNumSamples();

    // An empty source gives a result with the rate set and its frames left as default-constructed.
    if (numChannels == 0 || numFrames == 0)
        return result;

    // Allocates every channel at full length before the copy writes each sample in place.
    result.frames = choc::buffer::ChannelArrayBuffer<float> ((choc::buffer::ChannelCount) numChannels,
                                                             (choc::buffer::FrameCount) numFrames);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* src = source.getReadPointer (ch);
        for (int i = 0; i < numFrames; ++i)
            result.frames.getSample ((choc::buffer::ChannelCount) ch, (choc::buffer::FrameCount) i) = src[i];
    }

    return result;
}
} // namespace ta
