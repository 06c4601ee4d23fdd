// Parts of the metronome pop-up: cached image loading, a numeric drag slider paired with an
// editable label, vector-drawn buttons, the tempo fader, the row of accent dots, icon buttons and
// a tick box. Most painting is computed from localFloatBounds as fractions of the height or width
// and takes colours by index from the shared colours table, so the shapes scale with the
// component. The dots component owns one indicator per possible beat but shows and lays out only
// the first numberOfDots. The slider and its label are kept in step through callbacks installed by
// attachValueLabel.
juce::Image getMetronomeImageFromAssets (const char* name)
{
    // Maps logical names to resources. "metronome_hover" and "metronome_active_left" share one
    // resource.
    static const std::map<juce::String, const char*> resources {
        { "metronome", "metronome_button_off_png" },
        { "metronome_hover", "metronome_button_on_png" },
        { "metronome_active_right", "metronome_active_right_png" },
        { "metronome_active_left", "metronome_button_on_png" },
        { "FaderHandle", "FaderHandle_metronome_png" },
        { "FaderHoverHandle", "FaderHandle_metronome_hover_png" },
    };

    const juce::String logicalName (name);
    // The suffix is part of the text the key is made from, so these entries get keys distinct from
    // the same logical name without it.
    const auto key = ta::assets::imageCacheKey (logicalName + "@ta_metronome_assets");
    auto image = juce::ImageCache::getFromHashCode (key);
    if (image.isValid())
        return image;

    const auto found = resources.find (logicalName);
    // An unknown name returns an invalid image and caches nothing, so each call with it repeats
    // the lookup.
    if (found == resources.end())
        return {};

    const RawData raw (found->second);
    // A missing resource or undecodable data leaves the image invalid. Only a valid image is
    // cached, so a failed load is retried on the next call.
    if (raw.data != nullptr)
        image = juce::ImageFileFormat::loadFrom (raw.data, (size_t) raw.size);
    if (image.isValid())
        juce::ImageCache::addImageToCache (image, key);
    return image;
}

//==============================================================================
MetronomeVerticalTextSlider::MetronomeVerticalTextSlider (int minimumToUse, int maximumToUse, int initial, int digits)
    : minimum (minimumToUse), maximum (maximumToUse), initialValue (initial), numberOfDigits (digits)
{
    // The value changes by dragging up or down. There is no built-in text box; the value is shown
    // in the label joined through attachValueLabel.
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange ((double) minimum, (double) maximum, 0.0);
    setValue ((double) initialValue, juce::sendNotificationAsync);
}

int MetronomeVerticalTextSlider::valueForText (const juce::String& text) const
{
    // The editor takes digits only, but a pasted or programmatic text may hold anything: only its
    // leading digits count, and never more of them than the field allows.
    const auto digits = text.trim().initialSectionContainingOnly ("0123456789").substring (0, numberOfDigits);
    // Example with range 40 to 300 and three digits: " 0123abc" keeps "0123", is cut to "012",
    // reads 12 and is raised to 40. An empty or non-digit text reads 0 and becomes the minimum.
    return juce::jlimit (minimum, maximum, digits.getIntValue());
}

void MetronomeVerticalTextSlider::attachValueLabel (CendraLabel* label)
{
    if (label == nullptr)
        return;

    // The label starts with the current value. The setEditable arguments make a double click, not
    // a single one, open its editor, and losing focus keeps the edit instead of discarding it.
    label->setText (juce::String ((int) getValue()), juce::dontSendNotification);
    label->setEditable (false, true, false);

    // This replaces any earlier onValueChange, so further work on a value change belongs in
    // onValueChangeExtra.
    onValueChange = [this, label]
    {
        label->setText (juce::String ((int) getValue()), juce::dontSendNotification);
        onValueChangeExtra();
    };

    onDoubleClick = [this, label]
    {
        if (! isEnabled())
            return;
        label->showEditor();
        if (auto* editor = label->getCurrentTextEditor())
        {
            editor->setJustification (juce::Justification::centred);
            // The editor accepts at most numberOfDigits characters, digits only; valueForText
            // still bounds text that reaches the label some other way.
            editor->setInputRestrictions (numberOfDigits, "0123456789");
            editor->setColour (juce::TextEditor::textColourId, (*colours)[9]);
            editor->applyColourToAllText ((*colours)[9]);
        }
    };

    label->onTextChange = [this, label]
    {
        const auto value = valueForText (label->getText());
        // The label shows what the slider takes at once, also when the slider's value does not
        // change (a "999" typed over 300 reads 300, not 999).
        label->setText (juce::String (value), juce::dontSendNotification);
        label->setColour (juce::Label::textColourId, (*colours)[9]);
        // The notification is asynchronous: onValueChange later rewrites the same text and calls
        // onValueChangeExtra. If the value did not change, no notification is sent at all.
        setValue ((double) value, juce::sendNotificationAsync);
    };

    // Colour indices are 9 at rest, 10 on hover and 11 while pressed. A disabled slider keeps
    // whatever colour its label already has.
    const auto setLabelColour = [this, label] (size_t index)
    {
        if (isEnabled())
            label->setColour (juce::Label::textColourId, (*colours)[index]);
    };
    onMouseEnter = [setLabelColour] { setLabelColour (10); };
    onMouseExit = [setLabelColour] { setLabelColour (9); };
    onMouseDown = [setLabelColour] { setLabelColour (11); };
    onMouseUp = [setLabelColour] { setLabelColour (9); };
}

void MetronomeVerticalTextSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    onMouseEnter();
}

void MetronomeVerticalTextSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    // Leaving during a drag keeps the pressed colour; the release then restores the resting
    // colour.
    if (! isMouseButtonDown())
        onMouseExit();
}

void MetronomeVerticalTextSlider::mouseDown (const juce::MouseEvent& e)
{
    FloatPrecisionMinimalSlider::mouseDown (e);
    // Right-button presses, releases and double clicks leave the label colour alone and open no
    // editor.
    if (! e.mods.isRightButtonDown())
        onMouseDown();
}

void MetronomeVerticalTextSlider::mouseUp (const juce::MouseEvent& e)
{
    FloatPrecisionMinimalSlider::mouseUp (e);
    if (! e.mods.isRightButtonDown())
        onMouseUp();
}

void MetronomeVerticalTextSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    FloatPrecisionMinimalSlider::mouseDoubleClick (e);
    if (! e.mods.isRightButtonDown())
        onDoubleClick();
}

//==============================================================================
void MetronomeTapTempoButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = localFloatBounds;
    const auto h = r.getHeight();
    const auto& c = *colours;
    g.setColour (down ? c[4] : (highlighted ? c[3] : c[2]));
    g.fillRoundedRectangle (r, 0.06f * h);
    g.setColour (c[1]);
    g.setFont ((*fonts)[1].withHeight (0.59f * h));
    // drawFittedText with one line may squash the text horizontally to fit the button's width.
    g.drawFittedText ("TAP TEMPO", r.toNearestInt(), juce::Justification::centred, 1);
}

void MetronomePopupPlayButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = localFloatBounds;
    // A width of 0.866 h (about half of root three) makes the triangle equilateral: a vertical
    // side of length h, with the point at the centre's right.
    const auto h = 0.4f * r.getHeight(), w = 0.866f * h;
    const auto cx = r.getCentreX(), cy = r.getCentreY();
    juce::Path triangle;
    triangle.addTriangle (cx - 0.5f * w, cy - 0.5f * h, cx + 0.5f * w, cy, cx - 0.5f * w, cy + 0.5f * h);
    const auto& c = *colours;
    g.setColour (down ? c[27] : (highlighted ? c[26] : c[25]));
    g.fillPath (triangle);
}

void MetronomePopupPauseButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), W = r.getWidth(), H = r.getHeight();
    // Each bar is 0.1 H wide and 0.4 H tall, spanning 30% to 70% of the height, centred at 35% and
    // 65% of the width.
    const auto barW = 0.1f * H, barH = 0.4f * H;
    const auto& c = *colours;
    g.setColour (down ? c[27] : (highlighted ? c[26] : c[25]));
    g.fillRect (x + 0.35f * W - 0.5f * barW, y + 0.3f * H, barW, barH);
    g.fillRect (x + 0.65f * W - 0.5f * barW, y + 0.3f * H, barW, barH);
}

juce::Colour MetronomePopupMinusButton::barColour (bool highlighted, bool down) const
{
    const auto& c = *colours;
    // A disabled button draws in colour 5 whatever its hover or press state; the plus button's
    // painting also uses this colour.
    if (! isEnabled())
        return c[5];
    return down ? c[8] : (highlighted ? c[7] : c[6]);
}

void MetronomePopupMinusButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = localFloatBounds;
    const auto H = r.getHeight();
    g.setColour (barColour (highlighted, down));
    g.fillRect (juce::Rectangle<float> (0.4f * H, 0.06f * H).withCentre (r.getCentre()));
}

void MetronomePopupPlusButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = localFloatBounds;
    const auto H = r.getHeight();
    g.setColour (barColour (highlighted, down));
    g.fillRect (juce::Rectangle<float> (0.4f * H, 0.06f * H).withCentre (r.getCentre()));
    // The plus sign is the minus bar plus the same bar turned upright, both centred.
    g.fillRect (juce::Rectangle<float> (0.06f * H, 0.4f * H).withCentre (r.getCentre()));
}

//==============================================================================
MetronomeBpmHorizontalSlider::MetronomeBpmHorizontalSlider()
    : handleImage (getMetronomeImageFromAssets ("FaderHandle")), hoverHandleImage (getMetronomeImageFromAssets ("FaderHoverHandle"))
{
    // setLookAndFeel stores only a pointer, so faderLook has to outlive its use by this slider.
    setLookAndFeel (&faderLook);
}

void MetronomeBpmHorizontalSlider::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), W = r.getWidth(), H = r.getHeight();
    const auto c = 0.065f * H;
    // The groove thickness c is 6.5% of the height, centred at 35% of it. A coloured strip lies
    // 0.35 c lower, under a black strip inset 0.175 c at each end. With H = 40, c = 2.6 and the
    // black strip's top is at y + 12.7.
    const auto grooveTop = y + 0.35f * H - 0.5f * c;

    g.setColour ((*colours)[30]);
    g.fillRoundedRectangle ({ x, grooveTop + 0.35f * c, W, c }, 0.5f * c);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle ({ x + 0.175f * c, grooveTop, W - 0.35f * c, c }, 0.5f * c);

    const auto& image = (isMouseOverOrDragging() ? hoverHandleImage : handleImage);
    if (! image.isValid())
        return;
    const auto proportion = (float) valueToProportionOfLength (getValue());
    // The handle is an H by H square whose left edge runs from x to x + W - H, so it stays inside
    // at both ends. For example, W 200, H 20 and proportion 0.5 put it at x + 90.
    g.drawImage (image, { x + (W - H) * proportion, y, H, H }, juce::RectanglePlacement::stretchToFit);
}

void MetronomePopupSlider::paint (juce::Graphics& g)
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), W = r.getWidth(), H = r.getHeight();
    g.setColour (juce::Colours::white);
    g.fillRect (x, y + 0.45f * H, W, 0.1f * H);

    const auto s = 0.55f * H, kh = 0.85f * s;
    // The knob of width s keeps inside the same way: its centre runs from x + s/2 to x + W - s/2.
    const auto cx = x + 0.5f * s + (W - s) * (float) valueToProportionOfLength (getValue());
    const auto cy = y + 0.5f * H;
    knob.clear();
    // The knob path is rebuilt on every paint as a downward-pointing triangle: a flat top edge
    // with its tip below the centre line.
    knob.addTriangle (cx - 0.5f * s, cy - 0.5f * kh, cx + 0.5f * s, cy - 0.5f * kh, cx, cy + 0.5f * kh);
    g.fillPath (knob);
}

//==============================================================================
void MetronomeClickIndicator::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), W = r.getWidth(), H = r.getHeight();
    const auto& c = *colours;
    const auto stroke = down ? c[21] : (highlighted ? c[20] : c[19]);

    const auto cx = x + 0.5f * W;
    // The centre sits 0.45 W above the bottom. The largest circle, 0.86 W across, then ends 0.02 W
    // above the edge, and half of its 0.04 W stroke reaches the bottom exactly.
    const auto cy = y + H - 0.02f * W - 0.43f * W;
    const auto circle = [cx, cy] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre ({ cx, cy }); };

    // An accented dot gets a ">" sign above and an outer ring. These are drawn before the
    // current-beat fill, which returns early, so the accent still shows on the current beat.
    if (isAccented)
    {
        const auto x0 = x + 0.4f * W, yc = y + 0.13f * H;
        juce::Path sign;
        sign.startNewSubPath (x0, yc - 0.1f * H);
        sign.lineTo (x0 + 0.2f * W, yc);
        sign.lineTo (x0, yc + 0.1f * H);
        g.setColour (stroke);
        g.strokePath (sign, juce::PathStrokeType (0.03f * H, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.drawEllipse (circle (0.86f * W), 0.04f * W);
    }

    if (isCurrent)
    {
        g.setColour (c[29]);
        g.fillEllipse (circle (0.70f * W));
        return;
    }

    // For the inner ring, accented dots keep the resting colour; only plain dots react to hover
    // and press.
    g.setColour (isAccented ? c[22] : (down ? c[24] : (highlighted ? c[23] : c[22])));
    g.drawEllipse (circle (0.54f * W), 0.04f * W);
}

//==============================================================================
MetronomePopupDotsComponent::MetronomePopupDotsComponent()
{
    for (int i = 0; i < maxDots; ++i)
    {
        // The vector owns the indicators and the dots array points at them. They are added hidden
        // so that refreshDotsVisibility decides which are shown, and each onClick captures its own
        // index.
        indicators.push_back (std::make_unique<MetronomeClickIndicator> (i == 0));
        dots[(size_t) i] = indicators.back().get();
        dots[(size_t) i]->onClick = [this, i] { accentDotClicked (i); };
        addChildComponent (*dots[(size_t) i]);
    }
    setAccessibilityTexts();
    refreshDotsVisibility();
}

void MetronomePopupDotsComponent::setAccessibilityTexts()
{
    // Only the row named "Accent" is used. Each dot gets that row's texts plus a space and its
    // index, as "Accent 0". Without such a row the dots keep their default texts.
    for (const auto& row : componentNames->rows)
    {
        if (row.name != "Accent")
            continue;
        for (int i = 0; i < maxDots; ++i)
        {
            const auto suffix = " " + juce::String (i);
            auto& d = *dots[(size_t) i];
            d.setName (row.name + suffix);
            d.setDescription (row.description + suffix);
            d.setHelpText (row.helpText + suffix);
        }
        return;
    }
}

void MetronomePopupDotsComponent::refreshDotsVisibility()
{
    for (int i = 0; i < maxDots; ++i)
        dots[(size_t) i]->setVisible (i == 0 ? numberOfDots > 0 : i < numberOfDots);
    // Layout is redone because the row is centred on the count of visible dots.
    resized();
}

void MetronomePopupDotsComponent::resetActiveDots()
{
    // An active index past a shortened bar restarts at the first dot; for example, active 5 after
    // a change to 4 beats becomes 0.
    if (activeDot >= numberOfDots)
        activeDot = 0;
    for (int i = 0; i < maxDots; ++i)
    {
        dots[(size_t) i]->isCurrent = (i == activeDot);
        dots[(size_t) i]->repaint();
    }
}

void MetronomePopupDotsComponent::setNoActiveDot()
{
    for (auto* d : dots)
    {
        d->isCurrent = false;
        d->repaint();
    }
}

void MetronomePopupDotsComponent::resized()
{
    const auto r = localFloatBounds;
    dotHeight = 0.95f * r.getHeight();
    dotWidth = 0.68f * dotHeight;
    dotTop = r.getCentreY() - 0.5f * dotHeight;
    // The gap comes from a full row of maxDots, so spacing stays the same for any count and a
    // shorter row is centred. With one dot, first is the centre minus half a dot width; with zero
    // dots none is placed.
    gap = (r.getWidth() - (float) maxDots * dotWidth) / (float) (maxDots - 1);

    const auto n = juce::jlimit (0, maxDots, numberOfDots);
    const auto first = r.getCentreX() - (float) n * dotWidth / 2.0f - (float) (n - 1) * gap / 2.0f;
    for (int i = 0; i < n; ++i)
        dots[(size_t) i]->setBoundsFloat (first + (float) i * (dotWidth + gap), dotTop, dotWidth, dotHeight);
}

//==============================================================================
MetronomePopupCircleTextButton::MetronomePopupCircleTextButton()
    : hoverFrame (ta::assets::createDrawableFromResource ("button_hover_svg"))
{
}

void MetronomePopupCircleTextButton::setIcon (const juce::String& resourceName)
{
    // The resource is decoded only when the name changes or the last load gave nothing, so
    // repeated resetIcon calls reuse the icon. A missing resource leaves icon null and is retried
    // on the next call.
    if (resourceName != iconName || icon == nullptr)
    {
        icon = ta::assets::createDrawableFromResource (resourceName);
        iconName = resourceName;
    }
    repaint();
}

void MetronomePopupCircleTextButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = localFloatBounds;
    if (icon != nullptr)
        icon->drawWithin (g, r, juce::RectanglePlacement::centred, 1.0f);
    // The hover frame is drawn over the icon while the button is hovered or pressed.
    if ((highlighted || down) && hoverFrame != nullptr)
        hoverFrame->drawWithin (g, r, juce::RectanglePlacement::centred, 1.0f);
}

void MetronomeNoteButton::resetIcon()
{
    switch (index)
    {
        case 0:  setIcon ("note_quarter_svg"); break;
        case 1:  setIcon ("note_eight_svg"); break;
        case 2:  setIcon ("note_sixteenth_svg"); break;
        // Index 3, and any value outside 0 to 2, shows the triplet icon.
        default: setIcon ("note_triplet_svg"); break;
    }
}

void MetronomeTrainerButton::resetIcon()
{
    // The lit icon shows while the button is active or while the trainer runs.
    setIcon (isActive || trainerIsRunning ? "speed_trainer_button_on_svg" : "speed_trainer_button_svg");
}

void MetronomeSoundButton::resetIcon()
{
    switch (index)
    {
        case 0:  setIcon ("sound_1_button_svg"); break;
        case 1:  setIcon ("sound_2_button_svg"); break;
        // Any index other than 0 or 1 shows the third sound.
        default: setIcon ("sound_3_button_svg"); break;
    }
}

void MetronomeVolumeButton::resetIcon()
{
    setIcon (isActive ? "volume_button_on_svg" : "volume_button_svg");
}

//==============================================================================
void MetronomeTrainerTickToggleButton::resized()
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), W = r.getWidth(), H = r.getHeight();
    // The tick path is rebuilt from the bounds on each resize, so painting only strokes it.
    tick.clear();
    tick.startNewSubPath (x + 0.23f * H, y + 0.5f * H);
    tick.lineTo (x + 0.45f * W, y + 0.7f * H);
    tick.lineTo (x + W - 0.23f * H, y + 0.3f * H);
}

// Hover and press are ignored; only the toggle state changes the drawing.
void MetronomeTrainerTickToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto r = localFloatBounds;
    const auto H = r.getHeight();
    g.setColour ((*colours)[29]);
    // The frame is inset by half its 0.07 H stroke, so the whole line stays inside the bounds.
    g.drawRoundedRectangle (r.reduced (0.035f * H), 0.05f * H, 0.07f * H);
    if (getToggleState())
        g.strokePath (tick, juce::PathStrokeType (0.07f * H, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
