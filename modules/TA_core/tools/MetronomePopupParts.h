#pragma once

// The small widgets of the metronome and speed-trainer pop-ups. Owners configure them through
// public members and plain setters; the widgets keep only display state.

class MetronomePopupPlayButton : public FloatPrecisionTextButton
{
public:
    MetronomePopupPlayButton() { setName ("Start"); }
};

class MetronomePopupPauseButton : public FloatPrecisionTextButton
{
public:
    MetronomePopupPauseButton() { setName ("Stop"); }
};

class MetronomeBpmHorizontalSlider : public FloatPrecisionHorizontalSlider
{
public:
    MetronomeBpmHorizontalSlider()
    {
        setRange (40.0, 300.0, 0.0);
        setValue (120.0, juce::sendNotificationAsync);
    }
};

// The metronome's volume fader, -24..12 dB.
class MetronomePopupSlider : public FloatPrecisionHorizontalSlider
{
public:
    MetronomePopupSlider()
    {
        setRange (-24.0, 12.0, 0.0);
        setValue (0.0, juce::dontSendNotification);
    }
};

// One accent dot.
class MetronomeClickIndicator : public FloatPrecisionTextButton
{
public:
    explicit MetronomeClickIndicator (bool accented) : isAccented (accented) {}

    void paintButton (juce::Graphics& g, bool, bool) override;

    bool isCurrent = false;
    bool isAccented = false;
};

// The row of accent dots: numberOfDots of the 13 are shown, activeDot is the current beat.
class MetronomePopupDotsComponent : public FloatPrecisionComponent
{
public:
    static constexpr int maxDots = 13;

    MetronomePopupDotsComponent();

    void refreshDotsVisibility();
    // Highlights activeDot alone.
    void resetActiveDots();
    void setNoActiveDot();
    void resized() override;

    std::function<void (int)> accentDotClicked = [] (int) {};

    std::vector<std::unique_ptr<MetronomeClickIndicator>> indicators;
    std::array<MetronomeClickIndicator*, maxDots> dots {};
    int numberOfDots = 4;
    int activeDot = 0;
};

// Round button of the pop-up's lower row; resetIcon redraws its icon from its state.
class MetronomePopupCircleTextButton : public FloatPrecisionTextButton
{
public:
    virtual void resetIcon() {}
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    bool isActive = false;

protected:
    std::unique_ptr<juce::Drawable> icon;
};

class MetronomeNoteButton : public MetronomePopupCircleTextButton
{
public:
    MetronomeNoteButton() { resetIcon(); }
    void resetIcon() override;
    int index = 0;
};

class MetronomeTrainerButton : public MetronomePopupCircleTextButton
{
public:
    MetronomeTrainerButton() { resetIcon(); }
    void resetIcon() override;
    bool trainerIsRunning = false;
};

class MetronomeSoundButton : public MetronomePopupCircleTextButton
{
public:
    MetronomeSoundButton() { resetIcon(); }
    void resetIcon() override;
    int index = 0;
};

class MetronomeVolumeButton : public MetronomePopupCircleTextButton
{
public:
    MetronomeVolumeButton() { resetIcon(); }
    void resetIcon() override;
};

class MetronomeTrainerTickToggleButton : public FloatPrecisionToggleButton
{
};
