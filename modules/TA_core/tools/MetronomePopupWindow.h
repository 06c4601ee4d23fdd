#pragma once

// The metronome's control panel: tempo as a number, a fader and minus/plus buttons, start and
// stop, tap tempo, beats per bar with accent dots, and the round buttons for note value, speed
// trainer, sound and volume. Every user action leaves through one of its callbacks with the value
// already inside its range; the editor writes the engine's state back into the widgets.
class MetronomePopupWindow : public TAPopupWindow
{
public:
    static constexpr int minBpm = 40;
    static constexpr int maxBpm = 300;
    static constexpr int minBeats = 2;
    static constexpr int maxBeats = 13;
    static constexpr double minVolumeDb = -24.0;
    static constexpr double maxVolumeDb = 12.0;

    MetronomePopupWindow();

    void addComponents() override;
    void placeComponents() override;
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Beats minus and plus enabled inside 2..13; the beat-count label shows numberOfBeats.
    void refreshBeatsButtons();
    // Hides the volume slider and clears the volume button's highlight, when it is showing.
    void closeVolumeSlider();

    std::function<void()> backgroundClicked = [] {};
    std::function<void()> tapTempoButtonClicked = [] {};
    std::function<void()> noteButtonClicked = [] {};
    std::function<void()> trainerButtonClicked = [] {};
    std::function<void()> soundButtonClicked = [] {};
    std::function<void()> volumeButtonClicked = [] {};
    std::function<void()> playButtonClicked = [] {};
    std::function<void()> pauseButtonClicked = [] {};
    std::function<void (int)> bpmSliderValueChanged = [] (int) {};
    std::function<void (int)> beatsButtonClicked = [] (int) {};
    std::function<void (int)> accentDotClicked = [] (int) {};
    std::function<void (float)> volumeValueChanged = [] (float) {};

    juce::SharedResourcePointer<MetronomeFonts> metronomeFonts;
    juce::SharedResourcePointer<MetronomeColors> metronomeColours;

    int numberOfBeats = 4;

    CendraCentredLabel bpmCaptionLabel { "bpmTextLabel", "BPM" };
    MetronomeVerticalTextSlider bpmTextSlider { minBpm, maxBpm, 120, 3 };
    CendraCentredLabel bpmValueLabel { "bpmValueLabel", "---" };
    MetronomeTapTempoButton tapTempoButton;
    MetronomePopupPlayButton playButton;
    MetronomePopupPauseButton pauseButton;
    MetronomeBpmHorizontalSlider bpmSlider;
    MetronomePopupMinusButton bpmMinusButton;
    MetronomePopupPlusButton bpmPlusButton;
    MetronomePopupDotsComponent dotsComponent;
    CendraCentredLabel beatsLabel { "beatsLabel", "_" };
    CendraCentredLabel beatsCaptionLabel { "beatsTxtLabel", "BEATS" };
    MetronomePopupMinusButton beatsMinusButton;
    MetronomePopupPlusButton beatsPlusButton;
    MetronomeNoteButton noteButton;
    MetronomeTrainerButton trainerButton;
    MetronomeSoundButton soundButton;
    MetronomeVolumeButton volumeButton;
    MetronomePopupSlider volumeSlider;

private:
    void setAccessibilityTexts();
    void setLambdas();
    // The fader moved by `delta` BPM from its whole-number value; the fader keeps it in range.
    void nudgeTempo (int delta);
};
