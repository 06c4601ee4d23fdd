/*
 * Declares helpers that each append one newly made parameter to a ParameterList, with the list
 * owning it from then on. A class level calls them in the order it wants its parameters listed.
 */
#pragma once

// Each class level declares its own parameters into one list; the product moves the whole
// list into its parameter layout.
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

namespace TarvikAudio::Core
{
// "Gate-Threshold" -> "Gate Threshold"
juce::String parameterNameFromId (const juce::ParameterID& id);
} // namespace TarvikAudio::Core

void addAndConnectFloatParameter (ParameterList& list,
                                  const juce::ParameterID& id,
                                  juce::NormalisableRange<float> range,
                                  float defaultValue);

void addAndConnectBoolParameter (ParameterList& list, const juce::ParameterID& id, bool defaultValue);

// defaultIndex counts from zero into choices.
void addAndConnectChoiceParameter (ParameterList& list,
                                   const juce::ParameterID& id,
                                   const juce::StringArray& choices,
                                   int defaultIndex);

void addAndConnectChoiceParameterWithName (ParameterList& list,
                                           const juce::ParameterID& id,
                                           juce::String name,
                                           const juce::StringArray& choices,
                                           int defaultIndex);

// label is the unit text; textForTrue and textForFalse replace the on and off text the parameter
// reports for its value.
void addAndConnectBoolParameterWithCustomNames (ParameterList& list,
                                                const juce::ParameterID& id,
                                                juce::StringRef name,
                                                bool defaultValue,
                                                juce::String label,
                                                juce::String textForTrue,
                                                juce::String textForFalse);
