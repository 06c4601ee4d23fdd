// The metronome pop-up creates its widgets, names them for accessibility, wires every widget to
// one of the window's outward callbacks and lays them out as fractions of its body. Tempo has two
// views, the fader bpmSlider and the drag number bpmTextSlider, and each one's change handler sets
// the other and reports the clamped whole-number tempo through bpmSliderValueChanged. The minus
// and plus buttons and the keyboard all move the tempo through nudgeTempo, which moves the fader.
// The round buttons share highlight state: pressing one closes the volume slider, and the trainer
// button's highlight is toggled by its own button and cleared by the others. The constructor runs
// setLambdas after addComponents, so the fader's asynchronous initial notification finds its
// handler already set.
MetronomePopupWindow::MetronomePopupWindow()
{
    showLogo = false;
    setAccessibilityTexts();
    quitButtonOffset = 7.0f;
    quitButtonOverhang = 0.64f;
    addComponents();
    // Added after the widgets, so it lies in front of all of them.
    addChildComponent (veil);
    setLambdas();
}

void MetronomePopupWindow::setAccessibilityTexts()
{
    // Two rows share the name "Metronome volume" and two the name "Decrease BPM": the rows are
    // found by their descriptions, which are unique.
    const auto apply = [this] (juce::Component& c, const char* description)
    {
        // The first row with a matching description wins; a component with no matching row keeps
        // its old texts.
        for (const auto& row : componentNames->rows)
            if (row.description == description)
            {
                row.applyTo (c);
                return;
            }
    };
    apply (bpmTextSlider, "Metronome BPM value");
    apply (tapTempoButton, "Metronome tap tempo");
    apply (playButton, "Start metronome");
    apply (pauseButton, "Stop metronome");
    // Looked up by the same description as bpmTextSlider, so both tempo views take the same row.
    apply (bpmSlider, "Metronome BPM value");
    apply (bpmMinusButton, "Decrease metronome BPM");
    apply (bpmPlusButton, "Increase metronome BPM");
    apply (beatsMinusButton, "Decrease the number of beats");
    apply (beatsPlusButton, "Increase the number of beats");
    apply (noteButton, "Metronome note value");
    apply (trainerButton, "Metronome Speed Trainer");
    apply (soundButton, "Change the metronome tone");
    apply (volumeButton, "Show the metronome volume slider");
    apply (volumeSlider, "Change the metronome volume");
}

void MetronomePopupWindow::addComponents()
{
    const auto& c = *metronomeColours;
    bpmCaptionLabel.setColour (juce::Label::textColourId, c[0]);
    bpmValueLabel.setColour (juce::Label::textColourId, c[9]);
    beatsLabel.setColour (juce::Label::textColourId, c[0]);
    beatsCaptionLabel.setColour (juce::Label::textColourId, c[0]);
    // With no border, the text fills the bounds that placeComponents sets.
    for (CendraLabel* label : std::initializer_list<CendraLabel*> { &bpmCaptionLabel, &bpmValueLabel, &beatsLabel, &beatsCaptionLabel })
        label->setBorderSize ({});

    // The number lies over its value label, which shows (and edits) the value.
    for (juce::Component* w : std::initializer_list<juce::Component*> { &bpmCaptionLabel, &bpmValueLabel, &bpmTextSlider, &tapTempoButton, &playButton })
        addAndMakeVisible (w);
    // Hidden at first; the play and pause handlers swap the two buttons' visibility.
    addChildComponent (pauseButton);
    for (juce::Component* w : std::initializer_list<juce::Component*> { &bpmSlider, &bpmMinusButton, &bpmPlusButton, &dotsComponent, &beatsLabel,
                                                                         &beatsCaptionLabel, &beatsMinusButton, &beatsPlusButton, &noteButton,
                                                                         &trainerButton, &soundButton, &volumeButton })
        addAndMakeVisible (w);
    // Hidden until the volume button shows it.
    addChildComponent (volumeSlider);
    setQuitButton (new PopupQuitButton());

    // An interval of 0 keeps the fader continuous; the handlers truncate its value to a whole BPM.
    bpmSlider.setRange ((double) minBpm, (double) maxBpm, 0.0);
    // Asynchronous, so the handler set later in setLambdas receives 120 and passes it to the
    // number and the owner.
    bpmSlider.setValue (120.0, juce::sendNotificationAsync);
    volumeSlider.setRange (minVolumeDb, maxVolumeDb, 0.0);
    // Sends no notification, so volumeValueChanged is not called while the window is being built.
    volumeSlider.setValue (0.0, juce::dontSendNotification);
    bpmTextSlider.attachValueLabel (&bpmValueLabel);
}

void MetronomePopupWindow::closeVolumeSlider()
{
    // Does nothing when the slider is already hidden, so mouseUp and the round buttons can call it
    // unconditionally.
    if (! volumeSlider.isVisible())
        return;
    volumeButton.isActive = false;
    volumeButton.resetIcon();
    volumeSlider.setVisible (false);
}

void MetronomePopupWindow::nudgeTempo (int delta)
{
    // Truncates before adding: 120.7 with delta 1 gives 121. The fader clamps out-of-range
    // results, so 295 + 10 becomes 300.
    bpmSlider.setValue ((double) ((int) bpmSlider.getValue() + delta), juce::sendNotificationAsync);
}

void MetronomePopupWindow::setLambdas()
{
    tapTempoButton.onClick = [this] { tapTempoButtonClicked(); };
    playButton.onClick = [this]
    {
        // The visibility swaps before the outward callback, so the callback sees the new button
        // showing.
        playButton.setVisible (false);
        pauseButton.setVisible (true);
        playButtonClicked();
    };
    pauseButton.onClick = [this]
    {
        playButton.setVisible (true);
        pauseButton.setVisible (false);
        // Pausing also clears the highlighted beat dot.
        dotsComponent.setNoActiveDot();
        pauseButtonClicked();
    };

    beatsPlusButton.onClick = [this]
    {
        // The requested count is clamped to 2..13; at 13 the callback still runs with 13. The
        // window never changes numberOfBeats here, so refreshBeatsButtons shows whatever the
        // callback wrote into it.
        beatsButtonClicked (juce::jlimit (minBeats, maxBeats, numberOfBeats + 1));
        refreshBeatsButtons();
    };
    beatsMinusButton.onClick = [this]
    {
        beatsButtonClicked (juce::jlimit (minBeats, maxBeats, numberOfBeats - 1));
        refreshBeatsButtons();
    };
    dotsComponent.accentDotClicked = [this] (int i) { accentDotClicked (i); };

    // The note, trainer and sound buttons close the volume slider; the trainer button's
    // highlight marks its open window, so the other two clear it.
    const auto roundButtonClicked = [this] (bool invertTrainer, const std::function<void()>& callback)
    {
        closeVolumeSlider();
        trainerButton.isActive = invertTrainer && ! trainerButton.isActive;
        trainerButton.resetIcon();
        callback();
    };
    // Each click reads the member callback at that moment, so assigning noteButtonClicked after
    // construction still takes effect.
    noteButton.onClick = [this, roundButtonClicked] { roundButtonClicked (false, noteButtonClicked); };
    trainerButton.onClick = [this, roundButtonClicked] { roundButtonClicked (true, trainerButtonClicked); };
    soundButton.onClick = [this, roundButtonClicked] { roundButtonClicked (false, soundButtonClicked); };
    volumeButton.onClick = [this]
    {
        // Toggles the volume slider and ties the volume button's highlight to the slider's
        // visibility.
        volumeButton.isActive = ! volumeSlider.isVisible();
        volumeSlider.setVisible (volumeButton.isActive);
        volumeButton.resetIcon();
        trainerButton.isActive = false;
        trainerButton.resetIcon();
        volumeButtonClicked();
    };

    bpmSlider.onValueChange = [this]
    {
        // Truncates and clamps, so 120.9 is reported as 120.
        const auto v = juce::jlimit (minBpm, maxBpm, (int) bpmSlider.getValue());
        bpmTextSlider.setValue ((double) v, juce::sendNotificationAsync);
        bpmSliderValueChanged (v);
        // Only this handler enables the tempo buttons: minus is off at 40 and plus at 300. A
        // change typed into the number reaches it through the fader's setValue below.
        bpmMinusButton.setEnabled (v >= minBpm + 1);
        bpmPlusButton.setEnabled (v < maxBpm);
    };
    bpmTextSlider.onValueChangeExtra = [this]
    {
        const auto v = juce::jlimit (minBpm, maxBpm, (int) bpmTextSlider.getValue());
        bpmSlider.setValue ((double) v, juce::sendNotificationAsync);
        bpmSliderValueChanged (v);
    };
    bpmMinusButton.onClick = [this] { nudgeTempo (-1); };
    bpmPlusButton.onClick = [this] { nudgeTempo (1); };

    volumeSlider.onValueChange = [this]
    {
        // Clamped to -24..12 dB before narrowing to float.
        volumeValueChanged ((float) juce::jlimit (minVolumeDb, maxVolumeDb, volumeSlider.getValue()));
    };
}

void MetronomePopupWindow::refreshBeatsButtons()
{
    beatsMinusButton.setEnabled (numberOfBeats > minBeats);
    beatsPlusButton.setEnabled (numberOfBeats < maxBeats);
    beatsLabel.setText (juce::String (numberOfBeats), juce::dontSendNotification);
}

bool MetronomePopupWindow::keyPressed (const juce::KeyPress& key)
{
    // The key's description ends with the key itself, so the same keys held with modifiers count
    // too ("ctrl + -"); "cursor right" and "insert" end in "t" as well.
    const auto description = key.getTextDescription().toLowerCase();
    // Command held moves by 1 BPM, otherwise by 10: "-" at 120 gives 110, with Command 119.
    const auto step = key.getModifiers().isCommandDown() ? 1 : 10;

    if (description.endsWith ("t"))
    {
        // Runs the same handler as a click on the button.
        if (tapTempoButton.onClick)
            tapTempoButton.onClick();
        // Returning true consumes the key, so it does not reach parent components.
        return true;
    }
    if (description.endsWith ("-"))
    {
        nudgeTempo (-step);
        return true;
    }
    if (description.endsWith ("="))
    {
        nudgeTempo (step);
        return true;
    }
    return false;
}

void MetronomePopupWindow::mouseUp (const juce::MouseEvent& e)
{
    // The base handler runs first; the background callback follows, then any open volume slider
    // closes.
    TAPopupWindow::mouseUp (e);
    backgroundClicked();
    closeVolumeSlider();
}

void MetronomePopupWindow::paint (juce::Graphics& g)
{
    TAPopupWindow::paint (g);
    // One percent of the height, capped at 1 pixel: a 300-pixel window draws 1, a 60-pixel one
    // 0.6.
    const auto thickness = juce::jmin (0.01f * (float) getHeight(), 1.0f);
    g.setColour ((*metronomeColours)[41]);
    // Shrunk by half the stroke so the whole line stays inside bodyBounds.
    g.drawRoundedRectangle (bodyBounds.reduced (0.5f * thickness), cornerRadius, thickness);
}

void MetronomePopupWindow::placeComponents()
{
    // Everything is placed within the body below the top inset and left of the right inset, so W
    // and H measure the body rather than the whole window.
    const auto r = localFloatBounds;
    const auto X = r.getX(), Y = r.getY() + bodyInsetTop;
    const auto W = r.getWidth() - bodyInsetRight, H = r.getHeight() - bodyInsetTop;
    const auto& font = (*metronomeFonts)[1];

    const auto numberLeft = X + 0.135f * W;
    bpmTextSlider.setBoundsFloat (numberLeft, Y + 0.2f * H - 0.09f * H, 0.36f * H, 0.18f * H);
    // Shares the number's bounds exactly, so a drag on the number and the label's text line up.
    bpmValueLabel.setBoundsFloat (numberLeft, Y + 0.2f * H - 0.09f * H, 0.36f * H, 0.18f * H);
    bpmValueLabel.setFont (font.withHeight (0.18f * H));
    // Starts just inside the number's right edge; its bottom sits 0.272H below Y.
    bpmCaptionLabel.setBoundsFloat (numberLeft + 0.36f * H - 0.012f * W, Y + 0.2f * H + 0.072f * H - 0.085f * H, 0.2125f * H, 0.085f * H);
    bpmCaptionLabel.setFont (font.withHeight (0.085f * H));

    tapTempoButton.setBoundsFloat (X + 0.855f * W - 0.51f * H, Y + 0.2f * H - 0.075f * H, 0.51f * H, 0.15f * H);
    const auto s = 0.29f * H;
    playButton.setBoundsFloat (X + 0.505f * W - 0.5f * s, Y + 0.2f * H - 0.5f * s, s, s);
    // Play and pause share one square, and only one of them is visible at a time.
    pauseButton.setBoundsFloat (X + 0.505f * W - 0.5f * s, Y + 0.2f * H - 0.5f * s, s, s);

    // The fader spans 0.145W to 0.855W; minus ends at 0.136W and plus starts at 0.864W, leaving a
    // 0.009W gap at each end.
    bpmSlider.setBoundsFloat (X + 0.5f * W - 0.355f * W, Y + 0.4f * H + 0.013f * H - 0.065f * H, 0.71f * W, 0.13f * H);
    const auto m = 0.12f * H;
    bpmMinusButton.setBoundsFloat (X + 0.136f * W - m, Y + 0.4f * H - 0.5f * m, m, m);
    bpmPlusButton.setBoundsFloat (X + 0.864f * W, Y + 0.4f * H - 0.5f * m, m, m);

    dotsComponent.setBoundsFloat (X + 0.5f * W - 0.5f * 0.7171f * W, Y + 0.55f * H - 0.08f * H, 0.7171f * W, 0.16f * H);

    const auto rowY = Y + 0.82f * H;
    const auto t = 0.09f * H;
    beatsCaptionLabel.setBoundsFloat (numberLeft, rowY - 0.5f * t, 0.306f * H, t);
    beatsCaptionLabel.setFont (font.withHeight (t));
    // The beats row starts at numberLeft, so it lines up under the tempo number; caption, minus,
    // count and plus follow left to right.
    const auto minusLeft = numberLeft + 0.306f * H + 0.01f * W;
    beatsMinusButton.setBoundsFloat (minusLeft, rowY - 0.5f * t, t, t);
    beatsLabel.setBoundsFloat (minusLeft + t, rowY - 0.5f * t, 0.126f * H, t);
    beatsLabel.setFont (font.withHeight (t));
    beatsPlusButton.setBoundsFloat (minusLeft + t + 0.126f * H, rowY - 0.5f * t, t, t);

    const auto b = 0.195f * H, g = 0.015f * W, centre = X + 0.5f * W;
    // Four squares of side b with three gaps g, centred: the row is 4b + 3g wide, and each left
    // edge is the previous one plus b + g.
    const float lefts[] = { centre - 2.0f * b - 1.5f * g, centre - b - 0.5f * g, centre + 0.5f * g, centre + b + 1.5f * g };
    MetronomePopupCircleTextButton* round[] = { &noteButton, &trainerButton, &soundButton, &volumeButton };
    for (size_t i = 0; i < 4; ++i)
        round[i]->setBoundsFloat (lefts[i], rowY - 0.5f * b, b, b);

    // Sits a quarter button to the right of the volume button, 2.1 buttons long and centred on the
    // row.
    volumeSlider.setBoundsFloat (lefts[3] + b + 0.25f * b, rowY - 0.175f * b, 2.1f * b, 0.35f * b);
}
