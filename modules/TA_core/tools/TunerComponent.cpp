namespace
{
// Frame size of each diode's strip, in diode order; the drawing cuts frames by these, not by the
// picture's size.
constexpr int diodeFrameWidths[TunerComponent::numDiodes] = { 100, 107, 110, 110, 108, 108, 108, 104, 105, 105, 104,
                                                              105, 104, 105, 105, 108, 108, 105, 109, 109, 100 };
constexpr int diodeFrameHeights[TunerComponent::numDiodes] = { 77, 72, 71, 68, 66, 65, 63, 61, 59, 58, 56,
                                                               58, 59, 61, 63, 65, 66, 68, 71, 72, 77 };

// Where each diode sits inside the diode area, as fractions of it: x, y, width, height.
constexpr float diodePlacement[TunerComponent::numDiodes][4] = {
    { 0.093f, 0.614f, 0.043f, 0.114f }, { 0.129f, 0.58f, 0.046f, 0.107f },  { 0.168f, 0.55f, 0.047f, 0.105f },
    { 0.207f, 0.526f, 0.047f, 0.101f }, { 0.246f, 0.507f, 0.046f, 0.098f }, { 0.285f, 0.489f, 0.046f, 0.097f },
    { 0.324f, 0.477f, 0.046f, 0.094f }, { 0.364f, 0.468f, 0.044f, 0.091f }, { 0.403f, 0.462f, 0.045f, 0.088f },
    { 0.442f, 0.459f, 0.045f, 0.086f }, { 0.481f, 0.459f, 0.044f, 0.083f }, { 0.52f, 0.459f, 0.045f, 0.086f },
    { 0.559f, 0.462f, 0.044f, 0.088f }, { 0.598f, 0.468f, 0.045f, 0.091f }, { 0.637f, 0.477f, 0.045f, 0.094f },
    { 0.675f, 0.489f, 0.046f, 0.097f }, { 0.714f, 0.507f, 0.046f, 0.098f }, { 0.753f, 0.526f, 0.045f, 0.101f },
    { 0.791f, 0.55f, 0.046f, 0.105f },  { 0.83f, 0.58f, 0.046f, 0.107f },   { 0.87f, 0.611f, 0.043f, 0.114f },
};

constexpr float restCents = -50.0f;
constexpr float timerHz = 60.0f;
} // namespace

TunerComponent::TunerComponent (juce::AudioProcessorValueTreeState& parameterState)
{
    juce::ignoreUnused (parameterState);

    backgroundImage = getTunerImageFromAssets ("TunerBackground");
    arrowImage = getTunerImageFromAssets ("TunerArrow");
    for (int i = 0; i < 12; ++i)
        noteImages[(size_t) i] = getTunerNoteImageFromAssets (i);
    for (int i = 0; i < numDiodes; ++i)
    {
        const auto strip = getTunerDiodeImageFromAssets (i);
        const auto w = diodeFrameWidths[i], h = diodeFrameHeights[i];
        for (int k = 0; k <= framesPerDiode; ++k)
            diodeFrames[(size_t) i][(size_t) k] = strip.getClippedImage ({ 0, k * h, w, h });
    }

    setLookAndFeel (&lookAndFeel);
    (*names)[0].applyTo (muteButton);
    (*names)[1].applyTo (fineTuneSlider);
    addAndMakeVisible (muteButton);
    addAndMakeVisible (fineTuneSlider);

    fineTuneSlider.setSliderSnapsToMousePosition (false);
    fineTuneSlider.setRange (400.0, 480.0, 1.0);
    fineTuneSlider.setValue (referencePitch, juce::dontSendNotification);
    fineTuneSlider.setValueLabelValue ((int) referencePitch);
    fineTuneSlider.onValueChangeExtra = [this]
    {
        referencePitch = (float) fineTuneSlider.getValue();
        onFineTuneValueChange (referencePitch);
    };
    muteButton.onClick = [this] { muteButtonClicked (muteButton.getToggleState()); };

    startTimerHz ((int) timerHz);
}

TunerComponent::~TunerComponent()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

TunerComponent::Reading TunerComponent::readSemitones (double s) noexcept
{
    const auto r = (int) std::round (s); // halves away from zero
    // The remainder takes the dividend's sign: more than 41 semitones below the reference gives
    // no note.
    return { r, (float) ((s - (double) r) * 100.0), (r + 41) % 12 };
}

void TunerComponent::setNote (float hz)
{
    if (hz > 0.0f)
    {
        const auto reading = readSemitones (12.0 * std::log2 ((double) hz / (double) referencePitch));
        const auto cents = reading.cents;

        if (isResting)
        {
            // The first pitch only arms the display; the arc sweeps up from its left end.
            displayedCents = restCents;
            isResting = false;
        }
        else if (reading.noteIndex >= 0)
        {
            const auto& name = noteNames[(size_t) reading.noteIndex];
            // A new note far from the old deviation is shown at once rather than swept to.
            if (std::abs (cents - targetCents) > 50.0f && noteName != "-" && noteName != name)
                displayedCents = cents;
            if (noteName != name)
            {
                noteName = name;
                currentNoteImage = noteImages[(size_t) reading.noteIndex];
            }
        }
        targetCents = cents;
    }
    else
    {
        if (noteName != "-")
        {
            targetCents = restCents;
            noteName = "-";
            currentNoteImage = {};
        }
        if (std::abs (displayedCents - targetCents) < 1.0f && ! isResting)
        {
            isResting = true;
            displayedCents = targetCents = restCents;
            currentNoteImage = {};
        }
    }
    repaintWhatChanged();
}

void TunerComponent::timerCallback()
{
    auto v = displayedCents;
    const auto t = targetCents;
    if (v == t)
        return;

    // The rise or fall time follows the direction of the last step, not the direction to the
    // target, so a reversal keeps its momentum for one step.
    const auto tau = (t == restCents && v > t) ? restFallTime : (v > previousDisplayedCents ? riseTime : fallTime);
    const auto c = std::exp (-1.0f / (tau * timerHz));
    previousDisplayedCents = v;
    v += (t - v) * (1.0f - c);
    if (std::abs (v - t) < 0.01f)
        v = t;
    displayedCents = v;
    repaintWhatChanged();
}

std::array<float, TunerComponent::numDiodes> TunerComponent::getDiodeWeights() const
{
    std::array<float, numDiodes> weights {};
    if (isResting || displayedCents <= restCents)
        return weights;

    const auto q = displayedCents / 5.0f;
    const auto n = roundHalfAwayFromZero (q);
    const auto fr = q - (float) n;
    const auto centre = n + 10;
    const auto neighbour = fr > 0.0f ? n + 11 : n + 9;
    if (centre >= 0 && centre < numDiodes)
        weights[(size_t) centre] = 1.0f - std::abs (fr);
    if (neighbour >= 0 && neighbour < numDiodes)
        weights[(size_t) neighbour] = std::abs (fr);
    return weights;
}

float TunerComponent::getArrowOpacity() const
{
    const auto a = std::abs (displayedCents);
    if (isResting || noteName == "-" || a > 1.5f)
        return 0.0f;
    return a <= 0.8f ? 1.0f : 1.0f + (a - 0.8f) * (-0.85f) / 0.7f;
}

juce::Rectangle<float> TunerComponent::getArrowBounds() const
{
    const auto r = localFloatBounds;
    const auto w = 0.024f * r.getWidth(), h = 1.143f * w;
    return { r.getX() + 0.5f * r.getWidth() - 0.5f * w, r.getY() + 0.5872f * r.getHeight(), w, h };
}

juce::Rectangle<float> TunerComponent::getNoteBounds() const
{
    const auto r = localFloatBounds;
    const auto h = 0.155f * r.getHeight(), w = 1.481f * h;
    return { r.getX() + 0.5f * r.getWidth() - 0.3f * w, r.getY() + 0.755f * r.getHeight() - 0.5f * h, w, h };
}

juce::Image TunerComponent::getNoteImageOnShow() const
{
    return noteName != "-" && ! isResting ? currentNoteImage : juce::Image();
}

void TunerComponent::repaintArea (juce::Rectangle<float> area)
{
    // One pixel more on every side for the smoothing of stretched pictures.
    repaint (area.getSmallestIntegerContainer().expanded (1));
}

void TunerComponent::repaintWhatChanged()
{
    // A change smaller than one step of 8-bit opacity would draw the same pixels: it waits until
    // the drift since the last repaint adds up to a step. A light going on or off always counts.
    const auto visiblyDifferent = [] (float level, float shownLevel)
    {
        return (level > 0.0f) != (shownLevel > 0.0f) || std::abs (level - shownLevel) * 255.0f >= 1.0f;
    };
    const auto brightness = [] (float weight) { return juce::jmin (3.0f, 6.0f * weight); };

    const auto weights = getDiodeWeights();
    for (size_t i = 0; i < (size_t) numDiodes; ++i)
    {
        if (visiblyDifferent (brightness (weights[i]), brightness (shown.diodes[i])))
        {
            repaintArea (diodeBounds[i]);
            shown.diodes[i] = weights[i];
        }
    }
    if (const auto arrow = getArrowOpacity(); visiblyDifferent (arrow, shown.arrow))
    {
        repaintArea (getArrowBounds());
        shown.arrow = arrow;
    }
    if (auto note = getNoteImageOnShow(); note != shown.note)
    {
        repaintArea (getNoteBounds());
        shown.note = std::move (note);
    }
}

void TunerComponent::ScaledPicture::draw (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area, float opacity)
{
    if (! picture.isValid() || area.isEmpty() || opacity <= 0.0f)
        return;

    const auto s = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (picture != source || area != scaledFor || s != scale)
    {
        // The cache covers the whole pixels the area touches, with the picture at its sub-pixel
        // place inside, so drawing it needs no resampling at all when the scale is 1.
        pixelArea = area.getSmallestIntegerContainer();
        scaled = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) pixelArea.getWidth() * s)),
                              juce::jmax (1, juce::roundToInt ((float) pixelArea.getHeight() * s)), true);
        juce::Graphics cg (scaled);
        cg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        cg.drawImage (picture, (area - pixelArea.getPosition().toFloat()) * s, juce::RectanglePlacement::stretchToFit);
        source = picture;
        scaledFor = area;
        scale = s;
    }

    g.setOpacity (opacity);
    g.drawImageTransformed (scaled, juce::AffineTransform::scale (1.0f / s).translated ((float) pixelArea.getX(), (float) pixelArea.getY()));
    g.setOpacity (1.0f);
}

void TunerComponent::paint (juce::Graphics& g)
{
    scaledBackground.draw (g, backgroundImage, backgroundBounds);
}

void TunerComponent::drawDiodeFrame (juce::Graphics& g, int diode, int frame, float opacity)
{
    // Frames past the strip's end are empty.
    if (opacity <= 0.0f || frame < 0 || frame >= framesPerDiode)
        return;
    // A repaint usually covers a diode or two: the others are not drawn at all.
    const auto& bounds = diodeBounds[(size_t) diode];
    if (! g.clipRegionIntersects (bounds.getSmallestIntegerContainer().expanded (1)))
        return;
    scaledDiodeFrames[(size_t) diode][(size_t) frame].draw (g, diodeFrames[(size_t) diode][(size_t) frame], bounds, opacity);
}

void TunerComponent::paintOverChildren (juce::Graphics& g)
{
    if (const auto opacity = getArrowOpacity(); opacity > 0.0f)
        scaledArrow.draw (g, arrowImage, getArrowBounds(), opacity);

    if (noteName != "-" && ! isResting)
        scaledNote.draw (g, currentNoteImage, getNoteBounds());

    const auto weights = getDiodeWeights();
    // At most two diodes are lit; they go over the unlit ones.
    std::array<int, 2> lit {};
    size_t numLit = 0;
    for (int i = 0; i < numDiodes; ++i)
    {
        if (weights[(size_t) i] > 0.0f && numLit < lit.size())
            lit[numLit++] = i;
        else
            drawDiodeFrame (g, i, 0, 1.0f);
    }
    for (size_t j = 0; j < numLit; ++j)
    {
        const auto i = lit[j];
        const auto L = juce::jmin (3.0f, 6.0f * weights[(size_t) i]);
        const auto k = (int) std::floor (L);
        drawDiodeFrame (g, i, k, 1.0f - (L - (float) k));
        drawDiodeFrame (g, i, k + 1, L - (float) k);
    }
    g.setOpacity (1.0f);
}

void TunerComponent::resized()
{
    const auto r = localFloatBounds;
    const auto X = r.getX(), Y = r.getY(), W = r.getWidth(), H = r.getHeight();

    const auto bw = 0.9776728f * W;
    const auto bh = bw * 620.0f / 2277.0f;
    backgroundBounds = { X + 0.5f * (W - bw), Y + 0.083f * H, bw, bh };
    diodeArea = backgroundBounds.reduced (0.011f * W, 0.037f * H);

    const auto& A = diodeArea;
    for (size_t i = 0; i < (size_t) numDiodes; ++i)
    {
        const auto* k = diodePlacement[i];
        diodeBounds[i] = { A.getX() + k[0] * A.getWidth(), A.getY() + k[1] * A.getHeight(), k[2] * A.getWidth(), k[3] * A.getHeight() };
    }

    const auto mh = 0.11f * H, mw = 2.57f * mh;
    muteButton.setBoundsFloat (X + W - 0.12475f * W - mw, Y + 0.789f * H, mw, mh);

    const auto sh = 0.078f * H, sw = 3.8f * sh;
    fineTuneSlider.setBoundsFloat (X + 0.13f * W, Y + 0.805f * H, sw, sh);
}
