/*
 * Checks the float-positioned components. setBoundsFloat rounds a float rectangle out to whole
 * pixels and keeps the fractional position in localFloatBounds, and the labels, buttons, sliders
 * and images build on that. A second group checks a modifier gate: toggle buttons and every slider
 * kind drop presses made with Ctrl held, while Shift and Alt pass. Each case builds a fresh
 * component, so nothing carries over between cases.
 */
#include "GuiTestHelpers.h"

namespace
{
using namespace ta::test;

struct CountingComponent : FloatPrecisionComponent
{
    // Counts resized calls to show whether setBoundsFloat calls it even when the whole-pixel
    // bounds stay the same.
    void resized() override { ++resizedCalls; }
    int resizedCalls = 0;
};

struct BoundsCase
{
    float x, y, w, h;
    juce::Rectangle<int> whole;
    float offsetX, offsetY;
};

TEST (SetBoundsFloat, GivesTheSmallestWholePixelRectangleAndKeepsTheRemainder)
{
    // Worked case: x 10.25 to 30.75 touches pixels 10 to 30, so the width is 21 and 10.25 - 10
    // leaves an offset of 0.25. Likewise y 4.5 to 14.5 gives 4 to 14, a height of 11 and an offset
    // of 0.5.
    const BoundsCase cases[] = {
        { 10.25f, 4.5f, 20.5f, 10.0f, { 10, 4, 21, 11 }, 0.25f, 0.5f },
        { 3.0f, 7.0f, 40.0f, 12.0f, { 3, 7, 40, 12 }, 0.0f, 0.0f },     // whole numbers stay as they are
        { 0.9f, 0.0f, 1.2f, 1.0f, { 0, 0, 3, 1 }, 0.9f, 0.0f },         // covers every pixel it touches
        { -0.5f, -2.25f, 4.0f, 2.0f, { -1, -3, 5, 3 }, 0.5f, 0.75f },   // negative positions
        { 99.999f, 0.001f, 0.002f, 0.5f, { 99, 0, 2, 1 }, 0.999f, 0.001f },
    };

    for (const auto& c : cases)
    {
        CountingComponent comp;
        comp.setBoundsFloat (c.x, c.y, c.w, c.h);
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        EXPECT_EQ (comp.getBounds(), c.whole);
        // Offsets are compared within 1e-4 because float subtraction such as 99.999 - 99 is not
        // exact; width and height are kept exactly as given.
        EXPECT_NEAR (comp.localFloatBounds.getX(), c.offsetX, 1.0e-4f);
        EXPECT_NEAR (comp.localFloatBounds.getY(), c.offsetY, 1.0e-4f);
        EXPECT_FLOAT_EQ (comp.localFloatBounds.getWidth(), c.w);
        EXPECT_FLOAT_EQ (comp.localFloatBounds.getHeight(), c.h);
    }
}

TEST (SetBoundsFloat, RunsResizedOnEveryCall)
{
    CountingComponent comp;
    comp.setBoundsFloat (1.0f, 1.0f, 10.0f, 10.0f);
    const auto afterFirst = comp.resizedCalls;
    EXPECT_GE (afterFirst, 1);

    // A float change need not change the whole-pixel bounds, so resized must run on every call, as
    // the sub-pixel move below confirms.
    comp.setBoundsFloat (1.0f, 1.0f, 10.0f, 10.0f); // same rectangle
    EXPECT_EQ (comp.resizedCalls, afterFirst + 1);

    // 1.25 to 10.75 still touches pixels 1 to 10, so getBounds stays put while the float offset
    // becomes 0.25.
    comp.setBoundsFloat (1.25f, 1.0f, 9.5f, 10.0f); // sub-pixel move, same whole-pixel bounds
    EXPECT_EQ (comp.getBounds(), juce::Rectangle<int> (1, 1, 10, 10));
    EXPECT_EQ (comp.resizedCalls, afterFirst + 2);
}

TEST (SetBoundsFloat, ComponentsPlacedOnlyWithIntegersKeepAnEmptyFloatRectangle)
{
    FloatPrecisionComponent comp;
    // Plain setBounds leaves localFloatBounds alone, so it stays an empty rectangle at the origin.
    comp.setBounds (5, 5, 50, 20);
    EXPECT_TRUE (comp.localFloatBounds.isEmpty());
    EXPECT_EQ (comp.localFloatBounds.getPosition(), juce::Point<float>());
}

TEST (FloatPrecisionLabel, CentresOnAPointWithAFontAsTallAsTheBox)
{
    FloatPrecisionLabel label ("name", "text");
    EXPECT_EQ (label.getJustificationType(), juce::Justification::left);

    juce::Font font;
    // Centre 100, 50 with size 40 by 12 gives top-left 80, 44; the font height becomes the box
    // height of 12.
    label.setBoundsFloatCentredWithFont (100.0f, 50.0f, 40.0f, 12.0f, font);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (80, 44, 40, 12));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 12.0f);
}

TEST (FloatPrecisionTextButton, WantsKeyboardFocus)
{
    FloatPrecisionTextButton button;
    EXPECT_TRUE (button.getWantsKeyboardFocus());
}

// On Linux the Command flag is the Ctrl flag, so Ctrl alone trips the gate; Shift and Alt never do.
TEST (ModifierGate, CtrlDropsTogglePressesWhileOtherModifiersPassThrough)
{
    struct Case
    {
        juce::ModifierKeys mods;
        bool reacts;
    };
    const Case cases[] = { { {}, true }, { ctrl, false }, { shift, true }, { alt, true } };

    for (const auto& c : cases)
    {
        FloatPrecisionToggleButton button;
        button.setBounds (0, 0, 20, 20);
        button.setVisible (true);
        button.mouseDown (mouseEventOn (button, { 5.0f, 5.0f }, c.mods));
        // The down state is the visible sign that the press got through the gate.
        EXPECT_EQ (button.getState() == juce::Button::buttonDown, c.reacts) << c.mods.getRawFlags();
    }
}

TEST (ModifierGate, CtrlDropsSliderPressesAndDragsOfEverySliderKind)
{
    auto check = [] (juce::Slider& slider, const char* kind)
    {
        slider.setRange (0.0, 1.0);
        slider.setValue (0.0);
        slider.setBounds (0, 0, 100, 100);
        // Every kind is switched to the same linear style, so the same click points mean the same
        // track position for each.
        slider.setSliderStyle (juce::Slider::LinearHorizontal);

        // Press, drag and release all land well right of the start, yet with Ctrl held the value
        // must stay 0.
        slider.mouseDown (mouseEventOn (slider, { 80.0f, 50.0f }, ctrl));
        slider.mouseDrag (mouseEventOn (slider, { 90.0f, 50.0f }, ctrl, 1, true));
        slider.mouseUp (mouseEventOn (slider, { 90.0f, 50.0f }, ctrl, 1, true));
        EXPECT_DOUBLE_EQ (slider.getValue(), 0.0) << kind;

        // A Shift press at the same point must move the value, showing the gate drops only Ctrl
        // presses, not every press.
        slider.mouseDown (mouseEventOn (slider, { 80.0f, 50.0f }, shift));
        slider.mouseUp (mouseEventOn (slider, { 80.0f, 50.0f }, shift));
        EXPECT_GT (slider.getValue(), 0.0) << kind;
    };

    FloatPrecisionMinimalSlider minimal;
    FloatPrecisionRotarySlider rotary ("Rotary");
    FloatPrecisionHorizontalSlider horizontal;
    FloatPrecisionVerticalSlider vertical;
    check (minimal, "minimal");
    check (rotary, "rotary");
    check (horizontal, "horizontal");
    check (vertical, "vertical");

    EXPECT_EQ (rotary.getName(), "Rotary");
    EXPECT_EQ (rotary.getTitle(), "Rotary");
}

TEST (FloatPrecisionSliders, HaveTheirStylesNoTextBoxAndWantFocus)
{
    FloatPrecisionMinimalSlider rotary;
    FloatPrecisionHorizontalSlider horizontal;
    EXPECT_EQ (rotary.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (horizontal.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (rotary.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (rotary.getWantsKeyboardFocus());
    EXPECT_TRUE (horizontal.getWantsKeyboardFocus());
}

TEST (FloatPrecisionImage, DrawsItsSourceStretchedOrItsCopyOnlyWhenReady)
{
    FloatPrecisionImage image (solidImage (juce::Colours::red, 4, 4));
    image.setBoundsFloat (0.0f, 0.0f, 20.0f, 20.0f);

    // High-density: the source, stretched over the whole float rectangle.
    image.resampledImages.add (new juce::Image (solidImage (juce::Colours::blue, 20, 20)));
    image.setResamplingFinished (true);
    // The source is 4 by 4 red and the copy 20 by 20 blue, so pixel 18,18 tells which one was
    // drawn.
    EXPECT_EQ (snapshotOf (image).getPixelAt (18, 18), juce::Colours::red);

    // Copies ready: the copy, drawn pixel for pixel.
    image.setIsRetina (false);
    EXPECT_EQ (snapshotOf (image).getPixelAt (18, 18), juce::Colours::blue);

    // Copy missing while flagged ready: nothing, no fall-back to the source.
    image.resampledImages.clear();
    EXPECT_TRUE (snapshotOf (image).getPixelAt (10, 10).isTransparent());
}
} // namespace
