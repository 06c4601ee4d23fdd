#pragma once

namespace TarvikAudio::UILoading
{
// An image toggle. The look-and-feel member draws the frames held by the resampler.
template <typename LookAndFeelType>
class SwitchComponent : public juce::ToggleButton, public ImageResampler::DeferredImageResampler
{
public:
    SwitchComponent (const juce::String& name, juce::OwnedArray<juce::Image>& frames, UILoader::ComponentMetadata,
                     juce::Image maskImage, juce::Image hitBoxImage)
        : juce::ToggleButton (name),
          DeferredImageResampler (*this, std::move (maskImage)),
          hitBox (std::move (hitBoxImage))
    {
        switchLookAndFeel.frames = &images;
        images.swapWith (frames);
        setLookAndFeel (&switchLookAndFeel);
        setToggleState (false, juce::dontSendNotification);
        setOpaque (false);
    }

    ~SwitchComponent() override { setLookAndFeel (nullptr); }

    // A release with Ctrl and Command both held is ignored: the click neither toggles nor notifies.
    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.mods.isCtrlDown() && e.mods.isCommandDown())
            return;
        juce::ToggleButton::mouseUp (e);
    }

    bool hitTest (int x, int y) override { return HitBoxMaskTester::hitTest (*this, x, y, hitBox, 127); }

    LookAndFeelType& getSwitchLookAndFeel() noexcept { return switchLookAndFeel; }

protected:
    juce::Image hitBox;
    LookAndFeelType switchLookAndFeel;
};
} // namespace TarvikAudio::UILoading
