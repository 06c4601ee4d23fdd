#pragma once

namespace ta::ParameterKnobs
{
// A knob of the parameter editors (pitcher, panner, reverb): the centred label above it, a rotary
// knob with its editable value below. The knob's attachment already gave it the parameter's range,
// value text and reset value.
inline void addKnob (juce::Component& editor, juce::Label& label, juce::Slider& knob, const char* text, juce::LookAndFeel& lookAndFeel)
{
    editor.addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.attachToComponent (&knob, false);
    label.setLookAndFeel (&lookAndFeel);

    editor.addAndMakeVisible (knob);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
    knob.setLookAndFeel (&lookAndFeel);
}
} // namespace ta::ParameterKnobs
