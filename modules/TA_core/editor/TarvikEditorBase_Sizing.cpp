// Keeps the editor at a fixed aspect ratio, no taller than 90% of its display, and lays out its
// children and pop-ups on every resize. resized clamps the size first, then places the face,
// pop-ups and burger menu, the recording and metronome controls in the standalone build, and the
// tuner in every build. Pop-ups are framed by placeFramePopup, which grows the requested box by
// room for the quit button while keeping the body centred. A timer callback checks the display
// every fifteenth tick and, when the scaled work area changes, updates the retina state and lays
// everything out again.
const juce::Displays::Display* TarvikEditorBase::findEditorDisplay() const
{
    // Null when no display is known yet (an editor not on screen in some hosts, headless runs).
    return juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds(), false);
}

void TarvikEditorBase::resized()
{
    // Nothing is laid out at zero or negative width, which also keeps limitEditorSize from
    // collapsing the editor to 0 by 0.
    if (getWidth() <= 0)
        return;

    // Clamped first, so every placement call below sees the final size; setSize itself calls
    // resized again when the size changes.
    limitEditorSize();
    placeComponents();
    placePopupComponents();
    placeBasePopupComponents();
    placeBurgerMenu();

    if (backgroundVeil.isVisible())
        backgroundVeil.setBoundsFloat (0.0f, 0.0f, (float) getWidth(), (float) getHeight());

    if (isStandalone)
    {
        placeRecordingButtons();
        placeRecordingPopup();
        placeMetronomeButton();
        placeMetronomePopup();
    }

    placeTunerButton();
    placeTunerPopup();
}

void TarvikEditorBase::limitEditorSize()
{
    auto w = (float) getWidth();

    // In a live host, an editor taller than its parent is fitted to the parent's height: a parent
    // 600 high with aspectRatio 0.75 gives w = 800.
    if (isLiveHost)
        if (auto* parent = getParentComponent(); parent != nullptr && getHeight() > parent->getHeight())
            w = (float) parent->getHeight() / aspectRatio;

    if (auto* display = findEditorDisplay())
    {
        // A work area 1000 pixels high caps the height at 900, so with aspectRatio 0.75 the width
        // is at most 1200.
        const auto limit = 0.9f * (float) display->userArea.getHeight();
        if (w * aspectRatio > limit)
            w = limit / aspectRatio;
    }

    // Height follows from width, and both are truncated to whole pixels.
    setSize ((int) w, (int) (aspectRatio * w));
}

float TarvikEditorBase::getFramePopupWidth (float proportionOfWidth) const
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    return SmartResize { popupMarginRatio, W, H }.calculateAdjustedWidth (proportionOfWidth * W, maxPopupWidth);
}

void TarvikEditorBase::placeFramePopup (TAPopupWindow& popup, float w, float h)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // r is the room the quit button takes, scaled with editor height, rounded up and padded by a
    // pixel. For example, H 600, overhang 0.5 and offset 2 give ceil(9.3 + 2) + 1 = 13.
    const auto r = std::ceil (0.031f * H * popup.quitButtonOverhang + popup.quitButtonOffset) + 1.0f;
    popup.bodyInsetTop = r;
    popup.bodyInsetRight = r;
    // The box grows by r each way and shifts right and up by r/2, so the w by h body stays centred
    // with the extra room at its top right.
    popup.setBoundsFloat (W / 2.0f + r / 2.0f - (w + r) / 2.0f, H / 2.0f - r / 2.0f - (h + r) / 2.0f, w + r, h + r);
}

void TarvikEditorBase::placeBasePopupComponents()
{
    const auto H = (float) getHeight();

    if (aboutWindow.isVisible())
        placeFramePopup (aboutWindow, getFramePopupWidth (0.69f), 0.67f * H);

    if (isStandalone)
    {
        if (tabbedSettingsWindow.isVisible())
        {
            const auto w = getFramePopupWidth (0.75f);
            // The tabbed window's height is 0.72 of its width.
            placeFramePopup (tabbedSettingsWindow, w, 0.72f * w);
        }
    }
    else if (preferencesWindow.isVisible())
    {
        updatePreferencesWindowBounds();
    }

    if (showGateSettings && gateSettingsWindow.isVisible())
    {
        const auto w = getFramePopupWidth (0.84f);
        placeFramePopup (gateSettingsWindow, w, 0.28f * w);
        // contentProportion repeats the 0.28 height-to-width ratio used just above.
        gateSettingsWindow.contentProportion = 0.28f;
    }
}

void TarvikEditorBase::updatePreferencesWindowBounds()
{
    const auto w = getFramePopupWidth (0.6f);
    auto& page = preferencesWindow.getSettingsComponent();

    // The page's own lengths for a page w wide. The sum leaves out the "Audio" section's height
    // factor, so the content is a little taller than its sections.
    auto l = 0.05f * w;
    for (auto* section : page.sections)
    {
        TASettingsComponent::setSectionMetrics (*section, w);
        l += TASettingsComponent::getSectionHeight (section->getNumSettings(), w);
    }

    placeFramePopup (preferencesWindow, w, l);
    // The content's height-to-width ratio is handed to the window. resized is called directly so
    // the new ratio applies even when the bounds did not change.
    preferencesWindow.contentProportion = l / w;
    preferencesWindow.resized();
}

void TarvikEditorBase::getDisplayDetailsUpdate()
{
    auto* display = findEditorDisplay();
    if (display == nullptr)
        return;

    const auto s = display->scale;
    // Compared in physical pixels, so a change of scale alone also triggers an update.
    const juce::Point<int> size { (int) (display->userArea.getWidth() * s), (int) (display->userArea.getHeight() * s) };
    if (size == lastDisplaySize)
        return;

    lastDisplaySize = size;
    isRetina = s > 1.0;
    setRetinaValueForAllComponents();
    // Display scale is pushed to components only when the display is not retina.
    if (! isRetina)
        setDisplayScaleForAllComponents();
    resized();
    repaint();
}

void TarvikEditorBase::displayDetailsTimerCallback()
{
    const auto before = displayCheckCounter++;
    if (before >= 14)
    {
        displayCheckCounter = 0;
        getDisplayDetailsUpdate();
    }
}

double TarvikEditorBase::getScale() const
{
    // Ratio of current width to the artwork width: 600 wide over a 1200-wide bitmap gives 0.5.
    return (double) getWidth() / (double) bitmapWidth;
}
