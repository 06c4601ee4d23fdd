// Tracks open pop-ups as bits of guiMode and ties the dimming veil to them: opening sets a bit and
// raises the veil, closing clears the bit, and the veil falls only once no bit is left. showPopup
// and hidePopup pair visibility with a window's open and close callbacks, which set and clear
// those bits, so a pop-up has to be shown and hidden through them for the veil to follow. A click
// on the veil closes every frame pop-up that is open. The burger menu and the R shortcut stay
// outside this scheme and never touch guiMode.
void TarvikEditorBase::setGuiMode (GuiMode mode, bool on)
{
    if (on)
        guiMode |= (int) mode;
    else
        guiMode &= ~(int) mode;
}

bool TarvikEditorBase::getGuiMode (GuiMode mode) const
{
    return (guiMode & (int) mode) != 0;
}

void TarvikEditorBase::openWithBit (GuiMode mode)
{
    setGuiMode (mode, true);
    showVeil();
}

void TarvikEditorBase::closeWithBit (GuiMode mode)
{
    setGuiMode (mode, false);
    hideVeil();
}

void TarvikEditorBase::showPopup (TAPopupWindow& popup)
{
    popup.setVisible (true);
    popup.onWindowOpen();
}

void TarvikEditorBase::hidePopup (TAPopupWindow& popup)
{
    popup.setVisible (false);
    popup.onWindowClose();
}

void TarvikEditorBase::showVeil()
{
    // A second pop-up opening over the first neither re-places the veil nor calls
    // onPopupOpenOrClose again.
    if (backgroundVeil.isVisible())
        return;

    backgroundVeil.setVisible (true);
    backgroundVeil.setBoundsFloat (0.0f, 0.0f, (float) getWidth(), (float) getHeight());
    onPopupOpenOrClose (true);
}

void TarvikEditorBase::hideVeil()
{
    // With the tuner and metronome bits both set (0x81), closing the tuner leaves 0x80, so the
    // veil stays up until the metronome closes too.
    if (guiMode != 0 || ! backgroundVeil.isVisible())
        return;

    backgroundVeil.setVisible (false);
    onPopupOpenOrClose (false);
}

void TarvikEditorBase::onVeilClicked()
{
    onVeilClickedExtra();

    if (isStandalone)
    {
        // The trainer is closed before the metronome pop-up. The metronome pop-up's own close
        // callback would close it as well.
        if (metronomeTrainerPopupWindow.isVisible())
            hidePopup (metronomeTrainerPopupWindow);
        if (metronomePopupWindow.isVisible())
            hidePopup (metronomePopupWindow);
    }

    for (auto* popup : std::initializer_list<TAPopupWindow*> { &tunerPopupWindow, &aboutWindow, &tabbedSettingsWindow, &preferencesWindow })
        if (popup->isVisible())
            hidePopup (*popup);

    // closeGateSettingsWindow only hides a visible window, so a gate window that is already closed
    // is left alone.
    if (showGateSettings)
        closeGateSettingsWindow();
}

void TarvikEditorBase::closeGateSettingsWindow()
{
    if (gateSettingsWindow.isVisible())
        hidePopup (gateSettingsWindow);
}

void TarvikEditorBase::showBurgerDropDownMenu()
{
    if (burgerDropDownMenu.isVisible())
        return;
    burgerDropDownMenu.setVisible (true);
    placeBurgerMenu();
}

void TarvikEditorBase::hideBurgerDropDownMenu()
{
    if (burgerDropDownMenu.isVisible())
        burgerDropDownMenu.setVisible (false);
}

void TarvikEditorBase::placeBurgerMenu()
{
    if (! burgerDropDownMenu.isVisible())
        return;

    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto n = (float) burgerDropDownMenu.getButtons().size();
    // Width is 90% of the editor when that is under 180 px; otherwise it is menuWidthRatio of the
    // height, at least 180. With W 500 and H 1000, 0.9 × 500 = 450 is not under 180, so the width
    // is 343.36.
    const auto mw = 0.9f * W < 180.0f ? 0.9f * W : juce::jmax (menuWidthRatio * H, 180.0f);
    // Each of the n buttons plus one extra row is 0.17 of the width tall. rh is that height for
    // the width menuWidthRatio × H, and calculateRelativeYPosition takes it together with the
    // actual height mh.
    const auto mh = (n + 1.0f) * (0.17f * mw * menuItemHeightFactor);
    const auto rh = (n + 1.0f) * 0.17f * (menuWidthRatio * H) * menuItemHeightFactor;
    const auto y = SmartResize { 0.0f, W, H }.calculateRelativeYPosition (rh, menuTopRatio * H, mh);
    // The menu is right-aligned, with a margin of 1% of the editor height.
    const auto x = W - 0.01f * H - mw;
    burgerDropDownMenu.setBoundsFloat (x, y, mw, mh);
}

bool TarvikEditorBase::keyPressed (const juce::KeyPress& key)
{
    juce::ignoreUnused (juce::AudioProcessorEditor::keyPressed (key));

    // The comparison uses the key's lower-cased text description, so a key combined with a
    // modifier does not match.
    if (key.getTextDescription().toLowerCase() != "r")
        return false;

    // The plug-in has no recorder: the host keeps the keystroke.
    if (! isStandalone)
        return false;

    // Whichever button is visible gets the click, so R starts a take when idle and stops the take
    // that is running.
    if (startRecordingButton.isVisible())
        startRecordingButton.triggerClick();
    else
        stopRecordingButton.triggerClick();
    return true;
}
