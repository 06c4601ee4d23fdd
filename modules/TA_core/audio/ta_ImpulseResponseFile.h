#pragma once

namespace ta
{
// Reads an impulse response the user picked from disk. Everything the header claims is checked
// before a buffer is sized from it, so a damaged or hostile file costs a log line and a refusal,
// never a large allocation. Runs on the caller's thread (message thread or a state load).
struct ImpulseResponseFile
{
    static constexpr double maxDurationSeconds = 15.0;

    enum class Status
    {
        loaded,
        openError,    // no regular file at the path, or no reader understands it
        readError,    // the header is unusable, the data is not all there or holds non-finite samples, or reading failed
        tooLongError  // longer than maxDurationSeconds
    };

    struct Result
    {
        Status status = Status::openError;
        juce::AudioBuffer<float> buffer; // the first one or two channels, at most one second
        double sampleRate = 0.0;
        juce::String error;              // a refusal's log line
    };

    // Every refusal writes one "Error: " log line.
    static Result load (juce::StringRef path, juce::AudioFormatManager& formats);

    // The checks and reading of load for the whole content of a file, wherever it is kept (the
    // host state keeps a copy of the user's response), read by the first of `formats` that
    // understands it. Writes no log line.
    static Result read (std::unique_ptr<juce::InputStream> file, juce::AudioFormatManager& formats);
};
} // namespace ta
