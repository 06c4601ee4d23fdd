// The metronome's windows as the standalone application wires them: the control panel, the speed
// trainer and the main window's icon, driven through their widgets, with the processor's engine
// behind them.
#include "EditorTestHarness.h"

// A namespace of its own: the test files of this program are compiled as one unit.
namespace metronome_window_tests
{
using namespace ta::test;

// These are the sample rate and block size used by prepareToPlay and play(); the expected beat and
// click positions below are computed from these two values.
constexpr double rate = 44100.0;
constexpr int blockSize = 512;

// A standalone editor on a prepared processor. The manager's timer is stopped: the tests drive it
// by calling it, so nothing ticks behind their back while messages are delivered.
struct MetronomeFixture : EditorFixture
{
    // The fixture is built as the standalone wrapper, where the editor drives the metronome
    // engine; the VST3 test at the end shows that a plug-in editor leaves the engine alone.
    MetronomeFixture() : EditorFixture (juce::AudioProcessor::wrapperType_Standalone)
    {
        // The processor is prepared before anything plays, so processBlock runs at 44100 Hz in
        // 512-sample blocks.
        processor->prepareToPlay (rate, blockSize);
        editor->metronomeManager.stopTimer();
        // This delivers the messages the editor posted while opening, so each test starts from a
        // settled window.
        dispatchPendingMessages();
    }

    // This pairs with the prepareToPlay call in the constructor.
    ~MetronomeFixture() { processor->releaseResources(); }

    Metronome& engine() { return processor->getMetronome(); }
    MetronomePopupWindow& popup() { return editor->metronomePopupWindow; }
    MetronomeTrainerPopupWindow& trainer() { return editor->metronomeTrainerPopupWindow; }

    // Plays blocks of silence; returns output channel 0.
    std::vector<float> play (int numBlocks, const std::function<void()>& afterEachBlock = {})
    {
        std::vector<float> out;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < numBlocks; ++b)
        {
            // Each block is cleared before processing, so the output holds only what the processor
            // adds. Channel 0 of every block is appended, giving numBlocks * 512 samples; for
            // example, 4 blocks give 2048.
            block.clear();
            processor->processBlock (block, midi);
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
            // The callback runs after every block, which lets a test tick the manager's timer at
            // block rate.
            if (afterEachBlock)
                afterEachBlock();
        }
        return out;
    }

    // Types text into a number's value label as the user does: double-click, type, return.
    static void type (MetronomeVerticalTextSlider& number, CendraLabel& label, const juce::String& text)
    {
        // This opens the label's editor the way a double-click does; if no editor appears,
        // ASSERT_NE returns from this helper early.
        number.onDoubleClick();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // Selecting everything first makes the typed text replace the current value instead of
        // being inserted into it.
        editor->selectAll();
        editor->insertTextAtCaret (text);
        // hideEditor (false) commits the text rather than discarding it, and the dispatch then
        // delivers any asynchronous updates the commit posts.
        label.hideEditor (false);
        dispatchPendingMessages();
    }

    void setTempoByFader (double bpm)
    {
        // sendNotificationAsync queues the slider's change message, which reaches the engine only
        // when the dispatch below delivers it.
        popup().bpmSlider.setValue (bpm, juce::sendNotificationAsync);
        dispatchPendingMessages();
    }
};

// Builds a single-click event at the component's origin from the main mouse source, with the given
// modifiers; both the originator and the event component are c.
juce::MouseEvent mouseEventOn (juce::Component& c, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {}, now, 1, false };
}

// Starts of clicks in a signal: the first sample above the threshold after at least `quiet`
// samples since the previous start.
std::vector<int> clickStarts (const std::vector<float>& x, float threshold = 0.02f, int quiet = 12000)
{
    // A sample counts as a new start if its magnitude exceeds threshold and it lies more than
    // quiet samples after the previous start. With quiet at 12000, bursts at 500 and at 18140 give
    // two starts, and samples 501 to 12500 of the first click's tail are skipped.
    std::vector<int> starts;
    for (int i = 0; i < (int) x.size(); ++i)
        if (std::abs (x[(size_t) i]) > threshold && (starts.empty() || i - starts.back() > quiet))
            starts.push_back (i);
    return starts;
}

//==============================================================================
TEST (MetronomeWindow, AFreshEngineTakesTheWindowsStartingTempo)
{
    MetronomeFixture f;
    // A fresh standalone editor hands its starting tempo of 120 to the engine and marks it as set;
    // compare the plug-in case at the end, where the engine keeps 60.
    EXPECT_EQ (f.engine().getBpm(), 120);
    EXPECT_EQ (f.popup().bpmValueLabel.getText(), "120");
    EXPECT_TRUE (f.engine().hasTempoBeenSet());
}

// Holds one case for the rebuild test; label names the generated test.
struct RebuildCase
{
    const char* label;
    bool playing;
};

class WindowRebuilt : public ::testing::TestWithParam<RebuildCase>
{
};

// An editor closed and opened again (the window rebuilt) shows the engine's tempo and state and
// never resets them.
TEST_P (WindowRebuilt, ShowsTheEnginesTempoAndNeverResetsIt)
{
    MetronomeFixture f;
    MetronomeFixture::type (f.popup().bpmTextSlider, f.popup().bpmValueLabel, "87");
    ASSERT_EQ (f.engine().getBpm(), 87);
    // beatsButtonClicked takes the beat count directly, here 5, without going through the plus and
    // minus buttons.
    f.popup().beatsButtonClicked (5);
    if (GetParam().playing)
        click (f.popup().playButton);

    // The editor is destroyed and a new one is built on the same processor, as a host does when
    // the window is closed and reopened, so only the processor carries the state across.
    f.editor.reset();
    f.editor = std::make_unique<TestEditor> (*f.processor);
    // The new editor is sized and its timer stopped the same way the fixture does before the
    // window is read.
    f.editor->setSize (1000, 713);
    f.editor->metronomeManager.stopTimer();
    dispatchPendingMessages();

    EXPECT_EQ (f.engine().getBpm(), 87);
    EXPECT_EQ (f.engine().getIsPlaying(), GetParam().playing);
    EXPECT_EQ (f.popup().bpmValueLabel.getText(), "87");
    EXPECT_EQ ((int) f.popup().bpmSlider.getValue(), 87);
    EXPECT_EQ (f.popup().beatsLabel.getText(), "5");
    EXPECT_EQ (f.popup().pauseButton.isVisible(), GetParam().playing);
    EXPECT_EQ (f.popup().playButton.isVisible(), ! GetParam().playing);
    EXPECT_EQ (f.editor->metronomeButton.isRunning, GetParam().playing);
}

// The lambda names each instance by its label, for example
// Metronome/WindowRebuilt.ShowsTheEnginesTempoAndNeverResetsIt/whilePlaying.
INSTANTIATE_TEST_SUITE_P (Metronome, WindowRebuilt, ::testing::Values (RebuildCase { "whilePlaying", true }, RebuildCase { "whileStopped", false }),
                          [] (const auto& info) { return std::string (info.param.label); });

//==============================================================================
struct KeyCase
{
    const char* label;
    juce::KeyPress key;
    int startBpm;
    // expectedBpm is the tempo after the key, handled is what keyPressed must return, and taps
    // says whether the key starts tap tempo.
    int expectedBpm;
    bool handled;
    bool taps;
};

class TempoKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P (TempoKeys, MoveTheFaderAndReachTheEngineInsideItsRange)
{
    const auto& c = GetParam();
    MetronomeFixture f;
    // The start tempo is set through the fader so the fader, the label and the engine all agree
    // before the key is pressed.
    f.setTempoByFader (c.startBpm);
    ASSERT_EQ (f.engine().getBpm(), c.startBpm);

    // keyPressed reports whether it used the key; for the unhandled case it must return false.
    EXPECT_EQ (f.popup().keyPressed (c.key), c.handled);
    dispatchPendingMessages();

    EXPECT_EQ (f.engine().getBpm(), c.expectedBpm);
    EXPECT_EQ ((int) f.popup().bpmSlider.getValue(), c.expectedBpm);
    EXPECT_EQ (f.popup().bpmValueLabel.getText(), juce::String (c.expectedBpm));
    EXPECT_EQ (f.engine().getIsTappingTempo(), c.taps);
}

const auto ctrl = juce::ModifierKeys::ctrlModifier;

// Plain minus and equals step the tempo by 10, and by 1 with ctrl, within 40..300: 45 minus 10
// would be 35 and stops at 40, and 295 plus 10 stops at 300. The four tap keys leave the tempo at
// 120, and x is not handled.
INSTANTIATE_TEST_SUITE_P (
    Metronome, TempoKeys,
    ::testing::Values (KeyCase { "t", juce::KeyPress ('t'), 120, 120, true, true },
                       KeyCase { "ctrlT", juce::KeyPress ('t', ctrl, 0), 120, 120, true, true },
                       KeyCase { "cursorRight", juce::KeyPress (juce::KeyPress::rightKey), 120, 120, true, true },
                       KeyCase { "insert", juce::KeyPress (juce::KeyPress::insertKey), 120, 120, true, true },
                       KeyCase { "minus", juce::KeyPress ('-'), 120, 110, true, false },
                       KeyCase { "ctrlMinus", juce::KeyPress ('-', ctrl, 0), 120, 119, true, false },
                       KeyCase { "equals", juce::KeyPress ('='), 120, 130, true, false },
                       KeyCase { "ctrlEquals", juce::KeyPress ('=', ctrl, 0), 120, 121, true, false },
                       KeyCase { "minusNearTheBottom", juce::KeyPress ('-'), 45, 40, true, false },
                       KeyCase { "ctrlMinusAtTheBottom", juce::KeyPress ('-', ctrl, 0), 40, 40, true, false },
                       KeyCase { "equalsNearTheTop", juce::KeyPress ('='), 295, 300, true, false },
                       KeyCase { "ctrlEqualsAtTheTop", juce::KeyPress ('=', ctrl, 0), 300, 300, true, false },
                       KeyCase { "otherKey", juce::KeyPress ('x'), 120, 120, false, false }),
    [] (const auto& info) { return std::string (info.param.label); });

//==============================================================================
struct EnablingCase
{
    // The test sets value and then checks whether each button must be enabled at that value.
    int value;
    bool minusEnabled, plusEnabled;
};

TEST (MetronomeWindow, TempoMinusAndPlusAreEnabledInsideTheRange)
{
    MetronomeFixture f;
    // These are the edges and their neighbours: minus turns off only at 40 and plus only at 300.
    for (const auto& c : { EnablingCase { 40, false, true }, EnablingCase { 41, true, true }, EnablingCase { 299, true, true },
                           EnablingCase { 300, true, false } })
    {
        SCOPED_TRACE (c.value);
        f.setTempoByFader (c.value);
        EXPECT_EQ (f.popup().bpmMinusButton.isEnabled(), c.minusEnabled);
        EXPECT_EQ (f.popup().bpmPlusButton.isEnabled(), c.plusEnabled);
    }

    // The buttons move the tempo by one; a fader pushed past either end gives the end.
    f.setTempoByFader (100);
    click (f.popup().bpmPlusButton);
    dispatchPendingMessages();
    EXPECT_EQ (f.engine().getBpm(), 101);
    click (f.popup().bpmMinusButton);
    click (f.popup().bpmMinusButton);
    dispatchPendingMessages();
    EXPECT_EQ (f.engine().getBpm(), 99);
    // The fader clamps to 40..300 and its fractional part is dropped, so 77.9 gives 77, not 78.
    for (const auto& [dragged, expected] : { std::pair { 1000.0, 300 }, std::pair { -5.0, 40 }, std::pair { 77.9, 77 } })
    {
        f.setTempoByFader (dragged);
        EXPECT_EQ (f.engine().getBpm(), expected) << dragged;
        EXPECT_EQ (f.popup().bpmValueLabel.getText(), juce::String (expected));
    }
}

TEST (MetronomeWindow, BeatsMinusAndPlusStopAtTwoAndThirteen)
{
    MetronomeFixture f;
    auto& popup = f.popup();
    // Beat counts 2 and 13 are the ends: the engine, the label and the number of dots all take the
    // value, and the button at that end is disabled.
    for (const auto& c : { EnablingCase { 2, false, true }, EnablingCase { 3, true, true }, EnablingCase { 12, true, true },
                           EnablingCase { 13, true, false } })
    {
        SCOPED_TRACE (c.value);
        popup.beatsButtonClicked (c.value);
        EXPECT_EQ (f.engine().getNumberOfBeats(), c.value);
        EXPECT_EQ (popup.beatsLabel.getText(), juce::String (c.value));
        EXPECT_EQ (popup.dotsComponent.numberOfDots, c.value);
        EXPECT_EQ (popup.beatsMinusButton.isEnabled(), c.minusEnabled);
        EXPECT_EQ (popup.beatsPlusButton.isEnabled(), c.plusEnabled);
    }

    // Clicks beyond either end (a key repeat, a click racing the disabling) stay inside 2..13.
    click (popup.beatsPlusButton);
    EXPECT_EQ (f.engine().getNumberOfBeats(), 13);
    for (int i = 0; i < 14; ++i)
        click (popup.beatsMinusButton);
    EXPECT_EQ (f.engine().getNumberOfBeats(), 2);
    EXPECT_EQ (popup.beatsLabel.getText(), "2");
}

//==============================================================================
enum class Number
{
    // tempo is the popup's BPM number, while jump and interval are the speed trainer's two
    // numbers.
    tempo,
    jump,
    interval
};

struct TypingCase
{
    const char* label;
    Number number;
    juce::String typed;
    // expected is the value that the engine, the number and its label must all hold after the text
    // is committed.
    int expected;
};

class ValueLabelEditor : public ::testing::TestWithParam<TypingCase>
{
};

TEST_P (ValueLabelEditor, CommitsDigitsClampedToTheRange)
{
    const auto& c = GetParam();
    MetronomeFixture f;
    auto& trainer = f.trainer();
    if (c.number != Number::tempo)
    {
        // The trainer's numbers take input only while it is on.
        click (f.popup().trainerButton);
        // The toggle is set silently and its onClick is called directly, so the trainer turns on
        // as if the box had been clicked.
        trainer.tickToggle.setToggleState (true, juce::dontSendNotification);
        trainer.tickToggle.onClick();
    }

    // Picks the number and the label belonging to the case, so type() drives the matching pair.
    auto& number = c.number == Number::tempo ? f.popup().bpmTextSlider : (c.number == Number::jump ? trainer.jumpSlider : trainer.intervalSlider);
    auto& label = c.number == Number::tempo ? f.popup().bpmValueLabel : (c.number == Number::jump ? trainer.jumpValueLabel : trainer.intervalValueLabel);
    MetronomeFixture::type (number, label, c.typed);

    // Each number is read back through its own engine getter.
    const auto engineValue = c.number == Number::tempo ? f.engine().getBpm()
                                                       : (c.number == Number::jump ? f.engine().getTrainerJumpValue() : f.engine().getTrainerIntervalValue());
    EXPECT_EQ (engineValue, c.expected);
    EXPECT_EQ ((int) number.getValue(), c.expected);
    EXPECT_EQ (label.getText(), juce::String (c.expected));
    if (c.number == Number::tempo)
        EXPECT_EQ ((int) f.popup().bpmSlider.getValue(), c.expected);
}

// Tempo clamps to 40..300 (999 gives 300, while 12 and empty both give 40), and letters are
// dropped, so 1a5b0 reads 150. Jump has a lower end of 1 and keeps two digits, so 150 becomes 15.
// Interval stops at 50, so 75 becomes 50, and an empty jump or interval gives 1.
INSTANTIATE_TEST_SUITE_P (Metronome, ValueLabelEditor,
                          ::testing::Values (TypingCase { "tempo999", Number::tempo, "999", 300 },
                                             TypingCase { "tempoEmpty", Number::tempo, "", 40 },
                                             TypingCase { "tempo75", Number::tempo, "75", 75 },
                                             TypingCase { "tempoTooLow", Number::tempo, "12", 40 },
                                             TypingCase { "tempoLettersDropped", Number::tempo, "1a5b0", 150 },
                                             TypingCase { "jumpZero", Number::jump, "0", 1 },
                                             TypingCase { "jumpEmpty", Number::jump, "", 1 },
                                             TypingCase { "jumpThreeDigitsCut", Number::jump, "150", 15 },
                                             TypingCase { "jump99", Number::jump, "99", 99 },
                                             TypingCase { "interval75", Number::interval, "75", 50 },
                                             TypingCase { "intervalEmpty", Number::interval, "", 1 },
                                             TypingCase { "interval7", Number::interval, "7", 7 }),
                          [] (const auto& info) { return std::string (info.param.label); });

TEST (MetronomeWindow, AValueTypedOverTheSameClampedValueStillReadsTheClamp)
{
    MetronomeFixture f;
    // Starting at 300 makes the clamped value equal to the old one, yet the label must still be
    // rewritten from the typed 999 back to 300.
    f.setTempoByFader (300);
    MetronomeFixture::type (f.popup().bpmTextSlider, f.popup().bpmValueLabel, "999");
    EXPECT_EQ (f.popup().bpmValueLabel.getText(), "300");
    EXPECT_EQ (f.engine().getBpm(), 300);
}

TEST (MetronomeWindow, TheTrainersNumbersTakeNoInputWhileItIsOff)
{
    MetronomeFixture f;
    auto& trainer = f.trainer();
    click (f.popup().trainerButton);
    // The trainer's window opens with the trainer switched off.
    ASSERT_FALSE (trainer.tickToggle.getToggleState());
    const auto before = f.engine().getTrainerJumpValue();

    EXPECT_FALSE (trainer.jumpSlider.isEnabled());
    EXPECT_FALSE (trainer.intervalSlider.isEnabled());
    // A double-click on a disabled number opens no text editor, so nothing can be typed into it.
    trainer.jumpSlider.onDoubleClick();
    EXPECT_EQ (trainer.jumpValueLabel.getCurrentTextEditor(), nullptr);
    trainer.jumpSlider.onMouseEnter(); // no hover colour while disabled
    // While the trainer is disabled, the value label and the caption keep the dim grey; turning
    // the trainer on below changes the caption to a lighter grey.
    EXPECT_EQ (trainer.jumpValueLabel.findColour (juce::Label::textColourId), juce::Colour::greyLevel (60.0f / 255.0f));
    EXPECT_EQ (trainer.firstCaption.findColour (juce::Label::textColourId), juce::Colour::greyLevel (60.0f / 255.0f));
    EXPECT_EQ (f.engine().getTrainerJumpValue(), before);

    trainer.tickToggle.setToggleState (true, juce::dontSendNotification);
    trainer.tickToggle.onClick();
    EXPECT_TRUE (trainer.jumpSlider.isEnabled());
    EXPECT_EQ (trainer.firstCaption.findColour (juce::Label::textColourId), juce::Colour::greyLevel (220.0f / 255.0f));
}

TEST (MetronomeLook, ImagesByLogicalNameAndAFaderWithoutItsHandle)
{
    // An unknown name yields an invalid image rather than a failure.
    EXPECT_FALSE (getMetronomeImageFromAssets ("no such image").isValid());
    for (const auto* name : { "metronome", "metronome_hover", "metronome_active_right", "metronome_active_left", "FaderHandle", "FaderHoverHandle" })
    {
        const auto image = getMetronomeImageFromAssets (name);
        EXPECT_TRUE (image.isValid()) << name;
        EXPECT_EQ (getMetronomeImageFromAssets (name).getPixelData(), image.getPixelData()) << name; // cached
    }

    // Without its handle images the fader draws its groove only: nothing above the groove.
    MetronomeBpmHorizontalSlider fader;
    // A range of 40..300 with a value of 170 puts the handle mid-track, where its image reaches
    // above the groove.
    fader.setRange (40.0, 300.0, 0.0);
    fader.setValue (170.0);
    fader.setBoundsFloat (0.0f, 0.0f, 400.0f, 40.0f);
    const auto opaqueAboveGroove = [&fader]
    {
        // A cleared ARGB image starts fully transparent, so any pixel with alpha was painted by
        // the fader.
        juce::Image picture (juce::Image::ARGB, 400, 40, true);
        {
            // The Graphics context is scoped so it is released before the pixels are read.
            juce::Graphics g (picture);
            fader.paint (g);
        }
        int count = 0;
        for (int y = 0; y < 10; ++y) // the groove starts at 0.35 H - 0.0325 H = 12.7 px
            for (int x = 0; x < 400; ++x)
                count += picture.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    };
    EXPECT_GT (opaqueAboveGroove(), 0);
    // Emptying both handle images leaves only the groove to draw.
    fader.handleImage = {};
    fader.hoverHandleImage = {};
    EXPECT_EQ (opaqueAboveGroove(), 0);
}

TEST (MetronomeLook, ThePanelsWidgetsSitWhereTheLayoutPutsThem)
{
    MetronomeFixture f;
    auto& p = f.popup();
    const auto r = p.localFloatBounds;
    // Every expected rectangle is a proportion of the body area, which is the panel's float bounds
    // less the top inset and the right inset.
    const auto X = r.getX(), Y = r.getY() + p.bodyInsetTop, W = r.getWidth() - p.bodyInsetRight, H = r.getHeight() - p.bodyInsetTop;
    ASSERT_GT (W, 0.0f);
    // b is the side of the round buttons and g the gap between them; for example, the note
    // button's left edge sits two sides and one and a half gaps left of the centre.
    const auto b = 0.195f * H, g = 0.015f * W;

    const std::pair<juce::Component*, juce::Rectangle<float>> cases[] = {
        { &p.bpmTextSlider, { X + 0.135f * W, Y + 0.11f * H, 0.36f * H, 0.18f * H } },
        { &p.bpmValueLabel, { X + 0.135f * W, Y + 0.11f * H, 0.36f * H, 0.18f * H } },
        { &p.tapTempoButton, { X + 0.855f * W - 0.51f * H, Y + 0.125f * H, 0.51f * H, 0.15f * H } },
        { &p.playButton, { X + 0.505f * W - 0.145f * H, Y + 0.055f * H, 0.29f * H, 0.29f * H } },
        { &p.bpmSlider, { X + 0.145f * W, Y + 0.348f * H, 0.71f * W, 0.13f * H } },
        { &p.bpmMinusButton, { X + 0.136f * W - 0.12f * H, Y + 0.34f * H, 0.12f * H, 0.12f * H } },
        { &p.bpmPlusButton, { X + 0.864f * W, Y + 0.34f * H, 0.12f * H, 0.12f * H } },
        { &p.dotsComponent, { X + 0.5f * W - 0.35855f * W, Y + 0.47f * H, 0.7171f * W, 0.16f * H } },
        { &p.beatsMinusButton, { X + 0.145f * W + 0.306f * H, Y + 0.775f * H, 0.09f * H, 0.09f * H } },
        { &p.beatsPlusButton, { X + 0.145f * W + 0.522f * H, Y + 0.775f * H, 0.09f * H, 0.09f * H } },
        { &p.noteButton, { X + 0.5f * W - 2.0f * b - 1.5f * g, Y + 0.82f * H - 0.5f * b, b, b } },
        { &p.volumeButton, { X + 0.5f * W + b + 1.5f * g, Y + 0.82f * H - 0.5f * b, b, b } },
        { &p.volumeSlider, { X + 0.5f * W + 2.25f * b + 1.5f * g, Y + 0.82f * H - 0.175f * b, 2.1f * b, 0.35f * b } },
    };
    for (const auto& [component, expected] : cases)
    {
        SCOPED_TRACE (component->getName());
        // Each widget must be a FloatPrecisionPositioner, because the reference dynamic_cast
        // throws std::bad_cast otherwise; its float bounds are then compared within 0.01.
        const auto& positioner = dynamic_cast<const FloatPrecisionPositioner&> (*component);
        const auto actual = floatBoundsOf (*component, positioner);
        EXPECT_NEAR (actual.getX(), expected.getX(), 0.01f);
        EXPECT_NEAR (actual.getY(), expected.getY(), 0.01f);
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 0.01f);
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 0.01f);
    }
}

// A press on the track lands where the handle is drawn: between the ends less half the handle.
TEST (MetronomeFaders, MapTheMouseWhereTheirHandleIsDrawn)
{
    MetronomeBpmHorizontalSlider tempo;
    tempo.setRange (40.0, 300.0, 0.0);
    MetronomePopupSlider volume;
    volume.setRange (-24.0, 12.0, 0.0);
    // On a 400 px track, the tempo fader's 40 px handle puts its minimum at 20 and its maximum at
    // 380; the volume handle, 0.55 of that width, gives 11 and 389.
    for (auto [slider, handleWidth] : { std::pair<juce::Slider*, float> { &tempo, 40.0f }, std::pair<juce::Slider*, float> { &volume, 0.55f * 40.0f } })
    {
        slider->setBounds (0, 0, 400, 40);
        EXPECT_NEAR (slider->getPositionOfValue (slider->getMinimum()), 0.5f * handleWidth, 1.0f);
        EXPECT_NEAR (slider->getPositionOfValue (slider->getMaximum()), 400.0f - 0.5f * handleWidth, 1.0f);
    }
}

//==============================================================================
TEST (MetronomeDots, ThirteenFillTheWidthAndFewerKeepTheirSizeCentred)
{
    MetronomePopupDotsComponent dots;
    dots.setBoundsFloat (0.0f, 0.0f, 400.0f, 40.0f);
    // Each dot is 0.68 of the 38 px box height wide, which is 25.84 px. Thirteen dots take 335.92
    // px, leaving 64.08 px for twelve gaps of 5.34 px each, and fewer dots keep that same size and
    // gap.
    const auto dotW = 0.68f * 0.95f * 40.0f;
    const auto gap = (400.0f - 13.0f * dotW) / 12.0f;

    for (const auto n : { 13, 7, 2 })
    {
        SCOPED_TRACE (n);
        dots.numberOfDots = n;
        dots.refreshDotsVisibility();
        std::vector<juce::Rectangle<float>> shown;
        // Only the first n of the fixed set of dots may be visible.
        for (int i = 0; i < MetronomePopupDotsComponent::maxDots; ++i)
        {
            EXPECT_EQ (dots.dots[(size_t) i]->isVisible(), i < n) << i;
            if (i < n)
                shown.push_back (floatBoundsOf (*dots.dots[(size_t) i]));
        }
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_NEAR (shown[i].getWidth(), dotW, 1.0e-3f);
            EXPECT_NEAR (shown[i].getHeight(), 0.95f * 40.0f, 1.0e-3f);
            EXPECT_NEAR (shown[i].getCentreY(), 20.0f, 1.0e-3f);
            if (i > 0)
                EXPECT_NEAR (shown[i].getX() - shown[i - 1].getRight(), gap, 1.0e-3f);
        }
        EXPECT_NEAR (shown.front().getX() + shown.back().getRight(), 400.0f, 1.0e-3f); // centred
        // Only at thirteen dots do the first and last touch the two edges.
        if (n == 13)
        {
            EXPECT_NEAR (shown.front().getX(), 0.0f, 1.0e-3f);
            EXPECT_NEAR (shown.back().getRight(), 400.0f, 1.0e-3f);
        }
    }

    // A current beat beyond the shown dots falls back to the first.
    dots.numberOfDots = 4;
    // Beat 6 lies past the four dots that are shown.
    dots.activeDot = 6;
    dots.resetActiveDots();
    EXPECT_EQ (dots.activeDot, 0);
    for (int i = 0; i < MetronomePopupDotsComponent::maxDots; ++i)
        EXPECT_EQ (dots.dots[(size_t) i]->isCurrent, i == 0) << i;

    // The names and descriptions both use the zero-based index.
    EXPECT_EQ (dots.dots[12]->getName(), "Accent 12");
    EXPECT_EQ (dots.dots[3]->getDescription(), "Toggle accent beat 3");
}

TEST (MetronomeDots, AClickTogglesTheEnginesAccentAndTheDotShowsIt)
{
    MetronomeFixture f;
    auto& popup = f.popup();
    // Thirteen beats make every dot visible, so the dot at index 12 can be clicked.
    popup.beatsButtonClicked (13);
    for (const auto i : { 0, 5, 12 })
    {
        SCOPED_TRACE (i);
        // Each dot is clicked twice, so the test ends with the accents as they started.
        const auto before = f.engine().getDotAccent (i);
        click (*popup.dotsComponent.dots[(size_t) i]);
        EXPECT_EQ (f.engine().getDotAccent (i), ! before);
        EXPECT_EQ (popup.dotsComponent.dots[(size_t) i]->isAccented, ! before);
        click (*popup.dotsComponent.dots[(size_t) i]);
        EXPECT_EQ (f.engine().getDotAccent (i), before);
        EXPECT_EQ (popup.dotsComponent.dots[(size_t) i]->isAccented, before);
    }
}

TEST (MetronomeLook, TwoPopupsShareOnePaletteThatOutlivesEitherOfThem)
{
    auto first = std::make_unique<MetronomePopupWindow>();
    auto second = std::make_unique<MetronomeTrainerPopupWindow>();
    // Both windows refer to the same palette object and the same fonts object.
    EXPECT_EQ (&first->metronomeColours.get(), &second->metronomeColours.get());
    EXPECT_EQ (&first->metronomeFonts.get(), &second->metronomeFonts.get());
    // Deleting the first popup must leave the shared palette alive for the second, which then
    // reads two of its entries.
    first.reset();
    EXPECT_EQ ((*second->metronomeColours)[33], juce::Colour::greyLevel (55.0f / 255.0f));
    EXPECT_EQ ((*second->metronomeColours)[41], juce::Colour::greyLevel (94.0f / 255.0f));
}

//==============================================================================
TEST (MetronomeRoundButtons, IconsFollowTheirState)
{
    MetronomeNoteButton note;
    for (const auto& [index, icon] : { std::pair { 0, "note_quarter_svg" }, std::pair { 1, "note_eight_svg" }, std::pair { 2, "note_sixteenth_svg" },
                                       std::pair { 3, "note_triplet_svg" }, std::pair { 7, "note_triplet_svg" } })
    {
        // An index beyond the last note icon, 7 here, shows the triplet icon, and sound index 5
        // likewise shows the third sound.
        note.index = index;
        note.resetIcon();
        EXPECT_EQ (note.getIconName(), icon) << index;
    }

    MetronomeSoundButton sound;
    for (const auto& [index, icon] : { std::pair { 0, "sound_1_button_svg" }, std::pair { 1, "sound_2_button_svg" },
                                       std::pair { 2, "sound_3_button_svg" }, std::pair { 5, "sound_3_button_svg" } })
    {
        sound.index = index;
        sound.resetIcon();
        EXPECT_EQ (sound.getIconName(), icon) << index;
    }

    MetronomeTrainerButton trainer;
    // The trainer icon is on when the window is active or the trainer is running, and plain only
    // when both flags are false.
    for (const auto& [active, running, icon] : { std::tuple { false, false, "speed_trainer_button_svg" },
                                                 std::tuple { true, false, "speed_trainer_button_on_svg" },
                                                 std::tuple { false, true, "speed_trainer_button_on_svg" },
                                                 std::tuple { true, true, "speed_trainer_button_on_svg" } })
    {
        trainer.isActive = active;
        trainer.trainerIsRunning = running;
        trainer.resetIcon();
        EXPECT_EQ (trainer.getIconName(), icon) << active << running;
    }

    MetronomeVolumeButton volume;
    for (const auto& [active, icon] : { std::pair { false, "volume_button_svg" }, std::pair { true, "volume_button_on_svg" } })
    {
        volume.isActive = active;
        volume.resetIcon();
        EXPECT_EQ (volume.getIconName(), icon) << active;
    }
}

TEST (MetronomeRoundButtons, NoteAndSoundStepThroughTheEnginesValues)
{
    MetronomeFixture f;
    auto& popup = f.popup();
    // The note button cycles 0 to 1, 2, 3 and back to 0, and the sound button 0 to 1, 2 and back
    // to 0, with each button's index tracking the engine.
    for (const auto expected : { 1, 2, 3, 0 })
    {
        click (popup.noteButton);
        EXPECT_EQ (f.engine().getNotesValue(), expected);
        EXPECT_EQ (popup.noteButton.index, expected);
    }
    for (const auto expected : { 1, 2, 0 })
    {
        click (popup.soundButton);
        EXPECT_EQ (f.engine().getChosenSound(), expected);
        EXPECT_EQ (popup.soundButton.index, expected);
    }
}

TEST (MetronomeRoundButtons, TheTrainerStaysHighlightedWhileItRunsWithItsWindowClosed)
{
    MetronomeFixture f;
    auto& popup = f.popup();
    auto& trainer = f.trainer();

    click (popup.trainerButton);
    ASSERT_TRUE (trainer.isVisible());
    EXPECT_TRUE (popup.trainerButton.isActive);
    trainer.tickToggle.setToggleState (true, juce::dontSendNotification);
    trainer.tickToggle.onClick();
    EXPECT_TRUE (f.engine().getTrainerIsOn());

    click (popup.trainerButton); // closes the trainer's window
    EXPECT_FALSE (trainer.isVisible());
    // Closing the window clears isActive, but trainerIsRunning keeps the on icon.
    EXPECT_FALSE (popup.trainerButton.isActive);
    EXPECT_TRUE (popup.trainerButton.trainerIsRunning);
    EXPECT_EQ (popup.trainerButton.getIconName(), "speed_trainer_button_on_svg");

    // Switched off: the plain icon once the window is closed again.
    click (popup.trainerButton);
    trainer.tickToggle.setToggleState (false, juce::dontSendNotification);
    trainer.tickToggle.onClick();
    click (popup.noteButton);
    EXPECT_FALSE (trainer.isVisible());
    EXPECT_FALSE (f.engine().getTrainerIsOn());
    EXPECT_EQ (popup.trainerButton.getIconName(), "speed_trainer_button_svg");
}

//==============================================================================
TEST (MetronomeVolume, TheSubPanelOpensClosesAndSetsTheEnginesVolume)
{
    MetronomeFixture f;
    auto& popup = f.popup();
    // The popup is opened from the editor's icon before playing.
    click (f.editor->metronomeButton);
    click (popup.playButton); // the engine applies a volume in the blocks it plays

    click (popup.volumeButton);
    EXPECT_TRUE (popup.volumeSlider.isVisible());
    EXPECT_TRUE (popup.volumeButton.isActive);
    EXPECT_EQ (popup.volumeButton.getIconName(), "volume_button_on_svg");

    // The slider clamps to -24..12, so 30 gives 12 and -60 gives -24.
    for (const auto& [set, expected] : { std::pair { -6.0, -6.0f }, std::pair { 30.0, 12.0f }, std::pair { -60.0, -24.0f } })
    {
        // The value is set synchronously so the engine sees it in the very next block.
        popup.volumeSlider.setValue (set, juce::sendNotificationSync);
        f.play (1);
        EXPECT_FLOAT_EQ (f.engine().getGainValue(), expected) << set;
    }

    // The volume button toggles it; the note, trainer and sound buttons and the background close it.
    click (popup.volumeButton);
    EXPECT_FALSE (popup.volumeSlider.isVisible());
    EXPECT_FALSE (popup.volumeButton.isActive);

    // The background close calls the popup's mouseUp with no modifiers. The trainer comes last
    // because its click opens the trainer's window, which the checks after the loop rely on.
    const auto closers = std::vector<std::pair<const char*, std::function<void()>>> {
        { "note", [&] { click (popup.noteButton); } },
        { "sound", [&] { click (popup.soundButton); } },
        { "background", [&] { popup.mouseUp (mouseEventOn (popup, {})); } },
        { "trainer", [&] { click (popup.trainerButton); } },
    };
    for (const auto& [name, close] : closers)
    {
        SCOPED_TRACE (name);
        click (popup.volumeButton);
        ASSERT_TRUE (popup.volumeSlider.isVisible());
        close();
        EXPECT_FALSE (popup.volumeSlider.isVisible());
        EXPECT_FALSE (popup.volumeButton.isActive);
        EXPECT_EQ (popup.volumeButton.getIconName(), "volume_button_svg");
    }
    // The last one opened the trainer, which is highlighted.
    EXPECT_TRUE (popup.trainerButton.isActive);
    EXPECT_TRUE (f.trainer().isVisible());
}

//==============================================================================
TEST (MetronomeIcon, ARightClickStartsAndStopsWithoutOpeningThePopup)
{
    MetronomeFixture f;
    auto& e = *f.editor;
    int leftClicks = 0;
    // This wraps the existing onClick to count left clicks while keeping its behaviour, so the
    // right clicks below must leave the count at zero.
    e.metronomeButton.onClick = [&leftClicks, previous = e.metronomeButton.onClick]
    {
        ++leftClicks;
        previous();
    };
    const auto rightClick = [&e]
    {
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        e.metronomeButton.mouseDown (mouseEventOn (e.metronomeButton, mods));
        // A right press must not put the button into its down state between press and release.
        EXPECT_NE (e.metronomeButton.getState(), juce::Button::buttonDown);
        e.metronomeButton.mouseUp (mouseEventOn (e.metronomeButton, mods));
        dispatchPendingMessages();
    };

    // Three right clicks play, stop and play again; after each one the engine, the icon and the
    // popup's buttons are checked while the popup stays hidden and guiMode stays 0.
    for (const auto playing : { true, false, true })
    {
        SCOPED_TRACE (playing);
        rightClick();
        EXPECT_EQ (f.engine().getIsPlaying(), playing);
        EXPECT_EQ (e.metronomeButton.isRunning, playing);
        EXPECT_EQ (f.popup().pauseButton.isVisible(), playing);
        EXPECT_EQ (f.popup().playButton.isVisible(), ! playing);
        EXPECT_FALSE (f.popup().isVisible());
        EXPECT_EQ (e.guiMode, 0);
    }
    EXPECT_EQ (leftClicks, 0);

    // A left click opens it.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    e.metronomeButton.mouseDown (mouseEventOn (e.metronomeButton, left));
    // A left press and release opens the popup and sets 0x80 in guiMode.
    e.metronomeButton.mouseUp (mouseEventOn (e.metronomeButton, {}));
    dispatchPendingMessages();
    EXPECT_EQ (leftClicks, 1);
    EXPECT_TRUE (f.popup().isVisible());
    EXPECT_EQ (e.guiMode, 0x80);
}

struct BlinkCase
{
    const char* label;
    int bpm;
    int clicksPerBeatToChoose; // note button clicks: 0 quarter, 1 eighth, 2 sixteenth, 3 triplet
    // This is the length of audio to play; the number of blocks is seconds * 44100 / 512,
    // truncated.
    double seconds;
};

class IconBlink : public ::testing::TestWithParam<BlinkCase>
{
};

// The manager's timer, ticked after every block, flips the icon at each beat and never at a
// subdivision; the dots follow the beat.
TEST_P (IconBlink, AlternatesOnBeatsNotOnSubdivisions)
{
    const auto& c = GetParam();
    MetronomeFixture f;
    auto& e = *f.editor;
    f.setTempoByFader (c.bpm);
    for (int i = 0; i < c.clicksPerBeatToChoose; ++i)
        click (f.popup().noteButton);
    click (f.popup().playButton);
    ASSERT_TRUE (e.metronomeButton.isRunning);

    int flips = 0;
    std::vector<int> beats;
    bool last = e.metronomeButton.blinkState;
    // For quarters60, 4 s gives 344.53 blocks, truncated to 344.
    const auto blocks = (int) (c.seconds * rate / blockSize);
    f.play (blocks, [&]
    {
        // The timer is ticked by hand after each block, because the fixture stopped it.
        e.metronomeManager.timerCallback();
        if (e.metronomeButton.blinkState != last)
        {
            ++flips;
            last = e.metronomeButton.blinkState;
            beats.push_back (f.popup().dotsComponent.activeDot);
        }
    });

    // Beats start on the first block's last sample, then one beat period apart.
    const auto beatPeriod = 60.0 * rate / c.bpm;
    const auto played = (double) (blocks * blockSize);
    const auto expectedBeats = 1 + (int) std::floor ((played - blockSize) / beatPeriod);
    EXPECT_EQ (flips, expectedBeats);
    // The active dot at each flip cycles through 0 to 3 in order, starting at 0.
    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_EQ (beats[i], (int) (i % 4)) << i;

    // The picture: on and beat images alternating, the beat image shifted right.
    EXPECT_EQ (e.metronomeButton.getCurrentDrawable (false, false),
               e.metronomeButton.blinkState ? e.metronomeButton.beatDrawable.get() : e.metronomeButton.onDrawable.get());
    // The beat image is forced on to check its shift, 0.09 of the icon's width.
    e.metronomeButton.blinkState = true;
    EXPECT_FLOAT_EQ (e.metronomeButton.getCurrentShift(), 0.09f * e.metronomeButton.localFloatBounds.getWidth());

    // Pausing clears both the running flag and the blink state, so the icon shows the off image
    // with no shift.
    click (f.popup().pauseButton);
    EXPECT_FALSE (e.metronomeButton.isRunning);
    EXPECT_FALSE (e.metronomeButton.blinkState);
    EXPECT_EQ (e.metronomeButton.getCurrentDrawable (false, false), e.metronomeButton.offDrawable.get());
    EXPECT_EQ (e.metronomeButton.getCurrentShift(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Metronome, IconBlink,
                          ::testing::Values (BlinkCase { "quarters60", 60, 0, 4.0 }, BlinkCase { "eighths120", 120, 1, 3.0 },
                                             BlinkCase { "sixteenths300", 300, 2, 2.0 }, BlinkCase { "triplets90", 90, 3, 3.0 }),
                          [] (const auto& info) { return std::string (info.param.label); });

//==============================================================================
TEST (MetronomeProcessor, StartedFromThePopupItClicksAtTheTypedTempo)
{
    MetronomeFixture f;
    auto& popup = f.popup();
    MetronomeFixture::type (popup.bpmTextSlider, popup.bpmValueLabel, "150");
    click (*popup.dotsComponent.dots[0]); // no accent: every click the same sample
    ASSERT_FALSE (f.engine().getDotAccent (0));
    click (popup.playButton);

    // Two seconds is 172 blocks, or 88064 samples, which at 17640 samples apart leaves room for at
    // least four clicks.
    const auto starts = clickStarts (f.play ((int) (2.0 * rate / blockSize)));
    const auto period = 60.0 * rate / 150.0; // 17640 samples
    ASSERT_GE (starts.size(), 4u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ (starts[i] - starts[i - 1], (int) period) << i;
    EXPECT_LE (starts.front(), blockSize + 50); // the first click starts at the end of the first block

    click (popup.pauseButton);
    // The largest sample in the 40 blocks after the pause must stay below 0.001.
    const auto afterStop = f.play (40);
    EXPECT_LT (*std::max_element (afterStop.begin(), afterStop.end()), 1.0e-3f);
}

struct TrainerCase
{
    const char* label;
    int interval;
    int clickThatJumps; // quarters, four beats
};

class TrainerFromThePopup : public ::testing::TestWithParam<TrainerCase>
{
};

TEST_P (TrainerFromThePopup, RaisesTheTempoOnItsBarAndThePopupsNumberFollows)
{
    const auto& c = GetParam();
    MetronomeFixture f;
    auto& popup = f.popup();
    auto& trainer = f.trainer();
    MetronomeFixture::type (popup.bpmTextSlider, popup.bpmValueLabel, "100");
    click (popup.trainerButton);
    trainer.tickToggle.setToggleState (true, juce::dontSendNotification);
    trainer.tickToggle.onClick();
    MetronomeFixture::type (trainer.jumpSlider, trainer.jumpValueLabel, "10");
    MetronomeFixture::type (trainer.intervalSlider, trainer.intervalValueLabel, juce::String (c.interval));
    ASSERT_EQ (f.engine().getTrainerIntervalValue(), c.interval);
    click (popup.playButton);

    // Click k starts at the first block's last sample plus k - 1 periods of 100 BPM.
    const auto clickSample = [] (int k) { return blockSize - 1 + (k - 1) * 26460; };
    // For everyBar, click 5 falls on sample 511 + 4 * 26460 = 106351, which is in block 207; for
    // everySecondBar, click 9 falls on sample 212191, in block 414.
    const auto jumpBlock = clickSample (c.clickThatJumps) / blockSize;
    int block = 0;
    // Three blocks are played past the jump so the new tempo is checked after it reaches the
    // popup.
    f.play (jumpBlock + 3, [&]
    {
        f.editor->metronomeManager.timerCallback();
        // Dispatching after each tick delivers whatever the tick posted, so the label and the
        // fader can be checked within the same block.
        dispatchPendingMessages();
        if (block < jumpBlock)
            EXPECT_EQ (f.engine().getBpm(), 100) << "block " << block;
        else
        {
            EXPECT_EQ (f.engine().getBpm(), 110) << "block " << block;
            EXPECT_EQ (popup.bpmValueLabel.getText(), "110");
            EXPECT_EQ ((int) popup.bpmSlider.getValue(), 110);
        }
        ++block;
    });
}

INSTANTIATE_TEST_SUITE_P (Metronome, TrainerFromThePopup,
                          ::testing::Values (TrainerCase { "everyBar", 1, 5 }, TrainerCase { "everySecondBar", 2, 9 }),
                          [] (const auto& info) { return std::string (info.param.label); });

TEST (MetronomePlugIn, TheEditorLeavesTheEngineAlone)
{
    // This test builds a VST3 editor instead of a standalone one.
    EditorFixture f (juce::AudioProcessor::wrapperType_VST3);
    dispatchPendingMessages();
    auto& engine = f.processor->getMetronome();
    EXPECT_EQ (engine.getBpm(), 60); // the pop-up's 120 never arrives
    EXPECT_FALSE (engine.hasTempoBeenSet());
    // In the plug-in, the metronome icon is never added to the editor.
    EXPECT_EQ (f.editor->metronomeButton.getParentComponent(), nullptr);
}
} // namespace metronome_window_tests
