#pragma once

// The standalone application's metronome: sample-accurate clicks rendered inside the audio
// callback, with subdivisions, per-beat accents, three sounds, a volume ramp, a speed trainer and
// tap tempo.
//
// The message thread writes settings into atomics; the audio thread copies each into its
// "applied" field at the start of a block, so one block runs with one tempo, notes value, bar
// length, sound and volume. The audio thread raises three flags (beat clicked, accented beat
// clicked, tempo changed by the engine) that the interface reads and clears. No lock anywhere.
//
// All three sound pairs are decoded at construction and brought to the host rate in setup(), so
// choosing another sound while playing only switches pairs: the audio thread never decodes.
class Metronome
{
public:
    static constexpr int maxBeats = 13;
    static constexpr int minBpm = 40;
    static constexpr int maxBpm = 300;
    static constexpr int numSounds = 3;
    static constexpr int tapHistorySize = 5;
    static constexpr int tapsNeededForBpm = 2;

    Metronome();
    ~Metronome();

    // Preparation (no block runs): brings every sound to the host rate. The block size is unused.
    void setup (double sampleRate, int blockSize);

    // Audio thread.
    void process (juce::AudioBuffer<float>& buffer);
    void processTapTempo (juce::AudioBuffer<float>& buffer);

    // Message thread: settings.
    void startPlaying();
    void stopPlaying();
    void setBpm (int newBpm);
    void setNumberOfBeats (int newNumberOfBeats);
    void switchNotesValue();
    void switchDotAccent (int index);
    void switchChosenSound();
    void setTrainerJumpValue (int value) { trainerJumpValue.store (value); }
    void setTrainerIntervalValue (int value) { trainerIntervalValue.store (value); }
    void setTrainerIsOn (bool shouldBeOn);
    void setGainValue (float gainDb) { gainValue.store (gainDb); }
    void clickTapTempo();
    void stopTapTempo();

    // Queries.
    bool getIsPlaying() const noexcept { return isPlaying.load(); }
    int getBpm() const noexcept { return bpm.load(); }
    int getNumberOfBeats() const noexcept { return numberOfBeats.load(); }
    int getNotesValue() const noexcept { return notesValue.load(); }
    bool getDotAccent (int index) const noexcept;
    int getChosenSound() const noexcept { return chosenSound.load(); }
    int getTrainerJumpValue() const noexcept { return trainerJumpValue.load(); }
    int getTrainerIntervalValue() const noexcept { return trainerIntervalValue.load(); }
    bool getTrainerIsOn() const noexcept { return trainerIsOn.load(); }
    bool getIsTappingTempo() const noexcept { return isTappingTempo.load(); }
    int getCurrentBeat() const noexcept { return publishedBeat.load(); }
    // The volume of the last processed block.
    float getGainValue() const noexcept { return appliedGainDb.load(); }
    double getSampleRate() const noexcept { return sampleRate; }
    // True once an interface has set a tempo: a window built later shows the engine's tempo
    // instead of pushing its own starting value into it.
    bool hasTempoBeenSet() const noexcept { return tempoWasSet.load(); }

    // Read and clear.
    bool getIsCurrentlyClicking() noexcept { return isCurrentlyClicking.exchange (false); }
    bool getIsCurrentlyClickingAccent() noexcept { return isCurrentlyClickingAccent.exchange (false); }
    bool getNeedsBpmUpdate() noexcept { return needsBpmUpdate.exchange (false); }

    // Clicks per beat of a notes value: quarter 1, eighth 2, sixteenth 4, triplet 3.
    static int clicksPerBeat (int notesValue) noexcept;

    // The click or accent sound of a pair as the audio thread plays it, at the host rate.
    const CendraBuffer& getSound (int pair, bool accent) const noexcept;

private:
    void loadMetronomeSound (int sound);
    void updateClickPeriod();
    static void addTail (juce::AudioBuffer<float>& buffer, const CendraBuffer& sound, int& position);

    struct SoundPair
    {
        juce::AudioBuffer<float> clickSource, accentSource;
        double clickSourceRate = 44100.0, accentSourceRate = 44100.0;
        CendraBuffer clickBuffer, accentBuffer;
    };
    std::array<SoundPair, numSounds> sounds;
    const CendraBuffer* clickBuffer = nullptr;
    const CendraBuffer* accentBuffer = nullptr;

    double sampleRate = 44100.0;
    std::atomic<bool> isPlaying { false };
    bool timingDirty = false;
    std::atomic<bool> needsBpmUpdate { false };
    int appliedNotesValue = 0;
    std::atomic<int> notesValue { 0 };
    std::array<std::atomic<bool>, maxBeats> dotAccents {};
    int appliedBpm = 60;
    int appliedNumberOfBeats = 4;
    std::atomic<int> bpm { 60 };
    std::atomic<bool> tempoWasSet { false };
    std::atomic<int> numberOfBeats { 4 };
    int clickPosition = 0, accentPosition = 0;
    int samplesPerClick = 0;
    float samplesPerClickFraction = 0.0f;
    float fractionAccumulator = 0.0f;
    int samplesSinceClick = 0;
    int appliedSound = 0;
    std::atomic<int> chosenSound { 0 };
    std::atomic<int> trainerJumpValue { 10 };
    std::atomic<int> trainerIntervalValue { 1 };
    std::atomic<bool> trainerIsOn { false };
    std::atomic<float> appliedGainDb { 0.0f };
    std::atomic<float> gainValue { 0.0f };
    float previousGainDb = 0.0f;
    int currentBeat = 0;
    std::atomic<int> publishedBeat { 0 };
    std::atomic<int> trainerBarCount { 0 };
    std::atomic<int> trainerClickCount { 0 };
    int clickOffset = 0;
    bool clickDeferred = false;
    std::atomic<bool> startPending { false };
    std::array<std::atomic<int>, tapHistorySize> tapHistory {};
    std::atomic<int> intervalsInMean { 1 };
    std::atomic<int> tapIntervalCounter { 0 };
    std::atomic<int> tapCount { 0 };
    std::atomic<bool> isTappingTempo { false };
    std::atomic<bool> tapPending { false };
    std::atomic<bool> tapIntervalRunning { false };
    std::array<int, 3> subdivisionCount {};
    bool soundReloaded = false;
    std::atomic<bool> isCurrentlyClicking { false };
    std::atomic<bool> isCurrentlyClickingAccent { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Metronome)
};
