/*
 * Builds the settings page and lays it out. The constructor creates the sections and rows that the
 * two flags call for. updateSection adds or removes a section by title and sorts the list again
 * after each call. The row helpers skip a row that already exists or is missing, so calling them
 * again does nothing. resized gives every section the same column widths and stacks the sections
 * from the page's width.
 */
namespace
{
using AccessibilityText = TABaseSettingsComponent::AccessibilityText;

// Builds a toggle row with its two button texts and the accessibility texts, looked up by name,
// for its left and right buttons.
std::unique_ptr<TAToggleSettingComponent> makeToggleRow (const juce::String& title, const juce::String& key, int group,
                                                         const juce::String& onText, const juce::String& offText,
                                                         const juce::String& leftRow, const juce::String& rightRow)
{
    auto row = std::make_unique<TAToggleSettingComponent> (title, key, group);
    row->setButtonLabels (onText, offText);
    row->setAccessibilityTexts (AccessibilityText::fromNameTable (leftRow), AccessibilityText::fromNameTable (rightRow));
    return row;
}
} // namespace

TASettingsComponent::TASettingsComponent (bool recordingShown, bool dspQualityShown)
    : showRecording (recordingShown), showDspQuality (dspQualityShown)
{
    // The look and feel is set before any section exists, so every child picks it up; the
    // destructor clears it again.
    setLookAndFeel (&lookAndFeel);

    // The audio section exists when either of its rows can appear. isStereoAvailable is still
    // false here, so only the quality flag decides, and removeStereoOption finds no row to remove.
    updateSection (audioSectionTitle, isStereoAvailable || showDspQuality);
    if (isStereoAvailable)
        addStereoOption();
    else
        removeStereoOption();

    if (showDspQuality)
    {
        auto* audio = getAudioSection();
        if (audio->getSetting (dspQualityTitle) == nullptr)
        {
            auto row = makeToggleRow (dspQualityTitle, {}, dspQualityRadioGroup, "High", "Normal (low CPU)", "High", "Normal (low CPU)");
            // The lambda reads the member when it is called, so a setUltraQualityStatus that the
            // editor assigns after construction still receives the choice.
            row->onStateChanged = [this] (bool high) { setUltraQualityStatus (high); };
            audio->addSetting (std::move (row));
        }
    }

    if (showRecording)
    {
        updateSection (recordingSectionTitle, true);
        auto* recording = getRecordingSection();

        // This page is passed as the hint's parent, so the format hint can spread over the
        // neighbouring rows.
        auto format = std::make_unique<TAFormatToggleSettingsComponent> (this, formatTitle, juce::String(), formatRadioGroup);
        format->setButtonLabels (".WAV", ".OGG");
        format->setAccessibilityTexts (AccessibilityText::fromNameTable ("wav"), AccessibilityText::fromNameTable ("ogg"));
        // The left button is WAV, while the key stores the opposite: true means OGG.
        format->onStateChanged = [] (bool wav) { SettingsManager::singletonHolder.get()->setBoolSetting (oggFormatKey, ! wav); };
        const auto& settings = *SettingsManager::singletonHolder.get();
        // WAV is shown when the settings file is unreadable or when the OGG key is false.
        format->showState (settings.hasXmlError() || ! settings.getBoolSettingFor (oggFormatKey));
        recording->addSetting (std::move (format));

        recording->addSetting (std::make_unique<TALocationSelectorComponent> (saveToTitle));
    }
}

TASettingsComponent::~TASettingsComponent()
{
    setLookAndFeel (nullptr);
}

TASettingsSectionComponent* TASettingsComponent::getSection (const juce::String& title) const
{
    // A linear search by the text of each title label; the first match wins.
    for (auto* section : sections)
        if (section->titleLabel.getText() == title)
            return section;
    return nullptr;
}

TAToggleSettingComponent* TASettingsComponent::getToggleRow (const juce::String& rowTitle) const
{
    // Sections are searched in their sorted order; a row of that title that is not a toggle is
    // skipped, and the search goes on in the next section.
    for (auto* section : sections)
        if (auto* row = dynamic_cast<TAToggleSettingComponent*> (section->getSetting (rowTitle)))
            return row;
    return nullptr;
}

void TASettingsComponent::updateSection (const juce::String& title, bool shouldExist)
{
    auto* section = getSection (title);
    if (section == nullptr && shouldExist)
    {
        auto* added = sections.add (new TASettingsSectionComponent (title));
        addAndMakeVisible (added);
    }
    else if (section != nullptr && ! shouldExist)
    {
        // The section leaves the page's children before removeObject deletes it.
        removeChildComponent (section);
        sections.removeObject (section);
    }

    // Sorting after every call places a section that is added later, so "Preferences" added after
    // "Recording" still moves ahead of it.
    if (sections.size() >= 2)
    {
        SectionSorter sorter;
        sections.sort (sorter);
    }
}

int TASettingsComponent::SectionSorter::compareElements (TASettingsSectionComponent* a, TASettingsSectionComponent* b)
{
    // "Recording" compared with any other title sorts after it; the rest compare naturally, so
    // "Audio" comes before "Preferences".
    if (a->getTitle() == recordingSectionTitle)
        return 1;
    if (b->getTitle() == recordingSectionTitle)
        return -1;
    return a->getTitle().compareNatural (b->getTitle());
}

void TASettingsComponent::setIsStereoAvailable (bool available)
{
    isStereoAvailable = available;
    updateSection (audioSectionTitle, isStereoAvailable || showDspQuality);
    if (isStereoAvailable)
        addStereoOption();
    else
        removeStereoOption();
    // Rows were added or removed, so the sections' heights have to be worked out again.
    resized();
}

void TASettingsComponent::addStereoOption()
{
    auto* audio = getAudioSection();
    // Nothing is done without an audio section or when the row is already there, so repeated calls
    // add it only once.
    if (audio == nullptr || audio->getSetting (inputModeTitle) != nullptr)
        return;

    auto row = makeToggleRow (inputModeTitle, {}, inputModeRadioGroup, "Mono", "Stereo", "Mono", "Stereo");
    row->onStateChanged = [this] (bool mono) { setMonoStatus (mono); };
    audio->addSetting (std::move (row));
}

void TASettingsComponent::removeStereoOption()
{
    if (auto* audio = getAudioSection())
        audio->removeSetting (inputModeTitle);
}

void TASettingsComponent::refreshMonoStereoButtons (bool mono)
{
    // Only the shown state changes; a missing section or row is ignored.
    if (auto* audio = getAudioSection())
        if (auto* row = dynamic_cast<TAToggleSettingComponent*> (audio->getSetting (inputModeTitle)))
            row->showState (mono);
}

void TASettingsComponent::setLastQualityState (bool high)
{
    // Without the quality row there is no state to show.
    if (! showDspQuality)
        return;
    if (auto* row = getToggleRow (dspQualityTitle))
        row->showState (high);
}

void TASettingsComponent::addShowValuePopupsSettingsOption()
{
    updateSection (preferencesSectionTitle, true);

    auto& settings = *SettingsManager::singletonHolder.get();
    // The store ignores the write while its file is unreadable.
    if (settings.hasXmlError() || ! settings.settingExists (dontShowValuePopupsKey))
        settings.setBoolSetting (dontShowValuePopupsKey, false);

    auto* section = getSettingsSection();
    // A later call returns here once the section and the key are in place, and leaves the buttons
    // as they are.
    if (section->getSetting (showValuesTitle) != nullptr)
        return;

    auto row = makeToggleRow (showValuesTitle, dontShowValuePopupsKey, showValuesRadioGroup, "On", "Off", "Value Popups on",
                              "Value Popups off");
    row->onStateChanged = [this] (bool show) { setValuePopupsStatus (show); };
    // The key says "don't show", the opposite of the On button, which is why the row is marked
    // inverted.
    row->isKeyInverted = true;
    // addSetting returns a base-class pointer to the row it took over; the row was made as a
    // toggle, which is what the cast relies on.
    auto* added = static_cast<TAToggleSettingComponent*> (section->addSetting (std::move (row)));

    // The chosen box is turned on as a click would: the left one runs its callback (and writes
    // the key back); the right one changes nothing more, the left being off already.
    const auto showValues = settings.hasXmlError() || ! settings.getBoolSettingFor (dontShowValuePopupsKey);
    (showValues ? added->onButton : added->offButton).setToggleState (true, juce::sendNotification);

    // The new section and row need to be laid out.
    resized();
}

juce::String TASettingsComponent::getLongestTitle() const
{
    // Longest by character count, not by drawn width; when two are equal, the earlier section's
    // string is kept.
    juce::String longest;
    for (auto* section : sections)
        if (const auto t = section->getLongestTitle(); t.length() > longest.length())
            longest = t;
    return longest;
}

juce::String TASettingsComponent::getLongestOnText() const
{
    juce::String longest;
    for (auto* section : sections)
        if (const auto t = section->getLongestOnText(); t.length() > longest.length())
            longest = t;
    return longest;
}

void TASettingsComponent::setSectionMetrics (TASettingsSectionComponent& section, float W)
{
    section.titleHeight = 0.03f * W;
    section.sideInset = 0.06f * W;
    section.boxTop = 0.07f * W;
}

float TASettingsComponent::getSectionHeight (int numRows, float W)
{
    // Each row is 1.5 times the title height plus 5 px, and the section adds 0.6 of the title
    // height and the box top. For example, W 500 gives a title height of 15 and rows of 27.5, so
    // two rows make 55 + 9 + 35 = 99.
    return (float) numRows * (1.5f * 0.03f * W + 5.0f) + 0.6f * 0.03f * W + 0.07f * W;
}

void TASettingsComponent::resized()
{
    const auto W = localFloatBounds.getWidth();
    const auto font = (*fonts)[2].withHeight (0.03f * W);
    // The column widths use the page font at 3% of the width plus 5 px, and every section gets the
    // same values, so the columns line up across sections.
    const auto titleWidth = font.getStringWidthFloat (getLongestTitle()) + 5.0f;
    const auto onWidth = font.getStringWidthFloat (getLongestOnText()) + 5.0f;

    // The return comes only after the widths are measured, when there is nothing to place.
    if (sections.isEmpty())
        return;

    // Sections are stacked from 2.5% of the width downwards, each one as tall as its rows need.
    auto y = 0.025f * W;
    for (auto* section : sections)
    {
        section->titleColumnWidth = titleWidth;
        for (auto* row : section->settings)
            row->onTextColumnWidth = onWidth;
        setSectionMetrics (*section, W);

        auto h = getSectionHeight (section->getNumSettings(), W);
        // The audio section is shortened by a factor that depends on which of its two rows exist:
        // 0.95 with both, 0.91 with quality only, 0.93 with input mode only. For example, one row
        // at W 500 gives 71.5 × 0.91 = 65.065.
        if (section->getTitle() == audioSectionTitle)
        {
            if (showDspQuality && isStereoAvailable)
                h *= 0.95f;
            else if (showDspQuality)
                h *= 0.91f;
            else if (isStereoAvailable)
                h *= 0.93f;
        }

        section->setBoundsFloat (0.0f, y, W, h);
        y += h;
    }
}

void TASettingsComponent::paint (juce::Graphics& g)
{
    g.setColour ((*colours)[1]);
    g.fillRect (localFloatBounds);
}
