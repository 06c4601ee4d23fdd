/*
 * Declares float-positioned versions of the framework's component, label, buttons, sliders, combo
 * box and text editor. Each lists the framework class first and FloatPrecisionPositioner second,
 * so the framework base is built before the positioner stores its reference. Only the toggle and
 * the sliders override mouse handlers; the other classes add only constructors.
 */
#pragma once

// The float-bounds widget family: each is a framework component with FloatPrecisionPositioner.
// These are thin enough to share a header; the classes with behaviour of their own live apart.

class FloatPrecisionComponent : public juce::Component, public FloatPrecisionPositioner
{
public:
    FloatPrecisionComponent() : FloatPrecisionPositioner (static_cast<juce::Component&> (*this)) {}
};

class FloatPrecisionLabel : public juce::Label, public FloatPrecisionPositioner
{
public:
    // Both strings default to empty, and the constructor sets left justification.
    FloatPrecisionLabel (juce::String nameToUse = {}, juce::String labelText = {});

    // Centres a box of the given size on (centreX, centreY); the font is as tall as the box.
    void setBoundsFloatCentredWithFont (float centreX, float centreY, float width, float height, juce::Font& fontToUse);
};

class FloatPrecisionTextButton : public juce::TextButton, public FloatPrecisionPositioner
{
public:
    FloatPrecisionTextButton();
};

// Mouse down, drag and up are dropped while Control and Command are both held. Double click is not
// overridden.
class FloatPrecisionToggleButton : public juce::ToggleButton, public FloatPrecisionPositioner
{
public:
    FloatPrecisionToggleButton();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

// A rotary slider with vertical drag and no text box. The named constructor sets both the name and
// the accessibility title.
class FloatPrecisionMinimalSlider : public juce::Slider, public FloatPrecisionPositioner
{
public:
    FloatPrecisionMinimalSlider();
    explicit FloatPrecisionMinimalSlider (juce::String name);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
};

// Adds no behaviour of its own. It has the same style and gated mouse handling as the minimal
// slider.
class FloatPrecisionRotarySlider : public FloatPrecisionMinimalSlider
{
public:
    FloatPrecisionRotarySlider() = default;
    explicit FloatPrecisionRotarySlider (juce::String name) : FloatPrecisionMinimalSlider (std::move (name)) {}
};

// A horizontal linear slider with no text box, gated like the minimal slider. It has no named
// constructor.
class FloatPrecisionHorizontalSlider : public juce::Slider, public FloatPrecisionPositioner
{
public:
    FloatPrecisionHorizontalSlider();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
};

// The vertical counterpart, with the same gate and no named constructor.
class FloatPrecisionVerticalSlider : public juce::Slider, public FloatPrecisionPositioner
{
public:
    FloatPrecisionVerticalSlider();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
};

// Adds only float placement; its mouse events are not gated.
class FloatPrecisionComboBox : public juce::ComboBox, public FloatPrecisionPositioner
{
public:
    FloatPrecisionComboBox() : FloatPrecisionPositioner (static_cast<juce::Component&> (*this)) {}
};

class FloatPrecisionTextEditor : public juce::TextEditor, public FloatPrecisionPositioner
{
public:
    // A passwordChar of 0 leaves the typed text visible.
    explicit FloatPrecisionTextEditor (const juce::String& nameToUse = {}, juce::juce_wchar passwordChar = 0)
        : juce::TextEditor (nameToUse, passwordChar), FloatPrecisionPositioner (static_cast<juce::Component&> (*this))
    {
    }
};
