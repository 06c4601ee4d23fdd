#pragma once

// The face of the chromatic tuner inside the tuner window: the panel picture, the nearest note's
// name as a picture, an arc of 21 LEDs spanning -50 to +50 cents in steps of 5, and a red arrow
// while the note is within 1.5 cents. It also carries the window's mute toggle and reference-pitch
// control and passes their changes on through the four callbacks.
//
// The editor hands it a pitch about 30 times a second (setNote; -1 for none). The note and its
// deviation are worked out against the display's own copy of the reference pitch; its 60 Hz timer
// then moves the shown deviation smoothly towards the new one, and repaints only while it moves.
// Message thread only.
class TunerComponent : public FloatPrecisionComponent, public juce::Timer
{
public:
    static constexpr int numDiodes = 21;
    static constexpr int framesPerDiode = 4; // unlit, then three brightnesses

    // The tuner reads no parameter; the state is taken so the window can be built like the others.
    explicit TunerComponent (juce::AudioProcessorValueTreeState& parameterState);
    ~TunerComponent() override;

    // hz > 0: a pitch to show; anything else: no note.
    void setNote (float hz);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // The brightness weight of each diode at the shown deviation (0 unlit, 1 full), and the
    // arrow's opacity (0 when hidden): what paintOverChildren draws.
    std::array<float, numDiodes> getDiodeWeights() const;
    float getArrowOpacity() const;

    // A pitch s semitones from the reference: the nearest semitone (halves rounded away from the
    // reference), the deviation from it in cents (-50..50), and its note index, which is below 0
    // for notes more than 41 semitones below the reference.
    struct Reading
    {
        int nearest;
        float cents;
        int noteIndex;
    };
    static Reading readSemitones (double s) noexcept;

    // Rounds halves away from zero (std::round does).
    static int roundHalfAwayFromZero (float x) noexcept { return (int) std::round (x); }

    std::function<void (bool)> muteButtonClicked = [] (bool) {};
    std::function<void (float)> onFineTuneValueChange = [] (float) {};
    // Offered for a smoothing-time and a confirmation-count control; no control of this window
    // calls them.
    std::function<void (float)> onSmoothingTimeChange = [] (float) {};
    std::function<void (int)> onConfirmationThresholdChange = [] (int) {};

    juce::Image backgroundImage, arrowImage;
    juce::Rectangle<float> diodeArea { 0.0f, 0.0f, 1.0f, 1.0f };
    juce::Rectangle<float> backgroundBounds { 0.0f, 0.0f, 1.0f, 1.0f };
    TunerLookAndFeel lookAndFeel;
    TunerMuteButton muteButton;
    FineTuneSliderExtended fineTuneSlider;
    juce::SharedResourcePointer<TunerComponentNames> names;

    juce::String noteName { "-" };
    float referencePitch = 440.0f;
    bool isResting = true;
    std::array<juce::Rectangle<float>, numDiodes> diodeBounds {};
    const std::array<juce::String, 12> noteNames { "E", "F", "Fsharp", "G", "Gsharp", "A", "Asharp", "B", "C", "Csharp", "D", "Dsharp" };
    juce::Image currentNoteImage;
    std::array<juce::Image, 12> noteImages;
    float displayedCents = -50.0f;
    float previousDisplayedCents = -50.0f;
    float targetCents = -50.0f;
    float riseTime = 0.18f;
    float fallTime = 0.64f;
    float restFallTime = 0.25f;

    // Frame k of diode i, cut once from its strip (null when the strip is missing or too short).
    std::array<std::array<juce::Image, framesPerDiode + 1>, numDiodes> diodeFrames;

private:
    // A picture drawn stretched into a fixed rectangle, kept already scaled to the display's
    // pixels: each repaint then copies pixels instead of resampling the large original again.
    // Rebuilt when the picture, the rectangle or the display scale changes.
    struct ScaledPicture
    {
        void draw (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area, float opacity = 1.0f);

        juce::Image source, scaled;
        juce::Rectangle<float> scaledFor;
        juce::Rectangle<int> pixelArea;
        float scale = 0.0f;
    };

    // What the overlay last showed; a change asks for a repaint of the parts that differ only, so
    // a held note costs the repaint of two diodes rather than of the whole face.
    struct Shown
    {
        std::array<float, numDiodes> diodes {};
        float arrow = 0.0f;
        juce::Image note;
    };

    void drawDiodeFrame (juce::Graphics& g, int diode, int frame, float opacity);
    juce::Rectangle<float> getArrowBounds() const;
    juce::Rectangle<float> getNoteBounds() const;
    juce::Image getNoteImageOnShow() const;
    void repaintWhatChanged();
    void repaintArea (juce::Rectangle<float> area);

    Shown shown;
    ScaledPicture scaledBackground, scaledArrow, scaledNote;
    std::array<std::array<ScaledPicture, framesPerDiode>, numDiodes> scaledDiodeFrames;
};
