/*
 * Tests the graph's XML save and restore: the FILTERGRAPH document with its FILTER, PROPERTY,
 * STATE, LAYOUT and CONNECTION children, attribute order, value types, bus layout reading, case
 * rules, id handling and behaviour on damaged input. A reference encoder checks that the
 * framework's byte-block text has the documented form and that ta::ByteBlockText::decode reads it
 * back. The fixture saves from one graph and restores into a second graph that has a listener
 * attached. Each test can then check both the rebuilt nodes and the notifications the restore
 * sends. Helpers build small FILTER texts by hand so that unusual or malformed documents can be
 * restored directly.
 */
#include <gtest/gtest.h>

#include "GraphTestModules.h"

namespace
{
using graphtest::connection;
using graphtest::RecordingListener;
using graphtest::TestModule;
using Wrenfield::ProcessorGraph;
using NodeID = juce::AudioProcessorGraph::NodeID;

// The framework's byte-block text form as documented: decimal byte count, ".", then one character
// per 6 bits taken from the lowest bit of the first byte upwards.
juce::String referenceByteBlockText (const juce::MemoryBlock& block)
{
    // Indexed by a 6-bit value, so only its first 64 characters are ever used.
    static const char* table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // Bits are counted over the whole block; the last character may cover fewer than 6 real bits,
    // and its missing bits stay zero.
    const auto numBits = block.getSize() * 8;
    // An empty block gives "0." with no characters after the dot, which the final assertion of the
    // byte-block test checks.
    juce::String text = juce::String ((juce::int64) block.getSize()) + ".";
    // Runs ceil(numBits / 6) times; for 5 bytes, 40 bits give 7 characters, since 6 * 6 = 36 < 40
    // but 7 * 6 = 42 is not.
    for (size_t c = 0; c * 6 < numBits; ++c)
    {
        int value = 0;
        for (size_t b = 0; b < 6; ++b)
        {
            const auto bit = c * 6 + b;
            // Bit b of the character takes bit (bit % 8) of byte bit / 8, so each byte is read
            // from its lowest bit up and one character can span two bytes.
            if (bit < numBits)
                value |= ((bytes[bit / 8] >> (bit % 8)) & 1) << b;
        }
        text << juce::String::charToString ((juce::juce_wchar) table[value]);
    }
    return text;
}

juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
    {
        // Each int is truncated to one byte, so values above 255 wrap; the tests pass only 0 to
        // 255 and character codes.
        const auto b = (juce::uint8) v;
        block.append (&b, 1);
    }
    return block;
}

TestModule* moduleOf (const ProcessorGraph& graph, int id)
{
    // Returns nullptr both when no node has this id and when the node's processor is not a
    // TestModule, such as the audio IO processors.
    if (auto* node = graph.graph.getNodeForId (NodeID ((juce::uint32) id)))
        return dynamic_cast<TestModule*> (node->getProcessor());
    return nullptr;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    auto xml = juce::parseXML (text);
    // EXPECT rather than ASSERT: a parse failure is reported together with the text, but the
    // caller still gets the null result and must check it.
    EXPECT_NE (xml, nullptr) << text;
    return xml;
}

// One FILTER of module `moduleId` under node id `uid`, with optional extra children.
juce::String filterXml (int uid, int moduleId, const juce::String& extra = {}, const juce::String& attributes = {})
{
    // uid comes first, then factoryId with nothing between them; extra children follow both, and
    // attributes go inside the opening tag.
    return "<FILTER " + attributes + "><PROPERTY name=\"uid\" type=\"int\" value=\"" + juce::String (uid)
         + "\"/><PROPERTY name=\"factoryId\" type=\"int\" value=\"" + juce::String (moduleId) + "\"/>" + extra + "</FILTER>";
}

struct XmlFixture : ::testing::Test
{
    // Both graphs share one factory, so module ids written by source resolve to the same modules
    // in target.
    Wrenfield::ModuleFactory factory { graphtest::makeTestModuleMap() };
    ProcessorGraph source { factory, { false, true, true } };
    ProcessorGraph target { factory, { true, true, true } };
    RecordingListener listener;

    // Only target is observed, so the listener records what restoreFromXml announces and not what
    // building the source did.
    void SetUp() override { target.addListener (&listener); }
    void TearDown() override { target.removeListener (&listener); }

    void restore (const juce::String& text)
    {
        // When parsing fails, parse has already failed the test and the restore is skipped instead
        // of dereferencing null.
        if (auto xml = parse (text))
            target.restoreFromXml (*xml);
    }
};

TEST (ByteBlockText, FrameworkEncodingMatchesTheDocumentedForm)
{
    // Lengths 0, 1, 3, 4 and 6 make the last character sometimes cover only 2 real bits (8 and 32
    // bits) and sometimes exactly 6. The extreme byte values and XML-special characters must
    // survive too.
    const juce::MemoryBlock cases[] = { {}, bytes ({ 0 }), bytes ({ 255 }), bytes ({ 1, 2, 3 }), bytes ({ 0x80, 0x7f, 0x00, 0xff }),
                                        bytes ({ 'A', 'm', 'p', '"', '<', '&' }) };
    for (const auto& block : cases)
    {
        const auto text = block.toBase64Encoding();
        EXPECT_EQ (text, referenceByteBlockText (block));

        juce::MemoryBlock back;
        // ASSERT, so a failed decode stops the loop before an untouched block is compared.
        ASSERT_TRUE (ta::ByteBlockText::decode (text, back)) << text;
        EXPECT_EQ (back, block) << text;
    }
    EXPECT_EQ (juce::MemoryBlock().toBase64Encoding(), "0.");
}

TEST_F (XmlFixture, TwoNodesAndOneConnectionInDocumentOrder)
{
    // Nodes get ids 1 and 2 in creation order, which the connection from 1:0 to 2:0 relies on.
    auto a = source.createModule (0, 0.5, 0.1);
    auto b = source.createModule (1, 0.5, 0.28);
    dynamic_cast<TestModule*> (a->getProcessor())->state = bytes ({ 1, 2, 3, 4, 5 });
    source.addConnection (connection (1, 0, 2, 0));

    // All FILTERs are written first, then the CONNECTIONs, and the root element has no attributes.
    const auto xml = source.createXml();
    ASSERT_EQ (xml->getTagName(), "FILTERGRAPH");
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ASSERT_EQ (xml->getNumChildElements(), 3);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "FILTER");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "FILTER");

    const auto* conn = xml->getChildElement (2);
    ASSERT_EQ (conn->getTagName(), "CONNECTION");
    // The attribute order is fixed: source filter, source channel, destination filter, destination
    // channel.
    ASSERT_EQ (conn->getNumAttributes(), 4);
    const char* order[] = { "srcFilter", "srcChannel", "dstFilter", "dstChannel" };
    const char* values[] = { "1", "0", "2", "0" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (conn->getAttributeName (i), order[i]);
        EXPECT_EQ (conn->getAttributeValue (i), values[i]);
    }

    const auto* filter = xml->getChildElement (0);
    EXPECT_EQ (filter->getNumAttributes(), 0);
    // Each FILTER starts with uid, x, y and factoryId as PROPERTY children in this order, each
    // with name, type and value attributes in that order; positions are typed float and ids int.
    const char* expectedProperties[][3] = { { "uid", "int", "1" }, { "x", "float", "0.5" }, { "y", "float", "0.1" }, { "factoryId", "int", "0" } };
    for (int i = 0; i < 4; ++i)
    {
        const auto* p = filter->getChildElement (i);
        ASSERT_EQ (p->getTagName(), "PROPERTY");
        EXPECT_EQ (p->getAttributeName (0), "name");
        EXPECT_EQ (p->getAttributeName (1), "type");
        EXPECT_EQ (p->getAttributeName (2), "value");
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (p->getAttributeValue (k), expectedProperties[i][k]);
    }
    // STATE follows the four properties and holds the byte-block text; a module with an empty
    // state still writes "0.".
    EXPECT_EQ (filter->getChildElement (4)->getTagName(), "STATE");
    EXPECT_EQ (filter->getChildElement (4)->getAllSubText(), referenceByteBlockText (bytes ({ 1, 2, 3, 4, 5 })));
    EXPECT_EQ (xml->getChildElement (1)->getChildByName ("STATE")->getAllSubText(), "0.");

    // LAYOUT comes sixth, with INPUTS before OUTPUTS; each BUS carries its index and then the
    // channel set's speaker names, "L R" for stereo.
    const auto* layout = filter->getChildElement (5);
    ASSERT_EQ (layout->getTagName(), "LAYOUT");
    ASSERT_EQ (layout->getNumChildElements(), 2);
    EXPECT_EQ (layout->getChildElement (0)->getTagName(), "INPUTS");
    EXPECT_EQ (layout->getChildElement (1)->getTagName(), "OUTPUTS");
    const auto* bus = layout->getChildElement (0)->getChildElement (0);
    EXPECT_EQ (bus->getTagName(), "BUS");
    EXPECT_EQ (bus->getAttributeName (0), "index");
    EXPECT_EQ (bus->getAttributeValue (0), "0");
    EXPECT_EQ (bus->getAttributeName (1), "LAYOUT");
    EXPECT_EQ (bus->getAttributeValue (1), "L R");
}

TEST_F (XmlFixture, RoundTripRestoresNodesStatesLayoutsAndConnections)
{
    // Module 4 is the graph's audio input, which is not a TestModule but must still round-trip as
    // a node.
    auto a = source.createModule (0, 0.5, 0.1);
    auto c = source.createModule (2, 0.25, 0.9);
    source.createModule (4, 0.0, 0.0);
    dynamic_cast<TestModule*> (a->getProcessor())->state = bytes ({ 9, 8, 7, 0, 255 });
    // A mono input on C differs from the default stereo, so only a restore that reads LAYOUT can
    // pass the later check.
    juce::AudioProcessor::BusesLayout monoIn;
    monoIn.inputBuses.add (juce::AudioChannelSet::mono());
    monoIn.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (c->getProcessor()->setBusesLayout (monoIn));
    // A custom string property must survive as well as the built-in ones.
    a->properties.set ("label", "amp one");
    source.addConnection (connection (1, 0, 2, 0));
    // Two connections feed the same destination channel and both are expected back, so the restore
    // must keep both.
    source.addConnection (connection (1, 1, 2, 0));

    const auto xml = source.createXml();
    target.restoreFromXml (*xml);

    ASSERT_EQ (target.graph.getNumNodes(), 3);
    EXPECT_EQ (moduleOf (target, 1)->getName(), "A");
    EXPECT_EQ (moduleOf (target, 1)->state, bytes ({ 9, 8, 7, 0, 255 }));
    EXPECT_EQ (moduleOf (target, 2)->getName(), "C");
    EXPECT_EQ (moduleOf (target, 2)->getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::mono());
    // The connection lists compare equal only if node ids are kept exactly as saved.
    EXPECT_EQ (target.graph.getConnections(), source.graph.getConnections());

    auto* restored = target.graph.getNodeForId (NodeID (1));
    EXPECT_EQ (restored->properties["label"].toString(), "amp one");
    EXPECT_EQ (target.getNodePosition (NodeID (2)), juce::Point<double> (0.25, 0.9));
    EXPECT_EQ ((int) restored->properties["uid"], 1);

    // The restore first announces the clear, then every node, then every connection, all in
    // document order.
    EXPECT_EQ (listener.calls, juce::StringArray ({ "cleared", "nodeAdded 1", "nodeAdded 2", "nodeAdded 3",
                                                    "connectionAdded 1:0>2:0", "connectionAdded 1:1>2:0" }));

    // Saved again, every FILTER carries "uid" twice with the same id, and reads back the same.
    const auto again = target.createXml();
    const auto* filter = again->getChildElement (0);
    EXPECT_EQ (filter->getChildElement (0)->getStringAttribute ("name"), "uid");
    EXPECT_EQ (filter->getChildElement (1)->getStringAttribute ("name"), "uid");
    EXPECT_EQ (filter->getChildElement (1)->getStringAttribute ("value"), "1");

    ProcessorGraph third (factory, {});
    third.restoreFromXml (*again);
    EXPECT_EQ (third.graph.getNumNodes(), 3);
    EXPECT_EQ (third.graph.getConnections(), source.graph.getConnections());
    // Identical text after a second round trip shows that the repeated uid reads back without
    // changing the nodes, properties or connections.
    EXPECT_EQ (third.createXml()->toString(), again->toString());
}

TEST_F (XmlFixture, PropertyTypesAreWrittenAndReadBack)
{
    auto node = source.createModule (0, 0.5, 0.5);
    node->properties.set ("flag", true);
    node->properties.set ("off", false);
    node->properties.set ("count", 42);
    node->properties.set ("ratio", 0.125);
    node->properties.set ("text", "hello <world>");
    node->properties.set ("big", (juce::int64) 1 << 40);
    node->properties.set ("list", juce::Array<juce::var> { 1, 2 });

    const auto xml = source.createXml();
    struct Written
    {
        const char* name;
        const char* type;
        const char* value;
    };
    // Null type marks values the writer has no type for: a 64-bit integer and an array are written
    // with only a name attribute.
    const Written written[] = { { "flag", "bool", "1" }, { "off", "bool", "0" }, { "count", "int", "42" },
                                { "ratio", "float", "0.125" }, { "text", "string", "hello <world>" },
                                { "big", nullptr, nullptr }, { "list", nullptr, nullptr } };
    for (const auto& w : written)
    {
        const juce::XmlElement* found = nullptr;
        // The last PROPERTY with a matching name wins, though every name here is unique.
        for (auto* p : xml->getChildElement (0)->getChildWithTagNameIterator ("PROPERTY"))
            if (p->getStringAttribute ("name") == w.name)
                found = p;
        ASSERT_NE (found, nullptr) << w.name;
        if (w.type == nullptr)
        {
            EXPECT_EQ (found->getNumAttributes(), 1) << w.name;
        }
        else
        {
            EXPECT_EQ (found->getStringAttribute ("type"), w.type) << w.name;
            EXPECT_EQ (found->getStringAttribute ("value"), w.value) << w.name;
        }
    }

    // Typed values keep their var type when read back; an untyped PROPERTY still creates the key,
    // but with a void value.
    target.restoreFromXml (*xml);
    auto* back = target.graph.getNodeForId (NodeID (1));
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->properties["flag"].isBool());
    EXPECT_TRUE ((bool) back->properties["flag"]);
    EXPECT_FALSE ((bool) back->properties["off"]);
    EXPECT_TRUE (back->properties["count"].isInt());
    EXPECT_TRUE (back->properties["ratio"].isDouble());
    EXPECT_EQ ((double) back->properties["ratio"], 0.125);
    EXPECT_EQ (back->properties["text"].toString(), "hello <world>");
    EXPECT_TRUE (back->properties.contains ("big"));
    EXPECT_TRUE (back->properties["big"].isVoid());
    EXPECT_TRUE (back->properties["list"].isVoid());
}

TEST_F (XmlFixture, BoolTextsAndMissingValues)
{
    struct Case
    {
        const char* property;
        const char* valueAttribute;
        juce::var expected;
    };
    // Bool text accepts "yes", "True" and "  1", and reads anything else, including a missing
    // value, as false. A missing value gives zero or empty of the declared type, and an unknown
    // type gives void.
    const Case cases[] = {
        { "bool", "value=\"yes\"", true }, { "bool", "value=\"True\"", true }, { "bool", "value=\"  1\"", true },
        { "bool", "value=\"no\"", false }, { "bool", "value=\"0\"", false }, { "bool", "", false },
        { "int", "", 0 }, { "float", "", 0.0 }, { "string", "", juce::String() }, { "unknown", "value=\"3\"", juce::var() },
    };
    for (const auto& c : cases)
    {
        // Each restore replaces the whole graph, so node 1 is built afresh for every case.
        restore ("<FILTERGRAPH>" + filterXml (1, 0, "<PROPERTY name=\"p\" type=\"" + juce::String (c.property) + "\" " + c.valueAttribute + "/>") + "</FILTERGRAPH>");
        auto* node = target.graph.getNodeForId (NodeID (1));
        ASSERT_NE (node, nullptr);
        const auto& v = node->properties["p"];
        // The type is checked separately because var equality alone can report values of different
        // types as equal.
        EXPECT_TRUE (v.hasSameTypeAs (c.expected) && v == c.expected) << c.property << " " << c.valueAttribute << " -> " << v.toString();
    }
}

TEST_F (XmlFixture, BusLayoutReaderCases)
{
    struct Case
    {
        const char* name;
        int moduleId;
        const char* layout;
        int expectedInputBuses, expectedOutputBuses;
        juce::AudioChannelSet expectedIn0, expectedOut0;
    };
    using Set = juce::AudioChannelSet;
    const Case cases[] = {
        // Without INPUTS every removable input bus goes; A keeps its one bus, D gives it up.
        { "outputs only, fixed", 0, "<LAYOUT><OUTPUTS><BUS index=\"0\" LAYOUT=\"L R\"/></OUTPUTS></LAYOUT>", 1, 1, Set::stereo(), Set::stereo() },
        { "outputs only, removable", 3, "<LAYOUT><OUTPUTS><BUS index=\"0\" LAYOUT=\"L R\"/></OUTPUTS></LAYOUT>", 0, 1, Set::disabled(), Set::stereo() },
        { "disabled bus", 0, "<LAYOUT><INPUTS><BUS index=\"0\" LAYOUT=\"disabled\"/></INPUTS><OUTPUTS><BUS index=\"0\" LAYOUT=\"C\"/></OUTPUTS></LAYOUT>", 1, 1, Set::disabled(), Set::mono() },
        { "missing and empty LAYOUT keep the module's set", 0, "<LAYOUT><INPUTS><BUS index=\"0\"/></INPUTS><OUTPUTS><BUS index=\"0\" LAYOUT=\"\"/></OUTPUTS></LAYOUT>", 1, 1, Set::stereo(), Set::stereo() },
        { "no LAYOUT at all", 0, "", 1, 1, Set::stereo(), Set::stereo() },
        // Index 2 on a module that takes up to three buses: two are added.
        { "index 2, buses added", 2, "<LAYOUT><INPUTS><BUS index=\"0\" LAYOUT=\"L R\"/></INPUTS><OUTPUTS><BUS index=\"2\" LAYOUT=\"C\"/></OUTPUTS></LAYOUT>", 1, 3, Set::stereo(), Set::stereo() },
        // Index 2 on a module that takes no further bus: the reader stops without removing anything.
        { "index 2, refused", 0, "<LAYOUT><INPUTS><BUS index=\"0\" LAYOUT=\"C\"/></INPUTS><OUTPUTS><BUS index=\"2\" LAYOUT=\"C\"/></OUTPUTS></LAYOUT>", 1, 1, Set::mono(), Set::stereo() },
    };
    for (const auto& c : cases)
    {
        // filterXml puts LAYOUT after uid and factoryId, with no STATE, so the module keeps its
        // empty state.
        restore ("<FILTERGRAPH>" + filterXml (1, c.moduleId, c.layout) + "</FILTERGRAPH>");
        auto* module = moduleOf (target, 1);
        ASSERT_NE (module, nullptr) << c.name;
        EXPECT_EQ (module->getBusCount (true), c.expectedInputBuses) << c.name;
        EXPECT_EQ (module->getBusCount (false), c.expectedOutputBuses) << c.name;
        // The layout is checked only where a bus exists, since bus 0 is gone when a removable
        // module gives it up.
        if (c.expectedInputBuses > 0)
            EXPECT_EQ (module->getChannelLayoutOfBus (true, 0), c.expectedIn0) << c.name;
        if (c.expectedOutputBuses > 0)
            EXPECT_EQ (module->getChannelLayoutOfBus (false, 0), c.expectedOut0) << c.name;
    }

    // The bus read at index 2 carries its own layout, the filled-in ones the module's set.
    restore ("<FILTERGRAPH>" + filterXml (1, 2, "<LAYOUT><INPUTS><BUS index=\"0\"/></INPUTS><OUTPUTS><BUS index=\"2\" LAYOUT=\"C\"/></OUTPUTS></LAYOUT>") + "</FILTERGRAPH>");
    auto* module = moduleOf (target, 1);
    ASSERT_EQ (module->getBusCount (false), 3);
    // Mono because bus 2 carries LAYOUT "C", which also gave mono in the "disabled bus" case.
    EXPECT_EQ (module->getChannelLayoutOfBus (false, 2), Set::mono());
}

TEST_F (XmlFixture, ElementNamesIgnoreCaseAttributeNamesDoNot)
{
    // Element tags match in any case, so these lowercase and mixed-case tags still build module B
    // under id 3 with a 3-byte state.
    restore ("<filtergraph><Filter><property name=\"uid\" type=\"int\" value=\"3\"/><Property name=\"factoryId\" type=\"int\" value=\"1\"/>"
             "<state>3.ABCD</state></Filter></filtergraph>");
    ASSERT_NE (moduleOf (target, 3), nullptr);
    EXPECT_EQ (moduleOf (target, 3)->getName(), "B");
    EXPECT_EQ (moduleOf (target, 3)->state.getSize(), 3u);

    // Each document is dropped whole: wrong case in an attribute name or property name, a missing
    // factoryId or uid, or a factoryId with no registered module all leave the graph empty.
    const char* unreadable[] = {
        "<FILTERGRAPH><FILTER><PROPERTY NAME=\"uid\" type=\"int\" value=\"1\"/><PROPERTY name=\"factoryId\" type=\"int\" value=\"0\"/></FILTER></FILTERGRAPH>",
        "<FILTERGRAPH><FILTER><PROPERTY name=\"UID\" type=\"int\" value=\"1\"/><PROPERTY name=\"factoryId\" type=\"int\" value=\"0\"/></FILTER></FILTERGRAPH>",
        "<FILTERGRAPH><FILTER><PROPERTY name=\"uid\" type=\"int\" value=\"1\"/><PROPERTY name=\"FactoryId\" type=\"int\" value=\"0\"/></FILTER></FILTERGRAPH>",
        "<FILTERGRAPH><FILTER><PROPERTY name=\"uid\" type=\"int\" value=\"1\"/></FILTER></FILTERGRAPH>",
        "<FILTERGRAPH><FILTER/></FILTERGRAPH>",
        "<FILTERGRAPH><FILTER><PROPERTY name=\"uid\" type=\"int\" value=\"1\"/><PROPERTY name=\"factoryId\" type=\"int\" value=\"17\"/></FILTER></FILTERGRAPH>",
    };
    for (auto* text : unreadable)
    {
        restore (text);
        EXPECT_EQ (target.graph.getNumNodes(), 0) << text;
    }
}

TEST_F (XmlFixture, LaterPropertiesOverrideAndTakenIdsAreRefused)
{
    // PROPERTYs without a type still supply uid and factoryId. The first FILTER sets uid 1, then
    // factoryId 0, then uid 4, so the later uid wins and A takes id 4. The next FILTER, for id 4,
    // is refused because that id is taken, which leaves nodes 4 (A) and 5 (B).
    restore ("<FILTERGRAPH>"
             "<FILTER><PROPERTY name=\"uid\" value=\"1\"/><PROPERTY name=\"factoryId\" value=\"0\"/><PROPERTY name=\"uid\" value=\"4\"/></FILTER>"
             + filterXml (4, 1) + filterXml (5, 1) + "</FILTERGRAPH>");
    ASSERT_EQ (target.graph.getNumNodes(), 2);
    EXPECT_EQ (moduleOf (target, 4)->getName(), "A");
    EXPECT_EQ (moduleOf (target, 5)->getName(), "B");
}

TEST_F (XmlFixture, ConnectionsToMissingNodesAreDroppedButAnnounced)
{
    // Missing channel attributes default to 0, and the empty CONNECTION becomes 0:0>0:0. Every
    // CONNECTION is passed on and announced, but only those between existing nodes with valid
    // channels are kept.
    restore ("<FILTERGRAPH>" + filterXml (1, 0) + filterXml (2, 1)
             + "<CONNECTION srcFilter=\"1\" srcChannel=\"0\" dstFilter=\"2\" dstChannel=\"0\"/>"
               "<CONNECTION srcFilter=\"1\" srcChannel=\"0\" dstFilter=\"7\" dstChannel=\"0\"/>"
               "<CONNECTION srcFilter=\"2\" dstFilter=\"1\"/>"
               "<CONNECTION/></FILTERGRAPH>");
    const auto connections = target.graph.getConnections();
    ASSERT_EQ (connections.size(), 2u);
    EXPECT_EQ (RecordingListener::text (connections[0]), "1:0>2:0");
    EXPECT_EQ (RecordingListener::text (connections[1]), "2:0>1:0");
    EXPECT_TRUE (listener.calls.contains ("connectionAdded 1:0>7:0"));
    EXPECT_TRUE (listener.calls.contains ("connectionAdded 0:0>0:0"));
}

TEST_F (XmlFixture, AnotherRootTagChangesNothing)
{
    // Target already has node 1 (module A); a document with another root must leave it in place
    // and send no clear.
    target.createModule (0, 0.5, 0.5);
    listener.calls.clear();
    restore ("<GRAPH>" + filterXml (1, 1) + "</GRAPH>");
    ASSERT_EQ (target.graph.getNumNodes(), 1);
    EXPECT_EQ (moduleOf (target, 1)->getName(), "A");
    EXPECT_TRUE (listener.calls.isEmpty());
}

TEST_F (XmlFixture, WindowPropertiesTravelAsFilterAttributes)
{
    auto node = source.createModule (0, 0.5, 0.5);
    node->properties.set ("uiopen_Debug", 0);
    node->properties.set ("uiLastX_Debug", 30);
    node->properties.set ("uiLastY_Debug", 40);
    node->properties.set ("uiopen_Normal", 1);
    node->properties.set ("uiLastX_Normal", 10);
    node->properties.set ("uiLastY_Normal", 20);

    const auto xml = source.createXml();
    const auto* filter = xml->getChildElement (0);
    // Window properties are moved out of PROPERTY and into FILTER attributes. They are grouped by
    // window type in type order (Normal before Debug), each group as last X, last Y, open.
    const char* names[] = { "uiLastX_Normal", "uiLastY_Normal", "uiopen_Normal", "uiLastX_Debug", "uiLastY_Debug", "uiopen_Debug" };
    const char* values[] = { "10", "20", "1", "30", "40", "0" };
    ASSERT_EQ (filter->getNumAttributes(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (filter->getAttributeName (i), names[i]);
        EXPECT_EQ (filter->getAttributeValue (i), values[i]);
    }

    juce::StringArray opened;
    // The opener records each window the restore asks it to open; returning nullptr is accepted.
    target.moduleWindowOpener = [&opened] (juce::AudioProcessorGraph::Node::Ptr n, Wrenfield::ModuleWindow::Type type) -> Wrenfield::ModuleWindow*
    {
        opened.add (juce::String ((int) n->nodeID.uid) + " " + Wrenfield::ModuleWindow::getTypeName (type));
        return nullptr;
    };
    target.restoreFromXml (*xml);
    // Only the window whose open flag is 1 is opened, and only once its node exists.
    EXPECT_EQ (opened, juce::StringArray ({ "1 Normal" }));
    auto* back = target.graph.getNodeForId (NodeID (1));
    EXPECT_EQ ((int) back->properties["uiLastX_Debug"], 30);
    // The attributes read back as ints, matching how they were set.
    EXPECT_TRUE (back->properties["uiopen_Normal"].isInt());
}

TEST_F (XmlFixture, NodeFilterSkipsSavedNodesBeforeBuildingThem)
{
    juce::String text = "<FILTERGRAPH>";
    for (int id = 1; id <= 5; ++id)
        text << filterXml (id, 0);
    text << "</FILTERGRAPH>";
    const auto xml = parse (text);

    const auto before = TestModule::numCreated;
    // The filter is asked with each saved uid before that module is built, so rejected FILTERs
    // cost no construction: only 2 of the 5 are created.
    target.restoreFromXml (*xml, [] (NodeID id) { return id.uid == 2 || id.uid == 4; });
    EXPECT_EQ (TestModule::numCreated - before, 2);
    EXPECT_EQ (target.graph.getNumNodes(), 2);
    EXPECT_NE (moduleOf (target, 4), nullptr);
}

// A damaged project loads without crash, exception or hang: whatever is unreadable is skipped.
TEST_F (XmlFixture, DamagedDocumentsLoadSafely)
{
    // Concatenates f(0) to f(n - 1) to build very long documents.
    auto repeat = [] (int n, const std::function<juce::String (int)>& f)
    {
        juce::StringArray parts;
        for (int i = 0; i < n; ++i)
            parts.add (f (i));
        return parts.joinIntoString ({});
    };

    struct Case
    {
        juce::String name;
        juce::String text;
        int expectedNodes;
        int expectedStateLoads; // of node 1, -1 when it does not exist
    };
    // -1 marks a missing node 1. Negative, oversized and beyond-32-bit counts, a count longer than
    // its text, text with no dot and an empty STATE all leave setStateInformation uncalled. Only
    // "2.ABC" is loaded, whose 16 bits fit in its three characters. Ids 0 and -5 are refused,
    // FILTERs stop at maxFiltersToRead, and oversized or negative channels and indexes are
    // skipped.
    const Case cases[] = {
        { "negative BUS index", "<FILTERGRAPH>" + filterXml (1, 2, "<LAYOUT><OUTPUTS><BUS index=\"-1\" LAYOUT=\"C\"/><BUS index=\"0\" LAYOUT=\"C\"/></OUTPUTS></LAYOUT>") + "</FILTERGRAPH>", 1, 0 },
        { "huge BUS index", "<FILTERGRAPH>" + filterXml (1, 2, "<LAYOUT><OUTPUTS><BUS index=\"2147483647\"/><BUS index=\"100000000\"/></OUTPUTS></LAYOUT>") + "</FILTERGRAPH>", 1, 0 },
        { "negative byte count", "<FILTERGRAPH>" + filterXml (1, 0, "<STATE>-1.ABCD</STATE>") + "</FILTERGRAPH>", 1, 0 },
        { "huge byte count", "<FILTERGRAPH>" + filterXml (1, 0, "<STATE>99999999999999.ABCD</STATE>") + "</FILTERGRAPH>", 1, 0 },
        { "count beyond 32 bits", "<FILTERGRAPH>" + filterXml (1, 0, "<STATE>4294967297.AB</STATE>") + "</FILTERGRAPH>", 1, 0 },
        { "count larger than the text", "<FILTERGRAPH>" + filterXml (1, 0, "<STATE>2000000000.AB</STATE>") + "</FILTERGRAPH>", 1, 0 },
        { "no dot", "<FILTERGRAPH>" + filterXml (1, 0, "<STATE>ABCD</STATE>") + "</FILTERGRAPH>", 1, 0 },
        { "empty state", "<FILTERGRAPH>" + filterXml (1, 0, "<STATE/>") + "</FILTERGRAPH>", 1, 0 },
        { "valid state", "<FILTERGRAPH>" + filterXml (1, 0, "<STATE>2.ABC</STATE>") + "</FILTERGRAPH>", 1, 1 },
        { "node id 0 and negative", "<FILTERGRAPH>" + filterXml (0, 0) + filterXml (-5, 0) + "</FILTERGRAPH>", 0, -1 },
        { "thousands of FILTERs", "<FILTERGRAPH>" + repeat (5000, [] (int i) { return filterXml (i + 1, 0); }) + "</FILTERGRAPH>", ProcessorGraph::maxFiltersToRead, 0 },
        { "thousands of PROPERTYs", "<FILTERGRAPH>" + filterXml (1, 0, repeat (20000, [] (int i) { return "<PROPERTY name=\"p" + juce::String (i) + "\" type=\"int\" value=\"1\"/>"; })) + "</FILTERGRAPH>", 1, 0 },
        { "thousands of CONNECTIONs", "<FILTERGRAPH>" + filterXml (1, 0) + filterXml (2, 0) + repeat (20000, [] (int i) { return "<CONNECTION srcFilter=\"1\" srcChannel=\"" + juce::String (i) + "\" dstFilter=\"2\" dstChannel=\"-7\"/>"; }) + "</FILTERGRAPH>", 2, 0 },
        { "absurd channels", "<FILTERGRAPH>" + filterXml (1, 0) + filterXml (2, 0) + "<CONNECTION srcFilter=\"1\" srcChannel=\"-2147483648\" dstFilter=\"2\" dstChannel=\"2147483647\"/><CONNECTION srcFilter=\"-1\" srcChannel=\"0\" dstFilter=\"2\" dstChannel=\"0\"/></FILTERGRAPH>", 2, 0 },
        { "empty property name", "<FILTERGRAPH>" + filterXml (1, 0, "<PROPERTY type=\"int\" value=\"3\"/><PROPERTY name=\"\" type=\"int\" value=\"3\"/>") + "</FILTERGRAPH>", 1, 0 },
    };

    for (const auto& c : cases)
    {
        auto xml = parse (c.text);
        ASSERT_NE (xml, nullptr) << c.name;
        // Each restore replaces the previous case's graph, so node counts and state loads are per
        // case.
        EXPECT_NO_THROW (target.restoreFromXml (*xml)) << c.name;
        EXPECT_EQ (target.graph.getNumNodes(), c.expectedNodes) << c.name;
        auto* module = moduleOf (target, 1);
        EXPECT_EQ (module != nullptr ? module->numStateLoads : -1, c.expectedStateLoads) << c.name;
        // Module C takes at most three output buses, so huge BUS indexes must not add more.
        if (module != nullptr)
            EXPECT_LE (module->getBusCount (false), 3) << c.name;
        EXPECT_LE (target.graph.getConnections().size(), 1u) << c.name;

        // What was read can be written again.
        EXPECT_NE (target.createXml(), nullptr) << c.name;
    }
}
} // namespace
