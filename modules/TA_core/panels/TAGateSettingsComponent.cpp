/*
 * Maps gate threshold and level values onto one shared screen scale, and draws and lays out the
 * gate settings page built on that scale. The page binds its two switches and the threshold slider
 * to their parameters through attachments, and follows the enable parameter through a listener.
 * The listener's callback reads the switch, which the attachment has already moved. The meter
 * takes its scale from the threshold slider's size, and resized() places the reset button with the
 * same mapping, so the pointer, the meter bar and the button agree on where a threshold sits.
 */
namespace ta::gate
{
float thresholdSkew()
{
    namespace D = TarvikAudio::Core::Defaults;
    // Solves centre^skew = 0.5 so that the visual centre maps to the middle of the scale. For
    // example, a centre a quarter of the way along the linear range gives skew = -log 2 / log 0.25
    // = 0.5, and 0.25^0.5 = 0.5. A function-local static computes this once, on the first call.
    static const float skew = -std::log (2.0f) / std::log ((D::gateThresholdVisualCenter - D::gateRangeMin) / (D::gateRangeMax - D::gateRangeMin));
    return skew;
}

float proportionOfThreshold (float dB)
{
    namespace D = TarvikAudio::Core::Defaults;
    // Clamps to 0..1, so any threshold outside the range pins to an end of the scale.
    const auto linear = juce::jlimit (0.0f, 1.0f, (dB - D::gateRangeMin) / (D::gateRangeMax - D::gateRangeMin));
    const auto skew = thresholdSkew();
    // A skew of exactly 1 means the centre already sits at the linear midpoint, so the pow call is
    // skipped.
    return skew == 1.0f ? linear : std::pow (linear, skew);
}
} // namespace ta::gate

//==============================================================================
SettingsTwoPositionSwitch::SettingsTwoPositionSwitch()
{
    setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    // A step of 1 over 0..1 allows only the two positions 0 and 1.
    setRange (0.0, 1.0, 1.0);
    setMouseDragSensitivity (100);
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
}

void SettingsTwoPositionSwitch::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // The frame's stroke width; the rectangle is inset by half a stroke so the line stays inside
    // the bounds.
    const auto k = 0.07f * h;

    g.setColour ((*colours)[isEnabled() ? 11 : 13]);
    g.drawRoundedRectangle (x + 0.5f * k, y + 0.5f * k, w - k, h - k, 0.05f * h, k);

    const auto side = 0.75f * h;
    const auto inset = 0.5f * (h - side);
    // The knob is centred vertically and sits at the left for 0, otherwise at the right; it uses
    // the frame's colour.
    const auto knobX = (int) getValue() == 0 ? x + inset : x + w - inset - side;
    g.fillRoundedRectangle (knobX, y + inset, side, side, 0.05f * h);
}

void SettingsTwoPositionSwitch::mouseUp (const juce::MouseEvent& e)
{
    // A click is a release within 5 % of the width of the press, e.g. under 2 px on a 40 px
    // switch, with neither Alt nor Ctrl+Command held. Longer moves are left to the drag.
    const auto isClick = isEnabled() && ! e.mods.isAltDown() && ! isCtrlAndCommandDown (e.mods)
                         && e.position.getDistanceFrom (e.mouseDownPosition) < 0.05f * localFloatBounds.getWidth();
    if (isClick)
        setValue (getValue() < 0.5 ? 1.0 : 0.0, juce::sendNotificationAsync);

    // The press began the host's change gesture; the slider's release ends it (it changes no value).
    FloatPrecisionHorizontalSlider::mouseUp (e);
}

//==============================================================================
GateHorizontalSlider::GateHorizontalSlider()
{
    // Rebuilt on every paint; the reserve keeps that from allocating.
    pointerPath.preallocateSpace (12);
}

void GateHorizontalSlider::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // t is the pointer's width; the triangle is 0.85 t tall and centred vertically.
    const auto t = 0.55f * h;
    const auto halfHeight = 0.5f * 0.85f * t;
    const auto top = y + 0.5f * h - halfHeight;
    const auto bottom = y + 0.5f * h + halfHeight;
    const auto p = (float) valueToProportionOfLength (getValue());
    // The tip travels from x + t/2 to x + w - t/2, so the pointer never leaves the bounds. For
    // example, w = 200, t = 11 and p = 0.5 give xc = 5.5 + 94.5 = 100.
    const auto xc = 0.5f * t + p * (w - t) + x;

    pointerPath.clear();
    pointerPath.addTriangle (xc - 0.5f * t, top, xc + 0.5f * t, top, xc, bottom);
    g.setColour ((*taColours)[isEnabled() ? 17 : 18]);
    g.fillPath (pointerPath);
}

void GateHorizontalSlider::placeValueLabel()
{
    // Nothing to place until a label has been linked.
    if (valueLabel == nullptr)
        return;

    const auto r = localFloatBounds;
    const auto w = r.getWidth(), h = r.getHeight();
    const auto lw = valueLabel->labelWidth, lh = valueLabel->labelHeight, gap = valueLabel->labelGap;
    const auto p = (float) valueToProportionOfLength (getValue());
    // The label is a sibling in the parent, so the slider's own position is added to get parent
    // coordinates.
    const auto centreX = 0.15f * h + p * (w - 0.3f * h) + r.getX() + (float) getX();
    const auto top = (float) getY() + 0.2f * h - gap - lh;
    valueLabel->setBoundsFloat (centreX - 0.5f * lw, top, lw, lh);
}

//==============================================================================
TAGateLevelMeter::TAGateLevelMeter (bool shouldDrawTrack) : drawTrack (shouldDrawTrack) {}

void TAGateLevelMeter::update (float peak, bool clipped, juce::int64 nowMs)
{
    // The clip time is stamped on every clipped update, so the 2 s hold counts from the last clip,
    // not the first.
    if (clipped && isActive)
    {
        clipTime = nowMs;
        isClipping = true;
        repaint();
    }

    if (! isActive)
        return;

    // Rises at once to a higher peak, otherwise decays by 5 % per update; e.g. level 0.5 with peak
    // 0.1 becomes 0.475.
    level = juce::jmax (peak, 0.95f * level);
    if (isClipping && nowMs - clipTime >= clipHoldMs)
        isClipping = false;
    repaint();
}

float TAGateLevelMeter::proportionOfLevel (float linearPeak)
{
    namespace D = TarvikAudio::Core::Defaults;
    // A zero or negative peak has no logarithm, so it goes straight to the bottom of the range.
    auto levelDb = linearPeak > 0.0f ? juce::jmax (D::gateRangeMin, 20.0f * std::log10 (linearPeak)) : D::gateRangeMin;
    levelDb = juce::jmin (levelDb, D::gateRangeMax);
    // Uses the threshold's own mapping, so the bar and the pointer use the same scale.
    return ta::gate::proportionOfThreshold (levelDb);
}

void TAGateLevelMeter::resized()
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto B = w - 1.5f * 0.04f * w;
    const auto green = (*colours)[19];

    // A radial gradient, transparent at both ends, rebuilt here because its points depend on the
    // size.
    glowGradient = juce::ColourGradient (green.withAlpha (0.0f), x + 0.17f * B, y + 0.55f * h, green.withAlpha (0.0f), x + B - 0.17f * B,
                                         y + 0.55f * h, true);
    // The brightest stop, 65 % opaque, sits at the default threshold's proportion along the
    // gradient.
    glowGradient.addColour ((double) ta::gate::proportionOfThreshold (TarvikAudio::Core::Defaults::gateDefaultThreshold),
                            green.withAlpha (0.65f));
}

void TAGateLevelMeter::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto corner = 0.25f * h;
    const auto l = 0.04f * w;
    const auto B = w - 1.5f * l;

    // The scale is the threshold pointer's travel, so a level sits right under the threshold
    // that would let it through.
    const auto t = thresholdSlider != nullptr ? 0.55f * thresholdSlider->localFloatBounds.getHeight() : 0.0f;
    // The scale starts half a pointer width in, where the pointer's tip sits at value 0. Without a
    // slider, t is 0 and the scale spans the full width.
    const auto x0 = x + 0.5f * t;
    const auto o = (thresholdSlider != nullptr ? (float) thresholdSlider->getWidth() : w) - t;

    const auto barLength = proportionOfLevel (level) * o;

    if (drawTrack)
    {
        g.setColour ((*colours)[isActive ? 21 : 22]);
        // The track is drawn even while inactive, in its inactive colour; everything after this
        // needs the meter to be active.
        g.fillRoundedRectangle (x0, y, o, h, corner);
    }

    if (! isActive)
        return;

    g.setColour ((*colours)[23]);
    g.fillRoundedRectangle (x0, y, barLength, h, corner);

    g.setColour (isClipping ? (*colours)[24] : juce::Colour (0xff521a16));
    // The clip lamp sits just past the end of the scale, a tenth of its own width away.
    g.fillRoundedRectangle (x0 + o + 0.1f * l, y, l, h, corner);

    if (drawGlow)
    {
        g.setGradientFill (glowGradient);
        // The glow covers the middle 66 % of the meter.
        g.fillRoundedRectangle (x + 0.17f * B, y, B - 0.34f * B, h, corner);
    }
}

//==============================================================================
TAGateButtonTooltip::TAGateButtonTooltip (juce::String textToShow) : text (std::move (textToShow))
{
    // Ignores the mouse, so showing it over the reset button does not take the hover away from the
    // button.
    setInterceptsMouseClicks (false, false);
}

void TAGateButtonTooltip::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    g.setColour ((*colours)[11]);
    g.setFont ((*fonts)[0].withHeight (0.8f * r.getHeight()));
    // The text is centred at 80 % of the height, with an ellipsis if it does not fit.
    g.drawText (text, r, juce::Justification::centred, true);
}

//==============================================================================
void TAGateDotButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isDown)
{
    const auto r = localFloatBounds;
    // Pressed takes precedence over hover, and hover over idle.
    g.setColour ((*colours)[isDown ? 25 : (isMouseOver ? 26 : 27)]);
    // The dot is inset by 15 % of the height on every side.
    g.fillEllipse (r.reduced (0.15f * r.getHeight()));
}

void TAGateDotButton::mouseEnter (const juce::MouseEvent& e)
{
    if (tooltipComponent != nullptr)
        tooltipComponent->setVisible (true);
    FloatPrecisionTextButton::mouseEnter (e);
}

void TAGateDotButton::mouseExit (const juce::MouseEvent& e)
{
    if (tooltipComponent != nullptr)
        tooltipComponent->setVisible (false);
    FloatPrecisionTextButton::mouseExit (e);
}

//==============================================================================
TAGateSettingsComponent::TAGateSettingsComponent (juce::AudioProcessorValueTreeState& parameterState)
    : state (parameterState),
      valueLabel ((*colours)[11], juce::Colours::transparentBlack, juce::Colours::black.withAlpha (0.3f), 0.75f)
{
    // All five labels start in the same text colour; updateEnabledState later recolours Soft and
    // Hard.
    for (auto* label : { &titleLabel, &offLabel, &onLabel, &softLabel, &hardLabel })
        label->setColour (juce::Label::textColourId, (*colours)[11]);

    // A missing parameter leaves its switch unattached: it still moves, on its own.
    if (state.getParameter (enableParameterId) != nullptr)
        onOffAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, enableParameterId, onOffSwitch);
    if (state.getParameter (modeParameterId) != nullptr)
        modeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, modeParameterId, modeSwitch);

    // A switch is clicked, never reset by a double-click.
    onOffSwitch.setDoubleClickReturnValue (false, 0.0, juce::ModifierKeys::altModifier);
    modeSwitch.setDoubleClickReturnValue (false, 0.0, juce::ModifierKeys::altModifier);

    // Created after the enable switch is attached, so the switch already shows the parameter when
    // the callback reads it.
    if (auto* enable = state.getParameter (enableParameterId))
        enableListener = std::make_unique<ParameterListener> (enable, [this] (float) { updateEnabledState(); }, true);

    // Only this page's meter turns the glow on.
    levelMeter.drawGlow = true;

    setAccessibilityTexts();

    addAndMakeVisible (titleLabel);
    addAndMakeVisible (offLabel);
    addAndMakeVisible (onLabel);
    addAndMakeVisible (onOffSwitch);
    addAndMakeVisible (softLabel);
    addAndMakeVisible (hardLabel);
    addAndMakeVisible (modeSwitch);
    addAndMakeVisible (levelMeter);
    addAndMakeVisible (thresholdSlider);
    // The meter reads the slider's height and width to build its scale.
    levelMeter.thresholdSlider = &thresholdSlider;

    // The attachment also makes the parameter's default (-60 dB) the slider's double-click value.
    thresholdAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, thresholdParameterId, thresholdSlider);

    // Added hidden; it is only made visible elsewhere, and resized() repositions it only while it
    // is visible.
    addChildComponent (valueLabel);
    thresholdSlider.valueLabel = &valueLabel;
    // Threshold readouts show whole numbers.
    valueLabel.numDecimals = 0;
    valueLabel.trimTrailingZero = false;

    addAndMakeVisible (resetButton);
    addChildComponent (resetTooltip);
    // Links the tooltip so that hovering over the button shows and hides it.
    resetButton.tooltipComponent = &resetTooltip;
    resetButton.onClick = [this] { resetThreshold(); };

    // Brings the controls into line with the enable value that was read when the switch was
    // attached.
    updateEnabledState();
}

void TAGateSettingsComponent::setAccessibilityTexts()
{
    const auto& names = *componentNames;
    // Each control takes its accessibility text from its row in the shared name table.
    names[enableRow].applyTo (onOffSwitch);
    names[modeRow].applyTo (modeSwitch);
    names[thresholdRow].applyTo (thresholdSlider);
    names[resetRow].applyTo (resetButton);
}

void TAGateSettingsComponent::updateEnabledState()
{
    // The switch, not the listener's value: the attachment has moved the switch by now.
    const auto enabled = onOffSwitch.getValue() >= 0.5;
    thresholdSlider.setEnabled (enabled);
    // An inactive meter ignores further updates and paints only its track.
    levelMeter.isActive = enabled;
    levelMeter.repaint();
    modeSwitch.setEnabled (enabled);
    const auto labelColour = (*colours)[enabled ? 11 : 13];
    softLabel.setColour (juce::Label::textColourId, labelColour);
    hardLabel.setColour (juce::Label::textColourId, labelColour);
}

void TAGateSettingsComponent::resetThreshold()
{
    // Begin, change and end together, so the host records the reset as one move of the control.
    auto* threshold = state.getParameter (thresholdParameterId);
    if (threshold != nullptr)
        threshold->beginChangeGesture();
    // The synchronous notification writes the parameter before endChangeGesture; if the threshold
    // parameter is missing, only the slider moves.
    thresholdSlider.setValue (thresholdSlider.getDoubleClickReturnValue(), juce::sendNotificationSync);
    if (threshold != nullptr)
        threshold->endChangeGesture();
}

void TAGateSettingsComponent::paint (juce::Graphics& g)
{
    const auto b = localFloatBounds;
    const auto X = b.getX(), Y = b.getY(), W = b.getWidth(), H = b.getHeight();
    // The panel is drawn inset by 1 % of the height on each side.
    const auto r = 0.01f * H;
    const auto corner = (H - 2.0f * r) * 0.015f;

    g.setColour ((*colours)[1]);
    g.fillRoundedRectangle (X + r, Y + r, W - 2.0f * r, H - 2.0f * r, corner);

    // The border is at most 1 px wide and is inset by half its width so it stays inside the fill.
    // For example, H = 300 gives r = 3 and a 1 px stroke.
    const auto stroke = juce::jmin (0.01f * H, 1.0f);
    g.setColour ((*metronomeColours)[41]);
    g.drawRoundedRectangle (X + r + 0.5f * stroke, Y + r + 0.5f * stroke, W - 2.0f * r - stroke, H - 2.0f * r - stroke, corner, stroke);
}

void TAGateSettingsComponent::resized()
{
    const auto b = localFloatBounds;
    const auto X = b.getX(), Y = b.getY(), W = b.getWidth(), H = b.getHeight();
    // The title follows the parent's height, so its size tracks the window rather than this panel.
    const auto PH = getParentComponent() != nullptr ? (float) getParentComponent()->getHeight() : H;
    const auto font = (*fonts)[2];

    const auto placeLabel = [&font] (CendraLabel& label, float x, float y, float w, float h)
    {
        label.setBoundsFloat (x, y, w, h);
        label.setFont (font.withHeight (h));
    };

    const auto tH = PH * 0.06f * 1.8f;
    placeLabel (titleLabel, X + 0.25f * W, Y + 0.5f * tH, 0.5f * W, tH);

    // The switch row: "Off" [switch] "On"   "Soft" [switch] "Hard", centred as a whole.
    const auto f = Y + 0.4f * H;
    const auto a = 0.01f * W, gap = 0.04f * W;
    const auto c = 0.1f * H, e = 0.35f * H, d = 0.09f * H, s = 0.18f * H;
    // G is one group's width: label, gap, switch, gap, label. For example, W = 1000 and H = 300
    // give a = 10, e = 105 and s = 54, so G = 284; the two groups plus a gap of 40 are 608 wide,
    // and x0 = X + 196.
    const auto G = 2.0f * e + 2.0f * a + s;
    const auto x0 = X + 0.5f * (W - (2.0f * G + gap));
    const auto labelTop = f - 0.5f * c, switchTop = f - 0.5f * d;

    placeLabel (offLabel, x0, labelTop, e, c);
    onOffSwitch.setBoundsFloat (x0 + e + a, switchTop, s, d);
    placeLabel (onLabel, x0 + e + 2.0f * a + s, labelTop, e, c);
    placeLabel (softLabel, x0 + G + gap, labelTop, e, c);
    modeSwitch.setBoundsFloat (x0 + G + gap + e + a, switchTop, s, d);
    placeLabel (hardLabel, x0 + G + gap + e + 2.0f * a + s, labelTop, e, c);

    // The threshold over the meter, with the reset button under the default threshold.
    const auto yM = Y + 0.7f * H;
    const auto sH = 0.125f * H;
    const auto t = 0.55f * sH;
    const auto mW = 0.55f * W;
    const auto l = 0.04f * mW;
    const auto sW = 0.92f * mW;
    const auto T = sW - t;
    // Centres the pointer's travel T together with the clip lamp and its gap (1.1 l). This matches
    // the meter's own layout: its scale starts at mx + t/2 and runs sW - t long.
    const auto mx = X + 0.5f * (W - (T + 1.1f * l)) - 0.5f * t;

    levelMeter.setBoundsFloat (mx, yM - 0.012f * H, mW, 0.024f * H);
    thresholdSlider.setBoundsFloat (mx, yM - 0.9f * sH, sW, sH);

    valueLabel.labelWidth = 1.5f * sH;
    valueLabel.labelHeight = 0.75f * sH;
    valueLabel.labelGap = 0.075f * sH;

    // Uses the same formula as the pointer's tip, so the reset button sits exactly under the
    // default threshold.
    const auto xD = mx + 0.5f * t + ta::gate::proportionOfThreshold (TarvikAudio::Core::Defaults::gateDefaultThreshold) * T;
    resetButton.setBoundsFloat (xD - 0.2f * sH, yM + 0.4f * sH, 0.4f * sH, 0.4f * sH);

    const auto tw = 5.15f * 0.75f * sH;
    // The tooltip ends just left of the button's left edge, at xD - 0.2 sH.
    resetTooltip.setBoundsFloat (xD - 0.44f * sH - tw, yM + 0.225f * sH, tw, 0.75f * sH);

    // The meter reads the slider's size, which has just changed.
    levelMeter.repaint();
    if (valueLabel.isVisible())
        thresholdSlider.placeValueLabel();
}
