/*
 * Implements the stream checks of AudioFileLimits and WatchedInputStream, and the host-state text
 * form of the user impulse response. metadataChunksFitIn walks a RIFF/RF64 or FORM container chunk
 * by chunk using only the chunk headers. readCompleteFrames reads through the watched stream, then
 * reads the header's last frame so that a short stream sets ranIntoEnd. The two text functions
 * pair saveBufferToMemoryBlock and loadDataToBuffer with ByteBlockText.
 */
#include <cstring>

namespace ta
{
bool AudioFileLimits::metadataChunksFitIn (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const auto total = stream.getTotalLength();
    // Under 12 bytes there is no container header to inspect, so the stream passes and the readers
    // judge it.
    if (total < 12)
        return true;

    char header[12] {};
    if (stream.read (header, 12) != 12)
    {
        stream.setPosition (start);
        return true;
    }

    const auto is = [] (const char* chunk, const char* name) { return std::memcmp (chunk, name, 4) == 0; };

    // WAV stores chunk lengths little-endian and AIFF big-endian.
    bool bigEndian = false;
    if ((is (header, "RIFF") || is (header, "RF64")) && is (header + 8, "WAVE"))
        bigEndian = false;
    else if (is (header, "FORM") && (is (header + 8, "AIFF") || is (header + 8, "AIFC")))
        bigEndian = true;
    else
    {
        stream.setPosition (start);
        return true;
    }

    // Chunks whose declared length the readers allocate before reading.
    static const char* const allocatedChunks[] = { "bext", "smpl", "inst", "INST", "cue " };

    bool fits = true;
    auto position = start + 12;
    // Stops once fewer than 8 bytes remain for a chunk header, or when a seek fails; a walk that
    // ends this way passes.
    while (position + 8 <= total && stream.setPosition (position))
    {
        char chunk[8] {};
        if (stream.read (chunk, 8) != 8)
            break;

        const auto* b = reinterpret_cast<const juce::uint8*> (chunk + 4);
        const auto length = bigEndian ? (juce::uint32) juce::ByteOrder::bigEndianInt (b)
                                      : (juce::uint32) juce::ByteOrder::littleEndianInt (b);
        position += 8;

        for (auto* name : allocatedChunks)
            if (is (chunk, name) && (juce::int64) length > total - position)
                fits = false;

        if (! fits)
            break;

        // Chunk data is padded to an even length, so a 13-byte chunk advances the position by 14.
        position += (juce::int64) length + (juce::int64) (length & 1);
    }

    stream.setPosition (start);
    return fits;
}

bool WatchedInputStream::readCompleteFrames (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& destination)
{
    // Cleared so that a short read from an earlier call does not count against this one.
    ranIntoEnd = false;
    const auto numChannels = juce::jmin (destination.getNumChannels(), (int) reader.numChannels);
    const auto numSamples = destination.getNumSamples();
    if (! reader.read (destination.getArrayOfWritePointers(), numChannels, 0, numSamples))
        return false;

    if (! AudioFileLimits::isUncompressed (reader))
        return true;

    // Frames beyond those read count too: a file cut short is damaged wherever the cut is.
    const auto lastFrame = reader.lengthInSamples - 1;
    // If the last frame was already covered by the first read, nothing more is needed. Otherwise,
    // for example with length 96000 and 48000 read, frame 95999 is read, which reaches the
    // stream's end if it holds fewer bytes.
    if (lastFrame >= numSamples)
    {
        float sample = 0.0f;
        float* const channel[] = { &sample };
        if (! reader.read (channel, 1, lastFrame, 1))
            return false;
    }
    return ! ranIntoEnd;
}
} // namespace ta

juce::String audioBufferToBase64 (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    if (buffer.getNumSamples() < 1 || buffer.getNumChannels() < 1)
        return {};

    juce::MemoryBlock block;
    juce::WavAudioFormat format;
    saveBufferToMemoryBlock<32> (buffer, block, sampleRate, format);

    // A failed writer leaves the block reset, so empty.
    if (block.getSize() == 0)
        return {};

    return ta::ByteBlockText::encode (block);
}

juce::AudioBuffer<float> base64ToAudioBuffer (const juce::String& text, double sampleRate)
{
    juce::AudioBuffer<float> buffer;
    juce::MemoryBlock block;

    if (ta::ByteBlockText::decode (text, block))
    {
        juce::WavAudioFormat format;
        // A limit of 0 reads the whole file; failure leaves the buffer with no channels.
        loadDataToBuffer (block.getData(), block.getSize(), buffer, sampleRate, format, 0);
    }
    return buffer;
}
