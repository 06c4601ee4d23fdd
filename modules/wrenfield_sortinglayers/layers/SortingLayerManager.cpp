/*
 * Records a layer number for each child in a map and, after each registration or change, reorders
 * every child of the parent so that lower layers lie behind higher ones. The two adding calls put
 * the child into the parent before they reorder, so it is already among the children that get
 * sorted.
 */
namespace Wrenfield
{
SortingLayerManager::SortingLayerManager (juce::Component& parentComponent) : parent (parentComponent) {}

void SortingLayerManager::addAndMakeVisible (juce::Component& child, int layer)
{
    parent.addAndMakeVisible (child);
    layers[&child] = layer;
    updateZOrder();
}

void SortingLayerManager::addChildComponent (juce::Component& child, int layer)
{
    parent.addChildComponent (child);
    layers[&child] = layer;
    updateZOrder();
}

void SortingLayerManager::setSortingLayer (juce::Component& child, int layer)
{
    layers[&child] = layer;
    updateZOrder();
}

void SortingLayerManager::updateZOrder()
{
    std::vector<std::pair<juce::Component*, int>> order;
    order.reserve ((size_t) parent.getNumChildComponents());

    for (auto* child : parent.getChildren())
    {
        const auto it = layers.find (child);
        order.emplace_back (child, it != layers.end() ? it->second : defaultLayer);
    }

    // A stable sort keeps children that share a layer in the order getChildren lists them, back to
    // front, so their relative stacking survives.
    std::stable_sort (order.begin(), order.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });

    // Bringing each child to the front in ascending layer order leaves the highest layer
    // frontmost. Passing false means no child takes keyboard focus.
    for (auto& entry : order)
        entry.first->toFront (false);
}
} // namespace Wrenfield
