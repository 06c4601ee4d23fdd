CabProcessorEditor::CabProcessorEditor (TarvikProcessorModuleBase& module)
    : juce::AudioProcessorEditor (module)
{
    if (auto* cab = dynamic_cast<CabProcessor*> (&module))
        moduleTree = cab->getModuleTree();

    addAndMakeVisible (trimLabel);

    trimSlider.setRange (-12.0, 12.0, 0.1);
    trimSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 20);
    trimSlider.setDoubleClickReturnValue (true, (double) CabProcessor::defaultTrimDb, juce::ModifierKeys::altModifier);
    trimSlider.getValueObject().referTo (moduleTree.getPropertyAsValue (CabProcessor::convolutionOutId, nullptr));
    addAndMakeVisible (trimSlider);

    setResizable (true, false);
    setSize (400, 300);
}

CabProcessorEditor::~CabProcessorEditor() = default;

void CabProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void CabProcessorEditor::resized()
{
    auto area = getLocalBounds().reduced (10);
    trimLabel.setBounds (area.removeFromTop (24));
    trimSlider.setBounds (area.removeFromTop (30));
}
