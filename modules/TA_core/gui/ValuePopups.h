#pragma once

namespace ta::valuepopup
{
// The value cut towards minus infinity at numDecimals places (6.37 -> "6.3", -3.41 -> "-3.5").
// A value stored a hair below its decimal (float steps such as -6.1 held as -6.0999999) still
// reads as itself: the cut allows a thousandth of the last place.
juce::String formatValue (float value, int numDecimals);

constexpr int showDelayMs = 1000;
constexpr int hideDelayMs = 400;
} // namespace ta::valuepopup

// The small box that shows a control's value above it.
class TASliderValueLabel : public FloatPrecisionComponent, public juce::Timer
{
public:
    TASliderValueLabel (juce::Colour textColour, juce::Colour backgroundColour, juce::Colour borderColour, float fontScale);

    virtual void setValue (float value);
    void timerCallback() override;
    void paint (juce::Graphics& g) override;

    // Starts the 400 ms hide and marks it pending: a mouse exit then leaves the box up.
    void startPendingHide();
    // A drag or a value change cancels a pending hide.
    void cancelPendingHide();

    std::function<juce::String (float value, int numDecimals)> valueFormatter;
    juce::String valueText;
    juce::String suffix;
    bool hidePending = false;
    bool drawBorder = true;
    float labelWidth = 1.0f, labelHeight = 1.0f, labelGap = 1.0f;
    float valueScale = 1.0f;
    bool trimTrailingZero = true;
    int numDecimals = 2;
    float fontScale;

private:
    juce::SharedResourcePointer<TAFonts> fonts;
    juce::SharedResourcePointer<TAColors> colours;

public:
    juce::Colour textColour, backgroundColour, borderColour;
};

// A rotary slider that drives a value box owned by its owner.
class TAPopupLabelKnob : public FloatPrecisionRotarySlider, public juce::Timer
{
public:
    TAPopupLabelKnob();
    explicit TAPopupLabelKnob (juce::String name);
    ~TAPopupLabelKnob() override;

    virtual void placeValueLabel();
    void timerCallback() override;
    virtual void updateValueLabel();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    static inline bool shouldDisplayPopupLabels = true;

    std::function<void()> additionalOnMouseDown = [] {};
    std::function<void()> onValueChangeExtra = [] {};
    float labelXRatio = 0.44f;
    float labelYRatio = 0.12f;
    TASliderValueLabel* valueLabel = nullptr;

private:
    void setValueChangeLambda();
};

// A horizontal slider that drives a value box owned by its owner.
class PopupLabelSlider : public FloatPrecisionHorizontalSlider, public juce::Timer
{
public:
    PopupLabelSlider();
    ~PopupLabelSlider() override;

    virtual void placeValueLabel();
    void timerCallback() override;
    virtual void updateValueLabel();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    static inline bool shouldDisplayPopupLabels = true;

    std::function<void()> additionalOnMouseDown = [] {};
    float labelXRatio = 0.0f;
    float labelYRatio = 0.0f;

protected:
    juce::SharedResourcePointer<TAColors> taColours;

public:
    TASliderValueLabel* valueLabel = nullptr;

private:
    void setValueChangeLambda();
};

// Gives an existing slider a value box (created and owned here) by listening to its mouse
// events, its bounds and its value changes.
class PopupLabelAttachment : public juce::MouseListener, public juce::Timer, public juce::ComponentListener
{
public:
    explicit PopupLabelAttachment (juce::Slider& sliderToAttach);
    ~PopupLabelAttachment() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void timerCallback() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    virtual void positionLabel();
    virtual void updateLabel();

    TASliderValueLabel* getLabel() const noexcept { return label.get(); }

    static inline bool globalPopupLabelsEnabled = true;

    std::function<void (float&, float&, float&)> onResizeCallback;
    float labelXRatio = 0.44f;
    float labelYRatio = 0.12f;
    float labelWidth = 60.0f, labelHeight = 25.0f, labelGap = 5.0f;

private:
    void initLabel();

    juce::Slider& slider;
    std::unique_ptr<TASliderValueLabel> label;
    std::function<void()> previousOnValueChange;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
