// Sets up the editor frame that every product editor stands on, connects it to the processor's
// engines and listeners, and builds the component tree through the product's hooks. The recorder
// and metronome managers are pointed at the processor's engines only in the standalone build.
// guiStateUpdateFunctions is built before guiStateListener, which is handed it, so the two must
// keep that declaration order. The destructor removes the parameter and global mouse listeners and
// switches the tuner off, so the tuner engine does not keep analysing after its editor is gone.
// initEditor adds children in layers, veil first and pop-ups last, and in JUCE later children
// paint above earlier ones.
TarvikEditorBase::TarvikEditorBase (TarvikProcessorBase& processorToUse, juce::AudioProcessorValueTreeState& state,
                                    bool gateSettingsShown, bool dspQualityOptionShown)
    : juce::AudioProcessorEditor (processorToUse),
      processorBase (processorToUse),
      parameterState (state),
      isStandalone (processorToUse.wrapperType == juce::AudioProcessor::wrapperType_Standalone),
      guiStateUpdateFunctions (createGuiStateUpdateFunctions()),
      guiStateListener (processorToUse.getGuiState(), guiStateUpdateFunctions),
      tunerPopupWindow (state),
      showGateSettings (gateSettingsShown),
      showDspQualityOption (dspQualityOptionShown),
      burgerDropDownMenu (isStandalone, gateSettingsShown),
      tabbedSettingsWindow (isStandalone, dspQualityOptionShown),
      preferencesWindow (isStandalone, dspQualityOptionShown),
      gateSettingsWindow (state),
      websiteNewsManager (std::make_shared<WebsiteNewsManager> (processorToUse.getWebsiteNewsGetter()))
{
    if (isStandalone)
    {
        recordingManager.setup (&processorToUse.getRecorder());
        metronomeManager.setup (&processorToUse.getMetronome());
    }

    checkForSpecialResizingRules();
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    parameterState.addParameterListener (dspQualityParameterId, this);
}

TarvikEditorBase::~TarvikEditorBase()
{
    parameterState.removeParameterListener (dspQualityParameterId, this);
    processorBase.getTuner().setEnabled (false);
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

GuiStateListener::UpdateFunctions TarvikEditorBase::createGuiStateUpdateFunctions()
{
    GuiStateListener::UpdateFunctions functions;
    // A host may change the channel layout, or load a state, from any thread: the page and the
    // preferences window are refreshed on the message thread.
    functions[numInputChannelsKey] = [this] (const juce::var&)
    {
        // The new value is ignored: any change refreshes whichever settings page is current and
        // re-places the frame's pop-ups.
        runOnMessageThread ([] (TarvikEditorBase& editor)
                            {
                                editor.refreshSettingsComponent (editor.getCurrentSettingsComponent());
                                editor.placeBasePopupComponents();
                            });
    };
    return functions;
}

void TarvikEditorBase::runOnMessageThread (std::function<void (TarvikEditorBase&)> work)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        work (*this);
        return;
    }

    // The SafePointer is copied into the posted job. If the editor is deleted before the job runs,
    // getComponent() returns null and the work is skipped.
    juce::MessageManager::callAsync ([safe = messageThreadReference, work = std::move (work)]
                                     {
                                         if (auto* editor = safe.getComponent())
                                             work (*editor);
                                     });
}

void TarvikEditorBase::checkForSpecialResizingRules()
{
    static const auto hostType = juce::PluginHostType().type;
    // Relies on the Live entries lying next to each other in the host enum, from Live 6 to the
    // generic Live entry. The static reads the host once per process.
    if (hostType >= juce::PluginHostType::AbletonLive6 && hostType <= juce::PluginHostType::AbletonLiveGeneric)
        isLiveHost = true;
}

void TarvikEditorBase::initEditor()
{
    setBitmapSizeAndOffset();
    connectComponents();

    if (isStandalone)
        tabbedSettingsWindow.getSettingsComponent().addShowValuePopupsSettingsOption();
    preferencesWindow.getSettingsComponent().addShowValuePopupsSettingsOption();

    setBaseLambdas();
    setLambdas();

    // The veil is added first and hidden, so every component added later sits above it, and a
    // click that lands on it falls outside every pop-up.
    backgroundVeil.callbackOnMouseDown = [this] { onVeilClicked(); };
    addChildComponent (backgroundVeil);

    addAlwaysVisibleComponents();
    addHiddenComponents();
    addAlwaysVisibleComponentsOnTop();

    if (isStandalone)
    {
        // Looks a row up by its text and applies it to the component; when no row matches, the
        // component is left as it is.
        const auto applyRow = [this] (juce::Component& c, const juce::String& rowName)
        {
            for (const auto& row : componentNames->rows)
                if (row.name == rowName)
                {
                    row.applyTo (c);
                    return;
                }
        };
        applyRow (startRecordingButton, "Start recording");
        applyRow (stopRecordingButton, "Stop recording");
        applyRow (recordingFolderButton, "Open folder with recordings");
        addRecorderComponents();
        applyRow (metronomeButton, "Metronome");
        addMetronomeComponents();
    }

    addTunerComponents();

    // The menu and windows come after the practice tools' buttons so they paint over them. Only
    // one of the two settings windows becomes a child in each build.
    addChildComponent (burgerDropDownMenu);
    addChildComponent (aboutWindow);
    if (isStandalone)
        addChildComponent (tabbedSettingsWindow);
    else
        addChildComponent (preferencesWindow);
    if (showGateSettings)
        addChildComponent (gateSettingsWindow);

    // Product pop-ups are added after the frame's windows, and the frame's practice-tool pop-ups
    // after those, so a practice-tool pop-up paints on top.
    addPopupComponents();
    getUIState();

    if (isStandalone)
    {
        addRecorderPopupWindow();
        addMetronomePopupWindow();
    }

    addTunerPopupWindow();
}

float TarvikEditorBase::getButtonCenterY() const
{
    // The practice tools' buttons share this centre line: at an editor height of 1000 it lies at y
    // = 946.
    return 0.946f * (float) getHeight();
}
