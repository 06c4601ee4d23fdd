/*
 * Shared helpers for the graph tests. TestModule is a stereo-in, stereo-out module whose name, raw
 * state bytes and bus limits are set per instance. makeTestModuleMap registers four such modules
 * plus the graph's own audio input and output processors under fixed ids. RecordingListener turns
 * each graph notification into a line of text, and connection builds a connection from plain
 * integers. Modules count how many were built and how often their state was loaded, so tests can
 * check what a restore built and read.
 */
#pragma once

#include <wrenfield_processorgraph/wrenfield_processorgraph.h>
#include <BareProcessor.h>

namespace graphtest
{
// A module with a name, a byte state and a configurable number of buses it will take or give up.
class TestModule : public ta::test::BareProcessor
{
public:
    explicit TestModule (juce::String moduleName, int maxBusesPerSide = 1, int minBusesPerSide = 1)
        : BareProcessor (BusesProperties()
                             .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          name (std::move (moduleName)),
          maxBuses (maxBusesPerSide),
          minBuses (minBusesPerSide)
    {
        // Static count shared by all instances and never reset; tests read it before and after an
        // action and compare the difference.
        ++numCreated;
    }

    const juce::String getName() const override { return name; }

    void getStateInformation (juce::MemoryBlock& block) override { block = state; }
    void setStateInformation (const void* data, int size) override
    {
        // A negative size is clamped to zero, so the block becomes empty instead of taking a huge
        // wrapped size_t length.
        state = juce::MemoryBlock (data, (size_t) juce::jmax (0, size));
        ++numStateLoads;
    }

    // With the defaults (1, 1) a module keeps exactly one bus per side; "C" (3, 1) can grow to
    // three buses, and "D" (1, 0) can drop to none.
    bool canAddBus (bool isInput) const override { return getBusCount (isInput) < maxBuses; }
    bool canRemoveBus (bool isInput) const override { return getBusCount (isInput) > minBuses; }

    juce::MemoryBlock state;
    int numStateLoads = 0;
    inline static int numCreated = 0;

private:
    const juce::String name;
    const int maxBuses, minBuses;
};

// Ids 0 "A", 1 "B", 2 "C" (up to three buses each way), 3 "D" (all buses removable),
// 4 and 5 the graph's own audio input and output.
inline Wrenfield::ModuleFactory::ModuleMap makeTestModuleMap()
{
    using IO = juce::AudioProcessorGraph::AudioGraphIOProcessor;
    Wrenfield::ModuleFactory::ModuleMap map;
    map[0] = [] { return std::make_unique<TestModule> ("A"); };
    map[1] = [] { return std::make_unique<TestModule> ("B"); };
    map[2] = [] { return std::make_unique<TestModule> ("C", 3); };
    map[3] = [] { return std::make_unique<TestModule> ("D", 1, 0); };
    map[4] = [] { return std::make_unique<IO> (IO::audioInputNode); };
    map[5] = [] { return std::make_unique<IO> (IO::audioOutputNode); };
    return map;
}

// Records every notification in order, as text.
struct RecordingListener : Wrenfield::ProcessorGraph::Listener
{
    static juce::String text (const juce::AudioProcessorGraph::Connection& c)
    {
        // Gives "src:ch>dst:ch", e.g. node 1 channel 0 into node 2 channel 0 is "1:0>2:0"; tests
        // compare call lists against this text.
        return juce::String ((int) c.source.nodeID.uid) + ":" + juce::String (c.source.channelIndex) + ">"
             + juce::String ((int) c.destination.nodeID.uid) + ":" + juce::String (c.destination.channelIndex);
    }

    void nodeAdded (juce::AudioProcessorGraph::NodeID id) override { calls.add ("nodeAdded " + juce::String ((int) id.uid)); }
    void nodeRemoved (juce::AudioProcessorGraph::NodeID id) override { calls.add ("nodeRemoved " + juce::String ((int) id.uid)); }
    void connectionAdded (const juce::AudioProcessorGraph::Connection& c) override { calls.add ("connectionAdded " + text (c)); }
    void connectionRemoved (const juce::AudioProcessorGraph::Connection& c) override { calls.add ("connectionRemoved " + text (c)); }
    void graphIsAboutToBeCleared() override { calls.add ("cleared"); }

    juce::StringArray calls;
};

inline juce::AudioProcessorGraph::Connection connection (int src, int srcCh, int dst, int dstCh)
{
    using NodeID = juce::AudioProcessorGraph::NodeID;
    return { { NodeID ((juce::uint32) src), srcCh }, { NodeID ((juce::uint32) dst), dstCh } };
}
} // namespace graphtest
