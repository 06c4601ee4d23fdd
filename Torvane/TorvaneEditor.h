#pragma once

#include "TorvaneProcessor.h"

// The product's editor window.
class TorvaneEditor : public juce::AudioProcessorEditor
{
public:
    explicit TorvaneEditor (TorvaneProcessor& processor);
    ~TorvaneEditor() override = default;

    void resized() override;

private:
    TorvaneProcessor& torvaneProcessor;
    juce::GenericAudioProcessorEditor controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvaneEditor)
};
