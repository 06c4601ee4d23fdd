/*
 * Builds the save dialog: the constructor names its controls from the shared TAComponentNames
 * rows, addComponents wires the name field and buttons to saveRecordingClicked and
 * deleteRecordingClicked, and placeComponents lays everything out as fractions of the float
 * bounds. The error label starts hidden; showSaveError reveals it and any edit of the name hides
 * it again.
 */
namespace
{
// Applies the first row whose name matches; with no match the component is left as it is.
void applyNameRow (juce::Component& c, const juce::String& rowName)
{
    juce::SharedResourcePointer<TAComponentNames> names;
    for (const auto& row : names->rows)
        if (row.name == rowName)
        {
            row.applyTo (c);
            return;
        }
}
} // namespace

RecordingPopupWindow::RecordingPopupWindow()
{
    applyNameRow (nameEditor, "File name");
    applyNameRow (saveButton, "Save recording");
    applyNameRow (dontSaveButton, "Don't save recording");
    addComponents();
    // Hides the base window's quit button when there is one.
    if (quitButton != nullptr)
        quitButton->setVisible (false);
    // Added hidden after the controls, so when shown it lies on top of them.
    addChildComponent (veil);
}

RecordingPopupWindow::~RecordingPopupWindow()
{
    // Detaches the editor from the member look-and-feel before the members are destroyed.
    nameEditor.setLookAndFeel (nullptr);
}

void RecordingPopupWindow::addComponents()
{
    titleLabel.setColour (juce::Label::textColourId, (*colours)[25]);
    saveButton.onClick = [this] { saveRecordingClicked (nameEditor.getText()); };
    dontSaveButton.onClick = [this] { deleteRecordingClicked(); };
    nameEditor.setLookAndFeel (&textEditorLookAndFeel);
    nameEditor.setTextToShowWhenEmpty ("File Name", juce::Colour (120, 120, 120));
    nameEditor.onTextChange = [this]
    {
        // An empty name disables Save; the Return key below keeps the same rule.
        saveButton.setEnabled (nameEditor.getText().isNotEmpty());
        clearSaveError();
    };
    nameEditor.onReturnKey = [this]
    {
        if (nameEditor.getText().isNotEmpty())
            saveRecordingClicked (nameEditor.getText());
    };
    errorLabel.setColour (juce::Label::textColourId, (*taColours)[17]);

    addAndMakeVisible (titleLabel);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (dontSaveButton);
    addAndMakeVisible (nameEditor);
    addChildComponent (errorLabel);
}

void RecordingPopupWindow::placeComponents()
{
    const auto r = localFloatBounds;
    const auto X = r.getX(), Y = r.getY(), W = r.getWidth(), H = r.getHeight();
    const auto c = X + 0.5f * W;
    const auto bw = buttonWidth, bh = buttonHeight;

    titleLabel.setBoundsFloat (c - 0.4f * W, Y + 0.37f * H - 0.0275f * H, 0.8f * W, 0.055f * H);
    titleLabel.setFont ((*fonts)[0].withHeight (0.055f * H));

    // The field spans both buttons: they are bw wide and centred 0.53·bw either side, so their
    // outer edges lie 1.03·bw from the centre.
    nameEditor.setBoundsFloat (c - 1.03f * bw, Y + 0.55f * H - 0.5f * bh, 2.06f * bw, bh);
    nameEditor.applyFontToAllText ((*fonts)[0].withHeight (0.55f * bh));

    saveButton.setBoundsFloat (c - 0.53f * bw - 0.5f * bw, Y + 0.675f * H - 0.5f * bh, bw, bh);
    dontSaveButton.setBoundsFloat (c + 0.53f * bw - 0.5f * bw, Y + 0.675f * H - 0.5f * bh, bw, bh);

    // Below the buttons, where nothing else is.
    errorLabel.setBoundsFloat (c - 0.4f * W, Y + 0.8f * H - 0.0225f * H, 0.8f * W, 0.045f * H);
    errorLabel.setFont ((*fonts)[0].withHeight (0.045f * H));
}

juce::String RecordingPopupWindow::makeDefaultFileName (juce::Time t)
{
    const auto hour24 = t.getHours();
    // Midnight and noon give 12: hour 0 becomes 12 AM and hour 13 becomes 1 PM.
    const auto hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    // getMonth counts from 0, hence the + 1.
    return "riff_" + juce::String (t.getYear()) + "_" + juce::String (t.getMonth() + 1).paddedLeft ('0', 2) + "_"
           + juce::String (t.getDayOfMonth()).paddedLeft ('0', 2) + "_" + juce::String (hour12).paddedLeft ('0', 2) + "-"
           + juce::String (t.getMinutes()).paddedLeft ('0', 2) + (hour24 < 12 ? "AM" : "PM") + "_";
}

void RecordingPopupWindow::createDefaultFileName()
{
    // sendNotification runs onTextChange, which enables Save and clears any error.
    nameEditor.setText (makeDefaultFileName (juce::Time::getCurrentTime()), juce::sendNotification);
}

void RecordingPopupWindow::showSaveError (const juce::String& message)
{
    errorLabel.setText (message, juce::dontSendNotification);
    errorLabel.setVisible (true);
}

void RecordingPopupWindow::clearSaveError()
{
    errorLabel.setVisible (false);
    errorLabel.setText ({}, juce::dontSendNotification);
}
