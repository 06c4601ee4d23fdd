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
        readError,    // the header is unusable, the file holds no samples or non-finite ones, or reading failed
        tooLongError  // longer than maxDurationSeconds
    };

    struct Result
    {
        Status status = Status::openError;
        juce::AudioBuffer<float> buffer; // the first one or two channels, at most one second
        double sampleRate = 0.0;
    };

    // Every refusal writes one "Error: " log line.
    static Result load (juce::StringRef path, juce::AudioFormatManager& formats);
};
} // namespace ta
