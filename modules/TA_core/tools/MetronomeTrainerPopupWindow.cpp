MetronomeTrainerPopupWindow::MetronomeTrainerPopupWindow()
{
    showLogo = false;
    if (quitButton != nullptr)
        quitButton->setVisible (false);
    addComponents();
    jumpSlider.onValueChange = [this] { jumpValueChanged ((int) jumpSlider.getValue()); };
    intervalSlider.onValueChange = [this] { intervalValueChanged ((int) intervalSlider.getValue()); };
    tickToggle.setClickingTogglesState (true);
    tickToggle.onClick = [this]
    {
        isOnValueChanged (tickToggle.getToggleState());
        refreshLook();
    };
    refreshLook();
}

void MetronomeTrainerPopupWindow::addComponents()
{
    jumpSlider.setRange (1.0, 10.0, 1.0);
    intervalSlider.setRange (1.0, 16.0, 1.0);
    addAndMakeVisible (jumpSlider);
    addAndMakeVisible (intervalSlider);
    addAndMakeVisible (tickToggle);
}

void MetronomeTrainerPopupWindow::refreshLook()
{
    const auto on = tickToggle.getToggleState();
    jumpSlider.setEnabled (on);
    intervalSlider.setEnabled (on);
    repaint();
}

void MetronomeTrainerPopupWindow::placeComponents()
{
    const auto r = localFloatBounds;
    const auto yc = r.getY() + 0.5f * r.getHeight();
    const auto u = 0.17f * r.getHeight();
    tickToggle.setBoundsFloat (r.getX() + 0.05f * r.getWidth(), yc - 0.5f * u, u, u);
    jumpSlider.setBoundsFloat (r.getX() + 0.4f * r.getWidth(), yc - 0.5f * u, 2.0f * u, u);
    intervalSlider.setBoundsFloat (r.getX() + 0.7f * r.getWidth(), yc - 0.5f * u, 2.0f * u, u);
}
