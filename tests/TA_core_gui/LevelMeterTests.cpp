/*
 * Tests LevelMeter over TorvaneColors in three ways. The static barFractionFor maps a linear gain
 * to a bar fraction, the bar and lamp lengths are fixed fractions of the width, and the track, bar
 * and clip lamp are read back from a 1000 px wide snapshot. Each test sets level, clipLit and
 * active directly before drawing.
 */
#include "GuiTestHelpers.h"

namespace
{
using Meter = LevelMeter<TorvaneColors>;

// A meter 1000 x 20 placed at whole pixels, drawn once at that size.
juce::Image draw (Meter& meter)
{
    meter.setBoundsFloat (0.0f, 0.0f, 1000.0f, 20.0f);
    return meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f);
}

juce::Colour at (const juce::Image& image, int x) { return image.getPixelAt (x, 10); }

bool near (juce::Colour a, juce::Colour b)
{
    // Lets each channel differ by up to 2, so small blending differences still match.
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 && std::abs (a.getBlue() - b.getBlue()) <= 2
           && std::abs (a.getAlpha() - b.getAlpha()) <= 2;
}

// track and bar equal TorvaneColors entries 14 and 16 from the table tests; clip is the lamp's lit
// colour.
const juce::Colour track { 0xff444444 }, bar { 0xff9e9e9e }, clip { 0xffe43131 };
} // namespace

TEST (LevelMeter, BarFollowsTheDecibelScale)
{
    struct Case
    {
        float level;
        float fraction;
    };
    // The fraction is linear in decibels from -60 dB (0) to +2.5 dB (1). 0 dB gives 60 / 62.5 =
    // 0.96 and -30 dB gives 30 / 62.5 = 0.48. A gain of zero or below, or anything quieter than
    // -60 dB, gives 0, and anything louder than +2.5 dB is held at 1.
    const Case cases[] = {
        { 1.0f, 0.96f },                                   // 0 dB
        { juce::Decibels::decibelsToGain (-30.0f), 0.48f }, // -30 dB
        { juce::Decibels::decibelsToGain (-60.0f), 0.0f },  { juce::Decibels::decibelsToGain (-80.0f), 0.0f },
        { juce::Decibels::decibelsToGain (2.5f), 1.0f },    { 4.0f, 1.0f },
        { 0.0f, 0.0f },                                     { -0.5f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (Meter::barFractionFor (c.level), c.fraction, 1.0e-4f) << c.level;
}

TEST (LevelMeter, GeometryIsProportional)
{
    Meter meter (true);
    meter.setBoundsFloat (0.0f, 0.0f, 179.0f, 2.2816f);
    // The lamp takes 4 % of the width and the bar 90.8 %, which leaves 5.2 % between them.
    EXPECT_FLOAT_EQ (meter.getClipWidth(), 0.04f * 179.0f);
    EXPECT_NEAR (meter.getBarLength(), 0.908f * 179.0f, 1.0e-3f);
    EXPECT_TRUE (meter.active);
    EXPECT_EQ (meter.level, 0.0f);
    EXPECT_FALSE (meter.clipLit);
    EXPECT_FALSE (meter.glossVisible);
}

TEST (LevelMeter, DrawsTrackBarAndClipLamp)
{
    Meter meter (true);
    meter.level = juce::Decibels::decibelsToGain (-30.0f); // 48 % of the 908-pixel bar: 435.8
    auto image = draw (meter);
    EXPECT_TRUE (near (at (image, 200), bar));
    EXPECT_TRUE (near (at (image, 600), track));
    // At 1000 px the lamp begins at 960, so x 970 lies on it. With clipLit false nothing is
    // painted there.
    EXPECT_EQ (at (image, 970).getAlpha(), 0); // the lamp is off
    EXPECT_EQ (at (image, 930).getAlpha(), 0); // the gap between track and lamp

    meter.level = 10.0f; // louder than full scale: the bar ends at the track's end, never on the lamp
    meter.clipLit = true;
    image = draw (meter);
    EXPECT_TRUE (near (at (image, 900), bar));
    EXPECT_EQ (at (image, 930).getAlpha(), 0);
    EXPECT_TRUE (near (at (image, 980), clip));
}

TEST (LevelMeter, SilenceAndMissingTrack)
{
    Meter silent (true);
    auto image = draw (silent);
    EXPECT_TRUE (near (at (image, 5), track)); // an empty bar over the track

    // A meter built with false draws no track, only the bar and the lamp.
    Meter bare (false);
    bare.level = 1.0f;
    bare.clipLit = true;
    image = draw (bare);
    EXPECT_TRUE (near (at (image, 500), bar));
    EXPECT_EQ (at (image, 950).getAlpha(), 0); // no track behind the bar's end
    EXPECT_TRUE (near (at (image, 980), clip));

    // An inactive meter paints its bar area in 0xff2a2a2a, the TorvaneColors entry 15 value,
    // whatever its level. Its lamp stays dark even with clipLit set.
    Meter inactive (true);
    inactive.active = false;
    inactive.level = 1.0f;
    inactive.clipLit = true;
    image = draw (inactive);
    EXPECT_TRUE (near (at (image, 500), juce::Colour (0xff2a2a2a)));
    EXPECT_EQ (at (image, 980).getAlpha(), 0);
}
