/*
 * Tests the cabinet drop-down panel and its parts on their own, without an editor. For the panel,
 * this means its buttons, its names from the shared name table, its layout factors by cabinet
 * count, and its logo dimming and placement. It also covers the panel button's highlight and its
 * drawing without icons, and the custom IR row's arrow layout, press handling and colours. Finally
 * it covers the wrapper that sizes and paints panel content as a combo box menu item. eventOn
 * builds mouse events whose event component is the given child, as a parent's listener receives
 * them.
 */
#include "CabinetTestSupport.h"

using namespace cabtest;

TEST (CabinetPanel, TwoStockCabinetsGiveThreeColumnButtonsAndASeparateNoCab)
{
    // With two stock cabinets, only cab1Button and cab2Button are created.
    Panel panel (2);
    ASSERT_NE (panel.cab1Button, nullptr);
    ASSERT_NE (panel.cab2Button, nullptr);
    EXPECT_EQ (panel.cab3Button, nullptr);

    EXPECT_EQ (panel.cab1Button->label, "Modern Cab");
    EXPECT_EQ (panel.cab2Button->label, "Vintage Cab");
    EXPECT_EQ (panel.loadIrButton.label, "Load IR...");
    EXPECT_EQ (panel.noCabButton.label, "No cab");

    // The column is the panel's children; "No cab" is shown by the owner elsewhere.
    EXPECT_EQ (panel.getNumChildComponents(), 3);
    EXPECT_EQ (panel.cab1Button->getParentComponent(), &panel);
    EXPECT_EQ (panel.loadIrButton.getParentComponent(), &panel);
    EXPECT_EQ (panel.noCabButton.getParentComponent(), nullptr);

    // All four buttons share one radio group id, including No cab, which has no parent here.
    for (auto* b : { panel.cab1Button.get(), panel.cab2Button.get(), &panel.noCabButton, &panel.loadIrButton })
        EXPECT_EQ (b->getRadioGroupId(), 666);

    // The technology logo is embedded and parsed.
    EXPECT_NE (panel.logo, nullptr);
}

TEST (CabinetPanel, AccessibilityRowsOfTheNameTable)
{
    // SharedResourcePointer keeps one table instance alive while the test holds it, shared with
    // any other holder.
    juce::SharedResourcePointer<TorvaneComponentNames> names;
    Panel panel (2);
    const struct { juce::Component* button; size_t row; } cases[] = {
        { panel.cab1Button.get(), 24 }, { panel.cab2Button.get(), 25 }, { &panel.noCabButton, 27 }, { &panel.loadIrButton, 28 }
    };
    for (const auto& c : cases)
    {
        // Each button takes its name, description and help text from its row of the table. The
        // streamed row number identifies which case failed.
        EXPECT_EQ (c.button->getName(), (*names)[c.row].name) << c.row;
        EXPECT_EQ (c.button->getDescription(), (*names)[c.row].description) << c.row;
        EXPECT_EQ (c.button->getHelpText(), (*names)[c.row].helpText) << c.row;
    }
    EXPECT_EQ (panel.cab1Button->getName(), "Modern Cab");
    EXPECT_EQ (panel.cab2Button->getName(), "Vintage Cab");
}

TEST (CabinetPanel, LogsItsConstruction)
{
    // The capture collects lines logged while it exists, so it must be created before the panel.
    ta::test::LogCapture log;
    Panel panel (2);
    EXPECT_TRUE (log.hasLine ("CabIRDropDownMenu constructor"));
}

TEST (CabinetPanel, ColumnLayoutAndLogoFactorsByCabinetCount)
{
    // For each cabinet count, the cases give the column button count (cabinets plus Load IR), a
    // row height factor and the expected logo factors.
    const struct { int cabs; size_t buttons; float rowFactor; std::array<float, 3> logo; } cases[] = {
        { 1, 2, 1.0f, { 1.0f, 0.8f, 1.2f } },
        { 2, 3, 1.0f, { 1.2f, 1.0f, 1.1f } },
        { 3, 4, 0.98f, { 1.5f, 1.0f, 1.15f } },
    };
    for (const auto& c : cases)
    {
        Panel panel (c.cabs);
        panel.setBoundsFloat (0.0f, 0.0f, 460.0f, 300.0f);
        const auto column = panel.columnButtons();
        ASSERT_EQ (column.size(), c.buttons) << c.cabs;
        // The panel height is shared among the column rows and scaled down only at three cabinets.
        // For two cabinets this gives 300 / 3 × 1.0 = 100, and for three it gives 300 / 4 × 0.98 =
        // 73.5.
        const auto rowHeight = 300.0f / (float) c.buttons * c.rowFactor;
        EXPECT_NEAR (panel.getRowHeight(), rowHeight, 1e-3f);
        EXPECT_NEAR (panel.separatorThickness, 2.1f, 1e-4f);
        for (size_t i = 0; i < column.size(); ++i)
        {
            // The button width stays 220 for every cabinet count, while the height follows
            // rowHeight.
            EXPECT_NEAR (column[i]->localFloatBounds.getWidth(), 220.0f, 1e-3f) << c.cabs;
            EXPECT_NEAR (column[i]->localFloatBounds.getHeight(), rowHeight, 1e-3f) << c.cabs;
            // Top edges start at 1 and step by the row height plus the 2.1 separator. With two
            // cabinets they are 1, 103.1 and 205.2.
            EXPECT_NEAR ((float) column[i]->getY() + column[i]->localFloatBounds.getY(),
                         1.0f + (float) i * (rowHeight + 2.1f), 1e-3f) << c.cabs << " " << i;
        }
        EXPECT_EQ (panel.logoFactors(), c.logo) << c.cabs;
        // Load IR is the last entry of the column for every count.
        EXPECT_EQ (column.back(), &panel.loadIrButton);
    }
}

TEST (CabinetPanel, LogoDimsOnlyWithoutCabinet)
{
    Panel panel (2);
    // Every selection value tried gives full opacity except 1, which dims the logo to 0.1.
    for (int value : { 0, 2, 3, 4 })
    {
        panel.selectedCabinet = value;
        EXPECT_FLOAT_EQ (panel.logoOpacity(), 1.0f) << value;
    }
    panel.selectedCabinet = 1;
    EXPECT_FLOAT_EQ (panel.logoOpacity(), 0.1f);

    // The logo sits right of the column: 460 x 300 with two cabinets, rows of 100.
    panel.setBoundsFloat (0.0f, 0.0f, 460.0f, 300.0f);
    const auto area = panel.logoArea();
    // Traced: x = 1.1 × 220 = 242, y = 120, width = (460 − 220 − 120) × 0.9 = 108, and height =
    // 0.37055838 × 108 ≈ 40.02.
    EXPECT_NEAR (area.getX(), 1.1f * 220.0f, 1e-3f);
    EXPECT_NEAR (area.getY(), 120.0f, 1e-3f);
    EXPECT_NEAR (area.getWidth(), (460.0f - 220.0f - 120.0f) * 0.9f, 1e-3f);
    EXPECT_NEAR (area.getHeight(), 0.37055838f * area.getWidth(), 1e-3f);
}

TEST (CabinetPanel, PaintsAtAnySizeIncludingBelowOnePixel)
{
    Panel panel (2);
    // The second size is half a pixel wide, so painting is exercised below one pixel. The test
    // passes when both paints return.
    for (auto size : { juce::Point<float> (460.0f, 300.0f), juce::Point<float> (0.5f, 300.0f) })
    {
        panel.setBoundsFloat (0.0f, 0.0f, size.x, size.y);
        juce::Image image (juce::Image::ARGB, 470, 310, true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
    }
    SUCCEED();
}

TEST (CabinetPanelButton, HighlightWidthAndContentRatio)
{
    Panel panel (2);
    // Both buttons get the same 300 × 40 bounds. Even so, No cab's highlight spans the full width
    // while Load IR's spans 270, which is 90 percent.
    panel.noCabButton.setBoundsFloat (0.0f, 0.0f, 300.0f, 40.0f);
    panel.loadIrButton.setBoundsFloat (0.0f, 0.0f, 300.0f, 40.0f);
    EXPECT_NEAR (panel.noCabButton.highlightPath.getBounds().getWidth(), 300.0f, 0.5f);
    EXPECT_NEAR (panel.loadIrButton.highlightPath.getBounds().getWidth(), 270.0f, 0.5f);
    EXPECT_TRUE (panel.noCabButton.compactContent);
    EXPECT_FLOAT_EQ (panel.noCabButton.contentWidthRatio, 0.48f);

    // Missing icons still draw the body and the label.
    PanelButton bare ("Bare", "no_such_svg", "no_such_hover_svg", true, false, 0.3f);
    EXPECT_EQ (bare.icon, nullptr);
    bare.setBoundsFloat (0.0f, 0.0f, 100.0f, 30.0f);
    auto image = snapshotOf (bare);
    // A pixel near the top right corner is expected in the body colour, so the body is drawn
    // without an icon.
    EXPECT_EQ (image.getPixelAt (96, 3).getARGB(), juce::Colour (0xff27282b).getARGB());
}

//==============================================================================
TEST (CustomIrRow, LayoutPutsTheArrowsBesideTheToggle)
{
    Row row ("CUSTOM IR");
    EXPECT_EQ (row.getName(), "CUSTOM IR");
    EXPECT_EQ (row.toggleButton.getName(), "custom ir button");
    EXPECT_EQ (row.toggleButton.getButtonText(), "Custom IR");
    // The arrows lie above the toggle.
    EXPECT_EQ (row.getIndexOfChildComponent (&row.toggleButton), 0);
    EXPECT_EQ (row.getIndexOfChildComponent (&row.nextButton), 2);

    // At 300 × 40 the toggle fills the row. The arrows are 20 wide, with the previous arrow's left
    // edge at 18.8 and the next arrow mirrored at 300 − 20 − 18.8 = 261.2.
    row.setBounds (0, 0, 300, 40);
    EXPECT_EQ (row.toggleButton.getBounds(), juce::Rectangle<int> (0, 0, 300, 40));
    EXPECT_NEAR ((float) row.previousButton.getX() + row.previousButton.localFloatBounds.getX(), 18.8f, 1e-3f);
    EXPECT_NEAR ((float) row.nextButton.getX() + row.nextButton.localFloatBounds.getX(), 300.0f - 20.0f - 18.8f, 1e-3f);
    EXPECT_NEAR (row.nextButton.localFloatBounds.getWidth(), 20.0f, 1e-4f);
}

TEST (CustomIrRow, TogglePressesAlwaysReportButOnlySwitchOnWhenOffAndUnmodified)
{
    // Only Ctrl on a switched-off toggle keeps it off. Plain and Shift presses switch it on, and a
    // toggle already on stays on.
    const struct { bool initiallyOn; juce::ModifierKeys mods; bool onAfter; } cases[] = {
        { false, {}, true },
        { true, {}, true },
        { false, ctrl, false }, // on Linux Ctrl is also Command
        { false, shift, true },
    };
    for (const auto& c : cases)
    {
        Row row ("CUSTOM IR");
        row.setBounds (0, 0, 300, 40);
        int presses = 0, toggled = 0;
        row.toggleButton.onPress = [&] { ++presses; };
        row.onTogglePressed = [&] { ++toggled; };
        row.toggleButton.setToggleState (c.initiallyOn, juce::dontSendNotification);

        // The event is placed at the toggle's centre, (150, 20), with the case's modifiers.
        auto e = eventOn (row.toggleButton, c.mods, { 150.0f, 20.0f });
        row.toggleButton.mouseDown (e);
        row.mouseDown (e); // the row hears its children's presses as their listener
        row.toggleButton.mouseUp (e);

        // Whatever the toggle ends as, onPress and onTogglePressed each fire exactly once per
        // press.
        EXPECT_EQ (presses, 1);
        EXPECT_EQ (toggled, 1);
        EXPECT_EQ (row.toggleButton.getToggleState(), c.onAfter) << c.initiallyOn << " " << c.mods.getRawFlags();
    }
}

TEST (CustomIrRow, ExitCallsBackOnceOnlyAfterAnArrowPress)
{
    Row row ("CUSTOM IR");
    int exits = 0;
    row.onExitAfterArrowPress = [&] { ++exits; };

    // Leaving the row before any arrow press does not call back.
    row.mouseExit (eventOn (row));
    EXPECT_EQ (exits, 0);

    // Two arrow presses and two exits still give one callback, and the flag is cleared afterwards.
    row.mouseDown (eventOn (row.nextButton));
    row.mouseDown (eventOn (row.previousButton));
    EXPECT_TRUE (row.arrowPressed);
    row.mouseExit (eventOn (row.nextButton));
    row.mouseExit (eventOn (row));
    EXPECT_EQ (exits, 1);
    EXPECT_FALSE (row.arrowPressed);
}

TEST (CustomIrRow, ArrowAndTextColoursFollowTheActivePredicate)
{
    Row row ("CUSTOM IR");
    bool active = false;
    // The predicate is read at each colour query, so flipping the captured bool changes the
    // results with no further call.
    row.setLambdas ([&] { return active; });
    const auto grey = juce::Colour (180, 180, 180), white = juce::Colours::white;

    // When inactive, arrows are grey and turn white when highlighted, and the text is at half
    // alpha. When active, the arrow pair swaps and the text turns white. A true second argument
    // gives white at 0.85 alpha.
    EXPECT_EQ (row.nextButton.arrowColour (false, false), grey);
    EXPECT_EQ (row.nextButton.arrowColour (true, false), white);
    EXPECT_EQ (row.toggleButton.textColour(), juce::Colour (0xffe6e6e6).withAlpha (0.5f));
    active = true;
    EXPECT_EQ (row.previousButton.arrowColour (false, false), white);
    EXPECT_EQ (row.previousButton.arrowColour (true, false), grey);
    EXPECT_EQ (row.toggleButton.textColour(), white);
    EXPECT_EQ (row.nextButton.arrowColour (false, true), white.withAlpha (0.85f));

    // Once disabled, an arrow is a fixed dark grey whether highlighted or not.
    row.nextButton.setEnabled (false);
    for (bool highlighted : { false, true })
        EXPECT_EQ (row.nextButton.arrowColour (highlighted, false), juce::Colour (105, 105, 105));
}

//==============================================================================
TEST (PopupItemWrapper, IdealSizesFollowTheEditorWidthAndContent)
{
    Panel panel (2);
    Row row ("CUSTOM IR");
    juce::ComboBox box;
    int width = 1000, count = 2;
    std::function<int()> widthSource = [&] { return width; };
    std::function<int()> countSource = [&] { return count; };

    const struct { int a; int idealWidth; } widths[] = { { 1000, 370 }, { 700, 300 }, { 300, 270 } };
    for (const auto& c : widths)
    {
        width = c.a;
        // A new wrapper is built for each editor width. The ideal width is 370 at 1000, 300 at 700
        // and 270 at 300.
        Wrapper wrapper (panel, &box, false, 0.1f, widthSource, countSource);
        int w = 0, h = 0;
        wrapper.getIdealSize (w, h);
        EXPECT_EQ (w, c.idealWidth) << c.a;
    }

    width = 1000; // ideal width 370
    Wrapper panelItem (panel, &box, false, 0.1f, widthSource, countSource);
    Wrapper rowItem (row, &box, false, 0.1f, widthSource, countSource);
    Wrapper noCabItem (panel.noCabButton, &box, false, 0.1f, widthSource, countSource);
    // Heights use a unit of 0.10666667 of the ideal width, about 39.47 at 370. The panel takes
    // cabinets + 1 units (118), and the row takes a fraction of that: 0.25 at two cabinets (29)
    // and 0.17 at three (26). No cab takes one unit, floored to 39.
    const struct { Wrapper* item; int n; int height; } heights[] = {
        { &panelItem, 2, (int) (370.0f * 0.10666667f * 3.0f) },   // 0.32 x width
        { &rowItem, 2, (int) (370.0f * 0.10666667f * 3.0f * 0.25f) }, // 0.08 x width
        { &noCabItem, 2, (int) std::floor (370.0f * 0.10666667f) },
        { &rowItem, 3, (int) (370.0f * 0.10666667f * 4.0f * 0.17f) },
    };
    for (const auto& c : heights)
    {
        // Only the count changes between queries, and the wrappers are not rebuilt, so countSource
        // is read at each call.
        count = c.n;
        int w = 0, h = 0;
        c.item->getIdealSize (w, h);
        EXPECT_EQ (h, c.height) << c.n;
    }
}

TEST (PopupItemWrapper, ShowsItsContentAndBacksOnlyTextButtons)
{
    Panel panel (2);
    Row row ("CUSTOM IR");
    juce::ComboBox box;
    std::function<int()> widthSource = [] { return 1000; };
    std::function<int()> countSource = [] { return 2; };
    Wrapper noCabItem (panel.noCabButton, &box, false, 0.1f, widthSource, countSource);
    Wrapper rowItem (row, &box, true, 0.5f, widthSource, countSource);

    EXPECT_EQ (panel.noCabButton.getParentComponent(), &noCabItem);
    // No cab fills the whole 370 × 39 item, while the row gets half of the 370 width.
    noCabItem.setBounds (0, 0, 370, 39);
    EXPECT_EQ (panel.noCabButton.localFloatBounds.withPosition (0.0f, 0.0f), juce::Rectangle<float> (0.0f, 0.0f, 370.0f, 39.0f));
    rowItem.setBounds (0, 0, 370, 29);
    EXPECT_FLOAT_EQ (row.localFloatBounds.getWidth(), 185.0f);

    // The row's toggle chooses the wrapper's item.
    EXPECT_TRUE (static_cast<bool> (row.onTogglePressed));

    // The text-button wrapper fills its background in the body colour. The row wrapper leaves
    // pixel (5, 5) fully transparent.
    juce::Image image (juce::Image::ARGB, 370, 39, true);
    {
        juce::Graphics g (image);
        noCabItem.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xff27282bu);
    juce::Image empty (juce::Image::ARGB, 370, 29, true);
    {
        juce::Graphics g (empty);
        rowItem.paint (g);
    }
    EXPECT_EQ (empty.getPixelAt (5, 5).getAlpha(), 0);
}
