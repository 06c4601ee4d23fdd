/*
 * Loads accessibility records from XML stored in a fake resource table and applies them to two
 * named components, checking what each record clears, overrides or leaves alone. Every test goes
 * through loadFrom, which stores the text under the asset name and parses it with a loader built
 * from the table. NamedComponents seeds both components with known old values and resolves names
 * to them. A test can then see exactly which fields an applied record changed.
 */
#include "FakeResourceTable.h"

#include <gtest/gtest.h>

using namespace TarvikAudio::Accessibility;

namespace
{
std::vector<AccessibilityProperties> loadFrom (const std::string& xml)
{
    ta::test::FakeResourceTable table;
    table.addText ("accessibility_properties.xml", xml);
    return table.makeLoader<AccessibilityPropertiesLoader>().loadAccessibilityProperties ("accessibility_properties.xml");
}

struct NamedComponents
{
    NamedComponents()
    {
        for (auto* c : { &dial, &power })
        {
            c->setTitle ("old title");
            c->setDescription ("old description");
            c->setHelpText ("old help");
            // Focus order 7 and the old texts are sentinels: a field that reads empty or 0
            // afterwards was reset by a record.
            c->setExplicitFocusOrder (7);
        }
        dial.setName ("Gain Dial");
        power.setName ("Power Switch");
    }

    std::function<juce::Component* (const juce::String&)> lookUp()
    {
        // The lambda captures this, so it must not outlive the NamedComponents that made it;
        // unknown names yield nullptr.
        return [this] (const juce::String& name) -> juce::Component*
        {
            if (name == "Gain Dial")
                return &dial;
            if (name == "Power Switch")
                return &power;
            return nullptr;
        };
    }

    juce::Component dial, power;
};
} // namespace

TEST (AccessibilityProperties, EntryWithOnlyANameClearsTheTexts)
{
    NamedComponents components;
    setAccessibilityProperties (loadFrom (R"(<ACCESSIBILITY_PROPERTIES><ENTRY Name="Gain Dial"/></ACCESSIBILITY_PROPERTIES>)"),
                                components.lookUp());

    EXPECT_EQ (components.dial.getName(), "Gain Dial");
    EXPECT_EQ (components.dial.getTitle(), "");
    EXPECT_EQ (components.dial.getDescription(), "");
    EXPECT_EQ (components.dial.getHelpText(), "");
    // A record with only a name resets the focus order to 0 as well as the texts.
    EXPECT_EQ (components.dial.getExplicitFocusOrder(), 0);
    EXPECT_EQ (components.power.getTitle(), "old title"); // no entry, untouched
}

TEST (AccessibilityProperties, LaterDuplicateWinsAndUnknownNamesAreSkipped)
{
    NamedComponents components;
    const auto records = loadFrom (R"(<ACCESSIBILITY_PROPERTIES>
        <ENTRY Name="Gain Dial" Title="First" Description="d1" HelpText="h1" ExplicitFocusOrder="3"/>
        <ENTRY Name="Nobody" Title="x"/>
        <ENTRY Name="Gain Dial" Title="Second" Description="d2" HelpText="h2" ExplicitFocusOrder="12"/>
        <ENTRY Name="Power Switch" Title="Power" ExplicitFocusOrder="abc"/>
    </ACCESSIBILITY_PROPERTIES>)");
    // All four entries come back, including the unknown name and the duplicate; these are dropped
    // or overridden only when the records are applied.
    ASSERT_EQ (records.size(), 4u);
    setAccessibilityProperties (records, components.lookUp());

    EXPECT_EQ (components.dial.getTitle(), "Second");
    EXPECT_EQ (components.dial.getDescription(), "d2");
    EXPECT_EQ (components.dial.getHelpText(), "h2");
    // The second Gain Dial entry overrides the first, so 3 becomes 12.
    EXPECT_EQ (components.dial.getExplicitFocusOrder(), 12);
    EXPECT_EQ (components.power.getTitle(), "Power");
    // The non-numeric order abc reads as 0.
    EXPECT_EQ (components.power.getExplicitFocusOrder(), 0);
}

TEST (AccessibilityProperties, DocumentShapes)
{
    struct Case
    {
        const char* xml;
        size_t records;
    };
    // Only a root named ACCESSIBILITY_PROPERTIES yields records; in the last case the ENTRY and
    // Entry children count (2), while the comment, the OTHER element and the text do not.
    const Case cases[] = {
        { R"(<ACCESSIBILITY_PROPERTIES/>)", 0 },
        { R"(<OTHER><ENTRY Name="Gain Dial"/></OTHER>)", 0 },
        { "not xml at all", 0 },
        { "", 0 },
        { R"(<ACCESSIBILITY_PROPERTIES><ENTRY Name="a"/><!-- note --><OTHER Name="b"/>text<Entry Name="c"/></ACCESSIBILITY_PROPERTIES>)", 2 },
    };
    for (auto& c : cases)
        EXPECT_EQ (loadFrom (c.xml).size(), c.records) << c.xml;

    const auto lowerCase = loadFrom (R"(<ACCESSIBILITY_PROPERTIES><Entry name="Gain Dial" Title="t"/></ACCESSIBILITY_PROPERTIES>)");
    ASSERT_EQ (lowerCase.size(), 1u);
    EXPECT_EQ (lowerCase[0].name, ""); // attribute names are exact
    EXPECT_EQ (lowerCase[0].title, "t");

    ta::test::FakeResourceTable table;
    // A file that is not in the table gives an empty list.
    EXPECT_TRUE (table.makeLoader<AccessibilityPropertiesLoader>().loadAccessibilityProperties ("missing.xml").empty());
}

TEST (AccessibilityProperties, NullElementsComponentsAndLookUpsAreHarmless)
{
    // A record built from a null element has empty texts and order 0, and one built from an
    // element that is not an entry has an empty name.
    const AccessibilityProperties defaults (nullptr);
    EXPECT_EQ (defaults.name, "");
    EXPECT_EQ (defaults.explicitFocusOrder, 0);

    const auto notAnEntry = juce::parseXML (R"(<OTHER Name="x" Title="y"/>)");
    EXPECT_EQ (AccessibilityProperties (notAnEntry.get()).name, "");

    // Applying a record to a null component does nothing.
    defaults.applyToComponent (nullptr);

    NamedComponents components;
    const auto records = loadFrom (R"(<ACCESSIBILITY_PROPERTIES><ENTRY Name="Gain Dial" Title="t"/></ACCESSIBILITY_PROPERTIES>)");
    // An empty lookup function applies nothing, so the dial keeps its old title.
    EXPECT_NO_THROW (setAccessibilityProperties (records, {}));
    EXPECT_EQ (components.dial.getTitle(), "old title");
}
