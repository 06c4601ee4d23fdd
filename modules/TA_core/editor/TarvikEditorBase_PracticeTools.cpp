//==============================================================================
// Recorder (standalone only).
void TarvikEditorBase::addRecorderComponents()
{
    // The start and folder buttons are visible from the start. The stop button is added hidden and
    // disabled, and only ever swaps places with the start button.
    addAndMakeVisible (startRecordingButton);
    stopRecordingButton.setEnabled (false);
    addChildComponent (stopRecordingButton);
    addAndMakeVisible (recordingFolderButton);
    addAndMakeVisible (recRedCircleIndicator);

    startRecordingButton.onClick = [this]
    {
        // A take that could not start (no recorder, or the last take is neither saved nor
        // discarded) leaves the buttons as they are.
        if (! recordingManager.startRecording())
            return;
        startRecordingButton.setEnabled (false);
        startRecordingButton.setVisible (false);
        stopRecordingButton.setEnabled (true);
        stopRecordingButton.setVisible (true);
        // The indicator starts dark with its timer at 2 Hz while recording. Stopping stops the
        // timer and leaves the indicator lit.
        recRedCircleIndicator.isLit = false;
        recRedCircleIndicator.repaint();
        recRedCircleIndicator.startTimerHz (2);
    };

    stopRecordingButton.onClick = [this]
    {
        // Both buttons stay disabled while the save pop-up is open. Start is enabled again only by
        // a successful save or a confirmed delete, so a new take cannot begin over one that was
        // neither kept nor discarded.
        recordingManager.stopRecording();
        startRecordingButton.setEnabled (false);
        stopRecordingButton.setEnabled (false);
        // showPopup runs the pop-up's onWindowOpen, which sets the recording bit and raises the
        // veil.
        showPopup (recordingPopupWindow);
        startRecordingButton.setVisible (true);
        stopRecordingButton.setVisible (false);
        recRedCircleIndicator.stopTimer();
        recRedCircleIndicator.isLit = true;
        recRedCircleIndicator.repaint();
    };

    recordingFolderButton.onClick = [this] { openRecordingFolder(); };
}

void TarvikEditorBase::addRecorderPopupWindow()
{
    // Both are added hidden. The delete confirmation is added after the save pop-up so it paints
    // over it.
    addChildComponent (recordingPopupWindow);
    addChildComponent (confirmDeleteRecordingPopupWindow);

    recordingPopupWindow.onWindowOpen = [this]
    {
        openWithBit (recordingMode);
        // Each opening clears any error left from an earlier failed save and proposes a fresh file
        // name.
        recordingPopupWindow.clearSaveError();
        recordingPopupWindow.createDefaultFileName();
        recordingPopupWindow.grabKeyboardFocus();
    };
    recordingPopupWindow.onWindowClose = [this]
    {
        closeWithBit (recordingMode);
        // Focus goes back to the editor, so its keyPressed receives the R key again.
        grabKeyboardFocus();
    };
    recordingPopupWindow.saveRecordingClicked = [this] (juce::StringRef name)
    {
        // A failed save keeps the pop-up, and the take, so the user can pick another name or
        // folder, or discard it knowingly.
        if (! recordingManager.saveToFile (name))
        {
            // The message depends on the name. If makeLegalRecordingName leaves nothing, the name
            // is at fault; otherwise the folder or the write failed.
            recordingPopupWindow.showSaveError (RecordingManager::makeLegalRecordingName (juce::String (name)).isEmpty()
                                                    ? "This name cannot be used for a file."
                                                    : "Could not save the recording. Check the folder in Settings.");
            return;
        }
        hidePopup (recordingPopupWindow);
        startRecordingButton.setEnabled (true);
        // After a successful save, the folder button's blink is switched on and driven by a 4 Hz
        // timer.
        recordingFolderButton.blinkOn = true;
        recordingFolderButton.repaint();
        recordingFolderButton.startTimerHz (4);
    };
    recordingPopupWindow.deleteRecordingClicked = [this]
    {
        // The confirmation opens over the save pop-up without touching guiMode. The save pop-up's
        // own veil covers it instead of a new bit.
        confirmDeleteRecordingPopupWindow.setVisible (true);
        confirmDeleteRecordingPopupWindow.onWindowOpen();
    };

    confirmDeleteRecordingPopupWindow.onWindowOpen = [this]
    {
        recordingPopupWindow.veil.setVisible (true);
        confirmDeleteRecordingPopupWindow.grabKeyboardFocus();
        // Focus ends on the cancel button; the window itself takes focus first.
        confirmDeleteRecordingPopupWindow.cancelButton.grabKeyboardFocus();
    };
    confirmDeleteRecordingPopupWindow.onWindowClose = [this] { recordingPopupWindow.veil.setVisible (false); };
    confirmDeleteRecordingPopupWindow.confirmClicked = [this]
    {
        // The confirmation closes first, which drops the save pop-up's veil. Then the save pop-up
        // closes, which clears the recording bit and may drop the editor's veil.
        confirmDeleteRecordingPopupWindow.setVisible (false);
        confirmDeleteRecordingPopupWindow.onWindowClose();
        hidePopup (recordingPopupWindow);
        // The user chose not to keep the take: the recorder may start the next one.
        recordingManager.discardRecording();
        startRecordingButton.setEnabled (true);
    };
    confirmDeleteRecordingPopupWindow.cancelClicked = [this]
    {
        confirmDeleteRecordingPopupWindow.setVisible (false);
        confirmDeleteRecordingPopupWindow.onWindowClose();
    };
}

void TarvikEditorBase::openRecordingFolder()
{
    // Only a directory is shown, through the shell-free opener: a setting that names a file or a
    // program never runs it.
    const auto path = SettingsManager::singletonHolder.get()->getStringSettingFor (recordingsFolderKey);
    // A relative or empty setting is ignored, and so is a path that does not name an existing
    // directory.
    if (! juce::File::isAbsolutePath (path))
        return;
    const juce::File folder (path);
    if (folder.isDirectory())
        systemOpener.openFolder (folder);
}

//==============================================================================
// Metronome (standalone only).
void TarvikEditorBase::addMetronomeComponents()
{
    addAndMakeVisible (metronomeButton);
    // A left click opens the pop-up. The right-click handler set below starts or stops the
    // metronome without opening it.
    metronomeButton.onClick = [this] { showPopup (metronomePopupWindow); };
}

void TarvikEditorBase::showBeatCount()
{
    metronomePopupWindow.numberOfBeats = metronomeManager.getNumberOfBeats();
    // The dots are held to 2 to 13 whatever count the engine reports: 1 beat shows 2 dots, and 16
    // beats show 13.
    metronomePopupWindow.dotsComponent.numberOfDots = juce::jlimit (2, 13, metronomePopupWindow.numberOfBeats);
    metronomePopupWindow.dotsComponent.refreshDotsVisibility();
    metronomePopupWindow.refreshBeatsButtons();
}

void TarvikEditorBase::addMetronomePopupWindow()
{
    auto& popup = metronomePopupWindow;
    auto& trainer = metronomeTrainerPopupWindow;
    addChildComponent (popup);

    // Several buttons share this: each closes the speed trainer first when it is open.
    const auto hideTrainerIfVisible = [this]
    {
        if (metronomeTrainerPopupWindow.isVisible())
            hidePopup (metronomeTrainerPopupWindow);
    };

    popup.onWindowOpen = [this]
    {
        openWithBit (metronomeMode);
        metronomePopupWindow.grabKeyboardFocus();
    };
    popup.onWindowClose = [this, hideTrainerIfVisible]
    {
        closeWithBit (metronomeMode);
        // An open volume slider is folded away and its button reset, so the pop-up reopens without
        // it.
        if (metronomePopupWindow.volumeSlider.isVisible())
        {
            metronomePopupWindow.volumeButton.isActive = false;
            metronomePopupWindow.volumeButton.resetIcon();
            metronomePopupWindow.volumeButton.repaint();
            metronomePopupWindow.volumeSlider.setVisible (false);
        }
        // The trainer closes with the pop-up and is never left open on its own.
        hideTrainerIfVisible();
        grabKeyboardFocus();
    };

    metronomeButton.onRightClick = [this]
    {
        // This does the same start and stop as the pop-up's play and pause buttons, and also swaps
        // those buttons, because the pop-up may be closed.
        if (metronomeManager.getIsMetronomePlaying())
        {
            metronomeManager.stopMetronome();
            metronomeButton.blinkState = false;
            metronomeButton.isRunning = false;
            metronomeButton.repaint();
            metronomePopupWindow.playButton.setVisible (true);
            metronomePopupWindow.pauseButton.setVisible (false);
            // Stopping clears the blink state and the highlighted dot, so both start dark next
            // time.
            metronomePopupWindow.dotsComponent.setNoActiveDot();
        }
        else
        {
            metronomeManager.startMetronome();
            metronomeButton.isRunning = true;
            metronomeButton.repaint();
            metronomePopupWindow.playButton.setVisible (false);
            metronomePopupWindow.pauseButton.setVisible (true);
        }
    };

    popup.tapTempoButtonClicked = [this] { metronomeManager.clickTapTempo(); };
    popup.accentDotClicked = [this] (int i)
    {
        metronomeManager.switchDotAccent (i);
        // The index is limited to 0 to 12 before the dot is picked. The accent is read back from
        // the engine rather than toggled here, so the face matches the engine.
        if (auto* dot = metronomePopupWindow.dotsComponent.dots[(size_t) juce::jlimit (0, 12, i)])
        {
            dot->isAccented = metronomeManager.getDotAccent (i);
            dot->repaint();
        }
    };
    popup.noteButtonClicked = [this, hideTrainerIfVisible]
    {
        hideTrainerIfVisible();
        metronomeManager.switchNotesValue();
        auto& b = metronomePopupWindow.noteButton;
        // The engine picks the next value; the button's icon is redrawn only when its index
        // differs.
        if (metronomeManager.getNotesValue() != b.index)
        {
            b.index = metronomeManager.getNotesValue();
            b.resetIcon();
        }
    };
    popup.trainerButtonClicked = [this]
    {
        if (metronomeTrainerPopupWindow.isVisible())
            hidePopup (metronomeTrainerPopupWindow);
        else
            showPopup (metronomeTrainerPopupWindow);
    };
    popup.soundButtonClicked = [this, hideTrainerIfVisible]
    {
        hideTrainerIfVisible();
        metronomeManager.switchChosenSound();
        auto& b = metronomePopupWindow.soundButton;
        if (metronomeManager.getChosenSound() != b.index)
        {
            b.index = metronomeManager.getChosenSound();
            b.resetIcon();
        }
    };
    popup.volumeButtonClicked = hideTrainerIfVisible;
    popup.beatsButtonClicked = [this] (int n)
    {
        metronomeManager.setNumberOfBeats (n);
        showBeatCount();
    };
    popup.bpmSliderValueChanged = [this] (int bpm) { metronomeManager.setBpm (bpm); };
    popup.volumeValueChanged = [this] (float dB) { metronomeManager.setGainValue (dB); };
    popup.playButtonClicked = [this]
    {
        metronomeManager.startMetronome();
        metronomeButton.isRunning = true;
        metronomeButton.repaint();
    };
    popup.pauseButtonClicked = [this]
    {
        metronomeManager.stopMetronome();
        metronomeButton.blinkState = false;
        metronomeButton.isRunning = false;
        metronomeButton.repaint();
    };
    popup.backgroundClicked = hideTrainerIfVisible;

    // Accented and plain clicks share one handler: each moves the active dot to that beat and
    // toggles the button's blink.
    const auto onClick = [this] (int beat)
    {
        metronomePopupWindow.dotsComponent.activeDot = beat;
        metronomePopupWindow.dotsComponent.resetActiveDots();
        metronomeButton.blinkState = ! metronomeButton.blinkState;
        metronomeButton.repaint();
    };
    metronomeManager.onMetronomeClick = onClick;
    metronomeManager.onMetronomeClickAccent = onClick;
    // Tempo changes reported by the engine reach the fader with an asynchronous notification.
    metronomeManager.onBpmUpdate = [this] (int bpm) { metronomePopupWindow.bpmSlider.setValue (bpm, juce::sendNotificationAsync); };

    addChildComponent (trainer);
    trainer.onWindowOpen = [this]
    {
        // While the trainer is open, the metronome pop-up's quit button is hidden; closing the
        // trainer shows it again and returns focus to that pop-up.
        if (auto* quit = metronomePopupWindow.getQuitButton())
            quit->setVisible (false);
    };
    trainer.onWindowClose = [this]
    {
        metronomePopupWindow.trainerButton.isActive = false;
        metronomePopupWindow.trainerButton.resetIcon();
        metronomePopupWindow.trainerButton.repaint();
        if (auto* quit = metronomePopupWindow.getQuitButton())
            quit->setVisible (true);
        metronomePopupWindow.grabKeyboardFocus();
    };
    trainer.isOnValueChanged = [this] (bool on)
    {
        metronomeManager.setTrainerIsOn (on);
        // The toggle takes the state the engine accepted, without notification, so this handler is
        // not triggered again.
        metronomeTrainerPopupWindow.tickToggle.setToggleState (metronomeManager.getTrainerIsOn(), juce::dontSendNotification);
        metronomeTrainerPopupWindow.refreshLook();
        metronomePopupWindow.trainerButton.trainerIsRunning = metronomeManager.getTrainerIsOn();
        metronomePopupWindow.trainerButton.resetIcon();
    };
    trainer.jumpValueChanged = [this] (int n)
    {
        metronomeManager.setTrainerJumpValue (n);
        // The slider is set back to the engine's value, so a value the engine changed on its way
        // in is what the slider shows.
        metronomeTrainerPopupWindow.jumpSlider.setValue (metronomeManager.getTrainerJumpValue(), juce::sendNotificationAsync);
    };
    trainer.intervalValueChanged = [this] (int n)
    {
        metronomeManager.setTrainerIntervalValue (n);
        metronomeTrainerPopupWindow.intervalSlider.setValue (metronomeManager.getTrainerIntervalValue(), juce::sendNotificationAsync);
    };

    // Syncing runs after every callback above has been assigned.
    syncMetronomePopupWithEngine();
}

void TarvikEditorBase::syncMetronomePopupWithEngine()
{
    auto& popup = metronomePopupWindow;
    // All maxDots dots take their accent from the engine, not only the ones shown.
    for (int i = 0; i < MetronomePopupDotsComponent::maxDots; ++i)
    {
        popup.dotsComponent.dots[(size_t) i]->isAccented = metronomeManager.getDotAccent (i);
        popup.dotsComponent.dots[(size_t) i]->repaint();
    }
    if (popup.noteButton.index != metronomeManager.getNotesValue())
    {
        popup.noteButton.index = metronomeManager.getNotesValue();
        popup.noteButton.resetIcon();
    }
    if (popup.soundButton.index != metronomeManager.getChosenSound())
    {
        popup.soundButton.index = metronomeManager.getChosenSound();
        popup.soundButton.resetIcon();
    }
    showBeatCount();
    popup.volumeSlider.setValue (metronomeManager.getGainValue(), juce::sendNotificationAsync);
    auto& trainer = metronomeTrainerPopupWindow;
    trainer.jumpSlider.setValue (metronomeManager.getTrainerJumpValue(), juce::sendNotificationAsync);
    trainer.intervalSlider.setValue (metronomeManager.getTrainerIntervalValue(), juce::sendNotificationAsync);

    // A window built while the engine is in use (an editor closed and opened again) shows what the
    // engine does and never resets it; only a fresh engine takes the starting 120. The number and
    // the fader both take the engine's tempo, as their pending first notifications deliver
    // whatever value they hold by then.
    if (metronomeManager.getIsMetronomePlaying() || metronomeManager.hasTempoBeenSet())
    {
        // Both tempo controls are set with asynchronous notifications, so what they deliver is the
        // value they hold when the notification runs.
        popup.bpmTextSlider.setValue (metronomeManager.getBpm(), juce::sendNotificationAsync);
        popup.bpmSlider.setValue (metronomeManager.getBpm(), juce::sendNotificationAsync);
    }
    const auto playing = metronomeManager.getIsMetronomePlaying();
    // Play and pause are never visible at the same time.
    popup.playButton.setVisible (! playing);
    popup.pauseButton.setVisible (playing);
    metronomeButton.isRunning = playing;
    trainer.tickToggle.setToggleState (metronomeManager.getTrainerIsOn(), juce::dontSendNotification);
    trainer.refreshLook();
    popup.trainerButton.trainerIsRunning = metronomeManager.getTrainerIsOn();
    popup.trainerButton.resetIcon();
}

//==============================================================================
// Tuner (every build).
void TarvikEditorBase::addTunerComponents()
{
    addAndMakeVisible (tunerButton);
    (*tunerComponentNames)[2].applyTo (tunerButton);
    tunerButton.onClick = [this] { showPopup (tunerPopupWindow); };
}

void TarvikEditorBase::addTunerPopupWindow()
{
    addChildComponent (tunerPopupWindow);

    auto& tuner = processorBase.getTuner();
    auto& display = tunerPopupWindow.getTunerComponent();
    // The slider starts from the engine's stored reference. The face's copy is then read back from
    // the slider, so both hold the value the slider accepted.
    display.fineTuneSlider.setValue (tuner.referencePitch, juce::sendNotificationAsync);
    display.referencePitch = (float) display.fineTuneSlider.getValue();
    display.fineTuneSlider.setValueLabelValue ((int) display.fineTuneSlider.getValue());

    tunerPopupWindow.onWindowOpen = [this]
    {
        openWithBit (tunerMode);
        // The pop-up is re-placed on each opening, so a resize made while it was closed is picked
        // up.
        placeTunerPopup();
        auto& t = processorBase.getTuner();
        // The tuner engine runs only while its pop-up is open. The mute button shows the engine's
        // mute state without notifying back.
        t.setEnabled (true);
        tunerPopupWindow.getTunerComponent().muteButton.setToggleState (t.isMuted.load(), juce::dontSendNotification);
    };
    tunerPopupWindow.onWindowClose = [this]
    {
        closeWithBit (tunerMode);
        processorBase.getTuner().setEnabled (false);
    };
    display.muteButtonClicked = [this] (bool on) { processorBase.getTuner().setOutputMute (on); };
    // The face keeps its own copy of the reference; the engine's lets the next editor start from it.
    display.onFineTuneValueChange = [this] (float hz) { processorBase.getTuner().referencePitch = hz; };
    display.onSmoothingTimeChange = [this] (float t)
    {
        auto& d = tunerPopupWindow.getTunerComponent();
        d.riseTime = t;
        // Fall time is always twice the rise time: 0.1 gives 0.2.
        d.fallTime = 2.0f * t;
    };
    display.onConfirmationThresholdChange = [this] (int n) { processorBase.getTuner().setConfirmationsNeeded (n); };
}

void TarvikEditorBase::getTunerPitch()
{
    // Nothing happens while the pop-up is hidden, so the engine is only polled when its face is
    // shown.
    if (! tunerPopupWindow.isVisible())
        return;

    auto& tuner = processorBase.getTuner();
    tuner.processPitchIfReady();
    // A noPitchLimit of 0 or less turns silence detection off. Otherwise, once noPitchSamples
    // reaches the limit, the face gets -1 instead of the last stable pitch.
    const auto silent = tuner.noPitchLimit > 0 && tuner.noPitchSamples.load() >= tuner.noPitchLimit;
    tunerPopupWindow.getTunerComponent().setNote (silent ? -1.0f : tuner.stablePitch.load());
}

//==============================================================================
// Placement.
void TarvikEditorBase::placeRecordingButtons()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // Sizes are fractions of the editor height and horizontal positions fractions of the width, so
    // the buttons scale with the editor: at H = 1000 they are 34.2 tall and about 92.6 wide.
    const auto c = getButtonCenterY() + 0.005f * H;
    const auto s = 0.0342f * H;
    // x centres the 2.709 × s wide button on 0.69 × W; 1.3545 is half of 2.709.
    const auto x = 0.69f * W - 1.3545f * s;
    startRecordingButton.setBoundsFloat (x, c - s / 2.0f, 2.709f * s, s);
    stopRecordingButton.setBoundsFloat (x, c - s / 2.0f, 2.709f * s, s);
    const auto f = 0.0336f * H;
    recordingFolderButton.setBoundsFloat (0.762f * W - 0.6535f * f, c - f / 2.0f, 1.307f * f, f);
    const auto d = 0.443f * s;
    // The red dot, 0.443 of the button height, is centred in the button's left square of side s.
    recRedCircleIndicator.setBoundsFloat (x + (s - d) / 2.0f, c - d / 2.0f, d, d);
}

void TarvikEditorBase::placeRecordingPopup()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto w = 0.68f * W, h = 0.55f * H;
    recordingPopupWindow.setBoundsFloat ((W - w) / 2.0f, (H - h) / 2.0f, w, h);
    const auto cw = 0.85f * w, ch = 0.85f * h;
    // The confirmation is 85% of the save pop-up's size and centred on the same point.
    confirmDeleteRecordingPopupWindow.setBoundsFloat ((W - cw) / 2.0f, (H - ch) / 2.0f, cw, ch);
}

void TarvikEditorBase::placeMetronomeButton()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto s = 0.04763f * H;
    // The button is centred on 0.809 × W; 0.465 is half of its 0.93 × s width.
    metronomeButton.setBoundsFloat (0.809f * W - 0.465f * s, getButtonCenterY() - s / 2.0f, 0.93f * s, s);
}

void TarvikEditorBase::placeMetronomePopup()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // The pop-up's height follows its width, not the editor height: W 500 gives 467.5 × about
    // 127.2.
    const auto w = 0.935f * W, h = 0.272f * w;
    placeFramePopup (metronomePopupWindow, w, h);
    const auto tw = 0.785f * w, th = 0.52f * h;
    // The trainer is centred horizontally and at 45.7% of the editor height, not on the metronome
    // pop-up's centre.
    metronomeTrainerPopupWindow.setBoundsFloat (W / 2.0f - tw / 2.0f, 0.457f * H - th / 2.0f, tw, th);
}

void TarvikEditorBase::placeTunerButton()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto s = 0.04328f * H;
    // The button is square and centred on 0.854 × W.
    tunerButton.setBoundsFloat (0.854f * W - s / 2.0f, getButtonCenterY() - s / 2.0f, s, s);
}

void TarvikEditorBase::placeTunerPopup()
{
    const auto W = (float) getWidth();
    // Width is 95.7% of W and height 0.317 of that width: W 500 gives 478.5 × about 151.7.
    const auto w = 0.957f * W, h = 0.317f * w;
    placeFramePopup (tunerPopupWindow, w, h);
}
