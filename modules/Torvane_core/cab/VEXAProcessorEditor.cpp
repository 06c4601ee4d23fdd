// Builds three slider rows, each given a property id of the module's tree: drive from 0 to 30 dB,
// amount from 0 to 1 and output boost from -6 to 6 dB. The drive row's default of 20 matches
// defaultDriveDb, while the boost row's default of 0 differs from defaultOutBoostDb.
VEXAProcessorEditor::VEXAProcessorEditor (TarvikProcessorModuleBase& moduleToEdit)
    : TarvikProcessorModuleEditorBase (moduleToEdit)
{
    addLinearRow (driveLabel, driveSlider, { "Drive", VEXA1Processor::vexaDriveId, 0.0, 30.0, 0.01, 1.0, 20.0 }, lookAndFeel);
    addLinearRow (amountLabel, amountSlider,
                  { "Amount", VEXA1Processor::vexaAmountId, 0.0, 1.0, 0.01, 1.0, (double) VEXA1Processor::defaultAmount }, lookAndFeel);
    addLinearRow (outBoostLabel, outBoostSlider, { "Out Boost", VEXA1Processor::vexaOutBoostId, -6.0, 6.0, 0.1, 1.0, 0.0 }, lookAndFeel);

    setSize (400, 300);
    setResizable (true, true);
}

VEXAProcessorEditor::~VEXAProcessorEditor()
{
    releaseLookAndFeelOfChildren();
}

void VEXAProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void VEXAProcessorEditor::resized()
{
    // Rows are laid out again on every resize, so the resizable window keeps them filling its
    // width.
    layOutChildrenAsRows();
}
