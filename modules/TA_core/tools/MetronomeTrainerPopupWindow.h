#pragma once

// The speed trainer: on/off, then "INCREASE SPEED BY" n "BPM EVERY" m "BAR(S)".
class MetronomeTrainerPopupWindow : public TAPopupWindow
{
public:
    MetronomeTrainerPopupWindow();

    void addComponents() override;
    void placeComponents() override;

    // The numbers are usable only while the trainer is on.
    void refreshLook();

    std::function<void (int)> jumpValueChanged = [] (int) {};
    std::function<void (int)> intervalValueChanged = [] (int) {};
    std::function<void (bool)> isOnValueChanged = [] (bool) {};

    MetronomeTrainerTickToggleButton tickToggle;
    FloatPrecisionMinimalSlider jumpSlider { "jumpSlider" };
    FloatPrecisionMinimalSlider intervalSlider { "intervalSlider" };
};
