// Builds the rows of the recording section. The info icon paints an asset image and reports hover
// through two callbacks. The format row uses those callbacks to show and hide a hint label that it
// adds to another component (hintParent), so the hint can reach past the row, and it takes the
// label out again when it is destroyed. The browse button paints itself flat through a static
// painter that others can call. The location row makes sure the default folder exists, seeds the
// folder setting, and on a click opens an asynchronous directory chooser whose answer updates the
// label and the setting.
TAOggInfoIconComponent::TAOggInfoIconComponent() : icon (getTAImageFromAssets ("info"))
{
}

void TAOggInfoIconComponent::paint (juce::Graphics& g)
{
    // A missing asset leaves the icon blank instead of drawing an invalid image.
    if (icon.isValid())
        g.drawImage (icon, localFloatBounds, juce::RectanglePlacement::stretchToFit, false);
}

void TAOggInfoIconComponent::mouseEnter (const juce::MouseEvent& e)
{
    // The callback runs before the base handler; until the format row assigns it, it does nothing.
    onMouseEnter();
    FloatPrecisionComponent::mouseEnter (e);
}

void TAOggInfoIconComponent::mouseExit (const juce::MouseEvent& e)
{
    onMouseExit();
    FloatPrecisionComponent::mouseExit (e);
}

//==============================================================================
TAFormatToggleSettingsComponent::TAFormatToggleSettingsComponent (FloatPrecisionComponent* parentForHint, const juce::String& title,
                                                                  const juce::String& key, int radioGroupId)
    : TAToggleSettingComponent (title, key, radioGroupId), hintParent (parentForHint)
{
    addAndMakeVisible (infoIcon);

    hintLabel.setColour (juce::Label::backgroundColourId, (*colours)[11]);
    hintLabel.setColour (juce::Label::textColourId, (*colours)[8]);
    // The hint lies over the neighbouring rows, so it lets clicks pass through to them.
    hintLabel.setInterceptsMouseClicks (false, false);
    // addChildComponent leaves the label hidden until the icon is hovered; without a parent the
    // hint is never shown.
    if (hintParent != nullptr)
        hintParent->addChildComponent (hintLabel);

    infoIcon.onMouseEnter = [this] { hintLabel.setVisible (true); };
    infoIcon.onMouseExit = [this] { hintLabel.setVisible (false); };
}

TAFormatToggleSettingsComponent::~TAFormatToggleSettingsComponent()
{
    // The label is a member of this row but a child of the page, so it has to leave the page
    // before it is destroyed; hintParent is a SafePointer, so a page that is already gone is
    // skipped.
    if (hintParent != nullptr)
        hintParent->removeChildComponent (&hintLabel);
}

void TAFormatToggleSettingsComponent::resized()
{
    TAToggleSettingComponent::resized();

    const auto H = localFloatBounds.getHeight();
    // The icon is half the row high and centred vertically, and its right edge lines up with the
    // off label's right edge.
    infoIcon.setBoundsFloat ((float) offLabel.getRight() - H / 2.0f, H / 4.0f, H / 2.0f, H / 2.0f);

    if (hintParent == nullptr)
        return;

    const auto c = 0.47f * H;
    const auto h = 3.5f * c;
    // The row's origin in the page's coordinates, because the hint is a child of the page and is
    // placed there.
    const auto rowInParent = hintParent->getLocalPoint (this, juce::Point<int>());
    const auto x = (float) rowInParent.x + (float) infoIcon.getRight();
    const auto m = H / 2.0f + (float) rowInParent.y;
    // The hint sits mostly above the row's middle, 80% of its height above it. For example, H 40
    // gives c 18.8 and h 65.8, so the hint is 338.4 wide, its top is 52.64 above the middle, and
    // its bottom is 13.16 below it.
    hintLabel.setBoundsFloat (x, m - 0.3f * h - 0.5f * h, 18.0f * c, h);
    // Rows taller than 266 use the full size c for the hint's text; smaller rows use 95% of it.
    hintLabel.setFont ((*fonts)[2].withHeight (H > 266.0f ? c : 0.95f * c));
}

//==============================================================================
TARecordingDirectoryPickerButton::TARecordingDirectoryPickerButton()
{
    setButtonText ("Browse...");
}

void TARecordingDirectoryPickerButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Paints the same fixed label that the constructor set as the button text.
    paintFlatButton (g, localFloatBounds, "Browse...", highlighted, down);
}

void TARecordingDirectoryPickerButton::paintFlatButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text,
                                                        bool highlighted, bool down)
{
    juce::SharedResourcePointer<TAColors> colours;
    juce::SharedResourcePointer<TAFonts> fonts;
    const auto h = r.getHeight();

    // Pressed takes precedence over highlighted, and highlighted over idle.
    g.setColour ((*colours)[down ? 28 : (highlighted ? 29 : 30)]);
    g.fillRoundedRectangle (r, 0.15f * h);

    g.setColour ((*colours)[32]);
    // The text is 55% of the height and centred in the whole rounded body.
    g.setFont ((*fonts)[1].withHeight (0.55f * h));
    g.drawText (text, r, juce::Justification::centred, true);
}

//==============================================================================
TALocationSelectorComponent::TALocationSelectorComponent (const juce::String& title)
    : TABaseSettingsComponent (title), defaultFolder (RecordingManager::getDefaultRecordingsFolder())
{
    addAndMakeVisible (browseButton);
    addAndMakeVisible (pathLabel);

    // Each level on its own, so a failure says which one.
    for (const auto& folder : { defaultFolder.getParentDirectory(), defaultFolder })
        if (! folder.isDirectory())
            if (const auto result = folder.createDirectory(); result.failed())
                juce::Logger::writeToLog ("Warning: could not create the recordings folder " + folder.getFullPathName() + ": "
                                          + result.getErrorMessage());

    auto& settings = *SettingsManager::singletonHolder.get();
    // An unreadable settings file or an empty value resets the setting to the default folder.
    if (settings.hasXmlError() || settings.getStringSettingFor (recordingsFolderKey).isEmpty())
        settings.setStringSetting (recordingsFolderKey, defaultFolder.getFullPathName());

    browseButton.onClick = [this] { openRecFolderPicker(); };

    // The label shows the value read back from the store; if that is still empty, a placeholder is
    // shown instead of nothing.
    auto shown = settings.getStringSettingFor (recordingsFolderKey);
    if (shown.isEmpty())
        shown = "DIRECTORY_PATH";
    pathLabel.setText (shown, juce::dontSendNotification);

    AccessibilityText::fromNameTable ("Recording folder").applyTo (browseButton);
}

TALocationSelectorComponent::~TALocationSelectorComponent() = default;

void TALocationSelectorComponent::openRecFolderPicker()
{
    const auto saved = SettingsManager::singletonHolder.get()->getStringSettingFor (recordingsFolderKey);
    // A hand-edited setting that is no absolute path names no folder to start in.
    const auto start = juce::File::isAbsolutePath (saved) ? juce::File (saved) : defaultFolder;

    const ChooserRequest request { chooserTitle, start, chooserPattern, chooserFlags };
    // The chooser is held as a member because an asynchronous launch needs it alive until its
    // callback runs; a second click replaces it and destroys the earlier one.
    folderChooser = std::make_unique<juce::FileChooser> (request.title, request.startFolder, request.pattern, true, false, this);
    launchFileChooser (*folderChooser, request,
                       [safe = juce::Component::SafePointer<TALocationSelectorComponent> (this)] (const juce::FileChooser& chooser)
                       {
                           if (auto* row = safe.getComponent())
                               row->handleChooserResult (chooser.getResult());
                       });
}

void TALocationSelectorComponent::handleChooserResult (const juce::File& chosen)
{
    // A cancelled chooser returns a default-constructed File, so this comparison catches it.
    if (chosen == juce::File())
        return;

    const auto path = chosen.getFullPathName();
    // The label shows the path in upper case, while the setting keeps the path as it was chosen.
    pathLabel.setText (path.toUpperCase(), juce::dontSendNotification);
    SettingsManager::singletonHolder.get()->setStringSetting (recordingsFolderKey, path);
}

void TALocationSelectorComponent::resized()
{
    TABaseSettingsComponent::resized();

    const auto W = localFloatBounds.getWidth(), H = localFloatBounds.getHeight();
    const auto x = titleColumnWidth + 0.015f * W;
    // The button runs from just past the title column to 10 px before the folder text, and its
    // width never goes below zero. For example, a title column of 100, W 400 and secondLabelX 250
    // give x 106 and a width of 134.
    browseButton.setBoundsFloat (x, 1.5f, juce::jmax (0.0f, secondLabelX - x - 10.0f), H - 3.0f);

    const auto T = titleLabel.localFloatBounds.getHeight();
    const auto lh = 0.85f * T;
    // The path label is 85% as tall as the title label, centred vertically, and runs from
    // secondLabelX to 10 px before the right edge.
    pathLabel.setBoundsFloat (secondLabelX, H / 2.0f - lh / 2.0f, juce::jmax (0.0f, W - secondLabelX - 10.0f), lh);
    pathLabel.setFont ((*fonts)[2].withHeight (lh));
    pathLabel.setColour (juce::Label::textColourId, (*colours)[12]);
}
