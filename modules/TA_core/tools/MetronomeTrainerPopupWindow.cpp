// The speed trainer sets out a tick box, then one line of three captions with two drag-and-type
// numbers, each number lying over a label that shows and edits it. The numbers report clamped
// values through jumpValueChanged and intervalValueChanged, and the tick box reports through
// isOnValueChanged. refreshLook enables and colours everything from the tick box's state. paint
// also reads that state, so refreshLook repaints. The constructor calls refreshLook last, so the
// starting state is already shown.
MetronomeTrainerPopupWindow::MetronomeTrainerPopupWindow()
{
    showLogo = false;
    // The window closes through the metronome pop-up's trainer button, not a button of its own.
    if (quitButton != nullptr)
        quitButton->setVisible (false);
    setAccessibilityTexts();
    addComponents();
    setLambdas();
    refreshLook();
}

void MetronomeTrainerPopupWindow::setAccessibilityTexts()
{
    const auto apply = [this] (const char* rowName, std::initializer_list<juce::Component*> targets)
    {
        // Rows are matched by name here; the first match is applied to every target, so a number
        // and its label share one row.
        for (const auto& row : componentNames->rows)
            if (row.name == rowName)
            {
                for (auto* c : targets)
                    row.applyTo (*c);
                return;
            }
    };
    apply ("Speed Trainer BPM increase value", { &jumpSlider, &jumpValueLabel });
    apply ("Speed Trainer Interval", { &intervalSlider, &intervalValueLabel });
    apply ("Speed Trainer Enabled", { &tickToggle });
}

void MetronomeTrainerPopupWindow::addComponents()
{
    // Each value label is added before its slider, so the slider lies on top and takes the drags.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &firstCaption, &secondCaption, &thirdCaption, &jumpValueLabel,
                                                                         &jumpSlider, &intervalValueLabel, &intervalSlider, &tickToggle })
        addAndMakeVisible (c);

    for (CendraLabel* label : std::initializer_list<CendraLabel*> { &firstCaption, &secondCaption, &thirdCaption, &jumpValueLabel, &intervalValueLabel })
        label->setBorderSize ({});
    for (auto* label : { &jumpValueLabel, &intervalValueLabel })
    {
        // Editable by double-click only; losing focus does not discard the typed text.
        label->setEditable (false, true, false);
        label->setColour (juce::Label::backgroundColourId, juce::Colours::black);
    }
    jumpSlider.attachValueLabel (&jumpValueLabel);
    intervalSlider.attachValueLabel (&intervalValueLabel);
}

void MetronomeTrainerPopupWindow::setLambdas()
{
    // Clamped to 1..99 BPM; the interval below is clamped to 1..50 bars.
    jumpSlider.onValueChangeExtra = [this] { jumpValueChanged (juce::jlimit (minJump, maxJump, (int) jumpSlider.getValue())); };
    intervalSlider.onValueChangeExtra = [this]
    {
        intervalValueChanged (juce::jlimit (minInterval, maxInterval, (int) intervalSlider.getValue()));
    };
    tickToggle.onClick = [this]
    {
        // Reports first, then restyles the window for the new state.
        isOnValueChanged (tickToggle.getToggleState());
        refreshLook();
    };
}

void MetronomeTrainerPopupWindow::refreshLook()
{
    const auto on = tickToggle.getToggleState();
    const auto& c = *metronomeColours;
    for (juce::Component* w : std::initializer_list<juce::Component*> { &jumpSlider, &intervalSlider, &jumpValueLabel, &intervalValueLabel })
        w->setEnabled (on);
    for (auto* caption : { &firstCaption, &secondCaption, &thirdCaption })
        caption->setColour (juce::Label::textColourId, on ? c[37] : c[38]);
    for (auto* value : { &jumpValueLabel, &intervalValueLabel })
        value->setColour (juce::Label::textColourId, on ? c[39] : c[40]);
    // Needed because paint's inner fill also depends on the toggle.
    repaint();
}

void MetronomeTrainerPopupWindow::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    const auto corner = 0.018f * r.getHeight();
    const auto& c = *metronomeColours;
    g.setColour (c[32]);
    g.fillRoundedRectangle (r, corner);
    g.setColour (tickToggle.getToggleState() ? c[33] : c[34]);
    // The inner fill is inset by 1.2% of the height, leaving the outer colour as a frame.
    g.fillRoundedRectangle (r.reduced (0.012f * r.getHeight()), corner);
}

void MetronomeTrainerPopupWindow::placeComponents()
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), w = r.getWidth(), h = r.getHeight();
    const auto yc = r.getY() + 0.5f * h;
    // One row height, u, sets both the font height and each slot's width, so the line scales as
    // one piece.
    const auto u = 0.17f * h;
    const auto g = 0.005f * w;
    const auto& font = (*metronomeFonts)[1];

    const auto tickSize = 0.12f * h;
    tickToggle.setBoundsFloat (x + 0.1f * w, yc - 0.5f * tickSize, tickSize, tickSize);

    auto left = x + 0.215f * w;
    // Places the items side by side from 0.215w, each slot followed by a 0.005w gap; a number and
    // its label share one slot.
    const auto place = [&] (std::initializer_list<FloatPrecisionPositioner*> items, float width)
    {
        for (auto* item : items)
            item->setBoundsFloat (left, yc - 0.5f * u, width, u);
        left += width + g;
    };
    // The slot widths total 20.4u: at a height of 100, u is 17 and the slots take 346.8 pixels
    // plus the gaps.
    place ({ &firstCaption }, 8.4f * u);
    place ({ &jumpSlider, &jumpValueLabel }, 1.8f * u);
    place ({ &secondCaption }, 5.05f * u);
    place ({ &intervalSlider, &intervalValueLabel }, 1.8f * u);
    place ({ &thirdCaption }, 3.35f * u);

    for (CendraLabel* label : std::initializer_list<CendraLabel*> { &firstCaption, &secondCaption, &thirdCaption, &jumpValueLabel, &intervalValueLabel })
        label->setFont (font.withHeight (u));
}
