// Builds the preset dialogs' shared pieces: a panel base whose close button, open() and close()
// each change visibility first and then fire the matching callback, a deferred self-deletion for
// dialogs that close from their own buttons, the cross-shaped close button and the name field.
// Subclasses fill in placeComponents and placeVeil, which resized calls before it sets the close
// button in the top-left corner.
PresetPopupWindow::PresetPopupWindow() : quitButton (std::make_unique<PresetManagerQuitButton>())
{
    addAndMakeVisible (*quitButton);
    quitButton->onClick = [this]
    {
        setVisible (false);
        onWindowClose();
    };
}

void PresetPopupWindow::open()
{
    setVisible (true);
    onWindowOpen();
}

void PresetPopupWindow::close()
{
    setVisible (false);
    onWindowClose();
}

void PresetPopupWindow::destroyLater()
{
    setVisible (false);
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    // The SafePointer skips the delete if something else has already destroyed the dialog; the
    // dialog must have been created with new.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<Component> (this)] { delete safe.getComponent(); });
}

void PresetPopupWindow::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds.isEmpty() ? getLocalBounds().toFloat() : localFloatBounds;
    g.setColour ((*colours)[0]);
    // The corner radius is 2.5 % of the shorter side.
    g.fillRoundedRectangle (r, 0.025f * juce::jmin (r.getWidth(), r.getHeight()));
}

void PresetPopupWindow::resized()
{
    placeComponents();
    placeVeil();
    // Sized from the parent when there is one (4 % of its height), otherwise from the dialog (6
    // %); a parent 500 high gives a 20-pixel button at (6, 6).
    const auto q = getParentComponent() != nullptr ? 0.04f * (float) getParentHeight() : 0.06f * (float) getHeight();
    quitButton->setBoundsFloat (0.3f * q, 0.3f * q, q, q);
}

//==============================================================================
PresetManagerQuitButton::PresetManagerQuitButton()
{
    setName ("quit");
    setWantsKeyboardFocus (true);
}

void PresetManagerQuitButton::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    const auto r = localFloatBounds.isEmpty() ? getLocalBounds().toFloat() : localFloatBounds;
    const auto& c = *colours;
    auto cross = c[6];
    if (pressed || hovered)
    {
        // Pressed wins over hovered for the fill, which is always drawn at 80 % opacity.
        g.setColour ((pressed ? c[1] : c[2]).withAlpha (0.8f));
        g.fillRoundedRectangle (r, 0.2f * r.getHeight());
        // The cross lights up only while the button is hovered or pressed.
        cross = c[5];
    }
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    g.setColour (cross);
    // Both diagonals run from 31 % to 69 % of each side, so the cross keeps a margin inside the
    // fill.
    g.drawLine (x + 0.31f * w, y + 0.31f * h, x + 0.69f * w, y + 0.69f * h, 1.0f);
    g.drawLine (x + 0.31f * w, y + 0.69f * h, x + 0.69f * w, y + 0.31f * h, 1.0f);
}

//==============================================================================
PresetTextEditor::PresetTextEditor (bool isPassword)
    : FloatPrecisionTextEditor ({}, isPassword ? (juce::juce_wchar) 0x2022 : (juce::juce_wchar) 0)
{
    // Without indents the centred text can use the full width; the empty character set allows any
    // character up to maxNameLength.
    setIndents (0, 0);
    setJustification (juce::Justification::centred);
    setInputRestrictions (maxNameLength, {});
    const auto& c = *colours;
    // The text and the selected text share one grey, so a selection shows only through its
    // background.
    setColour (juce::TextEditor::textColourId, c[5]);
    setColour (juce::TextEditor::highlightedTextColourId, c[5]);
    setColour (juce::TextEditor::backgroundColourId, c[3]);
    setColour (juce::TextEditor::highlightColourId, c[4]);
}
