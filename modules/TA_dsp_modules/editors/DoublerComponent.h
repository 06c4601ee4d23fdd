#pragma once

namespace ta
{
// Developer editor of a doubler module (the module itself ships with other products of the maker):
// left and right pitch, delay and pan, the modulation section along the bottom, the all-pass stage,
// wet and dry gains and the window function, all bound to the module's tree, plus "Amount" and
// "Depth", attached to two float parameters of the module. Six knobs only show what the module
// sets itself.
class DoublerComponent : public TarvikProcessorModuleEditorBase
{
public:
    DoublerComponent (TarvikProcessorModuleBase& module, juce::AudioParameterFloat& amount, juce::AudioParameterFloat& depth);
    ~DoublerComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void addTreeKnob (juce::Label&, juce::Slider&, const TreeSliderRow&);
    void addTreeToggle (juce::Label&, juce::ToggleButton&, const char* text, const juce::Identifier& property);
    void addParameterKnob (juce::Label&, juce::Slider&, const char* text);

    juce::Label pitchLeftLabel;
    juce::Slider pitchLeftKnob;
    juce::Label pitchRightLabel;
    juce::Slider pitchRightKnob;
    juce::Label pitchMaxLabel;
    juce::Slider pitchMaxKnob;
    juce::Label bypassPitchersLabel;
    juce::ToggleButton bypassPitchersToggle;

    juce::Label delayRampTimeLabel;
    juce::Slider delayRampTimeKnob;
    juce::Label delayLeftLabel;
    juce::Slider delayLeftKnob;
    juce::Label delayRightLabel;
    juce::Slider delayRightKnob;

    juce::Label modDepthLabel;
    juce::Slider modDepthKnob;
    juce::Label modStartLabel;
    juce::Slider modStartKnob;
    juce::Label modMaxLabel;
    juce::Slider modMaxKnob;
    juce::Label modMaxDelayLabel;
    juce::Slider modMaxDelayKnob;
    juce::Label modLfoFreqLabel;
    juce::Slider modLfoFreqKnob;
    juce::Label bypassModulatorsLabel;
    juce::ToggleButton bypassModulatorsToggle;

    juce::Label panLeftLabel;
    juce::Slider panLeftKnob;
    juce::Label panRightLabel;
    juce::Slider panRightKnob;
    juce::Label muteLeftLabel;
    juce::ToggleButton muteLeftToggle;
    juce::Label muteLeftHalfLabel;
    juce::ToggleButton muteLeftHalfToggle;
    juce::Label muteRightLabel;
    juce::ToggleButton muteRightToggle;
    juce::Label muteRightHalfLabel;
    juce::ToggleButton muteRightHalfToggle;

    juce::Label wetTrimLabel;
    juce::Slider wetTrimKnob;
    juce::Label wetGainLabel;
    juce::Slider wetGainKnob;
    juce::Label dryGainLabel;
    juce::Slider dryGainKnob;

    juce::Label amountLabel;
    juce::Slider amountKnob;
    juce::SliderParameterAttachment amountAttachment;
    juce::Label depthLabel;
    juce::Slider depthKnob;
    juce::SliderParameterAttachment depthAttachment;

    juce::Label polarityLabel;
    juce::ToggleButton polarityToggle;
    juce::Label allPassFreqLabel;
    juce::Slider allPassFreqKnob;
    juce::Label bypassAllPassLabel;
    juce::ToggleButton bypassAllPassToggle;

    juce::Label windowLabel;
    juce::ComboBox windowComboBox;

    juce::LookAndFeel_V4 lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoublerComponent)
};
} // namespace ta
