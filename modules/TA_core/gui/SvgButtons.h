#pragma once

// Toggle and text buttons whose hover handling is the framework button's own.
class TATooltipConnectedToggleButton : public FloatPrecisionToggleButton
{
public:
    void mouseEnter (const juce::MouseEvent& e) override { juce::Button::mouseEnter (e); }
    void mouseExit (const juce::MouseEvent& e) override { juce::Button::mouseExit (e); }
};

class TATooltipConnectedTextButton : public FloatPrecisionTextButton
{
public:
    void mouseEnter (const juce::MouseEvent& e) override { juce::Button::mouseEnter (e); }
    void mouseExit (const juce::MouseEvent& e) override { juce::Button::mouseExit (e); }
};

// Icon button from two SVG resources: the on picture while hovered or pressed, the off picture
// otherwise. The toggle state does not change the picture.
class SVGToggleButton : public TATooltipConnectedToggleButton
{
public:
    SVGToggleButton (juce::String name, const juce::String& offResourceName, const juce::String& onResourceName);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // The drawable paintButton shows for those states (null when its resource is missing).
    juce::Drawable* getDrawableFor (bool highlighted, bool down) const;

    std::unique_ptr<juce::Drawable> offDrawable;
    std::unique_ptr<juce::Drawable> onDrawable;
};

// The editor's menu button ("Menu"), with a press callback and an optional notification dot.
template <typename ColourTable>
class MenuButton : public SVGToggleButton
{
public:
    MenuButton() : SVGToggleButton ("Menu", "SettingsOff_svg", "SettingsHover_svg") {}

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (onMouseDownCallback)
            onMouseDownCallback();
        if (! e.mods.isCtrlDown())
            juce::Button::mouseDown (e);
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        SVGToggleButton::paintButton (g, highlighted, down);
        if (! showNotificationDot)
            return;
        const auto r = localFloatBounds;
        const auto d = 0.18f * r.getHeight();
        g.setColour ((*colours)[81]);
        g.fillEllipse (r.getX() + 0.7f * d, r.getY() + 0.7f * d, d, d);
    }

    std::function<void()> onMouseDownCallback = [] {};
    bool showNotificationDot = false;

private:
    juce::SharedResourcePointer<ColourTable> colours;
};

// A toggling drawable button from up to four SVGs sharing a base name: b_svg (plain), b_off_svg,
// b_hover_svg and b_on_svg.
class SvgButton : public juce::DrawableButton, public FloatPrecisionPositioner
{
public:
    SvgButton (juce::String name, std::string baseName);

    void mouseEnter (const juce::MouseEvent& e) override { juce::Button::mouseEnter (e); }
    void mouseExit (const juce::MouseEvent& e) override { juce::Button::mouseExit (e); }
    void mouseDown (const juce::MouseEvent& e) override { juce::Button::mouseDown (e); }
    void mouseUp (const juce::MouseEvent& e) override { juce::Button::mouseUp (e); }
    juce::Rectangle<float> getImageBounds() const override { return localFloatBounds; }

    enum Slot
    {
        plain = 0,
        off,
        hover,
        on
    };
    std::vector<std::unique_ptr<juce::Drawable>> drawables;

    // Drawings made in code, used only when the product carries none of the named ones.
    void useDrawingsIfMissing (std::unique_ptr<juce::Drawable> plainDrawing, std::unique_ptr<juce::Drawable> hoverDrawing,
                               std::unique_ptr<juce::Drawable> onDrawing);

protected:
    juce::Drawable* offOrPlain() const;
    void applyImages (juce::Drawable* normal);
};

// Flashes its on picture: each timer tick counts blinkCount down and shows on for odd counts.
class SvgButtonWithBlinking : public SvgButton, public juce::Timer
{
public:
    SvgButtonWithBlinking (juce::String name, std::string baseName) : SvgButton (std::move (name), std::move (baseName)) {}
    ~SvgButtonWithBlinking() override { stopTimer(); }

    void timerCallback() override;

    int blinkCount = 0;
};

// A transparent area that hands presses, moves, enters and exits on to a smaller target.
class ExpandedButtonOverlay : public juce::Component
{
public:
    explicit ExpandedButtonOverlay (juce::Component& targetToForward);

    void mouseMove (const juce::MouseEvent& e) override { target.mouseMove (e); }
    void mouseEnter (const juce::MouseEvent& e) override { target.mouseEnter (e); }
    void mouseExit (const juce::MouseEvent& e) override { target.mouseExit (e); }
    void mouseDown (const juce::MouseEvent& e) override { target.mouseDown (e); }
    void mouseUp (const juce::MouseEvent& e) override { target.mouseUp (e); }

private:
    juce::Component& target;
};
