/*
 * Shows a control's value in a small box above it while the mouse hovers over or presses the
 * control. TASliderValueLabel formats and paints the number and runs its own short hide timer.
 * TAPopupLabelKnob and PopupLabelSlider drive a box their owner supplies through valueLabel.
 * PopupLabelAttachment creates its own box and hooks into an existing slider's mouse events,
 * resizes and onValueChange. In each driver, entering starts a showDelayMs timer, a press shows
 * and refreshes the box, and a release hides it unless Alt is held, which keeps it for
 * hideDelayMs. Value changes are moved onto the message thread before the box is touched.
 */
namespace ta::valuepopup
{
juce::String formatValue (float value, int numDecimals)
{
    // A thousandth of the last shown place absorbs the float representation error of stepped
    // values, which would otherwise read one step low; true values are never that close.
    constexpr double representationTolerance = 1.0e-3;
    // p is 10^numDecimals. A negative count gives a fraction, so the cut falls on tens: with -1, p
    // is 0.1 and 47 becomes floor(4.701) / 0.1 = 40.
    const auto p = std::pow (10.0, (double) numDecimals);
    const auto cut = std::floor ((double) value * p + representationTolerance) / p;
    // Zero or fewer decimals print the cut as a 64-bit integer. For example, 7.8 with 0 decimals
    // gives floor(7.801) = 7, printed as "7".
    if (numDecimals <= 0)
        return juce::String ((juce::int64) cut);
    return juce::String (cut + 0.0, numDecimals); // + 0.0 turns -0 into 0
}
} // namespace ta::valuepopup

namespace
{
// Alt at the event arms the box's pending hide, so the box outlives the release or a mouse exit by
// hideDelayMs.
bool altDown (const juce::MouseEvent& e) { return e.mods.isAltDown(); }
} // namespace

//==============================================================================
TASliderValueLabel::TASliderValueLabel (juce::Colour text, juce::Colour background, juce::Colour border, float scale)
    : fontScale (scale), textColour (text), backgroundColour (background), borderColour (border)
{
}

// Formats the value into valueText and repaints. paint draws the text with suffix appended.
void TASliderValueLabel::setValue (float value)
{
    // Off the message thread, the call is handed to ta::callOnMessageThread with the value
    // captured by copy. This call then returns without touching valueText.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        ta::callOnMessageThread<TASliderValueLabel> (this, [value] (TASliderValueLabel& l) { l.setValue (value); });
        return;
    }

    // A custom valueFormatter gets the raw value and numDecimals, and valueScale and
    // trimTrailingZero are then not applied.
    if (valueFormatter)
        valueText = valueFormatter (value, numDecimals);
    else
    {
        // valueScale converts the stored value for display. For example, 0.5 with scale 100 and 2
        // decimals reads "50.00", which the trim below turns into "50.0". Only one '0' is dropped
        // per call.
        valueText = ta::valuepopup::formatValue (value * valueScale, numDecimals);
        if (trimTrailingZero && valueText.endsWithChar ('0'))
            valueText = valueText.dropLastCharacters (1);
    }
    repaint();
}

// The box hides itself in timerCallback hideDelayMs later unless cancelPendingHide runs first.
// Calling this again restarts the wait.
void TASliderValueLabel::startPendingHide()
{
    startTimer (ta::valuepopup::hideDelayMs);
    hidePending = true;
}

void TASliderValueLabel::cancelPendingHide()
{
    stopTimer();
    hidePending = false;
}

// Fires once. Stopping the timer prevents a repeat, and clearing the flag lets later mouse exits
// hide the box again.
void TASliderValueLabel::timerCallback()
{
    stopTimer();
    hidePending = false;
    setVisible (false);
}

void TASliderValueLabel::paint (juce::Graphics& g)
{
    const auto b = localFloatBounds;
    const auto h = b.getHeight();
    // Worked numbers for h = 20: r = 3.6, so the body corner is 5.76. The ring's outer edge is
    // inset 1.2 with corner 4.32, and the inner fill is inset 3 with corner 3.6, leaving a border
    // band 1.8 wide.
    const auto r = 0.18f * h;

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (b, 1.6f * r);

    // The ring is made by painting the border colour inset, then the background colour further
    // inset over it. A transparent border colour skips both fills.
    if (drawBorder && ! borderColour.isTransparent())
    {
        // Insets all four sides by d and clamps width and height at zero, so a tiny box yields an
        // empty rectangle instead of a negative one.
        const auto shrink = [&b] (float d)
        {
            return juce::Rectangle<float> (b.getX() + d, b.getY() + d,
                                           juce::jmax (0.0f, b.getWidth() - 2.0f * d),
                                           juce::jmax (0.0f, b.getHeight() - 2.0f * d));
        };
        g.setColour (borderColour);
        g.fillRoundedRectangle (shrink (0.06f * h), 1.2f * r);
        g.setColour (backgroundColour);
        g.fillRoundedRectangle (shrink (0.15f * h), r);
    }

    g.setColour (textColour);
    // The font height is fontScale times the box height, for example 0.75 x 20 = 15. Text too wide
    // for the box ends in an ellipsis.
    g.setFont ((*fonts)[0].withHeight (fontScale * h));
    g.drawText (valueText + suffix, b, juce::Justification::centred, true);
}

//==============================================================================
TAPopupLabelKnob::TAPopupLabelKnob()
{
    // Both constructors install the onValueChange handler, so every value change refreshes the
    // box.
    setValueChangeLambda();
}

TAPopupLabelKnob::TAPopupLabelKnob (juce::String name) : FloatPrecisionRotarySlider (std::move (name))
{
    setValueChangeLambda();
}

TAPopupLabelKnob::~TAPopupLabelKnob()
{
    // Stops a pending show so timerCallback cannot run while the knob is being destroyed.
    stopTimer();
}

void TAPopupLabelKnob::setValueChangeLambda()
{
    // The framework may report a change from the thread that set the value; the box is only
    // touched on the message thread.
    onValueChange = [this]
    {
        // The posted work refreshes the box and cancels any pending Alt hide so the box stays up
        // for the change. It then runs onValueChangeExtra.
        ta::callOnMessageThread<TAPopupLabelKnob> (this, [] (TAPopupLabelKnob& knob)
        {
            knob.updateValueLabel();
            if (knob.valueLabel != nullptr)
                knob.valueLabel->cancelPendingHide();
            if (knob.onValueChangeExtra)
                knob.onValueChangeExtra();
        });
    };
}

// Positions the box in the knob's parent coordinates, because getX and getY give the knob's place
// there, so the box is expected to share that parent. Example: a knob at (100, 200), 80 x 80, with
// a 60 x 25 box and gap 5, gives x = 100 + 35.2 - 30 = 105.2 and y = 200 - 9.6 - 5 - 25 = 160.4.
void TAPopupLabelKnob::placeValueLabel()
{
    if (valueLabel == nullptr)
        return;
    const auto w = localFloatBounds.getWidth();
    const auto h = localFloatBounds.getHeight();
    const auto& l = *valueLabel;
    valueLabel->setBoundsFloat ((float) getX() + labelXRatio * w - 0.5f * l.labelWidth,
                                (float) getY() - labelYRatio * h - l.labelGap - l.labelHeight,
                                l.labelWidth,
                                l.labelHeight);
}

// Moves the box only while it is shown. A hidden box is placed when timerCallback or a press shows
// it.
void TAPopupLabelKnob::updateValueLabel()
{
    if (valueLabel == nullptr)
        return;
    valueLabel->setValue ((float) getValue());
    if (valueLabel->isVisible())
        placeValueLabel();
}

// Fires once, showDelayMs after mouseEnter.
void TAPopupLabelKnob::timerCallback()
{
    stopTimer();
    if (valueLabel == nullptr)
        return;

    // A hidden box is placed, filled and shown unless shouldDisplayPopupLabels is false. An
    // already shown box is hidden once the pointer is neither over nor dragging the knob or its
    // children.
    if (! valueLabel->isVisible())
    {
        placeValueLabel();
        updateValueLabel();
        valueLabel->setVisible (shouldDisplayPopupLabels);
    }
    else if (! isMouseOverOrDragging (true))
    {
        valueLabel->setVisible (false);
    }
}

// Hovering starts the delayed show. mouseDown and mouseExit cancel it.
void TAPopupLabelKnob::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    startTimer (ta::valuepopup::showDelayMs);
}

// Leaving cancels a delayed show and hides the box, except while an Alt pending hide runs, which
// hides it later itself.
void TAPopupLabelKnob::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    stopTimer();
    if (valueLabel != nullptr && ! valueLabel->hidePending)
        valueLabel->setVisible (false);
}

// The delayed show is dropped because the press shows the box at once. With the modifiers that
// isCtrlAndCommandDown accepts, the base slider never sees the press, so the press does not change
// the value.
void TAPopupLabelKnob::mouseDown (const juce::MouseEvent& e)
{
    stopTimer();
    if (additionalOnMouseDown)
        additionalOnMouseDown();
    if (! isCtrlAndCommandDown (e.mods))
        juce::Slider::mouseDown (e);

    // A disabled knob, or one without a box, gets only additionalOnMouseDown and the base
    // handling.
    if (valueLabel == nullptr || ! isEnabled())
        return;
    valueLabel->setVisible (shouldDisplayPopupLabels);
    updateValueLabel();
    // Alt at the press arms the delayed hide straight away, so a click without a drag still leaves
    // the box up briefly.
    if (altDown (e))
        valueLabel->startPendingHide();
}

// Dragging re-shows the box and cancels any hide the press armed, so the box stays up for the
// whole drag.
void TAPopupLabelKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! isCtrlAndCommandDown (e.mods))
        juce::Slider::mouseDrag (e);

    if (valueLabel == nullptr || ! isEnabled())
        return;
    valueLabel->setVisible (shouldDisplayPopupLabels);
    valueLabel->cancelPendingHide();
    updateValueLabel();
}

// A Ctrl+Command release skips both the base handler and any hiding, leaving the box as it was.
void TAPopupLabelKnob::mouseUp (const juce::MouseEvent& e)
{
    if (isCtrlAndCommandDown (e.mods))
        return;
    juce::Slider::mouseUp (e);

    if (valueLabel == nullptr || ! isEnabled())
        return;
    // An Alt release keeps the box for hideDelayMs. Any other release hides it at once.
    if (altDown (e))
        valueLabel->startPendingHide();
    else
        valueLabel->setVisible (false);
}

// A double click shows the box with the value left by the base handling and always arms the
// delayed hide.
void TAPopupLabelKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isCtrlAndCommandDown (e.mods))
        juce::Slider::mouseDoubleClick (e);

    if (valueLabel == nullptr || ! isEnabled())
        return;
    valueLabel->setVisible (shouldDisplayPopupLabels);
    updateValueLabel();
    valueLabel->startPendingHide();
}

//==============================================================================
PopupLabelSlider::PopupLabelSlider()
{
    setValueChangeLambda();
}

PopupLabelSlider::~PopupLabelSlider()
{
    stopTimer();
}

// Posts the same refresh and hide cancel as the knob's handler, but runs no extra callback.
void PopupLabelSlider::setValueChangeLambda()
{
    onValueChange = [this]
    {
        ta::callOnMessageThread<PopupLabelSlider> (this, [] (PopupLabelSlider& slider)
        {
            slider.updateValueLabel();
            if (slider.valueLabel != nullptr)
                slider.valueLabel->cancelPendingHide();
        });
    };
}

void PopupLabelSlider::placeValueLabel()
{
    if (valueLabel == nullptr)
        return;
    const auto w = localFloatBounds.getWidth();
    const auto h = localFloatBounds.getHeight();
    const auto& l = *valueLabel;
    valueLabel->setBoundsFloat ((float) getX() + labelXRatio * w - 0.5f * l.labelWidth,
                                (float) getY() - labelYRatio * h - l.labelGap - l.labelHeight,
                                l.labelWidth,
                                l.labelHeight);
}

void PopupLabelSlider::updateValueLabel()
{
    if (valueLabel == nullptr)
        return;
    valueLabel->setValue ((float) getValue());
    if (valueLabel->isVisible())
        placeValueLabel();
}

// This callback never hides the box. Every firing places, fills and shows it (subject to
// shouldDisplayPopupLabels) and raises it above its siblings without taking keyboard focus.
void PopupLabelSlider::timerCallback()
{
    stopTimer();
    if (valueLabel == nullptr)
        return;
    placeValueLabel();
    updateValueLabel();
    valueLabel->setVisible (shouldDisplayPopupLabels);
    valueLabel->toFront (false);
}

void PopupLabelSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    startTimer (ta::valuepopup::showDelayMs);
}

void PopupLabelSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    stopTimer();
    if (valueLabel != nullptr && ! valueLabel->hidePending)
        valueLabel->setVisible (false);
}

void PopupLabelSlider::mouseDown (const juce::MouseEvent& e)
{
    stopTimer();
    if (additionalOnMouseDown)
        additionalOnMouseDown();
    if (! isCtrlAndCommandDown (e.mods))
        juce::Slider::mouseDown (e);

    if (valueLabel == nullptr || ! isEnabled())
        return;
    valueLabel->setVisible (shouldDisplayPopupLabels);
    // toFront(false) raises the box over its siblings without taking keyboard focus.
    valueLabel->toFront (false);
    updateValueLabel();
    if (altDown (e))
        valueLabel->startPendingHide();
}

// A drag only refreshes the text and position. Visibility and any pending hide stay as the press
// left them.
void PopupLabelSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isCtrlAndCommandDown (e.mods))
        juce::Slider::mouseDrag (e);
    if (valueLabel != nullptr && isEnabled())
        updateValueLabel();
}

void PopupLabelSlider::mouseUp (const juce::MouseEvent& e)
{
    if (isCtrlAndCommandDown (e.mods))
        return;
    juce::Slider::mouseUp (e);

    if (valueLabel == nullptr || ! isEnabled())
        return;
    if (altDown (e))
        valueLabel->startPendingHide();
    else
        valueLabel->setVisible (false);
}

void PopupLabelSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isCtrlAndCommandDown (e.mods))
        juce::Slider::mouseDoubleClick (e);

    if (valueLabel == nullptr || ! isEnabled())
        return;
    valueLabel->setVisible (shouldDisplayPopupLabels);
    valueLabel->toFront (false);
    updateValueLabel();
    valueLabel->startPendingHide();
}

//==============================================================================
PopupLabelAttachment::PopupLabelAttachment (juce::Slider& sliderToAttach) : slider (sliderToAttach)
{
    // Text, background and border colours come from the shared TAColors entries 11, 14 and 15. The
    // text is 0.75 of the box height, and trailing zeros are kept.
    juce::SharedResourcePointer<TAColors> colours;
    label = std::make_unique<TASliderValueLabel> ((*colours)[11], (*colours)[14], (*colours)[15], 0.75f);
    label->trimTrailingZero = false;

    // The default sizing follows the editor height. For example, 600 gives height 600 x 0.035 x
    // 1.3 = 27.3, width 48.05 and gap 5.46. Without an AudioProcessorEditor above the slider the
    // values stay unchanged. The callback runs only from componentMovedOrResized, so the 60 x 25 x
    // 5 defaults apply until the slider's first resize.
    onResizeCallback = [this] (float& width, float& height, float& gap)
    {
        if (auto* editor = slider.findParentComponentOfClass<juce::AudioProcessorEditor>())
        {
            height = (float) editor->getHeight() * 0.035f * 1.3f;
            width = 1.76f * height;
            gap = 0.2f * height;
        }
    };

    // initLabel adds the box only to the slider's current parent. A slider with no parent at this
    // point leaves the box unparented.
    initLabel();
}

// alive is cleared first so value changes already posted skip their refresh. The listeners are
// then removed, and the slider's earlier onValueChange is restored before the box is deleted.
PopupLabelAttachment::~PopupLabelAttachment()
{
    *alive = false;
    slider.removeMouseListener (this);
    slider.removeComponentListener (this);
    stopTimer();
    slider.onValueChange = previousOnValueChange;
    label.reset();
}

// Copies the current sizes into the box, then wires the mouse, bounds and value-change hooks.
// Passing false to addMouseListener delivers only events on the slider itself, not on its child
// components.
void PopupLabelAttachment::initLabel()
{
    label->labelWidth = labelWidth;
    label->labelHeight = labelHeight;
    label->labelGap = labelGap;

    if (auto* parent = slider.getParentComponent())
        parent->addChildComponent (*label);

    slider.addMouseListener (this, false);
    slider.addComponentListener (this);

    // The slider's existing onValueChange is kept and chained, so the owner's handler still runs
    // first on every change.
    previousOnValueChange = slider.onValueChange;
    slider.onValueChange = [this]
    {
        if (previousOnValueChange)
            previousOnValueChange();

        auto refresh = [this]
        {
            updateLabel();
            label->cancelPendingHide();
        };

        if (juce::MessageManager::existsAndIsCurrentThread())
            refresh();
        else
            // Posted work checks that the attachment still lives; both run on the message thread.
            juce::MessageManager::callAsync ([refresh, stillAttached = alive]
            {
                if (*stillAttached)
                    refresh();
            });
    };
}

// Uses the same placement rule as the knob, in the slider's parent coordinates, and raises the box
// without taking focus each time.
void PopupLabelAttachment::positionLabel()
{
    label->setBoundsFloat ((float) slider.getX() + labelXRatio * (float) slider.getWidth() - 0.5f * label->labelWidth,
                           (float) slider.getY() - labelYRatio * (float) slider.getHeight() - label->labelGap - label->labelHeight,
                           label->labelWidth,
                           label->labelHeight);
    label->toFront (false);
}

// As in the knob, the box is moved only while it is shown.
void PopupLabelAttachment::updateLabel()
{
    label->setValue ((float) slider.getValue());
    if (label->isVisible())
        positionLabel();
}

// Shows a hidden box showDelayMs after mouseEnter, subject to globalPopupLabelsEnabled. A box that
// is already shown is left alone.
void PopupLabelAttachment::timerCallback()
{
    stopTimer();
    if (! label->isVisible())
    {
        positionLabel();
        updateLabel();
        label->setVisible (globalPopupLabelsEnabled);
    }
}

// Only the slider's own resizes count. The new sizes go to the box, but it does not move until the
// next positionLabel call.
void PopupLabelAttachment::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (&component != &slider || ! wasResized || ! onResizeCallback || label == nullptr)
        return;

    onResizeCallback (labelWidth, labelHeight, labelGap);
    label->labelWidth = labelWidth;
    label->labelHeight = labelHeight;
    label->labelGap = labelGap;
}

void PopupLabelAttachment::mouseEnter (const juce::MouseEvent&)
{
    startTimer (ta::valuepopup::showDelayMs);
}

void PopupLabelAttachment::mouseExit (const juce::MouseEvent&)
{
    stopTimer();
    if (! label->hidePending)
        label->setVisible (false);
}

// Presses are ignored when popups are globally off or the slider is disabled. Otherwise the box
// shows at once without the delay, and Alt arms the delayed hide.
void PopupLabelAttachment::mouseDown (const juce::MouseEvent& e)
{
    stopTimer();
    if (! globalPopupLabelsEnabled || ! slider.isEnabled())
        return;
    label->setVisible (true);
    updateLabel();
    if (altDown (e))
        label->startPendingHide();
}

void PopupLabelAttachment::mouseDrag (const juce::MouseEvent&)
{
    if (! globalPopupLabelsEnabled || ! slider.isEnabled())
        return;
    label->setVisible (true);
    label->cancelPendingHide();
    updateLabel();
}

// Ctrl+Command releases and disabled sliders leave the box as it is. Unlike the press, this does
// not check globalPopupLabelsEnabled.
void PopupLabelAttachment::mouseUp (const juce::MouseEvent& e)
{
    if (isCtrlAndCommandDown (e.mods) || ! slider.isEnabled())
        return;
    if (altDown (e))
        label->startPendingHide();
    else
        label->setVisible (false);
}

// Shows the box for the value after the double click, then always arms the delayed hide.
void PopupLabelAttachment::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! globalPopupLabelsEnabled || ! slider.isEnabled())
        return;
    label->setVisible (true);
    updateLabel();
    label->startPendingHide();
}
