// Defines the float-bounds widgets' constructors and their shared mouse gate. Each constructor
// passes the object itself, as a juce::Component, to FloatPrecisionPositioner, so setBoundsFloat
// moves this very widget. The toggle and the three slider kinds forward each mouse event to the
// framework base only while Control and Command are not both held. The slider overrides come from
// one macro expanded once per class.
FloatPrecisionLabel::FloatPrecisionLabel (juce::String nameToUse, juce::String labelText)
    : juce::Label (nameToUse, labelText), FloatPrecisionPositioner (static_cast<juce::Component&> (*this))
{
    setJustificationType (juce::Justification::left);
}

void FloatPrecisionLabel::setBoundsFloatCentredWithFont (float centreX, float centreY, float width, float height, juce::Font& fontToUse)
{
    // Converts the centre to a top-left corner: centre 50 with width 20 gives x 40.
    setBoundsFloat (centreX - 0.5f * width, centreY - 0.5f * height, width, height);
    // The font height equals the box height. withHeight returns a copy, so the caller's fontToUse
    // is left unchanged.
    setFont (fontToUse.withHeight (height));
}

FloatPrecisionTextButton::FloatPrecisionTextButton() : FloatPrecisionPositioner (static_cast<juce::Component&> (*this))
{
    // The button takes keyboard focus, as the sliders below also do. The toggle's constructor does
    // not ask for it.
    setWantsKeyboardFocus (true);
}

FloatPrecisionToggleButton::FloatPrecisionToggleButton() : FloatPrecisionPositioner (static_cast<juce::Component&> (*this)) {}

void FloatPrecisionToggleButton::mouseDown (const juce::MouseEvent& e)
{
    // With Control and Command both held, the press never reaches juce::Button. Drag and up are
    // gated the same way, so the toggle sees none of that gesture.
    if (! isCtrlAndCommandDown (e.mods))
        juce::Button::mouseDown (e);
}

void FloatPrecisionToggleButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! isCtrlAndCommandDown (e.mods))
        juce::Button::mouseDrag (e);
}

void FloatPrecisionToggleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isCtrlAndCommandDown (e.mods))
        juce::Button::mouseUp (e);
}

// The sliders share one gate; a macro keeps the three classes identical.
#define TA_GATED_SLIDER_MOUSE(ClassName)                                 \
    void ClassName::mouseDown (const juce::MouseEvent& e)                \
    {                                                                    \
        if (! isCtrlAndCommandDown (e.mods))                             \
            juce::Slider::mouseDown (e);                                 \
    }                                                                    \
    void ClassName::mouseDrag (const juce::MouseEvent& e)                \
    {                                                                    \
        if (! isCtrlAndCommandDown (e.mods))                             \
            juce::Slider::mouseDrag (e);                                 \
    }                                                                    \
    void ClassName::mouseUp (const juce::MouseEvent& e)                  \
    {                                                                    \
        if (! isCtrlAndCommandDown (e.mods))                             \
            juce::Slider::mouseUp (e);                                   \
    }                                                                    \
    void ClassName::mouseDoubleClick (const juce::MouseEvent& e)         \
    {                                                                    \
        if (! isCtrlAndCommandDown (e.mods))                             \
            juce::Slider::mouseDoubleClick (e);                          \
    }

// A rotary control driven by vertical drags, with no text box.
FloatPrecisionMinimalSlider::FloatPrecisionMinimalSlider()
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      FloatPrecisionPositioner (static_cast<juce::Component&> (*this))
{
    setWantsKeyboardFocus (true);
}

// Delegates first, so the style and focus are set before the name. The name also becomes the
// accessibility title.
FloatPrecisionMinimalSlider::FloatPrecisionMinimalSlider (juce::String name) : FloatPrecisionMinimalSlider()
{
    setName (name);
    setTitle (name);
}

FloatPrecisionHorizontalSlider::FloatPrecisionHorizontalSlider()
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox),
      FloatPrecisionPositioner (static_cast<juce::Component&> (*this))
{
    setWantsKeyboardFocus (true);
}

FloatPrecisionVerticalSlider::FloatPrecisionVerticalSlider()
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox),
      FloatPrecisionPositioner (static_cast<juce::Component&> (*this))
{
    setWantsKeyboardFocus (true);
}

// Each expansion defines mouseDown, mouseDrag, mouseUp and mouseDoubleClick for one class. Double
// clicks are gated too, unlike the toggle, which leaves them to the framework.
TA_GATED_SLIDER_MOUSE (FloatPrecisionMinimalSlider)
TA_GATED_SLIDER_MOUSE (FloatPrecisionHorizontalSlider)
TA_GATED_SLIDER_MOUSE (FloatPrecisionVerticalSlider)

#undef TA_GATED_SLIDER_MOUSE
