/*
 * Drives the slider value box through the knob, slider and attachment wrappers that own its
 * timing, calling their mouse handlers and timer callbacks directly instead of waiting on real
 * events or clocks. Formatting comes first: values are cut towards minus infinity at a set number
 * of decimals, and every legal step of three stepped parameters must read as itself. The timing
 * tests fix the one-second hover delay, the 400 ms pending hide after alt-clicks and
 * double-clicks, what cancels it, and the shared on-off switch. The attachment tests cover the box
 * it creates, its sizing inside an editor, and its removal.
 */
#include "GuiTestHelpers.h"
#include "BareProcessor.h"

namespace
{
using namespace ta::test;

juce::String formatBox (float value, int decimals, bool trim)
{
    // A standalone label is built for each call, so no parent or slider is needed just to read the
    // formatted text.
    TASliderValueLabel label (juce::Colours::white, juce::Colours::black, juce::Colours::grey, 0.75f);
    label.numDecimals = decimals;
    label.trimTrailingZero = trim;
    label.setValue (value);
    return label.valueText;
}

TEST (ValueBoxFormatting, CutsTowardsMinusInfinity)
{
    struct Case
    {
        float value;
        int decimals;
        bool trim;
        const char* expected;
    };
    // Values are cut, not rounded: 6.37 and 6.35 both give 6.3, and -3.41 drops to -3.5. With
    // trimming on, one trailing zero goes, so 0.50 becomes 0.5 while 2.00 keeps 2.0. Negative zero
    // prints without its sign, and a float one step below -6.1 still reads -6.1, so float error is
    // absorbed before the cut.
    const Case cases[] = {
        { 6.37f, 1, false, "6.3" },   { 6.35f, 1, false, "6.3" },  { -3.41f, 1, false, "-3.5" },
        { -0.004f, 2, true, "-0.01" }, { 0.5f, 2, true, "0.5" },    { 2.0f, 2, true, "2.0" },
        { 1.5f, 2, true, "1.5" },      { 0.0f, 1, false, "0.0" },   { -0.0f, 1, false, "0.0" },
        { 12.0f, 1, false, "12.0" },   { -24.0f, 1, false, "-24.0" }, { 1234567.0f, 0, false, "1234567" },
        // Stored a hair below their decimal: each reads as itself.
        { -6.1f, 1, false, "-6.1" },  { 0.1f, 1, false, "0.1" },   { 1.2f, 1, false, "1.2" },
        { std::nextafter (-6.1f, -10.0f), 1, false, "-6.1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatBox (c.value, c.decimals, c.trim), c.expected) << c.value << " @" << c.decimals;
}

TEST (ValueBoxFormatting, ScaleFormatterAndSuffix)
{
    TASliderValueLabel label (juce::Colours::white, juce::Colours::black, juce::Colours::grey, 0.75f);
    label.valueScale = 100.0f;
    label.numDecimals = 0;
    label.trimTrailingZero = false;
    // The scale is applied before formatting: 0.25 times 100 at no decimals gives 25.
    label.setValue (0.25f);
    EXPECT_EQ (label.valueText, "25");

    // A formatter replaces the numeric text entirely, so a parameter can show words instead of
    // digits.
    label.valueFormatter = [] (float v, int) { return v > 0.5f ? juce::String ("On") : juce::String ("Off"); };
    label.setValue (1.0f);
    EXPECT_EQ (label.valueText, "On");
}

// A processor with the product's three stepped float parameters.
struct StepProcessor : BareProcessor
{
    // The state is built in the member initialiser from the static layout, so the parameters exist
    // before any test attaches a slider.
    StepProcessor() : state (*this, nullptr, "State", makeLayout()) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        namespace D = TarvikAudio::Core::Defaults;
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Input-Volume", 1 }, "Input",
                                                                 juce::NormalisableRange<float> (D::inputGainRangeMin, D::inputGainRangeMax, D::inputGainRangeStep), 0.0f));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Output-Volume", 1 }, "Output",
                                                                 juce::NormalisableRange<float> (D::outputGainRangeMin, D::outputGainRangeMax, D::outputGainRangeStep), 0.0f));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Amp-Gain", 1 }, "Gain",
                                                                 juce::NormalisableRange<float> (0.0f, 10.0f, 0.01f, 1.0f), 6.3f));
        return layout;
    }

    juce::AudioProcessorValueTreeState state;
};

// Every legal step, set on the parameter and shown through a slider attachment, reads as its own
// value at one decimal (gain steps are hundredths, shown cut to tenths).
TEST (ValueBoxFormatting, EveryStepOfTheSteppedParametersReadsAsItsOwnValue)
{
    StepProcessor processor;

    struct Case
    {
        const char* id;
        int firstHundredth, lastHundredth, stepHundredths;
    };
    // Bounds and steps are in hundredths so the loop runs on exact integers. The volume cases walk
    // -24 to 12 and -12 to 6 in tenths, and must match the Defaults ranges used in makeLayout.
    const Case cases[] = { { "Input-Volume", -2400, 1200, 10 }, { "Output-Volume", -1200, 600, 10 }, { "Amp-Gain", 0, 1000, 1 } };

    for (const auto& c : cases)
    {
        juce::Component parent;
        // A fresh slider, label and attachment are made in each pass, so each attachment is torn
        // down before the next parameter is bound.
        PopupLabelSlider slider;
        parent.addAndMakeVisible (slider);
        TASliderValueLabel label (juce::Colours::white, juce::Colours::black, juce::Colours::grey, 0.75f);
        label.numDecimals = 1;
        label.trimTrailingZero = false;
        slider.valueLabel = &label;
        juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.state, c.id, slider);
        auto* parameter = processor.state.getParameter (c.id);

        int wrong = 0;
        for (int h = c.firstHundredth; h <= c.lastHundredth; h += c.stepHundredths)
        {
            // Setting through the parameter rather than the slider sends the value as the host
            // would, through the attachment into the slider and then its box.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) h / 100.0f));
            // Expected: the exact decimal, cut to tenths towards minus infinity.
            const auto tenths = (int) std::floor ((double) h / 10.0);
            // The sign is added separately because the digits use absolute values. For h = -10,
            // tenths is -1, whose parts are 0 and 1, so without the prefix it would read 0.1. For
            // h = 637 the result is 6.3.
            const auto expected = juce::String (tenths < 0 ? "-" : "") + juce::String (std::abs (tenths) / 10) + "." + juce::String (std::abs (tenths) % 10);
            if (label.valueText != expected)
                ADD_FAILURE() << c.id << " step " << h / 100.0 << " reads " << label.valueText << ", expected " << expected << " (" << ++wrong << ")";
        }
        // The label is destroyed before the slider at the end of each pass, so the slider's
        // pointer to it is cleared first.
        slider.valueLabel = nullptr;
    }
}

//==============================================================================
// A knob with its box in the same parent, as an owner sets them up.
struct KnobRig
{
    KnobRig()
    {
        parent.setSize (400, 400);
        parent.addAndMakeVisible (knob);
        // The label is added hidden, so its visibility in the tests comes only from the knob's
        // logic.
        parent.addChildComponent (label);
        knob.setRange (0.0, 10.0, 0.01);
        knob.setValue (5.0);
        knob.setBoundsFloat (100.0f, 200.0f, 80.0f, 80.0f);
        label.labelWidth = 40.0f;
        label.labelHeight = 20.0f;
        label.labelGap = 4.0f;
        knob.valueLabel = &label;
    }
    // Members are destroyed in reverse order, label before knob, so the knob's pointer to the
    // label is cleared first.
    ~KnobRig() { knob.valueLabel = nullptr; }

    juce::Component parent;
    TAPopupLabelKnob knob;
    TASliderValueLabel label { juce::Colours::white, juce::Colours::black, juce::Colours::grey, 0.75f };
};

TEST (ValueBoxTiming, HoverStartsAOneSecondTimerWhoseTickShowsTheBox)
{
    KnobRig r;
    r.knob.mouseEnter (mouseEventOn (r.knob));
    // Entering only arms the knob's own timer, and the box waits for that tick.
    EXPECT_TRUE (r.knob.isTimerRunning());
    EXPECT_EQ (r.knob.getTimerInterval(), 1000);
    EXPECT_FALSE (r.label.isVisible()); // nothing before the tick

    r.knob.timerCallback();
    EXPECT_FALSE (r.knob.isTimerRunning()); // one shot
    EXPECT_TRUE (r.label.isVisible());
    EXPECT_EQ (r.label.valueText, "5.0");
    // Centred on 0.44 of the width, bottom edge gap + 0.12 of the height above the knob.
    EXPECT_NEAR ((float) r.label.getX() + r.label.localFloatBounds.getX(), 100.0f + 0.44f * 80.0f - 20.0f, 1.0e-3f);
    EXPECT_NEAR ((float) r.label.getY() + r.label.localFloatBounds.getY(), 200.0f - 0.12f * 80.0f - 4.0f - 20.0f, 1.0e-3f);

    r.knob.mouseExit (mouseEventOn (r.knob));
    EXPECT_FALSE (r.label.isVisible());
}

TEST (ValueBoxTiming, LeavingBeforeTheTickShowsNothing)
{
    KnobRig r;
    r.knob.mouseEnter (mouseEventOn (r.knob));
    r.knob.mouseExit (mouseEventOn (r.knob));
    EXPECT_FALSE (r.knob.isTimerRunning());
    EXPECT_FALSE (r.label.isVisible());
}

TEST (ValueBoxTiming, AltPressAndReleaseHideAfter400msAndExitWaitsForIt)
{
    KnobRig r;
    // An alt-click shows the box at once and arms a pending hide on the label's own 400 ms timer,
    // which is separate from the knob's hover timer.
    r.knob.mouseDown (mouseEventOn (r.knob, { 40.0f, 40.0f }, alt));
    EXPECT_TRUE (r.label.isVisible());
    EXPECT_TRUE (r.label.hidePending);
    EXPECT_EQ (r.label.getTimerInterval(), 400);

    // The release keeps the same pending hide rather than hiding or changing the delay.
    r.knob.mouseUp (mouseEventOn (r.knob, { 40.0f, 40.0f }, alt));
    EXPECT_TRUE (r.label.hidePending);
    EXPECT_EQ (r.label.getTimerInterval(), 400);

    r.knob.mouseExit (mouseEventOn (r.knob)); // pending: stays up
    EXPECT_TRUE (r.label.isVisible());

    // The label's tick is what hides a pending box and clears the flag.
    r.label.timerCallback();
    EXPECT_FALSE (r.label.isVisible());
    EXPECT_FALSE (r.label.hidePending);
    EXPECT_FALSE (r.label.isTimerRunning());
}

TEST (ValueBoxTiming, DoubleClickStartsThePendingHide)
{
    KnobRig r;
    r.knob.setDoubleClickReturnValue (true, 6.3);
    // The double-click resets the knob to the return value and shows the box with a pending hide,
    // so the reset value stays readable briefly.
    r.knob.mouseDoubleClick (mouseEventOn (r.knob, { 40.0f, 40.0f }, {}, 2));
    EXPECT_TRUE (r.label.isVisible());
    EXPECT_TRUE (r.label.hidePending);
    EXPECT_EQ (r.label.getTimerInterval(), 400);
    EXPECT_DOUBLE_EQ (r.knob.getValue(), 6.3);
}

TEST (ValueBoxTiming, AValueChangeOrADragCancelsThePendingHide)
{
    {
        KnobRig r;
        r.knob.mouseDown (mouseEventOn (r.knob, { 40.0f, 40.0f }, alt));
        ASSERT_TRUE (r.label.hidePending);
        // A value change while the hide is pending stops the label timer and clears the flag, so
        // the next exit hides at once.
        r.knob.setValue (7.5, juce::sendNotificationSync); // as host automation arrives
        EXPECT_FALSE (r.label.hidePending);
        EXPECT_FALSE (r.label.isTimerRunning());
        EXPECT_EQ (r.label.valueText, "7.5");
        r.knob.mouseExit (mouseEventOn (r.knob));
        EXPECT_FALSE (r.label.isVisible());
    }
    {
        KnobRig r;
        r.knob.mouseDown (mouseEventOn (r.knob, { 40.0f, 40.0f }, alt));
        // The drag moves 20 pixels up; it cancels the pending hide but keeps the box up while the
        // button is held.
        r.knob.mouseDrag (mouseEventOn (r.knob, { 40.0f, 20.0f }, {}, 1, true));
        EXPECT_FALSE (r.label.hidePending);
        EXPECT_TRUE (r.label.isVisible());
    }
}

TEST (ValueBoxTiming, ReleaseWithoutAltHidesAtOnce)
{
    KnobRig r;
    r.knob.mouseDown (mouseEventOn (r.knob, { 40.0f, 40.0f }));
    EXPECT_TRUE (r.label.isVisible());
    EXPECT_FALSE (r.label.hidePending);
    r.knob.mouseDrag (mouseEventOn (r.knob, { 40.0f, 10.0f }, {}, 1, true));
    EXPECT_TRUE (r.label.isVisible());
    // Without alt there is no pending hide, so the release hides the box immediately.
    r.knob.mouseUp (mouseEventOn (r.knob, { 40.0f, 10.0f }, {}, 1, true));
    EXPECT_FALSE (r.label.isVisible());
}

TEST (ValueBoxTiming, CtrlPressShowsTheBoxButLeavesTheValue)
{
    KnobRig r;
    r.knob.mouseDown (mouseEventOn (r.knob, { 40.0f, 40.0f }, ctrl));
    // Even a 40-pixel ctrl drag leaves the value at 5.0.
    r.knob.mouseDrag (mouseEventOn (r.knob, { 40.0f, 0.0f }, ctrl, 1, true));
    r.knob.mouseUp (mouseEventOn (r.knob, { 40.0f, 0.0f }, ctrl, 1, true));
    EXPECT_DOUBLE_EQ (r.knob.getValue(), 5.0);
    EXPECT_TRUE (r.label.isVisible()); // the release did nothing at all
}

TEST (ValueBoxTiming, SwitchOffNeverShowsTheBoxButTheControlWorks)
{
    KnobRig r;
    // The switch is static and shared by every knob, so it is set back at the end for later tests.
    // While it is off, the text still follows the value.
    TAPopupLabelKnob::shouldDisplayPopupLabels = false;
    r.knob.mouseEnter (mouseEventOn (r.knob));
    r.knob.timerCallback();
    EXPECT_FALSE (r.label.isVisible());
    r.knob.mouseDoubleClick (mouseEventOn (r.knob, {}, {}, 2));
    EXPECT_FALSE (r.label.isVisible());
    r.knob.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (r.label.valueText, "2.0");
    TAPopupLabelKnob::shouldDisplayPopupLabels = true;
}

TEST (ValueBoxTiming, AValueSetOnAnotherThreadReachesTheBoxOnTheMessageThread)
{
    KnobRig r;
    r.knob.setValue (1.0, juce::sendNotificationSync);
    // The write happens off the message thread. The label text changes only once queued messages
    // are dispatched, so the writer never touches the component.
    std::thread writer ([&] { r.knob.setValue (9.0, juce::sendNotificationSync); });
    writer.join();
    EXPECT_EQ (r.label.valueText, "1.0"); // not touched from the writer
    dispatchPendingMessages();
    EXPECT_EQ (r.label.valueText, "9.0");
}

//==============================================================================
TEST (SliderValueBox, TickShowsAndRaisesTheBoxAndDragOnlyRefreshes)
{
    juce::Component parent;
    parent.setSize (400, 400);
    PopupLabelSlider slider;
    TASliderValueLabel label (juce::Colours::white, juce::Colours::black, juce::Colours::grey, 0.75f);
    juce::Component sibling;
    parent.addAndMakeVisible (slider);
    parent.addChildComponent (label);
    // The sibling is added after the label, so the label starts below it; the tick must bring the
    // label to the last child index.
    parent.addAndMakeVisible (sibling);
    slider.setRange (0.0, 1.0);
    slider.setBoundsFloat (10.0f, 100.0f, 200.0f, 20.0f);
    slider.valueLabel = &label;

    slider.mouseEnter (mouseEventOn (slider));
    EXPECT_EQ (slider.getTimerInterval(), 1000);
    slider.timerCallback();
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (parent.getIndexOfChildComponent (&label), parent.getNumChildComponents() - 1);

    slider.mouseDown (mouseEventOn (slider, { 50.0f, 10.0f }, alt));
    EXPECT_TRUE (label.hidePending);
    // A drag that leaves the value unchanged keeps the pending hide. Moving to x 120 changes the
    // value, and that change is what cancels it.
    slider.mouseDrag (mouseEventOn (slider, { 50.0f, 10.0f }, alt, 1, true));
    EXPECT_TRUE (label.hidePending); // a slider's drag only refreshes; a knob's would cancel
    slider.mouseDrag (mouseEventOn (slider, { 120.0f, 10.0f }, alt, 1, true));
    EXPECT_FALSE (label.hidePending); // the value change does
    // This release carries no alt, so the box hides at once.
    slider.mouseUp (mouseEventOn (slider, { 60.0f, 10.0f }));
    EXPECT_FALSE (label.isVisible());
    slider.valueLabel = nullptr;
}

//==============================================================================
struct AttachmentRig
{
    AttachmentRig()
    {
        parent.setSize (500, 500);
        parent.addAndMakeVisible (slider);
        slider.setRange (0.0, 10.0, 0.01);
        slider.setBounds (100, 200, 80, 60);
        // The value is set before the handler is installed, so previousCalls starts at 0. The
        // attachment is made last, so it must chain onto an existing onValueChange.
        slider.setValue (6.3);
        slider.onValueChange = [this] { ++previousCalls; };
        attachment = std::make_unique<PopupLabelAttachment> (slider);
    }

    juce::Component parent;
    juce::Slider slider;
    int previousCalls = 0;
    std::unique_ptr<PopupLabelAttachment> attachment;
};

TEST (AttachmentValueBox, CreatesAHiddenBoxInTheSlidersParentWithTheMakersColours)
{
    AttachmentRig r;
    auto* label = r.attachment->getLabel();
    juce::SharedResourcePointer<TAColors> colours;
    EXPECT_EQ (label->getParentComponent(), &r.parent);
    EXPECT_FALSE (label->isVisible());
    EXPECT_FALSE (label->trimTrailingZero);
    EXPECT_EQ (label->textColour, (*colours)[11]);
    EXPECT_EQ (label->borderColour, (*colours)[15]);
    EXPECT_FLOAT_EQ (label->fontScale, 0.75f);
    EXPECT_FLOAT_EQ (label->labelWidth, 60.0f);
}

TEST (AttachmentValueBox, TimingAndThePendingHide)
{
    AttachmentRig r;
    auto* label = r.attachment->getLabel();
    label->numDecimals = 1;

    r.attachment->mouseEnter (mouseEventOn (r.slider));
    EXPECT_EQ (r.attachment->getTimerInterval(), 1000);
    r.attachment->timerCallback();
    EXPECT_TRUE (label->isVisible());
    EXPECT_EQ (label->valueText, "6.3");
    // With width 60 the left edge is 100 + 35.2 - 30 = 105.2.
    EXPECT_NEAR ((float) label->getX() + label->localFloatBounds.getX(), 100.0f + 0.44f * 80.0f - 30.0f, 1.0e-3f);

    r.attachment->mouseDown (mouseEventOn (r.slider, {}, alt));
    EXPECT_TRUE (label->hidePending);
    EXPECT_EQ (label->getTimerInterval(), 400);
    r.attachment->mouseExit (mouseEventOn (r.slider));
    EXPECT_TRUE (label->isVisible());

    r.slider.setValue (7.0, juce::sendNotificationSync); // cancels; the slider's previous handler still runs first
    EXPECT_EQ (r.previousCalls, 1);
    EXPECT_FALSE (label->hidePending);
    EXPECT_EQ (label->valueText, "7.0");

    r.attachment->mouseUp (mouseEventOn (r.slider));
    EXPECT_FALSE (label->isVisible());

    // After the box hid on release, a double-click raises it again with a fresh pending hide,
    // which the label's tick then clears.
    r.attachment->mouseDoubleClick (mouseEventOn (r.slider, {}, {}, 2));
    EXPECT_TRUE (label->hidePending);
    label->timerCallback();
    EXPECT_FALSE (label->isVisible());
}

TEST (AttachmentValueBox, SwitchOffNeverShows)
{
    AttachmentRig r;
    // As with the knob switch, this one is restored at the end. While it is off, entry, tick,
    // press and double-click all leave the box hidden.
    PopupLabelAttachment::globalPopupLabelsEnabled = false;
    r.attachment->mouseEnter (mouseEventOn (r.slider));
    r.attachment->timerCallback();
    r.attachment->mouseDown (mouseEventOn (r.slider));
    r.attachment->mouseDoubleClick (mouseEventOn (r.slider, {}, {}, 2));
    EXPECT_FALSE (r.attachment->getLabel()->isVisible());
    PopupLabelAttachment::globalPopupLabelsEnabled = true;
}

TEST (AttachmentValueBox, ResizeInAnEditorSizesTheBoxFromTheEditorHeight)
{
    StepProcessor processor;
    struct Editor : juce::AudioProcessorEditor
    {
        explicit Editor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
    } editor (processor);
    editor.setSize (1000, 713);
    juce::Slider slider;
    editor.addAndMakeVisible (slider);
    PopupLabelAttachment attachment (slider);
    // Setting the slider's bounds after the attachment exists triggers the resize that reads the
    // editor height. 713 * 0.035 * 1.3 is about 32.44, giving a width near 57.10 and a gap near
    // 6.49.
    slider.setBounds (0, 0, 50, 50);

    const auto h = 713.0f * 0.035f * 1.3f;
    EXPECT_NEAR (attachment.getLabel()->labelHeight, h, 1.0e-3f);
    EXPECT_NEAR (attachment.getLabel()->labelWidth, 1.76f * h, 1.0e-3f);
    EXPECT_NEAR (attachment.getLabel()->labelGap, 0.2f * h, 1.0e-3f);
}

TEST (AttachmentValueBox, GoingAwayRestoresTheSlidersHandlerAndRemovesTheBox)
{
    AttachmentRig r;
    // A SafePointer nulls itself when its component is deleted, so it shows whether the attachment
    // removed the box.
    juce::Component::SafePointer<juce::Component> label (r.attachment->getLabel());
    r.attachment.reset();
    EXPECT_EQ (label.getComponent(), nullptr);
    // Only the restored handler runs on this change, taking the count from 0 to 1.
    r.slider.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (r.previousCalls, 1);
}
} // namespace
