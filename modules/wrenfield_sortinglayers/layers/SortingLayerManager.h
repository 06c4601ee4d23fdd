#pragma once

namespace Wrenfield
{
// Keeps the children of one parent in z-order by layer number: lower layers lie behind higher
// ones, children of one layer keep their relative order. Children never registered are in
// defaultLayer. Must not outlive the parent.
class SortingLayerManager
{
public:
    static constexpr int defaultLayer = 100;

    explicit SortingLayerManager (juce::Component& parentComponent);

    void addAndMakeVisible (juce::Component& child, int layer);
    void addChildComponent (juce::Component& child, int layer);
    void setSortingLayer (juce::Component& child, int layer);
    void updateZOrder();

private:
    juce::Component& parent;
    std::unordered_map<juce::Component*, int> layers;
};
} // namespace Wrenfield
