MetronomePopupWindow::MetronomePopupWindow()
{
    showLogo = false;
    quitButtonOffset = 7.0f;
    quitButtonOverhang = 0.64f;
    addComponents();
    addChildComponent (veil);
    setLambdas();
}

void MetronomePopupWindow::addComponents()
{
    tapTempoButton.setButtonText ("TAP");
    playButton.setButtonText ("Start");
    pauseButton.setButtonText ("Stop");
    beatsMinusButton.setButtonText ("-");
    beatsPlusButton.setButtonText ("+");
    for (auto* c : std::initializer_list<juce::Component*> { &tapTempoButton, &playButton })
        addAndMakeVisible (c);
    addChildComponent (pauseButton);
    for (auto* c : std::initializer_list<juce::Component*> { &bpmSlider, &dotsComponent, &beatsLabel, &beatsMinusButton,
                                                             &beatsPlusButton, &noteButton, &trainerButton, &soundButton, &volumeButton })
        addAndMakeVisible (c);
    addChildComponent (volumeSlider);
    setQuitButton (new PopupQuitButton());
}

void MetronomePopupWindow::setLambdas()
{
    tapTempoButton.onClick = [this] { tapTempoButtonClicked(); };
    playButton.onClick = [this]
    {
        playButton.setVisible (false);
        pauseButton.setVisible (true);
        playButtonClicked();
    };
    pauseButton.onClick = [this]
    {
        pauseButton.setVisible (false);
        playButton.setVisible (true);
        pauseButtonClicked();
    };
    bpmSlider.onValueChange = [this] { bpmSliderValueChanged ((int) bpmSlider.getValue()); };
    dotsComponent.accentDotClicked = [this] (int i) { accentDotClicked (i); };
    beatsMinusButton.onClick = [this] { beatsButtonClicked (numberOfBeats - 1); };
    beatsPlusButton.onClick = [this] { beatsButtonClicked (numberOfBeats + 1); };
    noteButton.onClick = [this] { noteButtonClicked(); };
    trainerButton.onClick = [this]
    {
        trainerButton.isActive = ! trainerButton.isActive;
        trainerButton.resetIcon();
        trainerButtonClicked();
    };
    soundButton.onClick = [this] { soundButtonClicked(); };
    volumeButton.onClick = [this]
    {
        volumeButton.isActive = ! volumeButton.isActive;
        volumeButton.resetIcon();
        volumeSlider.setVisible (volumeButton.isActive);
        volumeButtonClicked();
    };
    volumeSlider.onValueChange = [this] { volumeValueChanged ((float) volumeSlider.getValue()); };
}

void MetronomePopupWindow::refreshBeatsButtons()
{
    beatsMinusButton.setEnabled (numberOfBeats > 2);
    beatsPlusButton.setEnabled (numberOfBeats < 13);
    beatsLabel.setText (juce::String (numberOfBeats), juce::dontSendNotification);
}

void MetronomePopupWindow::placeComponents()
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), w = r.getWidth() - bodyInsetRight, h = r.getHeight() - bodyInsetTop;
    const auto t = y + bodyInsetTop;
    const auto u = 0.18f * h;
    playButton.setBoundsFloat (x + 0.05f * w, t + 0.2f * h, u, u);
    pauseButton.setBoundsFloat (x + 0.05f * w, t + 0.2f * h, u, u);
    tapTempoButton.setBoundsFloat (x + 0.05f * w, t + 0.5f * h, u, u);
    bpmSlider.setBoundsFloat (x + 0.2f * w, t + 0.2f * h, 0.4f * w, u);
    dotsComponent.setBoundsFloat (x + 0.2f * w, t + 0.5f * h, 0.4f * w, u);
    beatsMinusButton.setBoundsFloat (x + 0.62f * w, t + 0.5f * h, 0.5f * u, 0.5f * u);
    beatsLabel.setBoundsFloat (x + 0.66f * w, t + 0.5f * h, u, 0.5f * u);
    beatsPlusButton.setBoundsFloat (x + 0.72f * w, t + 0.5f * h, 0.5f * u, 0.5f * u);
    auto bx = x + 0.2f * w;
    for (auto* b : std::initializer_list<FloatPrecisionTextButton*> { &noteButton, &trainerButton, &soundButton, &volumeButton })
    {
        b->setBoundsFloat (bx, t + 0.75f * h, u, u);
        bx += 1.3f * u;
    }
    volumeSlider.setBoundsFloat (bx, t + 0.75f * h, 0.2f * w, u);
}
