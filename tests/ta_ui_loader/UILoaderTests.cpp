/*
 * Tests for the UI loader, which reads an XML layout and builds one component per named element
 * under a root. The root takes the layout's design width and height and keeps that ratio on later
 * resizes. applyLayout maps each design rectangle proportionally and stores the unrounded geometry
 * in the component's properties. Each test registers assets in the fixture's table and then calls
 * makeLoader; the loader is bound to the fixture's root.
 */
#include "LoaderTestHelpers.h"

using namespace TarvikAudio::UILoading;
using ta::test::LoaderFixture;

namespace
{
// The product's design size and the dial's design rectangle, with small frames.
const char* productLikeLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<metadata width="2430" height="1733">
  <IMAGE name="BackgroundOff" imageType="raster" x="0" y="0" width="2430" height="1733" file="Back.png"/>
  <DIAL name="Gain Dial" imageType="raster" x="1238" y="786" width="1175" height="946" numberOfFrames="5" fileNamePrefix="Dial_" fileNameSuffix=".png"/>
</metadata>)";
} // namespace

// Every test starts with Back.png, five Dial_ frames and layout.xml in the table; tests add
// further documents before or after loading as needed.
struct UILoaderTest : LoaderFixture
{
    void SetUp() override
    {
        table.addPng ("Back.png", juce::Colours::blue, 24, 17);
        // Five frames with the Dial_ prefix match the dial element's numberOfFrames and
        // fileNamePrefix.
        addFrames ("Dial_", 5);
        table.addText ("layout.xml", productLikeLayout);
    }
};

TEST_F (UILoaderTest, BuildsNamedComponentsAndSizesTheRoot)
{
    auto& l = makeLoader();
    l.loadUI ("layout.xml");
    EXPECT_EQ (root.getWidth(), 2430);
    EXPECT_EQ (root.getHeight(), 1733);
    // Two named elements give exactly two components, found by their name attribute.
    ASSERT_EQ (l.getComponents().size(), 2);
    EXPECT_NE (dynamic_cast<ImageComponent*> (l.findComponent ("BackgroundOff")), nullptr);
    auto* dial = dynamic_cast<KnobComponent*> (l.findComponent ("Gain Dial"));
    ASSERT_NE (dial, nullptr);
    EXPECT_EQ (dial->getParentComponent(), &root);
    // Child order follows document order: the background is child 0 and the dial is child 1.
    EXPECT_EQ (root.getIndexOfChildComponent (dial), 1); // later elements stack above
    EXPECT_EQ (dial->getBounds(), juce::Rectangle<int> (1238, 786, 1175, 946));
    // At design size the scale is 1, so the integer bounds are exact: the fractional offset floatX
    // is 0 and floatW is the design width.
    EXPECT_DOUBLE_EQ ((double) dial->getProperties()["floatX"], 0.0);
    EXPECT_DOUBLE_EQ ((double) dial->getProperties()["floatW"], 1175.0);
    EXPECT_EQ (dial->getProperties()["fileNamePrefix"].toString(), "Dial_");
    EXPECT_EQ ((int) dial->getProperties()["numberOfFrames"], 5);
    EXPECT_EQ (l.findComponent ("nothing"), nullptr);
}

TEST_F (UILoaderTest, WidthFollowsTheDesignRatioAndLayoutMapsProportionally)
{
    auto& l = makeLoader();
    l.loadUI ("layout.xml");

    root.setSize (1215, 1000);
    // Width wins and height is recomputed from the design ratio: 1215 * 1733 / 2430 = 866.5,
    // stored as 866; the requested 1000 is discarded.
    EXPECT_EQ (root.getHeight(), 866); // 1215 / (2430 / 1733) = 866.5, truncated
    l.applyLayout();

    auto* dial = l.findComponent ("Gain Dial");
    // Bounds enlarge outwards: left 1238 * 0.5 = 619; top 786 * 866/1733 ≈ 392.77, floored to 392;
    // right 2413 * 0.5 = 1206.5, ceiled to 1207, giving width 588; bottom 1732 * 866/1733 ≈ 865.5,
    // ceiled to 866, giving height 474.
    EXPECT_EQ (dial->getBounds(), juce::Rectangle<int> (619, 392, 588, 474));
    const auto sy = 866.0f / 1733.0f;
    const auto minY = 786.0f * sy;
    EXPECT_NEAR ((double) dial->getProperties()["floatX"], 0.0, 1e-6);
    // floatY is the exact top minus the floored integer top: 392.773 - 392 ≈ 0.773.
    EXPECT_NEAR ((double) dial->getProperties()["floatY"], minY - 392.0f, 1e-4);
    EXPECT_NEAR ((double) dial->getProperties()["floatY"], 0.773, 1e-3);
    // floatW is the unrounded scaled width, 1175 * 0.5.
    EXPECT_NEAR ((double) dial->getProperties()["floatW"], 587.5, 1e-4);
    EXPECT_NEAR ((double) dial->getProperties()["floatH"], (786.0f + 946.0f) * sy - minY, 1e-3);

    // A resize that already has the ratio's height is left alone; moves are ignored.
    root.setSize (1215, 866);
    EXPECT_EQ (root.getHeight(), 866);
    // Only size changes go through the ratio handling; a pure move keeps the size.
    root.setTopLeftPosition (5, 5);
    EXPECT_EQ (root.getBounds(), juce::Rectangle<int> (5, 5, 1215, 866));
}

TEST_F (UILoaderTest, HalfSizeEnlargesOutwardsToWholePixels)
{
    table.addText ("half.xml", R"(<m width="100" height="100"><PLACEHOLDER name="p" x="1" y="3" width="5" height="5"/></m>)");
    auto& l = makeLoader();
    l.loadUI ("half.xml");
    root.setSize (50, 50);
    l.applyLayout();
    auto* p = l.findComponent ("p");
    // Scale 0.5: x 0.5 floors to 0 and y 1.5 floors to 1; right 3 and bottom 4 are already whole,
    // giving 3 by 3.
    EXPECT_EQ (p->getBounds(), juce::Rectangle<int> (0, 1, 3, 3)); // (0.5, 1.5, 2.5, 2.5)
    EXPECT_DOUBLE_EQ ((double) p->getProperties()["floatX"], 0.5);
    EXPECT_DOUBLE_EQ ((double) p->getProperties()["floatY"], 0.5);
    EXPECT_DOUBLE_EQ ((double) p->getProperties()["floatW"], 2.5);
}

TEST_F (UILoaderTest, UnparseableSecondDocumentKeepsEverything)
{
    // This is unparseable text; missing.xml is never added to the table at all.
    table.addText ("broken.xml", "<metadata width=\"10\" <<<");
    auto& l = makeLoader();
    l.loadUI ("layout.xml");
    auto* dial = l.findComponent ("Gain Dial");
    root.setSize (1215, 866);

    for (const auto* name : { "broken.xml", "missing.xml" })
    {
        l.loadUI (name);
        EXPECT_EQ (l.getComponents().size(), 2) << name;
        EXPECT_EQ (l.findComponent ("Gain Dial"), dial) << name;
        // A failed load keeps the old components and re-applies the earlier design size and
        // layout, undoing the half-size resize made above.
        EXPECT_EQ (root.getWidth(), 2430) << name; // back to the earlier design size
        EXPECT_EQ (dial->getBounds(), juce::Rectangle<int> (1238, 786, 1175, 946)) << name;
    }

    // A parseable one replaces the set.
    table.addText ("other.xml", R"(<m width="10" height="10"><PLACEHOLDER name="x" x="0" y="0" width="1" height="1"/></m>)");
    l.loadUI ("other.xml");
    EXPECT_EQ (l.getComponents().size(), 1);
    EXPECT_EQ (l.findComponent ("Gain Dial"), nullptr);
    // The old components are also removed from the root, not only from the loader's list.
    EXPECT_EQ (root.getNumChildComponents(), 1);
}

TEST_F (UILoaderTest, DuplicateAndUnnamedElementsAreSkippedWithALine)
{
    // The two unnamed elements share the empty name, so the second is skipped; likewise the second
    // "a".
    table.addText ("dup.xml", R"(<m width="10" height="10">
        <PLACEHOLDER x="0" y="0" width="1" height="1"/><PLACEHOLDER x="1" y="1" width="1" height="1"/>
        <PLACEHOLDER name="a" x="2"/><PLACEHOLDER name="a" x="3"/></m>)");
    ta::test::LogCapture log;
    auto& l = makeLoader();
    l.loadUI ("dup.xml");
    EXPECT_EQ (l.getComponents().size(), 2);
    // With an empty name the message has two spaces after the colon.
    EXPECT_TRUE (log.hasLine ("Duplicate component name detected:  - skipping component"));
    EXPECT_TRUE (log.hasLine ("Duplicate component name detected: a - skipping component"));
    // The first duplicate wins, and its attributes are copied into properties.
    EXPECT_EQ ((int) l.findComponent ("a")->getProperties()["x"], 2);
}

TEST_F (UILoaderTest, RootWithoutDesignSizeCreatesButDoesNotLayOut)
{
    // The root element has no width or height.
    table.addText ("nosize.xml", R"(<m><PLACEHOLDER name="p" x="1" y="1" width="5" height="5"/></m>)");
    root.setSize (40, 30);
    auto& l = makeLoader();
    l.loadUI ("nosize.xml");
    ASSERT_NE (l.findComponent ("p"), nullptr);
    EXPECT_EQ (root.getBounds(), juce::Rectangle<int> (0, 0, 40, 30));
    // Nothing is laid out without a design size, so the placeholder keeps empty bounds.
    EXPECT_TRUE (l.findComponent ("p")->getBounds().isEmpty());
    root.setSize (80, 10); // no ratio listener
    EXPECT_EQ (root.getHeight(), 10);
}

TEST (UILoaderElement, ReadingRules)
{
    struct Case
    {
        const char* xml;
        const char* type;
        int x, y, frames;
    };
    const Case cases[] = {
        { R"(<TWEENABLE x="500" y="7" minX="10" minY="20"/>)", "TWEENABLE", 10, 20, 0 },
        { R"(<Tweenable x="500" y="7" minX="10" minY="20"/>)", "Tweenable", 500, 7, 0 },
        { R"(<IMAGE type="DIAL" x="abc" y="4" numberOfFrames="3"/>)", "IMAGE", 0, 4, 3 },
    };
    for (const auto& c : cases)
    {
        const auto element = juce::parseXML (c.xml);
        const auto m = UILoader::parseElement (element.get());
        EXPECT_EQ (m.type, c.type) << c.xml;
        EXPECT_EQ (m.x, c.x) << c.xml;
        EXPECT_EQ (m.y, c.y) << c.xml;
        EXPECT_EQ (m.numberOfFrames, c.frames) << c.xml;
        EXPECT_TRUE (m.name.isEmpty());
    }
    // A null component with empty metadata must return without touching anything.
    UILoader::applyMetadataToProperties (nullptr, {});
}

TEST (UILoaderTransform, BoundingBoxOfTheMapping)
{
    // Both axes scale by 0.5 (1215/2430 and 866.5/1733), so (100, 200, 10, 20) maps to (50, 100,
    // 5, 10).
    const auto r = UILoader::calculateTransformedBounds ({ 0, 0, 2430, 1733 }, { 0, 0, 1215, 866.5f }, { 100, 200, 10, 20 });
    EXPECT_FLOAT_EQ (r.getX(), 50.0f);
    EXPECT_FLOAT_EQ (r.getY(), 100.0f);
    EXPECT_FLOAT_EQ (r.getWidth(), 5.0f);
    EXPECT_FLOAT_EQ (r.getHeight(), 10.0f);
}
