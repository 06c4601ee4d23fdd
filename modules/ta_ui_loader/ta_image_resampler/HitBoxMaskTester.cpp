/*
 * Decides whether a point counts as a click on a component by sampling a hit-box image stretched
 * to the component's size.
 */
namespace TarvikAudio::UILoading
{
bool HitBoxMaskTester::hitTest (const juce::Component& component, int x, int y, const juce::Image& hitBoxImage,
                                juce::uint8 alphaThreshold)
{
    bool self = false, children = false;
    const_cast<juce::Component&> (component).getInterceptsMouseClicks (self, children);
    if (! self)
        return false;

    const int w = component.getWidth(), h = component.getHeight();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    if (! hitBoxImage.isValid())
        return true;

    // The point is scaled by image size over component size. For example, x 50 in a 100-wide
    // component with a 200-wide image samples column 100.
    const auto px = (int) ((float) x * ((float) hitBoxImage.getWidth() / (float) w));
    const auto py = (int) ((float) y * ((float) hitBoxImage.getHeight() / (float) h));
    if (px < 0 || py < 0 || px >= hitBoxImage.getWidth() || py >= hitBoxImage.getHeight())
        return false;
    return hitBoxImage.getPixelAt (px, py).getAlpha() > alphaThreshold;
}
} // namespace TarvikAudio::UILoading
