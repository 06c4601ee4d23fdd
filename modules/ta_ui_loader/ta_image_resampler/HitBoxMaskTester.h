#pragma once

namespace TarvikAudio::UILoading
{
// Clicks count only where a hit-box image is opaque enough.
class HitBoxMaskTester
{
public:
    // Outside the component or while it takes no clicks: miss. Without a valid image: hit.
    // Otherwise the point is scaled into the image and hits when its alpha exceeds the threshold.
    static bool hitTest (const juce::Component& component, int x, int y, const juce::Image& hitBoxImage,
                         juce::uint8 alphaThreshold);
};
} // namespace TarvikAudio::UILoading
