#pragma once

// The metronome's control panel. Every user action leaves through one of its callbacks; the
// editor writes the engine's state back into the widgets.
class MetronomePopupWindow : public TAPopupWindow
{
public:
    MetronomePopupWindow();

    void addComponents() override;
    void placeComponents() override;
    void mouseUp (const juce::MouseEvent&) override { backgroundClicked(); }

    // Beats minus and plus enabled inside 2..13; the beat-count label shows numberOfBeats.
    void refreshBeatsButtons();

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

    int numberOfBeats = 4;

    FloatPrecisionTextButton tapTempoButton;
    MetronomePopupPlayButton playButton;
    MetronomePopupPauseButton pauseButton;
    MetronomeBpmHorizontalSlider bpmSlider;
    MetronomePopupDotsComponent dotsComponent;
    CendraCentredLabel beatsLabel { "beatsLabel", "_" };
    FloatPrecisionTextButton beatsMinusButton;
    FloatPrecisionTextButton beatsPlusButton;
    MetronomeNoteButton noteButton;
    MetronomeTrainerButton trainerButton;
    MetronomeSoundButton soundButton;
    MetronomeVolumeButton volumeButton;
    MetronomePopupSlider volumeSlider;

private:
    void setLambdas();
};
