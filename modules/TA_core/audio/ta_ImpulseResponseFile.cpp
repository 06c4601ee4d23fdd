#include <filesystem>

namespace ta
{
ImpulseResponseFile::Result ImpulseResponseFile::load (juce::StringRef path, juce::AudioFormatManager& formats)
{
    Result result;

    const juce::String pathText (path.text);
    std::error_code ec;
    // Only regular files: a fifo or device would block or never end.
    if (pathText.isEmpty() || ! juce::File::isAbsolutePath (pathText)
        || ! std::filesystem::is_regular_file (std::filesystem::path (pathText.toStdString()), ec))
    {
        juce::Logger::writeToLog ("Error: IR file does not exist");
        result.status = Status::openError;
        return result;
    }

    const juce::File file (pathText);
    auto stream = file.createInputStream();
    if (stream == nullptr)
    {
        juce::Logger::writeToLog ("Error: Unable to create reader for IR file");
        result.status = Status::openError;
        return result;
    }

    if (! AudioFileLimits::metadataChunksFitIn (*stream))
    {
        juce::Logger::writeToLog ("Error: Unable to read IR file");
        result.status = Status::readError;
        return result;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));
    if (reader == nullptr)
    {
        juce::Logger::writeToLog ("Error: Unable to create reader for IR file");
        result.status = Status::openError;
        return result;
    }

    const auto rate = reader->sampleRate;
    const auto length = reader->lengthInSamples;

    if (! AudioFileLimits::isPlausibleSampleRate (rate) || reader->numChannels < 1 || length < 1)
    {
        juce::Logger::writeToLog ("Error: Unable to read IR file");
        result.status = Status::readError;
        return result;
    }

    const auto duration = (double) length / rate;
    if (duration > maxDurationSeconds)
    {
        juce::Logger::writeToLog ("Error: IR too long: " + juce::String (length) + " samples, "
                                  + juce::String (duration) + " seconds");
        result.status = Status::tooLongError;
        return result;
    }

    // At most one second of the first one or two channels.
    const int numChannels = reader->numChannels >= 2 ? 2 : 1;
    const int numSamples = (int) juce::jmin (length, (juce::int64) rate);

    // Uncompressed readers pad a stream that ends early with zeros: a header that promises more
    // frames than the file holds (a truncated or header-only file) would load as silence.
    const auto format = reader->getFormatName();
    if (format == "WAV file" || format == "AIFF file")
    {
        const auto bytesNeeded = (juce::int64) numSamples * (juce::int64) reader->numChannels
                               * (juce::int64) juce::jmax (1u, reader->bitsPerSample / 8);
        if (file.getSize() < bytesNeeded)
        {
            juce::Logger::writeToLog ("Error: Unable to read IR file");
            result.status = Status::readError;
            return result;
        }
    }

    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    if (! reader->read (buffer.getArrayOfWritePointers(), numChannels, 0, numSamples))
    {
        juce::Logger::writeToLog ("Error: Unable to read IR file");
        result.status = Status::readError;
        return result;
    }

    if (! AudioFileLimits::allSamplesFinite (buffer))
    {
        juce::Logger::writeToLog ("Error: Unable to read IR file");
        result.status = Status::readError;
        return result;
    }

    result.status = Status::loaded;
    result.buffer = std::move (buffer);
    result.sampleRate = rate;
    return result;
}
} // namespace ta
