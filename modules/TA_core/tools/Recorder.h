#pragma once

// Records the standalone application's processed output into a 16-bit WAV file. The audio thread
// hands each finished block to addSamples; "Recording Thread" writes it to disk through the
// framework's threaded writer, so the audio thread never touches the file.
//
// writerLock guards activeWriter and is the only lock the audio thread takes. The message thread
// holds it only to swap the pointer, never while a writer is created or destroyed; the pointer is
// cleared before its writer is destroyed, so the audio thread never writes into a dead writer.
class Recorder
{
public:
    static constexpr int streamBufferBytes = 32768;
    static constexpr int fifoSamples = 32768; // about 0.68 s at 48 kHz

    Recorder();
    ~Recorder();

    // The rate and channel count of the next recording (0 Hz: nothing can be recorded).
    void setSampleRate (double newRate) noexcept { sampleRate = newRate; }
    double getSampleRate() const noexcept { return sampleRate; }
    void setNumChannels (int newNumChannels) noexcept { numChannels = juce::jmax (1, newNumChannels); }
    int getNumChannels() const noexcept { return numChannels; }

    // Message thread. Ends any recording, then records into `file` (replacing it). False, with
    // nothing recording, when no rate is known or the file cannot be written.
    bool startRecording (const juce::File& file);

    // Message thread. When this returns, the file is complete and closed.
    void stopRecording();

    // Audio thread.
    bool isRecording() const noexcept { return activeWriter.load() != nullptr; }
    // The first getNumChannels() channels of the block. A block that does not fit in the writer's
    // queue (disk too slow) is dropped and counted.
    void addSamples (const float* const* channels, int numSamples);

    // Blocks dropped since the current or last recording started.
    int getNumDroppedBlocks() const noexcept { return droppedBlocks.load(); }

private:
    void finishCurrentRecording();

    double sampleRate = 0.0;
    int numChannels = 1;
    juce::TimeSliceThread recordingThread { "Recording Thread" };
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> threadedWriter;
    juce::CriticalSection writerLock;
    std::atomic<juce::AudioFormatWriter::ThreadedWriter*> activeWriter { nullptr };
    std::atomic<int> droppedBlocks { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Recorder)
};
