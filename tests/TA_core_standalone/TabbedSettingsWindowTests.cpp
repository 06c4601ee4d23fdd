// The standalone settings window: its place over the editor, the tabs, the margin click and the
// feedback-protection toggle on the "Input"/"Output" page.
#include "StandaloneTestSupport.h"

#include "EditorTestHarness.h"
#include "GuiTestHelpers.h"

#include <TorvaneEditor.h>

namespace
{
using namespace ta::test;

// Fixture with a bare parent component hosting one settings window. The window is declared after
// the parent, so it is destroyed first. The closes counter records each onWindowClose call, which
// lets a test tell a close from a click that leaves the window open.
struct TabbedWindowFixture : ::testing::Test
{
    juce::Component parent;
    TATabbedSettingsWindow window { true, true };
    int closes = 0;

    void SetUp() override
    {
        // The parent is 1000 x 713. The window's bounds of 100, 50, 819 x 595 end at 919 and 645,
        // so the window fits inside it.
        parent.setSize (1000, 713);
        parent.addChildComponent (window);
        window.onWindowClose = [this] { ++closes; };
        // Both insets are 19, so the body area measured in the proportions test is 819 - 19 = 800
        // wide and 595 - 19 = 576 high.
        window.bodyInsetTop = window.bodyInsetRight = 19.0f;
        window.setBoundsFloat (100.0f, 50.0f, 819.0f, 595.0f);
        window.setVisible (true);
    }

    // Drains messages still queued from clicks or closeWindow before the fixture's components are
    // destroyed.
    void TearDown() override { dispatchPendingMessages(); }

    TATabbedSettingsComponent& body() { return window.body; }
};

TEST_F (TabbedWindowFixture, ItOpensOnTheDevicePageAndTheTabsSwitchThePages)
{
    auto& b = body();
    EXPECT_EQ (window.inOutPage, &b.inOutPage);
    EXPECT_EQ (&window.getSettingsComponent(), &b.settingsPage);
    // Both tabs share radio group 522, so turning one on turns the other off.
    EXPECT_EQ (b.inOutTab.getRadioGroupId(), 522);
    EXPECT_EQ (b.settingsTab.getRadioGroupId(), 522);
    EXPECT_EQ (b.inOutTab.getName(), "Input / Output");
    EXPECT_EQ (b.settingsTab.getName(), "Settings");
    EXPECT_EQ (b.settingsTab.getHelpText(), "Adjust general audio settings");

    // Checks that exactly one tab is on and that only its page is visible.
    const auto expectShown = [&] (bool settings)
    {
        EXPECT_EQ (b.settingsTab.getToggleState(), settings);
        EXPECT_EQ (b.inOutTab.getToggleState(), ! settings);
        EXPECT_EQ (b.settingsPage.isVisible(), settings);
        EXPECT_EQ (b.inOutPage.isVisible(), ! settings);
    };

    expectShown (false);
    // The settings tab is clicked twice. A click on the tab that is already active must leave its
    // page shown rather than switch back.
    for (auto* click : { &b.settingsTab, &b.settingsTab })
    {
        click->triggerClick();
        // JUCE's triggerClick delivers the click through the message queue, so the queue is
        // drained before checking.
        dispatchPendingMessages();
        expectShown (true);
    }

    // The page shown stays when the window is closed and opened again.
    window.closeWindow();
    window.setVisible (true);
    expectShown (true);

    b.inOutTab.triggerClick();
    dispatchPendingMessages();
    expectShown (false);
}

// Worked numbers for the 800 x 576 area: the body is 0.975 x 800 = 780 wide and 0.96 x 576 =
// 552.96 high. Its centre is at x = 400 and y = 19 + 288 = 307.
TEST_F (TabbedWindowFixture, TheBodyTabsAndPagesFollowTheirProportions)
{
    window.setBoundsFloat (100.0f, 50.0f, 819.0f, 595.0f);
    const auto areaW = 819.0f - 19.0f, areaH = 595.0f - 19.0f;
    // The body's bounds in window coordinates are its integer position plus the fractional offset
    // kept in localFloatBounds.
    const auto bodyBounds = body().localFloatBounds.withPosition (body().getPosition().toFloat() + body().localFloatBounds.getPosition());
    EXPECT_NEAR (bodyBounds.getWidth(), 0.975f * areaW, 1e-3f);
    EXPECT_NEAR (bodyBounds.getHeight(), 0.96f * areaH, 1e-3f);
    EXPECT_NEAR (bodyBounds.getCentreX(), areaW / 2.0f, 1e-3f);
    EXPECT_NEAR (bodyBounds.getCentreY(), 19.0f + areaH / 2.0f, 1e-3f);

    const auto W = bodyBounds.getWidth(), H = bodyBounds.getHeight();
    // The border is t = 0.0025 x 552.96 ≈ 1.382 thick, and the corner radius is twice that.
    const auto t = 0.0025f * H;
    EXPECT_FLOAT_EQ (body().borderThickness, t);
    EXPECT_FLOAT_EQ (body().cornerRadius, 0.005f * H);

    // Applies the same integer-plus-fraction conversion to any child that is a
    // FloatPrecisionPositioner.
    const auto floatBoundsOf = [&] (FloatPrecisionPositioner& p, juce::Component& c)
    { return p.localFloatBounds.withPosition (c.getPosition().toFloat() + p.localFloatBounds.getPosition()); };
    const auto x = body().localFloatBounds.getX(), y = body().localFloatBounds.getY();

    // The tabs stack down the left side inside the border. Each is 0.19W x 0.13H, which is 148.2 x
    // 71.88 here. Both pages fill the rest of the body, W - 2t - 0.19W wide (about 629.04), so
    // they occupy the same rectangle and only their visibility tells them apart.
    const struct
    {
        const char* what;
        juce::Rectangle<float> actual, expected;
    } cases[] = {
        { "input/output tab", floatBoundsOf (body().inOutTab, body().inOutTab), { x + t, y + t, 0.19f * W, 0.13f * H } },
        { "settings tab", floatBoundsOf (body().settingsTab, body().settingsTab), { x + t, y + t + 0.13f * H, 0.19f * W, 0.13f * H } },
        { "device page", floatBoundsOf (body().inOutPage, body().inOutPage), { x + t + 0.19f * W, y + t, W - 2 * t - 0.19f * W, H - 2 * t } },
        { "settings page", floatBoundsOf (body().settingsPage, body().settingsPage), { x + t + 0.19f * W, y + t, W - 2 * t - 0.19f * W, H - 2 * t } },
    };
    for (const auto& c : cases)
    {
        // SCOPED_TRACE adds the case name to any failure message from this iteration.
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (c.actual.getX(), c.expected.getX(), 1e-3f);
        EXPECT_NEAR (c.actual.getY(), c.expected.getY(), 1e-3f);
        EXPECT_NEAR (c.actual.getWidth(), c.expected.getWidth(), 1e-3f);
        EXPECT_NEAR (c.actual.getHeight(), c.expected.getHeight(), 1e-3f);
    }
}

TEST_F (TabbedWindowFixture, AClickInTheMarginClosesTheWindowLikeTheQuitButtonAndAClickOnTheBodyDoesNot)
{
    // The event names the body as its component and originator. A click on the body must neither
    // hide the window nor call onWindowClose.
    window.mouseDown (mouseEventOn (body(), { 10.0f, 10.0f }, {}, 1, false, &body()));
    dispatchPendingMessages();
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (closes, 0);

    // The point (2, 30) is in window coordinates. The body's left edge is at 400 - 390 = 10, so x
    // = 2 lies in the margin.
    window.mouseDown (mouseEventOn (window, { 2.0f, 30.0f }));
    dispatchPendingMessages();
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (closes, 1);
    EXPECT_FLOAT_EQ (window.quitButtonOffset, 6.0f);
    EXPECT_FLOAT_EQ (window.quitButtonOverhang, 0.5f);
    EXPECT_FALSE (window.isOpaque());
}

TEST_F (TabbedWindowFixture, TheMuteToggleSharesTheHoldersProtectionValueBothWays)
{
    auto& page = *window.inOutPage;
    // No device selector exists until setup is called.
    EXPECT_EQ (page.deviceSelector, nullptr);
    EXPECT_EQ (page.muteToggle.getName(), "Mute");
    EXPECT_EQ (page.feedbackLabel.getText(), "Feedback protection:");

    juce::AudioDeviceManager manager;
    manager.addAudioDeviceType (std::make_unique<FakeAudioIODeviceType> ("Fake", std::vector<FakeDeviceSpec> { makeFakeDevice ("Fake Interface", 4, 4) }));
    // Opens 1 input and 2 outputs on a fake device that has 4 of each.
    manager.initialise (1, 2, nullptr, true);
    // Copies of a juce::Value share one underlying value. The toggle is expected to follow this
    // value in both directions.
    juce::Value muteInput (true);

    page.setup (manager, 1, 2, muteInput);
    ASSERT_NE (page.deviceSelector, nullptr);
    // The selector's minimum channel counts are 0. Its maxima are the 1 and 2 passed to setup.
    EXPECT_EQ (page.deviceSelector->minInputChannels, 0);
    EXPECT_EQ (page.deviceSelector->maxInputChannels, 1);
    EXPECT_EQ (page.deviceSelector->minOutputChannels, 0);
    EXPECT_EQ (page.deviceSelector->maxOutputChannels, 2);
    EXPECT_TRUE (page.muteToggle.getToggleState());
    EXPECT_EQ (page.muteToggle.getShownText(), "Mute on");

    page.muteToggle.triggerClick();
    dispatchPendingMessages();
    EXPECT_FALSE ((bool) muteInput.getValue());
    EXPECT_EQ (page.muteToggle.getShownText(), "Mute off");

    // The write comes from outside the page. The toggle and its text are checked without draining
    // the message queue.
    muteInput = true;
    EXPECT_TRUE (page.muteToggle.getToggleState());
    EXPECT_EQ (page.muteToggle.getShownText(), "Mute on");

    // A second setup replaces the selector.
    page.deviceSelector->setComponentID ("first");
    page.setup (manager, 1, 2, muteInput);
    ASSERT_NE (page.deviceSelector, nullptr);
    EXPECT_EQ (page.deviceSelector->getComponentID(), "");
    EXPECT_EQ (page.deviceSelector->getParentComponent(), &page);
    // Releases the selector while manager, a local of this test, still exists.
    page.deviceSelector.reset();
}

TEST (TabbedWindowPlacement, TheWindowIsSizedFromTheEditorAndItsBodyIsCentred)
{
    ignoreXErrorsAsTheApplicationDoes();
    // Selects the standalone wrapper type for the editor's construction, which the isStandalone
    // assertion below confirms.
    ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
    TorvaneProcessor processor;
    std::unique_ptr<TorvaneEditor> editor (dynamic_cast<TorvaneEditor*> (processor.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (editor->isStandalone);

    // The widths fall on both sides of 800 / 0.9 ≈ 889, where the rule for the body width changes.
    for (auto width : { 700, 800, 1000, 1300 })
    {
        SCOPED_TRACE (width);
        editor->setSize (width, (int) (width * TorvaneEditor::designAspectRatio));
        const auto W = (float) editor->getWidth(), H = (float) editor->getHeight();
        editor->openStandaloneSettingsWindow();
        auto& window = editor->tabbedSettingsWindow;
        ASSERT_TRUE (window.isVisible());

        // Worked cases: at 700, 0.9 x 700 = 630 < 800, so w = 630. At 800, w = 720. At 1000, 0.9 x
        // 1000 = 900, so w = max(750, 800) = 800. At 1300, w = max(975, 800) = 975.
        const auto w = 0.9f * W < 800.0f ? 0.9f * W : juce::jmax (0.75f * W, 800.0f);
        // The inset r is half of 3.1% of the editor height plus 6, rounded up, plus 1.
        const auto r = std::ceil (0.031f * H * 0.5f + 6.0f) + 1.0f;
        EXPECT_FLOAT_EQ (window.bodyInsetTop, r);
        EXPECT_FLOAT_EQ (window.bodyInsetRight, r);
        const auto bounds = window.localFloatBounds.withPosition (window.getPosition().toFloat() + window.localFloatBounds.getPosition());
        EXPECT_NEAR (bounds.getWidth(), w + r, 1e-2f);
        // The inset is added to the top and the right only. The window is therefore w + r wide and
        // r + 0.72w high.
        EXPECT_NEAR (bounds.getHeight(), r + 0.72f * w, 1e-2f);
        // The body area (without the quit button's inset) is centred on the editor.
        EXPECT_NEAR (bounds.getX() + w / 2.0f, W / 2.0f, 1e-2f);
        // The body's vertical centre lies r + half of its 0.72w height below the window's top.
        EXPECT_NEAR (bounds.getY() + r + 0.36f * w, H / 2.0f, 1e-2f);

        window.closeWindow();
        // Closing the window also clears the editor's standaloneSettingsMode.
        EXPECT_FALSE (editor->getGuiMode (TarvikEditorBase::standaloneSettingsMode));
    }
    // The editor is destroyed here, while the processor it came from still exists.
    editor.reset();
}
} // namespace
