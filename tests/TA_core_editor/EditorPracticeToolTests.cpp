/*
 * Tests the editor's practice tools: recorder, recordings folder button, metronome and tuner.
 * StandaloneFixture prepares the processor so recording can run, and on teardown stops any
 * recording before releasing resources. pressR delivers the asynchronous click the key posts, so
 * state can be checked right after the call. The recorder tests follow the cycle of start, stop,
 * the save pop-up, then discard or save. The folder button launches through the editor's
 * replaceable systemOpener, which the tests swap for one that records its arguments. The tuner
 * tests tie the display to the processor's tuner engine: enabling and disabling it, mute state,
 * geometry, reference pitch and when pitch is read.
 */
#include "EditorTestHarness.h"
#include "TemporaryFolder.h"

namespace
{
using namespace ta::test;

// A standalone editor whose processor is prepared, so the recorder can record.
struct StandaloneFixture : EditorFixture
{
    StandaloneFixture() : EditorFixture (juce::AudioProcessor::wrapperType_Standalone)
    {
        // Prepares at 44100 Hz with 256-sample blocks; dispatch delivers what preparing posted
        // before any test starts.
        processor->prepareToPlay (44100.0, 256);
        dispatchPendingMessages();
    }

    ~StandaloneFixture()
    {
        // Recording stops before resources are released, so no recording is left running at
        // teardown.
        processor->getRecorder().stopRecording();
        processor->releaseResources();
    }

    // The "r" key, with the asynchronous click it posts delivered.
    bool pressR()
    {
        // The key only posts a click; dispatching runs it before the caller checks any state.
        const auto handled = editor->keyPressed (juce::KeyPress ('r'));
        dispatchPendingMessages();
        return handled;
    }
};

TEST (Recorder, RStartsThenStopsAndOpensTheSavePopup)
{
    StandaloneFixture f;
    auto& e = *f.editor;

    // The first r starts recording. Stop replaces start, and the indicator blinks on a 500 ms
    // timer, starting unlit.
    EXPECT_TRUE (f.pressR());
    EXPECT_TRUE (f.processor->getRecorder().isRecording());
    EXPECT_FALSE (e.startRecordingButton.isVisible());
    EXPECT_TRUE (e.stopRecordingButton.isVisible());
    EXPECT_TRUE (e.stopRecordingButton.isEnabled());
    EXPECT_FALSE (e.recRedCircleIndicator.isLit);
    EXPECT_TRUE (e.recRedCircleIndicator.isTimerRunning());
    EXPECT_EQ (e.recRedCircleIndicator.getTimerInterval(), 500);

    // The second r stops recording and opens the save pop-up with a default name starting "riff_".
    // The indicator stays lit with its timer stopped.
    EXPECT_TRUE (f.pressR());
    EXPECT_FALSE (f.processor->getRecorder().isRecording());
    EXPECT_TRUE (e.recordingPopupWindow.isVisible());
    EXPECT_EQ (e.guiMode, 0x40);
    EXPECT_TRUE (e.backgroundVeil.isVisible());
    EXPECT_TRUE (e.recordingPopupWindow.nameEditor.getText().startsWith ("riff_"));
    EXPECT_TRUE (e.startRecordingButton.isVisible());
    EXPECT_FALSE (e.startRecordingButton.isEnabled());
    EXPECT_FALSE (e.stopRecordingButton.isVisible());
    EXPECT_TRUE (e.recRedCircleIndicator.isLit);
    EXPECT_FALSE (e.recRedCircleIndicator.isTimerRunning());

    // The start button stays disabled while the save pop-up is open.
    EXPECT_TRUE (f.pressR());
    // The key is still handled, but nothing starts while the save pop-up is open.
    EXPECT_FALSE (f.processor->getRecorder().isRecording());
    EXPECT_TRUE (e.recordingPopupWindow.isVisible());
}

TEST (Recorder, DiscardingAsksFirstAndCancelKeepsTheSavePopup)
{
    StandaloneFixture f;
    auto& e = *f.editor;
    f.pressR();
    f.pressR();
    // A typed name, to check it survives a cancelled discard.
    e.recordingPopupWindow.nameEditor.setText ("my idea", juce::dontSendNotification);

    // Don't save asks for confirmation first, and the save pop-up's own veil covers it while the
    // question is open.
    click (e.recordingPopupWindow.dontSaveButton);
    EXPECT_TRUE (e.confirmDeleteRecordingPopupWindow.isVisible());
    EXPECT_TRUE (e.recordingPopupWindow.veil.isVisible());

    click (e.confirmDeleteRecordingPopupWindow.cancelButton);
    EXPECT_FALSE (e.confirmDeleteRecordingPopupWindow.isVisible());
    EXPECT_FALSE (e.recordingPopupWindow.veil.isVisible());
    EXPECT_TRUE (e.recordingPopupWindow.isVisible());
    EXPECT_EQ (e.recordingPopupWindow.nameEditor.getText(), "my idea");

    click (e.recordingPopupWindow.dontSaveButton);
    // Confirming closes both pop-ups, enables start again and clears guiMode.
    click (e.confirmDeleteRecordingPopupWindow.confirmButton);
    EXPECT_FALSE (e.confirmDeleteRecordingPopupWindow.isVisible());
    EXPECT_FALSE (e.recordingPopupWindow.isVisible());
    EXPECT_TRUE (e.startRecordingButton.isEnabled());
    EXPECT_EQ (e.guiMode, 0);
    EXPECT_FALSE (e.backgroundVeil.isVisible());

    // The discarded take does not block the next recording.
    EXPECT_FALSE (e.recordingManager.hasUnsavedRecording());
    f.pressR();
    EXPECT_TRUE (f.processor->getRecorder().isRecording());
}

TEST (Recorder, SavingClosesThePopupAndBlinksTheFolderButton)
{
    StandaloneFixture f;
    auto& e = *f.editor;
    TemporaryFolder folder;
    // Saving writes into the temporary folder through the setting held by the settings singleton,
    // so exactly one file must appear there.
    SettingsManager::singletonHolder.get()->setStringSetting ("rec-folder-dir", folder.folder.getFullPathName());
    f.pressR();
    f.pressR();

    click (e.recordingPopupWindow.saveButton);
    EXPECT_FALSE (e.recordingPopupWindow.isVisible());
    EXPECT_TRUE (e.startRecordingButton.isEnabled());
    EXPECT_EQ (e.guiMode, 0);
    EXPECT_EQ (folder.folder.getNumberOfChildFiles (juce::File::findFiles), 1);

    auto& b = e.recordingFolderButton;
    EXPECT_TRUE (b.blinkOn);
    EXPECT_EQ (b.getTimerInterval(), 250);
    // On a 250 ms timer the blink survives six ticks. The seventh stops it, turns it off and
    // resets the tick count.
    for (int i = 0; i < 6; ++i)
        b.timerCallback();
    EXPECT_TRUE (b.isTimerRunning());
    b.timerCallback();
    EXPECT_FALSE (b.blinkOn);
    EXPECT_FALSE (b.isTimerRunning());
    EXPECT_EQ (b.blinkTicks, 0);
}

struct FolderCase
{
    const char* label;
    // kind indexes the paths array built in the test.
    int kind; // 0 directory, 1 regular file, 2 missing, 3 relative path
    bool opens;
};

class RecordingsFolder : public ::testing::TestWithParam<FolderCase>
{
};

TEST_P (RecordingsFolder, OnlyAnExistingDirectoryIsOpened)
{
    EditorFixture f (juce::AudioProcessor::wrapperType_Standalone);
    auto& e = *f.editor;
    TemporaryFolder folder;
    juce::StringArray launched;
    // Records the arguments instead of launching anything, and reports success.
    e.systemOpener = ta::SystemOpener ([&] (const juce::StringArray& args) { launched = args; return true; });

    // An existing executable, which must not be opened even though its path exists.
    const auto script = folder.folder.getChildFile ("run.sh");
    script.replaceWithText ("#!/bin/sh\n");
    script.setExecutePermission (true);
    const juce::String paths[] = { folder.folder.getFullPathName(), script.getFullPathName(),
                                   folder.folder.getChildFile ("missing").getFullPathName(), "relative/folder" };
    SettingsManager::singletonHolder.get()->setStringSetting ("rec-folder-dir", paths[GetParam().kind]);

    click (e.recordingFolderButton);

    if (GetParam().opens)
    {
        // Two arguments, the second being the configured path unchanged.
        ASSERT_EQ (launched.size(), 2);
        EXPECT_EQ (launched[1], paths[GetParam().kind]);
    }
    else
    {
        EXPECT_TRUE (launched.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, RecordingsFolder,
                          ::testing::Values (FolderCase { "directory", 0, true }, FolderCase { "program", 1, false },
                                             FolderCase { "missing", 2, false }, FolderCase { "relative", 3, false }),
                          [] (const auto& info) { return std::string (info.param.label); });

TEST (Metronome, RightClickStartsAndStopsWithoutOpeningThePopup)
{
    StandaloneFixture f;
    auto& e = *f.editor;

    // A right click starts the metronome without opening its pop-up, so guiMode stays 0. The
    // pop-up's play and pause buttons swap all the same.
    e.metronomeButton.onRightClick();
    EXPECT_TRUE (e.metronomeManager.getIsMetronomePlaying());
    EXPECT_TRUE (e.metronomeButton.isRunning);
    EXPECT_FALSE (e.metronomePopupWindow.playButton.isVisible());
    EXPECT_TRUE (e.metronomePopupWindow.pauseButton.isVisible());
    EXPECT_FALSE (e.metronomePopupWindow.isVisible());
    EXPECT_EQ (e.guiMode, 0);

    // A click on beat 2 blinks the button and marks dot 2 as current.
    e.metronomeManager.onMetronomeClick (2);
    EXPECT_TRUE (e.metronomeButton.blinkState);
    EXPECT_TRUE (e.metronomePopupWindow.dotsComponent.dots[2]->isCurrent);

    // Stopping clears the blink and the current dot.
    e.metronomeButton.onRightClick();
    EXPECT_FALSE (e.metronomeManager.getIsMetronomePlaying());
    EXPECT_FALSE (e.metronomeButton.isRunning);
    EXPECT_FALSE (e.metronomeButton.blinkState);
    EXPECT_TRUE (e.metronomePopupWindow.playButton.isVisible());
    EXPECT_FALSE (e.metronomePopupWindow.dotsComponent.dots[2]->isCurrent);
}

TEST (Metronome, ChoosingAnotherSoundClosesTheSpeedTrainerFirst)
{
    StandaloneFixture f;
    auto& e = *f.editor;
    click (e.metronomeButton);
    EXPECT_EQ (e.guiMode, 0x80);

    click (e.metronomePopupWindow.trainerButton);
    ASSERT_TRUE (e.metronomeTrainerPopupWindow.isVisible());
    // While the trainer is open, the metronome pop-up hides its quit button.
    EXPECT_FALSE (e.metronomePopupWindow.getQuitButton()->isVisible());

    const auto before = e.metronomeManager.getChosenSound();
    click (e.metronomePopupWindow.soundButton);
    EXPECT_FALSE (e.metronomeTrainerPopupWindow.isVisible());
    EXPECT_TRUE (e.metronomePopupWindow.getQuitButton()->isVisible());
    EXPECT_FALSE (e.metronomePopupWindow.trainerButton.isActive);
    // The sound cycles through three choices. Choosing one closes the trainer, brings back the
    // quit button and deactivates the trainer button.
    EXPECT_EQ (e.metronomeManager.getChosenSound(), (before + 1) % 3);
    EXPECT_EQ (e.metronomePopupWindow.soundButton.index, e.metronomeManager.getChosenSound());
}

TEST (Metronome, BeatsAndAccentsFollowTheEngine)
{
    StandaloneFixture f;
    auto& e = *f.editor;
    auto& popup = e.metronomePopupWindow;

    // The beat count reaches the manager, the dots and the label, all set to 7.
    popup.beatsButtonClicked (7);
    EXPECT_EQ (popup.numberOfBeats, e.metronomeManager.getNumberOfBeats());
    EXPECT_EQ (popup.numberOfBeats, 7);
    EXPECT_EQ (popup.dotsComponent.numberOfDots, 7);
    EXPECT_EQ (popup.beatsLabel.getText(), "7");

    const auto accented = e.metronomeManager.getDotAccent (3);
    // Flips the accent on dot 3, and the display and the manager must agree afterwards.
    popup.accentDotClicked (3);
    EXPECT_EQ (popup.dotsComponent.dots[3]->isAccented, ! accented);
    EXPECT_EQ (popup.dotsComponent.dots[3]->isAccented, e.metronomeManager.getDotAccent (3));
}

TEST (Metronome, ClosingThePopupClosesTheVolumeSliderAndTheTrainer)
{
    StandaloneFixture f;
    auto& e = *f.editor;
    click (e.metronomeButton);
    click (e.metronomePopupWindow.volumeButton);
    ASSERT_TRUE (e.metronomePopupWindow.volumeSlider.isVisible());
    click (e.metronomePopupWindow.trainerButton);

    // Closes the way a real close does, and the volume slider and trainer must close with the
    // pop-up.
    e.metronomePopupWindow.setVisible (false);
    e.metronomePopupWindow.onWindowClose();
    EXPECT_FALSE (e.metronomePopupWindow.volumeSlider.isVisible());
    EXPECT_FALSE (e.metronomePopupWindow.volumeButton.isActive);
    EXPECT_FALSE (e.metronomeTrainerPopupWindow.isVisible());
    EXPECT_EQ (e.guiMode, 0);
}

TEST (Tuner, OpeningEnablesTheEngineAndShowsItsMuteWithoutTogglingIt)
{
    for (const auto engineMuted : { false, true })
    {
        SCOPED_TRACE (engineMuted ? "engine muted" : "engine not muted");
        EditorFixture f;
        auto& e = *f.editor;
        auto& tuner = f.processor->getTuner();
        auto& display = e.tunerPopupWindow.getTunerComponent();
        // The engine and the toggle start out disagreeing, so opening must bring the toggle into
        // line with the engine without firing the callback.
        tuner.setOutputMute (engineMuted);
        display.muteButton.setToggleState (! engineMuted, juce::dontSendNotification);

        // Any call of the mute callback would reach the engine; count them.
        int muteCalls = 0;
        // Keeps the callback already wired so the counting wrapper still reaches the engine.
        const auto wired = display.muteButtonClicked;
        display.muteButtonClicked = [&muteCalls, wired] (bool on)
        {
            ++muteCalls;
            wired (on);
        };

        click (e.tunerButton);
        EXPECT_TRUE (e.tunerPopupWindow.isVisible());
        EXPECT_TRUE (tuner.isEnabled.load());
        EXPECT_EQ (e.guiMode, 0x01);
        EXPECT_TRUE (e.backgroundVeil.isVisible());
        EXPECT_EQ (display.muteButton.getToggleState(), engineMuted);
        // Any asynchronous notification from opening would be delivered here and show up in the
        // count.
        dispatchPendingMessages();
        EXPECT_EQ (muteCalls, 0);
        EXPECT_EQ (tuner.isMuted.load(), engineMuted);

        // The user's click on the mute toggle reaches the engine.
        display.muteButton.triggerClick();
        dispatchPendingMessages();
        // One user click gives exactly one call, and the engine's mute flips.
        EXPECT_EQ (muteCalls, 1);
        EXPECT_EQ (tuner.isMuted.load(), ! engineMuted);
    }
}

TEST (Tuner, EveryWayOfClosingDisablesTheEngine)
{
    struct Case
    {
        const char* what;
        std::function<void (TestEditor&)> close;
    };
    const Case cases[] = {
        { "quit button", [] (TestEditor& e) { click (*e.tunerPopupWindow.getQuitButton()); } },
        { "a press on the window outside the face",
          [] (TestEditor& e)
          {
              auto& w = e.tunerPopupWindow;
              // A point near the window's corner, inside the inset around the face.
              const juce::Point<float> at { 2.0f, 2.0f };
              w.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &w, &w,
                                             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false));
          } },
        { "the veil", [] (TestEditor& e) { e.onVeilClicked(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorFixture f;
        auto& e = *f.editor;
        auto& tuner = f.processor->getTuner();
        click (e.tunerButton);
        ASSERT_TRUE (tuner.isEnabled.load());

        c.close (e);
        EXPECT_FALSE (e.tunerPopupWindow.isVisible());
        EXPECT_FALSE (tuner.isEnabled.load());
        EXPECT_EQ (e.guiMode, 0);
        EXPECT_FALSE (e.backgroundVeil.isVisible());
    }

    // Closing the editor with the window open stops the engine too.
    EditorFixture f;
    // Opens the tuner, then destroys the editor with it still open.
    click (f.editor->tunerButton);
    f.editor.reset();
    EXPECT_FALSE (f.processor->getTuner().isEnabled.load());
}

TEST (Tuner, TheWindowIsPlacedOverTheEditorWithItsQuitButtonOnTheFace)
{
    EditorFixture f;
    auto& e = *f.editor;
    click (e.tunerButton);
    // With W = 1000 and H = 713: w = 957, h = 303.4, r = ceil(9.95 + 4) + 1 = 15. So the window is
    // 972 by 318.4, at x = 500 + 7.5 - 486 = 21.5 and y = 356.5 - 7.5 - 159.2 = 189.8.
    const auto W = 1000.0f, H = 713.0f;
    const auto w = 0.957f * W, h = 0.317f * w;
    const auto r = std::ceil (0.031f * H * 0.45f + 4.0f) + 1.0f;
    const auto placed = e.tunerPopupWindow.localFloatBounds.translated ((float) e.tunerPopupWindow.getX(), (float) e.tunerPopupWindow.getY());
    EXPECT_NEAR (placed.getX(), W / 2.0f + r / 2.0f - (w + r) / 2.0f, 1.0e-3f);
    EXPECT_NEAR (placed.getY(), H / 2.0f - r / 2.0f - (h + r) / 2.0f, 1.0e-3f);
    EXPECT_NEAR (placed.getWidth(), w + r, 1.0e-3f);
    EXPECT_NEAR (placed.getHeight(), h + r, 1.0e-3f);

    // The face fills the width left of the inset, at its own aspect, at the bottom.
    const auto& face = e.tunerPopupWindow.getTunerComponent();
    EXPECT_NEAR (face.localFloatBounds.getWidth(), w, 1.0e-3f);
    // 0.30169 * 957 = 288.7.
    EXPECT_NEAR (face.localFloatBounds.getHeight(), 0.30169f * w, 1.0e-3f);

    // The quit button: a square of 0.031 H hanging over the face's top-right corner.
    auto* quit = e.tunerPopupWindow.getQuitButton();
    ASSERT_NE (quit, nullptr);
    EXPECT_TRUE (quit->isVisible());
    // u = 22.1, so the button is about 23 wide. The one-pixel tolerance allows for rounding to
    // whole pixels.
    const auto u = 0.031f * H;
    const auto anchor = e.tunerPopupWindow.getQuitButtonAnchorBounds();
    EXPECT_NEAR (quit->getWidth(), std::ceil (u), 1.0f);
    EXPECT_NEAR ((float) quit->getX(), std::floor (anchor.getRight() - 0.55f * u + 4.0f), 1.0f);
    EXPECT_NEAR ((float) quit->getY(), std::floor (anchor.getY() - 0.45f * u - 4.0f), 1.0f);
}

TEST (Tuner, CtrlClickOnTheTunerButtonOpensNothing)
{
    EditorFixture f;
    auto& e = *f.editor;
    int presses = 0;
    e.tunerButton.additionalOnMouseDown = [&presses] { ++presses; };
    // Ctrl and command both held with the left button, so the check applies whichever modifier the
    // platform treats as ctrl.
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> at { 3.0f, 3.0f };
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent down (juce::Desktop::getInstance().getMainMouseSource(), at, ctrl, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &e.tunerButton,
                                 &e.tunerButton, now, at, now, 1, false);
    // Down and up are sent straight to the button. The extra mouse-down hook still runs once, but
    // nothing opens and the engine stays disabled.
    e.tunerButton.mouseDown (down);
    e.tunerButton.mouseUp (down);
    dispatchPendingMessages();
    EXPECT_EQ (presses, 1);
    EXPECT_FALSE (e.tunerPopupWindow.isVisible());
    EXPECT_FALSE (f.processor->getTuner().isEnabled.load());
}

TEST (Tuner, ReferencePitchGoesBothWays)
{
    EditorFixture f;
    // Set on the engine before the second editor is built, which must pick up 442 once messages
    // are delivered.
    f.processor->getTuner().referencePitch = 442.0f;
    TestEditor second (*f.processor);
    dispatchPendingMessages();
    auto& display = second.tunerPopupWindow.getTunerComponent();
    EXPECT_FLOAT_EQ (display.referencePitch, 442.0f);
    EXPECT_EQ (display.fineTuneSlider.getValue(), 442.0);
    EXPECT_EQ (display.fineTuneSlider.valueLabel.getText(), "442 Hz");

    // The control's change reaches the face's copy and the engine.
    display.fineTuneSlider.setValue (436.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (display.referencePitch, 436.0f);
    EXPECT_FLOAT_EQ (f.processor->getTuner().referencePitch, 436.0f);

    // A smoothing time of 0.3 gives a rise time of 0.3 and a fall time of twice that.
    display.onSmoothingTimeChange (0.3f);
    EXPECT_FLOAT_EQ (display.riseTime, 0.3f);
    EXPECT_FLOAT_EQ (display.fallTime, 0.6f);
    // Values below 1 are stored as 1; values of 1 and above are kept.
    for (const auto& [given, stored] : { std::pair { 0, 1 }, std::pair { -3, 1 }, std::pair { 1, 1 }, std::pair { 2, 2 }, std::pair { 5, 5 } })
    {
        display.onConfirmationThresholdChange (given);
        EXPECT_EQ (f.processor->getTuner().confirmationsNeeded, stored) << given;
    }
}

TEST (Tuner, PitchIsReadOnlyWhileThePopupIsOpenAndSilenceShowsNoNote)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& tuner = f.processor->getTuner();
    auto& display = e.tunerPopupWindow.getTunerComponent();
    // A stable pitch is present while the pop-up is still closed.
    tuner.stablePitch.store (440.0f);

    // Reads made while the pop-up is closed leave the display at "-" and resting.
    e.getTunerPitch();
    e.getTunerPitch();
    EXPECT_EQ (display.noteName, "-");
    EXPECT_TRUE (display.isResting);

    click (e.tunerButton);
    e.getTunerPitch(); // arms the display
    // The second read after opening shows the note for 440 Hz.
    e.getTunerPitch();
    EXPECT_EQ (display.noteName, "A");

    tuner.noPitchLimit = 100;
    // Once the no-pitch count reaches its limit of 100, the display goes back to "-".
    tuner.noPitchSamples.store (100);
    e.getTunerPitch();
    EXPECT_EQ (display.noteName, "-");
    EXPECT_GT (tuner.stablePitch.load(), 0.0f); // held by the engine, only not shown
}
} // namespace
