#pragma once

// Lets a component be placed with float bounds. The component gets the smallest whole-pixel
// rectangle that holds the float one; the sub-pixel remainder and the float size are kept in
// localFloatBounds so the widget can draw exactly where the float layout put it.
class FloatPrecisionPositioner
{
public:
    explicit FloatPrecisionPositioner (juce::Component& componentToPosition) : owner (componentToPosition) {}
    virtual ~FloatPrecisionPositioner() = default;

    // Also runs the owner's resized() every time: a pure sub-pixel move keeps the whole-pixel
    // size, so the framework would not lay the children out again.
    virtual void setBoundsFloat (float x, float y, float width, float height);

    // x and y: sub-pixel offsets inside the whole-pixel bounds (within [-1, 1]); the float size.
    juce::Rectangle<float> localFloatBounds;

protected:
    juce::Component& owner;
};

// The modifier gate of the kit's toggles and sliders: Control and Command held together.
inline bool isCtrlAndCommandDown (const juce::ModifierKeys& mods) noexcept
{
    return mods.testFlags (juce::ModifierKeys::ctrlModifier) && mods.testFlags (juce::ModifierKeys::commandModifier);
}
