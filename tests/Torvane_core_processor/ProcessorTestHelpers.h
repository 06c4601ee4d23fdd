#pragma once

#include <gtest/gtest.h>
#include <TorvaneProcessor.h>
#include "ProcessorProbe.h"
#include "TestLogCapture.h"

namespace proctest
{
// The product processor with the family base's inner members in reach.
struct Probe : ta::test::WithHostControls<TorvaneProcessor>
{
    using TorvaneProcessorBase::ampNode;
    using TorvaneProcessorBase::bpm;
    using TorvaneProcessorBase::cabNode;
    using TorvaneProcessorBase::chainPreparer;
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
    using TorvaneProcessorBase::offlineChainWaitMs;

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

};

using ta::test::LogCapture;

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
