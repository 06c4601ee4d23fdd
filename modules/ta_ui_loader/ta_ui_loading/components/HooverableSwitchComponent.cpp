/*
 * A toggle button that paints its first image only while highlighted and takes clicks only where
 * its hit-box mask is opaque enough. The painting goes through a look-and-feel that points at the
 * images the button owns.
 */
namespace TarvikAudio::UILoading
{
void HooverableSwitchComponent::SwitchLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                                     bool highlighted, bool)
{
    if (! highlighted)
        return;
    if (images != nullptr && ! images->isEmpty() && (*images)[0]->isValid())
        g.drawImage (*(*images)[0], button.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
    else
        drawGreyNotice (g, button, "Switch: " + button.getName());
}

HooverableSwitchComponent::HooverableSwitchComponent (const juce::String& name, juce::OwnedArray<juce::Image>& imagesToTake,
                                                      UILoader::ComponentMetadata, juce::Image hitBoxImage)
    : juce::ToggleButton (name),
      hitBox (std::move (hitBoxImage))
{
    images.swapWith (imagesToTake);
    // The look-and-feel only points at the array, so this must follow the swap.
    hoverLookAndFeel.images = &images;
    setLookAndFeel (&hoverLookAndFeel);
    setToggleState (false, juce::dontSendNotification);
    setOpaque (false);
}

HooverableSwitchComponent::~HooverableSwitchComponent()
{
    // Detaches the look-and-feel before the member holding it is destroyed.
    setLookAndFeel (nullptr);
}

bool HooverableSwitchComponent::hitTest (int x, int y)
{
    // A pixel counts only with alpha above 127, i.e. over half opacity.
    return HitBoxMaskTester::hitTest (*this, x, y, hitBox, 127);
}
} // namespace TarvikAudio::UILoading
