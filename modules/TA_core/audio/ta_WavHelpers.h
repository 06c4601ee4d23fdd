#pragma once

#include <cmath>
#include <limits>

// WAV files kept in memory: the user impulse response stored in the host state (32-bit float)
// and the preset manager's impulse-response slots (16-bit). Written once for any buffer with the
// interface of juce::AudioBuffer<float>, CendraBuffer included.

namespace ta
{
// What we are prepared to read from an audio file header. Anything outside is a damaged or
// hostile file, refused before a single sample buffer is sized from it.
struct AudioFileLimits
{
    static constexpr double minSampleRate = 8000.0;
    static constexpr double maxSampleRate = 768000.0;

    // Up to 7.1: no impulse response has more. The framework's uncompressed readers also read
    // whole frames through a 5760-byte buffer and never finish one that is wider (1440 channels
    // of 32 bits).
    static constexpr int maxChannels = 8;

    static bool isPlausibleSampleRate (double rate) noexcept
    {
        return std::isfinite (rate) && rate >= minSampleRate && rate <= maxSampleRate;
    }

    // The framework's readers of uncompressed files (WAV, AIFF). They take the header's frame
    // count on trust: frames missing from the stream are filled with zeros, and samples of a size
    // they have no conversion for are left at zero, so damage reads as silence instead of failing.
    static bool isUncompressed (const juce::AudioFormatReader& reader)
    {
        const auto format = reader.getFormatName();
        return format == "WAV file" || format == "AIFF file";
    }

    // A plausible rate, 1 to maxChannels channels and, for the uncompressed readers, a sample size
    // they convert (8, 16, 24 or 32 bits). The length is the caller's to check.
    static bool hasUsableFormat (const juce::AudioFormatReader& reader)
    {
        const auto bits = reader.bitsPerSample;
        return isPlausibleSampleRate (reader.sampleRate) && reader.numChannels >= 1
            && reader.numChannels <= (unsigned int) maxChannels
            && (! isUncompressed (reader) || bits == 8 || bits == 16 || bits == 24 || bits == 32);
    }

    // The framework's WAV and AIFF readers size some metadata chunks straight from their
    // declared length before reading them. False when such a chunk claims more bytes than the
    // stream holds; streams that are neither RIFF/RF64 nor FORM containers pass unchecked.
    // The stream's position is restored.
    static bool metadataChunksFitIn (juce::InputStream& stream);

    // False when any sample is NaN or infinite (a float file can hold them); convolving with
    // such a response would turn the cabinet's whole output into NaN.
    static bool allSamplesFinite (const juce::AudioBuffer<float>& buffer) noexcept
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto* samples = buffer.getReadPointer (ch);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (samples[i]))
                    return false;
        }
        return true;
    }
};

// The stream under an audio file reader, watched for reads that run into its end. Make the reader
// over it, keep a pointer to it, and read the samples with readCompleteFrames.
class WatchedInputStream : public juce::InputStream
{
public:
    explicit WatchedInputStream (std::unique_ptr<juce::InputStream> sourceToWatch) : source (std::move (sourceToWatch)) {}

    // Reads the first destination.getNumSamples() frames of the first destination.getNumChannels()
    // channels of `reader`, the reader over this stream. False when reading fails or, for the
    // uncompressed readers, when the stream does not hold every frame the header claims (the file
    // was cut short, or its header promises more than it has): those readers would fill the gap
    // with zeros and report success.
    bool readCompleteFrames (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& destination);

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }

    int read (void* destBuffer, int maxBytesToRead) override
    {
        const auto bytesRead = source->read (destBuffer, maxBytesToRead);
        if (bytesRead < maxBytesToRead)
            ranIntoEnd = true;
        return bytesRead;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    bool ranIntoEnd = false;
};
} // namespace ta

// Writes channel 0 of `buffer` as a one-channel WAV file of `bitsPerSample` bits into `block`,
// replacing its content. A buffer without samples leaves the block untouched.
template <int bitsPerSample, typename BufferType>
void saveBufferToMemoryBlock (const BufferType& buffer, juce::MemoryBlock& block, double sampleRate,
                              juce::WavAudioFormat& format)
{
    if (buffer.getNumSamples() < 1 || buffer.getNumChannels() < 1)
        return;

    block.reset();
    auto stream = std::make_unique<juce::MemoryOutputStream> (block, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, 1, bitsPerSample, {}, 0));

    if (writer == nullptr)
    {
        juce::Logger::writeToLog ("Error: Unable to create a WAV writer for the impulse response");
        return;
    }

    stream.release(); // the writer owns it now
    const float* channel0 = buffer.getReadPointer (0);
    writer->writeFromFloatArrays (&channel0, 1, buffer.getNumSamples());
}

// Resamples every channel of `source` into `destination` at `ratio` source samples per output
// sample (trunc(source length / ratio) samples), with a fresh Lagrange interpolator per channel.
template <typename SourceBufferType, typename BufferType>
void resampleBuffer (const SourceBufferType& source, BufferType& destination, double ratio)
{
    destination.clear();

    if (! (ratio > 0.0) || ! std::isfinite (ratio))
        return;

    const auto wanted = (double) source.getNumSamples() / ratio;
    if (! (wanted < (double) std::numeric_limits<int>::max()))
    {
        juce::Logger::writeToLog ("Error: Resampled impulse response would be too long");
        return;
    }

    const auto m = (int) wanted;
    if (destination.getNumChannels() != source.getNumChannels() || destination.getNumSamples() != m)
    {
        destination.setSize (source.getNumChannels(), m);
        destination.clear();
    }

    if (m < 1)
        return;

    for (int ch = 0; ch < source.getNumChannels(); ++ch)
    {
        juce::Interpolators::Lagrange interpolator;
        interpolator.reset();
        // Past the source's end the interpolator is fed zeros instead of reading beyond it.
        interpolator.process (ratio, source.getReadPointer (ch), destination.getWritePointer (ch), m,
                              source.getNumSamples(), 0);
    }
}

// Reads a WAV file held in memory into `destination`, resampled from the file's rate to
// `targetSampleRate`. At most `maxSamples` samples are read from the file (0: no limit). Bytes
// that are not a readable WAV file leave `destination` unchanged.
template <typename BufferType>
void loadDataToBuffer (const void* data, size_t numBytes, BufferType& destination, double targetSampleRate,
                       juce::WavAudioFormat& format, int maxSamples)
{
    if (data == nullptr || numBytes == 0)
        return;

    {
        juce::MemoryInputStream probe (data, numBytes, false);
        if (! ta::AudioFileLimits::metadataChunksFitIn (probe))
        {
            juce::Logger::writeToLog ("Error: WAV data has a chunk longer than the data itself");
            return;
        }
    }

    auto* stream = new ta::WatchedInputStream (std::make_unique<juce::MemoryInputStream> (data, numBytes, true));
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream, true));

    if (reader == nullptr)
        return;

    const auto fileRate = reader->sampleRate;
    const auto numChannels = (int) reader->numChannels;

    if (! ta::AudioFileLimits::hasUsableFormat (*reader) || ! (targetSampleRate > 0.0) || ! std::isfinite (targetSampleRate))
    {
        juce::Logger::writeToLog ("Error: WAV data has an unusable header (sample rate " + juce::String (fileRate) + ", "
                                  + juce::String (numChannels) + " channels, " + juce::String (reader->bitsPerSample) + " bits)");
        return;
    }

    // The header's length is only a claim: never size a buffer beyond the frames the bytes can hold.
    const auto bytesPerFrame = juce::jmax ((juce::int64) 1, (juce::int64) numChannels * (juce::int64) reader->bitsPerSample / 8);
    auto n = juce::jmin (juce::jmax ((juce::int64) 0, reader->lengthInSamples),
                         (juce::int64) numBytes / bytesPerFrame,
                         (juce::int64) std::numeric_limits<int>::max());
    if (maxSamples != 0 && maxSamples < n)
        n = juce::jmax (0, maxSamples);

    juce::AudioBuffer<float> temporary (numChannels, (int) n);
    temporary.clear();
    if (reader->lengthInSamples > 0 && ! stream->readCompleteFrames (*reader, temporary))
    {
        juce::Logger::writeToLog ("Error: Unable to read all of the WAV data");
        return;
    }

    const auto ratio = fileRate / targetSampleRate;
    destination.clear();

    if (ratio != 1.0)
        resampleBuffer (temporary, destination, ratio);
    else
        destination.makeCopyOf (temporary);
}

// The user impulse response as the host state stores it: a one-channel 32-bit WAV file of
// channel 0 in the framework's byte-block text. Empty text for a buffer without samples.
juce::String audioBufferToBase64 (const juce::AudioBuffer<float>& buffer, double sampleRate);

// The reverse, resampled to `sampleRate`. Text that does not decode, or bytes that are not a
// WAV file, give a buffer with no channels and no samples.
juce::AudioBuffer<float> base64ToAudioBuffer (const juce::String& text, double sampleRate);
