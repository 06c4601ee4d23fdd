/*
 * Checks the IR selector box and its look. It first covers the look's pure helpers: pop-up
 * geometry, row sizes, shown and measured texts, the folder chevron, the central ellipsis and the
 * rounded frame. It then covers the box itself: keys, hover, custom items and the keep-open
 * pop-up. Tests that open a pop-up build a SelectorInEditor so the list is parented inside an
 * editor, and they run pending messages after showing, choosing or hiding so queued work is done
 * before the checks. The look reads the editor size through its getEditorWidth and getEditorHeight
 * callbacks; left unset, it keeps a scale of 1.
 */
#include "CabinetTestSupport.h"

using namespace cabtest;

namespace
{
// A key press carrying only the key code, with no modifiers or text character, as keyPressed
// receives it for a bare key.
juce::KeyPress key (int code) { return juce::KeyPress (code); }

// The keep-open rows of the open pop-up windows.
std::vector<ta::keepopen::KeepOpenMenuRow*> openRows()
{
    std::vector<ta::keepopen::KeepOpenMenuRow*> rows;
    // A lambda cannot call itself by name, so the recursive walk goes through a std::function; it
    // visits each component before its children, depth first.
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        if (auto* row = dynamic_cast<ta::keepopen::KeepOpenMenuRow*> (&c))
            rows.push_back (row);
        for (auto* child : c.getChildren())
            walk (*child);
    };
    // Open pop-up windows are found among the modal components; a sub-menu that has not been shown
    // has no window and so adds no rows.
    for (int i = 0; i < juce::ModalComponentManager::getInstance()->getNumModalComponents(); ++i)
        walk (*juce::ModalComponentManager::getInstance()->getModalComponent (i));
    return rows;
}
// An editor holding the selector with its look, so the pop-up opens inside the editor as it does
// in the product (a test never opens a window of its own on the desktop).
struct SelectorInEditor
{
    // 1000 x 713 matches the first case of the geometry test, where the pop-up keeps a scale of 1.
    struct Editor : juce::AudioProcessorEditor
    {
        explicit Editor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (1000, 713); }
    };

    SelectorInEditor()
    {
        // The callbacks capture this and are only invoked later, when a pop-up is laid out, by
        // which time the editor declared after the look exists.
        look.getEditorWidth = [this] { return editor.getWidth(); };
        look.getEditorHeight = [this] { return editor.getHeight(); };
        box.setLookAndFeel (&look);
        editor.addAndMakeVisible (box);
        // Inside the 1000 x 713 editor, towards its lower right.
        box.setBounds (880, 650, 40, 30);
    }
    ~SelectorInEditor()
    {
        // The pop-up is closed and its queued messages run while the look and the editor still
        // exist; only then is the look detached from the box.
        box.hidePopup();
        ta::test::dispatchPendingMessages();
        box.setLookAndFeel (nullptr);
    }

    Look look;
    // Members are built in declaration order, so the processor exists before the editor that takes
    // it by reference; the box comes last and is destroyed first.
    ta::test::BareProcessor processor;
    Editor editor { processor };
    Selector box { "IRs" };
};
} // namespace

TEST (SelectorPopup, GeometryScalesNarrowEditorsAndKeepsTheRightEdge)
{
    // ew and eh are the editor size; w0, adjusted and scale are the expected unscaled width, the
    // width after adjustment and their ratio. Traced for 600 x 428: 0.37 x 600 gives 222, widened
    // to 300, so the scale is 300 / 222 ≈ 1.351.
    const struct { int ew, eh; float w0, adjusted, scale; } cases[] = {
        { 1000, 713, 370.0f, 370.0f, 1.0f },
        { 600, 428, 222.0f, 300.0f, 300.0f / 222.0f },
        { 0, 0, 0.0f, 0.0f, 1.0f }, // no editor width yet: plain scale, never a division by zero
    };
    for (const auto& c : cases)
    {
        const auto g = Look::popupGeometryFor (c.ew, c.eh, { 500, 400 });
        EXPECT_NEAR (g.unscaledWidth, c.w0, 1e-3f) << c.ew;
        EXPECT_NEAR (g.adjustedWidth, c.adjusted, 1e-3f) << c.ew;
        EXPECT_NEAR (g.scale, c.scale, 1e-4f) << c.ew;
        EXPECT_TRUE (std::isfinite (g.scale));
        // The pop-up moves left by the truncated 0.47 x eh and then by the widening, so its right
        // edge x + adjusted stays where the unscaled one ended. For 600 x 428: 500 - 201 + 222 -
        // 300 = 221, and the right edge is 521 either way.
        EXPECT_NEAR (g.x, (float) (500 - (int) (0.47f * (float) c.eh)) + c.w0 - c.adjusted, 1e-3f) << c.ew;
        // The top moves up by the truncated 0.02 x eh: 0.02 x 428 = 8.56, so y is 400 - 8 = 392.
        EXPECT_NEAR (g.y, (float) (400 - (int) (0.02f * (float) c.eh)), 1e-3f) << c.ew;
    }
    const auto narrow = Look::popupGeometryFor (600, 428, { 500, 400 });
    EXPECT_NEAR (narrow.scale, 1.351f, 1e-3f);
    // The widening for the narrow editor is 300 - 222 = 78, which the options test below subtracts
    // from the target x.
    EXPECT_NEAR (narrow.unscaledWidth - narrow.adjustedWidth, -78.0f, 1e-3f);
}

TEST (SelectorPopup, OptionsSetTheScaleAndThePlacement)
{
    Look look;
    look.getEditorWidth = [] { return 600; };
    look.getEditorHeight = [] { return 428; };
    Selector box ("IRs");
    box.setLookAndFeel (&look);
    box.setBounds (0, 0, 40, 30);
    juce::Label label;
    label.setBounds (0, 0, 10, 30);

    // Asking for the options also stores the scale in popupScale, the value
    // getIdealPopupMenuItemSize multiplies row heights by.
    const auto options = look.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_NEAR (look.popupScale, 1.351f, 1e-3f);
    EXPECT_EQ (options.getStandardItemHeight(), 25);
    // The minimum width is the box's own 40 pixels.
    EXPECT_EQ (options.getMinimumWidth(), 40);
    EXPECT_EQ (options.getMaximumNumColumns(), 3);
    EXPECT_EQ (options.getTargetComponent(), &box);
    // The box sits at 0,0 with no parent, so its screen x is 0: 0 - int (0.47 x 428) = -201, minus
    // the 78 of widening, gives -279.
    EXPECT_EQ (options.getTargetScreenArea().getX(), (0 - (int) (0.47f * 428.0f)) - 78);
    box.setLookAndFeel (nullptr);

    // A look whose size callbacks were never set keeps the plain scale of 1.
    Look unset;
    unset.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_FLOAT_EQ (unset.popupScale, 1.0f);
}

TEST (SelectorPopup, PopupLivesInsideTheEditorWhenThereIsOne)
{
    Look look;
    juce::Component plain;
    juce::ComboBox box;
    plain.addAndMakeVisible (box);
    // No ancestor of the box is an editor, so nullptr comes back and the menu would take its own
    // desktop window.
    EXPECT_EQ (look.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&box)), nullptr);

    ta::test::BareProcessor processor;
    struct Editor : juce::AudioProcessorEditor
    {
        explicit Editor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
    } editor (processor);
    editor.addAndMakeVisible (plain);
    // Once plain sits in an editor, the editor found up the box's parent chain becomes the parent.
    EXPECT_EQ (look.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&box)), &editor);
    juce::Component other;
    // A parent given in the options takes precedence over the editor.
    EXPECT_EQ (look.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&box).withParentComponent (&other)), &other);
}

TEST (SelectorPopup, IdealRowSizes)
{
    Look look;
    int w = 0, h = 0;
    // A separator reports width 50 and height 2 with a standard height of 25, and height 10 when
    // the standard height is 0.
    look.getIdealPopupMenuItemSize ({}, true, 25, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 2);
    look.getIdealPopupMenuItemSize ({}, true, 0, w, h);
    EXPECT_EQ (h, 10);

    // Rows take the standard height times the scale; width from the measured text.
    look.popupScale = 1.351f;
    look.getIdealPopupMenuItemSize ("a.wav", false, 25, w, h);
    // 25 x 1.351 = 33.775, rounded to 34.
    EXPECT_EQ (h, juce::roundToInt (25.0f * 1.351f));
    const auto font = look.getPopupMenuFont().withHeight (12.0f);
    // Width is the measured text in the pop-up font at height 12, times 1.5, plus two row heights:
    // for h = 34 that adds 68.
    EXPECT_EQ (w, (int) (font.getStringWidthFloat ("a.wav") * 1.5f + 2.0f * (float) h));

    look.popupScale = 1.0f;
    look.getIdealPopupMenuItemSize ("a.wav", false, 0, w, h);
    // With no standard height, the row falls back to 1.3 x the 12-point font: 15.6, rounded to 16.
    EXPECT_EQ (h, juce::roundToInt (12.0f * 1.3f));
    // An item whose text is exactly "separator" gets height 1 even though it is not flagged as a
    // separator.
    look.getIdealPopupMenuItemSize ("separator", false, 25, w, h);
    EXPECT_EQ (h, 1);

    // Long texts are measured by their ends.
    const juce::String t31 = "abcdefghijklmnopqrstuvwxyz01234";
    const juce::String t30 = t31.dropLastCharacters (1);
    // Past 30 characters, the first and last 14 are kept around "...": the 31-character text loses
    // "opq" and stays 31 long.
    EXPECT_EQ (Look::measuredTextFor (t31), "abcdefghijklmn...rstuvwxyz01234");
    EXPECT_EQ (Look::measuredTextFor (t30), t30);
}

TEST (SelectorPopup, TextsAndTheFolderChevron)
{
    // Only a trailing "*" is stripped from the shown text; one inside the name stays.
    EXPECT_EQ (Look::shownTextFor ("b.wav*"), "b.wav");
    EXPECT_EQ (Look::shownTextFor ("b*c.wav"), "b*c.wav");
    // The expected values lie on the straight line from 1 at scale 1 to 0.67 at scale 1.45, held
    // at 0.67 above that: 1 - 0.351 x 0.33 / 0.45 ≈ 0.742.
    EXPECT_NEAR (Look::chevronShrinkFor (300.0f / 222.0f), 0.742f, 1e-3f);
    EXPECT_FLOAT_EQ (Look::chevronShrinkFor (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (Look::chevronShrinkFor (1.45001f), 0.67f);
    EXPECT_FLOAT_EQ (Look::chevronShrinkFor (3.0f), 0.67f);

    Look look;
    bool active = false;
    look.isCustomIrActive = [&] { return active; };
    // The hover look shows exactly when the argument and isCustomIrActive differ.
    EXPECT_TRUE (look.folderRowShowsHoverLook (true));
    EXPECT_FALSE (look.folderRowShowsHoverLook (false));
    active = true;
    EXPECT_TRUE (look.folderRowShowsHoverLook (false));
    EXPECT_FALSE (look.folderRowShowsHoverLook (true));
}

TEST (SelectorPopup, CentralEllipsis)
{
    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain);
    const juce::String text = "Marshall_4x12_SM57_edge_close.wav";
    const auto full = font.getStringWidthFloat (text);

    // A text that already fits comes back unchanged.
    EXPECT_EQ (Look::insertCentralEllipsisIfNeeded (text, font, full + 1.0f), text);

    const auto cut = Look::insertCentralEllipsisIfNeeded (text, font, 0.6f * full);
    EXPECT_TRUE (cut.contains ("..."));
    // The shortened text fits the limit and is the original's head and tail around the dots.
    EXPECT_LE (font.getStringWidthFloat (cut), 0.6f * full);
    EXPECT_TRUE (text.startsWith (cut.upToFirstOccurrenceOf ("...", false, false)));
    EXPECT_TRUE (text.endsWith (cut.fromFirstOccurrenceOf ("...", false, false)));
    // The first fitting candidate: one more character on each side would not fit.
    const auto n = text.length(), kept = cut.length() - 3;
    // Candidates drop j characters on each side of the middle n / 2, so the one with j - 1 dropped
    // per side is the next wider candidate, and it must not fit.
    const auto j = (n - kept) / 2;
    const auto wider = text.substring (0, n / 2 - (j - 1)) + "..." + text.substring (n / 2 + (j - 1));
    EXPECT_GT (font.getStringWidthFloat (wider), 0.6f * full);

    // Nothing fits: the loop ends with "..." or, narrower still, nothing.
    const auto dots = font.getStringWidthFloat ("...");
    // When only the dots fit, they are returned alone; narrower than the dots, the result is
    // empty, even for a two-letter text at width 0.
    EXPECT_EQ (Look::insertCentralEllipsisIfNeeded (text, font, dots + 0.01f), "...");
    EXPECT_EQ (Look::insertCentralEllipsisIfNeeded (text, font, 0.5f * dots), "");
    EXPECT_EQ (Look::insertCentralEllipsisIfNeeded ("ab", font, 0.0f), "");
}

TEST (SelectorPopup, FrameCornersAndColours)
{
    using Filter = RoundedCornersImageEffectFilter<TorvaneColors>;
    // The corner size is not a fixed fraction of either side: 300 x 200 gives 7.5, while 400 x 200
    // gives only 1.5 x sqrt (10) ≈ 4.74.
    EXPECT_FLOAT_EQ (Filter::cornerSizeFor (300, 200), 7.5f);
    EXPECT_FLOAT_EQ (Filter::cornerSizeFor (400, 200), 1.5f * std::sqrt (2.0f * 5.0f));
    EXPECT_FLOAT_EQ (Filter::cornerSizeFor (100, 20), 4.0f);
    // One shared filter instance, the same object the open pop-up window is given as its effect.
    EXPECT_EQ (&Filter::getShared(), &Filter::getShared());

    juce::Image content (juce::Image::ARGB, 100, 100, true);
    // The content is fully transparent, so every pixel in out comes from the filter itself: one
    // colour on the top edge, another in the middle.
    content.clear (content.getBounds(), juce::Colours::red.withAlpha (0.0f));
    juce::Image out (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (out);
        Filter::getShared().applyEffect (content, g, 1.0f, 1.0f);
    }
    EXPECT_EQ (out.getPixelAt (50, 0).getARGB(), 0xff5e5e5eu);
    EXPECT_EQ (out.getPixelAt (50, 50).getARGB(), 0xff27282bu);
    EXPECT_EQ (out.getPixelAt (0, 0).getAlpha(), 0); // outside the rounded corner
}

//==============================================================================
TEST (SelectorBox, KeysArrowsOnlyWhenHandledReturnOpens)
{
    // Without handlers the arrows are not consumed, so they can pass on to other key listeners.
    SelectorInEditor host;
    auto& box = host.box;
    EXPECT_EQ (box.getName(), "IRs");
    for (int code : { juce::KeyPress::upKey, juce::KeyPress::leftKey, juce::KeyPress::downKey, juce::KeyPress::rightKey })
        EXPECT_FALSE (box.keyPressed (key (code))) << code;

    int previous = 0, next = 0;
    box.onPreviousKey = [&] { ++previous; };
    box.onNextKey = [&] { ++next; };
    for (int code : { juce::KeyPress::upKey, juce::KeyPress::leftKey, juce::KeyPress::downKey, juce::KeyPress::rightKey })
        EXPECT_TRUE (box.keyPressed (key (code))) << code;
    // The four arrows split two and two between the previous and next handlers.
    EXPECT_EQ (previous, 2);
    EXPECT_EQ (next, 2);

    EXPECT_FALSE (box.keyPressed (key ('a')));
    // With an item present, Return opens the pop-up; the modal window is there once queued
    // messages have run.
    box.addItem ("One", 1);
    EXPECT_TRUE (box.keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_TRUE (box.isPopupActive());
    ta::test::dispatchPendingMessages();
    EXPECT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (SelectorBox, HoverEndsWhenThePointerLeavesOrPresses)
{
    SelectorInEditor host;
    auto& box = host.box;
    // A 40 x 30 box at the origin, so (10, 10) lies inside it and (60, 10) outside.
    box.setBounds (0, 0, 40, 30);
    int enters = 0, exits = 0;
    box.onMouseEnter = [&] { ++enters; };
    box.onMouseExit = [&] { ++exits; };

    box.mouseEnter (eventOn (box, {}, { 5.0f, 5.0f }));
    EXPECT_EQ (enters, 1);
    box.mouseExit (eventOn (box, {}, { 10.0f, 10.0f })); // onto a child: still over the box
    EXPECT_EQ (exits, 0);
    // Only an exit to a point outside the bounds ends the hover.
    box.mouseExit (eventOn (box, {}, { 60.0f, 10.0f }));
    EXPECT_EQ (exits, 1);
    // A press ends the hover too, firing onMouseExit with the pointer still inside.
    box.mouseDown (eventOn (box, {}, { 5.0f, 5.0f }));
    EXPECT_EQ (exits, 2);
}

TEST (SelectorBox, AddCustomItemWrapsTheContent)
{
    Selector box ("IRs");
    juce::Component content;
    // The content goes into a Wrapper that becomes the item's custom component; passing false
    // keeps it from being triggered automatically.
    box.addCustomItem (7, content, "Thing", false, 0.1f);
    juce::PopupMenu::MenuItemIterator it (*box.getRootMenu());
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().itemID, 7);
    EXPECT_EQ (it.getItem().text, "Thing");
    auto* wrapper = dynamic_cast<Wrapper*> (it.getItem().customComponent.get());
    ASSERT_NE (wrapper, nullptr);
    EXPECT_EQ (content.getParentComponent(), wrapper);
    EXPECT_FALSE (wrapper->isTriggeredAutomatically());
}

TEST (SelectorBox, KeepOpenClickSelectsWithNotificationAndTheListStaysOpen)
{
    SelectorInEditor host;
    auto& box = host.box;
    auto& look = host.look;

    juce::PopupMenu folder;
    folder.addItem (4, "a.wav", true, false);
    folder.addItem (5, "b.wav*", true, false);
    box.getRootMenu()->addSubMenu ("irs", folder, true);
    box.addItem ("Other", 3);
    // The sub-menu "irs" holds ids 4 and 5, and "Other" is id 3; id 5 is selected silently, so no
    // change is counted yet.
    box.setSelectedId (5, juce::dontSendNotification);

    int changes = 0;
    box.onChange = [&] { ++changes; };
    int beforeShow = 0;
    box.onBeforeShowPopup = [&] { ++beforeShow; };

    // showPopup calls onBeforeShowPopup once, before the list opens.
    box.showPopup();
    EXPECT_EQ (beforeShow, 1);
    EXPECT_TRUE (box.isPopupActive());
    // The list opens inside the editor, in the rounded frame.
    auto* window = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getParentComponent(), &host.editor);
    EXPECT_EQ (window->getComponentEffect(), &RoundedCornersImageEffectFilter<TorvaneColors>::getShared());
    EXPECT_FALSE (window->isOpaque());
    // The box's own menu is unchanged: the keep-open rows exist only in the shown copy.
    EXPECT_EQ (box.getItemText (2), "Other");
    juce::PopupMenu::MenuItemIterator rootItems (*box.getRootMenu());
    ASSERT_TRUE (rootItems.next());
    EXPECT_EQ (rootItems.getItem().customComponent, nullptr);

    auto rows = openRows();
    ASSERT_EQ (rows.size(), 1u); // the sub-menu's rows are not open yet
    EXPECT_EQ (rows[0]->itemId, 3);
    // Id 3 is not the selected id, so its row starts without a tick.
    EXPECT_FALSE (rows[0]->isTicked());

    // Pressed as assistive technology presses it: chosen like a click.
    const auto handler = rows[0]->createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getTitle(), "Other");
    // The press action ticks the row at once; onChange and the new selection arrive through the
    // message queue, and the list stays open with its single row.
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_TRUE (rows[0]->isTicked());
    ta::test::dispatchPendingMessages();
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_TRUE (box.isPopupActive());
    EXPECT_EQ (openRows().size(), 1u);

    // Return chooses the highlighted row and keeps the list open too.
    auto* listWindow = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (listWindow, nullptr);
    EXPECT_FALSE (look.returnKeyChooser.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), listWindow)); // none highlighted
    // The selection goes back to 5 silently so that choosing row 3 again is a real change that
    // notifies.
    box.setSelectedId (5, juce::dontSendNotification);
    rows[0]->setHighlighted (true);
    // Only Return is handled; other keys fall through.
    EXPECT_FALSE (look.returnKeyChooser.keyPressed (juce::KeyPress ('a'), listWindow));
    EXPECT_TRUE (look.returnKeyChooser.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), listWindow));
    ta::test::dispatchPendingMessages();
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (changes, 2);
    EXPECT_TRUE (box.isPopupActive());

    // The sub-menu's rows convert too.
    const auto sub = ta::keepopen::makeKeepOpen (folder, 20, &look, [] (int) {});
    juce::PopupMenu::MenuItemIterator subItems (sub);
    ASSERT_TRUE (subItems.next());
    EXPECT_NE (dynamic_cast<ta::keepopen::KeepOpenMenuRow*> (subItems.getItem().customComponent.get()), nullptr);

    // Closing needs a message turn before isPopupActive reads false.
    box.hidePopup();
    ta::test::dispatchPendingMessages();
    EXPECT_FALSE (box.isPopupActive());
}
