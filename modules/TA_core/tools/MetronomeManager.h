#pragma once

// The message-thread side of the metronome: a 60 Hz timer that turns the engine's flags into the
// interface's callbacks, closes a tap-tempo sequence after about 2 s without a tap, and forwards
// the interface's settings. Without an engine (the plug-in) every operation does nothing and
// every query answers its default.
class MetronomeManager : public juce::Timer
{
public:
    static constexpr int timerHz = 60;
    static constexpr int tapIdleTicksLimit = 120; // about 2 s at 60 Hz

    MetronomeManager();
    ~MetronomeManager() override;

    // The processor's engine; not owned (the processor outlives the editor).
    void setup (Metronome* engine) { metronome = engine; }

    std::function<void (int beat)> onMetronomeClick = [] (int) {};
    std::function<void (int beat)> onMetronomeClickAccent = [] (int) {};
    std::function<void (int bpm)> onBpmUpdate = [] (int) {};

    void startMetronome();
    void stopMetronome();
    bool getIsMetronomePlaying() const;
    void setBpm (int newBpm);
    int getBpm() const;
    void setNumberOfBeats (int n);
    int getNumberOfBeats() const;
    void switchNotesValue();
    int getNotesValue() const;
    void switchDotAccent (int index);
    bool getDotAccent (int index) const;
    void switchChosenSound();
    int getChosenSound() const;
    void setTrainerJumpValue (int value);
    int getTrainerJumpValue() const;
    void setTrainerIntervalValue (int value);
    int getTrainerIntervalValue() const;
    void setTrainerIsOn (bool shouldBeOn);
    bool getTrainerIsOn() const;
    void setGainValue (float gainDb);
    float getGainValue() const;
    void clickTapTempo();
    // Whether an interface has set the engine's tempo before (false without an engine).
    bool hasTempoBeenSet() const;

    // One tick of the 60 Hz timer; public so the interface's tests can drive it.
    void timerCallback() override;


private:
    Metronome* metronome = nullptr;
    int tapIdleTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeManager)
};
