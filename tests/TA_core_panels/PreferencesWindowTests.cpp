/*
 * Checks the preferences window: the proportions and quit-button figures each build gives it, that
 * it paints nothing of its own beyond its content and quit button, the float layout of its
 * settings page and title, how it closes, and how clicks on the page's toggle rows reach the
 * processor. Each test starts from a FreshSettings, so no settings file left by an earlier run
 * shapes the page. Tests that need the editor build an EditorFixture and call
 * openPreferencesWindow before they read the window's content.
 */
#include "PanelTestHelpers.h"

namespace
{
using namespace ta::test;

// One build's expected figures: label names the gtest instance, standalone picks the build handed
// to the window's constructor, and the floats are compared exactly with EXPECT_FLOAT_EQ.
struct ConstructionCase
{
    const char* label;
    bool standalone;
    float ratio; // one section ("Audio") in the plug-in, two with "Recording"
    // Expected quitButtonOffset and quitButtonOverhang: 7 and 0.62 for the plug-in, 5 and 0.5 for
    // standalone.
    float offset, overhang;
};

class PreferencesConstruction : public ::testing::TestWithParam<ConstructionCase>
{
};

// The second constructor argument is true in both cases. The recording section shows only in the
// standalone build, while DSP quality shows in both.
TEST_P (PreferencesConstruction, RatioAndQuitButtonFollowTheBuild)
{
    FreshSettings settings;
    TAPreferencesWindow window (GetParam().standalone, true);
    EXPECT_FLOAT_EQ (window.contentProportion, GetParam().ratio);
    EXPECT_FLOAT_EQ (window.quitButtonOffset, GetParam().offset);
    EXPECT_FLOAT_EQ (window.quitButtonOverhang, GetParam().overhang);
    ASSERT_NE (window.preferences, nullptr);
    // The window's content is the preferences component itself, and getSettingsComponent returns
    // that component's own settingsPage object, compared here by address.
    EXPECT_EQ (window.getContent(), window.preferences);
    EXPECT_EQ (&window.getSettingsComponent(), &window.preferences->settingsPage);
    EXPECT_EQ (window.getSettingsComponent().showRecording, GetParam().standalone);
    EXPECT_TRUE (window.getSettingsComponent().showDspQuality);
    EXPECT_EQ (window.preferences->titleLabel.getText(), "Audio Settings");
    // The page lies above the title.
    EXPECT_GT (window.preferences->getIndexOfChildComponent (&window.preferences->settingsPage),
               window.preferences->getIndexOfChildComponent (&window.preferences->titleLabel));
}

// The name lambda turns each case's label into the instance name, so failures read as .../plugin
// or .../standalone.
INSTANTIATE_TEST_SUITE_P (Builds, PreferencesConstruction,
                          ::testing::Values (ConstructionCase { "plugin", false, 0.2f, 7.0f, 0.62f },
                                             ConstructionCase { "standalone", true, 0.33f, 5.0f, 0.5f }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.label); });

TEST (PreferencesWindow, DrawsOnlyItsContentAndQuitButton)
{
    FreshSettings settings;
    juce::Component parent;
    parent.setSize (1000, 713);
    TAPreferencesWindow window (false, true);
    parent.addAndMakeVisible (window);
    // The window sits inside a 1000 by 713 parent, so it has a real size and parent when the
    // snapshot is taken.
    window.setBoundsFloat (100.0f, 100.0f, 800.0f, 400.0f);
    window.preferences->setVisible (false);
    window.getQuitButton()->setVisible (false);

    // With content and quit button hidden, every sampled pixel must be fully transparent: the
    // window draws no background or frame of its own.
    const auto image = snapshotOf (window);
    // One pixel in every seven is sampled in each direction. ASSERT stops at the first opaque
    // pixel and prints its coordinates.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST (PreferencesWindow, ContentLaysOutThePageOverTheTitle)
{
    FreshSettings settings;
    EditorFixture f;
    auto& e = *f.editor;
    e.openPreferencesWindow();
    auto& content = *e.preferencesWindow.preferences;
    // Every expectation is derived from the content's float bounds, so the checks hold at whatever
    // size the editor gives it.
    const auto W = content.localFloatBounds.getWidth(), H = content.localFloatBounds.getHeight();
    const auto x = content.localFloatBounds.getX(), y = content.localFloatBounds.getY();

    const auto page = floatBoundsOf (content.settingsPage);
    EXPECT_NEAR (page.getX(), x, 1.0e-3f);
    // The page starts 1.5% of the width above the content's top and is that much taller, so its
    // bottom stays at y + H; for W = 600 the shift is 9.
    EXPECT_NEAR (page.getY(), y - 0.015f * W, 1.0e-3f);
    EXPECT_NEAR (page.getWidth(), W, 1.0e-3f);
    EXPECT_NEAR (page.getHeight(), H + 0.015f * W, 1.0e-3f);

    // The header height is taken from the whole window's height, not the content's: 3.8%, e.g. 19
    // for a 500-high window.
    const auto header = 0.038f * (float) e.preferencesWindow.getHeight();
    EXPECT_NEAR (content.headerHeight, header, 1.0e-3f);
    const auto title = floatBoundsOf (content.titleLabel);
    // The title is a quarter of the width, centred (left edge at W/2 − W/8 from x), and fills the
    // middle half of the header's height.
    EXPECT_NEAR (title.getX(), x + W / 2.0f - 0.125f * W, 1.0e-3f);
    EXPECT_NEAR (title.getY(), y + 0.25f * header, 1.0e-3f);
    EXPECT_NEAR (title.getWidth(), 0.25f * W, 1.0e-3f);
    EXPECT_NEAR (title.getHeight(), 0.5f * header, 1.0e-3f);
}

TEST (PreferencesWindow, PressOutsideTheContentClosesItAsTheQuitButtonDoes)
{
    FreshSettings settings;
    EditorFixture f;
    auto& e = *f.editor;

    e.openPreferencesWindow();
    // guiMode reads 0x04 once this window is open and 0 once it has closed.
    ASSERT_EQ (e.guiMode, 0x04);
    // A press on the content does not close it.
    e.preferencesWindow.mouseDown (mouseEventOn (e.preferencesWindow, {}, {}, 1, false, e.preferencesWindow.preferences));
    EXPECT_TRUE (e.preferencesWindow.isVisible());
    // A default press on the window outside its content closes it, resets the mode and hides the
    // background veil.
    e.preferencesWindow.mouseDown (mouseEventOn (e.preferencesWindow));
    EXPECT_FALSE (e.preferencesWindow.isVisible());
    EXPECT_EQ (e.guiMode, 0);
    EXPECT_FALSE (e.backgroundVeil.isVisible());

    // Reopened to show that the quit button reaches the same closed state.
    e.openPreferencesWindow();
    userClick (*e.preferencesWindow.getQuitButton());
    EXPECT_FALSE (e.preferencesWindow.isVisible());
    EXPECT_EQ (e.guiMode, 0);
}

// The editor's wiring, through the page's tick boxes as the user clicks them.
class HostNotifications : public juce::AudioProcessorListener
{
public:
    // Stores each notification as an (index, value) pair; JUCE passes the value in the parameter's
    // normalised 0–1 range.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.add ({ index, value }); }
    // Required override; changes other than parameter values are ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    juce::Array<std::pair<int, float>> changes;
};

TEST (PreferencesWindow, ChoicesReachTheProcessorAndTheHost)
{
    FreshSettings settings;
    EditorFixture f;
    auto& e = *f.editor;
    auto& p = *f.processor;
    e.openPreferencesWindow();
    auto& page = e.preferencesWindow.getSettingsComponent();
    auto* quality = p.getParameterState().getParameter ("DSP-Quality");
    ASSERT_NE (quality, nullptr);

    HostNotifications host;
    p.addListener (&host);
    // The row's off button sets the quality to 0 and its on button to 1; both are read back
    // through convertFrom0to1 and rounded.
    userClick (page.getToggleRow ("DSP quality:")->offButton);
    EXPECT_EQ (juce::roundToInt (quality->convertFrom0to1 (quality->getValue())), 0);
    userClick (page.getToggleRow ("DSP quality:")->onButton);
    EXPECT_EQ (juce::roundToInt (quality->convertFrom0to1 (quality->getValue())), 1);
    p.removeListener (&host);
    // Exactly one notification per click: the first carries the quality parameter's index, and the
    // values are 0 then 1.
    ASSERT_EQ (host.changes.size(), 2);
    EXPECT_EQ (host.changes[0].first, quality->getParameterIndex());
    EXPECT_FLOAT_EQ (host.changes[0].second, 0.0f);
    EXPECT_FLOAT_EQ (host.changes[1].second, 1.0f);

    // "Stereo" then "Mono": the state tree's key and the channel configuration follow.
    userClick (page.getToggleRow ("Input mode:")->offButton);
    EXPECT_FALSE ((bool) p.getGuiState().getProperty ("monoInputMode"));
    EXPECT_FALSE (p.getIsMono());
    // The stereo channelConfig is kept, whatever its value, so the mono click can be shown to
    // change it.
    const auto stereoConfig = p.getGuiState().getProperty ("channelConfig");
    userClick (page.getToggleRow ("Input mode:")->onButton);
    EXPECT_TRUE ((bool) p.getGuiState().getProperty ("monoInputMode"));
    EXPECT_TRUE (p.getIsMono());
    EXPECT_NE (p.getGuiState().getProperty ("channelConfig"), stereoConfig);

    // The page follows the processor when it opens again.
    e.onVeilClicked();
    // The window is closed through the veil and the processor is changed directly, so reopening
    // must refresh the row from the processor rather than from the last click.
    p.setMonoOn (false);
    e.openPreferencesWindow();
    EXPECT_TRUE (page.getToggleRow ("Input mode:")->offButton.getToggleState());
}
} // namespace
