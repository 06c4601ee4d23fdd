// Paints the tabs of the standalone settings window and swaps the pages they select. Each tab
// fills its area by its ticked state and then draws its text lines through drawTextLine. The body
// puts both tabs in one radio group, and every tab click shows the ticked tab's page. The window
// centres the body inside its own area and turns presses on its margin into a quit.
void TASettingsTabButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour ((*colours)[getToggleState() ? 9 : 0]);
    g.fillRect (localFloatBounds);
    paintText (g);
}

void TASettingsTabButton::drawTextLine (juce::Graphics& g, const juce::String& line, float centreProportion)
{
    const auto r = localFloatBounds;
    // Text is 28% of the tab height, centred on the given fraction; height 100 and 0.35 give a
    // line from 21 to 49.
    const auto f = 0.28f * r.getHeight();
    const auto top = r.getY() + centreProportion * r.getHeight() - f / 2.0f;

    g.setColour ((*colours)[11]);
    g.setFont ((*fonts)[2].withHeight (f));
    g.drawText (line, (int) r.getX(), (int) top, (int) r.getWidth(), (int) f, juce::Justification::centred, true);
}

void TAInOutTabButton::paintText (juce::Graphics& g)
{
    drawTextLine (g, "Input", 0.35f);
    drawTextLine (g, "Output", 0.65f);
}

void TAPreferencesTabButton::paintText (juce::Graphics& g)
{
    drawTextLine (g, "Settings", 0.5f);
}

//==============================================================================
TATabbedSettingsComponent::TATabbedSettingsComponent (TASettingsComponent& settingsPageToShow) : settingsPage (settingsPageToShow)
{
    // Both tabs share the radio group and toggle on click, so exactly one stays ticked and either
    // click updates the pages.
    for (auto* tab : std::initializer_list<TASettingsTabButton*> { &inOutTab, &settingsTab })
    {
        tab->setRadioGroupId (tabRadioGroup, juce::sendNotification);
        tab->setClickingTogglesState (true);
        tab->onClick = [this] { showTickedPage(); };
        addAndMakeVisible (*tab);
    }

    addAndMakeVisible (inOutPage);
    // Added hidden; the body only refers to this page, which the window owns.
    addChildComponent (settingsPage);

    // Ticked silently, so the page is shown by calling showTickedPage directly.
    inOutTab.setToggleState (true, juce::dontSendNotification);
    showTickedPage();
}

void TATabbedSettingsComponent::showTickedPage()
{
    // Only the settings tab is read: any other state shows the input/output page.
    const auto showSettings = settingsTab.getToggleState();
    settingsPage.setVisible (showSettings);
    inOutPage.setVisible (! showSettings);
}

void TATabbedSettingsComponent::resized()
{
    const auto x = localFloatBounds.getX(), y = localFloatBounds.getY();
    const auto W = localFloatBounds.getWidth(), H = localFloatBounds.getHeight();
    const auto t = 0.0025f * H;

    // Stored for paint and paintOverChildren, which run after layout.
    borderThickness = t;
    cornerRadius = 0.005f * H;

    const auto tabW = 0.19f * W, tabH = 0.13f * H;
    inOutTab.setBoundsFloat (x + t, y + t, tabW, tabH);
    settingsTab.setBoundsFloat (x + t, y + t + tabH, tabW, tabH);

    // Both pages share the area right of the tabs; only one is visible at a time.
    const auto pageX = x + t + tabW, pageY = y + t, pageW = W - 2.0f * t - tabW, pageH = H - 2.0f * t;
    inOutPage.setBoundsFloat (pageX, pageY, pageW, pageH);
    settingsPage.setBoundsFloat (pageX, pageY, pageW, pageH);
}

void TATabbedSettingsComponent::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    const auto t = borderThickness;
    g.setColour ((*colours)[0]);
    // Inset by half the border so the border drawn over the children lines up with this fill.
    g.fillRoundedRectangle (r.getX() + t / 2.0f, r.getY() + t / 2.0f, r.getWidth() - t, r.getHeight() - t, cornerRadius);
}

void TATabbedSettingsComponent::paintOverChildren (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    const auto t = borderThickness;
    g.setColour ((*colours)[1]);
    g.drawRoundedRectangle (r.getX() + t / 2.0f, r.getY() + t / 2.0f, r.getWidth() - t, r.getHeight() - t, cornerRadius, t);
}

//==============================================================================
TATabbedSettingsWindow::TATabbedSettingsWindow (bool isStandalone, bool showDspQuality)
    : settingsPage (isStandalone, showDspQuality), body (settingsPage), inOutPage (&body.inOutPage)
{
    quitButtonOffset = 6.0f;
    quitButtonOverhang = 0.5f;
    setOpaque (false);

    (*componentNames)[19].applyTo (body.inOutTab);
    (*componentNames)[20].applyTo (body.settingsTab);

    addAndMakeVisible (body);
    // Raised after the body is added so the body never covers it.
    if (auto* quit = getQuitButton())
        quit->toFront (false);
}

void TATabbedSettingsWindow::mouseDown (const juce::MouseEvent& e)
{
    TAPopupWindow::mouseDown (e);

    // A press in the margin around the body closes the window as the quit button does.
    if (e.originalComponent == this)
        if (auto* quit = getQuitButton())
            quit->triggerClick();
}

void TATabbedSettingsWindow::placeComponents()
{
    const auto r = localFloatBounds;
    const auto areaW = r.getWidth() - bodyInsetRight;
    const auto areaH = r.getHeight() - bodyInsetTop;
    const auto areaX = r.getX();
    const auto areaY = r.getY() + bodyInsetTop;

    // The body takes 97.5% of the width and 96% of the height of the area left after the right and
    // top insets, centred in it.
    const auto w = 0.975f * areaW, h = 0.96f * areaH;
    body.setBoundsFloat (areaX + (areaW - w) / 2.0f, areaY + (areaH - h) / 2.0f, w, h);
}
