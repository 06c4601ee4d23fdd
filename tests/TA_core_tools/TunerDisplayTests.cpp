// The tuner's face and window on their own: note and cents against the reference pitch, the LED
// arc and the in-tune arrow, the smoothing of the shown deviation, the reference-pitch control
// (typed values, keys, arrows), the mute toggle, the pictures and the pop-up's settings.
#include <gtest/gtest.h>
#include <TorvaneProcessor.h>
#include <BareProcessor.h>
#include <ImageChecks.h>
#include <MessageLoop.h>

#include <cmath>

namespace
{
using ta::test::dispatchPendingMessages;

// TunerComponent needs a parameter state, and the state needs a processor. Members are built in
// declaration order, so the processor exists before the state is constructed.
struct ParameterHolder
{
    ta::test::BareProcessor processor;
    juce::AudioProcessorValueTreeState state { processor, nullptr, "PARAMETERS", {} };
};

// A tuner face at the pop-up's size for a 1000-pixel-wide editor.
struct Face
{
    Face()
    {
        // 301.69 = 1000 × 0.30169, the content proportion that the pop-up window reports further
        // down.
        face.setBoundsFloat (0.0f, 0.0f, 1000.0f, 301.69f);
    }

    // Shows a note: arms the display, then sets the note.
    void show (float hz)
    {
        // From rest, the first call only arms the display. The second call shows the note, as the
        // first display test confirms.
        face.setNote (hz);
        face.setNote (hz);
    }

    // Runs the 60 Hz timer until the shown value has reached the target (at most 10 s of ticks).
    int settle()
    {
        int ticks = 0;
        // The loop ends on exact equality, which depends on the timer snapping to the target once
        // within 0.01 cents. It is capped at 600 ticks, which is 10 s at 60 ticks a second.
        while (face.displayedCents != face.targetCents && ticks < 600)
        {
            face.timerCallback();
            ++ticks;
        }
        // Returning the tick count lets a test check that the shown value actually had to move.
        return ticks;
    }

    ParameterHolder parameters;
    // parameters is declared first, so its state exists when the face is constructed from it.
    TunerComponent face { parameters.state };
};

float hzAt (float reference, double semitones)
{
    // Equal-tempered steps from the reference. For example, 440 Hz at −29 semitones gives 440 ×
    // 2^(−29/12) ≈ 82.41 Hz.
    return (float) (reference * std::pow (2.0, semitones / 12.0));
}

TEST (TunerDisplay, StartsAtRestAndTheFirstPitchOnlyArmsIt)
{
    Face f;
    auto& t = f.face;
    EXPECT_TRUE (t.isResting);
    EXPECT_EQ (t.noteName, "-");
    EXPECT_FALSE (t.currentNoteImage.isValid());
    // −50 cents is the left end of the arc, where the display rests.
    EXPECT_EQ (t.displayedCents, -50.0f);
    EXPECT_EQ (t.targetCents, -50.0f);
    EXPECT_EQ (t.getArrowOpacity(), 0.0f);
    for (auto w : t.getDiodeWeights())
        EXPECT_EQ (w, 0.0f);
    EXPECT_TRUE (t.isTimerRunning());
    // A 16 ms interval is 1000 / 60 truncated to a whole millisecond.
    EXPECT_EQ (t.getTimerInterval(), 16); // 60 Hz

    t.setNote (440.0f);
    EXPECT_FALSE (t.isResting);
    EXPECT_EQ (t.noteName, "-");
    EXPECT_FALSE (t.currentNoteImage.isValid());
    EXPECT_EQ (t.displayedCents, -50.0f);
    EXPECT_NEAR (t.targetCents, 0.0f, 1.0e-3f);

    t.setNote (440.0f);
    EXPECT_EQ (t.noteName, "A");
    EXPECT_TRUE (t.currentNoteImage.isValid());
    // Note pictures start at E, so A is index 5: E, F, F♯, G, G♯, A.
    EXPECT_EQ (t.currentNoteImage, t.noteImages[5]);
}

TEST (TunerDisplay, NoteNameAndCentsAgainstTheReference)
{
    struct Case
    {
        float reference, hz;
        const char* name;
        float cents;
    };
    // Cents are 1200 × log2 of the pitch over the nearest note. For example, 452 against 440 gives
    // 1200 × log2(1.02727) ≈ 46.6, and 440 against 432 gives ≈ 31.77.
    const Case cases[] = {
        { 440.0f, 440.0f, "A", 0.0f },
        { 440.0f, 466.16f, "Asharp", 0.0f },
        { 440.0f, 452.0f, "A", 46.6f },
        { 440.0f, 428.0f, "A", -47.87f },
        { 440.0f, hzAt (440.0f, -29.0), "E", 0.0f },
        { 440.0f, hzAt (440.0f, -34.0), "B", 0.0f },
        { 440.0f, 1318.51f, "E", 0.0f },
        { 440.0f, 415.30f, "Gsharp", 0.0f },
        { 432.0f, 432.0f, "A", 0.0f },
        { 432.0f, 440.0f, "A", 31.77f },
        { 400.0f, 329.63f, "Fsharp", -34.98f },
        { 480.0f, 110.0f, "G", 49.37f },
        // Exactly at the half: away from the reference.
        { 440.0f, hzAt (440.0f, 0.5 + 1.0e-5), "Asharp", -50.0f },
        { 440.0f, hzAt (440.0f, -0.5 - 1.0e-5), "Gsharp", 50.0f },
        { 440.0f, hzAt (440.0f, 0.5 - 1.0e-4), "A", 49.99f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.hz) + " Hz against " + juce::String (c.reference));
        Face f;
        f.face.referencePitch = c.reference;
        // Arming with the reference itself means the second call is the one that sets the name.
        f.face.setNote (c.reference); // arms
        f.face.setNote (c.hz);
        EXPECT_EQ (f.face.noteName, c.name);
        EXPECT_NEAR (f.face.targetCents, c.cents, 0.02f);
    }
}

TEST (TunerDisplay, SemitonesRoundAwayFromTheReferenceAndFarBelowItThereIsNoNote)
{
    struct Case
    {
        double semitones;
        int nearest;
        float cents;
        int noteIndex;
    };
    // At exactly half a semitone, the nearest note is the one away from zero, and the cents take
    // the opposite sign: 0.5 gives +1 and −50. Every index in this table equals (nearest + 5)
    // modulo 12 with a truncating remainder: −41 + 5 = −36 gives 0, −42 + 5 = −37 gives −1, and
    // −53 + 5 = −48 gives 0.
    const Case cases[] = {
        { 0.0, 0, 0.0f, 5 },       { 0.5, 1, -50.0f, 6 },    { -0.5, -1, 50.0f, 4 },    { 0.466, 0, 46.6f, 5 },
        { 1.0, 1, 0.0f, 6 },       { 12.0, 12, 0.0f, 5 },    { -5.0, -5, 0.0f, 0 },     { -29.0, -29, 0.0f, 0 },
        { -41.0, -41, 0.0f, 0 },   { -41.5, -42, 50.0f, -1 }, { -42.0, -42, 0.0f, -1 }, { -53.0, -53, 0.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.semitones);
        const auto r = TunerComponent::readSemitones (c.semitones);
        EXPECT_EQ (r.nearest, c.nearest);
        EXPECT_NEAR (r.cents, c.cents, 1.0e-3f);
        EXPECT_EQ (r.noteIndex, c.noteIndex);
    }
}

TEST (TunerDisplay, APitchBelowTheLowestNoteKeepsTheNameButMovesTheTarget)
{
    Face f;
    f.face.referencePitch = 480.0f;
    f.show (480.0f);
    ASSERT_EQ (f.face.noteName, "A");
    const auto image = f.face.currentNoteImage;

    // This falls at −42 semitones, where readSemitones gives index −1. The name and picture keep
    // their previous values, but the target still follows the new pitch.
    f.face.setNote (43.0f); // 42 semitones below, 21 cents sharp of it
    EXPECT_EQ (f.face.noteName, "A");
    EXPECT_EQ (f.face.currentNoteImage, image);
    EXPECT_NEAR (f.face.targetCents, 100.0f * (12.0f * std::log2 (43.0f / 480.0f) + 42.0f), 1.0e-3f);
}

TEST (TunerDisplay, InTuneNoteSettlesOnTheMiddleDiodeWithTheArrow)
{
    Face f;
    f.show (440.0f);
    EXPECT_GT (f.settle(), 0);
    EXPECT_EQ (f.face.displayedCents, f.face.targetCents);
    EXPECT_NEAR (f.face.displayedCents, 0.0f, 1.0e-3f);

    const auto w = f.face.getDiodeWeights();
    // Diode 10 is the middle one of the 21, at 0 cents. Each step along the arc is 5 cents, from
    // −50 at diode 0 to +50 at diode 20.
    for (int i = 0; i < TunerComponent::numDiodes; ++i)
        EXPECT_NEAR (w[(size_t) i], i == 10 ? 1.0f : 0.0f, 1.0e-3f) << "diode " << i;
    EXPECT_EQ (f.face.getArrowOpacity(), 1.0f);

    // Once settled, a tick changes nothing.
    const auto before = f.face.displayedCents;
    // Once the shown value equals the target, a tick moves it no further.
    f.face.timerCallback();
    EXPECT_EQ (f.face.displayedCents, before);
}

TEST (TunerDisplay, SharpNoteLightsTheLastTwoDiodes)
{
    Face f;
    f.show (452.0f);
    f.settle();
    EXPECT_NEAR (f.face.displayedCents, 46.6f, 0.02f);
    const auto w = f.face.getDiodeWeights();
    // 46.6 cents is position 10 + 46.6 / 5 = 19.32, so diode 19 gets 0.68 and diode 20 gets the
    // remaining 0.32.
    EXPECT_NEAR (w[19], 0.68f, 0.01f);
    EXPECT_NEAR (w[20], 0.32f, 0.01f);
    // Brightness is 6 × weight, with 3 as the highest frame. 6 × 0.68 = 4.08 reaches the cap, and
    // 6 × 0.32 = 1.92 falls between the second and third frames.
    EXPECT_GE (6.0f * w[19], 3.0f);                      // full brightness
    EXPECT_NEAR (std::min (3.0f, 6.0f * w[20]), 1.9f, 0.1f); // between the second and third frame
    EXPECT_EQ (f.face.getArrowOpacity(), 0.0f);
}

TEST (TunerDisplay, DiodeWeightsAndArrowOpacityFollowTheShownDeviation)
{
    struct Case
    {
        float cents;
        std::vector<std::pair<int, float>> lit;
        float arrow;
    };
    // Weights split linearly between the two diodes around position 10 + cents / 5. For example,
    // −49 cents is position 0.2, giving 0.8 and 0.2. −50 is the rest position and lights nothing,
    // while +50 fully lights diode 20.
    const Case cases[] = {
        { 0.0f, { { 10, 1.0f } }, 1.0f },
        { 0.8f, { { 10, 0.84f }, { 11, 0.16f } }, 1.0f },
        { -0.8f, { { 10, 0.84f }, { 9, 0.16f } }, 1.0f },
        { 1.15f, { { 10, 0.77f }, { 11, 0.23f } }, 0.575f },
        { 1.5f, { { 10, 0.7f }, { 11, 0.3f } }, 0.15f },
        { 1.6f, { { 10, 0.68f }, { 11, 0.32f } }, 0.0f },
        { -2.5f, { { 9, 0.5f }, { 10, 0.5f } }, 0.0f },
        { 2.5f, { { 11, 0.5f }, { 10, 0.5f } }, 0.0f },
        { 46.6f, { { 19, 0.68f }, { 20, 0.32f } }, 0.0f },
        { 50.0f, { { 20, 1.0f } }, 0.0f },
        { -49.0f, { { 0, 0.8f }, { 1, 0.2f } }, 0.0f },
        { -50.0f, {}, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cents);
        Face f;
        f.show (440.0f);
        // Setting the shown value directly tests the mapping without waiting on the smoothing.
        f.face.displayedCents = c.cents;
        const auto w = f.face.getDiodeWeights();
        std::array<float, TunerComponent::numDiodes> expected {};
        for (const auto& [i, weight] : c.lit)
            expected[(size_t) i] = weight;
        for (int i = 0; i < TunerComponent::numDiodes; ++i)
            EXPECT_NEAR (w[(size_t) i], expected[(size_t) i], 1.0e-4f) << "diode " << i;
        EXPECT_NEAR (f.face.getArrowOpacity(), c.arrow, 1.0e-4f);
    }

    // At rest, or with no note, nothing is lit and no arrow shows whatever the shown value.
    Face resting;
    // This face was never given a note, so it is still resting even with 0 shown.
    resting.face.displayedCents = 0.0f;
    for (auto w : resting.face.getDiodeWeights())
        EXPECT_EQ (w, 0.0f);
    EXPECT_EQ (resting.face.getArrowOpacity(), 0.0f);
}

TEST (TunerDisplay, SmoothingStepsUseTheRiseFallAndRestTimeConstants)
{
    struct Case
    {
        const char* what;
        float previous, shown, target;
        float tau;
    };
    // The rise time applies when the last step moved up, even if the target now lies below.
    // Otherwise the fall time applies. A target of −50 uses the rest time regardless of the last
    // step.
    const Case cases[] = {
        { "rose in the last step: rise time", -10.0f, -5.0f, 20.0f, 0.18f },
        { "rose, now heading down: still the rise time", -10.0f, -5.0f, -30.0f, 0.18f },
        { "fell in the last step: fall time", 0.0f, -5.0f, 20.0f, 0.64f },
        { "no move in the last step: fall time", 10.0f, 10.0f, -20.0f, 0.64f },
        { "falling to rest: rest time", -10.0f, 30.0f, -50.0f, 0.25f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Face f;
        f.show (440.0f);
        f.face.previousDisplayedCents = c.previous;
        f.face.displayedCents = c.shown;
        f.face.targetCents = c.target;
        f.face.timerCallback();
        // This is a one-pole step at 60 ticks a second. For example, with τ = 0.18 the factor is 1
        // − e^(−1/10.8) ≈ 0.0884, so going from −5 toward 20 moves to about −2.79.
        const auto k = 1.0f - std::exp (-1.0f / (c.tau * 60.0f));
        EXPECT_NEAR (f.face.displayedCents, c.shown + (c.target - c.shown) * k, 1.0e-4f);
        // Each tick stores the value shown before the step, so the next tick can tell whether it
        // rose.
        EXPECT_EQ (f.face.previousDisplayedCents, c.shown);
    }

    // Within 0.01 cents of the target the shown value lands on it.
    Face f;
    f.show (440.0f);
    // 10.005 is within 0.01 of 10, so the tick lands exactly on the target instead of approaching
    // it.
    f.face.displayedCents = 10.005f;
    f.face.targetCents = 10.0f;
    f.face.timerCallback();
    EXPECT_EQ (f.face.displayedCents, 10.0f);
}

TEST (TunerDisplay, SmoothingDefaults)
{
    Face f;
    EXPECT_EQ (f.face.riseTime, 0.18f);
    EXPECT_EQ (f.face.fallTime, 0.64f);
    EXPECT_EQ (f.face.restFallTime, 0.25f);
}

TEST (TunerDisplay, ALostNoteRestsOnlyOnceTheArcHasFallenBack)
{
    Face f;
    f.show (440.0f);
    f.settle();

    // Losing the note sends the target to the rest position, but resting waits for the arc to get
    // there.
    f.face.setNote (-1.0f);
    EXPECT_EQ (f.face.noteName, "-");
    EXPECT_FALSE (f.face.currentNoteImage.isValid());
    EXPECT_EQ (f.face.targetCents, -50.0f);
    EXPECT_FALSE (f.face.isResting);
    EXPECT_EQ (f.face.getArrowOpacity(), 0.0f);

    // Still far from the left end: a second "no note" does not rest yet.
    f.face.timerCallback();
    f.face.setNote (-1.0f);
    EXPECT_FALSE (f.face.isResting);

    // The fall to rest takes the 0.25 s time constant: within 1 cent after about 1 s.
    int ticks = 0;
    // With τ = 0.25, falling 50 cents to within 1 cent takes 0.25 × ln 50 ≈ 0.98 s, which is about
    // 59 ticks.
    while (std::abs (f.face.displayedCents + 50.0f) >= 1.0f && ticks < 600)
    {
        f.face.timerCallback();
        ++ticks;
    }
    EXPECT_NEAR ((float) ticks / 60.0f, 0.25f * std::log (50.0f), 0.05f);
    // With the arc now near the left end, another "no note" puts the display to rest and pins both
    // values to −50.
    f.face.setNote (-1.0f);
    EXPECT_TRUE (f.face.isResting);
    EXPECT_EQ (f.face.displayedCents, -50.0f);
    EXPECT_EQ (f.face.targetCents, -50.0f);

    // From rest the next pitch only arms the display again.
    f.face.setNote (440.0f);
    EXPECT_EQ (f.face.noteName, "-");
}

TEST (TunerDisplay, AFarJumpToAnotherNoteIsShownAtOnce)
{
    struct Case
    {
        const char* what;
        float fromHz, toHz;
        bool jumps;
    };
    // A change of note combined with a 60-cent gap between the shown value and the new target
    // makes the shown value jump to the target. A 40-cent gap, or the same note, leaves it to the
    // smoothing.
    const Case cases[] = {
        { "A +30 to B -30: another note, 60 cents apart", hzAt (440.0f, 0.3), hzAt (440.0f, 1.7), true },
        { "A +30 to Asharp -10: another note, 40 cents apart", hzAt (440.0f, 0.3), hzAt (440.0f, 0.9), false },
        { "A +30 to A -30: the same note", hzAt (440.0f, 0.3), hzAt (440.0f, -0.3), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Face f;
        f.show (c.fromHz);
        f.settle();
        const auto before = f.face.displayedCents;
        f.face.setNote (c.toHz);
        if (c.jumps)
        {
            EXPECT_NEAR (f.face.displayedCents, f.face.targetCents, 1.0e-4f);
        }
        else
        {
            EXPECT_EQ (f.face.displayedCents, before);
        }
    }
}

TEST (TunerDisplay, LaysOutTheFaceAndItsControls)
{
    Face f;
    const auto& t = f.face;
    const auto W = 1000.0f, H = 301.69f;
    // The background is 0.9776728 of the face's width, with the 2277 × 620 picture's aspect ratio:
    // 977.67 × 620 / 2277 ≈ 266.2 pixels high.
    const auto bw = 0.9776728f * W, bh = bw * 620.0f / 2277.0f;
    const auto expectRect = [] (juce::Rectangle<float> a, juce::Rectangle<float> e, const char* what)
    {
        EXPECT_NEAR (a.getX(), e.getX(), 1.0e-2f) << what;
        EXPECT_NEAR (a.getY(), e.getY(), 1.0e-2f) << what;
        EXPECT_NEAR (a.getWidth(), e.getWidth(), 1.0e-2f) << what;
        EXPECT_NEAR (a.getHeight(), e.getHeight(), 1.0e-2f) << what;
    };
    expectRect (t.backgroundBounds, { 0.5f * (W - bw), 0.083f * H, bw, bh }, "background");
    // The diode area is the background inset by 0.011 of the width on each side and 0.037 of the
    // height at the top and bottom.
    const juce::Rectangle<float> A { 0.5f * (W - bw) + 0.011f * W, 0.083f * H + 0.037f * H, bw - 0.022f * W, bh - 0.074f * H };
    expectRect (t.diodeArea, A, "diode area");
    expectRect (t.diodeBounds[0], { A.getX() + 0.093f * A.getWidth(), A.getY() + 0.614f * A.getHeight(), 0.043f * A.getWidth(), 0.114f * A.getHeight() }, "diode 0");
    expectRect (t.diodeBounds[10], { A.getX() + 0.481f * A.getWidth(), A.getY() + 0.459f * A.getHeight(), 0.044f * A.getWidth(), 0.083f * A.getHeight() }, "diode 10");
    expectRect (t.diodeBounds[20], { A.getX() + 0.87f * A.getWidth(), A.getY() + 0.611f * A.getHeight(), 0.043f * A.getWidth(), 0.114f * A.getHeight() }, "diode 20");

    // Adding the component's integer position to the positioner's float bounds gives its exact
    // rectangle in the face's coordinates, finer than getBounds.
    const auto placed = [] (const juce::Component& c, const FloatPrecisionPositioner& p) { return p.localFloatBounds.translated ((float) c.getX(), (float) c.getY()); };
    const auto mh = 0.11f * H;
    // The mute button is 2.57 times as wide as it is high, right-aligned 0.12475 of the width from
    // the face's edge.
    expectRect (placed (t.muteButton, t.muteButton), { W - 0.12475f * W - 2.57f * mh, 0.789f * H, 2.57f * mh, mh }, "mute button");
    const auto sh = 0.078f * H;
    expectRect (placed (t.fineTuneSlider, t.fineTuneSlider), { 0.13f * W, 0.805f * H, 3.8f * sh, sh }, "reference control");

    // Inside the control: the label, then the arrows stacked on its right.
    const auto& s = t.fineTuneSlider;
    // All sizes inside the control scale with its height sh. The two arrows share a column, one
    // above and one below the control's vertical middle.
    const auto fh = 0.617f * sh, bwid = 0.48889f * 0.75f * sh, bhgt = 0.375f * sh, gap = 0.3f * sh, p = 0.1f * fh;
    const auto origin = s.localFloatBounds.getPosition();
    expectRect (placed (s.valueLabel, s.valueLabel), { origin.x + p, origin.y + 0.56f * sh - 0.5f * fh, 3.8f * sh - 2.0f * gap - bwid - p, fh }, "value label");
    expectRect (placed (s.upButton, s.upButton), { origin.x + 3.8f * sh - gap - bwid, origin.y + 0.5f * sh - bhgt, bwid, bhgt }, "up arrow");
    expectRect (placed (s.downButton, s.downButton), { origin.x + 3.8f * sh - gap - bwid, origin.y + 0.5f * sh, bwid, bhgt }, "down arrow");
    EXPECT_NEAR (s.valueLabel.getFont().getHeight(), fh, 1.0e-3f);
}

// The background's printed scale stays where nothing is drawn over it: wherever a note's letter,
// the in-tune arrow or a lit diode lands, and under the mute button and the reference control,
// the background shows plain dark glass. Every note, at the face's size in a 1000- and in a
// 903-pixel-wide editor.
TEST (TunerDisplay, NothingIsDrawnOverThePrintedScale)
{
    // paint draws the background. paintOverChildren draws the note letter, the arrow and the lit
    // diodes over it.
    const auto paintOf = [] (TunerComponent& face, bool overlay)
    {
        juce::Image image (juce::Image::ARGB, face.getWidth(), face.getHeight(), true);
        juce::Graphics g (image);
        if (overlay)
            face.paintOverChildren (g);
        else
            face.paint (g);
        return image;
    };
    // The glass is at most about 0.1 bright; the print about 0.55.
    const auto isGlass = [] (juce::Colour c) { return std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) < 48; };

    // These are the face widths for a 1000- and a 903-pixel editor, both close to 0.943 of the
    // editor's width.
    for (const auto faceWidth : { 943.0f, 851.0f })
    {
        Face resting;
        resting.face.setBoundsFloat (0.0f, 0.0f, faceWidth, 0.30169f * faceWidth);
        const auto background = paintOf (resting.face, false);
        // The resting overlay is the baseline. Any pixel that differs from it in a playing face
        // was drawn by the note, the arrow or a lit diode.
        const auto unlit = paintOf (resting.face, true);

        for (const auto* control : { static_cast<juce::Component*> (&resting.face.muteButton), static_cast<juce::Component*> (&resting.face.fineTuneSlider) })
        {
            int printed = 0;
            // Every pixel of the background under each control must be glass.
            const auto area = control->getBoundsInParent().getIntersection (background.getBounds());
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    printed += isGlass (background.getPixelAt (x, y)) ? 0 : 1;
            EXPECT_EQ (printed, 0) << control->getName() << " at a face " << faceWidth << " wide";
        }

        for (int semitone = 0; semitone < 12; ++semitone)
        {
            Face f;
            f.face.setBoundsFloat (0.0f, 0.0f, faceWidth, 0.30169f * faceWidth);
            // Goes through all twelve notes of the octave starting at A 220 Hz, each exactly in
            // tune, so the arrow and the middle diode are drawn as well.
            f.show (hzAt (440.0f, semitone - 12));
            f.settle();
            ASSERT_GT (f.face.getArrowOpacity(), 0.9f);
            const auto shown = paintOf (f.face, true);

            int drawnOver = 0, covered = 0;
            for (int y = 0; y < shown.getHeight(); ++y)
                for (int x = 0; x < shown.getWidth(); ++x)
                {
                    if (ta::test::coloursNear (shown.getPixelAt (x, y), unlit.getPixelAt (x, y)))
                        continue;
                    ++covered;
                    drawnOver += isGlass (background.getPixelAt (x, y)) ? 0 : 1;
                }
            // This guards against the check passing only because the overlay drew nothing.
            EXPECT_GT (covered, 100) << "the note, arrow and lit diodes were drawn";
            EXPECT_EQ (drawnOver, 0) << f.face.noteName << " at a face " << faceWidth << " wide";
        }
    }
}

TEST (TunerDisplay, PicturesComeFromTheCacheAndMissingOnesDrawNothing)
{
    struct Case
    {
        juce::Image image;
        const char* what;
        int width, height; // 0: no picture
    };
    const Case cases[] = {
        { getTunerImageFromAssets ("TunerBackground"), "background", 2277, 620 },
        { getTunerImageFromAssets ("TunerArrow"), "arrow", 56, 64 },
        { getTunerImageFromAssets ("TunerMuteButton"), "mute sprite", 198, 154 },
        { getTunerImageFromAssets ("up_hover"), "up arrow", 48, 32 },
        { getTunerImageFromAssets ("TunerDelete"), "delete", 51, 51 },
        { getTunerNoteImageFromAssets (0), "note E", 237, 160 },
        { getTunerDiodeImageFromAssets (0), "diode 0", 100, 4 * 77 },
        { getTunerDiodeImageFromAssets (10), "diode 10", 104, 4 * 56 },
        { getTunerDiodeImageFromAssets (20), "diode 20", 100, 4 * 77 },
        { getTunerImageFromAssets ("NoSuchPicture"), "unknown name", 0, 0 },
        { getTunerImageFromAssets (nullptr), "no name", 0, 0 },
        { getTunerNoteImageFromAssets (12), "note 12", 0, 0 },
        { getTunerNoteImageFromAssets (-1), "note -1", 0, 0 },
        { getTunerDiodeImageFromAssets (21), "diode 21", 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.image.isValid(), c.width > 0);
        if (c.width > 0)
        {
            EXPECT_EQ (c.image.getWidth(), c.width);
            EXPECT_EQ (c.image.getHeight(), c.height);
        }
    }

    // Cached under the tuner's keys, so a second look-up decodes nothing.
    const auto key = ta::assets::imageCacheKey ("TunerBackground@ta_core_tuner_assets");
    EXPECT_TRUE (juce::ImageCache::getFromHashCode (key).isValid());
    // Equality with the images loaded above shows that the cache hands back the same image, not a
    // second decode.
    EXPECT_EQ (juce::ImageCache::getFromHashCode (ta::assets::imageCacheKey ("Tuner_Diode_20@ta_core_tuner_assets")), cases[8].image);
    EXPECT_EQ (juce::ImageCache::getFromHashCode (ta::assets::imageCacheKey ("Tuner_Note_0@ta_core_tuner_assets")), cases[5].image);

    // A face whose pictures are all missing still draws, showing nothing of them.
    Face f;
    f.show (440.0f);
    f.settle();
    f.face.backgroundImage = {};
    f.face.arrowImage = {};
    f.face.currentNoteImage = {};
    for (auto& frames : f.face.diodeFrames)
        for (auto& frame : frames)
            frame = {};
    // Trimming the bottom 100 of the 301 rows leaves out the controls, which start near 0.789 ×
    // 301.69 ≈ 238.
    const auto snapshot = f.face.createComponentSnapshot (f.face.getLocalBounds().withTrimmedBottom (100));
    // Sampling every seventh pixel keeps the check quick while still covering the whole face.
    for (int y = 0; y < snapshot.getHeight(); y += 7)
        for (int x = 0; x < snapshot.getWidth(); x += 7)
            ASSERT_EQ (snapshot.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST (TunerDisplay, DiodeFramesAreCutFromTheStripsByTheFrameSizeTable)
{
    Face f;
    const int widths[] = { 100, 107, 110, 110, 108, 108, 108, 104, 105, 105, 104, 105, 104, 105, 105, 108, 108, 105, 109, 109, 100 };
    // The heights are symmetric around diode 10, the smallest, and grow toward the two ends of the
    // arc.
    const int heights[] = { 77, 72, 71, 68, 66, 65, 63, 61, 59, 58, 56, 58, 59, 61, 63, 65, 66, 68, 71, 72, 77 };
    for (size_t i = 0; i < (size_t) TunerComponent::numDiodes; ++i)
    {
        SCOPED_TRACE (i);
        for (size_t k = 0; k < (size_t) TunerComponent::framesPerDiode; ++k)
        {
            EXPECT_EQ (f.face.diodeFrames[i][k].getWidth(), widths[i]);
            EXPECT_EQ (f.face.diodeFrames[i][k].getHeight(), heights[i]);
        }
        // Index framesPerDiode lies one past the last frame cut from a strip.
        EXPECT_FALSE (f.face.diodeFrames[i][(size_t) TunerComponent::framesPerDiode].isValid()); // past the strip
    }
}

//==============================================================================
// The reference-pitch control.
struct Control
{
    Control()
    {
        face.setBoundsFloat (0.0f, 0.0f, 1000.0f, 301.69f);
        // Records each value the face reports, so tests can count notifications.
        face.onFineTuneValueChange = [this] (float hz) { reported.push_back (hz); };
        slider.setValue (440.0, juce::dontSendNotification);
        // Sets both the value and the label to 440 without notifying, so reported starts empty.
        slider.setValueLabelValue (440);
    }

    // Opens the value editor as a double click does, types the text and ends the edit.
    void type (const juce::String& text)
    {
        // Opening the editor this way puts the label into edit mode. hideEditor(false) then
        // commits the typed text.
        slider.onDoubleClick();
        auto* editor = slider.valueLabel.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->selectAll();
        editor->insertTextAtCaret (text);
        slider.valueLabel.hideEditor (false);
    }

    ParameterHolder parameters;
    TunerComponent face { parameters.state };
    FineTuneSliderExtended& slider { face.fineTuneSlider };
    std::vector<float> reported;
};

TEST (TunerReferenceControl, RangeLabelAndNotification)
{
    Control c;
    EXPECT_EQ (c.slider.getMinimum(), 400.0);
    EXPECT_EQ (c.slider.getMaximum(), 480.0);
    EXPECT_EQ (c.slider.getInterval(), 1.0);
    EXPECT_EQ (c.slider.getSkewFactor(), 1.0);
    EXPECT_EQ (c.slider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_FALSE (c.slider.getSliderSnapsToMousePosition());
    EXPECT_EQ (c.slider.valueLabel.getName(), "fineTuneValueLabel");
    EXPECT_EQ (c.slider.valueLabel.getText(), "440 Hz");

    c.slider.setValue (452.0, juce::sendNotificationSync);
    EXPECT_EQ (c.slider.valueLabel.getText(), "452 Hz");
    EXPECT_EQ (c.face.referencePitch, 452.0f);
    // A synchronous setValue updates the label, the face's reference and the report within the
    // same call.
    EXPECT_EQ (c.reported, std::vector<float> { 452.0f });

    c.slider.setValueLabelValue (431);
    EXPECT_EQ (c.slider.valueLabel.getText(), "431 Hz");
    EXPECT_EQ (c.reported.size(), 1u); // the label alone notifies nobody
}

TEST (TunerReferenceControl, TypedValuesAreDigitsClampedIntoTheRange)
{
    struct Case
    {
        const char* typed;
        double expected;
    };
    // Non-digits are dropped and at most three digits are kept before the result is clamped to
    // 400–480. For example, "9999" keeps 999 and becomes 480, "4a5b0" becomes 450, and an empty
    // entry becomes 400.
    const Case cases[] = {
        { "5", 400.0 }, { "999", 480.0 }, { "9999", 480.0 }, { "", 400.0 }, { "44", 400.0 },
        { "442", 442.0 }, { "480", 480.0 }, { "4a5b0", 450.0 }, { "-450", 450.0 }, { "4 70", 470.0 },
    };
    for (const auto& tc : cases)
    {
        SCOPED_TRACE (tc.typed);
        Control c;
        c.slider.onDoubleClick();
        auto* editor = c.slider.valueLabel.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getName(), "pitchValueEditor");
        EXPECT_EQ (editor->getText(), "440");
        // The editor opens with its three digits selected, so typed text replaces them.
        EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 3));
        EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), juce::Colour (178, 166, 145).withAlpha (0.1f));
        editor->insertTextAtCaret (tc.typed);
        EXPECT_LE (editor->getText().length(), 3);
        c.slider.valueLabel.hideEditor (false);

        EXPECT_EQ (c.slider.getValue(), tc.expected);
        EXPECT_EQ (c.slider.valueLabel.getText(), juce::String ((int) tc.expected) + " Hz");
        dispatchPendingMessages(); // the value's notification is asynchronous
        EXPECT_EQ (c.face.referencePitch, (float) tc.expected);
        // A result of 440 equals the starting value, so no report is checked for it.
        if (tc.expected != 440.0)
        {
            EXPECT_EQ (c.reported, std::vector<float> { (float) tc.expected });
        }
    }
}

TEST (TunerReferenceControl, KeysWithoutModifiers)
{
    struct Case
    {
        const char* what;
        juce::KeyPress key;
        double start, expected;
        bool handled;
    };
    using K = juce::KeyPress;
    const auto shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier, alt = juce::ModifierKeys::altModifier;
    // Only unmodified navigation keys are handled. Page Up and Page Down step by the control's
    // interval of 1 and stop at the range limits.
    const Case cases[] = {
        { "End", K (K::endKey), 440.0, 480.0, true },
        { "Home", K (K::homeKey), 440.0, 400.0, true },
        { "Page Up", K (K::pageUpKey), 440.0, 441.0, true },
        { "Page Down", K (K::pageDownKey), 440.0, 439.0, true },
        { "Page Up at the top", K (K::pageUpKey), 480.0, 480.0, true },
        { "Delete: the double-click value, clamped", K (K::deleteKey), 440.0, 400.0, true },
        { "Shift+End", K (K::endKey, shift, 0), 440.0, 440.0, false },
        { "Ctrl+Home", K (K::homeKey, ctrl, 0), 440.0, 440.0, false },
        { "Alt+Page Up", K (K::pageUpKey, alt, 0), 440.0, 440.0, false },
        { "a letter", K ('a'), 440.0, 440.0, false },
        // The framework's own handling steps on the arrows; the key still counts as unhandled.
        { "Up arrow", K (K::upKey), 440.0, 441.0, false },
    };
    for (const auto& tc : cases)
    {
        SCOPED_TRACE (tc.what);
        Control c;
        c.slider.setValue (tc.start, juce::dontSendNotification);
        EXPECT_EQ (c.slider.keyPressed (tc.key), tc.handled);
        EXPECT_EQ (c.slider.getValue(), tc.expected);
        // Handled keys notify at once.
        if (tc.handled && tc.expected != tc.start)
        {
            EXPECT_EQ (c.reported, std::vector<float> { (float) tc.expected });
        }
        // Drains any queued notification so nothing carries over into the next case.
        dispatchPendingMessages();
    }
}

TEST (TunerReferenceControl, ArrowsStepByOneWithinTheRange)
{
    struct Case
    {
        bool up;
        double start, expected;
    };
    for (const auto& tc : { Case { true, 440.0, 441.0 }, Case { false, 440.0, 439.0 }, Case { false, 400.0, 400.0 }, Case { true, 480.0, 480.0 } })
    {
        SCOPED_TRACE (juce::String (tc.up ? "up from " : "down from ") + juce::String (tc.start));
        Control c;
        c.slider.setValue (tc.start, juce::dontSendNotification);
        // The label is set to match, because the arrows step from the shown value.
        c.slider.setValueLabelValue ((int) tc.start);
        auto& button = tc.up ? c.slider.upButton : c.slider.downButton;
        button.onClick();
        EXPECT_EQ (c.slider.getValue(), tc.expected);
        dispatchPendingMessages();
        EXPECT_EQ (c.slider.valueLabel.getText(), juce::String ((int) tc.expected) + " Hz");
        // At a range limit the value does not change and nothing is reported. The face therefore
        // keeps its initial 440, since the start value was set without notification.
        EXPECT_EQ (c.face.referencePitch, (float) (tc.expected == tc.start ? 440.0 : tc.expected));
    }
    Control c;
    EXPECT_TRUE (c.slider.upButton.isUp);
    EXPECT_FALSE (c.slider.downButton.isUp);
    EXPECT_TRUE (c.slider.upButton.getWantsKeyboardFocus());
}

TEST (TunerReferenceControl, OnlyTheValueEditorHasAClearBackground)
{
    TunerLookAndFeel look;
    for (const auto* name : { "pitchValueEditor", "anotherEditor" })
    {
        SCOPED_TRACE (name);
        juce::TextEditor editor (name);
        // The image starts fully transparent, so an unfilled background reads as alpha 0.
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        look.fillTextEditorBackground (g, 40, 20, editor);
        const auto centre = image.getPixelAt (20, 10);
        if (juce::String (name) == "pitchValueEditor")
            EXPECT_EQ (centre.getAlpha(), 0);
        else
            EXPECT_EQ (centre, juce::Colours::black);
    }
}

//==============================================================================
TEST (TunerMute, AClickTogglesAndReportsTheNewState)
{
    Control c;
    std::vector<bool> reports;
    c.face.muteButtonClicked = [&reports] (bool on) { reports.push_back (on); };
    auto& b = c.face.muteButton;
    EXPECT_FALSE (b.getToggleState());
    b.triggerClick();
    // The toggle is reported asynchronously, so each click needs the message queue drained before
    // its report appears.
    dispatchPendingMessages();
    b.triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (reports, (std::vector<bool> { true, false }));

    // Off and on are the two halves of the sprite.
    EXPECT_EQ (b.offImage.getBounds(), juce::Rectangle<int> (0, 0, 198, 77));
    EXPECT_EQ (b.onImage.getBounds(), juce::Rectangle<int> (0, 0, 198, 77));
    const auto drawn = [&b] (bool on)
    {
        b.setToggleState (on, juce::dontSendNotification);
        return b.createComponentSnapshot (b.getLocalBounds());
    };
    const auto off = drawn (false), on = drawn (true);
    int differing = 0;
    for (int y = 0; y < off.getHeight(); ++y)
        for (int x = 0; x < off.getWidth(); ++x)
            differing += off.getPixelAt (x, y) != on.getPixelAt (x, y) ? 1 : 0;
    // At least 2% of the pixels must differ between off and on, so the two halves really are
    // different pictures.
    EXPECT_GT (differing, off.getWidth() * off.getHeight() / 50);
}

TEST (TunerTexts, NamesColoursAndFont)
{
    Control c;
    struct Case
    {
        juce::Component& component;
        const char *name, *description, *help;
    };
    TunerButton tunerButton;
    juce::SharedResourcePointer<TunerComponentNames> names;
    (*names)[2].applyTo (tunerButton);
    const Case cases[] = {
        { c.face.muteButton, "Mute", "Mutes audio", "Mutes the audio while tuning the instrument" },
        { c.slider, "Tuner Pitch", "Tuner Pitch value", "Set referefence pitch for the tuner." },
        { tunerButton, "Tuner", "Open tuner window", "Opens a floating tuner window." },
    };
    for (const auto& tc : cases)
    {
        SCOPED_TRACE (tc.name);
        EXPECT_EQ (tc.component.getName(), tc.name);
        EXPECT_EQ (tc.component.getDescription(), tc.description);
        EXPECT_EQ (tc.component.getHelpText(), tc.help);
    }

    juce::SharedResourcePointer<TunerColors> colours;
    for (size_t i = 0; i < TunerColors::numEntries; ++i)
        EXPECT_EQ ((*colours)[i], juce::Colour (178, 166, 145));
    EXPECT_EQ (c.slider.valueLabel.findColour (juce::Label::textColourId), juce::Colour (178, 166, 145));

    juce::SharedResourcePointer<TunerFonts> fonts;
    EXPECT_NE ((*fonts)[0].getTypefaceName(), juce::Font().getTypefaceName());
    // The face draws through its own look-and-feel member, which is the one that gives the value
    // editor its clear background.
    EXPECT_EQ (&c.face.getLookAndFeel(), &c.face.lookAndFeel);
}

TEST (TunerWindow, PopupSettingsAndQuitButtonAnchor)
{
    ParameterHolder parameters;
    TunerPopupWindow window (parameters.state);
    EXPECT_EQ (window.contentProportion, 0.30169f);
    EXPECT_FALSE (window.drawFrame);
    EXPECT_EQ (window.quitButtonOffset, 4.0f);
    EXPECT_EQ (window.quitButtonOverhang, 0.45f);
    EXPECT_EQ (window.tunerComponent, window.getContent());

    juce::Component editor;
    editor.setSize (1000, 713);
    editor.addAndMakeVisible (window);
    window.setBoundsFloat (10.0f, 20.0f, 958.0f, 315.0f);
    const auto content = window.getContent()->getBounds().toFloat();
    // The anchor's offsets scale with u = 0.031 × the editor's height of 713, about 22.1 pixels.
    const auto u = 0.031f * 713.0f;
    const auto anchor = window.getQuitButtonAnchorBounds();
    EXPECT_NEAR (anchor.getY(), content.getY() + 0.7f * u, 1.0e-3f);
    EXPECT_NEAR (anchor.getBottom(), content.getBottom(), 1.0e-3f);
    EXPECT_NEAR (anchor.getX(), content.getX(), 1.0e-3f);
    EXPECT_NEAR (anchor.getWidth(), content.getWidth() - 0.12f * u, 1.0e-3f);

    // A press on the free area above the face closes the window.
    bool closed = false;
    window.onWindowClose = [&closed] { closed = true; };
    // The press at (5, 2) is in window coordinates, above the face's content.
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 2.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &window, &window, juce::Time::getCurrentTime(), { 5.0f, 2.0f }, juce::Time::getCurrentTime(), 1, false);
    window.mouseDown (press);
    EXPECT_TRUE (closed);
    // Closing both runs onWindowClose and hides the window.
    EXPECT_FALSE (window.isVisible());
}
} // namespace
