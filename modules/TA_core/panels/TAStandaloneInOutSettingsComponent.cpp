// Draws a mute switch whose fill follows hover and press and whose text follows its ticked state,
// and the page around it. The page installs the settings look on itself, shows a feedback label
// and the switch, and only gets a device selector once setup is called. resized places the switch
// row at the top and hands the selector its column and row lengths.
TAMuteToggleButton::TAMuteToggleButton()
{
    // Each click flips the state, and with it the shown text.
    setClickingTogglesState (true);
}

void TAMuteToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = localFloatBounds;
    const auto h = r.getHeight();
    const auto& c = *colours;

    g.setColour (down ? c[28] : (highlighted ? c[29] : c[30]));
    g.fillRoundedRectangle (r, 0.15f * h);

    g.setColour (c[32]);
    g.setFont ((*fonts)[1].withHeight (0.55f * h));
    g.drawText (getShownText(), r, juce::Justification::centred, true);
}

//==============================================================================
TAStandaloneInOutSettingsComponent::TAStandaloneInOutSettingsComponent()
{
    setLookAndFeel (&pageLookAndFeel);

    (*componentNames)[17].applyTo (muteToggle);
    addAndMakeVisible (muteToggle);
    addAndMakeVisible (feedbackLabel);
}

TAStandaloneInOutSettingsComponent::~TAStandaloneInOutSettingsComponent()
{
    // Cleared because pageLookAndFeel, a member, is destroyed after this body runs.
    setLookAndFeel (nullptr);
}

void TAStandaloneInOutSettingsComponent::setup (juce::AudioDeviceManager& devices, int maxInputs, int maxOutputs, juce::Value& muteInput)
{
    // The old selector is destroyed before its replacement is built; negative channel counts are
    // clamped to 0.
    deviceSelector.reset();
    deviceSelector = std::make_unique<TAAudioDeviceSelectorComponent> (devices, 0, juce::jmax (0, maxInputs), 0, juce::jmax (0, maxOutputs),
                                                                      false, false, false, false);
    addAndMakeVisible (*deviceSelector);
    // The switch and muteInput then share one value, so a change on either side shows on the
    // other.
    muteToggle.getToggleStateValue().referTo (muteInput);
    // Lays the new selector out at once.
    resized();
}

void TAStandaloneInOutSettingsComponent::paint (juce::Graphics& g)
{
    g.setColour ((*colours)[1]);
    g.fillRect (localFloatBounds);
}

void TAStandaloneInOutSettingsComponent::resized()
{
    const auto x = localFloatBounds.getX(), y = localFloatBounds.getY();
    const auto W = localFloatBounds.getWidth(), H = localFloatBounds.getHeight();
    const auto c = 0.32f * W;
    const auto v = 0.03f * H;
    const auto r = 0.03f * W;
    const auto g = 0.015f * W;
    const auto bh = 1.7f * r;
    const auto bw = 3.4f * bh;
    // m is the centre line of the top row, shared by the switch and the label.
    const auto m = y + v + bh / 2.0f;

    muteToggle.setBoundsFloat (x + c, m - bh / 2.0f, bw, bh);
    feedbackLabel.setBoundsFloat (x + g, m - r / 2.0f, c - 2.0f * g, r);
    feedbackLabel.setFont ((*fonts)[2].withHeight (r));

    if (deviceSelector != nullptr)
    {
        // The selector is given the page's column x and label sizes so its rows align with the
        // feedback row above.
        deviceSelector->labelWidth = c - 2.0f * g;
        deviceSelector->controlX = c;
        deviceSelector->rowHeight = 1.5f * r;
        deviceSelector->labelHeight = r;
        deviceSelector->labelX = x + g;
        deviceSelector->rowGap = v;
        deviceSelector->setBoundsFloat (x, y + bh + 2.0f * v, W, H - bh - 3.0f * v);
    }
}
