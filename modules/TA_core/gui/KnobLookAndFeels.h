#pragma once

// Vector rotary looks: an outline ring, a dot at the value and a thin arc.
namespace ta::knobs
{
struct RotaryGeometry
{
    float radius, outerRadius, dotRadius, dotDistance;
};

// r = min(width/2, height/2) (integer halves) - 5; R = r + 1.5; dot radius 0.25 r.
// Karrow: dot at R - 0.35 r; generic: at f R, f from 0.5 (r = 20) to 0.9 (r = 60).
RotaryGeometry karrowGeometry (int width, int height);
RotaryGeometry genericGeometry (int width, int height);
} // namespace ta::knobs

// Arc from the value to the middle of the range.
class KarrowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit KarrowLookAndFeel (Colors palette);
    ~KarrowLookAndFeel() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

// Arc from the start of the range to the value.
class GenericKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit GenericKnobLookAndFeel (Colors palette);
    ~GenericKnobLookAndFeel() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};
