/*
 * Edits a pitch shifter's pitch and maximum delay with two rotary knobs and its window function
 * with a combo box. Each control is bound to its parameter by an attachment built in the
 * initialiser list. The attachments are declared after the widgets they bind, so each widget
 * already exists when its attachment is made.
 */
namespace ta
{
PitcherComponent::PitcherComponent (TarvikProcessorModuleBase& moduleToEdit, juce::AudioParameterFloat& pitch,
                                    juce::AudioParameterFloat& maxDelay, juce::AudioParameterChoice& windowFunction)
    : TarvikProcessorModuleEditorBase (moduleToEdit),
      pitchAttachment (pitch, pitchKnob, nullptr),
      maxDelayAttachment (maxDelay, maxDelayKnob, nullptr),
      windowFunctionAttachment (windowFunction, windowFunctionComboBox, nullptr)
{
    ParameterKnobs::addKnob (*this, pitchLabel, pitchKnob, "Pitch", lookAndFeel);
    ParameterKnobs::addKnob (*this, maxDelayLabel, maxDelayKnob, "Max Delay (ms)", lookAndFeel);

    addAndMakeVisible (windowFunctionLabel);
    windowFunctionLabel.setText ("Window Function", juce::dontSendNotification);
    windowFunctionLabel.setJustificationType (juce::Justification::centred);
    windowFunctionLabel.attachToComponent (&windowFunctionComboBox, false);
    windowFunctionLabel.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (windowFunctionComboBox);
    windowFunctionComboBox.setLookAndFeel (&lookAndFeel);

    // The attachment met an empty box, so the first selection is made here.
    windowFunctionComboBox.addItemList (windowFunction.choices, 1);
    // Item IDs start at 1 and choice indices start at 0, so index 2 selects ID 3.
    // dontSendNotification keeps the box from reporting this back as a user change.
    windowFunctionComboBox.setSelectedId (windowFunction.getIndex() + 1, juce::dontSendNotification);

    setSize (200, 200);
}

PitcherComponent::~PitcherComponent()
{
    releaseLookAndFeelOfChildren();
}

void PitcherComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void PitcherComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    auto area = getLocalBounds().withSizeKeepingCentre (w / 2, h / 2);
    // At 800 by 600 the centred area is 400 by 300 at (200, 150). The box takes its bottom 120 px,
    // the pitch knob takes the left 100 px of the rest, and the delay knob takes the remaining 300
    // by 180.
    windowFunctionComboBox.setBounds (area.removeFromBottom (juce::jmin (h / 2, 120)).withSizeKeepingCentre (140, 40));
    pitchKnob.setBounds (area.removeFromLeft (juce::jmin (w / 2, 100)).withSizeKeepingCentre (100, 100));
    maxDelayKnob.setBounds (area.withSizeKeepingCentre (100, 100));
}
} // namespace ta
