/*
 * Paints bitmap toggles and a four-position bitmap switch knob, and drives a timer-based fade from
 * a parameter. PngToggleButton chooses one of eight images by enabled state, toggle state and
 * whether its resampled copies are ready. getResampledAssets rebuilds those copies at the current
 * uiScale, clearing resamplingFinished around the work so paint uses the originals meanwhile. In
 * FadeAnimation the parameter listener only records that a fade is due and its direction.
 * timerCallback then waits delayTicks, steps toward 0 or fadeSteps, and reports step / fadeSteps.
 */
#include <gin/gin_resize.h>

void PngToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto on = getToggleState();
    const auto enabled = isEnabled();
    // Resampled copies are used only on non-retina displays and only once the last rebuild has
    // finished.
    const auto useResampled = ! isRetina && resamplingFinished.load();

    const auto& image = enabled ? (on ? (useResampled ? enabledOnResampled : enabledOnImage)
                                      : (useResampled ? enabledOffResampled : enabledOffImage))
                                : (on ? (useResampled ? disabledOnResampled : disabledOnImage)
                                      : (useResampled ? disabledOffResampled : disabledOffImage));
    if (! image.isValid())
        return;

    auto copy = image;
    if (useResampled)
        simpleDrawResampled (g, copy);
    else
        g.drawImage (copy, localFloatBounds, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    paintExtra (g, highlighted, down);
}

void PngToggleButton::getResampledAssets()
{
    // Cleared first so that paint keeps drawing the originals while the resampled images are
    // replaced.
    setResamplingFinished (false);
    const auto scale = uiScale.load();
    const auto resize = [scale] (const juce::Image& source, juce::Image& target)
    {
        if (! source.isValid())
            return;
        // Sizes are truncated, e.g. a 201 x 100 image at scale 0.5 becomes 100 x 50.
        target = gin::applyResize (source, (int) (source.getWidth() * scale), (int) (source.getHeight() * scale));
    };
    resize (enabledOnImage, enabledOnResampled);
    resize (enabledOffImage, enabledOffResampled);
    resize (disabledOnImage, disabledOnResampled);
    resize (disabledOffImage, disabledOffResampled);
    setResamplingFinished (true);
}

//==============================================================================
int FourPositionPngSwitchKnob::frameForValue (double value)
{
    const auto v = (int) value;
    // Traced: 0 and 1 give 0, 2 gives 1, 3 gives 2, 4 gives 3, and anything above 4 also gives 3.
    // Negative values give 0.
    return v <= 1 ? 0 : juce::jmin (v, 4) - 1;
}

void FourPositionPngSwitchKnob::mouseUp (const juce::MouseEvent& e)
{
    // Alt and Ctrl+Cmd releases return before the base Slider::mouseUp runs, so the value is left
    // alone.
    if (e.mods.isAltDown() || isCtrlAndCommandDown (e.mods))
        return;

    juce::Slider::mouseUp (e);
    if (isEnabled() && valueLabel != nullptr)
        valueLabel->setVisible (false);

    // The release counts as a click only if the drag was shorter than 15 % of the height, e.g.
    // under 6 px at a height of 40. The value then cycles 0, 1, 2, 3, 4, 0.
    if (0.15f * localFloatBounds.getHeight() > (float) e.getDistanceFromDragStart())
        setValue ((double) (((int) getValue() + 1) % 5), juce::sendNotification);
}

void FourPositionPngSwitchKnob::paint (juce::Graphics& g)
{
    // Nothing is drawn until the owner marks the frames as loaded.
    if (! framesReady)
        return;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    drawAsset (g, frameForValue (getValue()), localFloatBounds);
}

//==============================================================================
FadeAnimation::FadeAnimation (juce::RangedAudioParameter* parameterToWatch, std::function<void (float)> callback)
    : onFadeValue (std::move (callback)),
      listener (parameterToWatch,
                [this] (float value)
                {
                    // The listener only flags the fade; all stepping happens in timerCallback on
                    // the timer.
                    isFading = true;
                    fadeIn = value > 0.5f;
                },
                true),
      parameter (parameterToWatch)
{
    startTimerHz (tickHz);
    // The starting state is shown at once without a fade: step is set to the matching end and the
    // callback receives exactly 0 or 1.
    const auto on = parameter != nullptr && parameter->getValue() > 0.5f;
    step = on ? fadeSteps : 0;
    if (onFadeValue)
        onFadeValue (on ? 1.0f : 0.0f);
}

FadeAnimation::~FadeAnimation()
{
    stopTimer();
}

void FadeAnimation::timerCallback()
{
    if (! isFading)
        return;

    // With 5 delay ticks at 30 Hz, motion starts about 167 ms after the switch. A reversal during
    // a fade starts at once, because delayCounter is reset only when a fade ends.
    if (delayCounter < delayTicks)
    {
        ++delayCounter;
        return;
    }

    if (fadeIn)
    {
        // The test compares the old step. A fade-in from 0 therefore takes 32 ticks, reporting
        // 1/32 up to 32/32.
        if (step++ >= fadeSteps - 1)
        {
            isFading = false;
            delayCounter = 0;
        }
    }
    else
    {
        // A fade-out from 32 likewise ends on the tick that lands on 0.
        if (step-- <= 1)
        {
            isFading = false;
            delayCounter = 0;
        }
    }

    if (onFadeValue)
        onFadeValue (juce::jlimit (0.0f, 1.0f, (float) step / (float) fadeSteps));
}
