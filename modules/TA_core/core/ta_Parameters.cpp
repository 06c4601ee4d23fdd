/*
 * Builds host parameters into a ParameterList that the caller owns, deriving each display name
 * from the parameter ID unless a name is given. Every helper only constructs one new parameter and
 * appends it, so the list keeps them in the order of the calls and holds them until the product
 * moves the whole list into its layout. None of the helpers checks for duplicate IDs or registers
 * listeners.
 */
namespace TarvikAudio::Core
{
juce::String parameterNameFromId (const juce::ParameterID& id)
{
    // Only hyphens change, one for one: "Input-Volume" becomes "Input Volume". The ID's version
    // number plays no part in the name.
    return id.getParamID().replaceCharacters ("-", " ");
}
} // namespace TarvikAudio::Core

using TarvikAudio::Core::parameterNameFromId;

void addAndConnectFloatParameter (ParameterList& list,
                                  const juce::ParameterID& id,
                                  juce::NormalisableRange<float> range,
                                  float defaultValue)
{
    // The default is passed through as given, in the range's own units rather than normalised 0 to
    // 1.
    list.push_back (std::make_unique<juce::AudioParameterFloat> (id, parameterNameFromId (id), range, defaultValue));
}

void addAndConnectBoolParameter (ParameterList& list, const juce::ParameterID& id, bool defaultValue)
{
    list.push_back (std::make_unique<juce::AudioParameterBool> (id, parameterNameFromId (id), defaultValue));
}

void addAndConnectChoiceParameter (ParameterList& list,
                                   const juce::ParameterID& id,
                                   const juce::StringArray& choices,
                                   int defaultIndex)
{
    list.push_back (std::make_unique<juce::AudioParameterChoice> (id, parameterNameFromId (id), choices, defaultIndex));
}

void addAndConnectChoiceParameterWithName (ParameterList& list,
                                           const juce::ParameterID& id,
                                           juce::String name,
                                           const juce::StringArray& choices,
                                           int defaultIndex)
{
    // The name is used as given; the ID is not consulted for it.
    list.push_back (std::make_unique<juce::AudioParameterChoice> (id, name, choices, defaultIndex));
}

void addAndConnectBoolParameterWithCustomNames (ParameterList& list,
                                                const juce::ParameterID& id,
                                                juce::StringRef name,
                                                bool defaultValue,
                                                juce::String label,
                                                juce::String textForTrue,
                                                juce::String textForFalse)
{
    // Both texts are captured by value, so the parameter can still turn its value into text after
    // the caller's strings are gone. The int argument, the maximum string length, is ignored, so
    // the full text is returned whatever length is asked for.
    auto attributes = juce::AudioParameterBoolAttributes()
                          .withLabel (label)
                          .withStringFromValueFunction ([textForTrue, textForFalse] (bool value, int)
                                                        { return value ? textForTrue : textForFalse; });
    // The label set in the attributes stays attached to this parameter and is the only place it is
    // stored.
    list.push_back (std::make_unique<juce::AudioParameterBool> (id, juce::String (name), defaultValue, attributes));
}
