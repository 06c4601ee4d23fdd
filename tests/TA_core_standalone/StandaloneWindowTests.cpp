// The standalone application's window and application object: where the properties live, where
// the window opens, the feedback strip, the settings request and the reset.
#include "StandaloneTestSupport.h"

#include <TorvaneEditor.h>

namespace
{
using namespace ta::test;
using Window = juce::TarvikStandaloneFilterWindow;
using Content = Window::MainContentComponent;

// Each test gets its own temporary properties file. The window is made on demand, after the test
// has written the stored position it needs.
struct WindowFixture : ::testing::Test
{
    TemporaryProperties props;
    std::unique_ptr<Window> window;

    // Sets the same X error handling the application uses, before any window is made.
    void SetUp() override { ignoreXErrorsAsTheApplicationDoes(); }

    void TearDown() override
    {
        window.reset();
        dispatchPendingMessages();
    }

    // settings may be null; the last case of the position test uses this to open a window without
    // stored settings.
    Window& makeWindow (juce::PropertySet* settings)
    {
        window = std::make_unique<Window> ("Torvane - KRV 450", juce::Colours::black, settings, false);
        dispatchPendingMessages();
        EXPECT_TRUE (offersFakeDevicesOnly (window->getDeviceManager()));
        return *window;
    }

    Window& makeWindow() { return makeWindow (props.properties.get()); }

    Content& content() { return *window->getMainContent(); }
    // Assumes the window's editor is a TarvikEditorBase, which the product editor is.
    TarvikEditorBase& editor() { return *dynamic_cast<TarvikEditorBase*> (content().editor.get()); }
};

TEST (StandaloneApplication, ThePropertiesFileLivesBesideThePlugInSettings)
{
    const auto file = juce::TarvikStandaloneFilterApp::getPropertiesOptions().getDefaultFile();
    // The standalone's properties file sits next to the plug-in's default settings file, named
    // after the product.
    EXPECT_EQ (file, SettingsManager::getDefaultSettingsFile().getSiblingFile ("Torvane - KRV 450.settings"));
    // The temporary configuration folder of this program, not the user's.
    EXPECT_TRUE (file.isAChildOf (SettingsManager::getUserConfigFolder()));
}

TEST_F (WindowFixture, TheWindowOpensWhereItWasOrCentredWhenEitherCoordinateIsMissing)
{
    struct Case
    {
        const char* what;
        std::optional<int> x, y;
        bool centred;
    };
    // A missing coordinate and a negative one are treated alike: with x or y at -100 the window is
    // still centred. Only two stored, usable coordinates are used as they stand.
    const Case cases[] = {
        { "first start", std::nullopt, std::nullopt, true },
        { "x is -100", -100, 200, true },
        { "y is -100", 200, -100, true },
        { "both stored", 120, 80, false },
    };

    const auto screenCentre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        props.properties->removeValue (Window::windowXKey);
        props.properties->removeValue (Window::windowYKey);
        if (c.x)
            props.properties->setValue (Window::windowXKey, *c.x);
        if (c.y)
            props.properties->setValue (Window::windowYKey, *c.y);

        // The 4-pixel tolerance below allows for the resize border described here.
        auto& w = makeWindow();
        // Centred at its size then; the framework's own resize border (this test window has no
        // system title bar) may add a few pixels on the right and at the bottom afterwards.
        if (c.centred)
        {
            EXPECT_NEAR (w.getBounds().getCentreX(), screenCentre.x, 4);
            EXPECT_NEAR (w.getBounds().getCentreY(), screenCentre.y, 4);
        }
        else
        {
            EXPECT_EQ (w.getPosition(), juce::Point<int> (*c.x, *c.y));
        }

        const auto position = w.getPosition();
        window.reset();
        // Destroying the window stores its position at that moment, centred or not.
        EXPECT_EQ (props.properties->getIntValue (Window::windowXKey), position.x);
        EXPECT_EQ (props.properties->getIntValue (Window::windowYKey), position.y);
    }

    // Without any settings there is no stored place, so the window is centred.
    auto& withoutSettings = makeWindow (nullptr);
    EXPECT_NEAR (withoutSettings.getBounds().getCentreX(), screenCentre.x, 4);
}

TEST (StandaloneWindowPlace, AFrameThatDoesNotFitTheWorkAreaMovesOntoItAsLittleAsItMust)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> frame, area;
        juce::Point<int> place;
    };
    // A work area below a 30-pixel panel; the second screen of two side by side.
    const juce::Rectangle<int> area { 0, 30, 1920, 1050 }, secondScreen { 1920, 0, 1280, 1024 };
    // The area runs x 0..1920 and y 30..1080. A 1202x914 frame can therefore start at most at x
    // 1920 - 1202 = 718 and y 1080 - 914 = 166. On the second screen, a 766-tall frame can start
    // at most at y 1024 - 766 = 258. A frame larger than the area is pinned to the area's top-left
    // corner.
    const Case cases[] = {
        { "inside", { 700, 100, 1202, 914 }, area, { 700, 100 } },
        { "touching the right and bottom edges", { 718, 166, 1202, 914 }, area, { 718, 166 } },
        { "past the right edge", { 900, 100, 1202, 914 }, area, { 718, 100 } },
        { "past the bottom edge", { 100, 400, 1202, 914 }, area, { 100, 166 } },
        { "past the left edge and under the panel", { -300, 10, 1202, 914 }, area, { 0, 30 } },
        { "far off the bottom right corner", { 5000, 4000, 1202, 914 }, area, { 718, 166 } },
        { "wider and taller than the area", { 300, 200, 2000, 1200 }, area, { 0, 30 } },
        { "on the second screen, past its bottom", { 2000, 300, 1002, 766 }, secondScreen, { 2000, 258 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Window::getPlaceWithin (c.frame, c.area), c.place) << c.what;
}

TEST_F (WindowFixture, ShownAtAPlaceOffTheScreenTheWindowOpensOnItWhereItFitsAndKeepsThatPlace)
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    struct Case
    {
        const char* what;
        juce::Point<int> saved;
        bool fits;
    };
    const Case cases[] = {
        { "fits", { 120, 80 }, true },
        { "past the bottom right corner", { area.getRight() - 200, area.getBottom() - 100 }, false },
        { "past the top left corner", { -600, -300 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        props.properties->setValue (Window::windowXKey, c.saved.x);
        props.properties->setValue (Window::windowYKey, c.saved.y);

        // This window keeps the framework's title bar: it has no frame of the system's, and its
        // place is its own.
        auto& w = makeWindow();
        // Moving the window onto the screen happens when it is shown, not when it is made.
        w.showOnDisplay();
        dispatchPendingMessages();

        // For the off-screen cases, the expected place is computed with the window's real size at
        // the saved position. The test therefore holds whatever size the editor has.
        const auto expected = c.fits ? c.saved : Window::getPlaceWithin (w.getBounds().withPosition (c.saved), area);
        EXPECT_TRUE (area.contains (w.getBounds()));
        // This window has no system frame, so its frame position and its own position must agree.
        EXPECT_EQ (w.getFramePosition(), expected);
        EXPECT_EQ (w.getPosition(), expected);

        window.reset();
        // The corrected place is what gets saved, so the next start opens on the screen.
        EXPECT_EQ (props.properties->getIntValue (Window::windowXKey), expected.x);
        EXPECT_EQ (props.properties->getIntValue (Window::windowYKey), expected.y);
    }
}

TEST_F (WindowFixture, TheStripShowsWhileTheInputIsMutedAndTheWindowGrowsAndShrinksByItsHeight)
{
    auto& w = makeWindow();
    auto& c = content();
    ASSERT_NE (c.editor, nullptr);
    ASSERT_TRUE (w.getPluginHolder()->feedbackLoopPossible);

    const auto editorHeight = c.editor->getHeight();
    // The strip is 4% of the editor's height, truncated. For example, a 914-pixel editor gives a
    // 36-pixel strip.
    const auto stripHeight = (int) (0.04 * editorHeight);
    ASSERT_GT (stripHeight, 0);

    const auto expectMuted = [&]
    {
        EXPECT_TRUE (c.notificationShown);
        EXPECT_TRUE (c.notification.isVisible());
        EXPECT_TRUE (c.notification.inputMuted);
        EXPECT_EQ (c.notification.notification.getText(), "Input muted to avoid feedback");
        EXPECT_EQ (c.notification.getBounds(), juce::Rectangle<int> (0, 0, c.getWidth(), stripHeight));
        EXPECT_EQ (c.editor->getY(), stripHeight);
        EXPECT_EQ (c.getHeight(), editorHeight + stripHeight);
        EXPECT_EQ (c.notification.settingsButton.getButtonText(), "Settings");
        // The button's right edge is inset from the strip's right edge by 10% of the strip height.
        EXPECT_EQ (c.notification.settingsButton.getRight(), c.notification.getWidth() - (int) (0.1 * stripHeight));

        const auto strip = c.createComponentSnapshot (c.notification.getBounds());
        // Samples the top row of the strip 60% of the way across.
        EXPECT_EQ (strip.getPixelAt ((int) (0.6f * (float) strip.getWidth()), 0), juce::Colour (250, 250, 210));
    };

    expectMuted();
    const auto mutedWindowHeight = w.getHeight();

    w.getPluginHolder()->shouldMuteInput = false;
    dispatchPendingMessages();
    EXPECT_FALSE (c.notification.inputMuted);
    EXPECT_EQ (c.notification.notification.getText(), "");
    EXPECT_EQ (c.getHeight(), editorHeight);
    EXPECT_EQ (c.editor->getY(), 0);
    // Unmuting shrinks the window by exactly the strip height, and muting again restores the
    // earlier height.
    EXPECT_EQ (w.getHeight(), mutedWindowHeight - stripHeight);

    w.getPluginHolder()->shouldMuteInput = true;
    dispatchPendingMessages();
    expectMuted();
    EXPECT_EQ (w.getHeight(), mutedWindowHeight);
}

TEST_F (WindowFixture, TheStripAndTheMenuOpenTheEditorsSettingsWindowOnceItHasInstalledTheRequest)
{
    auto& w = makeWindow();
    auto& e = editor();
    auto& holder = *w.getPluginHolder();
    // Building the window and running its messages must leave the editor's request installed.
    ASSERT_TRUE (holder.onSettingsRequested);

    content().notification.settingsButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_TRUE (e.tabbedSettingsWindow.isVisible());
    EXPECT_TRUE (e.getGuiMode (TarvikEditorBase::standaloneSettingsMode));

    e.tabbedSettingsWindow.closeWindow();
    // Menu item 1 opens the same settings window as the strip's button.
    w.handleMenuResult (1);
    EXPECT_TRUE (e.tabbedSettingsWindow.isVisible());
    e.tabbedSettingsWindow.closeWindow();

    // Before an editor has installed it, the request does nothing.
    holder.onSettingsRequested = nullptr;
    content().notification.settingsButton.triggerClick();
    dispatchPendingMessages();
    w.handleMenuResult (1);
    // Neither the button, menu item 1 nor a menu result of 0 may open anything once the request is
    // gone.
    Window::menuCallback (0, &w);
    EXPECT_FALSE (e.tabbedSettingsWindow.isVisible());
}

TEST_F (WindowFixture, TheEditorsFirstTickAttachesTheDevicePageToTheHoldersDevicesAndProtection)
{
    auto& w = makeWindow();
    auto& holder = *w.getPluginHolder();
    ASSERT_NE (openFakeInterface (holder, 2, 2), nullptr);
    auto& e = editor();
    auto& page = e.tabbedSettingsWindow.getInOutSettingsComponent();

    // The product editor's 30 Hz timer attaches the page on its first tick (which may have come
    // already while the window settled).
    dynamic_cast<TorvaneEditor&> (e).timerCallback();
    ASSERT_NE (page.deviceSelector, nullptr);
    EXPECT_EQ (&page.deviceSelector->deviceManager, &holder.deviceManager);
    auto& processor = *holder.processor;
    // The page's channel limits come from the default layouts of the processor's first input and
    // output buses.
    EXPECT_EQ (page.deviceSelector->maxInputChannels, processor.getBus (true, 0)->getDefaultLayout().size());
    EXPECT_EQ (page.deviceSelector->maxOutputChannels, processor.getBus (false, 0)->getDefaultLayout().size());
    // The toggle shares its Value with the holder's shouldMuteInput, so a click on the page is the
    // holder's own setting.
    EXPECT_TRUE (page.muteToggle.getToggleStateValue().refersToSameSourceAs (holder.shouldMuteInput));

    // Switching the protection off on the page reaches the audio path and the strip.
    page.muteToggle.setToggleState (false, juce::sendNotificationSync);
    // Needed because the flag and the strip follow the Value through asynchronous listeners.
    dispatchPendingMessages();
    EXPECT_FALSE (holder.inputMuteFlag.load());
    EXPECT_FALSE (content().notification.inputMuted);
}

TEST_F (WindowFixture, ResetToDefaultStateRebuildsProcessorAndEditorAndLeavesTheDeviceAlone)
{
    auto& w = makeWindow();
    auto& holder = *w.getPluginHolder();
    auto* device = openFakeInterface (holder, 2, 2);
    ASSERT_NE (device, nullptr);
    // The open count is recorded so a close and reopen during the reset would show.
    const auto opens = device->openCount;
    const auto setupBefore = holder.deviceManager.getAudioDeviceSetup();

    setGateThreshold (*holder.processor, 0.2f);
    holder.savePluginState();
    ASSERT_TRUE (props.properties->containsKey (juce::TarvikStandalonePluginHolder::filterStateKey));

    // Menu item 4 is the reset to the default state.
    w.handleMenuResult (4);
    dispatchPendingMessages();

    ASSERT_NE (holder.processor, nullptr);
    EXPECT_NEAR (gateThreshold (*holder.processor), 0.5f, 5e-3f);
    // The stored state is removed too, so the next start does not bring the old threshold back.
    EXPECT_FALSE (props.properties->containsKey (juce::TarvikStandalonePluginHolder::filterStateKey));
    ASSERT_NE (content().editor, nullptr);
    // The rebuilt editor must belong to the new processor, not the destroyed one.
    EXPECT_EQ (content().editor->getAudioProcessor(), holder.processor.get());
    EXPECT_EQ (holder.deviceManager.getCurrentAudioDevice(), device);
    EXPECT_EQ (device->openCount, opens);
    // The device, its open count and its whole setup are unchanged: the reset rebuilds only the
    // processor and the editor.
    EXPECT_TRUE (holder.deviceManager.getAudioDeviceSetup() == setupBefore);
    // The new editor installed its settings request again.
    EXPECT_TRUE (holder.onSettingsRequested);
}
} // namespace
