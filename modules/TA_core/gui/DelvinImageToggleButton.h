#pragma once

// The product line's plain toggle, holding the shared fonts and palette.
template <typename ColourTable>
class DelvinToggleButton : public FloatPrecisionToggleButton
{
public:
    DelvinToggleButton() = default;

protected:
    juce::SharedResourcePointer<Fonts> fonts;
    juce::SharedResourcePointer<ColourTable> colours;
};

// A lever drawn from two bitmaps: image 0 while on (lever up), image 1 while off. Dragging the
// lever above or below its middle switches it; a click toggles it.
template <typename ColourTable>
class DelvinImageToggleButton : public DelvinToggleButton<ColourTable>, public TAImageAssetComponent
{
public:
    DelvinImageToggleButton (juce::Image onImage, juce::Image offImage)
    {
        normalImages.add (new juce::Image (std::move (onImage)));
        normalImages.add (new juce::Image (std::move (offImage)));
    }

    DelvinImageToggleButton (juce::String onName, juce::String offName)
        : DelvinImageToggleButton (getImageFromAssets (onName.toRawUTF8()), getImageFromAssets (offName.toRawUTF8()))
    {
    }

    void paintButton (juce::Graphics& g, bool, bool) override
    {
        drawAsset (g, this->getToggleState() ? 0 : 1, this->localFloatBounds);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        additionalOnMouseDown();
        if (! e.mods.isCtrlDown())
            juce::Button::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (e.mouseWasClicked())
            return;
        const auto& r = this->localFloatBounds;
        this->setToggleState ((float) e.getPosition().y < r.getY() + 0.5f * r.getHeight(), juce::sendNotification);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.mouseWasDraggedSinceMouseDown() || e.mods.isCtrlDown())
            return;
        juce::Button::mouseUp (e);
    }

    void getResampledAssets() override {}

    std::function<void()> additionalOnMouseDown = [] {};
};

// A lever switch, by image names.
template <typename ColourTable>
class SilverSwitchButton : public DelvinImageToggleButton<ColourTable>
{
public:
    SilverSwitchButton (juce::String upName, juce::String downName)
        : DelvinImageToggleButton<ColourTable> (std::move (upName), std::move (downName))
    {
    }
};
