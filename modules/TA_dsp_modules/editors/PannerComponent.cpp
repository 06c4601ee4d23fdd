/*
 * Edits one pan parameter with a rotary knob bound by a slider attachment and labelled "Pan"
 * above, on a 200 by 200 panel filled with the window background colour.
 */
namespace ta
{
PannerComponent::PannerComponent (TarvikProcessorModuleBase& moduleToEdit, juce::AudioParameterFloat& pan)
    : TarvikProcessorModuleEditorBase (moduleToEdit),
      panAttachment (pan, panKnob, nullptr)
{
    ParameterKnobs::addKnob (*this, panLabel, panKnob, "Pan", lookAndFeel);
    setSize (200, 200);
}

PannerComponent::~PannerComponent()
{
    releaseLookAndFeelOfChildren();
}

void PannerComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void PannerComponent::resized()
{
    // The knob is half the width and 110 px tall, centred.
    panKnob.setBounds (getLocalBounds().withSizeKeepingCentre (getWidth() / 2, 110));
}
} // namespace ta
