// Lists the bytes with their header's rate only when a WAV reader opens them; a full list, null
// data or a non-positive size is ignored.
CabConfig& CabConfig::addIR (const char* data, int size)
{
    if (impulseResponses.size() >= maxImpulseResponses || data == nullptr || size <= 0)
        return *this;

    auto* stream = new juce::MemoryInputStream (data, (size_t) size, false);
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream, true));

    if (reader != nullptr)
        impulseResponses.push_back ({ data, size, reader->sampleRate });

    return *this;
}
