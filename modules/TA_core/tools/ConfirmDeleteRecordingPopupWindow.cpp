// Builds the delete-confirmation pop-up. The constructor gives each button the look of the first
// row in componentNames with a matching name, then adds and wires the parts through addComponents
// and hides the quit button if there is one. Clicks go only to the cancelClicked and
// confirmClicked members, which the owner sets.
ConfirmDeleteRecordingPopupWindow::ConfirmDeleteRecordingPopupWindow()
{
    for (auto [button, rowName] : { std::pair<juce::Component*, const char*> { &cancelButton, "Cancel" }, { &confirmButton, "Confirm" } })
        for (const auto& row : componentNames->rows)
            if (row.name == rowName)
            {
                row.applyTo (*button);
                break;
            }

    smallLogo = true;
    addComponents();
    if (quitButton != nullptr)
        quitButton->setVisible (false);
}

void ConfirmDeleteRecordingPopupWindow::addComponents()
{
    titleLabel.setColour (juce::Label::textColourId, (*colours)[25]);
    // The handlers call the callback members only when clicked, so callbacks assigned after
    // construction still take effect.
    cancelButton.onClick = [this] { cancelClicked(); };
    confirmButton.onClick = [this] { confirmClicked(); };
    cancelButton.setWantsKeyboardFocus (true);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (confirmButton);
}

void ConfirmDeleteRecordingPopupWindow::placeComponents()
{
    const auto r = localFloatBounds;
    const auto X = r.getX(), Y = r.getY(), W = r.getWidth(), H = r.getHeight();
    const auto c = X + 0.5f * W;
    const auto bw = buttonWidth, bh = buttonHeight;

    titleLabel.setBoundsFloat (c - 0.4f * W, Y + 0.4f * H - 0.0325f * H, 0.8f * W, 0.065f * H);
    titleLabel.setFont ((*fonts)[0].withHeight (0.065f * H));

    // Each button is centred 0.53 button widths from the middle, which leaves a gap of 0.06
    // widths: with bw = 100, Confirm spans c−103 to c−3 and Cancel spans c+3 to c+103.
    confirmButton.setBoundsFloat (c - 0.53f * bw - 0.5f * bw, Y + 0.65f * H - 0.5f * bh, bw, bh);
    cancelButton.setBoundsFloat (c + 0.53f * bw - 0.5f * bw, Y + 0.65f * H - 0.5f * bh, bw, bh);
}
