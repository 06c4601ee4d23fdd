TASettingsComponent::TASettingsComponent (bool standalone, bool dspQuality) : isStandalone (standalone), showDspQuality (dspQuality)
{
    monoButton.setName ("Mono");
    stereoButton.setName ("Stereo");
    normalQualityButton.setName ("Normal");
    highQualityButton.setName ("High");
    showValuePopupsButton.setName ("Show values");
    for (auto* b : { &monoButton, &stereoButton, &normalQualityButton, &highQualityButton, &showValuePopupsButton })
        b->setButtonText (b->getName());
    for (auto* b : { &monoButton, &stereoButton, &normalQualityButton, &highQualityButton, &showValuePopupsButton })
        b->setClickingTogglesState (false);

    monoButton.onClick = [this] { refreshMonoStereoButtons (true); setMonoStatus (true); };
    stereoButton.onClick = [this] { refreshMonoStereoButtons (false); setMonoStatus (false); };
    normalQualityButton.onClick = [this] { setLastQualityState (false); setUltraQualityStatus (false); };
    highQualityButton.onClick = [this] { setLastQualityState (true); setUltraQualityStatus (true); };
    showValuePopupsButton.onClick = [this]
    {
        const auto show = ! showValuePopupsButton.getToggleState();
        showValuePopupsButton.setToggleState (show, juce::dontSendNotification);
        SettingsManager::singletonHolder.get()->setBoolSetting (dontShowValuePopupsKey, ! show);
        onShowValuePopupsChange (show);
    };

    addAndMakeVisible (generalSection);
    addAndMakeVisible (monoButton);
    addAndMakeVisible (stereoButton);
    addChildComponent (normalQualityButton);
    addChildComponent (highQualityButton);
    normalQualityButton.setVisible (showDspQuality);
    highQualityButton.setVisible (showDspQuality);
    refreshMonoStereoButtons (true);
    setLastQualityState (false);
    refreshRowCounts();
}

void TASettingsComponent::setIsStereoAvailable (bool available)
{
    isStereoAvailable = available;
    monoButton.setVisible (available);
    stereoButton.setVisible (available);
    refreshRowCounts();
}

void TASettingsComponent::refreshMonoStereoButtons (bool mono)
{
    monoSelected = mono;
    monoButton.setToggleState (mono, juce::dontSendNotification);
    stereoButton.setToggleState (! mono, juce::dontSendNotification);
}

void TASettingsComponent::setLastQualityState (bool high)
{
    highQualitySelected = high;
    normalQualityButton.setToggleState (! high, juce::dontSendNotification);
    highQualityButton.setToggleState (high, juce::dontSendNotification);
}

void TASettingsComponent::addShowValuePopupsSettingsOption()
{
    if (hasShowValuePopupsRow)
        return;
    hasShowValuePopupsRow = true;

    auto* settings = SettingsManager::singletonHolder.get();
    if (! settings->settingExists (dontShowValuePopupsKey))
        settings->setBoolSetting (dontShowValuePopupsKey, false);
    showValuePopupsButton.setToggleState (! settings->getBoolSettingFor (dontShowValuePopupsKey), juce::dontSendNotification);

    addAndMakeVisible (preferencesSection);
    addAndMakeVisible (showValuePopupsButton);
    refreshRowCounts();
}

std::vector<TASettingsSectionComponent*> TASettingsComponent::getSections()
{
    std::vector<TASettingsSectionComponent*> sections { &generalSection };
    if (hasShowValuePopupsRow)
        sections.push_back (&preferencesSection);
    return sections;
}

void TASettingsComponent::refreshRowCounts()
{
    generalSection.numRows = (isStereoAvailable ? 1 : 0) + (showDspQuality ? 1 : 0);
    preferencesSection.numRows = hasShowValuePopupsRow ? 1 : 0;
    resized();
}

void TASettingsComponent::resized()
{
    const auto r = localFloatBounds;
    auto y = r.getY();
    for (auto* section : getSections())
    {
        const auto h = (float) section->numRows * (1.5f * section->rowHeight + 5.0f) + section->titleHeight + section->bottomGap;
        section->setBoundsFloat (r.getX(), y, r.getWidth(), h);
        auto rowY = y + section->titleHeight;
        const auto rowH = 1.5f * section->rowHeight;
        const auto x = r.getX() + section->indent;
        if (section == &generalSection)
        {
            if (isStereoAvailable)
            {
                monoButton.setBoundsFloat (x, rowY, 0.3f * r.getWidth(), rowH);
                stereoButton.setBoundsFloat (x + 0.35f * r.getWidth(), rowY, 0.3f * r.getWidth(), rowH);
                rowY += rowH + 5.0f;
            }
            if (showDspQuality)
            {
                normalQualityButton.setBoundsFloat (x, rowY, 0.3f * r.getWidth(), rowH);
                highQualityButton.setBoundsFloat (x + 0.35f * r.getWidth(), rowY, 0.3f * r.getWidth(), rowH);
            }
        }
        else
        {
            showValuePopupsButton.setBoundsFloat (x, rowY, 0.3f * r.getWidth(), rowH);
        }
        y += h;
    }
}
