/*
 * Checks the two-position switch knob. A mouse release flips its value between 0 and 1 only when
 * the pointer travelled less than 0.15 of the design height in its "height" property. The release
 * is ignored with ctrl or alt held, when the knob is disabled, or when that height is 0. Hit
 * testing uses the hit-box image's alpha when one is given and a centred band otherwise, and the
 * frame follows the value. makeSwitch builds each knob the way the layout does.
 */
#include "GuiTestSupport.h"

using facetest::releaseOn;
using TarvikAudio::UILoading::UILoader;

namespace
{
// A switch knob as the product's layout makes it: design height 414 in its properties, range 0..1.
std::unique_ptr<TwoPositionSwitchKnob> makeSwitch (juce::Image hitBox = {}, int designHeight = 414)
{
    auto frames = facetest::framesOf (2);
    auto knob = std::make_unique<TwoPositionSwitchKnob> ("Power Switch", frames, UILoader::ComponentMetadata {},
                                                         juce::Image(), hitBox);
    // Only a positive height is stored; 0 leaves the property unset, as for a knob not built by
    // the loader.
    if (designHeight > 0)
        knob->getProperties().set ("height", designHeight);
    // An interval of 1 leaves only the values 0 and 1.
    knob->setRange (0.0, 1.0, 1.0);
    knob->setValue (0.0, juce::dontSendNotification);
    knob->setSize (167, 207);
    return knob;
}
} // namespace

TEST (TwoPositionSwitchKnob, ReleaseDistanceDecidesBetweenClickAndDrag)
{
    struct Case
    {
        float travel;
        bool flips;
    };
    // 0.15 x 414 = 62.1
    const Case cases[] = { { 0.0f, true }, { 30.0f, true }, { 62.0f, true }, { 63.0f, false }, { 120.0f, false } };
    for (const auto& c : cases)
    {
        auto knob = makeSwitch();
        // Pressed at (80, 10) and released travel pixels lower; pending messages run before the
        // value is read.
        knob->mouseUp (releaseOn (*knob, { 80, 10 }, { 80, 10 + c.travel }));
        facetest::dispatchPendingMessages();
        EXPECT_EQ (knob->getValue(), c.flips ? 1.0 : 0.0) << c.travel;
        if (c.flips)
        {
            // A second release with no travel flips the value back to 0.
            knob->mouseUp (releaseOn (*knob, { 80, 10 }, { 80, 10 }));
            facetest::dispatchPendingMessages();
            EXPECT_EQ (knob->getValue(), 0.0) << "flips back";
        }
    }
}

TEST (TwoPositionSwitchKnob, ModifiersDisabledAndUnlaidKnobsIgnoreTheRelease)
{
    const juce::ModifierKeys mods[] = { juce::ModifierKeys (juce::ModifierKeys::ctrlModifier),
                                        juce::ModifierKeys (juce::ModifierKeys::altModifier) };
    for (const auto& m : mods)
    {
        auto knob = makeSwitch();
        knob->mouseUp (releaseOn (*knob, { 80, 10 }, { 80, 10 }, m));
        facetest::dispatchPendingMessages();
        EXPECT_EQ (knob->getValue(), 0.0) << m.getRawFlags();
    }

    auto disabled = makeSwitch();
    disabled->setEnabled (false);
    disabled->mouseUp (releaseOn (*disabled, { 80, 10 }, { 80, 10 }));
    facetest::dispatchPendingMessages();
    EXPECT_EQ (disabled->getValue(), 0.0);

    auto noHeight = makeSwitch ({}, 0); // not made by the loader: h is 0
    noHeight->mouseUp (releaseOn (*noHeight, { 80, 10 }, { 80, 10 }));
    facetest::dispatchPendingMessages();
    EXPECT_EQ (noHeight->getValue(), 0.0);
}

TEST (TwoPositionSwitchKnob, FallbackHitBandWithoutAHitBox)
{
    auto knob = makeSwitch();
    knob->setSize (100, 100); // k = 77: x in [11.5, 88.5), y in [0, 67.76)
    struct Case
    {
        int x, y;
        bool hits;
    };
    // Edge cases: 11 < 11.5 misses and 12 hits; 89 is past 88.5; 67.76 is 0.88 x 77, so 67 hits
    // and 68 misses.
    const Case cases[] = { { 11, 0, false }, { 12, 0, true }, { 88, 10, true }, { 89, 10, false },
                           { 50, 67, true }, { 50, 68, false }, { 50, -1, false } };
    for (const auto& c : cases)
        EXPECT_EQ (knob->hitTest (c.x, c.y), c.hits) << c.x << "," << c.y;
}

TEST (TwoPositionSwitchKnob, HitBoxAndFrames)
{
    juce::Image hitBox (juce::Image::ARGB, 10, 10, true);
    hitBox.setPixelAt (0, 0, juce::Colours::white.withAlpha ((juce::uint8) 128));
    hitBox.setPixelAt (5, 5, juce::Colours::white.withAlpha ((juce::uint8) 127));
    auto knob = makeSwitch (hitBox);
    knob->setSize (100, 100);
    // The 10 x 10 hit box stretches over 100 x 100, so (3, 3) reads pixel (0, 0) with alpha 128
    // and hits, while (55, 55) reads (5, 5) with alpha 127 and misses.
    EXPECT_TRUE (knob->hitTest (3, 3));
    EXPECT_FALSE (knob->hitTest (55, 55));
    EXPECT_FALSE (knob->hitTest (50, 20)); // inside the fallback band, but the hit box decides

    struct Case
    {
        double value;
        int frame;
    };
    // Over a continuous range, 1 and 5 show frame 1 while 0 and -1 show frame 0.
    knob->setRange (-5.0, 10.0, 0.0);
    for (const auto& c : { Case { 0.0, 0 }, Case { 1.0, 1 }, Case { 5.0, 1 }, Case { -1.0, 0 } })
    {
        knob->setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (knob->getFrameIndex(), c.frame) << c.value;
    }
}

TEST (TwoPositionSwitchKnob, FactoryBuildsAPlaceholderWithoutFrames)
{
    struct Table
    {
        // An asset table that returns no data, so no frame image can load.
        static const char* data (const char*, int& size)
        {
            size = 0;
            return nullptr;
        }
        static const char* name (const char*) { return nullptr; }
    };
    static const char* const names[] = { "none" };
    TarvikAudio::UILoading::BinaryAssetImageLoader images (names, 1, &Table::data, &Table::name);
    TwoPositionSwitchKnobFactory factory (images);
    LampFactory lamps (images);
    UILoader::ComponentMetadata m;
    m.name = "Power Switch";
    m.fileNamePrefix = "Power Switch_";
    m.fileNameSuffix = ".png";
    // With 0 or 2 frames requested, both factories fall back to a placeholder.
    for (int frames : { 0, 2 })
    {
        m.numberOfFrames = frames;
        std::unique_ptr<juce::Component> c (factory.createComponent (m));
        EXPECT_NE (dynamic_cast<TarvikAudio::UILoading::PlaceholderComponent*> (c.get()), nullptr);
        std::unique_ptr<juce::Component> l (lamps.createComponent (m));
        EXPECT_NE (dynamic_cast<TarvikAudio::UILoading::PlaceholderComponent*> (l.get()), nullptr);
    }
}
