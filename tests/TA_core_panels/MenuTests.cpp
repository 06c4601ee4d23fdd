/*
 * Tests for the drop-down menu and for the editor actions behind its entries. The menu tests build
 * the menu on its own with the standalone and show-gate flags, then check the entry order, the
 * accessibility texts, the geometry from setBoundsFloat, and rendered pixels for separators and
 * the notification dot. The action tests use an editor fixture whose system opener is replaced by
 * a recording launcher or a lambda, so clicks can be checked without starting external programs.
 * The last group checks the product editor's menu placement, its toggle button and the news dots
 * shared by the button and the products entry.
 */
#include "PanelTestSupport.h"

namespace
{
using namespace ta::paneltest;
using ta::test::click;
using ta::test::EditorFixture;
using ta::test::floatBoundsOf;

// Collects each entry's own text field. This is not the button text, which the tests expect to
// stay empty.
juce::StringArray textsOf (const std::vector<TAMenuTextButton*>& buttons)
{
    juce::StringArray texts;
    for (auto* b : buttons)
        texts.add (b->text);
    return texts;
}

struct EntriesCase
{
    bool standalone, showGate;
    std::vector<const char*> expected;
};

// The gate flag alone decides whether the Gate entry is present. The standalone flag does not
// change the order or the set of entries.
TEST (MenuEntries, OrderAndPresenceFollowTheGateFlag)
{
    const EntriesCase cases[] = {
        { false, true, { "Settings", "Gate", "User Manual", "About", "See Our Products" } },
        { true, true, { "Settings", "Gate", "User Manual", "About", "See Our Products" } },
        { false, false, { "Settings", "User Manual", "About", "See Our Products" } },
        { true, false, { "Settings", "User Manual", "About", "See Our Products" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("standalone ") + (c.standalone ? "yes" : "no") + ", gate " + (c.showGate ? "shown" : "hidden"));
        TABurgerDropDownMenu menu (c.standalone, c.showGate);
        const auto buttons = menu.getButtons();

        juce::StringArray expected;
        for (auto* t : c.expected)
            expected.add (t);
        EXPECT_EQ (textsOf (buttons), expected);

        for (auto* b : buttons)
        {
            EXPECT_EQ (b->getParentComponent(), &menu) << b->text;
            EXPECT_TRUE (b->isVisible()) << b->text;
            // Entries draw their label from their own text member, so the standard button text is
            // left empty.
            EXPECT_TRUE (b->getButtonText().isEmpty()) << b->text;
        }
        // A hidden gate entry is still a member of the menu, but it is not added as a child. The
        // child count must therefore match the number of listed buttons.
        EXPECT_EQ (menu.gateButton.getParentComponent() == &menu, c.showGate);
        EXPECT_EQ (menu.getNumChildComponents(), (int) buttons.size());
    }
}

// Each row names the menu member through a pointer-to-member. A null help text means only the word
// "browser" is required, case-insensitively, in whatever help text the products entry has.
TEST (MenuEntries, AccessibilityTextsComeFromTheNameTable)
{
    struct Row
    {
        TAMenuTextButton TABurgerDropDownMenu::*entry;
        const char *name, *description, *help;
    };
    const Row rows[] = {
        { &TABurgerDropDownMenu::gateButton, "Gate Settings", "Adjust gate settings", "Set up input gate threshold" },
        { &TABurgerDropDownMenu::productsButton, "See our products", "Check the latest releases from Tarvik Audio", nullptr },
        { &TABurgerDropDownMenu::manualButton, "User Manual", "Open user manual", "Open the user manual in the default pdf reader." },
        { &TABurgerDropDownMenu::aboutButton, "About", "About window", "Genereal plugin information" },
    };

    TABurgerDropDownMenu menu (false, true);
    for (const auto& r : rows)
    {
        const auto& entry = menu.*(r.entry);
        EXPECT_EQ (entry.getName(), r.name);
        EXPECT_EQ (entry.getDescription(), r.description);
        if (r.help != nullptr)
            EXPECT_EQ (entry.getHelpText(), r.help);
        else
            EXPECT_TRUE (entry.getHelpText().containsIgnoreCase ("browser")) << entry.getHelpText();
    }

    // The "Settings" row is given only in the standalone application.
    EXPECT_TRUE (menu.settingsButton.getDescription().isEmpty());
    TABurgerDropDownMenu standaloneMenu (true, true);
    EXPECT_EQ (standaloneMenu.settingsButton.getName(), "Settings");
    EXPECT_EQ (standaloneMenu.settingsButton.getDescription(), "Adjust general settings");
    EXPECT_EQ (standaloneMenu.settingsButton.getHelpText(), "Adjust general audio settings");

    // Without the gate entry its row is not applied either.
    TABurgerDropDownMenu noGate (true, false);
    EXPECT_TRUE (noGate.gateButton.getDescription().isEmpty());
}

// The margin is 2% of the menu height, and the entries share the remaining height equally. For a
// 480-high menu the margin is 9.6 and the inner height 460.8, so five entries are 92.16 each and
// four are 115.2. Corners use 2.5% of the inner height: 11.52.
TEST (MenuLayout, EntriesShareTheInnerHeightAndFollowTheBodysCorners)
{
    for (const bool showGate : { true, false })
    {
        TABurgerDropDownMenu menu (false, showGate);
        menu.setBoundsFloat (10.25f, 20.5f, 300.0f, 480.0f);
        const auto buttons = menu.getButtons();
        const auto n = (float) buttons.size();
        const auto X = menu.localFloatBounds.getX(), Y = menu.localFloatBounds.getY();
        const auto margin = 0.02f * 480.0f;
        const auto inner = 480.0f - 2.0f * margin;

        EXPECT_NEAR (menu.margin, margin, 1.0e-4f);
        EXPECT_NEAR (menu.cornerSize, 0.025f * inner, 1.0e-4f);

        for (size_t i = 0; i < buttons.size(); ++i)
        {
            auto& b = *buttons[i];
            SCOPED_TRACE (b.text);
            expectRectNear (floatBoundsOf (b), { X + margin, Y + margin + (float) i * inner / n, 300.0f - 2.0f * margin, inner / n });
            EXPECT_NEAR (b.cornerSize, 0.025f * inner, 1.0e-4f);
            EXPECT_NEAR (b.iconCentreX, b.localFloatBounds.getX() + 0.9f * b.localFloatBounds.getWidth(), 1.0e-4f);

            // A point just inside each corner of the entry is inside the highlight only where that
            // corner is square.
            const auto r = b.localFloatBounds;
            // Only the first entry's top corners and the last entry's bottom corners are rounded.
            // A point half a pixel inside a rounded corner falls outside the highlight, while a
            // square corner contains it.
            const auto first = i == 0, last = i + 1 == buttons.size();
            EXPECT_EQ (b.highlightPath.contains (r.getX() + 0.5f, r.getY() + 0.5f), ! first);
            EXPECT_EQ (b.highlightPath.contains (r.getRight() - 0.5f, r.getY() + 0.5f), ! first);
            EXPECT_EQ (b.highlightPath.contains (r.getX() + 0.5f, r.getBottom() - 0.5f), ! last);
            EXPECT_EQ (b.highlightPath.contains (r.getRight() - 0.5f, r.getBottom() - 0.5f), ! last);
        }

        EXPECT_TRUE (menu.productsButton.hasIcon);
        EXPECT_TRUE (menu.productsButton.icon.isValid());
    }
}

// With a 600-high menu the margin is 12 and the inner height 576, so the boundaries fall every
// 115.2 px with five entries and every 144 with four.
TEST (MenuLayout, OneSeparatorBetweenEachPairOfEntries)
{
    juce::SharedResourcePointer<TAColors> colours;
    for (const bool showGate : { true, false })
    {
        TABurgerDropDownMenu menu (false, showGate);
        menu.setBoundsFloat (0.0f, 0.0f, 300.0f, 600.0f);
        const auto image = ta::paneltest::render (menu);
        const auto n = (int) menu.getButtons().size();
        const auto margin = 0.02f * 600.0f;
        const auto step = (600.0f - 2.0f * margin) / (float) n;

        // Down the column at a twentieth of the width (left of every text), the separator's grey
        // shows exactly at the n - 1 boundaries between entries.
        int bands = 0;
        bool inBand = false;
        // Scans from two pixels inside the top margin to two pixels inside the bottom margin, so
        // the menu body's edges are not counted as separators.
        for (int y = (int) margin + 2; y < 600 - (int) margin - 2; ++y)
        {
            const auto isSeparator = image.getPixelAt (150, y) == (*colours)[7];
            // A band is counted on its first matching row only. That row must lie within 3 px of
            // the nearest boundary, margin + k × step.
            if (isSeparator && ! inBand)
            {
                ++bands;
                const auto boundary = std::round (((float) y - margin) / step);
                EXPECT_NEAR ((float) y, margin + boundary * step, 3.0f);
            }
            inBand = isSeparator;
        }
        EXPECT_EQ (bands, n - 1) << "gate " << (showGate ? "shown" : "hidden");
        // A quarter of the way into the first entry, the pixel must show the body's colour entry,
        // not a separator.
        EXPECT_EQ (image.getPixelAt (150, (int) (margin + 0.25f * step)), (*colours)[1]);
    }
}

// The dot's centre is 2.8% of the width plus half of 23% of the height from the left, and halfway
// down. For 300x60 that is 8.4 + 6.9 = 15.3, truncated to pixel 15, at row 30.
TEST (MenuDrawing, NotificationDotOnlyWhenSet)
{
    juce::SharedResourcePointer<TAColors> colours;
    TAMenuTextButton entry ("See Our Products");
    entry.setBoundsFloat (0.0f, 0.0f, 300.0f, 60.0f);
    const juce::Point<int> dotCentre { (int) (0.028f * 300.0f + 0.5f * 0.23f * 60.0f), 30 };

    EXPECT_NE (ta::paneltest::render (entry).getPixelAt (dotCentre.x, dotCentre.y), (*colours)[36]);
    entry.hasNotificationDot = true;
    EXPECT_EQ (ta::paneltest::render (entry).getPixelAt (dotCentre.x, dotCentre.y), (*colours)[36]);
}

//==============================================================================
// The editor's menu actions.
TEST (MenuActions, EachEntryHidesTheMenuBeforeItsActionRuns)
{
    // Checked in both the plug-in and the standalone wrapper, because the settings entry opens a
    // different window in each.
    for (auto type : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone })
    {
        EditorFixture f (type);
        auto& e = *f.editor;
        bool menuVisibleWhenActionRan = true;
        int actions = 0;
        const auto record = [&] { menuVisibleWhenActionRan = e.burgerDropDownMenu.isVisible(); ++actions; };

        // Both kinds of action are hooked to record the menu's visibility at the moment they run.
        // The opener records external launches and reports success. Each popup's onWindowOpen
        // first records, then calls the handler it replaced, so the window still opens as usual.
        e.systemOpener = ta::SystemOpener ([&] (const juce::StringArray&) { record(); return true; });
        for (auto* popup : std::initializer_list<TAPopupWindow*> { &e.aboutWindow, &e.gateSettingsWindow, &e.preferencesWindow, &e.tabbedSettingsWindow })
            popup->onWindowOpen = [record, previous = popup->onWindowOpen] { record(); previous(); };

        ta::test::TemporaryFolder temp { "ta_menu_manual" };
        e.manualFile = temp.folder.getChildFile ("Torvane - KRV 450 - User Manual.pdf");
        // A real file must exist at the manual path, or the manual entry would do nothing and the
        // action count would stay at 0.
        ASSERT_TRUE (e.manualFile.replaceWithText ("%PDF-1.4"));

        for (auto* entry : e.burgerDropDownMenu.getButtons())
        {
            SCOPED_TRACE (entry->text);
            actions = 0;
            menuVisibleWhenActionRan = true;
            e.showBurgerDropDownMenu();
            ASSERT_TRUE (e.burgerDropDownMenu.isVisible());
            click (*entry);
            EXPECT_EQ (actions, 1);
            EXPECT_FALSE (menuVisibleWhenActionRan);
            EXPECT_FALSE (e.burgerDropDownMenu.isVisible());
            // Clears the popup or veil that the entry opened before the next entry is tried.
            e.onVeilClicked();
        }
    }
}

// Each case names the entry, the popup it must open and the mode the editor must enter. None of
// these entries may launch anything outside the editor.
TEST (MenuActions, EachEntryOpensItsWindowOrPage)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        TAMenuTextButton TABurgerDropDownMenu::*entry;
        TAPopupWindow TarvikEditorBase::*window; // null: nothing opens inside the editor
        int guiMode;
    };
    using E = TarvikEditorBase;
    const auto vst3 = juce::AudioProcessor::wrapperType_VST3, standalone = juce::AudioProcessor::wrapperType_Standalone;
    const Case cases[] = {
        { vst3, &TABurgerDropDownMenu::settingsButton, (TAPopupWindow E::*) &E::preferencesWindow, E::preferencesMode },
        { standalone, &TABurgerDropDownMenu::settingsButton, (TAPopupWindow E::*) &E::tabbedSettingsWindow, E::standaloneSettingsMode },
        { vst3, &TABurgerDropDownMenu::gateButton, (TAPopupWindow E::*) &E::gateSettingsWindow, E::gateMode },
        { vst3, &TABurgerDropDownMenu::aboutButton, (TAPopupWindow E::*) &E::aboutWindow, E::aboutMode },
        { standalone, &TABurgerDropDownMenu::aboutButton, (TAPopupWindow E::*) &E::aboutWindow, E::aboutMode },
    };

    for (const auto& c : cases)
    {
        EditorFixture f (c.type);
        auto& e = *f.editor;
        RecordingLauncher launcher;
        e.systemOpener = launcher.makeOpener();
        auto& entry = e.burgerDropDownMenu.*(c.entry);
        SCOPED_TRACE (entry.text + (c.type == standalone ? " (standalone)" : " (plug-in)"));

        click (entry);
        EXPECT_TRUE ((e.*(c.window)).isVisible());
        EXPECT_EQ (e.guiMode, c.guiMode);
        EXPECT_TRUE (e.backgroundVeil.isVisible());
        EXPECT_TRUE (launcher.calls.empty());
    }
}

// Clicked twice to show that each click launches exactly once with the tracking query appended,
// clears the dots and stores 1 under the news key. The stored value is removed after each pass so
// the next pass starts without it.
TEST (MenuActions, SeeOurProductsOpensTheExactAddressAndMarksTheNewsSeen)
{
    EditorFixture f;
    auto& e = *f.editor;
    RecordingLauncher launcher;
    e.systemOpener = launcher.makeOpener();
    auto& settings = *SettingsManager::singletonHolder.get();
    settings.removeSetting (WebsiteNewsManager::lastStoreVersionCheckedKey);

    for (int choice = 0; choice < 2; ++choice)
    {
        e.newsDots = true;
        click (e.burgerDropDownMenu.productsButton);
        ASSERT_EQ (launcher.calls.size(), (size_t) choice + 1);
        EXPECT_EQ (launcher.calls.back(),
                   juce::StringArray (juce::String ("xdg-open"),
                                     TarvikEditorBase::productsPageAddress
                                         + "?utm_source=App&utm_medium=menu&utm_campaign=seeOurProducts&utm_id=TorvaneKRV450"));
        EXPECT_TRUE (TarvikEditorBase::productsPageAddress.startsWith ("https://"));
        EXPECT_FALSE (e.newsDots);
        ASSERT_TRUE (settings.settingExists (WebsiteNewsManager::lastStoreVersionCheckedKey));
        EXPECT_EQ (settings.getIntSettingFor (WebsiteNewsManager::lastStoreVersionCheckedKey), 1);
        // It is in the file, not only in memory.
        EXPECT_TRUE (SettingsManager (SettingsManager::getDefaultSettingsFile()).settingExists (WebsiteNewsManager::lastStoreVersionCheckedKey));
        settings.removeSetting (WebsiteNewsManager::lastStoreVersionCheckedKey);
    }
}

// Only an existing regular file is passed to the opener. A missing path and a directory with the
// manual's name must both cause no launch.
TEST (MenuActions, UserManualOpensTheInstalledFileOnly)
{
    EditorFixture f;
    auto& e = *f.editor;
    EXPECT_EQ (e.manualFile, TarvikEditorBase::getManualFile());

    ta::test::TemporaryFolder temp { "ta_menu_manual" };
    const auto manual = temp.folder.getChildFile ("Torvane - KRV 450 - User Manual.pdf");
    const auto folderNamedLikeIt = temp.folder.getChildFile ("sub").getChildFile ("Torvane - KRV 450 - User Manual.pdf");
    ASSERT_TRUE (manual.replaceWithText ("%PDF-1.4"));
    ASSERT_TRUE (folderNamedLikeIt.createDirectory().wasOk());

    struct Case
    {
        juce::File file;
        bool opened;
    };
    const Case cases[] = { { manual, true }, { temp.folder.getChildFile ("missing.pdf"), false }, { folderNamedLikeIt, false } };
    for (const auto& c : cases)
    {
        RecordingLauncher launcher;
        e.systemOpener = launcher.makeOpener();
        e.manualFile = c.file;
        click (e.burgerDropDownMenu.manualButton);
        ASSERT_EQ (launcher.calls.size(), c.opened ? 1u : 0u) << c.file.getFullPathName();
        if (c.opened)
        {
            EXPECT_EQ (launcher.calls[0], juce::StringArray (juce::String ("xdg-open"), c.file.getFullPathName()));
        }
    }
}

// Without the gate entry, the editor neither attaches a click handler to it nor adds it to the
// menu, leaving four entries.
TEST (MenuActions, WithoutTheGateEntryThereIsNothingToClick)
{
    EditorFixture f (juce::AudioProcessor::wrapperType_VST3, false);
    auto& e = *f.editor;
    EXPECT_FALSE (static_cast<bool> (e.burgerDropDownMenu.gateButton.onClick));
    EXPECT_EQ (e.burgerDropDownMenu.gateButton.getParentComponent(), nullptr);
    EXPECT_EQ (e.burgerDropDownMenu.getButtons().size(), 4u);
}

//==============================================================================
// The product's menu: its button, its placement and its dots.
TEST (ProductMenu, PlacementFollowsTheProductsFactors)
{
    // The menu width is 0.9W when that is under 180, and otherwise the larger of 180 and 0.3H. The
    // height is 6 × 0.17 × width. The right edge sits 0.01H in from the editor's right side. The
    // top is 0.57H + 0.306H − height, so when the width is 0.3H the top lands exactly at 0.57H.
    // For example, with H = 700 the menu is 210 wide and 214.2 high and starts at y = 399.
    for (const int width : { 1000, 700, 502, 1600 })
    {
        ProductEditor p;
        auto& e = *p.editor;
        e.setSize (width, (int) ((float) width * TorvaneEditor::designAspectRatio));
        e.showBurgerDropDownMenu();
        ASSERT_TRUE (e.burgerDropDownMenu.isVisible());

        const auto W = (float) e.getWidth(), H = (float) e.getHeight();
        SCOPED_TRACE (juce::String (W) + " x " + juce::String (H));
        const auto mW = 0.9f * W < 180.0f ? 0.9f * W : juce::jmax (180.0f, 0.3f * H);
        const auto n = 6.0f; // five entries and one more row
        const auto mH = n * 0.17f * mW;
        const auto x = W - 0.01f * H - mW;
        const auto y = 0.57f * H + n * 0.17f * 0.3f * H - mH;
        expectRectNear (floatBoundsOf (e.burgerDropDownMenu), { x, y, mW, mH }, 2.0e-3f);
    }
}

// The menu button's handler toggles the menu. A press on the editor hides the menu unless the
// event comes from a menu entry or from the menu button itself.
TEST (ProductMenu, ButtonTogglesAndAPressElsewhereHidesIt)
{
    ProductEditor p;
    auto& e = *p.editor;
    e.menuButton.onClick();
    EXPECT_TRUE (e.burgerDropDownMenu.isVisible());
    e.menuButton.onClick();
    EXPECT_FALSE (e.burgerDropDownMenu.isVisible());

    e.menuButton.onClick();
    // A press on an entry or on the menu button leaves it to them; a press on the face hides it.
    e.mouseDown (mouseEventOn (e.burgerDropDownMenu.aboutButton, {}, {}));
    EXPECT_TRUE (e.burgerDropDownMenu.isVisible());
    e.mouseDown (mouseEventOn (e.menuButton, {}, {}));
    EXPECT_TRUE (e.burgerDropDownMenu.isVisible());
    e.mouseDown (mouseEventOn (e, { 10.0f, 10.0f }, { 10.0f, 10.0f }));
    EXPECT_FALSE (e.burgerDropDownMenu.isVisible());
}

// The news manager sets the dots on both the menu button and the products entry. Opening the
// products page clears both and launches exactly once.
TEST (ProductMenu, NewsDotsShowOnTheButtonAndTheEntryUntilTheProductsPageIsOpened)
{
    ProductEditor p;
    auto& e = *p.editor;
    RecordingLauncher launcher;
    e.systemOpener = launcher.makeOpener();
    EXPECT_FALSE (e.menuButton.showNotificationDot);
    EXPECT_FALSE (e.burgerDropDownMenu.productsButton.hasNotificationDot);

    e.websiteNewsManager->setNotificationDotsVisible (true);
    EXPECT_TRUE (e.menuButton.showNotificationDot);
    EXPECT_TRUE (e.burgerDropDownMenu.productsButton.hasNotificationDot);

    e.menuButton.onClick();
    click (e.burgerDropDownMenu.productsButton);
    EXPECT_FALSE (e.menuButton.showNotificationDot);
    EXPECT_FALSE (e.burgerDropDownMenu.productsButton.hasNotificationDot);
    EXPECT_EQ (launcher.calls.size(), 1u);
}
} // namespace
