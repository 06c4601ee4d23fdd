#pragma once

// The chromatic tuner's engine, split over two threads.
//
// Audio thread (addData): while the tuner is enabled, skips silent blocks, collects the signal
// into a 4096-sample buffer, hands every second sample of a full buffer to the message thread and
// clears the block while the tuner's mute is on. Message thread (processPitchIfReady): runs the
// pitch detector over a handed-over buffer and keeps a stable pitch: a jump of up to 50 cents is
// followed at once, a larger one needs confirmation, and the pitch is dropped after 0.7 s without
// one.
//
// isBufferReady is the hand-over of analysisBuffer: the audio thread writes the buffer only while
// the flag is clear, the message thread reads it only while the flag is set. At most one buffer
// is pending; full buffers collected meanwhile are dropped. No lock is taken anywhere.
class Tuner
{
public:
    static constexpr int collectSize = 4096;
    static constexpr int analysisSize = collectSize / 2;

    Tuner();

    // Host preparation: the time-out in host samples, and the detector's rate (half the host
    // rate, the rate of the analysis buffer).
    void prepare (double sampleRate);

    // Audio thread, every block. May clear the block (mute).
    void addData (juce::AudioBuffer<float>& block);

    // Message thread. True when a buffer was analysed.
    bool processPitchIfReady();

    // Message thread: the pitch to show, -1 for none. The last stable pitch, or -1 once the
    // tuner has heard no pitch for the time-out (the held pitch comes back with the next
    // detection, until a new one is confirmed).
    float getPitchToShow() const noexcept;

    // The tuner window's switches (the same as writing isEnabled and isMuted).
    void setEnabled (bool shouldBeEnabled) noexcept { isEnabled.store (shouldBeEnabled); }
    void setOutputMute (bool shouldMute) noexcept { isMuted.store (shouldMute); }

    // Message thread: the confirmation count; anything below 2 behaves as 1.
    void setConfirmationsNeeded (int count) noexcept { confirmationsNeeded = count >= 2 ? count : 1; }

    // Shared with the tuner window.
    float referencePitch = 440.0f;                 // Hz, message thread only; not saved anywhere
    std::atomic<bool> isEnabled { false };         // the tuner window is open
    std::atomic<bool> isMuted { false };           // the tuner's output mute
    std::atomic<float> stablePitch { -1.0f };      // Hz, -1 for none
    std::atomic<int> noPitchSamples { 0 };         // host samples since the last detected pitch
    int noPitchLimit = 0;                          // the time-out in host samples; 0 until prepared
    int confirmationsNeeded = 2;                   // detections that accept a jump of more than 50 cents

    // Read-only views for the window and for tests.
    float getCandidatePitch() const noexcept { return candidatePitch.load (std::memory_order_relaxed); }
    int getCandidateCount() const noexcept { return candidateCount.load (std::memory_order_relaxed); }
    bool hasPendingBuffer() const noexcept { return isBufferReady.load(); }
    int getWriteIndex() const noexcept { return writeIndex; }
    const PitchMPM& getPitchDetector() const noexcept { return pitchDetector; }

    static constexpr float silenceThreshold = 0.00025118864f; // 10^-3.6, -72 dBFS
    static constexpr float silenceTimeoutSeconds = 0.7f;

private:
    void addToNoPitchCount (int numSamples) noexcept;

    std::array<float, collectSize> collectBuffer {};
    int writeIndex = 0;
    PitchMPM pitchDetector { analysisSize, 44100.0f };
    juce::AudioBuffer<float> analysisBuffer { 1, analysisSize };
    std::atomic<bool> isSilent { true };
    std::atomic<bool> isBufferReady { false };
    std::atomic<float> candidatePitch { -1.0f };
    std::atomic<int> candidateCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tuner)
};
