/*
 * Exercises the full amp editor on a live processor. It covers the editor's size for each plugin
 * wrapper and its resize limits, and how the loaded face binds to parameters. It also covers the
 * power fade and lamp frames, meters driven by the GUI state tree, clip-lamp hold times, and
 * updates arriving from other threads. The remaining tests cover overlay geometry at 1000 × 713,
 * the value-popup setting, accessibility, log lines and the shared look-and-feel. Most tests go
 * through OpenEditor, which stops the editor's timer so each timerCallback or
 * deliverParameterChanges call is one explicit step. dispatchPendingMessages stands in for the
 * message loop between a change and its check.
 */
#include "EditorTestSupport.h"
#include "TestLogCapture.h"

using namespace editortest;
using W = juce::AudioProcessor::WrapperType;

TEST (AmpEditor, OpensAtTheWrappersSize)
{
    struct Case
    {
        W wrapper;
        int width, height;
    };
    // VST3 opens 903 wide and the standalone 1000 wide. The heights are truncated from the
    // 0.71316874 ratio: 903 × 0.71316874 ≈ 643.99 becomes 643, and 1000 gives 713.
    for (const auto& c : { Case { W::wrapperType_VST3, 903, 643 }, Case { W::wrapperType_Standalone, 1000, 713 } })
    {
        OpenEditor e (c.wrapper);
        ASSERT_NE (e.editor, nullptr);
        EXPECT_EQ (e.editor->getWidth(), c.width);
        EXPECT_EQ (e.editor->getHeight(), c.height);
        EXPECT_FLOAT_EQ (e.editor->aspectRatio, 0.71316874f);
        EXPECT_EQ (e.editor->bitmapWidth, 2430);
        EXPECT_TRUE (e.editor->isResizable());
        auto* limits = e.editor->getConstrainer();
        ASSERT_NE (limits, nullptr);
        // Limits run from 502 to ten times that, 5020. The heights, 358 and 3580, follow from the
        // same ratio.
        EXPECT_EQ (limits->getMinimumWidth(), 502);
        EXPECT_EQ (limits->getMaximumWidth(), 5020);
        EXPECT_EQ (limits->getMinimumHeight(), 358);
        EXPECT_EQ (limits->getMaximumHeight(), 3580);
        // The opened width is written back to uiWidth, which the next test shows is read when an
        // editor opens.
        EXPECT_EQ (e.processor->uiWidth.load(), c.width);
    }
}

TEST (AmpEditor, ASavedWidthTooTallForTheDisplayIsReduced)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    // The cap is 90 percent of the primary display's usable height, and the expected width is
    // derived back through the ratio. The numbers therefore depend on the display of the machine
    // running the test.
    const auto limit = 0.9f * (float) display->userArea.getHeight();
    const auto expectedWidth = (int) (limit / 0.71316874f);

    TorvaneProcessor processor;
    // A saved width of 5000 would need a height of about 3566, which the test expects to exceed
    // the cap.
    processor.uiWidth.store (5000);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    EXPECT_EQ (editor->getWidth(), expectedWidth);
    EXPECT_EQ (editor->getHeight(), (int) ((float) expectedWidth * 0.71316874f));
    EXPECT_LE ((float) editor->getHeight(), limit);
}

TEST (AmpEditor, LayoutPassStoresTheWidth)
{
    OpenEditor e;
    // setSize runs the layout pass. That pass stores the width in the processor and sizes the
    // face's root to the whole editor.
    e.editor->setSize (1215, 866);
    EXPECT_EQ (e.processor->uiWidth.load(), 1215);
    EXPECT_EQ (e.processor->uiRootComponent.getBounds(), juce::Rectangle<int> (0, 0, 1215, 866));
}

TEST (AmpEditor, FindsAndBindsTheFace)
{
    OpenEditor e;
    auto& root = e.processor->uiRootComponent;
    // The root belongs to the processor and sits at child index 0 of the editor, so every
    // editor-owned overlay is drawn above it.
    EXPECT_EQ (root.getParentComponent(), e.editor.get());
    EXPECT_EQ (e.editor->getIndexOfChildComponent (&root), 0); // at the back
    EXPECT_FALSE (e.editor->mainKnob.isVisible());
    EXPECT_FALSE (e.editor->backgroundImage.isVisible());

    // Binding is checked both ways. Moving the dial writes the parameter at once, while a
    // parameter change reaches the dial only after queued messages run.
    auto* dial = dynamic_cast<juce::Slider*> (e.face ("Gain Dial"));
    ASSERT_NE (dial, nullptr);
    dial->setValue (7.5, juce::sendNotificationSync);
    EXPECT_NEAR (e.processor->getParameterState().getRawParameterValue ("Amp-Gain")->load(), 7.5f, 1.0e-4f);

    e.set ("Amp-Gain", 2.0f);
    dispatchPendingMessages();
    EXPECT_NEAR (dial->getValue(), 2.0, 1.0e-4);

    auto* power = dynamic_cast<juce::Slider*> (e.face ("Power Switch"));
    ASSERT_NE (power, nullptr);
    e.set ("Bypass", 0.0f);
    dispatchPendingMessages();
    EXPECT_EQ (power->getValue(), 0.0);

    auto* channel = dynamic_cast<juce::Button*> (e.face ("Channel Toggle"));
    auto* pedal = dynamic_cast<juce::Button*> (e.face ("Pedal Toggle"));
    ASSERT_NE (channel, nullptr);
    ASSERT_NE (pedal, nullptr);
    // Toggles are flipped synchronously, and each parameter reads above 0.5 exactly when its
    // toggle is on.
    channel->setToggleState (! channel->getToggleState(), juce::sendNotificationSync);
    EXPECT_EQ (e.parameter ("Channel").getValue() > 0.5f, channel->getToggleState());
    pedal->setToggleState (! pedal->getToggleState(), juce::sendNotificationSync);
    EXPECT_EQ (e.parameter ("Pedal").getValue() > 0.5f, pedal->getToggleState());

    // The editor's handles resolve to the same components that the loader finds by name.
    EXPECT_EQ (e.editor->powerSwitch.getComponent(), power);
    EXPECT_EQ (e.editor->powerLed.getComponent(), e.face ("SwitchBackgroundOn"));
    EXPECT_EQ (e.editor->topBackground.getComponent(), e.face ("TopBackgroundOn"));
    EXPECT_EQ (e.editor->pedalLamp, e.face ("Pedal Lamp"));
    EXPECT_EQ (e.editor->channelLamp, e.face ("Channel Lamp"));
}

TEST (AmpEditor, PowerOffDarkensTheLampsAtOnceAndFadesTheTopPanel)
{
    OpenEditor e;
    auto* led = e.face ("SwitchBackgroundOn");
    auto* top = e.face ("TopBackgroundOn");
    EXPECT_EQ (led->getAlpha(), 1.0f);
    EXPECT_EQ (top->getAlpha(), 1.0f);

    // Bypass at 0 turns the power off. The LED alpha drops to zero after dispatch alone, without
    // any timer tick.
    e.set ("Bypass", 0.0f);
    dispatchPendingMessages(); // the switch follows the parameter, and the lamp the switch
    EXPECT_EQ (led->getAlpha(), 0.0f);

    // Lamp frames change only when the listeners deliver, and the same delivery starts the top
    // panel fade.
    e.deliverParameterChanges();
    EXPECT_EQ (e.lampFrame ("Pedal Lamp"), 0);
    EXPECT_EQ (e.lampFrame ("Channel Lamp"), 0);
    EXPECT_TRUE (e.editor->topBackgroundFading);

    // The glow stays on the way down: max (0, 2 x step / 47 - 1) reaches 0 at step 23, tick 24.
    std::vector<float> alphas;
    // By the formula above, the first tick gives 45/47 ≈ 0.957 and the twelfth gives 23/47 ≈
    // 0.489.
    for (int tick = 1; tick <= 47; ++tick)
    {
        e.editor->timerCallback();
        alphas.push_back (top->getAlpha());
    }
    // Components keep their alpha in steps of 1/255.
    EXPECT_NEAR (alphas[0], 2.0f * 46.0f / 47.0f - 1.0f, 0.5f / 255.0f);
    EXPECT_NEAR (alphas[11], 2.0f * 35.0f / 47.0f - 1.0f, 0.5f / 255.0f);
    EXPECT_GT (alphas[22], 0.0f);
    // The alpha first reads 0 at tick 24. By tick 47 the step counter is back at 0 and the fade
    // has stopped.
    EXPECT_EQ (alphas[23], 0.0f);
    EXPECT_EQ (e.editor->topBackgroundStep, 0);
    EXPECT_FALSE (e.editor->topBackgroundFading);
    EXPECT_EQ (led->getAlpha(), 0.0f);

    // Back on: the lamp within one tick, the glow after 24 ticks and fully at 47.
    e.set ("Bypass", 1.0f);
    dispatchPendingMessages();
    e.deliverParameterChanges();
    EXPECT_EQ (led->getAlpha(), 1.0f);
    for (int tick = 1; tick <= 47; ++tick)
    {
        e.editor->timerCallback();
        if (tick == 23)
        {
            EXPECT_EQ (top->getAlpha(), 0.0f);
        }
        if (tick == 24)
        {
            EXPECT_GT (top->getAlpha(), 0.0f);
        }
    }
    EXPECT_EQ (top->getAlpha(), 1.0f);
    EXPECT_EQ (led->getAlpha(), 1.0f);
}

TEST (AmpEditor, LampFramesForEveryPowerChannelAndPedalCombination)
{
    OpenEditor e;
    struct Case
    {
        bool power, pedal;
        int channel;
        int pedalFrame, channelFrame;
    };
    // With the power off, both lamps show frame 0 whatever the other switches are. With the power
    // on, the pedal lamp shows 1 when the pedal is on, and the channel lamp shows channel + 1.
    const Case cases[] = {
        { false, false, 0, 0, 0 }, { false, true, 0, 0, 0 }, { false, false, 1, 0, 0 }, { false, true, 1, 0, 0 },
        { true, false, 0, 0, 1 },  { true, true, 0, 1, 1 },  { true, false, 1, 0, 2 },  { true, true, 1, 1, 2 },
    };
    for (const auto& c : cases)
    {
        e.set ("Bypass", c.power ? 1.0f : 0.0f);
        e.set ("Pedal", c.pedal ? 1.0f : 0.0f);
        e.set ("Channel", (float) c.channel);
        // All three parameters are set before one delivery, so each case checks the combined
        // state, not the order of changes.
        e.deliverParameterChanges();
        EXPECT_EQ (e.lampFrame ("Pedal Lamp"), c.pedalFrame) << c.power << c.pedal << c.channel;
        EXPECT_EQ (e.lampFrame ("Channel Lamp"), c.channelFrame) << c.power << c.pedal << c.channel;
    }
}

TEST (AmpEditor, ControlParameterIndex)
{
    OpenEditor e;
    auto& ed = *e.editor;
    // Expected indices are read from the processor's parameters, not written as fixed numbers.
    const auto indexOf = [&e] (const char* id) { return e.parameter (id).getParameterIndex(); };
    struct Case
    {
        juce::Component* control;
        int expected;
    };
    // Face controls and editor overlays both map to parameters, while the label, veil and lamp
    // give −1.
    const Case cases[] = {
        { e.face ("Power Switch"), indexOf ("Bypass") }, { e.face ("Gain Dial"), indexOf ("Amp-Gain") },
        { e.face ("Channel Toggle"), indexOf ("Channel") }, { e.face ("Pedal Toggle"), indexOf ("Pedal") },
        { &ed.mainKnob, indexOf ("Amp-Gain") },          { &ed.inputFader, indexOf ("Input-Volume") },
        { &ed.outputFader, indexOf ("Output-Volume") },  { &ed.inputLabel, -1 },
        { &ed.backgroundVeil, -1 },                      { e.face ("Channel Lamp"), -1 },
    };
    for (const auto& c : cases)
    {
        ASSERT_NE (c.control, nullptr);
        EXPECT_EQ (ed.getControlParameterIndex (*c.control), c.expected) << c.control->getName();
    }
}

TEST (AmpEditor, ClosingAndReopeningReattachesTheSameFace)
{
    OpenEditor e;
    // The component pointers from before closing are kept to show that reopening reuses the same
    // face objects.
    std::vector<juce::Component*> before;
    for (auto* c : e.processor->getUILoader().getComponents())
        before.push_back (c);

    auto* dial = dynamic_cast<juce::Slider*> (e.face ("Gain Dial"));
    e.close();
    // Closing detaches the root from the editor, while the processor keeps it.
    EXPECT_EQ (e.processor->uiRootComponent.getParentComponent(), nullptr);

    e.set ("Amp-Gain", 3.0f); // moved while no editor is open
    e.open();
    std::vector<juce::Component*> after;
    for (auto* c : e.processor->getUILoader().getComponents())
        after.push_back (c);
    EXPECT_EQ (before, after);
    EXPECT_EQ (e.processor->uiRootComponent.getParentComponent(), e.editor.get());
    // Once the editor reopens, the dial has caught up with the value set while no editor was open.
    EXPECT_NEAR (dial->getValue(), 3.0, 1.0e-4);

    dial->setValue (6.0, juce::sendNotificationSync);
    EXPECT_NEAR (e.processor->getParameterState().getRawParameterValue ("Amp-Gain")->load(), 6.0f, 1.0e-4f);
}

TEST (AmpEditor, MetersFollowTheGuiStatePeaks)
{
    OpenEditor e;
    auto& gui = e.processor->getGuiState();
    auto& meter = e.editor->inputMeterL;
    std::vector<float> shown;
    // Every changed peak key is one update of all four meters: 0.5, then 0 twice.
    gui.setProperty ("inputPeakL", 0.5f, nullptr);
    shown.push_back (meter.level);
    gui.setProperty ("inputPeakL", 0.0f, nullptr);
    shown.push_back (meter.level);
    gui.setProperty ("inputPeakR", 0.01f, nullptr);
    shown.push_back (meter.level);
    // A falling peak decays by 5 percent per update instead of jumping: 0.5, then 0.5 × 0.95 =
    // 0.475, then 0.475 × 0.95 = 0.45125.
    EXPECT_FLOAT_EQ (shown[0], 0.5f);
    EXPECT_FLOAT_EQ (shown[1], 0.475f);
    EXPECT_FLOAT_EQ (shown[2], 0.45125f);

    // Each peak key goes to its own meter; "postGatePeakR" is no trigger.
    gui.setProperty ("outputPeakR", 0.25f, nullptr);
    // A rising peak is shown at once: 0.25 appears on the first update.
    EXPECT_FLOAT_EQ (e.editor->outputMeterR.level, 0.25f);
    const auto before = e.editor->outputMeterR.level;
    gui.setProperty ("postGatePeakR", 0.9f, nullptr);
    EXPECT_FLOAT_EQ (e.editor->outputMeterR.level, before);
}

TEST (AmpEditor, ClipLampsAreHeldThenCleared)
{
    OpenEditor e;
    auto& ed = *e.editor;
    auto& p = *e.processor;

    // setMeterLevels reads the processor's clip flags, lights the matching lamps and clears all
    // five flags, set or not.
    p.inputClipR.store (true);
    p.outputClipL.store (true);
    ed.setMeterLevels (0.1f, 0.1f, 0.1f, 0.1f, 0.1f);
    EXPECT_FALSE (ed.inputMeterL.clipLit);
    EXPECT_TRUE (ed.inputMeterR.clipLit);
    EXPECT_TRUE (ed.outputMeterL.clipLit);
    EXPECT_FALSE (ed.outputMeterR.clipLit);
    for (auto* flag : { &p.inputClipL, &p.inputClipR, &p.outputClipL, &p.outputClipR, &p.postGateClip })
        EXPECT_FALSE (flag->load()); // taken

    // Held while less than 2000 ms have passed, even at a low level.
    ed.inputMeterR.clipLitTime = juce::Time::currentTimeMillis() - 1990;
    ed.setMeterLevels (0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE (ed.inputMeterR.clipLit);

    // Out on the first update 2000 ms after, even at full level; a new clip in the same update
    // lights it again (the timeout comes before the flags).
    ed.inputMeterR.clipLitTime -= 2000;
    ed.outputMeterL.clipLitTime -= 2000;
    p.outputClipL.store (true);
    ed.setMeterLevels (1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FALSE (ed.inputMeterR.clipLit);
    EXPECT_TRUE (ed.outputMeterL.clipLit);
    // The relit lamp carries a new timestamp from within the last second, not the backdated one.
    EXPECT_GE (ed.outputMeterL.clipLitTime, juce::Time::currentTimeMillis() - 1000);
}

TEST (AmpEditor, MonoInputHidesTheRightMeterAndMovesTheLeft)
{
    OpenEditor e (W::wrapperType_Standalone);
    auto& gui = e.processor->getGuiState();
    gui.setProperty ("numInputChannels", 2, nullptr);
    gui.setProperty ("numOutputChannels", 2, nullptr);
    gui.setProperty ("monoInputMode", false, nullptr);
    EXPECT_TRUE (e.editor->inputMeterR.isVisible());

    // m is the meter centre line and mh is the meter height, about 2.2816. In mono, the input
    // meter's top moves to m − 0.365 × mh ≈ 683.647. With one output channel, the output meter is
    // centred on m, with its top at m − mh / 2 ≈ 683.339.
    const auto m = 684.48f, mh = 0.0032f * 713.0f, a = 0.365f * mh;
    EXPECT_NEAR (placedAt (e.editor->inputMeterL, e.editor->inputMeterL).getY(), 681.753488f, 2.0e-3f);

    gui.setProperty ("monoInputMode", true, nullptr);
    EXPECT_FALSE (e.editor->inputMeterR.isVisible());
    EXPECT_NEAR (placedAt (e.editor->inputMeterL, e.editor->inputMeterL).getY(), m - a, 2.0e-3f);

    gui.setProperty ("numOutputChannels", 1, nullptr);
    EXPECT_FALSE (e.editor->outputMeterR.isVisible());
    EXPECT_NEAR (placedAt (e.editor->outputMeterL, e.editor->outputMeterL).getY(), m - 0.5f * mh, 2.0e-3f);
}

TEST (AmpEditor, ChannelChangesFromAnotherThreadWaitForTheMessageThread)
{
    OpenEditor e (W::wrapperType_Standalone);
    auto& gui = e.processor->getGuiState();
    gui.setProperty ("numInputChannels", 2, nullptr);
    gui.setProperty ("monoInputMode", false, nullptr);
    ASSERT_TRUE (e.editor->inputMeterR.isVisible());

    // The change comes from a thread other than the message thread, so the editor's component
    // update waits until pending messages are dispatched.
    std::thread host ([&gui] { gui.setProperty ("monoInputMode", true, nullptr); });
    host.join();
    EXPECT_TRUE (e.editor->inputMeterR.isVisible()); // nothing touched off the message thread
    dispatchPendingMessages();
    EXPECT_FALSE (e.editor->inputMeterR.isVisible());
}

namespace
{
// Records where the editor's refresh after a host-state load runs.
struct RefreshProbe : TorvaneEditor
{
    using TorvaneEditor::TorvaneEditor;
    // Replaces the editor's refresh entirely and records, one entry per call, whether it ran on
    // the message thread.
    void refreshAfterStateLoad() override { onMessageThread.push_back (juce::MessageManager::existsAndIsCurrentThread()); }
    std::vector<bool> onMessageThread;
};
} // namespace

TEST (AmpEditor, StateLoadRefreshRunsOnTheMessageThreadAndEndsWithTheEditor)
{
    TorvaneProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    auto editor = std::make_unique<RefreshProbe> (processor);

    // A load from another thread posts the refresh instead of running it there.
    std::thread host ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
    host.join();
    EXPECT_TRUE (editor->onMessageThread.empty()); // posted, not run on the host's thread
    dispatchPendingMessages();
    EXPECT_EQ (editor->onMessageThread, std::vector<bool> { true });

    processor.setStateInformation (state.getData(), (int) state.getSize()); // on the message thread: at once
    EXPECT_EQ (editor->onMessageThread, (std::vector<bool> { true, true }));

    // A load whose refresh is still queued when the editor closes finds no editor, and a load
    // after the close calls nothing of it.
    std::thread late ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
    late.join();
    editor.reset();
    dispatchPendingMessages();
    processor.setStateInformation (state.getData(), (int) state.getSize());
    dispatchPendingMessages();
}

TEST (AmpEditor, OverlayGeometryAt1000By713)
{
    // The channel properties set two meters per side before any geometry is read.
    OpenEditor e (W::wrapperType_Standalone);
    auto& gui = e.processor->getGuiState();
    gui.setProperty ("numInputChannels", 2, nullptr);
    gui.setProperty ("numOutputChannels", 2, nullptr);
    gui.setProperty ("monoInputMode", false, nullptr);
    auto& ed = *e.editor;
    ASSERT_EQ (ed.getWidth(), 1000);
    ASSERT_EQ (ed.getHeight(), 713);

    // The meter centre (684.48) and the button centre (680.915) anchor the other rectangles. The
    // strip behind them spans y 655 to 712 at 30 percent alpha.
    EXPECT_NEAR (ed.getMeterCenterY(), 684.48f, 1.0e-3f);
    EXPECT_NEAR (ed.getButtonCenterY(), 680.915f, 1.0e-3f);
    EXPECT_EQ (ed.transparentBackground.getBounds(), juce::Rectangle<int> (0, 655, 1000, 57));
    EXPECT_NEAR (ed.transparentBackground.getAlpha(), 0.3f, 0.5f / 255.0f);
    expectRect (placedAt (ed.cabMenuButton, ed.cabMenuButton), { 886.856f, 664.053f, 36.288f, 33.725f }, "cab button");
    // The selector takes exactly the cab button's rectangle.
    expectRect (placedAt (ed.irSelector, ed.irSelector), { 886.856f, 664.053f, 36.288f, 33.725f }, "selector");
    expectRect (placedAt (ed.menuButton, ed.menuButton), { 936.722f, 662.021f, 40.555f, 37.789f }, "menu button");

    const auto mh = 0.0032f * 713.0f;
    expectRect (placedAt (ed.inputMeterL, ed.inputMeterL), { 75.0f, 681.753488f, 179.0f, mh }, "input meter L");
    expectRect (placedAt (ed.outputMeterL, ed.outputMeterL), { 328.0f, 681.753488f, 179.0f, mh }, "output meter L");
    // The lower meters sit 0.53 meter heights below the centre line: 684.48 + 0.53 × 2.2816 ≈
    // 685.689.
    const auto lowerY = 684.48f + 0.365f * mh + 0.165f * mh;
    expectRect (placedAt (ed.inputMeterR, ed.inputMeterR), { 75.0f, lowerY, 179.0f, mh }, "input meter R");
    expectRect (placedAt (ed.outputMeterR, ed.outputMeterR), { 328.0f, lowerY, 179.0f, mh }, "output meter R");

    // The fader base is 92 percent of the 179 meter width, 164.68, measured from the meter's left
    // edge. The fader overhangs that base by 4 percent on each side: 177.854 wide, starting 6.587
    // left of the meter.
    const auto fw = 1.08f * 0.92f * 179.0f, dx = -0.04f * 0.92f * 179.0f;
    expectRect (placedAt (ed.inputFader, ed.inputFader), { 75.0f + dx, 675.496f, fw, 24.955f }, "input fader");
    expectRect (placedAt (ed.outputFader, ed.outputFader), { 328.0f + dx, 675.496f, fw, 24.955f }, "output fader");
    EXPECT_NEAR (fw, 177.854f, 1.0e-3f);
    EXPECT_NEAR (dx, -6.587f, 1.0e-3f);

    // Labels are 0.0285 of the height tall (≈ 20.32) and three times that wide. Each ends a
    // quarter label height left of its meter and is centred on the meter line.
    const auto lh = 0.0285f * 713.0f, lw = 3.0f * lh, gap = 0.25f * lh;
    expectRect (placedAt (ed.inputLabel, ed.inputLabel), { 75.0f - gap - lw, 684.48f - 0.5f * lh, lw, lh }, "IN");
    expectRect (placedAt (ed.outputLabel, ed.outputLabel), { 328.0f - gap - lw, 684.48f - 0.5f * lh, lw, lh }, "OUT");
    EXPECT_EQ (ed.inputLabel.getText(), "IN");
    EXPECT_EQ (ed.outputLabel.getText(), "OUT");

    // Value boxes are 1.3 × 0.035 of the height tall (≈ 32.44), 1.76 times that wide, with a gap
    // of 0.2 of it.
    const auto boxHeight = 1.3f * 0.035f * 713.0f;
    for (auto* box : { &ed.inputFaderValueLabel, &ed.outputFaderValueLabel, &ed.mainKnobValueLabel })
    {
        EXPECT_FLOAT_EQ (box->labelHeight, boxHeight);
        EXPECT_FLOAT_EQ (box->labelWidth, 1.76f * boxHeight);
        EXPECT_FLOAT_EQ (box->labelGap, 0.2f * boxHeight);
        EXPECT_EQ (box->numDecimals, 1);
        EXPECT_FALSE (box->trimTrailingZero);
    }
    EXPECT_FLOAT_EQ (ed.menuTopRatio, 0.57f);
    EXPECT_FLOAT_EQ (ed.menuWidthRatio, 0.3f);

    // A message pop-up is centred on the editor on the first pass after it is shown.
    ed.unsupportedFileTypePopup.setVisible (true);
    // On the next resized(), the 400 × 192 pop-up lands at ((1000 − 400) / 2, (713 − 192) / 2) =
    // (300, 260.5).
    ed.unsupportedFileTypePopup.onWindowOpen();
    ed.resized();
    expectRect (placedAt (ed.unsupportedFileTypePopup, ed.unsupportedFileTypePopup), { 300.0f, 260.5f, 400.0f, 192.0f }, "pop-up");
    EXPECT_TRUE (ed.backgroundVeil.isVisible());
    // Clicking the veil closes the pop-up and hides the veil too.
    ed.onVeilClicked();
    EXPECT_FALSE (ed.unsupportedFileTypePopup.isVisible());
    EXPECT_FALSE (ed.backgroundVeil.isVisible());
}

TEST (AmpEditor, ValueBoxesFollowTheSetting)
{
    // The setting and the three static flags outlive each editor, so they are reset at the end for
    // the tests that follow.
    auto& settings = *SettingsManager::singletonHolder.get();
    const auto restore = [] (bool show)
    {
        TAPopupLabelKnob::shouldDisplayPopupLabels = show;
        PopupLabelSlider::shouldDisplayPopupLabels = show;
        PopupLabelAttachment::globalPopupLabelsEnabled = show;
    };

    for (bool off : { true, false })
    {
        settings.setBoolSetting (VALUE_POPUPS_OFF, off);
        // The statics start opposite to what the editor should write, so each check shows that the
        // editor itself set them.
        restore (off);
        OpenEditor e;
        EXPECT_EQ (TAPopupLabelKnob::shouldDisplayPopupLabels, ! off);
        EXPECT_EQ (PopupLabelSlider::shouldDisplayPopupLabels, ! off);
        EXPECT_EQ (PopupLabelAttachment::globalPopupLabelsEnabled, ! off);
    }
    settings.removeSetting (VALUE_POPUPS_OFF);
    restore (true);
}

TEST (AmpEditor, AccessibilityTitlesAndFocusOrder)
{
    OpenEditor e (W::wrapperType_Standalone);
    auto& ed = *e.editor;
    struct Case
    {
        juce::Component* c;
        const char* title;
        int focusOrder;
    };
    // Focus orders run 1 to 6 for the face and faders, then 10 to 12 for the tuner, cab menu and
    // menu.
    const Case cases[] = {
        { e.face ("Gain Dial"), "Gain", 1 },          { e.face ("Power Switch"), "Power", 2 },
        { e.face ("Pedal Toggle"), "Pedal", 3 },      { e.face ("Channel Toggle"), "Channel", 4 },
        { &ed.inputFader, "Input Level", 5 },         { &ed.outputFader, "Output Level", 6 },
        { &ed.tunerButton, "Tuner", 10 },             { &ed.irSelector, "Cab Menu", 11 },
        { &ed.menuButton, "Menu", 12 },
    };
    for (const auto& c : cases)
    {
        ASSERT_NE (c.c, nullptr) << c.title;
        EXPECT_EQ (c.c->getTitle(), c.title);
        EXPECT_EQ (c.c->getExplicitFocusOrder(), c.focusOrder) << c.title;
    }
}

TEST (AmpEditor, LifecycleLogLines)
{
    auto processor = std::make_unique<TorvaneProcessor>();
    // The capture is created after the processor, so it records the editor's construction lines.
    ta::test::LogCapture log;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    EXPECT_NE (dynamic_cast<TorvaneEditor*> (editor.get()), nullptr);
    EXPECT_TRUE (log.hasLine ("TorvaneEditorBase constructor"));
    // The resampling line is matched by its start, since the time it reports varies.
    EXPECT_TRUE (log.has ("Main Resampling Thread took "));
    editor.reset();
    EXPECT_TRUE (log.hasLine ("TorvaneEditorBase destructor"));
}

TEST (AmpEditor, TwoEditorsShareTheLookUntilTheLastCloses)
{
    // Both editors share one default look-and-feel of the base type, and it survives the first
    // close. After the last close, the default is no longer of that type.
    OpenEditor a, b;
    auto* look = &juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE (dynamic_cast<BaseLookAndFeel<TorvaneColors>*> (look), nullptr);
    a.close();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), look);
    b.close();
    EXPECT_EQ (dynamic_cast<BaseLookAndFeel<TorvaneColors>*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}
