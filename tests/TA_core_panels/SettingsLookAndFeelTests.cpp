/*
 * Renders the settings look-and-feel's drawing methods into off-screen images and checks sampled
 * pixels against palette entries from TAColors or fixed colours. drawWith gives every test a
 * fresh, fully transparent image, so an alpha of 0 at a sampled point means nothing was drawn
 * there. The cases cover the level meter's lit blocks, the text button's pressed offset and shadow
 * strip, toggle and tick boxes, the combo box arrow's direction, and bold ticked menu items.
 */
#include "PanelTestHelpers.h"

namespace
{
using namespace ta::test;

// The image is created cleared to transparent and the callback draws through one Graphics context,
// so any pixel the callback leaves alone reads back with alpha 0.
juce::Image drawWith (int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// One meter case: the level passed to drawLevelMeter and how many of the seven blocks must come
// out lit for it.
struct MeterCase
{
    float level;
    int litBlocks;
};

class SettingsMeter : public ::testing::TestWithParam<MeterCase>
{
};

// Seven blocks 0.1 x width wide, the first at 0 and the last ending at the width; block i is
// lit while i <= roundToInt (7 x level).
TEST_P (SettingsMeter, LightsTheBlocksUpToTheRoundedLevel)
{
    TASettingsLookAndFeel look;
    juce::SharedResourcePointer<TAColors> colours;
    const int W = 350, H = 20;
    const auto image = drawWith (W, H, [&] (juce::Graphics& g) { look.drawLevelMeter (g, W, H, GetParam().level); });

    // For W = 350 each block is 35 wide and step = (350 - 245) / 6 + 35 = 52.5. Block 6 then
    // starts at 315 and ends exactly at 350.
    const auto bw = 0.1f * W;
    const auto step = (W - 7.0f * bw) / 6.0f + bw;
    int lit = 0;
    for (int i = 0; i < 7; ++i)
    {
        // Samples the middle of block i on the centre row, for example x = 6 × 52.5 + 17.5 = 332.5
        // for the last block.
        const auto c = colourAt (image, { (float) i * step + bw / 2.0f, H / 2.0f });
        // Palette entry 42 counts as lit and entry 41 as unlit; any other colour fails the check
        // below.
        const auto isLit = coloursNear (c, (*colours)[42]);
        EXPECT_TRUE (isLit || coloursNear (c, (*colours)[41])) << "block " << i;
        // Lit blocks come first.
        EXPECT_EQ (isLit, i < GetParam().litBlocks) << "block " << i;
        lit += isLit ? 1 : 0;
    }
    EXPECT_EQ (lit, GetParam().litBlocks);

    // Between blocks nothing is drawn; the last block ends at the width.
    EXPECT_EQ (colourAt (image, { bw + (step - bw) / 2.0f, H / 2.0f }).getAlpha(), 0);
    // Column 348 lies inside the last block (315 to 350), so it must carry paint.
    EXPECT_GT (image.getPixelAt (W - 2, H / 2).getAlpha(), 0);
}

// Traced through roundToInt (7 × level): 0.5 gives 3.5, which rounds to 4, so blocks 0..4 make 5
// lit. 0.86 gives 6.02, rounds to 6, all 7 lit. -0.2 gives -1, none lit. Levels above 1 cannot
// light more than 7.
INSTANTIATE_TEST_SUITE_P (Levels, SettingsMeter,
                          ::testing::Values (MeterCase { -0.2f, 0 }, MeterCase { 0.0f, 1 }, MeterCase { 0.2f, 2 },
                                             MeterCase { 0.5f, 5 }, MeterCase { 0.7f, 6 }, MeterCase { 0.86f, 7 },
                                             MeterCase { 1.0f, 7 }, MeterCase { 3.0f, 7 }));

TEST (SettingsLook, PressedTextButtonSinksOntoItsShadowEdge)
{
    TASettingsLookAndFeel look;
    juce::SharedResourcePointer<TAColors> colours;
    juce::TextButton button ("Apply");
    const int W = 120, H = 100;
    button.setSize (W, H);

    const auto draw = [&] (bool highlighted, bool down)
    {
        return drawWith (W, H, [&] (juce::Graphics& g) { look.drawButtonBackground (g, button, juce::Colours::red, highlighted, down); });
    };
    // Three renders of the same button that differ only in the highlighted and down flags; the
    // released one uses entry 30 and the pressed and hovered ones use entry 29.
    const auto released = draw (false, false), pressed = draw (false, true), hovered = draw (true, false);

    // Top edge: the released body starts at 0, the pressed one 0.05 h lower.
    EXPECT_TRUE (coloursNear (released.getPixelAt (W / 2, 1), (*colours)[30]));
    // With H = 100 the pressed body starts 5 rows down, so row 1 stays empty while row 7 is
    // already body.
    EXPECT_EQ (pressed.getPixelAt (W / 2, 1).getAlpha(), 0);
    EXPECT_TRUE (coloursNear (pressed.getPixelAt (W / 2, 7), (*colours)[29]));
    // Bottom: the black strip of 0.2 h stays; only the pressed body reaches into its lowest rows.
    EXPECT_TRUE (coloursNear (released.getPixelAt (W / 2, 97), juce::Colours::black));
    EXPECT_TRUE (coloursNear (pressed.getPixelAt (W / 2, 97), (*colours)[29]));
    EXPECT_TRUE (coloursNear (released.getPixelAt (W / 2, 92), (*colours)[30]));
    EXPECT_TRUE (coloursNear (hovered.getPixelAt (W / 2, 5), (*colours)[29]));
    // The text is drawn with the body, in (204, 204, 204); the text pass draws nothing.
    int textPixels = 0;
    // Counts pixels within tolerance 30 of entry 32 over the whole released image. Requiring more
    // than 20 keeps a few stray edge pixels from passing as text.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            textPixels += coloursNear (released.getPixelAt (x, y), (*colours)[32], 30) ? 1 : 0;
    EXPECT_GT (textPixels, 20);
    // Drawing the text on its own must leave the image untouched, because the text is already part
    // of the background pass.
    const auto textPass = drawWith (W, H, [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, false); });
    EXPECT_EQ (textPass.getPixelAt (W / 2, H / 2).getAlpha(), 0);
}

TEST (SettingsLook, ToggleStateIsNotDrawnButHoverAndPressAre)
{
    TASettingsLookAndFeel look;
    juce::ToggleButton toggle ("Mute");
    toggle.setSize (100, 30);

    // Sets the toggle state before rendering, so each call draws the same button in the requested
    // on, highlighted and down combination.
    const auto draw = [&] (bool on, bool highlighted, bool down)
    {
        toggle.setToggleState (on, juce::dontSendNotification);
        return drawWith (100, 30, [&] (juce::Graphics& g) { look.drawToggleButton (g, toggle, highlighted, down); });
    };
    // Compares every pixel exactly and assumes both images have the same size, which holds here
    // since all renders are 100 × 30.
    const auto sameImage = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    // On and off render identically, both plain and hovered, while hover and then press must each
    // change the picture.
    EXPECT_TRUE (sameImage (draw (false, false, false), draw (true, false, false)));
    EXPECT_TRUE (sameImage (draw (false, true, false), draw (true, true, false)));
    EXPECT_FALSE (sameImage (draw (false, false, false), draw (false, true, false)));
    EXPECT_FALSE (sameImage (draw (false, true, false), draw (false, true, true)));
}

// A combo box whose menu counts as open without a menu window being made.
struct MenuLessComboBox : juce::ComboBox
{
    // Overriding showPopup keeps a real menu window from opening, while the box still goes through
    // its normal popup-active handling.
    void showPopup() override {}
};

TEST (SettingsLook, ComboArrowPointsUpWhileItsMenuIsOpen)
{
    TASettingsLookAndFeel look;
    MenuLessComboBox box;
    box.setLookAndFeel (&look);
    box.addItem ("44100 Hz", 1);
    box.addItem ("48000 Hz", 2);
    const int W = 200, H = 100;
    box.setSize (W, H);

    // The arrow's corners: a = 0.22 h high, 2.1 a wide, its left edge 1.8 x its width from the right.
    const auto a = 0.22f * H, aw = 2.1f * a, ax = W - aw - 0.8f * aw, t = (H - a) / 2.0f, mx = ax + aw / 2.0f;
    // Accepts the point or the row above or below, within tolerance 40, so anti-aliased tip rows
    // still count as drawn.
    const auto drawn = [&] (const juce::Image& image, float x, float y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            if (coloursNear (image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y) + dy), juce::Colour (200, 200, 200), 40))
                return true;
        return false;
    };

    const auto closed = drawWith (W, H, [&] (juce::Graphics& g) { look.drawComboBox (g, W, H, false, 0, 0, 0, 0, box); });
    // When the box is closed, ink sits at the bottom centre (row 60.5) but not at the top centre,
    // so the arrow points down.
    EXPECT_TRUE (drawn (closed, mx, t + a - 0.5f));
    EXPECT_FALSE (drawn (closed, mx, t + 0.5f));
    EXPECT_TRUE (coloursNear (closed.getPixelAt (10, H / 2), juce::Colour (39, 40, 43)));

    // A press opens the menu as the user would.
    box.mouseDown (mouseEventOn (box));
    ASSERT_TRUE (box.isPopupActive());
    const auto open = drawWith (W, H, [&] (juce::Graphics& g) { look.drawComboBox (g, W, H, false, 0, 0, 0, 0, box); });
    EXPECT_TRUE (drawn (open, mx, t + 0.5f));
    EXPECT_FALSE (drawn (open, mx, t + a - 0.5f));
    // The background sampled at x = 10 also changes colour while the menu is open.
    EXPECT_TRUE (coloursNear (open.getPixelAt (10, H / 2), juce::Colour (25, 25, 25)));
    // Closes the popup and pumps messages before the look-and-feel is detached, so the box no
    // longer points at the local look object.
    box.hidePopup();
    dispatchPendingMessages();
    box.setLookAndFeel (nullptr);
}

TEST (SettingsLook, TickedMenuItemIsBold)
{
    TASettingsLookAndFeel look;
    const juce::Rectangle<int> area { 0, 0, 300, 30 };
    // Renders one highlighted menu item and counts pixels brighter than 0.5 as text ink.
    const auto inkOf = [&] (bool ticked)
    {
        const auto image = drawWith (300, 30, [&] (juce::Graphics& g)
                                     { look.drawPopupMenuItem (g, area, false, true, false, ticked, false, "Built-in Output", {}, nullptr, nullptr); });
        // Text pixels: brighter than the item's fill.
        int ink = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 300; ++x)
                ink += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
        return ink;
    };
    // The ticked item must have more than 10% more ink than the unticked one; with 200 unticked
    // pixels it needs more than 220.
    EXPECT_GT (inkOf (true), inkOf (false) * 11 / 10);
}

TEST (SettingsLook, TickBoxIsFilledWhenTickedAndOutlinedOtherwise)
{
    TASettingsLookAndFeel look;
    juce::ToggleButton box;
    // Draws a 50 × 50 tick box at the origin, either ticked or not.
    const auto draw = [&] (bool ticked)
    {
        return drawWith (50, 50, [&] (juce::Graphics& g) { look.drawTickBox (g, box, 0.0f, 0.0f, 50.0f, 50.0f, ticked, true, false, false); });
    };
    const juce::Colour grey (200, 200, 200);
    // Inset 0.12 x 50 = 6; outline 0.07 x 50 = 3.5 wide.
    EXPECT_TRUE (coloursNear (draw (true).getPixelAt (25, 25), grey));
    EXPECT_EQ (draw (false).getPixelAt (25, 25).getAlpha(), 0);
    EXPECT_TRUE (coloursNear (draw (false).getPixelAt (25, 8), grey));
    EXPECT_EQ (draw (true).getPixelAt (25, 3).getAlpha(), 0);
}
} // namespace
