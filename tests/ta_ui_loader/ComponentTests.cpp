/*
 * Drives the loader's interface components directly and checks what they show. It covers the
 * knob's choice of frame, the radio group's layout and selection, and the switch's response to
 * modifier keys. It also covers the tweenable component's clamping and timer-written position, and
 * the paint output of the image, hover and placeholder components. framesOf builds solid frames
 * whose red channel is their index, and mouseOn builds a mouse event on a component from given
 * down and up points and modifiers.
 */
#include "LoaderTestHelpers.h"

using namespace TarvikAudio::UILoading;

namespace
{
juce::OwnedArray<juce::Image> framesOf (int count, int w = 8, int h = 8)
{
    juce::OwnedArray<juce::Image> frames;
    for (int i = 0; i < count; ++i)
        frames.add (new juce::Image (ta::test::solidImage (juce::Colour ((juce::uint8) i, 0, 0), w, h)));
    return frames;
}

juce::MouseEvent mouseOn (juce::Component& c, juce::Point<float> down, juce::Point<float> up, juce::ModifierKeys mods = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // Both the event time and the mouse-down time are now, with one click counted.
    return juce::MouseEvent (source, up, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, false);
}
} // namespace

TEST (KnobComponent, FrameFollowsTheValueInItsRange)
{
    struct Case
    {
        int frames;
        double min, max, value;
        int expected;
    };
    // The frame is the value's share of the range times frames - 1: 6.3 in 0 to 10 gives 0.63 *
    // 126 = 79.38, expected as 79; with a single frame every value gives 0.
    const Case cases[] = { { 127, 0, 1, 0.5, 63 }, { 127, 0, 10, 6.3, 79 }, { 127, 0, 1, 1.0, 126 },
                           { 127, 0, 1, 0.0, 0 }, { 1, 0, 1, 1.0, 0 }, { 1, 0, 1, 0.3, 0 } };
    for (const auto& c : cases)
    {
        auto frames = framesOf (c.frames, 2, 2);
        KnobComponent knob ("k", frames, {}, {}, {});
        // The knob takes the images out of the caller's array, leaving it empty.
        EXPECT_TRUE (frames.isEmpty());
        knob.setRange (c.min, c.max, 0.0);
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (knob.getFrameIndex(), c.expected) << c.frames << " " << c.value;
    }
    auto frames = framesOf (1);
    KnobComponent knob ("k", frames, {}, {}, {});
    // Defaults: rotary vertical drag, no text box, keyboard focus wanted, and not opaque.
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob.getWantsKeyboardFocus());
    EXPECT_FALSE (knob.isOpaque());
}

TEST (RadioButtonGroup, SlicesSelectionAndOutOfRangeIndices)
{
    auto frames = framesOf (3);
    UILoader::ComponentMetadata m;
    // The group makes one button per frame, named after the group and its index, and starts with
    // button 0 selected.
    m.numberOfFrames = 3;
    RadioButtonGroup group ("g", frames, m, {}, {});
    EXPECT_EQ (group.getSelectedButtonIndex(), 0);
    EXPECT_TRUE (group.getButton (0)->getToggleState());
    EXPECT_EQ (group.getButton (1)->getName(), "g_1");

    group.setSize (100, 20);
    group.setVisible (true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (group.getButton (i)->getBounds(), juce::Rectangle<int> (i * 33, 0, 33, 20));
    EXPECT_EQ (group.getComponentAt (99, 5), &group); // the last column belongs to no button

    group.getButton (1)->triggerClick();
    // The selection change is delivered through the message queue, so pending messages are run
    // before checking.
    ta::test::dispatchPendingMessages();
    EXPECT_EQ (group.getSelectedButtonIndex(), 1);
    EXPECT_FALSE (group.getButton (0)->getToggleState());
    EXPECT_TRUE (group.getButton (1)->getToggleState());
    EXPECT_FALSE (group.getButton (2)->getToggleState());

    for (int bad : { -1, 3 })
    {
        // Indices outside 0 to 2 leave the selection at 1 and have no button.
        group.setSelectedButtonIndex (bad);
        EXPECT_EQ (group.getSelectedButtonIndex(), 1);
        EXPECT_EQ (group.getButton (bad), nullptr);
    }
}

TEST (SwitchComponent, ClickTogglesUnlessCtrlAndCommandAreHeld)
{
    auto frames = framesOf (2);
    SwitchComponent<SwitchLookAndFeel> sw ("s", frames, {}, {}, {});
    sw.setSize (20, 20);
    sw.setVisible (true);
    EXPECT_FALSE (sw.getToggleState());
    // The look-and-feel draws from the switch's own images array.
    EXPECT_EQ (sw.getSwitchLookAndFeel().frames, &sw.images);

    // On this platform Ctrl is also the Command key, so Ctrl alone is both.
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    juce::Component& asComponent = sw;
    asComponent.mouseDown (mouseOn (sw, { 5, 5 }, { 5, 5 }, ctrl));
    asComponent.mouseUp (mouseOn (sw, { 5, 5 }, { 5, 5 }, ctrl));
    EXPECT_FALSE (sw.getToggleState());

    asComponent.mouseDown (mouseOn (sw, { 5, 5 }, { 5, 5 }));
    asComponent.mouseUp (mouseOn (sw, { 5, 5 }, { 5, 5 }));
    // The same click without modifiers turns the switch on.
    EXPECT_TRUE (sw.getToggleState());
}

TEST (TweenableComponent, ClampsAndWritesThePositionOnTheTick)
{
    TweenableComponent t ("t", ta::test::solidImage (juce::Colours::red, 4, 4), {}, {}, {});
    float announced = -1.0f;
    t.onNewPositionNeeded = [&announced] (float v) { announced = v; };

    t.setNormalizedValue (1.5f);
    // Values are clamped to 0 to 1 before they are stored and announced.
    EXPECT_EQ (t.getNormalizedValue(), 1.0f);
    EXPECT_EQ (announced, 1.0f);
    t.setNormalizedValue (-0.2f);
    EXPECT_EQ (t.getNormalizedValue(), 0.0f);

    auto& p = t.getProperties();
    p.set ("minX", 10);
    p.set ("maxX", 30);
    p.set ("minY", 5);
    p.set ("maxY", 5);
    // With x from 10 to 30 and y fixed at 5, 0.5 maps to x = 10 + 0.5 * 20 = 20 and y = 5, but
    // only once the timer fires.
    t.setNormalizedValue (0.5f);
    EXPECT_FALSE (p.contains ("x"));
    // The 30 Hz timer writes the position; driven by hand here.
    EXPECT_TRUE (t.getPositionTimer().isTimerRunning());
    t.getPositionTimer().timerCallback();
    EXPECT_DOUBLE_EQ ((double) p["x"], 20.0);
    EXPECT_DOUBLE_EQ ((double) p["y"], 5.0);
}

TEST (LoaderComponents, ImageHoverAndPlaceholderPaint)
{
    // A missing still image keeps one invalid source image and paints through the resampler.
    ImageComponent missing ("m", juce::Image(), {}, {}, {});
    ASSERT_EQ (missing.images.size(), 1);
    EXPECT_FALSE (missing.images[0]->isValid());

    juce::OwnedArray<juce::Image> hoverImages;
    hoverImages.add (new juce::Image (ta::test::solidImage (juce::Colours::red, 4, 4)));
    HooverableSwitchComponent hover ("h", hoverImages, {}, {});
    hover.setSize (10, 10);
    for (bool on : { false, true })
    {
        hover.setToggleState (on, juce::dontSendNotification);
        juce::Image plain (juce::Image::ARGB, 10, 10, true), lit (juce::Image::ARGB, 10, 10, true);
        {
            juce::Graphics g (plain);
            hover.getLookAndFeel().drawToggleButton (g, hover, false, false);
            juce::Graphics g2 (lit);
            hover.getLookAndFeel().drawToggleButton (g2, hover, true, false);
        }
        // Unhighlighted draws nothing in the middle and highlighted draws the red image, whatever
        // the toggle state.
        EXPECT_EQ (plain.getPixelAt (5, 5).getAlpha(), 0) << on;
        EXPECT_EQ (lit.getPixelAt (5, 5), juce::Colours::red) << on;
    }

    PlaceholderComponent placeholder ("p", {});
    placeholder.setSize (40, 20);
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (image);
    // Renders into the 40 by 20 image, where the expected corner alpha is 0.2 * 255 = 51, within
    // 2.
    placeholder.paintEntireComponent (g, true);
    EXPECT_NEAR (image.getPixelAt (0, 0).getAlpha(), 51, 2); // light grey at 0.2
    EXPECT_FALSE (placeholder.isOpaque());
}
