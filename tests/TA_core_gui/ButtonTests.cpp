/*
 * Exercises the picture-based buttons by swapping their embedded pictures for solid-colour
 * rectangles, so the colour drawn shows which state was painted. Mouse handlers are driven
 * directly through mouseEventOn with chosen modifier keys, with no real window involved. Resource
 * names that do not exist leave the drawables null, so most tests need no assets. The one test
 * that needs shipped pictures skips itself when the resource lookup finds nothing.
 */
#include "GuiTestHelpers.h"

namespace
{
using namespace ta::test;

std::unique_ptr<juce::Drawable> solidDrawable (juce::Colour colour)
{
    auto d = std::make_unique<juce::DrawableRectangle>();
    // The rectangle is 10 by 10 while the buttons are 30 by 30. The centre-pixel checks below
    // therefore rely on paintButton covering the button's centre with the picture.
    d->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    d->setFill (colour);
    return d;
}

juce::Colour centreOfButtonPaintedAs (SVGToggleButton& b, bool highlighted, bool down)
{
    // Cleared to transparent at the button's own size, so the centre pixel shows only what
    // paintButton drew.
    juce::Image image (juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
    juce::Graphics g (image);
    b.paintButton (g, highlighted, down);
    return image.getPixelAt (b.getWidth() / 2, b.getHeight() / 2);
}

TEST (SVGToggleButton, ShowsItsOnPictureOnlyWhileHoveredOrDown)
{
    SVGToggleButton button ("Probe", "NoSuchOff_svg", "NoSuchOn_svg");
    EXPECT_EQ (button.getName(), "Probe");
    EXPECT_EQ (button.offDrawable, nullptr); // absent resources leave the states empty
    EXPECT_EQ (button.onDrawable, nullptr);

    button.offDrawable = solidDrawable (juce::Colours::red);
    button.onDrawable = solidDrawable (juce::Colours::lime);
    button.setBoundsFloat (0.0f, 0.0f, 30.0f, 30.0f);

    struct Case
    {
        bool toggled, highlighted, down;
        juce::Colour expected;
    };
    const Case cases[] = {
        { false, false, false, juce::Colours::red }, { true, false, false, juce::Colours::red }, // the toggle state is not drawn
        { false, true, false, juce::Colours::lime }, { false, false, true, juce::Colours::lime },
        { true, true, true, juce::Colours::lime },
    };
    for (const auto& c : cases)
    {
        button.setToggleState (c.toggled, juce::dontSendNotification);
        // The chosen picture depends only on highlighted or down; the toggle state set just above
        // never changes it.
        EXPECT_EQ (button.getDrawableFor (c.highlighted, c.down), (c.highlighted || c.down) ? button.onDrawable.get() : button.offDrawable.get());
        EXPECT_EQ (centreOfButtonPaintedAs (button, c.highlighted, c.down), c.expected);
    }
}

TEST (SVGToggleButton, EmbeddedPicturesLoadWhenShipped)
{
    int size = 0;
    // A null result means this build has no embedded pictures, and the test then skips instead of
    // failing.
    if (ta::assets::getNamedResource ("SettingsOff_svg", size) == nullptr)
        GTEST_SKIP() << "no embedded menu pictures in this build";
    MenuButton<TorvaneColors> menu;
    EXPECT_NE (menu.offDrawable, nullptr);
    EXPECT_NE (menu.onDrawable, nullptr);

    // Every cabinet picture but the third cabinet's, which the product does not ship.
    CabMenuButton cab;
    // Only indices 0 to 7 are checked, since indices 8 and 9 are expected to stay null in
    // PictureIndexTable.
    for (int i = 0; i < 8; ++i)
        EXPECT_NE (cab.cabImages[i], nullptr) << CabMenuButton::pictureResources[(size_t) i];

    // Drawn: the pictures of the user-response state differ from those of the first cabinet.
    cab.setBoundsFloat (0.0f, 0.0f, 43.0f, 40.0f);
    const auto first = snapshotOf (cab);
    // State 2 selects the user-response pictures, indices 6 and 7 in the table below.
    cab.cabState = 2;
    const auto userResponse = snapshotOf (cab);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 43; ++x)
            differing += first.getPixelAt (x, y) != userResponse.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 0);
}

TEST (MenuButton, CtrlPressRunsTheCallbackOnly)
{
    MenuButton<TorvaneColors> menu;
    EXPECT_EQ (menu.getName(), "Menu");
    menu.setBounds (0, 0, 40, 40);
    menu.setVisible (true);
    int calls = 0;
    menu.onMouseDownCallback = [&] { ++calls; };

    // With Ctrl held, the callback runs but the button does not enter the down state. A plain
    // press does both, so the callback count rises on each press.
    menu.mouseDown (mouseEventOn (menu, { 5.0f, 5.0f }, ctrl));
    EXPECT_EQ (calls, 1);
    EXPECT_NE (menu.getState(), juce::Button::buttonDown);

    menu.mouseDown (mouseEventOn (menu, { 5.0f, 5.0f }));
    EXPECT_EQ (calls, 2);
    EXPECT_EQ (menu.getState(), juce::Button::buttonDown);
}

TEST (MenuButton, NotificationDotInTheProductRed)
{
    MenuButton<TorvaneColors> menu;
    menu.setBoundsFloat (0.0f, 0.0f, 100.0f, 100.0f);
    // With the off picture removed, any opaque pixel must come from the dot.
    menu.offDrawable.reset(); // the dot alone
    menu.showNotificationDot = true;
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    menu.paintButton (g, false, false);
    // d = 18: the dot's square starts 12.6 px in; its centre is at 21.6.
    EXPECT_EQ (image.getPixelAt (21, 21), juce::Colour (0xfff80d1b));
    // The corner at 5,5 lies outside the dot's square, which starts 12.6 px in, so it stays
    // transparent.
    EXPECT_TRUE (image.getPixelAt (5, 5).isTransparent());
}

TEST (CabMenuButton, PictureIndexTable)
{
    struct Case
    {
        int state;
        bool hovered;
        int index;
        const char* resource;
    };
    // Most states use an even index when not hovered and the next odd index when hovered. Off (1)
    // and user response (2) are the exception, with the hover picture first. Unknown states such
    // as 7 and -1 fall back to index 0 whether hovered or not.
    const Case cases[] = {
        { 0, false, 0, "CAB_1_svg" },      { 0, true, 1, "CAB_1_hover_svg" },
        { 3, false, 2, "CAB_2_svg" },      { 3, true, 3, "CAB_2_hover_svg" },
        { 1, true, 4, "CAB_off_hover_svg" }, { 1, false, 5, "CAB_off_svg" },
        { 2, true, 6, "CAB_IR_hover_svg" }, { 2, false, 7, "CAB_IR_svg" },
        { 4, false, 8, "CAB_3_svg" },      { 4, true, 9, "CAB_3_hover_svg" },
        { 7, false, 0, "CAB_1_svg" },      { 7, true, 0, "CAB_1_svg" }, { -1, true, 0, "CAB_1_svg" },
    };
    for (const auto& c : cases)
    {
        const auto index = CabMenuButton::pictureIndexFor (c.state, c.hovered);
        EXPECT_EQ (index, c.index) << c.state << " " << c.hovered;
        // The returned index goes straight into pictureResources, so every index must stay below
        // the table size of 10.
        EXPECT_STREQ (CabMenuButton::pictureResources[(size_t) index], c.resource);
    }

    CabMenuButton button;
    EXPECT_EQ (button.getName(), "CabMenu");
    EXPECT_EQ (button.cabImages.size(), 10);
    EXPECT_EQ (button.cabImages[8], nullptr); // the product ships no third cabinet
    EXPECT_EQ (button.cabImages[9], nullptr);
}

TEST (CabMenuButton, HoverCallbacksOnlyForTheUserResponseState)
{
    CabMenuButton button;
    int enters = 0, exits = 0;
    button.additionalOnMouseEnter = [&] { ++enters; };
    button.additionalOnMouseExit = [&] { ++exits; };

    // In state 0, entering sets isHovered but calls neither extra callback.
    button.mouseEnter (mouseEventOn (button));
    EXPECT_TRUE (button.isHovered);
    EXPECT_EQ (enters, 0);
    button.mouseExit (mouseEventOn (button));
    EXPECT_FALSE (button.isHovered);

    // Only state 2 forwards enter and exit to the extra callbacks, each exactly once here.
    button.cabState = 2;
    button.mouseEnter (mouseEventOn (button));
    button.mouseExit (mouseEventOn (button));
    EXPECT_EQ (enters, 1);
    EXPECT_EQ (exits, 1);
}

TEST (CabMenuButton, ThirdCabinetDrawsNothing)
{
    CabMenuButton button;
    button.setBoundsFloat (0.0f, 0.0f, 40.0f, 37.0f);
    button.cabState = 4;
    // Samples every fourth pixel in each direction; with no pictures for state 4, all samples must
    // be transparent.
    const auto shot = snapshotOf (button);
    for (int y = 0; y < shot.getHeight(); y += 4)
        for (int x = 0; x < shot.getWidth(); x += 4)
            ASSERT_TRUE (shot.getPixelAt (x, y).isTransparent());
}

// The button keeps copies of its pictures; the test pictures are told apart by their fill.
juce::Colour normalFill (juce::DrawableButton& button)
{
    // Reads the fill only when the normal image is a rectangle. Any other drawable gives a default
    // colour, which matches neither test colour.
    if (auto* r = dynamic_cast<juce::DrawableRectangle*> (button.getNormalImage()))
        return r->getFill().colour;
    return {};
}

TEST (SvgButton, BlinkEndsOnTheOffPictureAfterFourTicks)
{
    SvgButtonWithBlinking button ("Save", "NoSuchPreset");
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_EQ (button.drawables.size(), 4u);
    button.drawables[SvgButton::off] = solidDrawable (juce::Colours::red);
    button.drawables[SvgButton::on] = solidDrawable (juce::Colours::lime);

    // Four ticks are requested and the timer is started so the callback has a running timer to
    // stop. The ticks are then called directly instead of waiting on the 6 Hz timer.
    button.blinkCount = 4;
    button.startTimerHz (6);
    std::vector<bool> showedOn;
    for (int i = 0; i < 4; ++i)
    {
        button.timerCallback();
        showedOn.push_back (normalFill (button) == juce::Colours::lime);
    }
    // The pictures alternate on, off, on, off. The blink thus ends on the off picture, and the
    // timer is stopped after the fourth tick.
    EXPECT_EQ (showedOn, (std::vector<bool> { true, false, true, false }));
    EXPECT_FALSE (button.isTimerRunning());
    EXPECT_EQ (normalFill (button), juce::Colours::red);
}

TEST (ExpandedButtonOverlay, ForwardsPressesButNotDrags)
{
    struct Target : juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override { ++downs; }
        void mouseUp (const juce::MouseEvent&) override { ++ups; }
        void mouseDrag (const juce::MouseEvent&) override { ++drags; }
        int downs = 0, ups = 0, drags = 0;
    } target;
    target.setName ("Save");
    ExpandedButtonOverlay overlay (target);
    // The overlay takes its name from the target it covers.
    EXPECT_EQ (overlay.getName(), "Save");

    overlay.mouseDown (mouseEventOn (overlay));
    // The drag is flagged as dragging; down and up reach the target but the drag does not.
    overlay.mouseDrag (mouseEventOn (overlay, {}, {}, 1, true));
    overlay.mouseUp (mouseEventOn (overlay));
    EXPECT_EQ (target.downs, 1);
    EXPECT_EQ (target.ups, 1);
    EXPECT_EQ (target.drags, 0);
}
} // namespace
