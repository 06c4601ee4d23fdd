#pragma once

// Pitch detector of the tuner (McLeod method). The analysis itself belongs to the tuner's window;
// the processor only sets its rate.
class PitchMPM
{
public:
    PitchMPM() = default;
    void setSampleRate (float newRate) noexcept { sampleRate = newRate; }
    float getSampleRate() const noexcept { return sampleRate; }

private:
    float sampleRate = 44100.0f;
};

// The chromatic tuner's engine. The processor writes the preparation fields and feeds it each
// block; everything else runs behind the tuner window.
class Tuner
{
public:
    Tuner() = default;

    // Audio thread. Collects the block while the tuner is enabled; with its output mute on it
    // silences the block so the rest of the chain processes silence.
    void addData (juce::AudioBuffer<float>& buffer);

    void setEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled); }
    bool isEnabled() const noexcept { return enabled.load(); }
    void setOutputMute (bool shouldMute) noexcept { outputMute.store (shouldMute); }
    bool isOutputMuted() const noexcept { return outputMute.load(); }

    // Preparation fields, written by the processor's prepareToPlay.
    PitchMPM pitchDetector;
    float sampleRate = 44100.0f;
    float holdTimeSeconds = 0.7f;
    int holdLengthSamples = 0;

private:
    std::atomic<bool> enabled { false };
    std::atomic<bool> outputMute { false };
};
