/*
 * Tests popup windows and their parts. Covered are TAPopupWindow's quit-button geometry and close
 * order, PopupWrapper's close on a press outside its content, the info popup's OK button, and
 * button styles copied from PopupColors. Label naming, the background veil, and the sizing helpers
 * SmartResize and idealSize are also checked. Windows live in an InParent holder because several
 * of their sizes come from the parent's height, here fixed at 800. Closing is observed through
 * onWindowClose together with visibility.
 */
#include "GuiTestHelpers.h"

namespace
{
using namespace ta::test;

// A parent the size of an editor, holding one window placed with float bounds.
template <typename Window>
struct InParent
{
    // The window is built from the forwarded arguments before the body sizes the parent and adds
    // it. Declaring parent first means the window is destroyed before its parent.
    template <typename... Args>
    explicit InParent (int parentHeight, Args&&... args) : window (std::forward<Args> (args)...)
    {
        parent.setSize (1200, parentHeight);
        parent.addAndMakeVisible (window);
    }
    juce::Component parent;
    Window window;
};

TEST (PopupWindow, QuitButtonGeometryAtParentHeight800)
{
    InParent<TAPopupWindow> p (800);
    auto& w = p.window;
    w.setBoundsFloat (100.0f, 100.0f, 400.0f, 300.0f);

    auto* quit = w.getQuitButton();
    ASSERT_NE (quit, nullptr);
    // The button is 0.031 of the parent height: 0.031 x 800 = 24.8.
    EXPECT_NEAR (quit->localFloatBounds.getWidth(), 24.8f, 1.0e-4f);
    EXPECT_NEAR (quit->localFloatBounds.getHeight(), 24.8f, 1.0e-4f);

    // Body corner in the window: margin 0.01 of the height.
    const auto m = 0.01f * 300.0f;
    // For a 300 px high window, m is 3. The body's top right corner is then at x 3 + 394 = 397, y
    // 3, and the button's centre must sit 5 px right of it and 5 px above it.
    const auto cornerX = m + (400.0f - 2.0f * m);
    const auto cornerY = m;
    const auto centreX = (float) quit->getX() + quit->localFloatBounds.getCentreX();
    const auto centreY = (float) quit->getY() + quit->localFloatBounds.getCentreY();
    EXPECT_NEAR (centreX - cornerX, 5.0f, 1.0e-3f);
    EXPECT_NEAR (cornerY - centreY, 5.0f, 1.0e-3f);

    EXPECT_NEAR (w.buttonHeight, 0.052f * 800.0f, 1.0e-4f);
    EXPECT_NEAR (w.buttonWidth, 5.0f * 0.052f * 800.0f, 1.0e-3f);
    EXPECT_EQ (quit->getName(), "Close");
    EXPECT_EQ (quit->getDescription(), "Close Window");
}

TEST (PopupWindow, InsetsKeepTheWholeQuitButtonInside)
{
    InParent<TAPopupWindow> p (800);
    auto& w = p.window;
    // Insetting the body's top and right by the button's overhang (24.8 x quitButtonOverhang plus
    // quitButtonOffset), rounded up with 1 px to spare, brings the whole button inside the
    // window's bounds.
    const auto inset = std::ceil (0.031f * 800.0f * w.quitButtonOverhang + w.quitButtonOffset) + 1.0f;
    w.bodyInsetTop = inset;
    w.bodyInsetRight = inset;
    w.setBoundsFloat (0.0f, 0.0f, 400.0f, 300.0f);
    EXPECT_TRUE (w.getLocalBounds().contains (w.getQuitButton()->getBounds()));
}

TEST (PopupWindow, QuitButtonHidesFirstThenReportsTheClose)
{
    InParent<TAPopupWindow> p (800);
    auto& w = p.window;
    bool wasVisibleWhenClosed = true;
    int closes = 0;
    w.onWindowClose = [&]
    {
        ++closes;
        wasVisibleWhenClosed = w.isVisible();
    };
    // onClick is called directly. The window must already be hidden by the time onWindowClose
    // runs.
    w.getQuitButton()->onClick();
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (wasVisibleWhenClosed);

    // A replaced button is gone; the new one closes the window and carries row 0.
    juce::Component::SafePointer<juce::Component> old (w.getQuitButton());
    w.setQuitButton (new PopupQuitButton());
    EXPECT_EQ (old.getComponent(), nullptr);
    // The window is shown again so the second close can be seen. The replacement button gets the
    // close behaviour and the name Close, the text of row 0 of the TA names table.
    w.setVisible (true);
    w.getQuitButton()->onClick();
    EXPECT_EQ (closes, 2);
    EXPECT_EQ (w.getQuitButton()->getName(), "Close");
}

// An empty content type is enough for PopupWrapper to lay out and to stand as the originator of a
// mouse event.
struct ProbeContent : FloatPrecisionComponent
{
};

TEST (PopupWrapper, APressOnItsFreeAreaClosesItAndOneOnTheContentDoesNot)
{
    InParent<PopupWrapper> p (800, std::make_unique<ProbeContent>());
    auto& w = p.window;
    w.setBoundsFloat (0.0f, 0.0f, 500.0f, 400.0f);
    int closes = 0;
    w.onWindowClose = [&] { ++closes; };

    // For a 500 x 400 wrapper the content is 0.1 x 500 = 50 high, at y 350, flush with the bottom.
    auto* content = w.getContent();
    ASSERT_NE (content, nullptr);
    // Content at the bottom: full width less the inset, 0.1 of the width high.
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 350, 500, 50));

    // The first press names the content as its originator and must be ignored. The second starts
    // on the wrapper itself, so it hides the wrapper and fires onWindowClose exactly once.
    w.mouseDown (mouseEventOn (w, { 10.0f, 10.0f }, {}, 1, false, content));
    EXPECT_TRUE (w.isVisible());
    EXPECT_EQ (closes, 0);

    w.mouseDown (mouseEventOn (w, { 10.0f, 10.0f }));
    EXPECT_FALSE (w.isVisible());
    EXPECT_EQ (closes, 1);
}

TEST (PopupWrapper, QuitButtonOverhangsTheContent)
{
    InParent<PopupWrapper> p (800, std::make_unique<ProbeContent>());
    auto& w = p.window;
    w.setBoundsFloat (0.0f, 0.0f, 500.0f, 400.0f);
    auto* quit = w.getQuitButton();
    const auto contentTopRight = w.getContent()->getBounds().toFloat().getTopRight();
    // The quit button's centre sits 5 px right of and 5 px above the content's top right corner,
    // the same offset the plain popup keeps from its body corner.
    EXPECT_NEAR ((float) quit->getX() + quit->localFloatBounds.getCentreX() - contentTopRight.x, 5.0f, 1.0e-3f);
    EXPECT_NEAR (contentTopRight.y - ((float) quit->getY() + quit->localFloatBounds.getCentreY()), 5.0f, 1.0e-3f);
    EXPECT_FALSE (w.showLogo);
}

TEST (InfoPopup, OnlyItsOkButtonClosesIt)
{
    // The message comes in as the constructor argument. The quit button is hidden, so okButton is
    // the only way to close this popup.
    InParent<DelvinInfoPopupWindow> p (800, "File too long");
    auto& w = p.window;
    w.setBoundsFloat (0.0f, 0.0f, 400.0f, 200.0f);
    EXPECT_FALSE (w.showLogo);
    EXPECT_FALSE (w.getQuitButton()->isVisible());
    EXPECT_EQ (w.messageLabel.getText(), "File too long");
    EXPECT_EQ (w.messageLabel.getName(), "_label");
    EXPECT_EQ (w.okButton.getName(), "OK");

    int closes = 0;
    w.onWindowClose = [&] { ++closes; };
    w.okButton.onClick();
    EXPECT_FALSE (w.isVisible());
    EXPECT_EQ (closes, 1);
}

TEST (PopupButton, StylesCopyTheirFiveColours)
{
    juce::SharedResourcePointer<PopupColors> colours;
    struct Case
    {
        PopupButtonType type;
        size_t first;
    };
    // Each style copies a block of five consecutive PopupColors entries: standard from 10, primary
    // from 15 and destructive from 20.
    for (const auto& c : { Case { PopupButtonType::standard, 10 }, Case { PopupButtonType::primary, 15 }, Case { PopupButtonType::destructive, 20 } })
    {
        TAPopupButton button ("Save", c.type);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ (button.styleColours[i], (*colours)[c.first + i]);
        EXPECT_EQ (button.getName(), "Save");
        // The constructor's text becomes the component name while the button text stays empty.
        EXPECT_TRUE (button.getButtonText().isEmpty());
    }

    // A type outside the enum leaves the style colours transparent. resetStandardStyle then sets
    // the type to standard and copies the block from 10, so slot 1 becomes entry 11.
    TAPopupButton odd ("X", (PopupButtonType) 7);
    EXPECT_TRUE (odd.styleColours[1].isTransparent());
    odd.resetStandardStyle();
    EXPECT_EQ (odd.type, PopupButtonType::standard);
    EXPECT_EQ (odd.styleColours[1], (*colours)[11]);
}

TEST (Labels, CendraLabelNamesItselfAfterItsText)
{
    // The name is the text in lower case with _label appended, so Soft becomes soft_label.
    CendraLabel named ("Soft", juce::Justification::centred);
    EXPECT_EQ (named.getName(), "soft_label");
    EXPECT_EQ (named.getText(), "Soft");
    CendraCentredLabel centred ("caption", "IN");
    EXPECT_EQ (centred.getJustificationType(), juce::Justification::centred);
    DelvinLabel delvin ("outLabel", "OUT", juce::Justification::centredLeft);
    EXPECT_EQ (delvin.getName(), "outLabel");
}

TEST (Veil, PressesRunTheCallbackAndTheRadiusFollowsTheSize)
{
    CendraBackgroundVeil veil;
    int presses = 0;
    veil.callbackOnMouseDown = [&] { ++presses; };
    veil.setBoundsFloat (0.0f, 0.0f, 400.0f, 200.0f);
    veil.mouseDown (mouseEventOn (veil));
    EXPECT_EQ (presses, 1);

    const auto shot = snapshotOf (veil);
    // The middle of the veil has an alpha of about 0.8. Its corner radius for a 400 x 200 veil is
    // 200 x 0.025 = 5.
    EXPECT_NEAR (shot.getPixelAt (200, 100).getFloatAlpha(), 0.8f, 0.01f);
    EXPECT_FLOAT_EQ (veil.cornerRadius, 200.0f * 0.025f);
}
} // namespace

namespace
{
using ta::popupitems::ContentKind;

TEST (SmartResize, UsesTheReferenceLessItsMarginBelowTheThreshold)
{
    // The worked cases: 370 stays as it is and 200 is lifted to 300. With 300 as the second field,
    // 111 becomes 300 x (1 - 0.1) = 270, and with a margin of -1 the result is the second field,
    // 200.
    const SmartResize r { 0.1f, 1000.0f, 713.0f };
    EXPECT_FLOAT_EQ (r.calculateAdjustedWidth (370.0f, 300.0f), 370.0f);
    EXPECT_FLOAT_EQ (r.calculateAdjustedWidth (200.0f, 300.0f), 300.0f);
    EXPECT_FLOAT_EQ ((SmartResize { 0.1f, 300.0f, 0.0f }).calculateAdjustedWidth (111.0f, 300.0f), 270.0f);
    EXPECT_FLOAT_EQ ((SmartResize { -1.0f, 200.0f, 0.0f }).calculateAdjustedWidth (1.0f, 300.0f), 200.0f);
    EXPECT_FLOAT_EQ (r.calculateRelativeXPosition (10.0f, 20.0f, 5.0f), 25.0f);
}

TEST (PopupItemWrapper, IdealSizesOfTheCabinetPopupRows)
{
    struct Case
    {
        int editorWidth, rows;
        ContentKind kind;
        int width, height;
    };
    // Widths follow the editor width: 370, 300 and 270 for editors of 1000, 700 and 300. A height
    // is width x 0.10666667 for each of rows + 1 rows, truncated to an int. Custom IR rows scale
    // that by 0.25, 0.17 or 0.375 for 2, 3 or 5 rows, and a single row is the floor of width x
    // 0.10666667.
    const Case cases[] = {
        { 1000, 2, ContentKind::other, 370, (int) (370 * 0.10666667f * 3) },  // the cabinet panel: 0.32 w
        { 700, 2, ContentKind::other, 300, (int) (300 * 0.10666667f * 3) },
        { 300, 2, ContentKind::other, 270, (int) (270 * 0.10666667f * 3) },
        { 1000, 2, ContentKind::customIrRow, 370, (int) (370 * 0.10666667f * 3 * 0.25f) }, // 0.08 w
        { 1000, 3, ContentKind::customIrRow, 370, (int) (370 * 0.10666667f * 4 * 0.17f) },
        { 1000, 5, ContentKind::customIrRow, 370, (int) (370 * 0.10666667f * 6 * 0.375f) },
        { 1000, 2, ContentKind::singleRow, 370, (int) std::floor (370 * 0.10666667f) },    // one row
    };
    for (const auto& c : cases)
    {
        const auto size = ta::popupitems::idealSize (c.editorWidth, c.rows, c.kind);
        EXPECT_EQ (size.x, c.width) << c.editorWidth;
        EXPECT_EQ (size.y, c.height) << c.editorWidth << " rows " << c.rows;
    }
    // Two custom IR rows give 370 x 0.32 x 0.25 = 29.6, truncated to 29, which is within 1 of 0.08
    // x 370.
    EXPECT_NEAR (ta::popupitems::idealSize (1000, 2, ContentKind::customIrRow).y, 0.08 * 370, 1.0);
}
} // namespace
