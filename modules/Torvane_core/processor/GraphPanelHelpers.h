#pragma once

namespace GraphPanelHelpers
{
// Places the chain that starts at the graph's first node without an incoming connection on a
// vertical line: x 0.5, y from 0.1 down to 1.0 in equal steps. Nodes off the chain keep their
// positions. Writes the node properties directly, without notifying anyone.
void distributeNodesVertically (juce::AudioProcessorGraph& graph);
} // namespace GraphPanelHelpers
