#include "TorvaneEditor.h"

TorvaneEditor::TorvaneEditor (TorvaneProcessor& p)
    : juce::AudioProcessorEditor (p),
      torvaneProcessor (p),
      controls (p)
{
    addAndMakeVisible (controls);
    setResizable (true, false);
    setSize (520, 420);
}

void TorvaneEditor::resized()
{
    controls.setBounds (getLocalBounds());
}
