// Builds the amp module's developer editor: three rows, each bound by identifier to a trim
// property of the module's tree and ranging over -6 to 6 in the float-precision step, sharing one
// member look-and-feel; resizing stacks them as rows.
AmpProcessorEditor::AmpProcessorEditor (TarvikProcessorModuleBase& moduleToEdit)
    : TarvikProcessorModuleEditorBase (moduleToEdit)
{
    // The trims' grid is the single-precision step the amp configuration stores them with.
    constexpr double step = (double) 0.1f;

    addLinearRow (clipperInLabel, clipperInSlider, { "Clipper Input", AmpProcessor::ampClipperInId, -6.0, 6.0, step, 1.0, 0.0 }, lookAndFeel);
    addLinearRow (clipperOutLabel, clipperOutSlider, { "Clipper Output", AmpProcessor::ampClipperOutId, -6.0, 6.0, step, 1.0, 0.0 }, lookAndFeel);
    addLinearRow (dspOutLabel, dspOutSlider, { "Amp Output", AmpProcessor::ampDspOutId, -6.0, 6.0, step, 1.0, 0.0 }, lookAndFeel);

    setSize (400, 300);
    setResizable (true, true);
}

AmpProcessorEditor::~AmpProcessorEditor()
{
    // The rows were handed the member lookAndFeel, which is destroyed with the editor's members
    // once this body ends.
    releaseLookAndFeelOfChildren();
}

void AmpProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void AmpProcessorEditor::resized()
{
    layOutChildrenAsRows();
}
