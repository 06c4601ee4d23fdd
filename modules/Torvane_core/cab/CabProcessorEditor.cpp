// Builds the cabinet module's developer editor, with one slider row bound to the module's
// "convolutionOut" trim in dB (from -12 to 12, in 0.1 steps, defaulting to 5 dB), in a resizable
// window whose children are laid out as rows.
CabProcessorEditor::CabProcessorEditor (TarvikProcessorModuleBase& moduleToEdit)
    : TarvikProcessorModuleEditorBase (moduleToEdit)
{
    addLinearRow (trimLabel, trimSlider,
                  { "Convolution Out", CabProcessor::convolutionOutId, -12.0, 12.0, 0.1, 1.0, (double) CabProcessor::defaultTrimDb },
                  lookAndFeel);

    setSize (400, 300);
    setResizable (true, true);
}

CabProcessorEditor::~CabProcessorEditor()
{
    releaseLookAndFeelOfChildren();
}

void CabProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void CabProcessorEditor::resized()
{
    layOutChildrenAsRows();
}
