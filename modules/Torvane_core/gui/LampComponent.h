#pragma once

// One image child per frame, exactly one visible; the owner chooses the frame.
class LampComponent : public juce::Component
{
public:
    LampComponent (const juce::String& name, const juce::OwnedArray<juce::Image>& images,
                   TarvikAudio::UILoading::UILoader::ComponentMetadata metadata, juce::Image maskImage, juce::Image hitBoxImage);
    ~LampComponent() override;

    void resized() override;
    // Out-of-range requests and the frame already shown change nothing.
    void setActiveImageIndex (int index);

    int getActiveImageIndex() const noexcept { return activeIndex; }
    int getNumFrames() const noexcept { return frames.size(); }
    TarvikAudio::UILoading::ImageComponent* getFrame (int index) const { return frames[index]; }

private:
    juce::OwnedArray<TarvikAudio::UILoading::ImageComponent> frames;
    int activeIndex = 0;
};
