/*
 * Drives the graph editor panel directly, without showing a window, against graphs built from the
 * view modules. It covers box and pin layout, hit testing, tooltips, wire dragging, menus, how
 * long a box holds its node's processor, the document and window that host the panel, and menu
 * actions on the product's own graph while another thread renders audio. Each fixture test owns a
 * factory, a graph built from it and a panel over that graph. Members are destroyed in reverse
 * order, so the panel goes before the graph it refers to. Mouse gestures are simulated by calling
 * the handlers with synthesised events, and pending change messages are flushed with
 * dispatchPendingMessages wherever a check depends on the panel's deferred rebuild.
 */
#include "GraphViewTestSupport.h"

#include <TorvaneProcessor.h>

#include <atomic>
#include <thread>

namespace
{
using namespace graphview;
using Panel = Wrenfield::GraphEditorPanel;
using NodeID = juce::AudioProcessorGraph::NodeID;

class GraphViewTest : public ::testing::Test
{
protected:
    GraphViewTest()
    {
        ta::test::ignoreXErrorsAsTheApplicationDoes();
        // Node positions are scaled against this 800 by 600 frame: a node at (0.3, 0.3) gets its
        // box centre at (240, 180).
        panel.setSize (800, 600);
    }

    // Null until the panel has built a box for the node, which is why every test calls
    // updateComponents before looking boxes up.
    Panel::PluginComponent* boxFor (const juce::AudioProcessorGraph::Node::Ptr& node) { return panel.getComponentForPlugin (node->nodeID); }

    // Matches on direction and channel index, so MIDI pins are found with the graph's
    // midiChannelIndex; returns null when nothing matches.
    Panel::PinComponent* pinOf (Panel::PluginComponent* box, bool input, int channel)
    {
        for (auto* pin : box->pins)
            if (pin->isInput == input && pin->pin.channelIndex == channel)
                return pin;
        return nullptr;
    }

    // Pins sit inside boxes, but the drag handlers take panel positions, so the centre is
    // converted from the parent's coordinates into the panel's.
    juce::Point<float> panelCentreOf (juce::Component& c) { return panel.getLocalPoint (c.getParentComponent(), c.getBounds().getCentre()).toFloat(); }

    Wrenfield::ModuleFactory factory { makeViewModuleMap() };
    Wrenfield::ProcessorGraph graph { factory, {} };
    Panel panel { graph };
};

TEST_F (GraphViewTest, BoxesGetAPinPerChannelAndPortAndTheirSize)
{
    const auto a = graph.createModule (0, 0.3, 0.3);
    const auto b = graph.createModule (1, 0.7, 0.7);
    const auto longName = graph.createModule (2, 0.5, 0.5);
    panel.updateComponents();

    auto* boxA = boxFor (a);
    ASSERT_NE (boxA, nullptr);
    // Module 0 is stereo with MIDI both ways: two audio channels plus the MIDI port give three
    // pins per side. Module 1 has no MIDI, giving 2 + 2 = 4 pins.
    EXPECT_EQ (boxA->numIns, 3);
    EXPECT_EQ (boxA->numOuts, 3);
    EXPECT_EQ (boxA->pins.size(), 6);
    EXPECT_GE (boxA->getWidth(), 100);
    EXPECT_EQ (boxA->getHeight(), 60);
    EXPECT_EQ (boxA->getName(), "A");
    EXPECT_EQ (boxA->getBounds().getCentre(), juce::Point<int> (240, 180)) << "placed from the node's position";
    for (auto* pin : boxA->pins)
    {
        EXPECT_EQ (pin->getWidth(), 16);
        // Inputs lie on the top edge and outputs on the bottom; in a 60-pixel box, a 16-pixel
        // output pin starts at 60 - 16 = 44.
        EXPECT_EQ (pin->getY(), pin->isInput ? 0 : 60 - 16);
    }

    EXPECT_EQ (boxFor (b)->pins.size(), 4);
    // The long name makes its box both wider and taller than the ordinary 60-pixel one.
    EXPECT_EQ (boxFor (longName)->getHeight(), 100);
    EXPECT_EQ (boxFor (longName)->getWidth(), 316);
}

TEST_F (GraphViewTest, HitTestLeavesTheMarginsOutExceptThePins)
{
    const auto a = graph.createModule (1, 0.5, 0.5);
    panel.updateComponents();
    auto* box = boxFor (a);
    const auto w = box->getWidth(), h = box->getHeight();
    auto* pin = pinOf (box, true, 0);

    struct Case
    {
        int x, y;
        bool hit;
    };
    // Each pair of cases crosses one edge of the box. The left margin ends at x = 3, the right one
    // starts at w - 6, the top one ends at y = 16 and the bottom one starts at h - 16. The last
    // case lies in the top margin but on the first input pin, and it still counts as a hit.
    for (const auto& c : { Case { 3, 16, true }, Case { 2, 30, false }, Case { w - 7, 30, true }, Case { w - 6, 30, false },
                           Case { 50, 15, false }, Case { 50, h - 17, true }, Case { 50, h - 16, false },
                           Case { pin->getX() + 8, pin->getY() + 2, true } })
        EXPECT_EQ (box->hitTest (c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST_F (GraphViewTest, PinTooltipsNameTheBusAndChannelOrThePort)
{
    const auto a = graph.createModule (0, 0.5, 0.5);
    panel.updateComponents();
    auto* box = boxFor (a);
    // Audio pins name the direction and the channel's short name in the stereo layout; MIDI pins
    // name only the port.
    EXPECT_EQ (pinOf (box, true, 0)->getTooltip(), "Input: L");
    EXPECT_EQ (pinOf (box, true, 1)->getTooltip(), "Input: R");
    EXPECT_EQ (pinOf (box, false, 1)->getTooltip(), "Output: R");
    EXPECT_EQ (pinOf (box, true, juce::AudioProcessorGraph::midiChannelIndex)->getTooltip(), "MIDI Input");
    EXPECT_EQ (pinOf (box, false, juce::AudioProcessorGraph::midiChannelIndex)->getTooltip(), "MIDI Output");
}

TEST_F (GraphViewTest, DraggingFromAnOutputToAnInputConnectsAndOntoAnOutputDoesNot)
{
    const auto a = graph.createModule (1, 0.3, 0.2);
    const auto b = graph.createModule (1, 0.6, 0.7);
    panel.updateComponents();
    auto* source = pinOf (boxFor (a), false, 0);
    auto* target = pinOf (boxFor (b), true, 1);
    auto* wrongTarget = pinOf (boxFor (b), false, 0);

    // Pressing on an output pin, at a point inside the 16-pixel pin, starts a dragged wire from
    // it.
    source->mouseDown (mouseEventAt (*source, { 8, 8 }, false));
    ASSERT_NE (panel.draggingConnector, nullptr);
    // Dropping onto another output is refused: the wire is discarded and no connection is made.
    panel.dragConnector (mouseEventAt (panel, panelCentreOf (*wrongTarget)));
    panel.endDraggingConnector (mouseEventAt (panel, panelCentreOf (*wrongTarget)));
    EXPECT_EQ (panel.draggingConnector, nullptr) << "the dragged wire disappears";
    EXPECT_TRUE (graph.graph.getConnections().empty());

    source->mouseDown (mouseEventAt (*source, { 8, 8 }, false));
    // While dragging, the wire snaps onto a compatible pin under the point and takes that pin's
    // tooltip.
    panel.dragConnector (mouseEventAt (panel, panelCentreOf (*target)));
    EXPECT_EQ (panel.draggingConnector->getTooltip(), "Input: R") << "snapped onto a pin that can take it";
    panel.endDraggingConnector (mouseEventAt (panel, panelCentreOf (*target)));
    ASSERT_EQ (graph.graph.getConnections().size(), 1u);
    // Output channel 0 of a now feeds input channel 1 of b, the right channel.
    EXPECT_EQ (graph.graph.getConnections()[0], graphtest::connection ((int) a->nodeID.uid, 0, (int) b->nodeID.uid, 1));

    // The connection change reaches the panel as a message, and dispatching it lets the panel
    // rebuild its wires.
    ta::test::dispatchPendingMessages();
    EXPECT_EQ (panel.connectors.size(), 1) << "the change message rebuilt the wires";
}

TEST_F (GraphViewTest, GrabbingAWireNearItsDestinationFreesThatEnd)
{
    const auto a = graph.createModule (1, 0.3, 0.2);
    const auto b = graph.createModule (1, 0.6, 0.8);
    graph.addConnection (graphtest::connection ((int) a->nodeID.uid, 0, (int) b->nodeID.uid, 0));
    panel.updateComponents();
    ASSERT_EQ (panel.connectors.size(), 1);
    auto* wire = panel.connectors[0];

    juce::Point<float> p1, p2;
    wire->getPoints (p1, p2);
    // This point lies 90% of the way from the source end p1 to the destination end p2, so the grab
    // is nearer the destination.
    const auto nearDestination = p1 + (p2 - p1) * 0.9f;
    wire->mouseDown (mouseEventAt (*wire, wire->getLocalPoint (&panel, nearDestination), false));
    // The 30-pixel move turns the press into a drag. The drag frees the destination end, which
    // removes the connection and keeps the source fixed.
    wire->mouseDrag (mouseEventAt (*wire, wire->getLocalPoint (&panel, nearDestination + juce::Point<float> (30, 0)), true));

    EXPECT_TRUE (graph.graph.getConnections().empty()) << "the grabbed connection is removed";
    ASSERT_NE (panel.draggingConnector, nullptr);
    EXPECT_EQ (panel.draggingConnector->connection.source.nodeID, a->nodeID) << "the source stays";
    EXPECT_EQ (panel.draggingConnector->connection.destination.nodeID, NodeID()) << "the destination is free";

    // The panel holds no pin at (1, 1), so ending the drag there leaves the graph with no
    // connection.
    panel.endDraggingConnector (mouseEventAt (panel, { 1.0f, 1.0f }));
    EXPECT_TRUE (graph.graph.getConnections().empty()) << "dropped on no pin";
}

TEST_F (GraphViewTest, BackgroundMenuOnlyInsideAGraphEditor)
{
    juce::PopupMenu m;
    // Menu ids are the module map keys plus one: item 1 creates module 0, "A", and item 2 creates
    // module 1, "B".
    panel.addPluginsToMenu (m);
    juce::StringArray names;
    for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        names.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
    EXPECT_EQ (names[0], "1 A");
    EXPECT_EQ (names[1], "2 B");

    // The fixture's panel stands alone, not inside an editor, so the request creates nothing.
    panel.handleModuleMenuResult (2, { 400, 300 });
    EXPECT_EQ (graph.graph.getNumNodes(), 0) << "a window's panel offers no module menu";

    ta::test::BareProcessor host;
    Wrenfield::GraphEditor editor (host, graph);
    auto& inner = *editor.graphDocument.graphPanel;
    inner.setSize (800, 600);
    // Inside an editor, the same request creates module "B". Its position is scaled to the panel:
    // (400, 150) over 800 by 600 becomes (0.5, 0.25).
    inner.handleModuleMenuResult (2, { 400, 150 });
    ASSERT_EQ (graph.graph.getNumNodes(), 1);
    EXPECT_EQ (graph.graph.getNodes()[0]->getProcessor()->getName(), "B");
    EXPECT_EQ (graph.getNodePosition (graph.graph.getNodes()[0]->nodeID), (juce::Point<double> (0.5, 0.25)));
    // The editor keeps its own 600 by 400 size; resizing the inner panel does not change it.
    EXPECT_EQ (editor.getWidth(), 600);
    EXPECT_EQ (editor.getHeight(), 400);
}

TEST_F (GraphViewTest, NodeMenuListsItsEntriesInOrder)
{
    const auto a = graph.createModule (0, 0.5, 0.5);
    panel.updateComponents();
    // Separators are recorded as "-", so the expected list also checks where each of the three
    // separators falls.
    const auto m = boxFor (a)->createNodeMenu();
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        texts.add (it.getItem().isSeparator ? "-" : it.getItem().text);
    EXPECT_EQ (texts, (juce::StringArray { "Delete this filter", "Disconnect all pins", "Toggle Bypass", "-", "Show GUI", "Show all programs",
                                           "Show all parameters", "Show debug log", "-", "Test state save/load", "-", "Save plugin state",
                                           "Load plugin state" }));
}

// A node can leave the graph well before the panel's next update drops or refreshes its box: its
// box keeps the node's processor (whose bypass parameter it listens to) until then, and no longer.
TEST_F (GraphViewTest, BoxesKeepTheirProcessorUntilTheUpdateAndFollowARestoredNode)
{
    struct Case
    {
        const char* what;
        std::function<void (Panel&, Wrenfield::ProcessorGraph&, NodeID)> takeTheNodeAway;
        bool boxStays; // a node of the same id comes back
    };
    const Case cases[] = {
        { "deleted from its menu on a graph that is not prepared",
          [] (Panel& p, Wrenfield::ProcessorGraph&, NodeID id) { p.getComponentForPlugin (id)->performMenuAction (Panel::PluginComponent::deleteItem); },
          false },
        { "graph cleared", [] (Panel&, Wrenfield::ProcessorGraph& g, NodeID) { g.clear(); }, false },
        { "removed from the inner graph directly", [] (Panel&, Wrenfield::ProcessorGraph& g, NodeID id) { g.graph.removeNode (id); }, false },
        { "graph restored with the same ids",
          [] (Panel&, Wrenfield::ProcessorGraph& g, NodeID) { g.restoreFromXml (*g.createXml()); },
          true },
    };

    // Counts only view modules made since this test began, so instances left by earlier tests do
    // not disturb the totals.
    const auto alive = [before = ViewModule::numAlive] { return ViewModule::numAlive - before; };
    for (const auto& c : cases)
    {
        // Each case gets a fresh graph and panel, which keeps the cases independent. The panel is
        // held on the heap so it can be destroyed before its graph at the end.
        Wrenfield::ProcessorGraph g { factory, {} };
        auto p = std::make_unique<Panel> (g);
        p->setSize (800, 600);
        const auto id = g.createModule (1, 0.5, 0.5)->nodeID;
        p->updateComponents();
        ASSERT_EQ (alive(), 1) << c.what;

        // Right after the removal, the box is still there and still holds its processor. In the
        // restore case, a new processor for the same id exists alongside it, making two.
        c.takeTheNodeAway (*p, g, id);
        EXPECT_NE (p->getComponentForPlugin (id), nullptr) << c.what << ": the box is still there";
        EXPECT_EQ (alive(), c.boxStays ? 2 : 1) << c.what << ": the box keeps the processor it listens to";

        // Dispatching delivers the change message. The panel's update then drops the box, or
        // points it at the restored processor, and lets go of the old one.
        ta::test::dispatchPendingMessages();
        EXPECT_EQ (alive(), c.boxStays ? 1 : 0) << c.what << ": the update lets the old processor go";
        auto* box = p->getComponentForPlugin (id);
        ASSERT_EQ (box != nullptr, c.boxStays) << c.what;
        if (box != nullptr)
        {
            // The box now shows the restored node's processor.
            auto& restored = dynamic_cast<ViewModule&> (*g.graph.getNodeForId (id)->getProcessor());
            // Bypassing the restored processor shows on the box, so the box now listens to the new
            // processor rather than the released one.
            restored.bypass->setValueNotifyingHost (1.0f);
            EXPECT_TRUE (box->isNodeBypassed()) << c.what;
            ta::test::dispatchPendingMessages();
        }

        p.reset(); // takes its boxes' listeners off living processors only
        // Clearing the graph releases its last processor, which brings the count back to zero.
        g.clear();
        EXPECT_EQ (alive(), 0) << c.what;
    }
}

TEST_F (GraphViewTest, DocumentGivesTheBarTwentyPixelsOrEverything)
{
    Wrenfield::GraphDocumentComponent document (graph);
    document.setSize (300, 200);
    EXPECT_EQ (document.statusBar->getBounds(), juce::Rectangle<int> (0, 180, 300, 20));
    EXPECT_EQ (document.graphPanel->getBounds(), juce::Rectangle<int> (0, 0, 300, 180));
    // At 15 pixels the bar takes the whole height and the panel gets none.
    document.setSize (300, 15);
    EXPECT_EQ (document.statusBar->getHeight(), 15);
    EXPECT_EQ (document.graphPanel->getHeight(), 0);
    EXPECT_EQ (document.statusBar->getTimerInterval(), 100);

    // The callback is called directly instead of waiting for the 100 ms timer. With no component
    // under the mouse, the tip stays empty.
    document.statusBar->timerCallback();
    EXPECT_TRUE (document.statusBar->tip.isEmpty()) << "nothing with a tooltip under the mouse";
}

TEST_F (GraphViewTest, GraphWindowIsTitledAndSized)
{
    // The content is the window's own document member, sized 800 by 600.
    Wrenfield::GraphWindow window (graph);
    EXPECT_EQ (window.getName(), "Graph");
    EXPECT_EQ (window.getContentComponent(), &window.graphDocument);
    EXPECT_EQ (window.getContentComponent()->getWidth(), 800);
    EXPECT_EQ (window.getContentComponent()->getHeight(), 600);
    EXPECT_EQ (window.getBackgroundColour(), juce::Colours::lightgrey);
}

// The product's own graph, played from another thread while the view changes it.
TEST (GraphViewOnTheProduct, NodeMenuActionsWhileAudioRuns)
{
    // The plugin type is set only around this construction and reset straight after, so processors
    // made later are unaffected.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    TorvaneProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.prepareToPlay (48000.0, 256);
    // Messages posted while preparing are delivered before the panel reads the graph.
    ta::test::dispatchPendingMessages();

    auto* graph = processor.getProcessorGraph();
    ASSERT_NE (graph, nullptr);
    Panel panel (*graph);
    panel.setSize (800, 600);
    panel.updateComponents();
    // The panel builds one box per node and one connector per connection.
    EXPECT_EQ (panel.nodes.size(), graph->graph.getNumNodes());
    EXPECT_EQ (panel.connectors.size(), (int) graph->graph.getConnections().size());

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<float> lastPeak { 0.0f };
    // The audio thread feeds a 220 Hz sine of amplitude 0.2 to both channels in 256-sample blocks,
    // back to back. It publishes the output peak and a block count through atomics read on this
    // thread.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        double phase = 0.0;
        while (running)
        {
            // The phase advances 2π·220/48000, about 0.0288 radians, per sample.
            for (int i = 0; i < 256; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / 48000.0)
                buffer.setSample (0, i, 0.2f * (float) std::sin (phase)), buffer.setSample (1, i, buffer.getSample (0, i));
            processor.processBlock (buffer, midi);
            lastPeak = buffer.getMagnitude (0, 256);
            ++blocks;
        }
    });

    // Waits for count more blocks while keeping messages dispatched. It gives up after 4000 sleeps
    // of at least 1 ms and returns whether the target was reached.
    const auto waitForBlocks = [&] (int count)
    {
        const auto target = blocks.load() + count;
        for (int i = 0; i < 4000 && blocks.load() < target; ++i)
        {
            ta::test::dispatchPendingMessages();
            juce::Thread::sleep (1);
        }
        return blocks.load() >= target;
    };

    // The blocks run back to back, far faster than real time. The framework's graph renders
    // silence until its first render sequence reaches this thread, which takes it only when the
    // message thread does not hold the hand-over lock at that moment: in real time a fraction of a
    // millisecond, here dozens of blocks on a busy machine. The chain must sound within a bound.
    bool sounds = false;
    // Stops at the first peak above 0.01, after 2000 tries, or as soon as a wait for one block
    // fails.
    for (int i = 0; i < 2000 && ! sounds && waitForBlocks (1); ++i)
        sounds = lastPeak.load() > 0.01f;
    EXPECT_TRUE (sounds) << "the chain sounds before the view touches it";

    // Bypass a module of the chain and back: the sound goes on. (A module whose bypass follows
    // another's, as the cabinet's follows the cabinet choice, would undo the toggle by itself.)
    auto* vexaBox = [&]() -> Panel::PluginComponent*
    {
        // Picks the first box whose processor has its own bypass parameter and no linked one.
        for (auto* box : panel.nodes)
            if (auto* module = dynamic_cast<TarvikProcessorModuleBase*> (box->getProcessor()))
                if (module->linkedBypassParameter.expired() && module->getBypassParameter() != nullptr)
                    return box;
        return nullptr;
    }();
    ASSERT_NE (vexaBox, nullptr);
    // With bypass toggled on, the box reports it, and 20 further blocks must still peak above
    // 0.01; the same holds after toggling back.
    vexaBox->performMenuAction (Panel::PluginComponent::toggleBypassItem);
    EXPECT_TRUE (vexaBox->isNodeBypassed());
    ASSERT_TRUE (waitForBlocks (20));
    EXPECT_GT (lastPeak.load(), 0.01f);
    vexaBox->performMenuAction (Panel::PluginComponent::toggleBypassItem);
    EXPECT_FALSE (vexaBox->isNodeBypassed());
    ASSERT_TRUE (waitForBlocks (20));
    EXPECT_GT (lastPeak.load(), 0.01f);

    // Disconnect and delete it: blocks keep coming, nothing breaks.
    const auto id = vexaBox->pluginID;
    // The node is disconnected first and then deleted. The deletion's message is dispatched before
    // checking that both the graph and the panel have dropped it.
    vexaBox->performMenuAction (Panel::PluginComponent::disconnectItem);
    ASSERT_TRUE (waitForBlocks (20));
    vexaBox->performMenuAction (Panel::PluginComponent::deleteItem);
    ta::test::dispatchPendingMessages();
    EXPECT_EQ (graph->graph.getNodeForId (id), nullptr);
    EXPECT_EQ (panel.getComponentForPlugin (id), nullptr);
    EXPECT_TRUE (waitForBlocks (20));
    // Whatever the changed chain now outputs, its peak must be a finite number.
    EXPECT_TRUE (std::isfinite (lastPeak.load()));

    // Joining the audio thread before releaseResources ensures processBlock has stopped running
    // when the processor is released.
    running = false;
    audio.join();
    processor.releaseResources();
}
} // namespace
