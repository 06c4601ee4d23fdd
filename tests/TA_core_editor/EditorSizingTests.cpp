/*
 * Tests that the frame editor keeps the product aspect ratio when resized, and that its height is
 * capped at 90 percent of the display's user area, or at the parent's height in Live when it has a
 * parent. It also checks that a display check runs on every fifteenth timer tick, and that frame
 * pop-ups, practice-tool buttons and their pop-ups land where the layout formulas put them. Each
 * test builds an EditorFixture: a 1000 x 713 editor on a 1920 x 1080 display, VST3 unless another
 * wrapper is given. Some tests then swap the displays or the input bus layout. Bounds are compared
 * with values recomputed here, and framePopupBounds holds the placement rule that the pop-up tests
 * share.
 */
#include "EditorTestHarness.h"

namespace
{
using namespace ta::test;

// Height over width, about 0.7132, so a width of 1000 gives trunc(713.17) = 713.
constexpr float aspect = TestEditor::productAspect;

void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance = 1.0e-3f)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance);
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance);
}

TEST (EditorSizing, KeepsTheAspectRatioInsideNinetyPercentOfTheDisplay)
{
    EditorFixture f;
    f.displays.useSingleDisplay (1600, 1000);

    // 1426 is well above 0.9 x 1000 = 900, so the display limit must cut this size down.
    f.editor->setSize (2000, 1426);

    // 0.9 x 1000 = 900 allows 900 / aspect = 1261.97 pixels of width: 1261 x 900 first, and the
    // layout pass that size causes settles at 1261 x trunc(1261 x aspect) = 899.
    EXPECT_EQ (f.editor->getWidth(), 1261);
    EXPECT_EQ (f.editor->getHeight(), 899);
    // Ties the height to truncation of aspect x width, not rounding: 1261 x 0.7132 = 899.3 becomes
    // 899.
    EXPECT_EQ (f.editor->getHeight(), (int) (aspect * 1261.0f));
}

TEST (EditorSizing, AWidthOfZeroOrLessIsIgnored)
{
    EditorFixture f;
    const auto tunerBefore = f.editor->tunerButton.getBounds();
    const auto tunerFloatBefore = f.editor->tunerButton.localFloatBounds;

    // The size is kept as given, 0 x 300, without aspect correction, but the layout pass is
    // skipped, so children keep their 1000 x 713 bounds.
    f.editor->setSize (0, 300);

    EXPECT_EQ (f.editor->getWidth(), 0);
    EXPECT_EQ (f.editor->getHeight(), 300);
    EXPECT_EQ (f.editor->tunerButton.getBounds(), tunerBefore);
    EXPECT_EQ (f.editor->tunerButton.localFloatBounds, tunerFloatBefore);
}

TEST (EditorSizing, InLiveTheParentsHeightLimitsTheEditor)
{
    EditorFixture f;
    juce::Component hostWindow;
    hostWindow.setSize (1400, 600);
    hostWindow.addAndMakeVisible (*f.editor);
    // Set after the editor joins the window, so the Live rule is applied on the next setSize.
    f.editor->isLiveHost = true;

    f.editor->setSize (982, 700);

    // 600 / 0.7132 = 841.3, so the width is 841 and the height trunc(0.7132 x 841) = trunc(599.8)
    // = 599.
    const auto w = 600.0f / aspect;
    EXPECT_EQ (f.editor->getWidth(), (int) w);
    EXPECT_EQ (f.editor->getHeight(), (int) (aspect * (float) (int) w));
    // The local host window is destroyed before the fixture, so the editor is detached from it
    // first.
    hostWindow.removeChildComponent (f.editor.get());
}

TEST (EditorSizing, ParentlessEditorInLiveSkipsTheLiveRule)
{
    EditorFixture f;
    f.editor->isLiveHost = true;
    // 642 is below 0.9 x 1080 = 972, so without a parent nothing cuts the requested width.
    f.editor->setSize (900, 642);
    EXPECT_EQ (f.editor->getWidth(), 900);
}

TEST (EditorSizing, WithoutAKnownDisplayOnlyTheAspectRatioApplies)
{
    EditorFixture f;
    f.displays.useNoDisplay();

    f.editor->setSize (3000, 100);
    EXPECT_EQ (f.editor->getWidth(), 3000);
    // trunc(0.7132 x 3000) = 2139, far above the requested 100, because the height always follows
    // the width.
    EXPECT_EQ (f.editor->getHeight(), (int) (aspect * 3000.0f));

    // Thirty ticks reach two check points, and neither refreshes while no display is known.
    for (int i = 0; i < 30; ++i)
        f.editor->displayDetailsTimerCallback();
    EXPECT_EQ (f.editor->retinaRefreshes, 0);
}

TEST (EditorSizing, ChecksTheDisplayOnEveryFifteenthTickAndRefreshesOnlyOnAChange)
{
    EditorFixture f;
    auto& e = *f.editor;

    // Ticks 1 to 14 only count; the first check comes on the fifteenth.
    for (int i = 0; i < 14; ++i)
        e.displayDetailsTimerCallback();
    EXPECT_EQ (e.retinaRefreshes, 0);

    // The first check always counts as a change (nothing was seen before).
    e.displayDetailsTimerCallback();
    EXPECT_EQ (e.retinaRefreshes, 1);
    EXPECT_EQ (e.scaleRefreshes, 1);
    EXPECT_FALSE (e.isRetina);
    // At scale 1 the recorded size equals the user area.
    EXPECT_EQ (e.lastDisplaySize, juce::Point<int> (1920, 1080));

    for (int i = 0; i < 15; ++i)
        e.displayDetailsTimerCallback();
    EXPECT_EQ (e.retinaRefreshes, 1);

    // Another scale: exactly one refresh at the next check, and none for the images' scale.
    f.displays.useSingleDisplay (1920, 1080, 2.0);
    // Two checks run here, but only the first sees the new scale, so the count rises by one.
    for (int i = 0; i < 30; ++i)
        e.displayDetailsTimerCallback();
    EXPECT_EQ (e.retinaRefreshes, 2);
    EXPECT_EQ (e.scaleRefreshes, 1);
    EXPECT_TRUE (e.isRetina);
    // The recorded size is the user area times the scale: 1920 x 2 = 3840.
    EXPECT_EQ (e.lastDisplaySize, juce::Point<int> (3840, 2160));

    f.displays.useSingleDisplay (1920, 1080, 1.0);
    for (int i = 0; i < 15; ++i)
        e.displayDetailsTimerCallback();
    EXPECT_EQ (e.retinaRefreshes, 3);
    // Going back to scale 1 refreshes once more on both counts.
    EXPECT_EQ (e.scaleRefreshes, 2);
}

TEST (EditorSizing, ScaleIsTheWidthOverTheDesignBitmap)
{
    EditorFixture f;
    // bitmapWidth is 2430 from the test editor's setBitmapSizeAndOffset, so 1000 wide gives about
    // 0.4115.
    EXPECT_DOUBLE_EQ (f.editor->getScale(), 1000.0 / 2430.0);
}

// Placement of a frame pop-up: body w x h plus the inset r of its quit button, centred
// horizontally and half an inset above the centre.
juce::Rectangle<float> framePopupBounds (float W, float H, float w, float h, float overhang = 0.5f, float offset = 5.0f)
{
    // Inset from the editor height. With H = 713, overhang 0.5 and offset 5: 11.05 + 5 = 16.05,
    // ceil 17, plus 1 gives r = 18.
    const auto r = std::ceil (0.031f * H * overhang + offset) + 1.0f;
    // The left edge reduces to W/2 - w/2, so the body is centred and the inset sticks out to the
    // right. For W = 1000, w = 800 and r = 18 this gives x = 100 and width 818.
    return { W / 2.0f + r / 2.0f - (w + r) / 2.0f, H / 2.0f - r / 2.0f - (h + r) / 2.0f, w + r, h + r };
}

struct AboutCase
{
    // Width set before the About window opens; the height is derived from it by the aspect ratio.
    int editorWidth;
    // Width the About body must take at that editor width.
    float expectedBodyWidth;
};

class AboutPlacement : public ::testing::TestWithParam<AboutCase>
{
};

TEST_P (AboutPlacement, BodyWidthFollowsTheMarginAndTheMaximum)
{
    EditorFixture f;
    auto& e = *f.editor;
    // At 1000 and 800 wide the derived heights stay under the 972 display limit, so the width is
    // kept.
    e.setSize (GetParam().editorWidth, (int) (aspect * (float) GetParam().editorWidth));
    const auto W = (float) e.getWidth(), H = (float) e.getHeight();

    click (e.burgerDropDownMenu.aboutButton);

    ASSERT_TRUE (e.aboutWindow.isVisible());
    // The About window's quit button overhangs by 0.62 of its side, 7 pixels out.
    const auto expected = framePopupBounds (W, H, GetParam().expectedBodyWidth, 0.67f * H, 0.62f, 7.0f);
    expectRect (floatBoundsOf (e.aboutWindow), expected);
    // The inset equals the frame's extra width r, since the frame is body plus r.
    EXPECT_FLOAT_EQ (e.aboutWindow.bodyInsetTop, expected.getWidth() - GetParam().expectedBodyWidth);
    EXPECT_FLOAT_EQ (e.aboutWindow.bodyInsetRight, e.aboutWindow.bodyInsetTop);
}

// 1000 wide: 0.9 x 1000 is not below 800, so 0.69 x 1000 = 690 is raised to 800.
// 800 wide: 0.9 x 800 = 720 is below 800 and is used.
INSTANTIATE_TEST_SUITE_P (Widths, AboutPlacement, ::testing::Values (AboutCase { 1000, 800.0f }, AboutCase { 800, 720.0f }));

TEST (FramePopupPlacement, GateWindowAt1000By713)
{
    EditorFixture f;
    auto& e = *f.editor;
    click (e.burgerDropDownMenu.gateButton);

    ASSERT_TRUE (e.gateSettingsWindow.isVisible());
    // The gate window's quit button overhangs by 0.65 of its side.
    expectRect (floatBoundsOf (e.gateSettingsWindow), framePopupBounds (1000.0f, 713.0f, 840.0f, 0.28f * 840.0f, 0.65f, 5.0f));
    EXPECT_FLOAT_EQ (e.gateSettingsWindow.contentProportion, 0.28f);
}

struct PreferencesCase
{
    // Names the instantiation in the test output.
    const char* label;
    int editorWidth;
    // False switches the processor's first input bus to mono before the editor is sized.
    bool stereoInput;
    float expectedContentWidth;
    // Rows counted across all sections of the settings page.
    int expectedRows; // "DSP quality:", "Input mode:" with a stereo input, "Show values:"
};

class PreferencesPlacement : public ::testing::TestWithParam<PreferencesCase>
{
};

// The window is sized from the page's rows each time it opens: content width 0.9 x the editor's,
// raised to max (0.6 x width, 800) from 800 on; each section n x (1.5 x 0.03 w + 5) +
// 0.6 x 0.03 w + 0.07 w high, plus 0.05 w; insets from the quit button's 0.62 overlap and 7 px offset.
TEST_P (PreferencesPlacement, WindowIsSizedFromThePagesRows)
{
    EditorFixture f;
    auto& e = *f.editor;
    if (! GetParam().stereoInput)
    {
        auto layout = f.processor->getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
        ASSERT_TRUE (f.processor->setBusesLayout (layout));
        // Lets any messages the layout change posted reach the editor before the window opens.
        dispatchPendingMessages();
    }
    const auto W = (float) GetParam().editorWidth;
    e.setSize (GetParam().editorWidth, (int) (aspect * W));
    const auto H = (float) e.getHeight();
    click (e.burgerDropDownMenu.settingsButton);
    ASSERT_TRUE (e.preferencesWindow.isVisible());

    const auto w = GetParam().expectedContentWidth;
    auto& page = e.preferencesWindow.getSettingsComponent();
    // Starts from the 0.05 w bottom margin.
    auto l = 0.05f * w;
    int totalRows = 0;
    for (auto* section : page.sections)
    {
        EXPECT_FLOAT_EQ (section->titleHeight, 0.03f * w);
        EXPECT_FLOAT_EQ (section->sideInset, 0.06f * w);
        EXPECT_FLOAT_EQ (section->boxTop, 0.07f * w);
        // For w = 800 a row is 1.5 x 24 + 5 = 41 and each section adds 14.4 + 56. Stereo gives 3 x
        // 41 + 2 x 70.4 + 40 = 303.8, mono 262.8.
        l += (float) section->getNumSettings() * (1.5f * 0.03f * w + 5.0f) + 0.6f * 0.03f * w + 0.07f * w;
        totalRows += section->getNumSettings();
    }
    EXPECT_EQ (totalRows, GetParam().expectedRows);
    // Mono removes only a row; both sections stay.
    EXPECT_EQ (page.sections.size(), 2);

    const auto expected = framePopupBounds (W, H, w, l, 0.62f, 7.0f);
    expectRect (floatBoundsOf (e.preferencesWindow), expected);
    // With H = 713: ceil(13.70 + 7) + 1 = 22.
    EXPECT_FLOAT_EQ (e.preferencesWindow.bodyInsetTop, std::ceil (0.031f * H * 0.62f + 7.0f) + 1.0f);
    EXPECT_FLOAT_EQ (e.preferencesWindow.bodyInsetRight, e.preferencesWindow.bodyInsetTop);
    // Stored as height over width of the content.
    EXPECT_FLOAT_EQ (e.preferencesWindow.contentProportion, l / w);

    // The content fills the body's width at the bottom; the page reaches 0.015 w above it.
    auto* content = e.preferencesWindow.preferences;
    EXPECT_NEAR (content->localFloatBounds.getWidth(), w, 1.0e-3f);
    EXPECT_NEAR (content->localFloatBounds.getHeight(), l, 1.0e-3f);
    EXPECT_NEAR (page.localFloatBounds.getHeight(), l + 0.015f * w, 1.0e-3f);
}

// 1000 wide: 900 is not below 800, and 800 is larger than 600. 800 wide: 720.
INSTANTIATE_TEST_SUITE_P (Widths, PreferencesPlacement,
                          ::testing::Values (PreferencesCase { "w1000_stereo", 1000, true, 800.0f, 3 },
                                             PreferencesCase { "w1000_mono", 1000, false, 800.0f, 2 },
                                             PreferencesCase { "w800_stereo", 800, true, 720.0f, 3 },
                                             PreferencesCase { "w800_mono", 800, false, 720.0f, 2 }),
                          [] (const auto& info) { return std::string (info.param.label); });

TEST (FramePopupPlacement, StereoInputMakesThePreferencesOneRowTaller)
{
    EditorFixture f;
    auto& e = *f.editor;
    click (e.burgerDropDownMenu.settingsButton);
    const auto stereoHeight = floatBoundsOf (e.preferencesWindow).getHeight();
    // Closes the open window, so that the next click reopens it and sizes it from the changed
    // rows.
    e.onVeilClicked();

    auto layout = f.processor->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (f.processor->setBusesLayout (layout));
    dispatchPendingMessages();
    click (e.burgerDropDownMenu.settingsButton);
    const auto monoHeight = floatBoundsOf (e.preferencesWindow).getHeight();

    // The fixture's default 1000-wide editor gives an 800-wide content area.
    const auto w = 800.0f;
    EXPECT_NEAR (stereoHeight - monoHeight, 1.5f * 0.03f * w + 5.0f, 1.0e-3f);
}

TEST (FramePopupPlacement, HiddenWindowsAreNotPlaced)
{
    EditorFixture f;
    auto& e = *f.editor;
    const auto before = e.aboutWindow.getBounds();
    // Resizing while the About window is hidden must leave its bounds untouched.
    e.setSize (1200, (int) (aspect * 1200.0f));
    EXPECT_EQ (e.aboutWindow.getBounds(), before);
}

TEST (PracticeToolPlacement, TunerButtonAt1000By713)
{
    EditorFixture f;
    const auto b = floatBoundsOf (f.editor->tunerButton);
    // 0.04328 x 713 = 30.859, a square button.
    const auto s = 0.04328f * 713.0f;
    EXPECT_NEAR (b.getWidth(), 30.86f, 0.005f);
    EXPECT_NEAR (b.getWidth(), s, 1.0e-3f);
    EXPECT_NEAR (b.getHeight(), s, 1.0e-3f);
    EXPECT_NEAR (b.getCentreX(), 854.0f, 1.0e-3f);
    // 0.946 x 713 = 674.498, hence the wider tolerance against 674.5.
    EXPECT_NEAR (b.getCentreY(), 674.5f, 5.0e-3f);
    EXPECT_NEAR (b.getCentreY(), 0.946f * 713.0f, 1.0e-3f);
}

TEST (PracticeToolPlacement, StandaloneButtonsSitOnTheButtonRow)
{
    EditorFixture f (juce::AudioProcessor::wrapperType_Standalone);
    auto& e = *f.editor;
    const auto W = 1000.0f, H = 713.0f;
    const auto centre = 0.946f * H;

    const auto s = 0.0342f * H;
    // The recording row sits 0.005 H below the metronome's centre line.
    const auto c = centre + 0.005f * H;
    // 1.3545 is half of 2.709, so the 2.709 s wide button is centred on 0.69 W.
    const auto x = 0.69f * W - 1.3545f * s;
    expectRect (floatBoundsOf (e.startRecordingButton), { x, c - s / 2.0f, 2.709f * s, s });
    // Start and stop share one place; only one of them is meant to be shown at a time.
    expectRect (floatBoundsOf (e.stopRecordingButton), { x, c - s / 2.0f, 2.709f * s, s });
    const auto fs = 0.0336f * H;
    expectRect (floatBoundsOf (e.recordingFolderButton), { 0.762f * W - 0.6535f * fs, c - fs / 2.0f, 1.307f * fs, fs });
    const auto d = 0.443f * s;
    // The indicator is centred in the s-wide square at the start button's left end.
    expectRect (floatBoundsOf (e.recRedCircleIndicator), { x + (s - d) / 2.0f, c - d / 2.0f, d, d });
    const auto m = 0.04763f * H;
    // Centred on 0.809 W (0.465 is half of 0.93) and on the metronome's own centre line, not the
    // lower recording row.
    expectRect (floatBoundsOf (e.metronomeButton), { 0.809f * W - 0.465f * m, centre - m / 2.0f, 0.93f * m, m });
}

TEST (PracticeToolPlacement, TunerAndMetronomePopupsAreFramePopups)
{
    EditorFixture f (juce::AudioProcessor::wrapperType_Standalone);
    auto& e = *f.editor;
    const auto W = 1000.0f, H = 713.0f;

    const auto tw = 0.957f * W;
    // The tuner body is 0.957 W wide and 0.317 of that tall, with a 0.45 overhang and a 4-pixel
    // offset.
    expectRect (floatBoundsOf (e.tunerPopupWindow), framePopupBounds (W, H, tw, 0.317f * tw, 0.45f, 4.0f));

    const auto mw = 0.935f * W, mh = 0.272f * mw;
    expectRect (floatBoundsOf (e.metronomePopupWindow), framePopupBounds (W, H, mw, mh, 0.64f, 7.0f));
    const auto trw = 0.785f * mw, trh = 0.52f * mh;
    // The trainer is not a frame pop-up: it has no inset and is centred horizontally, with its
    // centre at 0.457 H.
    expectRect (floatBoundsOf (e.metronomeTrainerPopupWindow), { W / 2.0f - trw / 2.0f, 0.457f * H - trh / 2.0f, trw, trh });
}
} // namespace
