ConfirmDeleteRecordingPopupWindow::ConfirmDeleteRecordingPopupWindow()
{
    addComponents();
    if (quitButton != nullptr)
        quitButton->setVisible (false);
}

void ConfirmDeleteRecordingPopupWindow::addComponents()
{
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
    const auto c = r.getCentreX();
    titleLabel.setBoundsFloat (c - 0.4f * r.getWidth(), r.getY() + 0.4f * r.getHeight() - 0.0325f * r.getHeight(),
                               0.8f * r.getWidth(), 0.065f * r.getHeight());
    const auto buttonY = r.getY() + 0.7f * r.getHeight() - 0.5f * buttonHeight;
    cancelButton.setBoundsFloat (c - buttonWidth - 0.05f * buttonWidth, buttonY, buttonWidth, buttonHeight);
    confirmButton.setBoundsFloat (c + 0.05f * buttonWidth, buttonY, buttonWidth, buttonHeight);
}
