// Builds zero-padded frame names for knob strips, e.g. prefix "knob_" with 7 gives "knob_007_png",
// with 42 gives "knob_042_png" and with 123 gives "knob_123_png". It decodes those frames once
// into the image cache. MainKnob loads frames 0 to lastFrameIndex in its constructor, maps its
// value proportion to a frame at paint, and handles editing keys with synchronous notification.
// HorizontalFader takes its plain and hover handles through the logical-name look-up. It places
// both the handle square and its value label from the same value proportion.
juce::String getKnobDialFrameResourceName (int frameNumber, const std::string& prefix)
{
    juce::String name (prefix);
    if (frameNumber <= 99)
        name << "0";
    if (frameNumber <= 9)
        name << "0";
    return name + juce::String (frameNumber) + "_png";
}

juce::Image getKnobDialImageFromAssetsForNo (int frameNumber, std::string prefix)
{
    const auto resource = getKnobDialFrameResourceName (frameNumber, prefix);
    // The "KnobAsset_" prefix keeps frames in cache entries apart from the string overload of
    // getImageFromAssets for the same resource.
    const auto key = ta::assets::imageCacheKey ("KnobAsset_" + resource + "@torvane_assets");
    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;

    const RawData raw (resource.toRawUTF8());
    // A missing frame is not cached, so every request for it searches the resource list again.
    if (raw.data == nullptr)
        return {};

    auto image = juce::ImageFileFormat::loadFrom (raw.data, (size_t) raw.size);
    juce::ImageCache::addImageToCache (image, key);
    return image;
}

//==============================================================================
MainKnob::MainKnob (const juce::String& framePrefix, int lastFrame) : lastFrameIndex (lastFrame)
{
    setWantsKeyboardFocus (true);
    // Every frame is decoded up front, so painting never decodes. A missing frame is stored as an
    // invalid image and skipped by paint.
    for (int i = 0; i <= lastFrameIndex; ++i)
        normalImages.add (new juce::Image (getKnobDialImageFromAssetsForNo (i, framePrefix.toStdString())));
}

int MainKnob::getCurrentFrameIndex() const
{
    // The cast is truncated, e.g. 100 frames' last index 100 at proportion 0.505 gives frame 50;
    // only the maximum value shows the last frame. The const_cast exists because
    // valueToProportionOfLength is not const.
    return (int) ((double) lastFrameIndex * const_cast<MainKnob*> (this)->valueToProportionOfLength (getValue()));
}

void MainKnob::paint (juce::Graphics& g)
{
    const auto i = getCurrentFrameIndex();
    if (isRetina || ! resamplingFinished.load())
    {
        // The bounds check skips painting when the index falls outside the loaded frames.
        if (juce::isPositiveAndBelow (i, normalImages.size()) && normalImages[i]->isValid())
            drawWithRect (g, *normalImages[i], localFloatBounds);
    }
    else if (juce::isPositiveAndBelow (i, resampledImages.size()) && resampledImages[i]->isValid())
    {
        simpleDrawResampled (g, *resampledImages[i]);
    }
}

bool MainKnob::keyPressed (const juce::KeyPress& key)
{
    // The base handler always runs first and its answer is ignored. The keys below then set the
    // value themselves.
    juce::ignoreUnused (juce::Slider::keyPressed (key));

    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    const auto code = key.getKeyCode();
    double newValue;
    if (code == juce::KeyPress::deleteKey)
        newValue = getDoubleClickReturnValue();
    else if (code == juce::KeyPress::homeKey)
        newValue = getMinimum();
    else if (code == juce::KeyPress::endKey)
        newValue = getMaximum();
    else if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        const auto step = getInterval();
        // A slider with interval 0 has no step size, so Page Up and Page Down are refused.
        if (step == 0.0)
            return false;
        newValue = getValue() + (code == juce::KeyPress::pageUpKey ? step : -step);
    }
    else
        return false;

    // JUCE's Slider::setValue limits the value to its range, so paging past an end stops there.
    // Listeners are told before this returns.
    setValue (newValue, juce::sendNotificationSync);
    return true;
}

//==============================================================================
HorizontalFader::HorizontalFader (const juce::String& name)
{
    handleImage = getImageFromAssets ("FaderHandle");
    hoverHandleImage = getImageFromAssets ("FaderHoverHandle");
    setName (name);
}

juce::Rectangle<float> HorizontalFader::getHandleBounds() const
{
    const auto r = localFloatBounds;
    const auto p = (float) const_cast<HorizontalFader*> (this)->valueToProportionOfLength (getValue());
    // The handle is a square whose side is the fader height, travelling over width minus height.
    // Traced with width 200, height 20 and p 0.5: x = 90.
    return { r.getX() + (r.getWidth() - r.getHeight()) * p, r.getY(), r.getHeight(), r.getHeight() };
}

void HorizontalFader::paint (juce::Graphics& g)
{
    // Passing false means the mouse over a child does not switch the fader to the hover image.
    const auto& image = isMouseOverOrDragging (false) ? hoverHandleImage : handleImage;
    if (image.isValid())
        g.drawImage (image, getHandleBounds(), juce::RectanglePlacement::stretchToFit);
}

void HorizontalFader::placeValueLabel()
{
    if (valueLabel == nullptr)
        return;
    const auto r = localFloatBounds;
    const auto w = r.getWidth(), h = r.getHeight();
    const auto p = (float) valueToProportionOfLength (getValue());
    const auto s = 0.75f * h;
    // c is the centre of a 0.75 h square moving the same way, e.g. w 200, h 20, p 1 gives 185 +
    // 7.5 = 192.5. Adding getX and getY places the label in parent coordinates, above the fader by
    // the label's gap and its own height.
    const auto c = r.getX() + (w - s) * p + 0.5f * s;
    const auto& l = *valueLabel;
    valueLabel->setBoundsFloat ((float) getX() + c + labelXRatio * w - 0.5f * l.labelWidth,
                                (float) getY() - labelYRatio * h - l.labelGap - l.labelHeight,
                                l.labelWidth,
                                l.labelHeight);
}
