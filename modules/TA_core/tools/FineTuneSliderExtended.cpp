/*
 * Implements the tuner's reference-pitch control. Each arrow button draws one of three asset
 * images, depending on its press and hover state. The base slider adds key bindings after the
 * framework's own key handling. The extended slider shows its value as "N Hz", steps by 1 from the
 * arrows, and takes a typed value. A double click opens the label's editor. A committed edit goes
 * through takeTypedValue, which clamps it, sets the value asynchronously and rewrites the label.
 * Every other change reaches the label through valueChanged.
 */
namespace
{
juce::String withHz (const juce::String& number)
{
    return number + " Hz";
}
} // namespace

//==============================================================================
FineTuneUpDownButton::FineTuneUpDownButton (bool isUpButton) : isUp (isUpButton)
{
    normalImage = getTunerImageFromAssets (isUp ? "up_normal" : "down_normal");
    hoverImage = getTunerImageFromAssets (isUp ? "up_hover" : "down_hover");
    downImage = getTunerImageFromAssets (isUp ? "up_down" : "down_down");
}

void FineTuneUpDownButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Pressed wins over hover, and hover wins over normal.
    const auto& image = down ? downImage : highlighted ? hoverImage : normalImage;
    const auto r = localFloatBounds;
    // The image is inset by 17.5% of the height on every side and stretched to fit: at a height of
    // 40 the margin is 7 px.
    g.drawImage (image, r.reduced (0.175f * r.getHeight()), juce::RectanglePlacement::stretchToFit);
}

void FineTuneUpDownButton::mouseDown (const juce::MouseEvent& e)
{
    // The extra hook runs before the framework's own press handling.
    additionalOnMouseDown();
    juce::Button::mouseDown (e);
}

//==============================================================================
bool FineTuneSlider::keyPressed (const juce::KeyPress& key)
{
    // The framework's handling steps on the arrow keys; what it answers does not matter here.
    juce::ignoreUnused (juce::Slider::keyPressed (key));

    const auto mods = key.getModifiers();
    // Any modifier hands the key on unhandled, even though the framework has already seen it.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    const auto interval = getInterval();
    const auto code = key.getKeyCode();
    // Page Up and Page Down need a non-zero interval; with interval 0 they fall through to the
    // final else and return false. With interval 1 at 440, Page Up gives 441.
    if (code == juce::KeyPress::deleteKey)
        setValue (getDoubleClickReturnValue(), juce::sendNotificationSync);
    else if (code == juce::KeyPress::homeKey)
        setValue (getMinimum(), juce::sendNotificationSync);
    else if (code == juce::KeyPress::endKey)
        setValue (getMaximum(), juce::sendNotificationSync);
    else if (code == juce::KeyPress::pageUpKey && interval != 0.0)
        setValue (getValue() + interval, juce::sendNotificationSync);
    else if (code == juce::KeyPress::pageDownKey && interval != 0.0)
        setValue (getValue() - interval, juce::sendNotificationSync);
    else
        return false;
    return true;
}

//==============================================================================
FineTuneSliderExtended::FineTuneSliderExtended()
{
    valueLabel.setColour (juce::Label::textColourId, (*colours)[0]);
    valueLabel.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    valueLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);

    // Only a double click opens the editor, and drags over the label move the value; the editor,
    // once open, is the label's child and still takes its clicks.
    valueLabel.setEditable (false, false, false);
    valueLabel.setInterceptsMouseClicks (false, true);
    onDoubleClick = [this] { openValueEditor(); };
    // This fires when the editor commits its text to the label.
    valueLabel.onTextChange = [this] { takeTypedValue(); };
    // Replaces the "_ Hz" placeholder with the slider's starting value.
    valueLabel.setText (withHz (getTextFromValue (getValue())), juce::dontSendNotification);

    // The arrows step by 1 Hz. The notification is asynchronous, so valueChanged runs later.
    upButton.onClick = [this] { setValue (getValue() + 1.0, juce::sendNotificationAsync); };
    downButton.onClick = [this] { setValue (getValue() - 1.0, juce::sendNotificationAsync); };

    addAndMakeVisible (valueLabel);
    addAndMakeVisible (upButton);
    addAndMakeVisible (downButton);
}

void FineTuneSliderExtended::setValueLabelValue (int value)
{
    valueLabel.setText (withHz (juce::String (value)), juce::dontSendNotification);
}

void FineTuneSliderExtended::valueChanged()
{
    valueLabel.setText (withHz (getTextFromValue (getValue())), juce::dontSendNotification);
    onValueChangeExtra();
}

void FineTuneSliderExtended::openValueEditor()
{
    // showEditor can leave no editor open, so the editor is checked for null before it is styled.
    valueLabel.showEditor();
    auto* editor = valueLabel.getCurrentTextEditor();
    if (editor == nullptr)
        return;

    // Input is limited to three digits, which keeps any typed value between 0 and 999.
    editor->setInputRestrictions (3, "0123456789");
    editor->setName (TunerLookAndFeel::pitchValueEditorName);
    editor->setColour (juce::TextEditor::highlightColourId, (*colours)[3].withAlpha (0.1f));
    editor->setColour (juce::TextEditor::textColourId, (*colours)[1]);
    editor->setColour (juce::TextEditor::highlightedTextColourId, (*colours)[2]);
    // The editor opens on the bare number, with " Hz" removed ("440 Hz" becomes "440"), all
    // selected so typing replaces it.
    editor->setText (valueLabel.getText().upToFirstOccurrenceOf (" ", false, false), false);
    editor->selectAll();
}

void FineTuneSliderExtended::takeTypedValue()
{
    // Only digits reach here, at most three; an empty text reads as 0 and so lands on the minimum.
    const auto typed = valueLabel.getText().upToFirstOccurrenceOf (" ", false, false).getIntValue();
    // With a range of 415 to 466, for example, a typed 999 becomes 466 and an empty text (0)
    // becomes 415.
    const auto n = juce::jlimit ((int) getMinimum(), (int) getMaximum(), typed);
    setValue ((double) n, juce::sendNotificationAsync);
    // The label is rewritten at once because it still holds the raw typed digits. If n equals the
    // current value, no valueChanged follows to add " Hz".
    setValueLabelValue (n);
}

void FineTuneSliderExtended::resized()
{
    juce::Slider::resized();

    const auto r = localFloatBounds;
    const auto X = r.getX(), Y = r.getY(), W = r.getWidth(), H = r.getHeight();
    // For H = 40 these give a font of 24.68, buttons of 14.67 × 15, a gap of 12 and a left padding
    // of about 2.5.
    const auto f = 0.617f * H;
    const auto bw = 0.48889f * 0.75f * H, bh = 0.375f * H;
    const auto gap = 0.3f * H;
    const auto p = 0.1f * f;

    valueLabel.setFont ((*fonts)[0].withHeight (f));
    valueLabel.setBorderSize ({});
    // The label is centred slightly below the middle. Its right edge is one gap left of the
    // buttons, and jmax keeps its width at zero or more on narrow bounds.
    valueLabel.setBoundsFloat (X + p, Y + 0.56f * H - 0.5f * f, juce::jmax (0.0f, W - 2.0f * gap - bw - p), f);

    const auto bx = X + W - gap - bw;
    // The two arrows stack on the vertical middle, up above and down below.
    upButton.setBoundsFloat (bx, Y + 0.5f * H - bh, bw, bh);
    downButton.setBoundsFloat (bx, Y + 0.5f * H, bw, bh);
}
