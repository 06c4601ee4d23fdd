#pragma once

namespace TarvikAudio::UILoading
{
// An image that moves between (minX, minY) and (maxX, maxY) with a normalised value.
class TweenableComponent : public ImageComponent
{
public:
    // Writes the position properties at 30 Hz from the stored value.
    class TimerCallback : public juce::Timer
    {
    public:
        explicit TimerCallback (TweenableComponent& ownerToUse) : owner (ownerToUse) {}
        void timerCallback() override { callback (owner); }
        std::function<void (TweenableComponent&)> callback = [] (TweenableComponent&) {};

    private:
        TweenableComponent& owner;
    };

    TweenableComponent (const juce::String& name, const juce::Image& image, UILoader::ComponentMetadata metadata,
                        juce::Image maskImage, juce::Image hitBoxImage);
    ~TweenableComponent() override;

    void setNormalizedValue (float value);
    float getNormalizedValue() const { return normalizedValue.load(); }

    std::function<void (float)> onNewPositionNeeded = [] (float) {};

    TimerCallback& getPositionTimer() noexcept { return timer; }

private:
    static void writePosition (TweenableComponent& c);

    std::atomic<float> normalizedValue { 0.0f };
    TimerCallback timer { *this };
};
} // namespace TarvikAudio::UILoading
