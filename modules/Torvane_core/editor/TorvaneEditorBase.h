/*
 * Drives the amp editor's overlay on the message thread. The constructor caps the stored width to
 * the screen, adds the widgets, loads the cabinet state and hooks into the power parameter,
 * "GuiState" and host-state loads. Each layout pass in placeComponents saves the width back to the
 * processor, places widgets as fractions of the face and rescales bitmap assets in place. A 30 Hz
 * timer steps the power-lamp and top-panel fades and polls custom-response errors, while peak and
 * channel keys of "GuiState" update meters and layout. Cabinet work is handed to the cabinet
 * selection member.
 */
#pragma once

// The family's amp editor on the maker's editor frame: the widgets laid over the amplifier face
// (input and output faders with value boxes and meters, the cabinet selector, the menu button,
// three message pop-ups), the power-lamp and top-panel fades, the meter feed from "GuiState" and
// the 30 Hz timer. The product's editor adds the face itself. Message thread only, except where
// a listener is said to hand its work over.
template <typename ComponentNames, typename ColourTable>
class TorvaneEditorBase : public TarvikEditorBase,
                          public juce::Timer,
                          public juce::ComponentListener,
                          public juce::ValueTree::Listener
{
public:
    using Meter = LevelMeter<ColourTable>;

    // Design size of the face in pixels; the editor keeps its proportions.
    static constexpr int designWidth = 2430;
    static constexpr int designHeight = 1733;
    // Height over width of the face, 1733 / 2430; a 1400-pixel-wide editor is about 998 pixels
    // high.
    static constexpr float designAspectRatio = 0.71316874f;

    // The product's settings; the editor keeps its own copy.
    struct Config
    {
        // When set, the top panel's alpha follows the power fades and the initial power state.
        bool fadeTopBackgroundWithPower = true;
        bool hasPowerLedImage = true;
        bool colourPowerLedByGain = false;
        bool hasPedal1 = true;
        bool hasPedal2 = false;
        bool pedal1HasLamp = true;
        bool pedal2HasLamp = true;
        bool pedal1LampNeedsPower = true;
        // When false, switching power off snaps the lamp and top panel dark instead of fading
        // them.
        bool fadeOnPowerOff = true;
        bool hasTransparentBackground = false;
        // Timer ticks of the top-panel fade; at 30 Hz the default 47 takes about 1.6 s.
        int topBackgroundFadeSteps = 47;
        // Ticks of the lamp fade in each direction, about 1.07 s at 30 Hz for 32.
        int powerLedFadeInSteps = 32;
        int powerLedFadeOutSteps = 32;
        // Ticks the lamp waits before a fade starts moving, for fading in and fading out
        // respectively.
        int powerLedOnDelaySteps = 0;
        int powerLedOffDelaySteps = 0;
        juce::String pedal1LampOnImage { "PedalLampOn" }, pedal1LampOffImage { "PedalLampOff" };
        juce::String switch1UpImage { "Switch1_Up" }, switch1DownImage { "Switch1_Down" };
        juce::String pedal2LampOnImage { "Pedal2LampOn" }, pedal2LampOffImage { "Pedal2LampOff" };
        juce::String switch2UpImage { "Switch2_Up" }, switch2DownImage { "Switch2_Down" };
        // Stock cabinet count, given to the cabinet drop-down and returned by the selector's count
        // source.
        int numberOfStockCabs = 2;
        // Alpha of the black border on the input and output value boxes, applied in the
        // constructor.
        float valueLabelBorderAlpha = 0.3f;
    };

    // The black layer along the bottom edge; its strength is the component's alpha.
    class TransparentBackgroundComponent : public juce::Component
    {
    public:
        // Fills solid black; layout sets the bottom-band bounds and the alpha (0.5 by default).
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    // Rescales the listed bitmap widgets' images to their current scale. The editor runs it in
    // place, on the message thread, from its layout pass; it is never started as a thread.
    class ResamplingThread : public juce::Thread
    {
    public:
        // Takes its own copy of the component list as it is at construction; components added to
        // the editor's list later are not in it.
        ResamplingThread (juce::Array<TAImageAssetComponent*> componentsToResample, const juce::String& nameOfThread)
            : juce::Thread (nameOfThread), components (std::move (componentsToResample))
        {
        }

        void run() override
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            for (auto* component : components)
            {
                if (component == nullptr)
                    continue;
                // An exit request ends the pass at once, without logging or calling onFinished.
                if (threadShouldExit())
                    return;

                // The component's image lock is held for the whole rebuild of its resampled list.
                const juce::ScopedLock lock (component->imageLock);
                auto& source = *component->getNormalImages();
                auto& resampled = *component->getResampledImages();
                // Each source image is scaled by the component's UI scale, truncated to whole
                // pixels: a 2430 by 1733 image at scale 0.5 becomes 1215 by 866.
                const auto scale = component->uiScale.load();
                // The old resampled images go before new ones are added, so a null or invalid
                // source leaves no entry and the list can end up shorter than the source list.
                resampled.clear();
                for (auto* image : source)
                {
                    if (threadShouldExit())
                        return;
                    if (image == nullptr || ! image->isValid())
                        continue;
                    resampled.add (new juce::Image (gin::applyResize (*image, (int) (image->getWidth() * scale),
                                                                      (int) (image->getHeight() * scale), gin::ResizeAlgorirm::lanczos)));
                }
            }
            // Logs the whole pass's duration in milliseconds.
            juce::Logger::writeToLog (getThreadName() + " took " + juce::String (juce::Time::getMillisecondCounterHiRes() - start) + "ms");
            onFinished();
        }

        juce::Array<TAImageAssetComponent*> components;
        // Called after a complete pass; does nothing unless replaced.
        std::function<void()> onFinished = [] {};
    };

    // Members are initialised before the body runs; the GuiState listener gets the callbacks built
    // just before it, since it is declared after them.
    TorvaneEditorBase (TorvaneProcessorBase& processorToUse, Config configToUse)
        : TarvikEditorBase (processorToUse, processorToUse.getParameterState(), true, true),
          ampProcessor (processorToUse),
          config (std::move (configToUse)),
          editorGuiStateCallbacks (makeEditorGuiStateCallbacks()),
          editorGuiStateListener (processorToUse.getGuiState(), editorGuiStateCallbacks)
    {
        irSelector.setName ("IRs");
        for (auto* box : { &inputFaderValueLabel, &outputFaderValueLabel })
            box->borderColour = juce::Colours::black.withAlpha (config.valueLabelBorderAlpha);
        juce::Logger::writeToLog ("TorvaneEditorBase constructor");

        // Starts from the width saved by the last layout pass and caps it so the height fits 90%
        // of the primary display's user area: for a 1000-pixel-high area the limit is 900, so a
        // stored 1400 (height about 998) becomes 900 / 0.7132, which truncates to 1261.
        auto width = ampProcessor.uiWidth.load();
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        {
            const auto limit = 0.9f * (float) display->userArea.getHeight();
            if ((float) width * designAspectRatio > limit)
                width = (int) (limit / designAspectRatio);
        }

        aboutWindow.productNameLabel.setText ("Torvane - KRV 450", juce::dontSendNotification);

        addAndMakeVisible (backgroundImage);
        // The face bitmap sits behind every other child.
        backgroundImage.toBack();
        if (config.hasTransparentBackground)
            addAndMakeVisible (transparentBackground);

        baseLookAndFeel = std::make_unique<ta::SharedDefaultLookAndFeel<BaseLookAndFeel<ColourTable>>>();
        backgroundVeil.alpha = 0.85f;
        backgroundVeil.repaint();

        initEditor();

        // Puts the lamp and top panel straight into the current power state, with no fade, before
        // the timer starts.
        initLEDImageState();
        aspectRatio = designAspectRatio;
        setResizable (true, true);
        // The limits keep the design proportions, from about a fifth to about twice the design
        // size.
        setResizeLimits (502, 358, 5020, 3580);
        setSize (width, (int) ((float) width * designAspectRatio));
        getDisplayDetailsUpdate();

        installStateLoadHook();

        updateIrButtonIcon();
        // From here on timerCallback runs about every 33 ms.
        startTimerHz (30);
        fetchIRNamesInDirectory();

        addAndMakeVisible (irSelector);
        irSelector.setOpaque (false);
        // The cab button under it draws the control's face; the selector itself only takes the clicks.
        irSelector.setAlpha (0.0f);
        setupIrSelector();

        // The channel layout is read before the first full layout so the right-hand meters start
        // with the right visibility and position.
        readChannelLayout();
        placeComponents();

        setupCabIrComboBox();
        // A cabinet value of 2 reloads the response file from the processor's custom path.
        if (ampProcessor.cabIrValue.load() == 2)
            loadExternalIR (ampProcessor.getCustomIRPath(), false);

        // The check reads the processor's news getter and calls back into this editor: it runs only
        // while the editor (and so its processor) still exists.
        WebsiteNewsManager::checkWebsiteNewsAsync (websiteNewsManager);

        // From here on changes of GuiState keys reach valueTreePropertyChanged.
        ampProcessor.getGuiState().addListener (this);
        addComponentListener (this);

        // At this point the background is the list's only entry.
        imageAssetComponents.add (&backgroundImage);
        // The thread is built over the list as it stands now; see its constructor.
        resamplingThread = std::make_unique<ResamplingThread> (imageAssetComponents, "Main Resampling Thread");
        for (auto* c : imageAssetComponents)
            c->setIsRetina (isRetina);
        for (auto* c : imageAssetComponents)
            c->setUIScale ((double) getWidth() / (double) designWidth);
        // Marks the assets as not yet resampled; a non-retina layout pass sets the flag back to
        // true after resampling.
        toggleResamplingFinishedFlag (false);

        // The power parameter's listener may fire off the message thread, so it posts the work;
        // the safe pointer skips it if the editor is gone by then. The fade starts before the
        // pedal lamps refresh.
        if (auto* power = getParameter ("Bypass"))
            powerListener = std::make_unique<ParameterListener> (
                power,
                [safe = juce::Component::SafePointer<TorvaneEditorBase> (this)] (float)
                {
                    juce::MessageManager::callAsync ([safe]
                                                     {
                                                         if (auto* editor = safe.getComponent())
                                                         {
                                                             editor->onPowerButtonClick();
                                                             editor->refreshPedalLedState();
                                                         }
                                                     });
                },
                true);

        // Layering comes last, once every child it moves has been added.
        arrangeLayers();

        // The map lets the frame ask which parameter a control moves, through
        // getControlParameterIndex.
        parameterIdByControl[&mainKnob] = "Amp-Gain";
        parameterIdByControl[&inputFader] = "Input-Volume";
        parameterIdByControl[&outputFader] = "Output-Volume";
        for (auto& [control, id] : getGateControls())
            parameterIdByControl[control] = id;
    }

    // Unhooks from GuiState, its own component events and the processor's load hook before members
    // are destroyed, so no late call reaches a half-destroyed editor.
    ~TorvaneEditorBase() override
    {
        juce::Logger::writeToLog ("TorvaneEditorBase destructor");
        ampProcessor.getGuiState().removeListener (this);
        removeComponentListener (this);
        releaseIrSelector();
        // An empty function rather than a cleared one, so a later call from the processor simply
        // does nothing.
        ampProcessor.onSetStateUpdate = [] {};
        stopTimer();
        // The shared look is released while the child components still exist.
        baseLookAndFeel.reset();
    }

    //==============================================================================
    // Frame hooks
    void mouseDown (const juce::MouseEvent& e) override
    {
        // A press outside the burger menu's direct children hides it, except a press on the menu
        // button, whose own click handler toggles it.
        auto* pressed = e.originalComponent;
        if (burgerDropDownMenu.isVisible() && pressed != nullptr && pressed->getParentComponent() != &burgerDropDownMenu
            && pressed != &menuButton)
            hideBurgerDropDownMenu();

        // The cabinet list closes unless the press lands in a component named "menu" or inside
        // one.
        if (isIrListOpen() && findParentComponentByName (pressed, "menu") == nullptr)
            closeIrList();

        TarvikEditorBase::mouseDown (e);
    }

    int getControlParameterIndex (juce::Component& c) override
    {
        // Returns -1 when the control is not mapped or its id names no parameter in the state;
        // otherwise the parameter's host index.
        const auto found = parameterIdByControl.find (&c);
        if (found == parameterIdByControl.end())
            return -1;
        if (auto* parameter = getParameter (found->second))
            return parameter->getParameterIndex();
        return -1;
    }

    // Buttons sit 0.5% of the height above the meter line: at height 1733 without the bottom band,
    // about 1642.9 minus 8.7 gives about 1634.2.
    float getButtonCenterY() const override { return getMeterCenterY() - 0.005f * (float) getHeight(); }

    void connectComponents() override
    {
        // Only the id string of each ParameterID is used; its version number is not passed on.
        connectSlider (mainKnobAttachment, &mainKnob, juce::ParameterID { "Amp-Gain", 1 });
        connectSlider (outputFaderAttachment, &outputFader, juce::ParameterID { "Output-Volume", 1 });
        connectSlider (inputFaderAttachment, &inputFader, juce::ParameterID { "Input-Volume", 1 });
    }

    void setLambdas() override
    {
        menuButton.onClick = [this]
        {
            if (burgerDropDownMenu.isVisible())
                hideBurgerDropDownMenu();
            else
                showBurgerDropDownMenu();
        };
        setIrSelectorLambdas();

        // One switch for all three popup-label classes; it is stored in the settings panels so
        // either can flip it later, the tabbed one only in the standalone app.
        const auto setValuePopups = [] (bool show)
        {
            TAPopupLabelKnob::shouldDisplayPopupLabels = show;
            PopupLabelSlider::shouldDisplayPopupLabels = show;
            PopupLabelAttachment::globalPopupLabelsEnabled = show;
        };
        // The stored setting is inverted: true there means popups off.
        const auto show = ! SettingsManager::singletonHolder.get()->getBoolSettingFor (VALUE_POPUPS_OFF);
        if (isStandalone)
        {
            tabbedSettingsWindow.getSettingsComponent().setValuePopupsStatus = setValuePopups;
            tabbedSettingsWindow.getSettingsComponent().setValuePopupsStatus (show);
        }
        preferencesWindow.getSettingsComponent().setValuePopupsStatus = setValuePopups;
        preferencesWindow.getSettingsComponent().setValuePopupsStatus (show);

        // Each message popup raises the veil when it opens and lowers it when it closes.
        for (auto* popup : messagePopups())
        {
            popup->onWindowOpen = [this] { showVeilForPopup(); };
            popup->onWindowClose = [this] { hideVeil(); };
        }

        // The gain knob's value as a fraction of its maximum drives the lamp colour.
        mainKnob.onValueChangeExtra = [this] { setPowerLedColor ((float) (mainKnob.getValue() / mainKnob.getMaximum())); };

        setCabinetLambdas();

        // The gate window also switches the frame into gate mode while it is open.
        gateSettingsWindow.onWindowOpen = [this]
        {
            setGuiMode (gateMode, true);
            showVeilForPopup();
        };
        gateSettingsWindow.onWindowClose = [this]
        {
            setGuiMode (gateMode, false);
            hideVeil();
        };

        backgroundVeil.callbackOnMouseDown = [this] { onVeilClicked(); };
    }

    void onVeilClickedExtra() override
    {
        // A click on the veil hides every visible popup and runs its close callback by hand, so
        // the veil lowers and gate mode ends just as when the window closes itself.
        for (TAPopupWindow* popup : { static_cast<TAPopupWindow*> (&gateSettingsWindow), static_cast<TAPopupWindow*> (&fileTooLargePopup),
                                      static_cast<TAPopupWindow*> (&unsupportedFileTypePopup), static_cast<TAPopupWindow*> (&irErrorPopup) })
        {
            if (popup->isVisible())
            {
                popup->setVisible (false);
                popup->onWindowClose();
            }
        }
    }

    void addAlwaysVisibleComponents() override
    {
        // Accessibility is applied first, matching records to the editor's controls by their
        // component names.
        setAccessibilityProperties();

        for (auto* label : { &inputLabel, &outputLabel })
        {
            label->setColour (juce::Label::textColourId, (*colours)[76]);
            addAndMakeVisible (*label);
        }

        addAndMakeVisible (menuButton);
        addAndMakeVisible (cabMenuButton);
        addAndMakeVisible (mainKnob);
        // Value boxes start hidden; each control keeps a pointer to its box.
        addChildComponent (mainKnobValueLabel);
        mainKnob.valueLabel = &mainKnobValueLabel;
        // All three boxes show one decimal and keep a trailing zero, so 5 shows as 5.0.
        for (auto* box : { &mainKnobValueLabel, &inputFaderValueLabel, &outputFaderValueLabel })
        {
            box->numDecimals = 1;
            box->trimTrailingZero = false;
        }
        // Dragging about 600 pixels moves the knob across its whole range.
        mainKnob.setMouseDragSensitivity (600);

        for (juce::Component* c : { static_cast<juce::Component*> (&inputMeterL), static_cast<juce::Component*> (&inputMeterR),
                                    static_cast<juce::Component*> (&outputMeterL), static_cast<juce::Component*> (&outputMeterR),
                                    static_cast<juce::Component*> (&inputFader), static_cast<juce::Component*> (&outputFader) })
            addAndMakeVisible (c);
        addChildComponent (inputFaderValueLabel);
        addChildComponent (outputFaderValueLabel);
        inputFader.valueLabel = &inputFaderValueLabel;
        outputFader.valueLabel = &outputFaderValueLabel;

        // Pressing the menu button closes an open cabinet list first.
        menuButton.onMouseDownCallback = [this]
        {
            if (isIrListOpen())
                closeIrList();
        };
        // Pressing any of these controls closes both menus.
        const auto closeMenus = [this]
        {
            hideBurgerDropDownMenu();
            if (isIrListOpen())
                closeIrList();
        };
        tunerButton.additionalOnMouseDown = closeMenus;
        inputFader.additionalOnMouseDown = closeMenus;
        outputFader.additionalOnMouseDown = closeMenus;
        mainKnob.additionalOnMouseDown = closeMenus;
    }

    void addPopupComponents() override
    {
        addChildComponent (gateSettingsWindow);
        addChildComponent (irErrorPopup);
        addChildComponent (fileTooLargePopup);
        addChildComponent (unsupportedFileTypePopup);
    }

    void placeComponents() override
    {
        // The burger menu's top and width as fractions of the editor.
        menuTopRatio = 0.57f;
        menuWidthRatio = 0.3f;
        // Saving the width lets the next editor open at this size; the constructor reads it back.
        ampProcessor.uiWidth.store (getWidth());

        const auto w = (float) getWidth();
        const auto h = (float) getHeight();
        backgroundImage.setBoundsFloat (0.0f, 0.0f, w, h);

        // Both placement passes are virtual, so a product can move either group on its own.
        placeSkeuomorphicComponents();
        placeNonSkeuomorphicComponents();

        // Without retina, each layout pass rescales the bitmap assets to width / 2430 on the spot
        // (a 1215-wide editor gives 0.5); the finished flag is false while the pass runs and true
        // after it.
        if (! isRetina)
        {
            for (auto* c : imageAssetComponents)
                c->setUIScale ((double) getWidth() / (double) designWidth);
            toggleResamplingFinishedFlag (false);
            if (resamplingThread != nullptr)
                resamplingThread->run();
            toggleResamplingFinishedFlag (true);
        }
        repaint();
    }

    void setWebsiteNewsUpdateIndicator (bool visible) override
    {
        menuButton.showNotificationDot = visible;
        menuButton.repaint();
        burgerDropDownMenu.productsButton.hasNotificationDot = visible;
        burgerDropDownMenu.productsButton.repaint();
    }

    void setRetinaValueForAllComponents() override
    {
        for (auto* c : imageAssetComponents)
            c->setIsRetina (isRetina);
    }

    // Sets the scale but leaves the finished flag false; the next non-retina layout pass resamples
    // and sets it.
    void setDisplayScaleForAllComponents() override
    {
        for (auto* c : imageAssetComponents)
            c->setUIScale ((double) getWidth() / (double) designWidth);
        toggleResamplingFinishedFlag (false);
    }

    void setBitmapSizeAndOffset() override { bitmapWidth = designWidth; }

    //==============================================================================
    // Layout
    virtual void placeSkeuomorphicComponents()
    {
        const auto w = (float) getWidth();
        const auto h = (float) getHeight();
        // The gain knob is a 600-pixel square at (1653, 635) of the design, scaled separately
        // along each axis.
        mainKnob.setBoundsFloat (1653.0f / designWidth * w, 635.0f / designHeight * h, 600.0f / designWidth * w, 600.0f / designHeight * h);
    }

    virtual void placeNonSkeuomorphicComponents()
    {
        const auto W = (float) getWidth();
        const auto H = (float) getHeight();

        if (config.hasTransparentBackground)
        {
            // The bottom band is 11% of the height by default, drawn at half opacity.
            const auto t = getTransparentBackgroundHeight() * H;
            transparentBackground.setBounds (0, (int) (H - t), (int) W, (int) t);
            transparentBackground.setAlpha (getTransparentBackgroundAlpha());
        }

        const auto b = getButtonCenterY();
        {
            // The cab button is 4.73% of the height tall and 7.6% wider than tall, centred at
            // 90.5% of the width on the button line; the selector takes the same bounds so it
            // catches clicks over the button.
            const auto ch = 0.0473f * H;
            const auto cw = 1.076f * ch;
            const auto cx = 0.905f * W - 0.5f * cw;
            const auto cy = b - 0.5f * ch;
            cabMenuButton.setBoundsFloat (cx, cy, cw, ch);
            irSelector.setBoundsFloat (cx, cy, cw, ch);
        }
        {
            // The menu button, 5.3% of the height tall, centred at 95.7% of the width on the
            // button line.
            const auto mh = 0.053f * H;
            const auto mw = 1.0732f * mh;
            menuButton.setBoundsFloat (0.957f * W - 0.5f * mw, b - 0.5f * mh, mw, mh);
        }

        const auto m = getMeterCenterY();
        const auto inX = getInputMeterX();
        const auto outX = getOutputMeterX();
        // Meters are 17.9% of the width long and 0.32% of the height thick; at 1733 high that is
        // about 5.55 pixels.
        const auto meterWidth = 0.179f * W;
        const auto meterHeight = 0.0032f * H;
        const auto a = 0.365f * meterHeight;
        // In stereo the left bar's top is 1.195 bar heights above the meter line and the right
        // bar's top 0.53 below it; a mono input bar starts 0.365 above the line, a mono output bar
        // is centred on it.
        const auto stereoTop = (m - a) - 0.465f * meterHeight - a;
        const auto lowerY = (m + a) + 0.165f * meterHeight;
        inputMeterL.setBoundsFloat (inX, inputIsStereo ? stereoTop : m - a, meterWidth, meterHeight);
        inputMeterR.setBoundsFloat (inX, lowerY, meterWidth, meterHeight);
        outputMeterL.setBoundsFloat (outX, outputIsStereo ? stereoTop : m - 0.5f * meterHeight, meterWidth, meterHeight);
        outputMeterR.setBoundsFloat (outX, lowerY, meterWidth, meterHeight);

        const auto lh = 0.0285f * H;
        // Captions are 2.85% of the height tall and three times as wide, ending a quarter of their
        // height left of each meter; the font height follows the caption's bounds.
        const auto lw = 3.0f * lh;
        const auto gap = 0.25f * lh;
        inputLabel.setBoundsFloat (inX - gap - lw, m - 0.5f * lh, lw, lh);
        outputLabel.setBoundsFloat (outX - gap - lw, m - 0.5f * lh, lw, lh);
        for (auto* label : { &inputLabel, &outputLabel })
            label->setFont ((*fonts)[1].withHeight (label->localFloatBounds.getHeight()));

        // Each fader is 3.5% of the height tall and 0.9936 meter lengths wide, starts 3.68% of a
        // meter length left of its meter, and has its top 0.36 of its height above the meter line.
        const auto fh = 0.035f * H;
        const auto fw = 1.08f * (0.92f * meterWidth);
        const auto dx = -0.04f * (0.92f * meterWidth);
        const auto fy = m - 0.36f * fh;
        inputFader.setBoundsFloat (inX + dx, fy, fw, fh);
        outputFader.setBoundsFloat (outX + dx, fy, fw, fh);

        // Value boxes are 1.3 fader heights tall and 1.76 times that wide.
        const auto boxHeight = 1.3f * fh;
        for (auto* box : { &inputFaderValueLabel, &outputFaderValueLabel, &mainKnobValueLabel })
        {
            box->labelWidth = 1.76f * boxHeight;
            box->labelHeight = boxHeight;
            box->labelGap = 0.2f * boxHeight;
        }

        // Only visible popups are re-centred, at 40% of the width and 0.48 times as high as wide.
        const auto pw = 0.4f * W;
        const auto ph = 0.48f * pw;
        for (auto* popup : messagePopups())
            if (popup->isVisible())
                popup->setBoundsFloat (0.5f * W - 0.5f * pw, 0.5f * H - 0.5f * ph, pw, ph);
    }

    // Without the bottom band the meter line sits at 94.8% of the height; with it, in the band's
    // middle, which is 94.5% for the default 11% band.
    virtual float getMeterCenterY() const
    {
        const auto H = (float) getHeight();
        if (! config.hasTransparentBackground)
            return 0.948f * H;
        const auto t = getTransparentBackgroundHeight() * H;
        return (H - t) + 0.5f * t;
    }

    virtual float getTransparentBackgroundHeight() const { return 0.11f; }
    virtual float getTransparentBackgroundAlpha() const { return 0.5f; }
    // Meters start at 10.97% and 36.2% of the width.
    virtual float getInputMeterX() const { return 0.1097f * (float) getWidth(); }
    virtual float getOutputMeterX() const { return 0.362f * (float) getWidth(); }

    //==============================================================================
    // State feedback
    virtual void setPowerLedAlpha (float alpha)
    {
        if (config.hasPowerLedImage && powerLed != nullptr)
            powerLed->setAlpha (alpha);
    }

    // Only for a lamp that changes colour with the gain; this family's face has none.
    virtual void setPowerLedColor (float gainFraction)
    {
        // Returns at once unless the config asks for gain colouring; the crossover points come
        // from GuiState.
        if (! config.colourPowerLedByGain)
            return;
        const auto& gui = ampProcessor.getGuiState();
        const auto index = gainFraction >= (float) gui.getProperty (TorvaneProcessorBase::crossOver2Id) ? 2
                           : gainFraction >= (float) gui.getProperty (TorvaneProcessorBase::crossOver1Id) ? 1
                                                                                                          : 0;
        juce::ignoreUnused (index);
    }

    void timerCallback() override
    {
        getTunerPitch();

        if (powerLedFading)
        {
            // A fade first waits its delay ticks, then moves one step per tick.
            const auto delayLimit = powerLedFadingIn ? config.powerLedOnDelaySteps : config.powerLedOffDelaySteps;
            if (powerLedDelayStep < delayLimit)
            {
                ++powerLedDelayStep;
            }
            else
            {
                // Fading in counts up to powerLedFadeInSteps and fading out down to 0; the alpha
                // is the step over the current direction's count, clamped, so step 16 of 32 gives
                // 0.5.
                if (powerLedFadingIn)
                {
                    if (++powerLedStep >= config.powerLedFadeInSteps)
                        stopPowerLedFade();
                }
                else if (--powerLedStep <= 0)
                {
                    stopPowerLedFade();
                }
                const auto steps = powerLedFadingIn ? config.powerLedFadeInSteps : config.powerLedFadeOutSteps;
                setPowerLedAlpha (juce::jlimit (0.0f, 1.0f, (float) powerLedStep / (float) steps));
            }
        }

        // The top panel's step moves the same way between 0 and topBackgroundFadeSteps, with no
        // delay.
        if (config.fadeTopBackgroundWithPower && topBackgroundFading)
        {
            if (topBackgroundFadingIn)
            {
                if (++topBackgroundStep >= config.topBackgroundFadeSteps)
                    topBackgroundFading = false;
            }
            else if (--topBackgroundStep <= 0)
            {
                topBackgroundFading = false;
            }
            if (topBackground != nullptr)
                topBackground->setAlpha (topBackgroundAlphaFor (topBackgroundStep));
        }

        // Custom-response errors and display details are polled on every tick.
        checkCustomIRErrors();
        displayDetailsTimerCallback();

        // In the standalone app the settings window is set up once, on the first tick, then
        // keyboard focus is taken.
        if (isStandalone && ! standaloneFirstTickDone)
        {
            setupStandaloneSettingWindow();
            standaloneFirstTickDone = true;
            grabKeyboardFocus();
        }
    }

    // The top panel stays dark for the first half of the count and brightens linearly after it.
    float topBackgroundAlphaFor (int step) const
    {
        // With 47 steps: step 23 gives just below zero, so 0; step 35 gives about 0.49; step 47
        // gives 1.
        return juce::jmax (0.0f, 2.0f * (float) step / (float) config.topBackgroundFadeSteps - 1.0f);
    }

    // "GuiState" can be written from a host thread (a state load switching the input mode); the
    // work then moves to the message thread. The meters' keys come from the message thread.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key) override
    {
        // Other keys are ignored; a peak key carries no value itself, as all five peaks are read
        // again from the tree.
        const auto isPeakKey = key == TorvaneProcessorBase::inputPeakLId || key == TorvaneProcessorBase::inputPeakRId
                               || key == TorvaneProcessorBase::postGatePeakLId || key == TorvaneProcessorBase::outputPeakLId
                               || key == TorvaneProcessorBase::outputPeakRId;
        const auto isChannelKey = key == monoInputModeId || key == numInputChannelsId || key == numOutputChannelsId;
        if (! isPeakKey && ! isChannelKey)
            return;

        ta::callOnMessageThread<TorvaneEditorBase> (this,
                                                    [tree, isPeakKey] (TorvaneEditorBase& editor)
                                                    {
                                                        if (isPeakKey)
                                                            editor.setMeterLevels ((float) tree[TorvaneProcessorBase::inputPeakLId],
                                                                                   (float) tree[TorvaneProcessorBase::inputPeakRId],
                                                                                   (float) tree[TorvaneProcessorBase::outputPeakLId],
                                                                                   (float) tree[TorvaneProcessorBase::outputPeakRId],
                                                                                   (float) tree[TorvaneProcessorBase::postGatePeakLId]);
                                                        else
                                                        {
                                                            // A channel change reads the layout again and reruns
                                                            // the whole layout pass.
                                                            editor.readChannelLayout();
                                                            editor.placeComponents();
                                                        }
                                                    });
    }

    virtual void setMeterLevels (float inputL, float inputR, float outputL, float outputR, float postGateL)
    {
        const auto now = juce::Time::currentTimeMillis();
        // A meter jumps up to a higher peak and otherwise decays by 5% per update, so 1.0 followed
        // by silence gives 0.95, then 0.9025; inactive meters are left alone.
        const auto update = [now] (Meter& meter, float value)
        {
            if (! meter.active)
                return;
            meter.level = value > meter.level ? value : 0.95f * meter.level;
            // A lit clip mark stays at least 2000 ms and goes out on the first update after that.
            if (meter.clipLit && now - meter.clipLitTime >= clipHoldMs)
                meter.clipLit = false;
            meter.repaint();
        };
        update (inputMeterL, inputL);
        update (inputMeterR, inputR);
        update (outputMeterL, outputL);
        update (outputMeterR, outputR);

        // The gate window's meter: its clip flag is consumed before the flags are cleared below.
        gateSettingsWindow.getGateSettingsComponent().levelMeter.update (postGateL, ampProcessor.postGateClip.exchange (false), now);

        // Each clip flag is read and cleared in one atomic step, so a flag set by another thread
        // between a read and a clear is not lost.
        const std::array<std::pair<std::atomic<bool>*, Meter*>, 4> clipFlags { { { &ampProcessor.inputClipL, &inputMeterL },
                                                                             { &ampProcessor.inputClipR, &inputMeterR },
                                                                             { &ampProcessor.outputClipL, &outputMeterL },
                                                                             { &ampProcessor.outputClipR, &outputMeterR } } };
        for (auto& [flag, meter] : clipFlags)
        {
            if (flag->exchange (false) && meter != nullptr && meter->active)
            {
                meter->clipLitTime = juce::Time::currentTimeMillis();
                meter->clipLit = true;
                meter->repaint();
            }
        }

        ampProcessor.clearMeterClipFlags();
    }

    virtual void toggleResamplingFinishedFlag (bool finished)
    {
        for (auto* c : imageAssetComponents)
            c->setResamplingFinished (finished);
    }

    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        // Only the editor's own resize closes the cabinet list; moves and other components'
        // changes are ignored.
        if (&c == this && wasResized && isIrListOpen())
            closeIrList();
    }

    void initLEDImageState()
    {
        // Lamp and top panel go straight to the end state, with no fade running.
        const auto on = isPowerOn();
        setPowerLedColor ((float) (mainKnob.getValue() / mainKnob.getMaximum()));
        setPowerLedAlpha (on ? 1.0f : 0.0f);
        if (config.fadeTopBackgroundWithPower && topBackground != nullptr)
            topBackground->setAlpha (on ? 1.0f : 0.0f);
        refreshPedalLedState();
        powerLedFading = false;
        topBackgroundFading = false;
        // The steps match that state, so a later fade starts from its end: when on, the lamp step
        // is powerLedFadeOutSteps and a fade out runs down from full.
        powerLedStep = on ? config.powerLedFadeOutSteps : 0;
        topBackgroundStep = on ? config.topBackgroundFadeSteps : 0;
    }

    void onPowerButtonClick()
    {
        const auto on = isPowerOn();
        // Power on always fades in; power off fades out only when fadeOnPowerOff is set, otherwise
        // everything snaps dark and the counters reset.
        if (on || config.fadeOnPowerOff)
        {
            powerLedFadingIn = on;
            powerLedFading = true;
            topBackgroundFadingIn = on;
            topBackgroundFading = true;
        }
        else
        {
            stopPowerLedFade();
            topBackgroundFading = false;
            powerLedStep = 0;
            topBackgroundStep = 0;
            setPowerLedAlpha (0.0f);
            if (config.fadeTopBackgroundWithPower && topBackground != nullptr)
                topBackground->setAlpha (0.0f);
        }
        refreshPedalLedState();
    }

    // The family's pedal lamp indicators; this product's face has its own lamps and never sets them.
    void refreshPedalLedState() {}

    bool isPowerOn() const
    {
        // A raw value above 0.5 counts as on; without a "Bypass" parameter power counts as on.
        if (auto* power = parameterState.getRawParameterValue ("Bypass"))
            return power->load() > 0.5f;
        return true;
    }

    // `c` itself or its nearest ancestor of that component name; null when none (or `c` is null).
    static juce::Component* findParentComponentByName (juce::Component* c, const juce::String& name)
    {
        for (; c != nullptr; c = c->getParentComponent())
            if (c->getName() == name)
                return c;
        return nullptr;
    }

    void setAccessibilityProperties()
    {
        // Each record names its component: the editor's own controls are matched by component name
        // first, then the face's loader looks the name up.
        const auto records = torvane::editor::loadAccessibilityProperties();

        std::map<juce::String, juce::Component*> byName;
        // With two controls of one name, emplace keeps the first.
        for (juce::Component* c : { static_cast<juce::Component*> (&menuButton), static_cast<juce::Component*> (&cabMenuButton),
                                    static_cast<juce::Component*> (&irSelector), static_cast<juce::Component*> (&inputFader),
                                    static_cast<juce::Component*> (&outputFader), static_cast<juce::Component*> (&tunerButton),
                                    static_cast<juce::Component*> (&startRecordingButton), static_cast<juce::Component*> (&stopRecordingButton),
                                    static_cast<juce::Component*> (&recordingFolderButton), static_cast<juce::Component*> (&metronomeButton) })
            byName.emplace (c->getName(), c);

        auto& loaderOfFace = ampProcessor.getUILoader();
        TarvikAudio::Accessibility::setAccessibilityProperties (records,
                                                                [&byName, &loaderOfFace] (const juce::String& name) -> juce::Component*
                                                                {
                                                                    if (const auto found = byName.find (name); found != byName.end())
                                                                        return found->second;
                                                                    return loaderOfFace.findComponent (name);
                                                                });
    }

    //==============================================================================
    // Cabinet selection: the selector's own behaviour lives with the selector; these are the
    // points where the editor calls it.
    virtual void updateIrButtonIcon() { cabIrSelection.updateIrButtonIcon(); }
    virtual void fetchIRNamesInDirectory() { cabIrSelection.fetchIRNamesInDirectory(); }
    virtual void setupCabIrComboBox() { cabIrSelection.setupCabIrComboBox(); }
    virtual void loadExternalIR (const juce::String& path, bool keepList) { cabIrSelection.loadExternalIR (path, keepList); }
    virtual void checkCustomIRErrors() { cabIrSelection.checkCustomIRErrors(); }
    virtual int getSubmenuIdForIR() { return cabIrSelection.getSubmenuIdForIR(); }

    virtual void setupIrSelector()
    {
        // The sources are read on each call, so the selector and its look follow later resizes and
        // the custom-response toggle.
        irSelector.widthSource = [this] { return getWidth(); };
        irSelector.countSource = [this] { return config.numberOfStockCabs; };
        irSelector.setLookAndFeel (&micSelectorLookAndFeel);
        micSelectorLookAndFeel.getEditorHeight = [this] { return getHeight(); };
        micSelectorLookAndFeel.getEditorWidth = [this] { return getWidth(); };
        micSelectorLookAndFeel.isCustomIrActive = [this] { return cabIrDropDownMenu.loadIrButton.getToggleState(); };
    }

    virtual void releaseIrSelector() { irSelector.setLookAndFeel (nullptr); }

    virtual void setIrSelectorLambdas()
    {
        // Opening the cabinet list hides the burger menu first.
        irSelector.onBeforeShowPopup = [this]
        {
            if (burgerDropDownMenu.isVisible())
                burgerDropDownMenu.setVisible (false);
        };
    }

    virtual void setCabinetLambdas()
    {
        // Lets the selection ask for a full layout pass.
        cabIrSelection.placeComponents = [this] { placeComponents(); };
        cabIrSelection.setLambdas();
    }

    // Runs on the message thread after every host-state load while the editor exists: the cab
    // button, the list of user responses and the selector follow the loaded cabinet.
    virtual void refreshAfterStateLoad()
    {
        updateIrButtonIcon();
        fetchIRNamesInDirectory();
        setupCabIrComboBox();
        // Maps the loaded cabinet value to a selector item: 2 picks the custom response's submenu
        // item, or item 2 when that is -1; 1 picks item 3; any other value picks item 1. Listeners
        // are not notified of the change.
        const auto cab = ampProcessor.cabIrValue.load();
        auto id = 1;
        if (cab == 2)
        {
            const auto irItem = getSubmenuIdForIR();
            id = irItem == -1 ? 2 : irItem;
        }
        else if (cab == 1)
            id = 3;
        irSelector.setSelectedId (id, juce::dontSendNotification);
    }
    virtual bool isIrListOpen() const { return irSelector.isPopupActive(); }
    virtual void closeIrList() { irSelector.hidePopup(); }

    //==============================================================================
    static constexpr juce::int64 clipHoldMs = 2000;
    // GuiState keys of the channel layout, read by readChannelLayout and watched by
    // valueTreePropertyChanged.
    inline static const juce::Identifier monoInputModeId { "monoInputMode" };
    inline static const juce::Identifier numInputChannelsId { "numInputChannels" };
    inline static const juce::Identifier numOutputChannelsId { "numOutputChannels" };

    TorvaneProcessorBase& ampProcessor;
    // Filled at the end of the constructor: gain knob, both faders and the gate window's three
    // controls.
    std::unordered_map<juce::Component*, juce::String> parameterIdByControl;
    // The bitmap assets rescaled in place; the resampling thread copies this list when built.
    juce::Array<TAImageAssetComponent*> imageAssetComponents;
    DelvinInfoPopupWindow fileTooLargePopup { "File too large" };
    DelvinInfoPopupWindow unsupportedFileTypePopup { "Unsupported file type" };
    DelvinInfoPopupWindow irErrorPopup { "Couldn't read file" };
    // Set by the first standalone tick so that setup runs once.
    bool standaloneFirstTickDone = false;
    // One look for every editor of the process, the default while any of them exists.
    std::unique_ptr<ta::SharedDefaultLookAndFeel<BaseLookAndFeel<ColourTable>>> baseLookAndFeel;
    juce::SharedResourcePointer<ColourTable> colours;
    juce::SharedResourcePointer<Fonts> fonts;
    juce::SharedResourcePointer<ComponentNames> names;
    FloatPrecisionImage backgroundImage { getImageFromAssets ("Background") };
    TransparentBackgroundComponent transparentBackground;
    std::unique_ptr<ResamplingThread> resamplingThread;
    MenuButton<ColourTable> menuButton;
    MainKnob mainKnob { "DialWithRef0", 126 };
    TASliderValueLabel mainKnobValueLabel { (*colours)[78], (*colours)[79], (*colours)[80], 0.75f };
    CabMenuButton cabMenuButton;
    // Null until assigned; every use in this class tests powerLed and topBackground for null
    // first.
    juce::Component::SafePointer<juce::Component> powerSwitch, pedal1Button, pedal2Button, pedal1Lamp, pedal2Lamp, powerLed, topBackground;
    DelvinLabel inputLabel { "Input Gain", "IN", juce::Justification::centredRight };
    DelvinLabel outputLabel { "Output Gain", "OUT", juce::Justification::centredRight };
    // The right-hand bars are shown only when their side is stereo.
    Meter inputMeterL { true }, outputMeterL { true }, inputMeterR { true }, outputMeterR { true };
    HorizontalFader inputFader { "Input Level" };
    HorizontalFader outputFader { "Output Level" };
    TASliderValueLabel inputFaderValueLabel { (*colours)[73], juce::Colours::transparentBlack, juce::Colours::black.withAlpha (0.3f), 0.75f };
    TASliderValueLabel outputFaderValueLabel { (*colours)[73], juce::Colours::transparentBlack, juce::Colours::black.withAlpha (0.3f), 0.75f };
    // Defaults before the first readChannelLayout: mono input, stereo output.
    bool inputIsStereo = false, outputIsStereo = true;
    // Fade state stepped by timerCallback: whether each fade runs, its direction, the current step
    // and the delay already waited.
    bool powerLedFading = false, powerLedFadingIn = true;
    int powerLedStep = 0, powerLedDelayStep = 0;
    bool topBackgroundFading = false, topBackgroundFadingIn = true;
    int topBackgroundStep = 0;
    // Replaced through connectSlider and released with the editor.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> mainKnobAttachment, outputFaderAttachment, inputFaderAttachment;
    Config config;
    GuiStateListener::UpdateFunctions editorGuiStateCallbacks;
    GuiStateListener editorGuiStateListener;
    // Keeps the power listener alive as long as the editor; stays null without a "Bypass"
    // parameter.
    std::unique_ptr<ParameterListener> powerListener;
    // The cabinet and impulse-response selector, made after `config`, whose cabinet count the
    // panel reads. The selection owns the file chooser and the format list of the user responses.
    MicSelectorLookAndFeel<ColourTable> micSelectorLookAndFeel;
    CabIRDropDownMenu<ComponentNames, ColourTable> cabIrDropDownMenu { config.numberOfStockCabs };
    OstrelMicSelectorCombobox<ColourTable> irSelector { "IRs" };
    CustomIrDropdownItem<ColourTable> customIrItem { "CUSTOM IR" };
    // Built from references to members declared above it, which are therefore already initialised.
    CabIrSelection<ComponentNames, ColourTable> cabIrSelection { ampProcessor, *this, cabMenuButton, cabIrDropDownMenu, irSelector,
                                                                 customIrItem, unsupportedFileTypePopup, irErrorPopup };

protected:
    // Null when the state has no parameter of that id.
    juce::RangedAudioParameter* getParameter (const juce::String& id) const { return parameterState.getParameter (id); }

    // Binds a slider to a parameter of the editor's state; an earlier attachment goes after the
    // new one exists.
    void connectSlider (std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment, juce::Slider* slider,
                        const juce::ParameterID& parameterID)
    {
        auto fresh = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameterState, parameterID.getParamID(), *slider);
        attachment.swap (fresh);
    }

    void readChannelLayout()
    {
        const auto& gui = ampProcessor.getGuiState();
        // Input is stereo only with mono mode off and at least two input channels; output is
        // stereo with at least two output channels. Missing properties read as false and 0, so
        // mono.
        inputIsStereo = ! (bool) gui[monoInputModeId] && (int) gui[numInputChannelsId] >= 2;
        outputIsStereo = (int) gui[numOutputChannelsId] >= 2;
        inputMeterR.setVisible (inputIsStereo);
        outputMeterR.setVisible (outputIsStereo);
    }

    // The three info popups, used for the veil callbacks and for re-centring in layout.
    std::array<DelvinInfoPopupWindow*, 3> messagePopups() { return { &fileTooLargePopup, &unsupportedFileTypePopup, &irErrorPopup }; }

private:
    GuiStateListener::UpdateFunctions makeEditorGuiStateCallbacks()
    {
        GuiStateListener::UpdateFunctions functions;
        // When the key turns true on a non-retina display, the asset scale is applied again
        // (leaving resampling marked unfinished); any change repaints.
        functions[TorvaneProcessorBase::showReferenceImageId] = [this] (const juce::var& value)
        {
            ta::callOnMessageThread<TorvaneEditorBase> (this,
                                                        [show = (bool) value] (TorvaneEditorBase& editor)
                                                        {
                                                            if (show && ! editor.isRetina)
                                                                editor.setDisplayScaleForAllComponents();
                                                            editor.repaint();
                                                        });
        };
        return functions;
    }

    // A state load may run on any host thread: the hook only hands the refresh to the message
    // thread; the processor swaps hooks only between calls, so a load never calls a dying editor.
    void installStateLoadHook()
    {
        ampProcessor.onSetStateUpdate = [safe = juce::Component::SafePointer<TorvaneEditorBase> (this)]
        {
            auto work = [safe]
            {
                if (auto* editor = safe.getComponent())
                    editor->refreshAfterStateLoad();
            };
            // Already on the message thread the refresh runs at once; otherwise it is posted, and
            // the safe pointer drops it if the editor is gone by then.
            if (juce::MessageManager::existsAndIsCurrentThread())
                work();
            else
                juce::MessageManager::callAsync (std::move (work));
        };
    }

    void stopPowerLedFade()
    {
        // Clearing the delay counter makes the next fade wait its full delay again.
        powerLedFading = false;
        powerLedDelayStep = 0;
    }

    // The veil over the whole editor, raised only when it is down.
    void showVeilForPopup() { showVeil(); }

    // The gate window's controls and the parameters they move.
    std::vector<std::pair<juce::Component*, juce::String>> getGateControls()
    {
        auto& gate = gateSettingsWindow.getGateSettingsComponent();
        return { { &gate.thresholdSlider, "Gate-Threshold" }, { &gate.onOffSwitch, "Gate-Enable" }, { &gate.modeSwitch, "Gate-Mode" } };
    }

    std::vector<juce::Component*> layersBehindVeil()
    {
        // Overlay controls kept under the veil so a raised veil covers them.
        return { &inputFader, &outputFader, &cabMenuButton, &menuButton, &tunerButton, &startRecordingButton, &stopRecordingButton,
                 &recordingFolderButton, &metronomeButton, &irSelector };
    }

    std::vector<juce::Component*> layersInFront()
    {
        // Windows raised above the veil in this order, so the last one ends up on top.
        return { &gateSettingsWindow, &irErrorPopup, &fileTooLargePopup, &unsupportedFileTypePopup, &aboutWindow, &preferencesWindow,
                 &tabbedSettingsWindow, &recordingPopupWindow, &confirmDeleteRecordingPopupWindow, &metronomePopupWindow,
                 &metronomeTrainerPopupWindow, &tunerPopupWindow };
    }

    // The veil first, then the overlay controls behind it, then the pop-ups in front.
    void arrangeLayers()
    {
        // The veil goes to the front first so the later moves are placed relative to it.
        backgroundVeil.toFront (false);
        for (juce::Component* c : layersBehindVeil())
            if (c != nullptr)
                c->toBehind (&backgroundVeil);
        for (juce::Component* c : layersInFront())
            if (c != nullptr)
                c->toFront (false);
    }

    JUCE_DECLARE_WEAK_REFERENCEABLE (TorvaneEditorBase)
};
