// Wires the editor's pop-up windows and burger-menu buttons to their actions and keeps the
// settings page in step with the processor. Each pop-up's open and close callbacks set or clear a
// mode bit through openWithBit and closeWithBit. The open methods also set that bit themselves
// before refreshing and showing the window, then call placeBasePopupComponents to size it. The
// page shown depends on isStandalone: the tabbed window in the standalone build and the
// preferences window otherwise, the same choice getCurrentSettingsComponent makes. Quality
// parameter changes from any thread reach the page only on the message thread.
void TarvikEditorBase::setBaseLambdas()
{
    aboutWindow.onWindowClose = [this] { closeWithBit (aboutMode); };
    aboutWindow.onWindowOpen = [this] { openWithBit (aboutMode); };

    burgerDropDownMenu.settingsButton.onClick = [this]
    {
        hideBurgerDropDownMenu();
        // The standalone build shows its tabbed settings window, while a plug-in shows the
        // preferences pop-up instead.
        if (isStandalone)
            openStandaloneSettingsWindow();
        else
            openPreferencesWindow();
    };
    // The gate button only gets an action when gate settings are enabled; otherwise its onClick is
    // left untouched.
    if (showGateSettings)
        burgerDropDownMenu.gateButton.onClick = [this]
        {
            hideBurgerDropDownMenu();
            openGateSettingsWindow();
        };
    burgerDropDownMenu.productsButton.onClick = [this]
    {
        hideBurgerDropDownMenu();
        goToProductsSite();
        // Opening the products site also marks the website news as checked through the news
        // manager.
        websiteNewsManager->setWebsiteNewsChecked();
    };
    burgerDropDownMenu.manualButton.onClick = [this]
    {
        hideBurgerDropDownMenu();
        openManual();
    };
    burgerDropDownMenu.aboutButton.onClick = [this]
    {
        hideBurgerDropDownMenu();
        showPopup (aboutWindow);
        // Called after showPopup because placeBasePopupComponents only places pop-ups that are
        // already visible.
        placeBasePopupComponents();
    };

    setupSettingsWindowLambdas();

    // Connects a page's callbacks. Mono goes straight to the processor, while quality is written
    // through the parameter so the host is notified. The same wiring serves the tabbed page and
    // the preferences page.
    const auto wirePage = [this] (TASettingsComponent& page)
    {
        page.setMonoStatus = [this] (bool mono) { processorBase.setMonoOn (mono); };
        page.setUltraQualityStatus = [this] (bool high)
        {
            if (auto* p = parameterState.getParameter (dspQualityParameterId))
                p->setValueNotifyingHost (high ? 1.0f : 0.0f);
            else
                juce::Logger::writeToLog ("Warning: dspQualityParam is nullptr");
        };
    };

    if (isStandalone)
        wirePage (tabbedSettingsWindow.getSettingsComponent());

    preferencesWindow.onWindowClose = [this] { closeWithBit (preferencesMode); };
    preferencesWindow.onWindowOpen = [this] { openWithBit (preferencesMode); };
    // The preferences page is wired in every build; the tabbed page only when standalone.
    wirePage (preferencesWindow.getSettingsComponent());

    if (showGateSettings)
    {
        gateSettingsWindow.onWindowClose = [this] { closeWithBit (gateMode); };
        gateSettingsWindow.onWindowOpen = [this] { openWithBit (gateMode); };
    }

    // The callback holds a SafePointer rather than this, so a call made after the editor is
    // deleted does nothing.
    websiteNewsManager->setNotificationDotsVisible = [safe = juce::Component::SafePointer<TarvikEditorBase> (this)] (bool visible)
    {
        if (auto* editor = safe.getComponent())
            editor->setWebsiteNewsUpdateIndicator (visible);
    };
}

void TarvikEditorBase::setupSettingsWindowLambdas()
{
    // Only the standalone build uses the tabbed settings window, so nothing is attached otherwise.
    if (! isStandalone)
        return;

    tabbedSettingsWindow.onWindowOpen = [this] { openWithBit (standaloneSettingsMode); };
    tabbedSettingsWindow.onWindowClose = [this] { closeWithBit (standaloneSettingsMode); };
    // The standalone application's own window, with its "Audio Settings..." action, is not part
    // of this build: the stock window of the framework is used, so there is nothing to attach.
}

TASettingsComponent& TarvikEditorBase::getCurrentSettingsComponent()
{
    return isStandalone ? tabbedSettingsWindow.getSettingsComponent() : preferencesWindow.getSettingsComponent();
}

void TarvikEditorBase::refreshSettingsComponent (TASettingsComponent& page)
{
    // Stereo is offered only with at least two known input channels; a one-channel input disables
    // it.
    page.setIsStereoAvailable (processorBase.getKnownNumInputChannels() >= 2);
    // The processor's mirror of "monoInputMode": the tree itself may be written by a host thread.
    page.refreshMonoStereoButtons (processorBase.getIsMono());

    // A choice parameter is read by index, with index 1 meaning high quality. Any other parameter
    // type is denormalised and rounded, so a value converting to 0.8 rounds to 1 and counts as
    // high.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameterState.getParameter (dspQualityParameterId)))
    {
        page.setLastQualityState (choice->getIndex() == 1);
    }
    else if (auto* p = parameterState.getParameter (dspQualityParameterId))
    {
        page.setLastQualityState (juce::roundToInt (p->convertFrom0to1 (p->getValue())) == 1);
    }
    else
    {
        juce::Logger::writeToLog ("Warning: dspQualityParam is nullptr");
        // Without the parameter, the page falls back to the low-quality state.
        page.setLastQualityState (false);
    }
}

void TarvikEditorBase::parameterChanged (const juce::String& parameterID, float)
{
    // Only the quality parameter affects the page; every other ID is ignored.
    if (parameterID != dspQualityParameterId)
        return;

    // Any thread: only the message thread touches the page, even when the change is made there.
    juce::MessageManager::callAsync ([safe = messageThreadReference]
                                     {
                                         // The captured reference yields null once the editor is
                                         // gone, so an editor deleted before the async call runs
                                         // is skipped.
                                         if (auto* editor = safe.getComponent())
                                             editor->refreshSettingsComponent (editor->getCurrentSettingsComponent());
                                     });
}

void TarvikEditorBase::openStandaloneSettingsWindow()
{
    openWithBit (standaloneSettingsMode);
    // Refreshed before showing, so the page first appears with the current stereo, mono and
    // quality state.
    refreshSettingsComponent (tabbedSettingsWindow.getSettingsComponent());
    showPopup (tabbedSettingsWindow);
    tabbedSettingsWindow.toFront (true);
    placeBasePopupComponents();
}

void TarvikEditorBase::openPreferencesWindow()
{
    openWithBit (preferencesMode);
    refreshSettingsComponent (preferencesWindow.getSettingsComponent());
    // Runs after the page refresh and before the window is shown.
    onSettingsOpenExtra();
    showPopup (preferencesWindow);
    placeBasePopupComponents();
    updatePreferencesWindowBounds();
}

void TarvikEditorBase::openGateSettingsWindow()
{
    openWithBit (gateMode);

    // The gate page recomputes which of its controls are enabled each time it opens.
    gateSettingsWindow.getGateSettingsComponent().updateEnabledState();
    showPopup (gateSettingsWindow);
    placeBasePopupComponents();
}

void TarvikEditorBase::goToProductsSite()
{
    // The product code is appended to the query string of the products page.
    ta::openMakerWebPage (systemOpener, productsPageAddress, productsPageQuery + productCode);
}

juce::File TarvikEditorBase::getManualFile()
{
    // Built under the system-wide application data directory, not a per-user one; nothing here
    // checks that the file exists.
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile ("Application Support")
        .getChildFile ("Tarvik Audio")
        .getChildFile ("Torvane - KRV 450")
        .getChildFile ("Torvane - KRV 450 - User Manual.pdf");
}

void TarvikEditorBase::openManual()
{
    // The opener itself refuses anything but an existing regular file.
    systemOpener.openDocument (manualFile);
}

void TarvikEditorBase::setupStandaloneSettingWindow()
{
    // The standalone window with the plug-in holder is not part of this build (see
    // setupSettingsWindowLambdas): no holder, so no device page to attach.
}

void TarvikEditorBase::checkStandaloneSettingsSetup()
{
    // Runs the setup at most once: once the flag is set, later calls do nothing.
    if (isStandalone && ! standaloneSettingsSetUp)
    {
        setupStandaloneSettingWindow();
        standaloneSettingsSetUp = true;
    }
}
