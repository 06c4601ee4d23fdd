#pragma once

// The maker's editor frame, on which every product editor stands. It owns what is the same in
// every product: the dimming veil behind pop-ups, the practice tools' buttons and pop-ups (tuner in
// every build; recorder and metronome in the standalone application), the main menu, the About,
// settings or preferences and gate windows, the website-news manager and the rules that keep the
// editor at its aspect ratio and inside the display.
//
// The product adds, places and wires its own components through the virtual hooks below. Its
// constructor builds this base, then its own members, then calls initEditor() once, then sets
// aspectRatio and its size.
//
// Everything runs on the message thread. Listeners that a host may call from another thread
// (the "DSP-Quality" parameter, "GuiState" keys) only post their work to it.
class TarvikEditorBase : public juce::AudioProcessorEditor,
                         public juce::AudioProcessorValueTreeState::Listener
{
public:
    // Bits of guiMode: a bit is set while its pop-up is open. 0x10 is not used; the speed trainer
    // and the delete confirmation open over another pop-up and have no bit of their own.
    enum GuiMode : int
    {
        tunerMode = 0x01,
        standaloneSettingsMode = 0x02,
        preferencesMode = 0x04,
        gateMode = 0x08,
        aboutMode = 0x20,
        recordingMode = 0x40,
        metronomeMode = 0x80
    };

    inline static const juce::String dspQualityParameterId { "DSP-Quality" };
    inline static const juce::Identifier numInputChannelsKey { "numInputChannels" };
    inline static const juce::String recordingsFolderKey { "rec-folder-dir" };
    inline static const juce::String productCode { "TorvaneKRV450" };
    inline static const juce::String productsPageAddress { "https://tarvikaudio.example/products" };
    inline static const juce::String productsPageQuery { "utm_source=App&utm_medium=menu&utm_campaign=seeOurProducts&utm_id=" };

    TarvikEditorBase (TarvikProcessorBase& processorToUse, juce::AudioProcessorValueTreeState& state,
                      bool showGateSettings, bool showDspQualityOption);
    ~TarvikEditorBase() override;

    // Builds the component tree through the hooks; the product calls it once from its constructor.
    void initEditor();

    //==============================================================================
    // Hooks, in slot order (parameterChanged, the listener's, is the second).
    virtual float getButtonCenterY() const;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    virtual void refreshUI() {}
    virtual void placeBurgerMenu();
    virtual void connectComponents() {}
    virtual void setLambdas() {}
    // true when the veil rises, false when it falls.
    virtual void onPopupOpenOrClose (bool) {}
    virtual void onVeilClickedExtra() {}
    virtual void addAlwaysVisibleComponents() {}
    virtual void addHiddenComponents() {}
    virtual void addAlwaysVisibleComponentsOnTop() {}
    virtual void addPopupComponents() {}
    virtual void placeComponents() {}
    virtual void placePopupComponents() {}
    virtual void getUIState() {}
    virtual void openStandaloneSettings() {}
    virtual void hideVeil();
    virtual void placeRecordingButtons();
    virtual void placeRecordingPopup();
    virtual void placeMetronomeButton();
    virtual void placeMetronomePopup();
    virtual void placeTunerButton();
    virtual void placeTunerPopup();
    virtual void showBurgerDropDownMenu();
    virtual void hideBurgerDropDownMenu();
    virtual void openGateSettingsWindow();
    virtual void closeGateSettingsWindow();
    virtual void onSettingsOpenExtra() {}
    virtual void goToProductsSite();
    virtual void setWebsiteNewsUpdateIndicator (bool) {}
    virtual void setRetinaValueForAllComponents() {}
    virtual void setDisplayScaleForAllComponents() {}
    virtual void setBitmapSizeAndOffset() {}
    virtual void hideExtraPopups() {}

    //==============================================================================
    // Sizing and the frame's own pop-up placement.
    void resized() override;
    void limitEditorSize();
    void placeBasePopupComponents();
    void updatePreferencesWindowBounds();
    void getDisplayDetailsUpdate();
    // Called by the product on every tick of its 30 Hz timer; checks the display every 15th.
    void displayDetailsTimerCallback();
    double getScale() const;
    // Sets isLiveHost when the host is Live (the host type is read once per process).
    void checkForSpecialResizingRules();
    // Places a frame pop-up centred: body w x h plus the quit button's inset.
    void placeFramePopup (TAPopupWindow& popup, float bodyWidth, float bodyHeight);
    // The width of a frame pop-up proposed as that fraction of the editor's width.
    float getFramePopupWidth (float proportionOfWidth) const;

    //==============================================================================
    // Pop-up management, veil and menu.
    void setGuiMode (GuiMode mode, bool on);
    bool getGuiMode (GuiMode mode) const;
    void showVeil();
    void onVeilClicked();
    bool keyPressed (const juce::KeyPress& key) override;

    //==============================================================================
    // Menu and settings windows.
    void setBaseLambdas();
    void setupSettingsWindowLambdas();
    void refreshSettingsComponent (TASettingsComponent& page);
    TASettingsComponent& getCurrentSettingsComponent();
    void openStandaloneSettingsWindow();
    void openPreferencesWindow();
    void openManual();
    static juce::File getManualFile();
    void setupStandaloneSettingWindow();
    void checkStandaloneSettingsSetup();

    //==============================================================================
    // Practice tools.
    void addRecorderComponents();
    void addMetronomeComponents();
    void addTunerComponents();
    void addRecorderPopupWindow();
    void addMetronomePopupWindow();
    void addTunerPopupWindow();
    void openRecordingFolder();
    void getTunerPitch();

    // Runs work on the message thread: at once when already on it, otherwise posted there and run
    // only if this editor still exists then. For listeners a host may call from any thread.
    void runOnMessageThread (std::function<void (TarvikEditorBase&)> work);

    // Opens folders, documents and web pages without a shell; tests replace it.
    ta::SystemOpener systemOpener;
    // The installed user manual that "User Manual" opens; tests point it elsewhere.
    juce::File manualFile { getManualFile() };

    // Made on the message thread with the editor, before any listener can run: work posted from
    // another thread copies it instead of creating the editor's weak reference there.
    const juce::Component::SafePointer<TarvikEditorBase> messageThreadReference { this };

    //==============================================================================
    // Members, in construction order.
    TarvikProcessorBase& processorBase;
    juce::AudioProcessorValueTreeState& parameterState;
    const bool isStandalone;
    bool isLiveHost = false;
    float aspectRatio = 0.5f;
    GuiStateListener::UpdateFunctions guiStateUpdateFunctions;
    GuiStateListener guiStateListener;
    CendraBackgroundVeil backgroundVeil;
    juce::SharedResourcePointer<TAComponentNames> componentNames;
    RecordingManager recordingManager;
    RecordingPopupWindow recordingPopupWindow;
    ConfirmDeleteRecordingPopupWindow confirmDeleteRecordingPopupWindow;
    SVGToggleButton startRecordingButton { "StartRecording", "rec_svg", "rec_hover_svg" };
    SVGToggleButton stopRecordingButton { "StopRecording", "rec_hover_svg", "rec_hover_svg" };
    RecordingFolderButton recordingFolderButton;
    RecRedCircleIndicator recRedCircleIndicator;
    MetronomeManager metronomeManager;
    MetronomePopupWindow metronomePopupWindow;
    MetronomeTrainerPopupWindow metronomeTrainerPopupWindow;
    MetronomeAnimatedIconButton metronomeButton;
    juce::SharedResourcePointer<TunerComponentNames> tunerComponentNames;
    TunerButton tunerButton;
    TunerPopupWindow tunerPopupWindow;
    bool standaloneSettingsSetUp = false;
    const bool showGateSettings;
    const bool showDspQualityOption;
    TABurgerDropDownMenu burgerDropDownMenu;
    TAAboutWindow aboutWindow;
    TATabbedSettingsWindow tabbedSettingsWindow;
    TAPreferencesWindow preferencesWindow;
    TAGateSettingsWindow gateSettingsWindow;
    std::shared_ptr<WebsiteNewsManager> websiteNewsManager;
    juce::Point<int> lastDisplaySize { 0, 0 };
    int displayCheckCounter = 0;
    bool isRetina = true;
    int bitmapWidth = 1;
    juce::SharedResourcePointer<TAFonts> fonts;
    float menuWidthRatio = 0.34336f;
    float menuItemHeightFactor = 1.0f;
    float menuTopRatio = 0.05f;
    int guiMode = 0;
    float maxPopupWidth = 800.0f;
    float popupMarginRatio = 0.1f;

private:
    GuiStateListener::UpdateFunctions createGuiStateUpdateFunctions();
    const juce::Displays::Display* findEditorDisplay() const;
    void openWithBit (GuiMode mode);
    void closeWithBit (GuiMode mode);
    static void showPopup (TAPopupWindow& popup);
    static void hidePopup (TAPopupWindow& popup);
    void syncMetronomePopupWithEngine();
    void showBeatCount();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvikEditorBase)
};
