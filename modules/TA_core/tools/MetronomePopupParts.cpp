void MetronomeClickIndicator::paintButton (juce::Graphics& g, bool, bool)
{
    const auto r = localFloatBounds.reduced (0.1f * localFloatBounds.getHeight());
    g.setColour (isCurrent ? juce::Colours::orange : juce::Colours::grey);
    if (isAccented)
        g.fillEllipse (r);
    else
        g.drawEllipse (r, 1.0f);
}

//==============================================================================
MetronomePopupDotsComponent::MetronomePopupDotsComponent()
{
    for (int i = 0; i < maxDots; ++i)
    {
        indicators.push_back (std::make_unique<MetronomeClickIndicator> (i == 0));
        dots[(size_t) i] = indicators.back().get();
        dots[(size_t) i]->onClick = [this, i] { accentDotClicked (i); };
        addChildComponent (*dots[(size_t) i]);
    }
    refreshDotsVisibility();
}

void MetronomePopupDotsComponent::refreshDotsVisibility()
{
    for (int i = 0; i < maxDots; ++i)
        dots[(size_t) i]->setVisible (i < numberOfDots);
    resized();
}

void MetronomePopupDotsComponent::resetActiveDots()
{
    for (int i = 0; i < maxDots; ++i)
    {
        dots[(size_t) i]->isCurrent = (i == activeDot);
        dots[(size_t) i]->repaint();
    }
}

void MetronomePopupDotsComponent::setNoActiveDot()
{
    for (auto* d : dots)
    {
        d->isCurrent = false;
        d->repaint();
    }
}

void MetronomePopupDotsComponent::resized()
{
    const auto r = localFloatBounds;
    const auto n = (float) juce::jmax (1, numberOfDots);
    const auto w = r.getWidth() / n;
    for (int i = 0; i < numberOfDots && i < maxDots; ++i)
        dots[(size_t) i]->setBoundsFloat (r.getX() + (float) i * w, r.getY(), w, r.getHeight());
}

//==============================================================================
void MetronomePopupCircleTextButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto r = localFloatBounds;
    g.setColour (isActive || highlighted ? juce::Colours::white : juce::Colours::grey);
    g.drawEllipse (r.reduced (1.0f), 1.0f);
    if (icon != nullptr)
        icon->drawWithin (g, r.reduced (0.25f * r.getHeight()), juce::RectanglePlacement::centred, 1.0f);
}

void MetronomeNoteButton::resetIcon()
{
    static const char* const names[] = { "note_quarter_svg", "note_eight_svg", "note_triplet_svg", "note_sixteenth_svg" };
    icon = ta::assets::createDrawableFromResource (names[juce::jlimit (0, 3, index)]);
    repaint();
}

void MetronomeTrainerButton::resetIcon()
{
    icon = ta::assets::createDrawableFromResource (trainerIsRunning ? "speed_trainer_button_on_svg" : "speed_trainer_button_svg");
    repaint();
}

void MetronomeSoundButton::resetIcon()
{
    static const char* const names[] = { "sound_1_button_svg", "sound_2_button_svg", "sound_3_button_svg" };
    icon = ta::assets::createDrawableFromResource (names[juce::jlimit (0, 2, index)]);
    repaint();
}

void MetronomeVolumeButton::resetIcon()
{
    icon = ta::assets::createDrawableFromResource (isActive ? "volume_button_on_svg" : "volume_button_svg");
    repaint();
}
