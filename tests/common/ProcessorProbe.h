#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace ta::test
{
// What a host does to a processor in the tests: pick a bus layout, move a parameter.
template <typename Processor>
struct WithHostControls : Processor
{
    void setChannelCounts (int numInputs, int numOutputs)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));
        ASSERT_TRUE (this->setBusesLayout (layout)) << numInputs << " in, " << numOutputs << " out";
    }

    void setParameter (const juce::ParameterID& id, float plainValue)
    {
        auto* p = this->getParameterState().getParameter (id.getParamID());
        ASSERT_NE (p, nullptr) << id.getParamID();
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }
};
} // namespace ta::test
