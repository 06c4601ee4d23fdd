/*
 * Lays out one processing chain of a graph top to bottom. It starts at the first node, in getNodes
 * order, that no connection enters. From each node it follows the first connection whose
 * destination still exists, stops at a dead end or at a node already placed, and then gives the
 * chain's nodes evenly spaced y positions.
 */
namespace GraphPanelHelpers
{
void distributeNodesVertically (juce::AudioProcessorGraph& graph)
{
    using NodeID = juce::AudioProcessorGraph::NodeID;

    const auto connections = graph.getConnections();

    std::set<NodeID> hasInput;
    for (const auto& c : connections)
        hasInput.insert (c.destination.nodeID);

    juce::AudioProcessorGraph::Node* first = nullptr;
    for (auto* node : graph.getNodes())
    {
        if (hasInput.count (node->nodeID) == 0)
        {
            first = node;
            break;
        }
    }

    // Nothing is placed in an empty graph or in one where every node has an input.
    if (first == nullptr)
        return;

    std::vector<juce::AudioProcessorGraph::Node*> chain { first };
    std::set<NodeID> visited { first->nodeID };
    for (auto* current = first;;)
    {
        juce::AudioProcessorGraph::Node* next = nullptr;
        // Only the first matching connection is followed, so other branches are left where they
        // are.
        for (const auto& c : connections)
        {
            if (c.source.nodeID != current->nodeID)
                continue;
            if (auto* dest = graph.getNodeForId (c.destination.nodeID))
            {
                next = dest;
                break;
            }
        }

        // A cycle would otherwise be followed for ever.
        if (next == nullptr || ! visited.insert (next->nodeID).second)
            break;

        chain.push_back (next);
        current = next;
    }

    // Example: a chain of 4 gives a step of 0.225, so y is 0.1, 0.325, 0.55 and 0.775. A graph
    // without connections places only its first node, at 0.1.
    const auto step = connections.empty() ? 0.9 : 0.9 / (double) chain.size();
    for (size_t k = 0; k < chain.size(); ++k)
    {
        chain[k]->properties.set (Wrenfield::ProcessorGraph::xPosId, 0.5);
        chain[k]->properties.set (Wrenfield::ProcessorGraph::yPosId, 0.1 + (double) k * step);
    }
}
} // namespace GraphPanelHelpers
