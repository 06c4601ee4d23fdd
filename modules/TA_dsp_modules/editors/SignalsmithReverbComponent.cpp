/*
 * Edits a reverb's wet and maximum wet parameters with two rotary knobs, each bound by a slider
 * attachment. The knobs are stacked in the top and bottom halves of a 200 by 400 panel.
 */
namespace ta
{
SignalsmithReverbComponent::SignalsmithReverbComponent (TarvikProcessorModuleBase& moduleToEdit, juce::AudioParameterFloat& wet,
                                                        juce::AudioParameterFloat& maxWet)
    : TarvikProcessorModuleEditorBase (moduleToEdit),
      wetAttachment (wet, wetKnob, nullptr),
      maxWetAttachment (maxWet, maxWetKnob, nullptr)
{
    ParameterKnobs::addKnob (*this, wetLabel, wetKnob, "Wet", lookAndFeel);
    ParameterKnobs::addKnob (*this, maxWetLabel, maxWetKnob, "Max Wet", lookAndFeel);
    setSize (200, 400);
}

SignalsmithReverbComponent::~SignalsmithReverbComponent()
{
    releaseLookAndFeelOfChildren();
}

void SignalsmithReverbComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void SignalsmithReverbComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    auto area = getLocalBounds();
    // jmin (h, h / 2) is h / 2 for any non-negative height. At 200 by 400 each half is 200 by 200
    // and holds a 100 by 110 knob.
    wetKnob.setBounds (area.removeFromTop (juce::jmin (h, h / 2)).withSizeKeepingCentre (w / 2, 110));
    maxWetKnob.setBounds (area.withSizeKeepingCentre (w / 2, 110));
}
} // namespace ta
