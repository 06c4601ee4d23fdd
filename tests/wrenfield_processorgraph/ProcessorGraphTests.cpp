/*
 * Tests the ProcessorGraph wrapper around the framework graph. It covers node creation from
 * factory ids, position storage and clamping, connection and node removal, listener registration,
 * the clear announcement, the kept GUI config and the string constants of its XML vocabulary. The
 * fixture attaches a recording listener at setup, so each test compares the exact sequence of
 * notifications. Tests clear the record after setup steps they are not checking.
 */
#include <gtest/gtest.h>

#include "GraphTestModules.h"

namespace
{
using graphtest::connection;
using graphtest::RecordingListener;
using Wrenfield::ProcessorGraph;
using NodeID = juce::AudioProcessorGraph::NodeID;

struct GraphFixture : ::testing::Test
{
    Wrenfield::ModuleFactory factory { graphtest::makeTestModuleMap() };
    ProcessorGraph graph { factory, { false, true, true } };
    RecordingListener listener;

    void SetUp() override { graph.addListener (&listener); }
    void TearDown() override { graph.removeListener (&listener); }
};

TEST_F (GraphFixture, CreateModuleNumbersNodesAndSetsProperties)
{
    // The positions lie outside 0 to 1 on purpose, to show that createModule stores them
    // unclamped.
    auto first = graph.createModule (0, -0.5, 2.0);
    auto second = graph.createModule (3, 0.25, 0.75);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // Uids start at 1 and count up with each created node.
    EXPECT_EQ (first->nodeID.uid, 1u);
    EXPECT_EQ (second->nodeID.uid, 2u);

    // Positions at creation are stored unchanged, clamping is only done by setNodePosition.
    EXPECT_EQ ((double) first->properties["x"], -0.5);
    EXPECT_EQ ((double) first->properties["y"], 2.0);
    EXPECT_EQ ((int) first->properties["factoryId"], 0);
    EXPECT_EQ ((int) second->properties["factoryId"], 3);
    EXPECT_TRUE (first->properties["factoryId"].isInt());

    // Property order: x, y, factoryId.
    EXPECT_EQ (first->properties.getName (0).toString(), "x");
    EXPECT_EQ (first->properties.getName (1).toString(), "y");
    EXPECT_EQ (first->properties.getName (2).toString(), "factoryId");

    // All buses enabled.
    EXPECT_TRUE (first->getProcessor()->getBus (true, 0)->isEnabled());
    EXPECT_TRUE (first->getProcessor()->getBus (false, 0)->isEnabled());

    EXPECT_EQ (listener.calls, juce::StringArray ({ "nodeAdded 1", "nodeAdded 2" }));
}

TEST_F (GraphFixture, UnknownModuleIdGivesNoNodeAndNoNotification)
{
    // 6 is unregistered and -1 is negative; neither builds a node nor notifies.
    EXPECT_EQ (graph.createModule (6, 0.5, 0.5), nullptr);
    EXPECT_EQ (graph.createModule (-1, 0.5, 0.5), nullptr);
    EXPECT_EQ (graph.graph.getNumNodes(), 0);
    EXPECT_TRUE (listener.calls.isEmpty());
}

TEST_F (GraphFixture, NodePositionsAreClampedOnlyWhenSet)
{
    auto node = graph.createModule (0, 0.5, 0.5);
    struct Case
    {
        double x, y, expectedX, expectedY;
    };
    // Each coordinate is clamped to 0 to 1 on its own, e.g. (-0.5, 2.0) becomes (0, 1).
    const Case cases[] = { { -0.5, 2.0, 0.0, 1.0 }, { 0.3, 0.7, 0.3, 0.7 }, { 1.5, -3.0, 1.0, 0.0 } };
    for (const auto& c : cases)
    {
        graph.setNodePosition (node->nodeID, { c.x, c.y });
        EXPECT_EQ (graph.getNodePosition (node->nodeID), juce::Point<double> (c.expectedX, c.expectedY));
    }

    // A node that does not exist reads as (0, 0).
    EXPECT_EQ (graph.getNodePosition (NodeID (42)), juce::Point<double>());
    graph.setNodePosition (NodeID (42), { 0.2, 0.2 }); // no node: nothing happens

    node->properties.remove ("y");
    // With y removed, x keeps the last stored 1.0 from the final case and the missing y reads as
    // 0.
    EXPECT_EQ (graph.getNodePosition (node->nodeID), juce::Point<double> (1.0, 0.0));
    // Setting a position sends no notification.
    EXPECT_EQ (listener.calls.size(), 1); // only the creation
}

TEST_F (GraphFixture, ConnectionsAreReportedWhetherOrNotTheGraphTakesThem)
{
    auto a = graph.createModule (0, 0.5, 0.5);
    auto b = graph.createModule (1, 0.5, 0.5);
    listener.calls.clear();

    // addConnection announces every request, even ones the graph refuses, so listeners can see
    // connections that never existed.
    graph.addConnection (connection (1, 0, 2, 0));
    graph.addConnection (connection (1, 5, 2, 0)); // no such channel: refused
    graph.addConnection (connection (1, 0, 9, 0)); // no such node: refused
    EXPECT_EQ (graph.graph.getConnections().size(), 1u);

    // removeConnection likewise announces a removal that had nothing to remove.
    graph.removeConnection (connection (1, 1, 2, 1)); // never existed
    graph.removeConnection (connection (1, 0, 2, 0));
    EXPECT_TRUE (graph.graph.getConnections().empty());

    EXPECT_EQ (listener.calls, juce::StringArray ({ "connectionAdded 1:0>2:0", "connectionAdded 1:5>2:0", "connectionAdded 1:0>9:0",
                                                    "connectionRemoved 1:1>2:1", "connectionRemoved 1:0>2:0" }));
}

TEST_F (GraphFixture, DisconnectNodeReportsEachConnectionInListOrder)
{
    for (int id : { 0, 1, 2 })
        graph.createModule (id, 0.5, 0.5);
    graph.addConnection (connection (1, 0, 2, 0));
    graph.addConnection (connection (2, 1, 3, 1));
    graph.addConnection (connection (2, 0, 3, 0));
    graph.addConnection (connection (1, 1, 3, 1));
    listener.calls.clear();

    // Only the connections touching node 2 go, announced in the graph's sorted order rather than
    // the order they were added.
    graph.disconnectNode (graph.graph.getNodeForId (NodeID (2)));

    // Connection list order: source node, destination node, source channel, destination channel.
    EXPECT_EQ (listener.calls, juce::StringArray ({ "connectionRemoved 1:0>2:0", "connectionRemoved 2:0>3:0", "connectionRemoved 2:1>3:1" }));
    ASSERT_EQ (graph.graph.getConnections().size(), 1u);
    EXPECT_EQ (RecordingListener::text (graph.graph.getConnections()[0]), "1:1>3:1");

    listener.calls.clear();
    // Both an unknown id and a null pointer are ignored without any notification.
    graph.disconnectNode (NodeID (77));
    graph.disconnectNode (juce::AudioProcessorGraph::Node::Ptr());
    EXPECT_TRUE (listener.calls.isEmpty());
}

TEST_F (GraphFixture, RemoveNodeOnlyReportsExistingNodes)
{
    graph.createModule (0, 0.5, 0.5);
    graph.createModule (1, 0.5, 0.5);
    graph.addConnection (connection (1, 0, 2, 0));
    listener.calls.clear();

    graph.removeNode (NodeID (9));
    graph.removeNode (juce::AudioProcessorGraph::Node::Ptr());
    EXPECT_TRUE (listener.calls.isEmpty());

    graph.removeNode (NodeID (1));
    // The removed node's connection disappears without a connectionRemoved call.
    EXPECT_EQ (listener.calls, juce::StringArray ({ "nodeRemoved 1" })); // its connection goes silently
    EXPECT_TRUE (graph.graph.getConnections().empty());

    graph.removeNode (graph.graph.getNodeForId (NodeID (2)));
    EXPECT_EQ (graph.graph.getNumNodes(), 0);
}

TEST_F (GraphFixture, ListenersAreAddedOnceAndClearIsAnnounced)
{
    // A second add of the same listener and a null listener are both ignored, so each event is
    // recorded once.
    graph.addListener (&listener);
    graph.addListener (nullptr);
    graph.createModule (0, 0.5, 0.5);
    graph.clear();
    EXPECT_EQ (listener.calls, juce::StringArray ({ "nodeAdded 1", "cleared" }));
    EXPECT_EQ (graph.graph.getNumNodes(), 0);

    // Node ids keep counting after a clear.
    EXPECT_EQ (graph.createModule (0, 0.5, 0.5)->nodeID.uid, 2u);
}

TEST (ProcessorGraph, DestructionAnnouncesTheClear)
{
    Wrenfield::ModuleFactory factory { graphtest::makeTestModuleMap() };
    RecordingListener listener;
    {
        // The graph is destroyed at the end of this scope, which announces a clear to the
        // still-registered listener.
        ProcessorGraph graph (factory, {});
        graph.addListener (&listener);
        graph.createModule (0, 0.5, 0.5);
    }
    EXPECT_EQ (listener.calls, juce::StringArray ({ "nodeAdded 1", "cleared" }));
}

TEST (ProcessorGraph, KeepsItsGuiConfig)
{
    Wrenfield::ModuleFactory factory { graphtest::makeTestModuleMap() };
    ProcessorGraph graph (factory, { false, true, false });
    EXPECT_FALSE (graph.getGuiConfig().graphMenuEnabled);
    EXPECT_TRUE (graph.getGuiConfig().moduleMenuEnabled);
    EXPECT_FALSE (graph.getGuiConfig().moduleWindowsEnabled);
    // No window opener is set by default.
    EXPECT_FALSE ((bool) graph.moduleWindowOpener);
}

TEST (ProcessorGraph, GroupGVocabulary)
{
    using PG = ProcessorGraph;
    // The constants are paired with the exact text that the XML tests write by hand.
    const std::pair<juce::String, const char*> names[] = {
        { PG::xPosId, "x" }, { PG::yPosId, "y" }, { PG::factoryId, "factoryId" }, { PG::nodeId, "uid" },
        { PG::graphAttrName, "FILTERGRAPH" }, { PG::filterAttrName, "FILTER" }, { PG::propertyAttrName, "PROPERTY" },
        { PG::nameTag, "name" }, { PG::typeTag, "type" }, { PG::valueTag, "value" }, { PG::boolValue, "bool" },
        { PG::intValue, "int" }, { PG::floatValue, "float" }, { PG::stringValue, "string" }, { PG::stateAttrName, "STATE" },
        { PG::layoutAttrName, "LAYOUT" }, { PG::inputsAttrName, "INPUTS" }, { PG::outputsAttrName, "OUTPUTS" },
        { PG::busAttrName, "BUS" }, { PG::indexAttrName, "index" }, { PG::disabledAttrValue, "disabled" },
        { PG::connectionAttrName, "CONNECTION" }, { PG::srcFilterAttrName, "srcFilter" },
        { PG::srcChannelAttrName, "srcChannel" }, { PG::dstFilterAttrName, "dstFilter" }, { PG::dstChannelAttrName, "dstChannel" },
    };
    for (const auto& [constant, text] : names)
        EXPECT_EQ (constant, juce::String (text));
}
} // namespace
