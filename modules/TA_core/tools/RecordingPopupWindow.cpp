RecordingPopupWindow::RecordingPopupWindow()
{
    addComponents();
    if (quitButton != nullptr)
        quitButton->setVisible (false);
    addChildComponent (veil);
}

RecordingPopupWindow::~RecordingPopupWindow()
{
    nameEditor.setLookAndFeel (nullptr);
}

void RecordingPopupWindow::addComponents()
{
    saveButton.onClick = [this] { saveRecordingClicked (nameEditor.getText()); };
    dontSaveButton.onClick = [this] { deleteRecordingClicked(); };
    nameEditor.setLookAndFeel (&textEditorLookAndFeel);
    nameEditor.setTextToShowWhenEmpty ("File Name", juce::Colour (120, 120, 120));
    nameEditor.onTextChange = [this] { saveButton.setEnabled (nameEditor.getText().isNotEmpty()); };
    nameEditor.onReturnKey = [this]
    {
        if (nameEditor.getText().isNotEmpty())
            saveRecordingClicked (nameEditor.getText());
    };
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (dontSaveButton);
    addAndMakeVisible (nameEditor);
}

void RecordingPopupWindow::placeComponents()
{
    const auto r = localFloatBounds;
    const auto c = r.getCentreX();
    titleLabel.setBoundsFloat (c - 0.4f * r.getWidth(), r.getY() + 0.37f * r.getHeight() - 0.0275f * r.getHeight(),
                               0.8f * r.getWidth(), 0.055f * r.getHeight());
    nameEditor.setBoundsFloat (c - 1.03f * buttonWidth, r.getY() + 0.55f * r.getHeight() - 0.5f * buttonHeight,
                               2.06f * buttonWidth, buttonHeight);
    const auto buttonY = r.getY() + 0.75f * r.getHeight() - 0.5f * buttonHeight;
    dontSaveButton.setBoundsFloat (c - buttonWidth - 0.05f * buttonWidth, buttonY, buttonWidth, buttonHeight);
    saveButton.setBoundsFloat (c + 0.05f * buttonWidth, buttonY, buttonWidth, buttonHeight);
}

juce::String RecordingPopupWindow::makeDefaultFileName (juce::Time time)
{
    return "riff_" + time.formatted ("%Y-%m-%d_%H-%M-%S") + "_";
}

void RecordingPopupWindow::createDefaultFileName()
{
    nameEditor.setText (makeDefaultFileName (juce::Time::getCurrentTime()), juce::sendNotification);
}
