/*
 * Paints an image toggle by asking the button, as a resampler, to draw frame 0 when it is off or
 * frame 1 when it is on.
 */
namespace TarvikAudio::UILoading
{
bool SwitchLookAndFeel::drawFrame (juce::Graphics& g, juce::ToggleButton& button, int index) const
{
    // A missing array, an out-of-range index, a null or empty frame, or a button that isn't a
    // resampler each return false, and the caller then paints the grey notice.
    if (frames == nullptr || ! juce::isPositiveAndBelow (index, frames->size()) || (*frames)[index] == nullptr
        || ! (*frames)[index]->isValid())
        return false;
    auto* resampler = dynamic_cast<ImageResampler::DeferredImageResampler*> (&button);
    if (resampler == nullptr)
        return false;
    resampler->drawImage (g, index);
    return true;
}

void SwitchLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    if (! drawFrame (g, button, button.getToggleState() ? 1 : 0))
        drawGreyNotice (g, button, "Switch: " + button.getName());
}
} // namespace TarvikAudio::UILoading
