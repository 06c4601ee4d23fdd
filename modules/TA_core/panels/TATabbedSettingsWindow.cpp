TATabbedSettingsWindow::TATabbedSettingsWindow (bool isStandalone, bool showDspQuality)
    : settingsComponent (isStandalone, showDspQuality)
{
    setQuitButton (new PopupQuitButton());
    addAndMakeVisible (settingsComponent);
    addAndMakeVisible (inOutSettingsComponent);
}

void TATabbedSettingsWindow::placeComponents()
{
    const auto r = localFloatBounds;
    const auto w = r.getWidth() - bodyInsetRight;
    const auto h = r.getHeight() - bodyInsetTop;
    const auto y = r.getY() + bodyInsetTop;
    settingsComponent.setBoundsFloat (r.getX() + 0.05f * w, y + 0.1f * h, 0.4f * w, 0.8f * h);
    inOutSettingsComponent.setBoundsFloat (r.getX() + 0.5f * w, y + 0.1f * h, 0.45f * w, 0.8f * h);
}
