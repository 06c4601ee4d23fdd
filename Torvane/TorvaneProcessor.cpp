#include "TorvaneProcessor.h"
#include "TorvaneEditor.h"

TorvaneProcessor::TorvaneProcessor()
    : TorvaneProcessorBase (createParameterLayout())
{
    pedalParameter = dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (PEDAL_ID.getParamID()));
}

ParameterList TorvaneProcessor::createProductParameters()
{
    auto list = TorvaneProcessorBase::createFamilyParameters();
    addAndConnectFloatParameter (list, MAIN_GAIN_ID, { 0.0f, 10.0f, 0.01f, 1.0f }, 6.3f);
    addAndConnectChoiceParameterWithName (list, CHANNEL_ID, "Channel", { "1", "2" }, 1);
    list.push_back (std::make_unique<juce::AudioParameterBool> (PEDAL_ID, "Pedal", true));
    return list;
}

juce::AudioProcessorValueTreeState::ParameterLayout TorvaneProcessor::createParameterLayout()
{
    // Built before any base exists.
    auto list = createProductParameters();
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (list.begin(), list.end());
    return layout;
}

int TorvaneProcessor::latencyForSampleRate (double r) noexcept
{
    const auto is = [r] (double rate) { return std::abs (r - rate) < 0.0001; };
    if (is (44100.0) || is (48000.0))
        return 3;
    if (is (176400.0) || is (192000.0))
        return 13;
    return 0;
}

juce::AudioProcessorEditor* TorvaneProcessor::createEditor()
{
    return new TorvaneEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TorvaneProcessor();
}
