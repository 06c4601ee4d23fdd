/*
 * Checks dial knobs, the horizontal fader and image look-ups. A MainKnob is built from a resource
 * prefix and a last frame index; it holds one frame slot per index and paints the frame its value
 * maps to. Its keyPressed edits the value for a fixed set of unmodified keys. The fader finds its
 * handle art in the image cache under logical keys, so FaderRig fills the cache before it builds a
 * fader, and placeValueLabel positions the value box against the handle.
 */
#include "GuiTestHelpers.h"

namespace
{
using namespace ta::test;

TEST (KnobFrames, NamesCarryAtLeastThreeDigits)
{
    // The frame number is zero-padded to three digits after the prefix and followed by _png. A
    // four-digit number is written in full, not cut to three.
    const std::pair<int, const char*> cases[] = {
        { 0, "K000_png" }, { 7, "K007_png" }, { 9, "K009_png" }, { 10, "K010_png" },
        { 99, "K099_png" }, { 100, "K100_png" }, { 999, "K999_png" }, { 1000, "K1000_png" },
    };
    for (const auto& [frame, expected] : cases)
        EXPECT_EQ (getKnobDialFrameResourceName (frame, "K"), expected);
}

TEST (KnobFrames, AbsentFramesAreInvalidAndTheKnobPaintsNothing)
{
    // A last index of 126 gives 127 slots. With no matching resources every slot still holds an
    // Image, only an invalid one, so the count stays right while there is nothing to draw.
    MainKnob knob ("DialWithRef0", 126);
    EXPECT_EQ (knob.getNormalImages()->size(), 127);
    for (auto* frame : *knob.getNormalImages())
        EXPECT_FALSE (frame->isValid());
    // The knob leaves its component name empty and asks for keyboard focus, which keyPressed
    // relies on.
    EXPECT_TRUE (knob.getName().isEmpty());
    EXPECT_TRUE (knob.getWantsKeyboardFocus());

    // A negative last index gives no frames at all.
    MainKnob none ("X", -1);
    EXPECT_EQ (none.getNormalImages()->size(), 0);
}

TEST (MainKnobFrames, FollowTheValue)
{
    MainKnob knob ("DialWithRef0", 126);
    knob.setRange (0.0, 10.0, 0.01);
    // With 127 frames over 0..10, 5 maps to 63 and 10 to 126. Value 2 works out to 25.2, which
    // lands on 25.
    const std::pair<double, int> cases[] = { { 0.0, 0 }, { 5.0, 63 }, { 10.0, 126 }, { 2.0, 25 } };
    for (const auto& [value, frame] : cases)
    {
        knob.setValue (value);
        EXPECT_EQ (knob.getCurrentFrameIndex(), frame) << value;
    }
}

TEST (MainKnobFrames, PaintsTheFrameOfItsValue)
{
    MainKnob knob ("NoSuchKnob", 2);
    // The constructor's invalid slots are dropped and three solid images put in their place, so
    // frames 0, 1 and 2 are red, green and blue.
    knob.normalImages.clear();
    for (auto colour : { juce::Colours::red, juce::Colours::green, juce::Colours::blue })
        knob.normalImages.add (new juce::Image (solidImage (colour)));
    // Over the range 0..1, 1.0 selects the last frame and 0.0 the first.
    knob.setRange (0.0, 1.0);
    knob.setBoundsFloat (0.0f, 0.0f, 20.0f, 20.0f);
    knob.setValue (1.0);
    EXPECT_EQ (snapshotOf (knob).getPixelAt (10, 10), juce::Colours::blue);
    knob.setValue (0.0);
    EXPECT_EQ (snapshotOf (knob).getPixelAt (10, 10), juce::Colours::red);
}

TEST (MainKnobKeys, EditTheValue)
{
    struct Case
    {
        int key;
        juce::ModifierKeys mods;
        double start, expectedValue;
        bool handled;
    };
    // Each row gives a key, its modifiers, a start value, the expected value and whether the key
    // counts as handled. Delete returns to the double-click value 6.3, Home and End jump to the
    // range ends, and Page Up and Down move by one interval of 0.01. Any modifier, or any other
    // key, is refused and leaves the value alone.
    const Case cases[] = {
        { juce::KeyPress::deleteKey, {}, 2.0, 6.3, true },
        { juce::KeyPress::homeKey, {}, 2.0, 0.0, true },
        { juce::KeyPress::endKey, {}, 2.0, 10.0, true },
        { juce::KeyPress::pageUpKey, {}, 2.0, 2.01, true },
        { juce::KeyPress::pageDownKey, {}, 2.0, 1.99, true },
        { juce::KeyPress::pageDownKey, {}, 0.0, 0.0, true }, // clamped at the minimum, still handled
        { juce::KeyPress::deleteKey, shift, 2.0, 2.0, false },
        { juce::KeyPress::homeKey, ctrl, 2.0, 2.0, false },
        { juce::KeyPress::endKey, alt, 2.0, 2.0, false },
        { 'a', {}, 2.0, 2.0, false },
    };
    for (const auto& c : cases)
    {
        // A fresh knob for every row keeps one row's result out of the next. A last index of 0
        // keeps it to a single frame.
        MainKnob knob ("DialWithRef0", 0);
        knob.setRange (0.0, 10.0, 0.01);
        knob.setDoubleClickReturnValue (true, 6.3);
        knob.setValue (c.start);
        EXPECT_EQ (knob.keyPressed (juce::KeyPress (c.key, c.mods, 0)), c.handled) << c.key;
        EXPECT_NEAR (knob.getValue(), c.expectedValue, 1.0e-9) << c.key;
    }
}

// With an interval of 0 the page keys have no step to move by, so both are refused and the value
// stays at 3.
TEST (MainKnobKeys, PageKeysNeedAnInterval)
{
    MainKnob knob ("DialWithRef0", 0);
    knob.setRange (0.0, 10.0, 0.0);
    knob.setValue (3.0);
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)));
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey)));
    EXPECT_DOUBLE_EQ (knob.getValue(), 3.0);
}

// The fader's handle art is looked up by logical name through the image cache, so the test
// places its own solid handles there first.
bool isHandle (juce::Colour c)
{
    // Accepts the red test handle and rejects both the lime hover image and transparent pixels.
    return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() < 50;
}

struct FaderRig
{
    FaderRig()
        : handle (solidImage (juce::Colours::red)), hover (solidImage (juce::Colours::lime))
    {
        // Both handles go into the cache before the fader is created, under the same logical keys
        // the fader looks up.
        juce::ImageCache::addImageToCache (handle, ta::assets::imageCacheKey ("FaderHandle@torvane_assets"));
        juce::ImageCache::addImageToCache (hover, ta::assets::imageCacheKey ("FaderHoverHandle@torvane_assets"));
        fader = std::make_unique<HorizontalFader> ("Input Level");
        fader->setRange (-24.0, 12.0, 0.1);
        fader->setBoundsFloat (0.0f, 0.0f, 200.0f, 20.0f);
    }
    juce::Image handle, hover;
    std::unique_ptr<HorizontalFader> fader;
};

TEST (HorizontalFader, HandleSitsAtBothEnds)
{
    FaderRig r;
    EXPECT_EQ (r.fader->getName(), "Input Level");

    // The handle is 20 px wide at this height. At the minimum it covers x 0..19, and at the
    // maximum its right edge meets x 199, so it covers 180..199.
    r.fader->setValue (-24.0);
    auto shot = snapshotOf (*r.fader);
    EXPECT_TRUE (isHandle (shot.getPixelAt (0, 10)));
    EXPECT_TRUE (isHandle (shot.getPixelAt (19, 10)));
    EXPECT_TRUE (shot.getPixelAt (21, 10).isTransparent());
    EXPECT_TRUE (shot.getPixelAt (199, 10).isTransparent());

    r.fader->setValue (12.0);
    shot = snapshotOf (*r.fader);
    EXPECT_TRUE (isHandle (shot.getPixelAt (199, 10))); // right edge touches the fader's
    EXPECT_TRUE (isHandle (shot.getPixelAt (180, 10)));
    EXPECT_TRUE (shot.getPixelAt (178, 10).isTransparent());
    EXPECT_TRUE (shot.getPixelAt (0, 10).isTransparent());
}

TEST (HorizontalFader, ValueBoxFollowsTheHandle)
{
    FaderRig r;
    juce::Component parent;
    parent.addAndMakeVisible (*r.fader);
    r.fader->setBoundsFloat (50.0f, 300.0f, 200.0f, 20.0f);
    TASliderValueLabel label (juce::Colours::white, juce::Colours::black, juce::Colours::grey, 0.75f);
    label.labelWidth = 30.0f;
    label.labelHeight = 12.0f;
    label.labelGap = 2.0f;
    parent.addChildComponent (label);
    r.fader->valueLabel = &label;

    // Each pair is a value and its position along the range: -24 gives 0, 12 gives 1, and -6 gives
    // (-6 + 24) / 36 = 0.5.
    const std::pair<double, float> cases[] = { { -24.0, 0.0f }, { 12.0, 1.0f }, { -6.0, 0.5f } };
    for (const auto& [value, p] : cases)
    {
        r.fader->setValue (value);
        r.fader->placeValueLabel();
        // The test takes the handle as 0.75 x 20 = 15 px, whose centre travels over 200 - 15 = 185
        // px; at 0.5 that is 92.5 + 7.5 = 100. The 30 px label is centred on it by subtracting 15,
        // and it sits its 12 px height plus the 2 px gap above the fader's top at y 300.
        const auto s = 0.75f * 20.0f;
        const auto centre = (200.0f - s) * p + 0.5f * s;
        EXPECT_NEAR ((float) label.getX() + label.localFloatBounds.getX(), 50.0f + centre - 15.0f, 1.0e-3f) << value;
        EXPECT_NEAR ((float) label.getY() + label.localFloatBounds.getY(), 300.0f - 2.0f - 12.0f, 1.0e-3f);
    }
    // The label is destroyed before the rig's fader, so the fader must stop pointing at it first.
    r.fader->valueLabel = nullptr;
}
} // namespace

namespace
{
TEST (KitImages, ShippedHandlesAndLogoDecode)
{
    int size = 0;
    // Probing one known resource shows whether this build embeds the kit images at all; without
    // them every check below would fail, so the test is skipped.
    if (ta::assets::getNamedResource ("FaderHandle_png", size) == nullptr)
        GTEST_SKIP() << "no embedded kit images in this build";

    EXPECT_TRUE (getImageFromAssets ("FaderHoverHandle").isValid());
    EXPECT_TRUE (getTAImageFromAssets ("SettingsLogo").isValid());
    EXPECT_TRUE (getTAImageFromAssets ("MainMenu").isValid());
    EXPECT_FALSE (getTAImageFromAssets ("FaderHandle").isValid()); // not a core image
    EXPECT_FALSE (getImageFromAssets ("Background").isValid());    // the product ships no such picture
    // An unknown name gives RawData with null data and size 0 rather than an error.
    EXPECT_EQ (RawData ("background_jpg").data, nullptr);
    EXPECT_EQ (RawData ("background_jpg").size, 0);
    EXPECT_FALSE (getKnobDialImageFromAssetsForNo (0, "DialWithRef0").isValid());

    // The same logical name is decoded once: both look-ups share the pixels.
    const auto a = getImageFromAssets ("FaderHoverHandle");
    const auto b = getImageFromAssets ("FaderHoverHandle");
    EXPECT_EQ (a.getPixelData(), b.getPixelData());
}
} // namespace
