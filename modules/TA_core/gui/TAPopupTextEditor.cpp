/*
 * Styles pop-up text fields. One helper applies the same four PopupColors entries to an editor or
 * a look-and-feel. The look-and-feel paints the field's background as a black rounded box.
 */
namespace
{
template <typename Target>
void applyPopupTextColours (Target& target, const PopupColors& c)
{
    target.setColour (juce::TextEditor::textColourId, c[3]);
    target.setColour (juce::TextEditor::highlightedTextColourId, c[3]);
    target.setColour (juce::TextEditor::backgroundColourId, c[4]);
    target.setColour (juce::TextEditor::highlightColourId, c[5]);
}
} // namespace

TAPopupTextEditor::TAPopupTextEditor (bool isPassword) : FloatPrecisionTextEditor ({}, 0)
{
    setIndents (0, 0);
    setJustification (juce::Justification::centred);
    if (isPassword)
        setPasswordCharacter (passwordBullet);
    // Caps the text at maxCharacters; the empty set of allowed characters accepts any character.
    setInputRestrictions (maxCharacters, {});
    applyPopupTextColours (*this, *colours);
}

TAPopupTextEditorLookAndFeel::TAPopupTextEditorLookAndFeel()
{
    applyPopupTextColours (*this, *colours);
}

void TAPopupTextEditorLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    g.setColour (juce::Colours::black);
    // The corner radius is 6% of the height, e.g. 2.4 for a field 40 high.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) editor.getWidth(), (float) editor.getHeight(), 0.06f * (float) editor.getHeight());
}
