#pragma once

namespace TarvikAudio::UILoading
{
// What a loader component paints where its images are missing.
inline void drawGreyNotice (juce::Graphics& g, const juce::Component& component, const juce::String& text)
{
    g.setColour (juce::Colours::darkgrey.withAlpha (0.3f));
    g.fillRect (component.getLocalBounds());
    g.setColour (juce::Colours::white);
    g.drawText (text, component.getLocalBounds(), juce::Justification::centred, true);
}
} // namespace TarvikAudio::UILoading
