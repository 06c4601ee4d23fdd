#pragma once

#include <gtest/gtest.h>
#include <TorvaneProcessor.h>

namespace proctest
{
// The product processor with the family base's inner members in reach.
struct Probe : TorvaneProcessor
{
    using TorvaneProcessorBase::ampNode;
    using TorvaneProcessorBase::bpm;
    using TorvaneProcessorBase::cabNode;
    using TorvaneProcessorBase::channelConfigTimer;
    using TorvaneProcessorBase::gate;
    using TorvaneProcessorBase::gateHysteresisDb;
    using TorvaneProcessorBase::inputMeter;
    using TorvaneProcessorBase::inputNode;
    using TorvaneProcessorBase::isRewirePending;
    using TorvaneProcessorBase::outputMeter;
    using TorvaneProcessorBase::outputNode;
    using TorvaneProcessorBase::postGateMeter;
    using TorvaneProcessorBase::silenceSkipFlag;
    using TorvaneProcessorBase::vexaNode;
    using TorvaneProcessorBase::customIrBuffer;
    using TorvaneProcessorBase::customIrSampleRate;
    using TorvaneProcessorBase::customIrLock;

    juce::AudioProcessorGraph& innerGraph() { return getProcessorGraph()->graph; }

    // Node-id connection texts in the graph's own order.
    juce::StringArray connectionTexts()
    {
        juce::StringArray texts;
        for (const auto& c : innerGraph().getConnections())
            texts.add (juce::String ((int) c.source.nodeID.uid) + ":" + juce::String (c.source.channelIndex) + ">"
                       + juce::String ((int) c.destination.nodeID.uid) + ":" + juce::String (c.destination.channelIndex));
        return texts;
    }

    void setChannelCounts (int numInputs, int numOutputs)
    {
        BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));
        ASSERT_TRUE (setBusesLayout (layout)) << numInputs << " in, " << numOutputs << " out";
    }

    void setParameter (const juce::ParameterID& id, float plainValue)
    {
        auto* p = getParameterState().getParameter (id.getParamID());
        ASSERT_NE (p, nullptr) << id.getParamID();
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }
};

// Collects log lines while it exists; make it after the processor, which installs its own logger.
struct LogCapture : juce::Logger
{
    LogCapture() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (previous); }
    void logMessage (const juce::String& message) override { lines.add (message); }

    juce::StringArray lines;
    juce::Logger* const previous;
};

// Makes the processors created in its lifetime believe they run in the given wrapper.
struct ScopedWrapperType
{
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    ~ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

// Node ids in creation order: input, output, cabinet, speaker dynamics, amp.
enum NodeIds
{
    inputId = 1,
    outputId = 2,
    cabId = 3,
    vexaId = 4,
    ampId = 5
};
} // namespace proctest
