#pragma once

// The small widgets of the metronome and speed-trainer pop-ups. Owners configure them through
// public members and plain setters; the widgets keep only display state and draw inside their
// float bounds, so every proportion is a fraction of localFloatBounds.

// The metronome's images by logical name ("metronome", "metronome_hover", "metronome_active_right",
// "metronome_active_left", "FaderHandle", "FaderHoverHandle"), decoded once and cached; any other
// name gives an invalid image.
juce::Image getMetronomeImageFromAssets (const char* name);

// A number dragged vertically. It draws nothing itself: an attached label under it shows the value
// and turns into a digits-only editor on a double-click.
class MetronomeVerticalTextSlider : public FloatPrecisionMinimalSlider
{
public:
    MetronomeVerticalTextSlider (int minimum, int maximum, int initialValue, int numberOfDigits);

    // The label shows the value and edits it; it must outlive this slider's callbacks.
    void attachValueLabel (CendraLabel* label);

    // The typed text as a value of this slider: digits only, empty is 0, clamped to the range.
    int valueForText (const juce::String& text) const;

    void paint (juce::Graphics&) override {}
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    std::function<void()> onDoubleClick = [] {};
    std::function<void()> onMouseEnter = [] {};
    std::function<void()> onMouseExit = [] {};
    std::function<void()> onMouseDown = [] {};
    std::function<void()> onMouseUp = [] {};
    std::function<void()> onValueChangeExtra = [] {};

    juce::SharedResourcePointer<MetronomeFonts> fonts;
    juce::SharedResourcePointer<MetronomeColors> colours;
    const int minimum, maximum, initialValue, numberOfDigits;
};

class MetronomeTapTempoButton : public FloatPrecisionTextButton
{
public:
    MetronomeTapTempoButton() { setName ("tap tempo button"); }
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::SharedResourcePointer<MetronomeColors> colours;
    juce::SharedResourcePointer<MetronomeFonts> fonts;
};

class MetronomePopupPlayButton : public FloatPrecisionTextButton
{
public:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::SharedResourcePointer<MetronomeColors> colours;
};

class MetronomePopupPauseButton : public FloatPrecisionTextButton
{
public:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::SharedResourcePointer<MetronomeColors> colours;
};

class MetronomePopupMinusButton : public FloatPrecisionTextButton
{
public:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

protected:
    juce::Colour barColour (bool highlighted, bool down) const;
    juce::SharedResourcePointer<MetronomeColors> colours;
};

class MetronomePopupPlusButton : public MetronomePopupMinusButton
{
public:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

// Lets a fader's mouse mapping follow its own drawing: the framework maps a press between the
// ends of the track less the thumb radius, which here is the drawn handle's half width.
class MetronomeFaderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit MetronomeFaderLookAndFeel (float handleWidthToHeight) : handleFraction (0.5f * handleWidthToHeight) {}
    int getSliderThumbRadius (juce::Slider& slider) override { return juce::roundToInt (handleFraction * (float) slider.getHeight()); }

private:
    const float handleFraction;
};

// The tempo fader: a groove and the handle image, which shows its hover picture while the mouse
// is over it or dragging.
class MetronomeBpmHorizontalSlider : public FloatPrecisionHorizontalSlider
{
public:
    MetronomeBpmHorizontalSlider();
    ~MetronomeBpmHorizontalSlider() override { setLookAndFeel (nullptr); }
    void paint (juce::Graphics& g) override;

    juce::Image handleImage, hoverHandleImage;

private:
    juce::SharedResourcePointer<MetronomeColors> colours;
    MetronomeFaderLookAndFeel faderLook { 1.0f }; // the handle is a square as tall as the fader
};

// The metronome's volume fader: a white track with a downward triangle as its knob.
class MetronomePopupSlider : public FloatPrecisionHorizontalSlider
{
public:
    MetronomePopupSlider()
    {
        knob.preallocateSpace (12);
        setLookAndFeel (&knobLook);
    }
    ~MetronomePopupSlider() override { setLookAndFeel (nullptr); }
    void paint (juce::Graphics& g) override;

private:
    juce::Path knob;
    MetronomeFaderLookAndFeel knobLook { 0.55f }; // the knob is 0.55 of the height wide
};

// One accent dot: an outer ring with an accent sign when accented, a filled disc on the current
// beat, an inner ring otherwise.
class MetronomeClickIndicator : public FloatPrecisionTextButton
{
public:
    explicit MetronomeClickIndicator (bool accented) : isAccented (accented) {}

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    bool isCurrent = false;
    bool isAccented = false;

private:
    juce::SharedResourcePointer<MetronomeColors> colours;
    juce::SharedResourcePointer<MetronomeFonts> fonts;
};

// The row of accent dots: numberOfDots of the 13 are shown, centred, with the size and gap that
// 13 dots would have; activeDot is the current beat.
class MetronomePopupDotsComponent : public FloatPrecisionComponent
{
public:
    static constexpr int maxDots = 13;

    MetronomePopupDotsComponent();

    void refreshDotsVisibility();
    // Highlights activeDot alone (dot 0 when activeDot is beyond the shown dots).
    void resetActiveDots();
    void setNoActiveDot();
    void setAccessibilityTexts();
    void resized() override;

    std::function<void (int)> accentDotClicked = [] (int) {};

    juce::SharedResourcePointer<TAComponentNames> componentNames;
    std::vector<std::unique_ptr<MetronomeClickIndicator>> indicators;
    std::array<MetronomeClickIndicator*, maxDots> dots {};
    int numberOfDots = 4;
    int activeDot = 0;
    float dotHeight = 0.0f, dotWidth = 0.0f, dotTop = 0.0f, gap = 0.0f;
};

// Round button of the pop-up's lower row: its icon, with the hover frame over it while hovered or
// pressed. resetIcon picks the icon from the button's state.
class MetronomePopupCircleTextButton : public FloatPrecisionTextButton
{
public:
    MetronomePopupCircleTextButton();

    virtual void resetIcon() {}
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // The resource the icon was last made from (empty before the first resetIcon).
    const juce::String& getIconName() const noexcept { return iconName; }

    bool isActive = false;

protected:
    void setIcon (const juce::String& resourceName);

    std::unique_ptr<juce::Drawable> hoverFrame;
    std::unique_ptr<juce::Drawable> icon;
    juce::String iconName;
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

// The speed trainer's on/off box, with a tick while on.
class MetronomeTrainerTickToggleButton : public FloatPrecisionToggleButton
{
public:
    MetronomeTrainerTickToggleButton() { tick.preallocateSpace (12); }
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override;

private:
    juce::Path tick;
    juce::SharedResourcePointer<MetronomeColors> colours;
};
