/*
 * Loads a user impulse response either from a path or from any stream. load checks that the path
 * is an absolute regular file, opens it, passes the stream to read, and then logs any refusal that
 * comes back. read runs the AudioFileLimits header checks before any buffer is sized from the
 * header. It wraps the stream in a WatchedInputStream so that data cut short is caught, and keeps
 * at most one second of one or two channels. Every failure is a Result built by refusal, carrying
 * a status and its log line.
 */
#include <filesystem>

namespace ta
{
namespace
{
// Builds a failed Result whose buffer stays empty and whose sampleRate stays 0.
ImpulseResponseFile::Result refusal (ImpulseResponseFile::Status status, const juce::String& error)
{
    ImpulseResponseFile::Result result;
    result.status = status;
    result.error = error;
    return result;
}

const juce::String noReader { "Error: Unable to create reader for IR file" };
const juce::String unreadable { "Error: Unable to read IR file" };
} // namespace

ImpulseResponseFile::Result ImpulseResponseFile::load (juce::StringRef path, juce::AudioFormatManager& formats)
{
    const juce::String pathText (path.text);
    std::error_code ec;

    Result result;
    // Only regular files: a fifo or device would block or never end.
    if (pathText.isEmpty() || ! juce::File::isAbsolutePath (pathText)
        || ! std::filesystem::is_regular_file (std::filesystem::path (pathText.toStdString()), ec))
        result = refusal (Status::openError, "Error: IR file does not exist");
    else if (auto stream = juce::File (pathText).createInputStream())
        result = read (std::move (stream), formats);
    else
        result = refusal (Status::openError, noReader);

    if (result.status != Status::loaded)
        juce::Logger::writeToLog (result.error);
    return result;
}

ImpulseResponseFile::Result ImpulseResponseFile::read (std::unique_ptr<juce::InputStream> file, juce::AudioFormatManager& formats)
{
    if (file == nullptr)
        return refusal (Status::openError, noReader);

    if (! AudioFileLimits::metadataChunksFitIn (*file))
        return refusal (Status::readError, unreadable);

    // The reader takes ownership of this stream, so the raw pointer is valid only while reader
    // lives; it is kept for readCompleteFrames below.
    auto* watched = new WatchedInputStream (std::move (file));
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::unique_ptr<juce::InputStream> (watched)));
    if (reader == nullptr)
        return refusal (Status::openError, noReader);

    const auto rate = reader->sampleRate;
    const auto length = reader->lengthInSamples;

    if (! AudioFileLimits::hasUsableFormat (*reader) || length < 1)
        return refusal (Status::readError, unreadable);

    // hasUsableFormat has already ruled out rates below 8000 Hz, so this division is finite. For
    // example, 720000 samples at 48000 Hz gives exactly 15 s, which still passes.
    const auto duration = (double) length / rate;
    if (duration > maxDurationSeconds)
        return refusal (Status::tooLongError,
                        "Error: IR too long: " + juce::String (length) + " samples, " + juce::String (duration) + " seconds");

    // At most one second of the first one or two channels.
    const int numChannels = reader->numChannels >= 2 ? 2 : 1;
    // Length capped at one second of frames: a 96000-frame file at 48000 Hz gives 48000 samples.
    const int numSamples = (int) juce::jmin (length, (juce::int64) rate);

    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    // Reading only the first second is not enough for uncompressed files, so readCompleteFrames
    // also probes the header's last frame to catch a truncated file.
    if (! watched->readCompleteFrames (*reader, buffer) || ! AudioFileLimits::allSamplesFinite (buffer))
        return refusal (Status::readError, unreadable);

    Result result;
    result.status = Status::loaded;
    result.buffer = std::move (buffer);
    result.sampleRate = rate;
    return result;
}
} // namespace ta
