#pragma once

// The tuner's reference-pitch control: an invisible vertical drag area carrying a digital value
// label ("440 Hz") and a pair of up and down arrows. A double click opens the label's editor for a
// typed value.

// One of the two arrows beside the value.
class FineTuneUpDownButton : public FloatPrecisionTextButton
{
public:
    explicit FineTuneUpDownButton (bool isUpButton);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void mouseDown (const juce::MouseEvent& e) override;

    // Runs first on every press.
    std::function<void()> additionalOnMouseDown = [] {};

    const bool isUp;
    juce::Image normalImage, hoverImage, downImage;
};

// A float-bounds vertical slider with the tuner's keys: with no modifier held, Delete returns to
// the double-click value, Home and End go to the ends, Page Up and Page Down step by the interval
// (each notifying synchronously). The framework's own key handling runs first.
class FineTuneSlider : public FloatPrecisionVerticalSlider
{
public:
    bool keyPressed (const juce::KeyPress& key) override;
};

class FineTuneSliderExtended : public FineTuneSlider
{
public:
    FineTuneSliderExtended();

    // Label text := the whole number followed by " Hz", without notification.
    void setValueLabelValue (int value);

    void valueChanged() override;
    void mouseDoubleClick (const juce::MouseEvent&) override { onDoubleClick(); }
    void paint (juce::Graphics&) override {}
    void resized() override;

    // After every value change, once the label shows the new value.
    std::function<void()> onValueChangeExtra = [] {};
    // Opens the label's editor.
    std::function<void()> onDoubleClick = [] {};

    juce::SharedResourcePointer<TunerFonts> fonts;
    juce::SharedResourcePointer<TunerColors> colours;
    FineTuneUpDownButton upButton { true };
    FineTuneUpDownButton downButton { false };
    CendraLabel valueLabel { "fineTuneValueLabel", "_ Hz", juce::Justification::left };

private:
    void openValueEditor();
    void takeTypedValue();
};
