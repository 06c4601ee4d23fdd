/*
 * Tests the kit's small widgets by calling their handlers directly. Mouse handlers get synthetic
 * events from mouseEventOn, and painted results are read back from snapshots of widgets loaded
 * with solid-colour images. FadeAnimation is advanced one tick at a time through timerCallback,
 * with the parameter listener's own timerCallback delivering the switch first. No real timer or
 * click timing is involved.
 */
#include "GuiTestHelpers.h"

namespace
{
using namespace ta::test;

TEST (FourPositionKnob, FramesFollowTheValue)
{
    // Each pair is a value and the frame it must select. Values up to 1 give frame 0 and each
    // whole step above adds one. 4.5 still gives frame 3, and 7 stays on the last frame, so an
    // out-of-range value never selects past the fourth frame.
    const std::pair<double, int> cases[] = { { 0.0, 0 }, { 1.0, 0 }, { 2.0, 1 }, { 3.0, 2 }, { 4.0, 3 }, { 4.5, 3 }, { 7.0, 3 } };
    for (const auto& [value, frame] : cases)
        EXPECT_EQ (FourPositionPngSwitchKnob::frameForValue (value), frame) << value;
}

TEST (FourPositionKnob, ClicksStepAndWrapWhileDragsDoNot)
{
    FourPositionPngSwitchKnob knob;
    knob.setRange (1.0, 4.0, 1.0);
    knob.setValue (1.0);
    knob.setBoundsFloat (0.0f, 0.0f, 50.0f, 50.0f);

    std::vector<double> seen;
    // Four releases walk 1 to 2, 3 and 4, and then wrap back to the range minimum rather than
    // leaving the range.
    for (int i = 0; i < 4; ++i)
    {
        // mouseUp is called with no mouseDown before it, so the step must come from the release
        // alone.
        knob.mouseUp (mouseEventOn (knob, { 25.0f, 25.0f }));
        seen.push_back (knob.getValue());
    }
    EXPECT_EQ (seen, (std::vector<double> { 2.0, 3.0, 4.0, 1.0 })); // 5 mod 5 = 0, clamped to 1

    // A release with alt held must leave the value where it is instead of stepping to 2.
    knob.mouseUp (mouseEventOn (knob, { 25.0f, 25.0f }, alt));
    EXPECT_DOUBLE_EQ (knob.getValue(), 1.0);
}

// The four frames are added while framesReady is still false, so the first snapshot shows that
// painting waits on the flag and not on the images being present.
TEST (FourPositionKnob, PaintsNothingUntilItsFramesAreReady)
{
    FourPositionPngSwitchKnob knob;
    knob.setRange (1.0, 4.0, 1.0);
    for (auto colour : { juce::Colours::red, juce::Colours::lime, juce::Colours::blue, juce::Colours::yellow })
        knob.normalImages.add (new juce::Image (solidImage (colour)));
    knob.setBoundsFloat (0.0f, 0.0f, 20.0f, 20.0f);
    // Value 3 selects frame 2, the third image in add order (red, lime, blue, yellow), which is
    // blue.
    knob.setValue (3.0);
    EXPECT_TRUE (snapshotOf (knob).getPixelAt (10, 10).isTransparent());
    knob.framesReady = true;
    EXPECT_EQ (snapshotOf (knob).getPixelAt (10, 10), juce::Colours::blue);
}

TEST (PngToggleButton, ChoosesTheImageOfItsStateAndDrawsNothingForAMissingOne)
{
    PngToggleButton button;
    button.enabledOnImage = solidImage (juce::Colours::red, 20, 20);
    button.enabledOffImage = solidImage (juce::Colours::lime, 20, 20);
    button.disabledOffImage = solidImage (juce::Colours::blue, 20, 20);
    button.setBoundsFloat (0.0f, 0.0f, 20.0f, 20.0f);

    // dontSendNotification changes only the state; what is checked is the image drawn for it.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (snapshotOf (button).getPixelAt (10, 10), juce::Colours::red);
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (snapshotOf (button).getPixelAt (10, 10), juce::Colours::lime);
    button.setEnabled (false);
    EXPECT_EQ (snapshotOf (button).getPixelAt (10, 10), juce::Colours::blue);
    button.setToggleState (true, juce::dontSendNotification); // disabled and on: no image
    EXPECT_TRUE (snapshotOf (button).getPixelAt (10, 10).isTransparent());
}

TEST (PngToggleButton, RescaledCopiesFollowTheScale)
{
    PngToggleButton button;
    button.enabledOnImage = solidImage (juce::Colours::red, 40, 20);
    button.setUIScale (0.5);
    // getResampledAssets is called directly and resamplingFinished is read as soon as it returns,
    // so the copies must be complete by then. The 40 x 20 source at scale 0.5 becomes 20 x 10,
    // while the unset disabled-on image leaves its copy invalid.
    button.getResampledAssets();
    EXPECT_TRUE (button.resamplingFinished.load());
    EXPECT_EQ (button.enabledOnResampled.getBounds(), juce::Rectangle<int> (0, 0, 20, 10));
    EXPECT_FALSE (button.disabledOnResampled.isValid());
}

//==============================================================================
TEST (FadeAnimation, RisesInThirtyTwoStepsFiveTicksAfterTheSwitch)
{
    // The parameter starts off, and the constructor reports that initial 0 straight away, which is
    // why values already holds one entry.
    juce::AudioParameterBool power (juce::ParameterID { "Power", 1 }, "Power", false);
    std::vector<float> values;
    FadeAnimation fade (&power, [&] (float v) { values.push_back (v); });
    // 1000 / 30 is integer division, so the interval is 33 ms.
    EXPECT_EQ (fade.getTimerInterval(), 1000 / 30);
    ASSERT_EQ (values, (std::vector<float> { 0.0f }));

    power.setValueNotifyingHost (1.0f);
    fade.getListener().timerCallback(); // the listener's poll delivers on the message thread
    EXPECT_TRUE (fade.isFading);

    // Five ticks of delay come before the first fade value. The 40 ticks after that exceed the 32
    // steps, and the extra ticks must add nothing, leaving 1 + 32 entries.
    for (int i = 0; i < 5; ++i)
        fade.timerCallback();
    EXPECT_EQ (values.size(), 1u); // nothing during the delay

    for (int i = 0; i < 40; ++i)
        fade.timerCallback();
    ASSERT_EQ (values.size(), 33u);
    // Step k reports k / 32, so the last value is exactly 1.
    for (int k = 1; k <= 32; ++k)
        EXPECT_FLOAT_EQ (values[(size_t) k], (float) k / 32.0f);
    EXPECT_FALSE (fade.isFading);
}

TEST (FadeAnimation, ASwitchDuringAFadeReversesItFromTheCurrentStep)
{
    juce::AudioParameterBool power (juce::ParameterID { "Power", 1 }, "Power", false);
    std::vector<float> values;
    FadeAnimation fade (&power, [&] (float v) { values.push_back (v); });

    power.setValueNotifyingHost (1.0f);
    fade.getListener().timerCallback();
    // Five delay ticks plus ten fade ticks leave the fade at step 10, which is 10 / 32.
    for (int i = 0; i < 5 + 10; ++i)
        fade.timerCallback();
    EXPECT_EQ (fade.step, 10);

    power.setValueNotifyingHost (0.0f);
    fade.getListener().timerCallback();
    fade.timerCallback(); // no new delay
    // Switching back reverses from step 10 to 9 on the very next tick instead of replaying the
    // five-tick delay.
    EXPECT_EQ (fade.step, 9);
    EXPECT_FLOAT_EQ (values.back(), 9.0f / 32.0f);
}
} // namespace

namespace
{
using namespace ta::test;

TEST (LeverToggle, DragAcrossTheMiddleSwitchesAndTheReleaseDoesNotToggleAgain)
{
    DelvinImageToggleButton<TorvaneColors> lever (solidImage (juce::Colours::red), solidImage (juce::Colours::blue));
    lever.setBoundsFloat (0.0f, 0.0f, 20.0f, 40.0f);
    lever.setVisible (true);
    lever.setToggleState (true, juce::dontSendNotification);

    // Image 0 is the on state, image 1 the off state.
    EXPECT_EQ (snapshotOf (lever).getPixelAt (10, 20), juce::Colours::red);

    // The press is near the top (y 5 of 40) and the drag goes to y 35, past the middle at 20. The
    // state flips during the drag, and the release marked as dragged must not flip it again.
    lever.mouseDown (mouseEventOn (lever, { 10.0f, 5.0f }));
    lever.mouseDrag (mouseEventOn (lever, { 10.0f, 35.0f }, {}, 1, true));
    EXPECT_FALSE (lever.getToggleState());
    lever.mouseUp (mouseEventOn (lever, { 10.0f, 35.0f }, {}, 1, true));
    EXPECT_FALSE (lever.getToggleState());
    EXPECT_EQ (snapshotOf (lever).getPixelAt (10, 20), juce::Colours::blue);
}

TEST (LeverToggle, CtrlPressRunsOnlyTheExtraCallback)
{
    DelvinImageToggleButton<TorvaneColors> lever (solidImage (juce::Colours::red), solidImage (juce::Colours::blue));
    lever.setBounds (0, 0, 20, 40);
    lever.setVisible (true);
    int presses = 0;
    // With ctrl held, the press runs only additionalOnMouseDown. The button is not left pressed
    // and its toggle state keeps its default of false.
    lever.additionalOnMouseDown = [&] { ++presses; };
    lever.mouseDown (mouseEventOn (lever, { 10.0f, 10.0f }, ctrl));
    lever.mouseUp (mouseEventOn (lever, { 10.0f, 10.0f }, ctrl));
    EXPECT_EQ (presses, 1);
    EXPECT_NE (lever.getState(), juce::Button::buttonDown);
    EXPECT_FALSE (lever.getToggleState());
}

// The factory keeps the text and justification and builds a new CendraLabel on every create call.
// The name soft_label shows that the stored text reached the label's constructor.
TEST (ComponentFactory, BuildsFromItsStoredArguments)
{
    std::shared_ptr<IComponentFactory<CendraLabel>> factory =
        std::make_shared<ComponentFactory<CendraLabel, juce::String, juce::Justification>> ("Soft", juce::Justification::centred);
    auto first = factory->create();
    auto second = factory->create();
    EXPECT_NE (first.get(), second.get());
    EXPECT_EQ (second->getName(), "soft_label");
}
} // namespace
