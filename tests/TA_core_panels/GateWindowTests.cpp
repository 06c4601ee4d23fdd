/*
 * Unit tests for the gate settings page: its threshold scale, reset button, mode and on/off
 * switches, level meter, value label, layout, accessibility texts and enabled state. Most tests
 * build a GatePage, which binds a fresh page to a real processor's parameter state. Changes are
 * then driven either through the parameters or through the widgets' own mouse handlers. A
 * HostRecord attached to one parameter captures the begin, value and end calls the host would see,
 * so gestures can be checked. Some tests instead use a full editor fixture to check how the editor
 * feeds and opens the page.
 */
#include "PanelTestSupport.h"

#include <BareProcessor.h>

namespace
{
using namespace ta::paneltest;

// The gate page on the product's own parameters, in a parent of an editor's size.
struct GatePage
{
    // Gate-Enable is written before the page exists, so the page's constructor sees the requested
    // state. The page is placed at 80,240 with size 840x235.2 inside a 1000x713 parent, so layout
    // tests have real float bounds to measure.
    explicit GatePage (bool gateOn = true)
    {
        set ("Gate-Enable", gateOn ? 1.0f : 0.0f);
        page = std::make_unique<TAGateSettingsComponent> (processor.getParameterState());
        parent.setSize (1000, 713);
        parent.addAndMakeVisible (*page);
        page->setBoundsFloat (80.0f, 240.0f, 840.0f, 235.2f);
    }

    // Dereferences the state's lookup directly, so each id used here must exist in the processor's
    // layout.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.getParameterState().getParameter (id); }
    // Takes a value in the parameter's own units, such as dB, and normalises it with the
    // parameter's range before notifying the host. For example, -60 on the threshold becomes 0.5.
    void set (const char* id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); }
    // The reverse of set: reads the normalised value and maps it back to real units.
    float get (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    // Declared before parent and page, so it is destroyed after them. The page is built from this
    // processor's parameter state and must not outlive it.
    TorvaneProcessor processor;
    juce::Component parent;
    std::unique_ptr<TAGateSettingsComponent> page;
};

// The skew is chosen so that -60 dB, taken as a fraction of the -127..+20 range, lands at
// proportion 0.5. -60 is 67/147 ≈ 0.4558 of the way up, and ln(0.4558) ≈ -0.7857, so skew =
// 0.6931/0.7857 ≈ 0.8822. Raising 0.4558 to 0.8822 then gives exactly 0.5.
TEST (GateScale, MinusSixtyDecibelsSitsAtTheMiddle)
{
    const auto skew = -std::log (2.0) / std::log ((-60.0 + 127.0) / (20.0 + 127.0));
    EXPECT_NEAR (ta::gate::thresholdSkew(), skew, 1.0e-6);
    EXPECT_NEAR (ta::gate::thresholdSkew(), 0.882158, 1.0e-5);
    EXPECT_NEAR (ta::gate::proportionOfThreshold (-60.0f), 0.5f, 1.0e-6f);

    struct Case
    {
        float dB, proportion;
    };
    // Values outside -127..+20 clamp to 0 and 1. Inside the range the proportion is
    // ((dB+127)/147)^skew. For example, -100 gives (27/147)^0.882 ≈ 0.224, and 0 dB gives
    // (127/147)^0.882 ≈ 0.879.
    const Case cases[] = { { -127.0f, 0.0f }, { -300.0f, 0.0f }, { 20.0f, 1.0f }, { 45.0f, 1.0f },
                           { -100.0f, (float) std::pow (27.0 / 147.0, skew) }, { 0.0f, (float) std::pow (127.0 / 147.0, skew) } };
    for (const auto& c : cases)
        EXPECT_NEAR (ta::gate::proportionOfThreshold (c.dB), c.proportion, 1.0e-6f) << c.dB;

    // The slider, bound to the parameter, uses the same scale.
    GatePage g;
    // The slider's own proportion must match the free function at these values, including a
    // half-dB step, so the drawn track agrees with the parameter's range.
    for (const float dB : { -127.0f, -100.0f, -60.0f, -30.5f, 0.0f, 20.0f })
        EXPECT_NEAR (g.page->thresholdSlider.valueToProportionOfLength (dB), ta::gate::proportionOfThreshold (dB), 1.0e-5f) << dB;
}

// Runs once per starting threshold. This covers both ends of the range, a half-dB value and the
// default itself.
TEST (GateReset, BringsTheThresholdBackToMinusSixtyAsOneHostGesture)
{
    for (const float start : { -127.0f, -80.5f, -60.0f, -12.0f, 20.0f })
    {
        GatePage g;
        g.set ("Gate-Threshold", start);
        HostRecord host (g.parameter ("Gate-Threshold"));

        g.page->resetButton.onClick();
        EXPECT_FLOAT_EQ (g.get ("Gate-Threshold"), -60.0f) << start;
        EXPECT_DOUBLE_EQ (g.page->thresholdSlider.getValue(), -60.0);
        // When the threshold already sits at -60, the reset still opens and closes a gesture but
        // reports no value change in between. From any other start, exactly one value change sits
        // inside a single begin/end pair.
        const std::vector<std::string> expected = start == -60.0f ? std::vector<std::string> { "begin", "end" }
                                                                  : std::vector<std::string> { "begin", "value", "end" };
        EXPECT_EQ (host.events, expected) << start;
    }
}

// Presses at the slider's horizontal centre, where the default -60 sits, then drags right to 80%
// of the width and releases. The host must see a single gesture that encloses every value change,
// and the threshold must end above -60.
TEST (GateThreshold, ADragReachesTheHostAsOneGesture)
{
    GatePage g;
    auto& slider = g.page->thresholdSlider;
    HostRecord host (g.parameter ("Gate-Threshold"));

    // Every event keeps the press point as its origin and stays on the vertical middle, so only
    // the x position changes between drag steps.
    const auto y = 0.5f * (float) slider.getHeight();
    const juce::Point<float> down { 0.5f * (float) slider.getWidth(), y };
    slider.mouseDown (mouseEventOn (slider, down, down));
    for (const float x : { 0.6f, 0.7f, 0.8f })
        slider.mouseDrag (mouseEventOn (slider, { x * (float) slider.getWidth(), y }, down));
    slider.mouseUp (mouseEventOn (slider, { 0.8f * (float) slider.getWidth(), y }, down));

    ASSERT_GE (host.events.size(), 3u);
    EXPECT_EQ (host.events.front(), "begin");
    EXPECT_EQ (host.events.back(), "end");
    EXPECT_EQ (std::count (host.events.begin(), host.events.end(), "begin"), 1);
    EXPECT_EQ (std::count (host.events.begin(), host.events.end(), "end"), 1);
    EXPECT_GT (g.get ("Gate-Threshold"), -60.0f);
}

TEST (GateReset, TooltipShowsOnlyWhileThePointerIsOverTheButton)
{
    GatePage g;
    auto& p = *g.page;
    EXPECT_FALSE (p.resetTooltip.isVisible());
    EXPECT_EQ (p.resetTooltip.text, "Reset gate");
    p.resetButton.mouseEnter (mouseEventOn (p.resetButton, {}, {}));
    EXPECT_TRUE (p.resetTooltip.isVisible());
    p.resetButton.mouseExit (mouseEventOn (p.resetButton, {}, {}));
    EXPECT_FALSE (p.resetTooltip.isVisible());
}

// Each case presses at x=2 and releases after moving a fraction of the switch's width. A move of
// up to 4% still counts as a click, while 5% or more counts as a drag and does not toggle. A held
// Alt or Ctrl/Command, or a disabled switch, also blocks the toggle.
TEST (GateSwitch, AClickTogglesOnlyWhenItIsAPlainShortClick)
{
    const juce::ModifierKeys none (juce::ModifierKeys::leftButtonModifier);
    struct Case
    {
        const char* label;
        juce::ModifierKeys mods;
        float moveFraction; // of the switch's width, between press and release
        bool enabled;
        bool toggles;
    };
    const Case cases[] = {
        { "plain click", none, 0.0f, true, true },
        { "a little movement", none, 0.04f, true, true },
        { "five percent", none, 0.05f, true, false },
        { "a drag", none, 0.3f, true, false },
        { "Alt held", none.withFlags (juce::ModifierKeys::altModifier), 0.0f, true, false },
        { "Ctrl held (Command on this system)", none.withFlags (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::commandModifier), 0.0f,
          true, false },
        { "switch disabled", none, 0.0f, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        GatePage g;
        auto& sw = g.page->modeSwitch;
        // Set before the HostRecord attaches and before the press, so a disabled switch sees the
        // whole gesture while disabled.
        sw.setEnabled (c.enabled);
        HostRecord host (g.parameter ("Gate-Mode"));
        const auto before = sw.getValue();

        const juce::Point<float> down { 2.0f, 0.5f * (float) sw.getHeight() };
        const auto up = down + juce::Point<float> (c.moveFraction * sw.localFloatBounds.getWidth(), 0.0f);
        sw.mouseDown (mouseEventOn (sw, down, down, c.mods));
        sw.mouseUp (mouseEventOn (sw, up, down, c.mods));
        // Runs queued messages so that any posted change has landed before the value is checked.
        dispatchPendingMessages();

        // Toggling cases must flip both the widget and the parameter. Non-toggling cases with a
        // small move must leave both unchanged. Drags of 5% or more are not checked for value
        // here, only for balanced gestures below.
        if (c.toggles)
        {
            EXPECT_EQ (sw.getValue(), 1.0 - before);
            EXPECT_FLOAT_EQ (g.get ("Gate-Mode"), (float) (1.0 - before));
        }
        else if (c.moveFraction < 0.05f)
        {
            EXPECT_EQ (sw.getValue(), before);
            EXPECT_FLOAT_EQ (g.get ("Gate-Mode"), (float) before);
        }

        // Whatever happened, every gesture the press began has ended.
        const auto begins = std::count (host.events.begin(), host.events.end(), "begin");
        const auto ends = std::count (host.events.begin(), host.events.end(), "end");
        EXPECT_EQ (begins, ends);
    }
}

// A double-click on the on/off switch must not return it to a default value. Both switches must
// report that the double-click return feature is off.
TEST (GateSwitch, DoubleClickDoesNotResetIt)
{
    GatePage g;
    auto& sw = g.page->onOffSwitch;
    ASSERT_EQ (sw.getValue(), 1.0);
    // The final argument is passed to the helper alongside the left-button modifier to build the
    // double-click event.
    sw.mouseDoubleClick (mouseEventOn (sw, {}, {}, juce::ModifierKeys::leftButtonModifier, 2));
    dispatchPendingMessages();
    EXPECT_EQ (sw.getValue(), 1.0);
    EXPECT_FLOAT_EQ (g.get ("Gate-Enable"), 1.0f);
    EXPECT_FALSE (sw.isDoubleClickReturnEnabled());
    EXPECT_FALSE (g.page->modeSwitch.isDoubleClickReturnEnabled());
}

// With the gate off, the threshold slider and mode switch are disabled and the meter is inactive.
// The soft and hard labels take a different colour entry. The on/off switch and the reset button
// stay enabled either way, so the gate can be switched back on and reset.
TEST (GateEnabledState, TheGateOffDisablesThresholdModeAndMeter)
{
    juce::SharedResourcePointer<TAColors> colours;
    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on ? "gate on" : "gate off");
        GatePage g (on);
        auto& p = *g.page;
        EXPECT_EQ (p.onOffSwitch.getValue(), on ? 1.0 : 0.0);
        EXPECT_EQ (p.thresholdSlider.isEnabled(), on);
        EXPECT_EQ (p.modeSwitch.isEnabled(), on);
        EXPECT_EQ (p.levelMeter.isActive, on);
        EXPECT_EQ (p.softLabel.findColour (juce::Label::textColourId), (*colours)[on ? 11 : 13]);
        EXPECT_EQ (p.hardLabel.findColour (juce::Label::textColourId), (*colours)[on ? 11 : 13]);
        EXPECT_TRUE (p.onOffSwitch.isEnabled());
        EXPECT_TRUE (p.resetButton.isEnabled());

        // The meter ignores levels and clips while the gate is off.
        p.levelMeter.update (0.5f, true, 1000);
        // An inactive meter keeps its level at 0 and its clip lamp off even when fed a peak of 0.5
        // with a clip.
        EXPECT_EQ (p.levelMeter.level, on ? 0.5f : 0.0f);
        EXPECT_EQ (p.levelMeter.isClipping, on);
    }
}

// A host-side parameter change moves the switch at once. The enabled state of the other widgets
// follows only when the listener's timer callback runs, which is called directly here instead of
// waiting for the timer.
TEST (GateEnabledState, FollowsTheHostSwitchingTheGate)
{
    GatePage g (true);
    auto& p = *g.page;
    ASSERT_NE (p.enableListener, nullptr);

    g.set ("Gate-Enable", 0.0f); // e.g. automation, or a loaded project
    EXPECT_EQ (p.onOffSwitch.getValue(), 0.0);
    p.enableListener->timerCallback();
    EXPECT_FALSE (p.thresholdSlider.isEnabled());
    EXPECT_FALSE (p.levelMeter.isActive);

    g.set ("Gate-Enable", 1.0f);
    p.enableListener->timerCallback();
    EXPECT_TRUE (p.thresholdSlider.isEnabled());
    EXPECT_TRUE (p.modeSwitch.isEnabled());
    EXPECT_TRUE (p.levelMeter.isActive);
}

// The level falls by a factor of 0.95 on each update, regardless of the elapsed time, unless the
// new peak is higher. At 33 ms, 0.46 beats 0.475 × 0.95 = 0.451, so it is taken as the new peak.
// At 50 ms, 0.40 loses to 0.46 × 0.95 = 0.437. The clip lamp stays lit while fewer than 2000 ms
// have passed since the last clip. From the clip at 100 ms, it is still lit at 2099 ms (1999 ms
// elapsed) and goes out at 2100 ms. The clip at 4500 ms keeps it lit until 6500 ms.
TEST (GateMeter, FallsByFivePercentAndHoldsTheClipLampTwoSeconds)
{
    struct Step
    {
        juce::int64 now;
        float peak;
        bool clipped;
        float level;
        bool lit;
    };
    const Step steps[] = {
        { 0, 0.5f, false, 0.5f, false },
        { 16, 0.0f, false, 0.475f, false },
        { 33, 0.46f, false, 0.46f, false },          // above the fall: the new peak
        { 50, 0.40f, false, 0.46f * 0.95f, false },  // below it: the fall
        { 100, 1.0f, true, 1.0f, true },             // a clip lights the lamp
        { 2099, 0.0f, false, 0.95f, true },          // still lit a moment before 2000 ms
        { 2100, 0.0f, false, 0.95f * 0.95f, false }, // out at 2000 ms
        { 3000, 0.0f, true, 0.95f * 0.95f * 0.95f, true },
        { 4500, 0.0f, true, 0.95f * 0.95f * 0.95f * 0.95f, true }, // a later clip restarts the hold
        { 6000, 0.0f, false, 0.95f * 0.95f * 0.95f * 0.95f * 0.95f, true },
        { 6500, 0.0f, false, 0.95f * 0.95f * 0.95f * 0.95f * 0.95f * 0.95f, false },
    };

    TAGateLevelMeter meter (true);
    for (const auto& s : steps)
    {
        meter.update (s.peak, s.clipped, s.now);
        EXPECT_NEAR (meter.level, s.level, 1.0e-6f) << "at " << s.now << " ms";
        EXPECT_EQ (meter.isClipping, s.lit) << "at " << s.now << " ms";
    }
}

// The lamp goes out at 2000 ms because the clip at 1500 ms was ignored. Had that clip counted,
// clipTime would be 1500 and the lamp would stay lit until 3500 ms.
TEST (GateMeter, AClipWhileTheGateIsOffDoesNotCount)
{
    TAGateLevelMeter meter (true);
    meter.update (1.0f, true, 0);
    meter.isActive = false;
    meter.update (1.0f, true, 1500); // ignored
    meter.isActive = true;
    meter.update (0.0f, false, 2000);
    EXPECT_FALSE (meter.isClipping);
    EXPECT_EQ (meter.clipTime, 0);
}

// Converts a linear peak to dB and places it on the threshold scale. Zero and negative peaks map
// to 0. 1e-7 is -140 dB, below the -127 floor, so it clamps to 0. A peak of 0.001 is -60 dB and
// maps to 0.5. A peak of 10 is +20 dB and maps to 1.
TEST (GateMeter, BarCoversTheThresholdScale)
{
    struct Case
    {
        float peak, proportion;
    };
    const Case cases[] = {
        { 0.0f, 0.0f },
        { -0.5f, 0.0f },
        { 1.0e-7f, 0.0f },                                                // -140 dB
        { std::pow (10.0f, -127.0f / 20.0f), 0.0f },                      // the scale's bottom
        { std::pow (10.0f, -60.0f / 20.0f), 0.5f },                       // under the default threshold
        { 1.0f, ta::gate::proportionOfThreshold (0.0f) },
        { 10.0f, 1.0f },                                                  // +20 dB
        { 1000.0f, 1.0f },                                                // beyond the top
    };
    for (const auto& c : cases)
        EXPECT_NEAR (TAGateLevelMeter::proportionOfLevel (c.peak), c.proportion, 1.0e-4f) << c.peak;
}

// The fifth argument of setMeterLevels is the gate peak under test; the other four are zero here.
// Each call reads and clears the processor's post-gate clip flag, whether or not the meter accepts
// the clip.
TEST (GateMeter, TheEditorFeedsItThePostGatePeakAndClipOnTheMessageThread)
{
    ProductEditor p;
    auto& e = *p.editor;
    auto& meter = e.gateSettingsWindow.getGateSettingsComponent().levelMeter;
    ASSERT_TRUE (meter.isActive);

    p.processor->postGateClip.store (true);
    e.setMeterLevels (0.0f, 0.0f, 0.0f, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ (meter.level, 0.25f);
    EXPECT_TRUE (meter.isClipping);
    EXPECT_FALSE (p.processor->postGateClip.load()); // consumed

    // With the gate off the flag is still consumed, but the lamp stays as it was.
    p.set ("Gate-Enable", 0.0f);
    // The timer callback is run directly so that the meter becomes inactive before the next feed.
    e.gateSettingsWindow.getGateSettingsComponent().enableListener->timerCallback();
    meter.isClipping = false;
    p.processor->postGateClip.store (true);
    e.setMeterLevels (0.0f, 0.0f, 0.0f, 0.0f, 0.9f);
    // While the gate is off, the 0.9 peak is ignored and the level stays at the earlier 0.25.
    EXPECT_FLOAT_EQ (meter.level, 0.25f);
    EXPECT_FALSE (meter.isClipping);
    EXPECT_FALSE (p.processor->postGateClip.load());
}

// The shown value is the floor of the threshold, so negative half-dB values round away from zero:
// -60.5 shows "-61" and -0.5 shows "-1", while 0.5 shows "0".
TEST (GateValueLabel, ShowsTheThresholdRoundedDown)
{
    struct Case
    {
        float dB;
        const char* shown;
    };
    const Case cases[] = { { -60.5f, "-61" }, { -60.0f, "-60" }, { -0.5f, "-1" }, { 0.5f, "0" },
                           { 20.0f, "20" },   { -127.0f, "-127" }, { -10.0f, "-10" } };

    GatePage g;
    auto& p = *g.page;
    // The slider writes into the page's own value label. That label starts hidden and is only
    // filled in when updateValueLabel runs.
    ASSERT_EQ (p.thresholdSlider.valueLabel, &p.valueLabel);
    EXPECT_FALSE (p.valueLabel.isVisible());
    for (const auto& c : cases)
    {
        g.set ("Gate-Threshold", c.dB);
        p.thresholdSlider.updateValueLabel();
        EXPECT_EQ (p.valueLabel.valueText, c.shown) << c.dB;
    }
}

// The tip position is computed the way the slider lays out its track. The track is inset by half
// of t = 0.55 × height at each end, and at -60 (proportion 0.5) the tip is x + t/2 + (width −
// t)/2, which is simply the slider's centre. The reset button must sit right under that point and
// below the slider.
TEST (GateLayout, PointerTipAtMinusSixtyIsRightAboveTheResetButton)
{
    GatePage g;
    auto& p = *g.page;
    g.set ("Gate-Threshold", -60.0f);

    const auto slider = ta::test::floatBoundsOf (p.thresholdSlider);
    const auto t = 0.55f * slider.getHeight();
    const auto tipX = slider.getX() + 0.5f * t + 0.5f * (slider.getWidth() - t);
    const auto reset = ta::test::floatBoundsOf (p.resetButton);
    EXPECT_NEAR (tipX, reset.getCentreX(), 1.0e-3f);
    EXPECT_NEAR (tipX, slider.getCentreX(), 1.0e-3f);
    EXPECT_GT (reset.getY(), slider.getBottom());

    // The tooltip sits to the left of the button, centred on it.
    const auto tip = ta::test::floatBoundsOf (p.resetTooltip);
    EXPECT_LT (tip.getRight(), reset.getX());
    EXPECT_NEAR (tip.getCentreY(), reset.getCentreY(), 1.0e-3f);

    // The value box is centred over the pointer.
    p.thresholdSlider.placeValueLabel();
    const auto box = ta::test::floatBoundsOf (p.valueLabel);
    EXPECT_NEAR (box.getCentreX(), tipX, 1.0e-3f);
    EXPECT_NEAR (box.getBottom(), (float) p.thresholdSlider.getY() + 0.2f * slider.getHeight() - p.valueLabel.labelGap, 1.0e-3f);
}

// The gap to the left of the Off label must equal the gap to the right of the Hard label. Each
// label and switch is centred vertically at 40% of the page's height.
TEST (GateLayout, SwitchRowIsCentred)
{
    GatePage g;
    auto& p = *g.page;
    const auto b = p.localFloatBounds;
    const auto left = ta::test::floatBoundsOf (p.offLabel), right = ta::test::floatBoundsOf (p.hardLabel);
    EXPECT_NEAR (left.getX() - (b.getX() + 0.0f), (b.getRight() - right.getRight()), 1.0e-3f);
    for (juce::Component* c : { (juce::Component*) &p.offLabel, (juce::Component*) &p.onLabel, (juce::Component*) &p.softLabel,
                                (juce::Component*) &p.hardLabel, (juce::Component*) &p.onOffSwitch, (juce::Component*) &p.modeSwitch })
    {
        // Each widget is measured through its own float positioner. This requires every component
        // in the list to be a FloatPrecisionPositioner.
        const auto r = ta::test::floatBoundsOf (*c, dynamic_cast<FloatPrecisionPositioner&> (*c));
        EXPECT_NEAR (r.getCentreY(), b.getY() + 0.4f * b.getHeight(), 1.0e-3f) << c->getName();
    }
}

// Checks the popup wrapper's fixed settings and that its content is the gate page. It then checks
// the name, description and help text of each control and the texts of the five labels.
TEST (GateWindow, WrapperSettingsAndAccessibilityTexts)
{
    TorvaneProcessor processor;
    TAGateSettingsWindow window (processor.getParameterState());
    EXPECT_FLOAT_EQ (window.contentProportion, 0.28f);
    EXPECT_FALSE (window.drawFrame);
    EXPECT_FLOAT_EQ (window.quitButtonOffset, 5.0f);
    EXPECT_FLOAT_EQ (window.quitButtonOverhang, 0.65f);
    EXPECT_EQ (window.getContent(), &window.getGateSettingsComponent());

    auto& p = window.getGateSettingsComponent();
    struct Row
    {
        juce::Component* widget;
        const char *name, *description, *help;
    };
    const Row rows[] = {
        { &p.onOffSwitch, "Gate On/Off", "Toggle gate on/off", "Switches the input gate on or off" },
        { &p.modeSwitch, "Gate Mode", "Toggle gate mode", "Switches the gate between Soft and Hard mode" },
        { &p.thresholdSlider, "Gate Threshold", "Gate Threshold value",
          "Set at which point the gate is activated. Left is more relaxed, right is more aggressive." },
        { &p.resetButton, "Gate Reset", "Reset gate to default", "Resets the gate threshold to factory setting." },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (r.widget->getName(), r.name);
        EXPECT_EQ (r.widget->getDescription(), r.description);
        EXPECT_EQ (r.widget->getHelpText(), r.help);
    }

    juce::StringArray texts;
    for (auto* label : { &p.titleLabel, &p.offLabel, &p.onLabel, &p.softLabel, &p.hardLabel })
        texts.add (label->getText());
    EXPECT_EQ (texts, juce::StringArray ({ "Gate settings", "Off", "On", "Soft", "Hard" }));

    // The order the children are stacked in, bottom to top.
    const std::vector<juce::Component*> order { &p.titleLabel, &p.offLabel,   &p.onLabel,         &p.onOffSwitch, &p.softLabel,   &p.hardLabel,
                                                &p.modeSwitch, &p.levelMeter, &p.thresholdSlider, &p.valueLabel,  &p.resetButton, &p.resetTooltip };
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ (p.getIndexOfChildComponent (order[i]), (int) i);
}

// The state here holds only the threshold, with the same -127..+20 range, 0.5 step and skew, and
// no Gate-Enable or Gate-Mode parameter. The page must then create no enable listener, start the
// on/off switch at 0 and still let a click toggle it locally. An explicit updateEnabledState call
// then enables the slider.
TEST (GateWindow, MissingSwitchParametersLeaveTheSwitchesLocal)
{
    ta::test::BareProcessor processor;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Gate-Threshold", 1 }, "Gate-Threshold",
                                                             juce::NormalisableRange<float> (-127.0f, 20.0f, 0.5f, ta::gate::thresholdSkew()), -60.0f));
    juce::AudioProcessorValueTreeState state (processor, nullptr, "PARAMETERS", std::move (layout));

    TAGateSettingsComponent page (state);
    EXPECT_EQ (page.enableListener, nullptr);
    EXPECT_EQ (page.onOffSwitch.getValue(), 0.0);
    page.setBoundsFloat (0.0f, 0.0f, 840.0f, 235.0f);
    auto& sw = page.onOffSwitch;
    const juce::Point<float> at { 2.0f, 2.0f };
    sw.mouseDown (mouseEventOn (sw, at, at));
    sw.mouseUp (mouseEventOn (sw, at, at));
    dispatchPendingMessages();
    EXPECT_EQ (sw.getValue(), 1.0);
    page.updateEnabledState();
    EXPECT_TRUE (page.thresholdSlider.isEnabled());
}

// The switch is changed without notification, so no listener has reacted yet. Opening the window
// must recompute the enabled state itself: the slider becomes disabled and the meter inactive.
TEST (GateWindow, OpeningRefreshesTheEnabledState)
{
    ta::test::EditorFixture f;
    auto& e = *f.editor;
    auto& gate = e.gateSettingsWindow.getGateSettingsComponent();

    // Changed behind the page's back (no listener tick yet): opening catches up.
    gate.onOffSwitch.setValue (0.0, juce::dontSendNotification);
    e.openGateSettingsWindow();
    EXPECT_FALSE (gate.thresholdSlider.isEnabled());
    EXPECT_FALSE (gate.levelMeter.isActive);
    e.closeGateSettingsWindow();
}
} // namespace
