/*
 * Checks how the processor wires its inner graph of input, amp, cabinet, speaker-dynamics and
 * output nodes for each host channel count and mono-input setting, how node positions are laid out
 * and when bus layouts are requested. The channel-configuration timer is driven by calling its
 * callback directly. A layout or mono-mode change made on the message thread, on another thread or
 * while the callback lock is held must leave the graph alone until a tick finds the lock free.
 * Expected connections are written as texts and sorted into the graph's order before comparing.
 */
#include "ProcessorTestHelpers.h"
#include <BareProcessor.h>
#include <thread>

namespace
{
using proctest::LogCapture;
using proctest::Probe;
using CC = TarvikProcessorBase::ChannelConfig;
using NodeID = juce::AudioProcessorGraph::NodeID;

// Expected connections in the graph's order (source node, destination node, channels).
juce::StringArray sorted (juce::StringArray texts)
{
    // Each "a:b>c:d" text becomes {source node, destination node, source channel, destination
    // channel}, so tuple order sorts by node pairs first; "5:1>3:1" becomes {5,3,1,1} and sorts
    // after "5:0>3:0" at {5,3,0,0}. The texts are then rebuilt in their original form.
    std::vector<std::array<int, 4>> parsed;
    for (const auto& t : texts)
    {
        // Turning '>' into ':' leaves four colon-separated fields.
        auto parts = juce::StringArray::fromTokens (t.replaceCharacter ('>', ':'), ":", {});
        parsed.push_back ({ parts[0].getIntValue(), parts[2].getIntValue(), parts[1].getIntValue(), parts[3].getIntValue() });
    }
    std::sort (parsed.begin(), parsed.end());
    juce::StringArray result;
    for (const auto& c : parsed)
        result.add (juce::String (c[0]) + ":" + juce::String (c[2]) + ">" + juce::String (c[1]) + ":" + juce::String (c[3]));
    return result;
}

// input 1, amp 5, cabinet 3, speaker dynamics 4, output 2
const juce::StringArray monoChain { "1:0>5:0", "5:0>3:0", "3:0>4:0", "4:0>2:0" };
// The single chain's last node feeds both output channels.
const juce::StringArray monoToStereoChain { "1:0>5:0", "5:0>3:0", "3:0>4:0", "4:0>2:0", "4:0>2:1" };
// Two parallel paths, channel 0 and channel 1, through every node.
const juce::StringArray stereoChain { "1:0>5:0", "1:1>5:1", "5:0>3:0", "5:1>3:1", "3:0>4:0", "3:1>4:1", "4:0>2:0", "4:1>2:1" };

// One host layout and mono setting with what the wiring must produce: the configuration, the
// connections, the inner graph's input channel count and the amp's and cabinet's channel counts.
struct WiringCase
{
    int ins, outs;
    bool mono;
    CC config;
    int graphInputs;
    juce::StringArray connections;
    int moduleIns, moduleOuts; // amp and cabinet layouts
};

TEST (Wiring, ConnectionsPerChannelConfiguration)
{
    // Two inputs with mono on still give MonoToStereo and a one-input graph. With no inputs the
    // configuration reads Stereo yet the mono chain is laid out; the graph keeps one input only
    // while mono is on, and with it off the modules get zero inputs and one output.
    const WiringCase cases[] = {
        { 1, 1, true, CC::Mono, 1, monoChain, 1, 1 },
        { 1, 1, false, CC::Mono, 1, monoChain, 1, 1 },
        { 1, 2, true, CC::MonoToStereo, 1, monoToStereoChain, 1, 1 },
        { 1, 2, false, CC::MonoToStereo, 1, monoToStereoChain, 1, 1 },
        { 2, 2, true, CC::MonoToStereo, 1, monoToStereoChain, 1, 1 },
        { 2, 2, false, CC::Stereo, 2, stereoChain, 2, 2 },
        { 0, 2, true, CC::Stereo, 1, monoChain, 1, 1 },
        { 0, 2, false, CC::Stereo, 0, monoChain, 0, 1 },
    };

    for (const auto& c : cases)
    {
        Probe p;
        p.setChannelCounts (c.ins, c.outs);
        p.setMonoOn (c.mono);
        // Without inputs the mode changes no configuration, so nothing has rewired yet.
        p.updateNodeChannelsAndConnections();
        const auto what = juce::String (c.ins) + " in, " + juce::String (c.outs) + " out, mono " + (c.mono ? "on" : "off");

        EXPECT_EQ (p.getChannelConfig(), c.config) << what;
        EXPECT_EQ (p.connectionTexts(), sorted (c.connections)) << what;
        EXPECT_EQ (p.innerGraph().getTotalNumInputChannels(), c.graphInputs) << what;
        EXPECT_EQ (p.innerGraph().getTotalNumOutputChannels(), c.outs) << what;

        // The amp and the cabinet must both carry the layout the case names.
        for (auto* module : { (juce::AudioProcessor*) p.getAmpProcessor(), (juce::AudioProcessor*) p.getCabProcessor() })
        {
            EXPECT_EQ (module->getTotalNumInputChannels(), c.moduleIns) << what << " " << module->getName();
            EXPECT_EQ (module->getTotalNumOutputChannels(), c.moduleOuts) << what << " " << module->getName();
        }

        // Rewiring again leaves the same connections.
        const auto before = p.connectionTexts();
        p.updateNodeChannelsAndConnections();
        EXPECT_EQ (p.connectionTexts(), before) << what;
    }
}

TEST (Wiring, ChainIsLaidOutVertically)
{
    for (auto mono : { true, false })
    {
        Probe p;
        p.setMonoOn (mono);
        // Listed in signal order, not node-id order, because positions follow the chain.
        const int chain[] = { proctest::inputId, proctest::ampId, proctest::cabId, proctest::vexaId, proctest::outputId };
        for (int k = 0; k < 5; ++k)
        {
            const auto position = p.getProcessorGraph()->getNodePosition (NodeID ((juce::uint32) chain[k]));
            EXPECT_DOUBLE_EQ (position.x, 0.5) << k;
            // y steps by 0.9 / 5 from 0.1: input 0.1, amp 0.28, cabinet 0.46, speaker dynamics
            // 0.64, output 0.82.
            EXPECT_NEAR (position.y, 0.1 + k * 0.9 / 5.0, 1e-12) << k;
        }
    }
}

TEST (Wiring, DistributingAGraphWithoutConnectionsPlacesOnlyItsFirstNode)
{
    Probe p;
    auto& graph = p.innerGraph();
    // With every connection removed and every y set to the marker 0.77, any node left unplaced
    // still shows the marker.
    for (const auto& c : graph.getConnections())
        graph.removeConnection (c);
    for (auto* node : graph.getNodes())
        node->properties.set ("y", 0.77);

    GraphPanelHelpers::distributeNodesVertically (graph);
    // Node 1 gets the first position; nodes 2 to 5 keep the marker, since no connection leads to
    // them.
    EXPECT_DOUBLE_EQ ((double) graph.getNodeForId (NodeID (1))->properties["y"], 0.1);
    for (juce::uint32 id = 2; id <= 5; ++id)
        EXPECT_DOUBLE_EQ ((double) graph.getNodeForId (NodeID (id))->properties["y"], 0.77) << (int) id;
}

TEST (Wiring, DistributingStopsAtACycle)
{
    Probe p;
    auto& graph = p.innerGraph();
    // Feed the speaker-dynamics module back into the amp: the chain must still end.
    graph.addConnection ({ { NodeID (4), 0 }, { NodeID (5), 0 } });
    // The feedback edge from 4 to 5 forms a cycle; the test passes only if this call returns.
    GraphPanelHelpers::distributeNodesVertically (graph);
    EXPECT_DOUBLE_EQ ((double) graph.getNodeForId (NodeID (1))->properties["y"], 0.1);
}

// A module that counts how often its channel layout really changes.
struct LayoutSpy : ta::test::BareProcessor
{
    // Builds the given number of input/output bus pairs, all stereo and enabled; the two-bus form
    // gives setNodeBuses a module whose bus counts it does not handle.
    explicit LayoutSpy (int buses = 1)
        : BareProcessor ([buses]
                         {
                             BusesProperties props;
                             for (int i = 0; i < buses; ++i)
                                 props = props.withInput ("In" + juce::String (i), juce::AudioChannelSet::stereo(), true)
                                             .withOutput ("Out" + juce::String (i), juce::AudioChannelSet::stereo(), true);
                             return props;
                         }())
    {
    }
    // Each call is taken as a layout change that was really applied.
    void numChannelsChanged() override { ++numChanges; }
    int numChanges = 0;
};

TEST (Wiring, BusRequestsThatChangeNothingAreNotMade)
{
    juce::AudioProcessorGraph graph;
    auto node = graph.addNode (std::make_unique<LayoutSpy>());
    auto* spy = dynamic_cast<LayoutSpy*> (node->getProcessor());
    const auto start = spy->numChanges;

    // Stereo in and out to 1 in, 2 out is a real change and is counted once.
    TorvaneProcessorBase::setNodeBuses (node, 1, 2);
    EXPECT_EQ (spy->numChanges, start + 1);
    EXPECT_EQ (spy->getTotalNumInputChannels(), 1);
    EXPECT_EQ (spy->getTotalNumOutputChannels(), 2);

    // The same request again leaves the count unchanged, so no layout request was made.
    TorvaneProcessorBase::setNodeBuses (node, 1, 2);
    EXPECT_EQ (spy->numChanges, start + 1);

    // Zero output channels come from a disabled output bus, not from a removed one.
    TorvaneProcessorBase::setNodeBuses (node, 2, 0);
    EXPECT_EQ (spy->getTotalNumOutputChannels(), 0);
    EXPECT_TRUE (spy->getBus (false, 0) != nullptr && ! spy->getBus (false, 0)->isEnabled());

    // A module with other bus counts is left alone, with a log line.
    Probe owner; // installs the quiet logger first
    LogCapture log;
    auto twoBus = graph.addNode (std::make_unique<LayoutSpy> (2));
    auto* spy2 = dynamic_cast<LayoutSpy*> (twoBus->getProcessor());
    const auto layoutBefore = spy2->getBusesLayout();
    TorvaneProcessorBase::setNodeBuses (twoBus, 1, 1);
    EXPECT_TRUE (spy2->getBusesLayout() == layoutBefore);
    // Exactly one log line, starting with "Error: ", is expected for the two-bus module.
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].startsWith ("Error: "));

    TorvaneProcessorBase::setNodeBuses (nullptr, 1, 1); // nothing to do
}

TEST (Wiring, RepeatedRewiringLeavesModuleLayoutsAlone)
{
    Probe p;
    p.setMonoOn (false); // stereo wiring: every module 2 in, 2 out

    // Collects each node's layout so that whole-graph layouts can be compared with one equality.
    const auto layouts = [&p]
    {
        std::vector<juce::AudioProcessor::BusesLayout> result;
        for (auto* node : p.innerGraph().getNodes())
            result.push_back (node->getProcessor()->getBusesLayout());
        return result;
    };
    const auto before = layouts();
    for (int i = 0; i < 3; ++i)
        p.updateNodeChannelsAndConnections();
    // Three rewirings that change nothing must leave every node's layout as it was.
    EXPECT_TRUE (layouts() == before);
}

TEST (Wiring, MissingNodesAreReportedAndNothingChanges)
{
    // Subclass only to reach the protected amp node pointer.
    struct Broken : Probe
    {
        void dropAmp() { ampNode = nullptr; }
    } p;
    const auto before = p.connectionTexts();
    LogCapture log;
    // Cleared after the connections are recorded, so the rewiring finds a null node, logs and
    // returns with the graph untouched.
    p.dropAmp();
    p.updateNodeChannelsAndConnections();
    EXPECT_EQ (p.connectionTexts(), before);
    EXPECT_TRUE (log.lines.contains ("One or more of the nodes is null, returning"));
}

// The audio thread holds the callback lock for the whole block; a rewiring from the message thread
// must neither wait for it nor touch the graph meanwhile, and must happen at a later timer tick.
struct BlockInProgress
{
    // Returns only once the helper thread holds the lock, so everything the test does next happens
    // during a "block".
    explicit BlockInProgress (const juce::CriticalSection& lock)
        : thread ([this, &lock]
                  {
                      const juce::ScopedLock sl (lock);
                      entered.signal();
                      release.wait();
                  })
    {
        entered.wait();
    }
    ~BlockInProgress() { finish(); }
    // Lets the holder release the lock and joins it. Calling it again from the destructor is
    // harmless, since join is skipped once the thread is no longer joinable.
    void finish()
    {
        release.signal();
        if (thread.joinable())
            thread.join();
    }

    juce::WaitableEvent entered, release;
    std::thread thread;
};

TEST (ChannelConfigTimer, FirstTickRewiresWhenTheConfigurationIsNotMono)
{
    Probe p;
    LogCapture log;
    // The timer starts believing the configuration is Mono while it is really MonoToStereo, so its
    // first tick must report a change. An interval of 1000 / 30 ms means about 30 ticks a second.
    ASSERT_EQ (p.getChannelConfig(), CC::MonoToStereo); // two in, two out, mono input on
    EXPECT_EQ (p.channelConfigTimer.getLastChannelConfig(), (int) CC::Mono);
    EXPECT_TRUE (p.channelConfigTimer.isTimerRunning());
    EXPECT_EQ (p.channelConfigTimer.getTimerInterval(), 1000 / 30);

    p.channelConfigTimer.timerCallback();
    EXPECT_EQ (log.lines, juce::StringArray ({ "Channel config changed to Mono to Stereo" }));
    EXPECT_EQ (p.channelConfigTimer.getLastChannelConfig(), (int) CC::MonoToStereo);

    // A second tick sees no change and logs nothing.
    p.channelConfigTimer.timerCallback();
    EXPECT_EQ (log.lines.size(), 1);
}

TEST (ChannelConfigTimer, MonoModeChangedWithoutRefreshRewiresAtTheNextTick)
{
    Probe p;
    p.channelConfigTimer.timerCallback();
    LogCapture log;

    // As the editor's settings callback does it, but without refreshChannelConfig.
    p.getGuiState().setProperty (TarvikProcessorBase::monoInputModeId, false, nullptr);
    // The property change alone has not rewired the graph; it stays mono-to-stereo until a tick.
    EXPECT_EQ (p.connectionTexts(), sorted (monoToStereoChain));

    p.channelConfigTimer.timerCallback();
    EXPECT_EQ (log.lines, juce::StringArray ({ "Channel config changed to Stereo" }));
    EXPECT_EQ (p.connectionTexts(), sorted (stereoChain));
    // The timer does not write "channelConfig".
    EXPECT_EQ ((int) p.getGuiState()[juce::Identifier (TarvikProcessorBase::channelConfigPropertyId)], (int) CC::MonoToStereo);
}

TEST (ChannelConfigTimer, LayoutChangeRewiresAtOnceAndTheTimerFollows)
{
    Probe p;
    p.setMonoOn (false);
    p.channelConfigTimer.timerCallback(); // now Stereo
    LogCapture log;

    // The layout change rewires and writes "channelConfig" at once. The timer still remembers
    // Stereo, so its next tick only logs the change and leaves the connections as they are.
    p.setChannelCounts (1, 2);
    EXPECT_EQ (p.connectionTexts(), sorted (monoToStereoChain));
    EXPECT_EQ ((int) p.getGuiState()[juce::Identifier (TarvikProcessorBase::channelConfigPropertyId)], (int) CC::MonoToStereo);

    p.channelConfigTimer.timerCallback();
    EXPECT_EQ (log.lines, juce::StringArray ({ "Channel config changed to Mono to Stereo" }));
    EXPECT_EQ (p.connectionTexts(), sorted (monoToStereoChain));
}

// A VST3 host activates buses on its own thread while the plug-in's message thread runs the timers.
TEST (ChannelConfigTimer, LayoutChangeOnAHostThreadIsPublishedByTheMessageThread)
{
    Probe p;
    p.setMonoOn (false);
    p.channelConfigTimer.timerCallback(); // now Stereo
    const juce::Identifier numInputsId (TarvikProcessorBase::numInputChannelsId);
    const juce::Identifier configId (TarvikProcessorBase::channelConfigPropertyId);

    // Joined before any check, so the bus change has fully happened off the message thread.
    std::thread host ([&p] { p.setChannelCounts (1, 1); });
    host.join();

    // Known at once to every thread; "GuiState" and the graph are left alone off the message thread.
    EXPECT_EQ (p.getKnownNumInputChannels(), 1);
    EXPECT_EQ (p.getKnownNumOutputChannels(), 1);
    EXPECT_EQ (p.getChannelConfig(), CC::Mono);
    // "GuiState" still holds two inputs and Stereo, and the graph is still wired for stereo.
    EXPECT_EQ ((int) p.getGuiState()[numInputsId], 2);
    EXPECT_EQ ((int) p.getGuiState()[configId], (int) CC::Stereo);
    EXPECT_EQ (p.connectionTexts(), sorted (stereoChain));

    LogCapture log;
    // The tick on the message thread copies the counts and configuration into "GuiState" and
    // rewires to the mono chain.
    p.channelConfigTimer.timerCallback();
    EXPECT_EQ ((int) p.getGuiState()[numInputsId], 1);
    EXPECT_EQ ((int) p.getGuiState()[juce::Identifier (TarvikProcessorBase::numOutputChannelsId)], 1);
    EXPECT_EQ ((int) p.getGuiState()[configId], (int) CC::Mono);
    EXPECT_EQ (p.connectionTexts(), sorted (monoChain));
    EXPECT_EQ (log.lines, juce::StringArray ({ "Channel config changed to Mono" }));
}

TEST (ChannelConfigTimer, RewiringWaitsForTheAudioBlockWithoutBlocking)
{
    Probe p;
    p.channelConfigTimer.timerCallback(); // Mono to Stereo seen

    const auto layoutsBefore = [&p]
    {
        std::vector<juce::AudioProcessor::BusesLayout> result;
        for (auto* node : p.innerGraph().getNodes())
            result.push_back (node->getProcessor()->getBusesLayout());
        return result;
    };

    {
        // The helper thread holds the callback lock as an audio block in progress would.
        BlockInProgress block (p.getCallbackLock());
        const auto before = layoutsBefore();

        // The "channelConfig" reaction runs on this thread and must not touch the graph.
        p.setMonoOn (false);
        EXPECT_EQ (p.connectionTexts(), sorted (monoToStereoChain));
        EXPECT_TRUE (layoutsBefore() == before);
        // The rewiring is recorded as pending instead of being done.
        EXPECT_TRUE (p.isRewirePending());

        // A tick while the block still runs changes nothing either.
        p.channelConfigTimer.timerCallback();
        EXPECT_EQ (p.connectionTexts(), sorted (monoToStereoChain));
        EXPECT_TRUE (p.isRewirePending());

        block.finish();
        // With the lock free, this tick performs the pending rewiring and clears the flag.
        p.channelConfigTimer.timerCallback();
        EXPECT_FALSE (p.isRewirePending());
        EXPECT_EQ (p.connectionTexts(), sorted (stereoChain));
    }

    // Same for a change of the bus layout delivered while a block runs.
    {
        BlockInProgress block (p.getCallbackLock());
        // Here a layout change, which otherwise rewires at once, must leave the stereo chain while
        // the lock is held; the next free tick rewires to mono.
        p.setChannelCounts (1, 1);
        EXPECT_EQ (p.connectionTexts(), sorted (stereoChain));
        block.finish();
        p.channelConfigTimer.timerCallback();
        EXPECT_EQ (p.connectionTexts(), sorted (monoChain));
    }
}
} // namespace
