// Builds the rows and boxes of the settings panels. Each row draws a right-aligned title in a
// column whose width its section writes before layout. A toggle row pairs two radio tick boxes,
// and only the left box's click runs refreshState, which reports the choice and can write it to
// the settings. A section owns its rows, finds them by title, stacks them top to bottom and gives
// location rows the "Format:" row's right-box position. Accessibility texts are looked up by row
// name and copied onto controls.
TABaseSettingsComponent::AccessibilityText TABaseSettingsComponent::AccessibilityText::fromNameTable (const juce::String& rowName)
{
    juce::SharedResourcePointer<TAComponentNames> names;
    // Returns the first table row with a matching name, so a later row with the same name is never
    // reached.
    for (const auto& row : names->rows)
        if (row.name == rowName)
            return { row.name, row.description, row.helpText };
    // With no match, all three texts are empty.
    return {};
}

void TABaseSettingsComponent::AccessibilityText::applyTo (juce::Component& component) const
{
    component.setName (name);
    component.setDescription (description);
    component.setHelpText (helpText);
}

TABaseSettingsComponent::TABaseSettingsComponent (const juce::String& title) : titleLabel (title, juce::Justification::right)
{
    setTitle (title);
    titleLabel.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (titleLabel);
}

void TABaseSettingsComponent::resized()
{
    // The title is vertically centred and 3% of the width tall; e.g. W = 1000, H = 45 gives y =
    // 22.5 - 15 = 7.5 and height 30.
    const auto W = localFloatBounds.getWidth(), H = localFloatBounds.getHeight();
    titleLabel.setBoundsFloat (0.0f, H / 2.0f - 0.015f * W, titleColumnWidth, 0.03f * W);
    titleLabel.setFont ((*fonts)[2].withHeight (0.03f * W));
}

//==============================================================================
void TASettingsTickToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto r = localFloatBounds;
    const auto h = r.getHeight();
    g.setColour ((*colours)[11]);

    // A ticked box is filled solid; an unticked one is only outlined.
    if (getToggleState())
    {
        g.fillRoundedRectangle (r, 0.05f * h);
        return;
    }

    // The outline is 7% of the height thick and inset by half of that so the stroke stays inside
    // the bounds; h = 20 gives t = 1.4, inset 0.7, corner radius 1.
    const auto t = 0.07f * h;
    g.drawRoundedRectangle (r.reduced (t / 2.0f), 0.05f * h, t);
}

//==============================================================================
TAToggleSettingComponent::TAToggleSettingComponent (const juce::String& title, const juce::String& key, int radioGroupId)
    : TABaseSettingsComponent (title), settingKey (key)
{
    // A shared radio group means ticking one box unticks the other.
    onButton.setRadioGroupId (radioGroupId, juce::sendNotification);
    offButton.setRadioGroupId (radioGroupId, juce::sendNotification);
    onButton.onClick = [this] { refreshState(); };

    addAndMakeVisible (onLabel);
    addAndMakeVisible (offLabel);
    addAndMakeVisible (onButton);
    addAndMakeVisible (offButton);
}

void TAToggleSettingComponent::setButtonLabels (const juce::String& onText, const juce::String& offText)
{
    onLabel.setText (onText, juce::dontSendNotification);
    offLabel.setText (offText, juce::dontSendNotification);
}

void TAToggleSettingComponent::setAccessibilityTexts (const AccessibilityText& left, const AccessibilityText& right)
{
    left.applyTo (onButton);
    right.applyTo (offButton);
}

void TAToggleSettingComponent::refreshState()
{
    const auto state = onButton.getToggleState();
    // Keeps one box ticked after the left box is switched off; e.g. clicking the ticked left box
    // leaves the right ticked and reports false.
    if (! state)
        offButton.setToggleState (true, juce::dontSendNotification);

    if (onStateChanged)
        onStateChanged (state);

    // An empty key skips the write; otherwise the stored value is the left state flipped when
    // isKeyInverted is set, so a ticked left box with an inverted key stores false.
    if (settingKey.isNotEmpty())
        SettingsManager::singletonHolder.get()->setBoolSetting (settingKey, state != isKeyInverted);
}

void TAToggleSettingComponent::showState (bool leftBoxOn)
{
    // The box turned on first: the radio group then turns the other off, also silently.
    (leftBoxOn ? onButton : offButton).setToggleState (true, juce::dontSendNotification);
    (leftBoxOn ? offButton : onButton).setToggleState (false, juce::dontSendNotification);
}

void TAToggleSettingComponent::resized()
{
    TABaseSettingsComponent::resized();

    const auto W = localFloatBounds.getWidth(), H = localFloatBounds.getHeight();
    // Labels are 3% of the width tall, boxes 85% of that, gaps 1.5%; W = 1000 gives d = 30, e =
    // 25.5, g = 15.
    const auto d = 0.03f * W;
    const auto e = 0.85f * d;
    const auto g = 0.015f * W;
    const auto font = (*fonts)[2];

    onButton.setBoundsFloat (titleColumnWidth + g, H / 2.0f - e / 2.0f, e, e);
    // The left label always takes onTextColumnWidth, so the right boxes line up across rows
    // whatever the left text's length.
    onLabel.setBoundsFloat ((float) onButton.getRight() + g, H / 2.0f - d / 2.0f, onTextColumnWidth, d);
    offButton.setBoundsFloat ((float) onLabel.getRight() + 2.0f * g, H / 2.0f - e / 2.0f, e, e);
    // The right label's width comes from its text measured with a font as tall as the whole row.
    const auto offWidth = font.withHeight (H).getStringWidthFloat (offLabel.getText());
    offLabel.setBoundsFloat ((float) offButton.getRight() + g, H / 2.0f - d / 2.0f, offWidth, d);

    // Font heights are read back from the bounds just set, so text always fills its label's
    // height.
    onLabel.setFont (font.withHeight (onLabel.localFloatBounds.getHeight()));
    offLabel.setFont (font.withHeight (offLabel.localFloatBounds.getHeight()));
}

//==============================================================================
TASettingsSectionComponent::TASettingsSectionComponent (const juce::String& title) : titleLabel (title, juce::Justification::left)
{
    setTitle (title);
    setName (title);
    addAndMakeVisible (titleLabel);
}

TABaseSettingsComponent* TASettingsSectionComponent::addSetting (std::unique_ptr<TABaseSettingsComponent> row)
{
    // The section's array takes ownership, so the row is deleted with the section or by
    // removeSetting.
    auto* added = settings.add (row.release());
    addAndMakeVisible (added);
    return added;
}

void TASettingsSectionComponent::removeSetting (const juce::String& title)
{
    if (auto* row = getSetting (title))
    {
        // Detached before removeObject deletes it, so the section never keeps a deleted child.
        removeChildComponent (row);
        settings.removeObject (row);
    }
}

TABaseSettingsComponent* TASettingsSectionComponent::getSetting (const juce::String& title) const
{
    // The first row with that title wins when titles repeat.
    for (auto* row : settings)
        if (row->getSettingTitle() == title)
            return row;
    return nullptr;
}

float TASettingsSectionComponent::getSecondLabelX() const
{
    // Null, and so 0, when there is no "Format:" row or it is not a toggle row.
    if (auto* format = dynamic_cast<TAToggleSettingComponent*> (getSetting ("Format:")))
        return (float) format->offButton.getX();
    return 0.0f;
}

juce::String TASettingsSectionComponent::getLongestTitle() const
{
    juce::String longest;
    for (auto* row : settings)
        if (row->getSettingTitle().length() > longest.length())
            longest = row->getSettingTitle();
    return longest;
}

juce::String TASettingsSectionComponent::getLongestOnText() const
{
    juce::String longest;
    for (auto* row : settings)
        if (row->getOnText().length() > longest.length())
            longest = row->getOnText();
    return longest;
}

void TASettingsSectionComponent::resized()
{
    const auto Ws = localFloatBounds.getWidth();
    const auto t = titleHeight, s = sideInset, b = boxTop;

    // The title sits above the box, ending 1.1% of the width above boxTop, and is six title
    // heights wide.
    titleLabel.setBoundsFloat (s + localFloatBounds.getX(), b - t - 0.011f * Ws, 6.0f * t, t);
    titleLabel.setFont ((*fonts)[2].withHeight (t));

    // Rows start a third of a title height below the box top, are 1.5 title heights tall and 5
    // apart; t = 20, b = 40 gives rows at about 46.7 and 81.7.
    auto y = t / 3.0f + b;
    for (auto* row : settings)
    {
        // Written before the row gets its bounds so its own layout uses this width.
        row->titleColumnWidth = titleColumnWidth;
        if (auto* location = dynamic_cast<TALocationSelectorComponent*> (row))
            location->secondLabelX = getSecondLabelX();
        row->setBoundsFloat (s, y, Ws - 2.0f * s, 1.5f * t);
        y += row->localFloatBounds.getHeight() + 5.0f;
    }
}

void TASettingsSectionComponent::paint (juce::Graphics& g)
{
    const auto Ws = localFloatBounds.getWidth(), Hs = localFloatBounds.getHeight();
    // Nothing is drawn at zero or negative height.
    if (Hs <= 0.0f)
        return;

    g.setColour ((*colours)[8]);
    g.fillRoundedRectangle (sideInset, boxTop, Ws - 2.0f * sideInset, Hs - boxTop, 0.002f * Ws);
}
