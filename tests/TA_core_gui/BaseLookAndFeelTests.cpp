/*
 * Renders JUCE components and single look-and-feel drawing calls of BaseLookAndFeel<TorvaneColors>
 * into off-screen ARGB images, then checks the pictures pixel by pixel. The helpers build blank
 * transparent images, compare colours channel by channel within a tolerance, count matching
 * pixels, and snapshot a component with the look attached only for the length of the snapshot.
 * Each test makes its own Look, so no state is shared between tests. Expected positions are
 * recomputed in the tests from the same geometry fractions the drawing uses.
 */
#include "GuiTestHelpers.h"

namespace
{
using Look = BaseLookAndFeel<TorvaneColors>;

// The last argument clears the image, so every pixel starts fully transparent; the tests that
// expect alpha 0 rely on this.
juce::Image blank (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true); }

bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    // All four channels must be within the tolerance. With the default of 2, a difference of 3 in
    // alpha alone makes two colours count as different.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Counts the pixels of an image that are close to a colour.
int countOf (const juce::Image& image, juce::Colour colour, int tolerance = 8)
{
    int n = 0;
    // Scans every pixel, so a 200 by 40 snapshot makes 8000 comparisons. The count is only as
    // strict as the tolerance passed in.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return n;
}

// Draws a button (or any component) with the look and returns its picture.
juce::Image snapshot (juce::Component& c, Look& look, int w, int h)
{
    // The look is attached before sizing and detached before returning, so the component never
    // keeps a pointer to the caller's Look after the snapshot.
    c.setLookAndFeel (&look);
    c.setBounds (0, 0, w, h);
    // Scale 1.0 gives one image pixel per component pixel, so the coordinates tested below map
    // straight onto the bounds set here.
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    c.setLookAndFeel (nullptr);
    return image;
}
} // namespace

TEST (BaseLookAndFeel, ColourSettings)
{
    Look look;
    struct Case
    {
        int id;
        juce::uint32 argb;
    };
    // Each case pairs a JUCE colour id with the exact ARGB value findColour must return. The id is
    // printed in hex on failure to show which case broke.
    const Case cases[] = {
        { juce::Label::textColourId, 0xffc8c8c8 },       { juce::ListBox::backgroundColourId, 0xff121212 },
        { juce::ListBox::outlineColourId, 0xff121212 },  { juce::ListBox::textColourId, 0xffc8c8c8 },
        { juce::ScrollBar::thumbColourId, 0xff414141 },  { juce::ComboBox::textColourId, 0xffc8c8c8 },
        { juce::ResizableWindow::backgroundColourId, 0xff121212 }, { juce::PopupMenu::backgroundColourId, 0xff27282b },
    };
    for (const auto& c : cases)
        EXPECT_EQ (look.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;
}

TEST (BaseLookAndFeel, TextButtonShowsItsNameOnce)
{
    Look look;
    // Name and text differ here but match in the second button. Equal pixel counts therefore show
    // that the drawing follows the name, not the text.
    juce::TextButton named ("Name");
    named.setButtonText ("a much longer button text");
    juce::TextButton same ("Name");
    same.setButtonText ("Name");
    const auto a = snapshot (named, look, 200, 40);
    const auto b = snapshot (same, look, 200, 40);

    // The text does not matter: both show the name, drawn once.
    EXPECT_EQ (countOf (a, juce::Colour (0xffcccccc), 30), countOf (b, juce::Colour (0xffcccccc), 30));
    // Guards the equality above against neither snapshot having any text, which would also give
    // equal counts of zero.
    EXPECT_GT (countOf (a, juce::Colour (0xffcccccc), 30), 10);
    EXPECT_TRUE (near (a.getPixelAt (10, 20), juce::Colour (0xff414141))); // resting fill, entry 33
}

TEST (BaseLookAndFeel, DisabledToggleKeepsItsBackground)
{
    Look look;
    juce::ToggleButton on ("Toggle"), off ("Toggle");
    off.setEnabled (false);
    const auto a = snapshot (on, look, 200, 40);
    const auto b = snapshot (off, look, 200, 40);
    // The pixel at x 8, mid-height, lies in the tick box region; equality means disabling changes
    // nothing there.
    EXPECT_EQ (a.getPixelAt (8, 20), b.getPixelAt (8, 20));
    EXPECT_GT (countOf (b, juce::Colour (0xff969696), 30), 10);
    // Tolerance 10 is tighter than the 30 used above, so no pixel may come close to this colour in
    // the disabled button.
    EXPECT_EQ (countOf (b, juce::Colour (0xffc8c8c8), 10), 0);
}

TEST (BaseLookAndFeel, PitchEditorHasNoBackground)
{
    Look look;
    juce::TextEditor pitch ("pitchValueEditor"), other ("other");
    auto image = blank (100, 30);
    {
        juce::Graphics g (image);
        // The editor is picked out by its component name: the one named pitchValueEditor leaves
        // the transparent image untouched.
        look.fillTextEditorBackground (g, 100, 30, pitch);
    }
    EXPECT_EQ (image.getPixelAt (50, 15).getAlpha(), 0);
    {
        juce::Graphics g (image);
        look.fillTextEditorBackground (g, 100, 30, other);
    }
    // Drawn into the same image, so the opaque black at the centre comes from the second editor's
    // fill alone.
    EXPECT_EQ (image.getPixelAt (50, 15).getARGB(), 0xff000000u);
}

TEST (BaseLookAndFeel, MenuItemCategoryText)
{
    Look look;
    const auto draw = [&look] (const juce::String& text)
    {
        auto image = blank (300, 40);
        juce::Graphics g (image);
        // The flags mark the item active, with no separator, tick, highlight or submenu, so only
        // the text decides what is drawn.
        look.drawPopupMenuItem (g, { 0, 0, 300, 40 }, false, true, false, false, false, text, {}, nullptr, nullptr);
        return image;
    };
    // The chevron sits at the right end: x0 = 300 - 1.8 * 0.6 * 12 = 287.
    const auto chevronPixels = [] (const juce::Image& image)
    {
        int n = 0;
        // The window spans rows 10 to 29 and columns 285 to 295, a little either side of x0 = 287,
        // and counts pixels brighter than 0.3.
        for (int y = 10; y < 30; ++y)
            for (int x = 285; x < 296; ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        return n;
    };
    const auto category = draw ("category_Heavy");
    const auto categoryAlone = draw ("category");
    const auto shownWhole = draw ("Heavy_abc");
    const auto plain = draw ("Heavy");
    EXPECT_GT (chevronPixels (category), 0);
    EXPECT_EQ (chevronPixels (shownWhole), 0);
    EXPECT_EQ (chevronPixels (plain), 0);
    // Plain text leaves the popup background colour in the top-left corner.
    EXPECT_TRUE (near (plain.getPixelAt (2, 2), juce::Colour (0xff27282b)));
    // The text before the first "_" is shown: the same picture as that word alone.
    int differences = 0, textDifferences = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
        {
            differences += category.getPixelAt (x, y) != categoryAlone.getPixelAt (x, y) ? 1 : 0;
            textDifferences += shownWhole.getPixelAt (x, y) != plain.getPixelAt (x, y) ? 1 : 0;
        }
    EXPECT_EQ (differences, 0);
    EXPECT_GT (textDifferences, 0); // without "category" the "_" and what follows are shown
}

TEST (BaseLookAndFeel, ComboBoxArrowPointsDownWhileClosed)
{
    // Closed: the arrow's point is at the bottom; the picture's lowest stroked row is the point.
    Look look;
    juce::ComboBox box;
    const auto image = snapshot (box, look, 200, 40);
    // For a 40 px tall box: a = 8.8, b = 18.48 and x0 = 200 - 33.264 = 166.736. So middle rounds
    // to 176, top to 16 and bottom to 24.
    const auto a = 0.22f * 40.0f, b = 2.1f * a, x0 = 200.0f - 1.8f * b;
    const auto middle = juce::roundToInt (x0 + 0.5f * b);
    const auto top = juce::roundToInt (0.5f * (40.0f - a));
    const auto bottom = juce::roundToInt (0.5f * (40.0f - a) + a);
    // At the middle column, row 23 must be lit and row 17 dark, which holds only for a downward
    // point.
    EXPECT_GT (image.getPixelAt (middle, bottom - 1).getBrightness(), 0.3f);
    EXPECT_LT (image.getPixelAt (middle, top + 1).getBrightness(), 0.3f);
    EXPECT_TRUE (near (image.getPixelAt (10, 20), juce::Colour (0xff121212)));
}

TEST (BaseLookAndFeel, BlockMeterLightsBlocksUpToTheLevel)
{
    Look look;
    const auto litBlocks = [&look] (float level)
    {
        auto image = blank (700, 10);
        {
            juce::Graphics g (image);
            look.drawLevelMeter (g, 700, 10, level);
        }
        int lit = 0;
        // Seven blocks take 0.7 * 700 = 490 px, so each is 70 wide, and 210 px are left for six
        // gaps of 35. The pitch is therefore 105, and block i is sampled at its centre, 105 i +
        // 35.
        const auto pitch = (700.0f - 0.7f * 700.0f) / 6.0f + 70.0f;
        for (int i = 0; i < 7; ++i)
        {
            const auto colour = image.getPixelAt (juce::roundToInt ((float) i * pitch + 35.0f), 5);
            if (near (colour, juce::Colour (0xffa22d28)))
                ++lit;
            else
                EXPECT_TRUE (near (colour, juce::Colour (0xff141414))) << i;
        }
        // No background between the blocks.
        EXPECT_EQ (image.getPixelAt (juce::roundToInt (70.0f + 17.0f), 5).getAlpha(), 0);
        return lit;
    };
    // Level 0 still lights one block and 0.3 lights three of seven, so the count is not level
    // times seven rounded down, which would give 0 and 2.
    EXPECT_EQ (litBlocks (0.0f), 1);
    EXPECT_EQ (litBlocks (0.3f), 3);
    EXPECT_EQ (litBlocks (1.0f), 7);
}

TEST (BaseLookAndFeel, TickBoxTickedAndOpen)
{
    Look look;
    juce::ToggleButton dummy;
    auto ticked = blank (40, 40), open = blank (40, 40);
    {
        juce::Graphics g (ticked);
        // The two calls differ only in the ticked flag; both draw the box enabled, not highlighted
        // and not down.
        look.drawTickBox (g, dummy, 0.0f, 0.0f, 40.0f, 40.0f, true, true, false, false);
    }
    {
        juce::Graphics g (open);
        look.drawTickBox (g, dummy, 0.0f, 0.0f, 40.0f, 40.0f, false, true, false, false);
    }
    EXPECT_TRUE (near (ticked.getPixelAt (20, 20), juce::Colour (0xffc8c8c8)));
    // 0.12 * 40 = 4.8, so the outline runs from about x 4.8 to 7.6 and x 6 falls inside it, while
    // the open centre stays transparent.
    EXPECT_EQ (open.getPixelAt (20, 20).getAlpha(), 0);
    EXPECT_GT (open.getPixelAt (6, 20).getAlpha(), 100); // the outline, 0.12 h in, 2.8 px thick
}
