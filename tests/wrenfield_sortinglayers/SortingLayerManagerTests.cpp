/*
 * Tests that SortingLayerManager reorders a parent's children by sorting layer. A child never
 * registered sits in layer 100. Children in equal layers keep their current relative order, so
 * repeated updates change nothing.
 */
#include <wrenfield_sortinglayers/wrenfield_sortinglayers.h>

#include <gtest/gtest.h>

using Wrenfield::SortingLayerManager;

namespace
{
// Concatenates child names from index 0 up, so the string reads from the backmost child to the
// frontmost.
juce::String backToFront (const juce::Component& parent)
{
    juce::String order;
    for (auto* child : parent.getChildren())
        order << child->getName();
    return order;
}

struct Family
{
    Family()
    {
        // Children start in the order A, B, C, D, which every expected string is measured against.
        for (auto* child : { &a, &b, &c, &d })
            parent.addAndMakeVisible (child);
        a.setName ("A");
        b.setName ("B");
        c.setName ("C");
        d.setName ("D");
    }

    juce::Component parent, a, b, c, d;
};
} // namespace

TEST (SortingLayerManager, OrdersChildrenByLayer)
{
    struct Case
    {
        int layerA, layerB, layerD; // C is never registered (layer 100)
        const char* expected;
    };
    // First case traced: B (0) goes to the back, then A (1), then C and D, both in layer 100, in
    // their existing order: BACD.
    const Case cases[] = {
        { 1, 0, 100, "BACD" },     // D in the default layer keeps its place after C
        { -5, 100, 100, "ABCD" },  // below 0 goes behind unregistered children
        { 101, 100, 0, "DBCA" },   // above 100 in front of them
        { 0, 0, 0, "ABDC" },       // equal layers keep their order
    };

    for (auto& t : cases)
    {
        Family f;
        SortingLayerManager layers (f.parent);
        layers.setSortingLayer (f.a, t.layerA);
        layers.setSortingLayer (f.b, t.layerB);
        layers.setSortingLayer (f.d, t.layerD);
        EXPECT_EQ (backToFront (f.parent), t.expected);
    }
}

TEST (SortingLayerManager, OrderIsStableAcrossUpdatesAndLayerChanges)
{
    Family f;
    SortingLayerManager layers (f.parent);
    layers.setSortingLayer (f.c, 0);
    layers.setSortingLayer (f.a, 0);
    // C and A share layer 0, and C was moved ahead of A when it was registered first, so C stays
    // in front of A in the order.
    EXPECT_EQ (backToFront (f.parent), "CABD");

    for (int i = 0; i < 5; ++i)
        layers.updateZOrder();
    EXPECT_EQ (backToFront (f.parent), "CABD");

    // A new call for the same child overrides its layer rather than adding a second entry.
    layers.setSortingLayer (f.a, 200); // replaces the earlier layer
    EXPECT_EQ (backToFront (f.parent), "CBDA");
}

TEST (SortingLayerManager, AddingRegistersTheLayer)
{
    juce::Component parent, front, back, hidden;
    SortingLayerManager layers (parent);
    layers.addAndMakeVisible (front, 5);
    layers.addAndMakeVisible (back, 1);
    layers.addChildComponent (hidden, 3);

    ASSERT_EQ (parent.getNumChildComponents(), 3);
    // Order follows the layers 1, 3 and 5, not the order the children were added in.
    EXPECT_EQ (parent.getChildComponent (0), &back);
    EXPECT_EQ (parent.getChildComponent (1), &hidden);
    EXPECT_EQ (parent.getChildComponent (2), &front);
    EXPECT_TRUE (front.isVisible());
    EXPECT_FALSE (hidden.isVisible());
}
