/*
 * Moves an image component with a normalised value. setNormalizedValue clamps the value, stores it
 * atomically, calls onNewPositionNeeded and repaints. A 30 Hz timer writes the x and y properties,
 * interpolated between the minX/maxX and minY/maxY properties.
 */
namespace TarvikAudio::UILoading
{
TweenableComponent::TweenableComponent (const juce::String& name, const juce::Image& image, UILoader::ComponentMetadata metadata,
                                        juce::Image maskImage, juce::Image hitBoxImage)
    : ImageComponent (name, image, std::move (metadata), std::move (maskImage), std::move (hitBoxImage))
{
    timer.callback = writePosition;
    timer.startTimerHz (30);
}

TweenableComponent::~TweenableComponent()
{
    timer.stopTimer();
}

void TweenableComponent::writePosition (TweenableComponent& c)
{
    auto& p = c.getProperties();
    const auto v = c.normalizedValue.load();
    // Missing bound properties read as 0.
    const auto minX = (float) (int) p["minX"], maxX = (float) (int) p["maxX"];
    const auto minY = (float) (int) p["minY"], maxY = (float) (int) p["maxY"];
    // With minX 10, maxX 110 and a value of 0.25, x = 0.25 × 100 + 10 = 35.
    p.set ("x", (double) (v * (maxX - minX) + minX));
    p.set ("y", (double) (v * (maxY - minY) + minY));
}

void TweenableComponent::setNormalizedValue (float value)
{
    // Out-of-range input is clamped, so 1.7 is stored as 1.
    normalizedValue.store (juce::jlimit (0.0f, 1.0f, value));
    if (onNewPositionNeeded)
        onNewPositionNeeded (normalizedValue.load());
    repaint();
}
} // namespace TarvikAudio::UILoading
