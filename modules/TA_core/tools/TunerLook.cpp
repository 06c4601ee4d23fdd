// Sets all four palette entries to one warm grey, loads the digital font, and draws text-editor
// backgrounds except the pitch value editor's.
TunerColors::TunerColors()
{
    entries.fill (juce::Colour (178, 166, 145));
}

TunerFonts::TunerFonts()
{
    entries = { ta::fonts::makeEmbeddedFont ("tuner_digital_font_ttf") };
}

void TunerLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The match is by component name, so the editor must carry exactly pitchValueEditorName.
    if (editor.getName() == pitchValueEditorName)
        return;

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 0.06f * (float) height);
}
