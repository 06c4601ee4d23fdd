#pragma once

// The standalone application's recorder engine as the audio road sees it. The writer guard is
// the only lock the audio thread takes; it is held only while a block is handed over.
class Recorder
{
public:
    Recorder() = default;
    ~Recorder();

    void setSampleRate (double newRate) noexcept { sampleRate = newRate; }
    double getSampleRate() const noexcept { return sampleRate; }

    bool isRecording() const;

    void addSamples (const float* const* channels, int numSamples);

private:
    double sampleRate = 44100.0;
    juce::CriticalSection writerLock;
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> activeWriter;
};
