/*
 * Feeds a prepared processor damaged, hostile or out-of-range state data and checks that loading
 * does not throw, that processing runs again with finite output, and that blocks which cannot be
 * read leave the saved state as it was. The DamagedState fixture loads a baseline that differs
 * from the defaults, then keeps its XML, its binary block and its module states. Each case loads a
 * damaged form and then reloads baselineBlock, so the next case starts from the same point.
 * variant() makes one-change copies of the baseline with uiWidth set to 1500, which tells a loaded
 * block from a rejected one. The last test mutates the real block at random with a fixed seed.
 */
#include "StateTestHelpers.h"
#include "WrappedXml.h"

using namespace statetest;
using ta::test::wrapXmlBytes;
using ta::test::wrapXmlText;
using namespace TarvikAudio::Core;

namespace
{
// A prepared processor in a known state that differs from the defaults in every saved field.
class DamagedState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.prepareToPlay (48000.0, 256);
        // The drive goes in through the GUI state tree, so the module's own saved state also
        // differs from its default.
        p.getGuiState().setProperty (TorvaneVexaModule::vexaDriveId, 27.0f, nullptr);

        // The settings are written into the processor's own saved XML and loaded back, so each of
        // them is set through the loading path.
        auto xml = p.savedXml();
        xml->setAttribute ("uiWidth", 1111);
        xml->setAttribute ("cabIrValue", 2);
        xml->setAttribute ("customIrPath", "/irs/room.wav");
        // A 4800-sample mono response at 48 kHz is 0.1 s long, well under the one-second cut
        // tested below, so all of it is kept.
        xml->setAttribute ("customIrWavData", wavText (decayingNoise (1, 4800, 9), 48000.0));
        xml->setAttribute ("customIrSampleRate", 48000.0);
        setParam (*xml, MAIN_GAIN_ID, "6.1");
        p.load (*xml);
        // ASSERT stops SetUp if the response or the cabinet choice did not take, because every
        // test compares against this baseline.
        ASSERT_EQ (p.irNumSamples(), 4800);
        ASSERT_EQ (p.cabIrValue.load(), 2);

        // The baseline is taken after the load, so it is the processor's re-saved form, which is
        // what expectUnchanged compares with later.
        baseline = p.savedXml();
        baselineBlock = p.save();
        baselineModules = p.moduleStates();
    }

    void TearDown() override { p.releaseResources(); }

    // Values are written as text, so tests can plant strings such as "nan" or "1e999". It expects
    // a PARAMETERS child, as the processor saves one, and it changes every child whose id matches.
    static void setParam (juce::XmlElement& state, const juce::ParameterID& id, const juce::String& value)
    {
        for (auto* param : state.getChildByName ("PARAMETERS")->getChildIterator())
            if (param->getStringAttribute ("id") == id.getParamID())
                param->setAttribute ("value", value);
    }

    // Whatever was loaded, processing must be running again and sound finite.
    void expectAlive()
    {
        EXPECT_FALSE (p.isSuspended());
        EXPECT_TRUE (p.processesFiniteAudio());
    }

    // The second argument of isEquivalentTo is false, so attribute order counts. Module states
    // must also match the baseline byte for byte.
    void expectUnchanged()
    {
        const auto now = p.savedXml();
        EXPECT_TRUE (now->isEquivalentTo (baseline.get(), false));
        EXPECT_EQ (p.moduleStates(), baselineModules);
    }

    // The baseline with one change, and a marker that shows the rest of the block was loaded.
    std::unique_ptr<juce::XmlElement> variant (const std::function<void (juce::XmlElement&)>& change)
    {
        // The baseline is copied, so the fixture's tree is never changed. uiWidth 1500 differs
        // from the baseline's 1111, so reading 1500 after a load proves the block was taken and
        // the rest of it applied.
        auto xml = std::make_unique<juce::XmlElement> (*baseline);
        xml->setAttribute ("uiWidth", 1500);
        change (*xml);
        return xml;
    }

    StateProbe p;
    std::unique_ptr<juce::XmlElement> baseline;
    juce::MemoryBlock baselineBlock;
    std::map<juce::uint32, juce::MemoryBlock> baselineModules;
};

juce::MemoryBlock randomBytes (int size, int seed, bool withHeader)
{
    // A seeded generator makes each case's bytes the same on every run.
    juce::Random random (seed);
    juce::MemoryBlock block ((size_t) size);
    random.fillBitsRandomly (block.getData(), block.getSize());
    // The header needs two 4-byte ints, so it is written only when size is at least 8. The second
    // int claims size - 9 bytes of text; for 4096 that is 4087, one less than the 4088 random
    // bytes behind the header. For the 8-byte "header only" case it claims -1 with nothing after
    // it.
    if (withHeader && size >= 8)
    {
        juce::MemoryOutputStream header;
        header.writeInt (0x21324356);
        header.writeInt (size - 9);
        block.copyFrom (header.getData(), 0, header.getDataSize());
    }
    return block;
}

// Gives open, then depth "<a>" tags, then inner, then as many "</a>" tags, then close. Each level
// costs 7 bytes, so depth 300000 is about 2.1 MB of tags.
juce::String deeplyNested (const juce::String& open, const juce::String& inner, const juce::String& close, int depth)
{
    juce::MemoryOutputStream out;
    out << open;
    for (int i = 0; i < depth; ++i)
        out << "<a>";
    out << inner;
    for (int i = 0; i < depth; ++i)
        out << "</a>";
    out << close;
    return out.toUTF8();
}

// Each case must be refused as a whole: loading does not throw, the given error line is logged,
// and the state equals the baseline.
TEST_F (DamagedState, BlocksThatAreNotAStateChangeNothing)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        const char* logLine;
    };

    // A four-byte lead with nothing after it: the framework's parser would step past the end.
    static const char invalidUtf8[] = "<TorvaneState versionNumber=\"1.0.246\" customIrPath=\"\xf0";

    // A null logLine means only the outcome is checked and not the log, as for a root element of
    // another name.
    std::vector<Case> cases = {
        { "random bytes", randomBytes (4096, 1, false), "Error: stateXml is null. Can not load state." },
        { "random bytes behind a valid header", randomBytes (4096, 2, true), "Error: stateXml is null. Can not load state." },
        { "empty block", juce::MemoryBlock(), "Error: stateXml is null. Can not load state." },
        { "header only", randomBytes (8, 3, true), "Error: stateXml is null. Can not load state." },
        { "another root element", wrapXmlText ("<SomethingElse versionNumber=\"1.0.246\" uiWidth=\"1500\"/>"), nullptr },
        { "nested 300000 deep", wrapXmlText (deeplyNested ("<TorvaneState versionNumber=\"1.0.246\" uiWidth=\"1500\">", {}, "</TorvaneState>", 300000)),
          "Error: state XML is nested deeper than" },
        { "parameters nested 80 deep",
          wrapXmlText (deeplyNested ("<TorvaneState versionNumber=\"1.0.246\" uiWidth=\"1500\"><PARAMETERS>", {}, "</PARAMETERS></TorvaneState>", 80)),
          "Error: state XML is nested deeper than" },
        { "text ending inside a UTF-8 character", wrapXmlBytes (invalidUtf8, sizeof (invalidUtf8) - 1), "Error: state XML is not valid UTF-8 text" },
        { "legacy block nested 300000 deep", wrapXmlText (deeplyNested ("<Old uiWidth=\"1500\">", {}, "</Old>", 300000)),
          "Error: state XML is nested deeper than" },
    };

    // A tag the framework's parser ends at the quote after its name, reading on in the parent,
    // and thousands of levels after it: a real state made so, and a block of the older layout.
    const auto realText = baseline->toString (juce::XmlElement::TextFormat().singleLine());
    // The damaged tag goes in just before the first real PROPERTY, so everything in front of it is
    // a valid state. The assert makes sure there is such a tag.
    const auto firstProperty = realText.indexOf ("<PROPERTY ");
    ASSERT_GT (firstProperty, 0);
    // 50000 unclosed levels come to 150000 bytes of "<a>".
    const auto levels = juce::String::repeatedString ("<a>", 50000);
    cases.push_back ({ "quoted tag name before 50000 levels",
                       wrapXmlText (realText.substring (0, firstProperty) + "<PROPERTY\" name=\"x\" value=\"y\"/>" + levels
                                    + realText.substring (firstProperty)),
                       "Error: state XML has a character that does not belong in a tag" });
    cases.push_back ({ "legacy block with a quoted tag name before 50000 levels",
                       wrapXmlText ("<Old uiWidth=\"1500\"><PARAM\" id=\"x\" value=\"1\"/>" + levels + "</Old>"),
                       "Error: state XML has a character that does not belong in a tag" });

    // One level only, but an entity that refers to itself: the parser expands it without end.
    cases.push_back ({ "document type whose entity refers to itself",
                       wrapXmlText ("<!DOCTYPE TorvaneState [<!ENTITY e \"x&e;\">]><TorvaneState versionNumber=\"1.0.246\" "
                                    "uiWidth=\"1500\">&e;</TorvaneState>"),
                       "Error: state XML has a document type declaration" });

    // The real block cut short at many places, also inside its XML.
    for (const auto size : { (size_t) 3, (size_t) 9, (size_t) 10, (size_t) 60, (size_t) 200, baselineBlock.getSize() / 3,
                             baselineBlock.getSize() / 2, baselineBlock.getSize() - 20, baselineBlock.getSize() - 3 })
    {
        juce::MemoryBlock cut (baselineBlock.getData(), size);
        cases.push_back ({ "truncated", cut, "Error: stateXml is null. Can not load state." });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Reloading the baseline first undoes anything an earlier case changed, so each case is
        // judged on its own.
        p.load (baselineBlock);
        LogCapture log;
        EXPECT_NO_THROW (p.load (c.block));
        if (c.logLine != nullptr)
        {
            EXPECT_TRUE (log.has (c.logLine)) << log.lines.joinIntoString ("\n");
        }
        expectUnchanged();
        expectAlive();
    }

    // Null data must be ignored both with a size of zero and with a nonzero size.
    EXPECT_NO_THROW (p.setStateInformation (nullptr, 0));
    EXPECT_NO_THROW (p.setStateInformation (nullptr, 100));
    expectUnchanged();
    expectAlive();
}

// Every bad response text or rate must leave no response (0 samples at rate 0) and turn the saved
// choice 2 into 1. Meanwhile uiWidth 1500 shows that the rest of the block still loaded.
TEST_F (DamagedState, ARejectedImpulseResponseMeansNoneAndTheRestLoads)
{
    // The data strings here use MemoryBlock's base64 form: a decimal byte count, a dot, then the
    // encoded bytes. That is why several cases below damage only the count.
    const auto validData = wavText (decayingNoise (1, 4800, 4), 48000.0);

    // A valid WAV whose format chunk is then made to lie (offsets within the "fmt " chunk's body).
    const auto lyingWav = [&] (int offsetInFormat, juce::uint32 value, int bytes)
    {
        juce::MemoryBlock block;
        block.fromBase64Encoding (validData);
        auto* data = static_cast<juce::uint8*> (block.getData());
        // The search starts at byte 12, after the RIFF header. i + 8 < size keeps the 4-byte id
        // and the 4-byte chunk size inside the block.
        for (size_t i = 12; i + 8 < block.getSize(); ++i)
        {
            if (std::memcmp (data + i, "fmt ", 4) == 0)
            {
                // The body starts 8 bytes after the id. The value is written little-endian: 64
                // over 2 bytes becomes 0x40, 0x00. By the WAV layout, offset 2 is the channel
                // count and offset 4 the sample rate, which the two cases below use.
                for (int b = 0; b < bytes; ++b)
                    data[i + 8 + (size_t) offsetInFormat + (size_t) b] = (juce::uint8) (value >> (8 * b));
                break;
            }
        }
        return block.toBase64Encoding();
    };

    // A response with one bad sample in it, stored as float.
    const auto withSample = [] (float bad)
    {
        auto ir = decayingNoise (1, 4800, 6);
        // Sample 100 is replaced, so the file still decodes but holds one value that is not
        // finite.
        ir.setSample (0, 100, bad);
        return wavText (ir, 48000.0);
    };

    struct Case
    {
        const char* what;
        juce::String data;
        juce::String rate;
    };
    const Case cases[] = {
        { "negative byte count", "-1.AAAA", "48000" },
        { "byte count beyond the text", "99999999999.AAAA", "48000" },
        { "byte count of 4 GB", "4294967295.AAAA", "48000" },
        { "byte count alone", "-1.", "48000" },
        { "no count", "12x.AAAA", "48000" },
        { "not a byte block", "hello", "48000" },
        { "bytes that are no WAV", juce::MemoryBlock ("RIFF....WAVEjunkjunk", 20).toBase64Encoding(), "48000" },
        { "WAV header claiming 1 GHz", lyingWav (4, 1000000000u, 4), "48000" },
        { "WAV header claiming 64 channels", lyingWav (2, 64u, 2), "48000" },
        { "rate not a number", validData, "nan" },
        { "rate infinite", validData, "inf" },
        { "rate negative", validData, "-48000" },
        { "rate far too high", validData, "1e12" },
        { "rate far too low", validData, "100" },
        { "rate missing", validData, "" },
        { "no data", "", "48000" },
        { "a sample that is not a number", withSample (std::numeric_limits<float>::quiet_NaN()), "48000" },
        { "an infinite sample", withSample (-std::numeric_limits<float>::infinity()), "48000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto xml = variant ([&] (juce::XmlElement& s)
        {
            s.setAttribute ("customIrWavData", c.data);
            // An empty rate string stands for removing the attribute, so this case tests a missing
            // rate, not an empty one.
            if (c.rate.isEmpty())
                s.removeAttribute ("customIrSampleRate");
            else
                s.setAttribute ("customIrSampleRate", c.rate);
        });

        EXPECT_NO_THROW (p.load (*xml));
        // After each check the baseline is reloaded, which loads the response again for the next
        // case.
        EXPECT_EQ (p.irNumSamples(), 0);
        EXPECT_EQ (p.irSampleRate(), 0.0);
        EXPECT_EQ (p.cabIrValue.load(), 1); // the saved choice of a user response falls back to no cabinet
        EXPECT_EQ (p.uiWidth, 1500);
        expectAlive();
        p.load (baselineBlock);
    }
}

// The response is resampled to the stored rate and only its first second is kept. 3 s at 48 kHz
// keeps 48000 samples. 15 s at 8 kHz stored at 768 kHz keeps 768000 samples, one second at 768
// kHz, instead of 15 × 768000 = 11,520,000.
TEST_F (DamagedState, AStoredResponseLongerThanASecondLoadsOnlyItsFirstSecond)
{
    struct Case { double fileRate; int seconds; double storedRate; int expectedSamples; };
    // The last one would be 11.5 million samples per channel if the whole file were resampled.
    for (const Case c : { Case { 48000.0, 3, 48000.0, 48000 }, Case { 8000.0, 15, 768000.0, 768000 } })
    {
        SCOPED_TRACE (juce::String (c.fileRate) + " Hz file stored at " + juce::String (c.storedRate));
        auto xml = variant ([&] (juce::XmlElement& s)
        {
            s.setAttribute ("customIrWavData", wavText (decayingNoise (1, (int) c.fileRate * c.seconds, 4), c.fileRate));
            s.setAttribute ("customIrSampleRate", c.storedRate);
        });
        p.load (*xml);
        EXPECT_EQ (p.irSampleRate(), c.storedRate);
        // The 2-sample tolerance allows the resampled length to be off by a sample or two.
        EXPECT_NEAR (p.irNumSamples(), c.expectedSamples, 2);
        EXPECT_EQ (p.cabIrValue.load(), 2);
        expectAlive();
        p.load (baselineBlock);
    }
}

TEST_F (DamagedState, OutOfRangeSettingsAreClamped)
{
    struct Case
    {
        const char* attribute;
        const char* text;
        int expected;
    };
    // cabIrValue is clamped into 0..4 and uiWidth into 502..5020. "abc" reads as no number and
    // ends at the lower bound, 502.
    const Case cases[] = {
        { "cabIrValue", "99", 4 },     { "cabIrValue", "-7", 0 },      { "cabIrValue", "3", 3 },
        { "uiWidth", "99999", 5020 }, { "uiWidth", "-5", 502 },      { "uiWidth", "abc", 502 },
        { "uiWidth", "2000", 2000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.attribute) + "=" + c.text);
        // The baseline is copied directly rather than through variant, because uiWidth is itself
        // one of the values under test.
        auto xml = std::make_unique<juce::XmlElement> (*baseline);
        xml->setAttribute (c.attribute, c.text);
        p.load (*xml);
        EXPECT_EQ (juce::String (c.attribute) == "cabIrValue" ? p.cabIrValue.load() : p.uiWidth.load(), c.expected);
        expectAlive();
        p.load (baselineBlock);
    }
}

TEST_F (DamagedState, ParameterValuesThatAreNotNumbersAreDropped)
{
    // 1e999 and -1e999 overflow to infinities when read, so all six values are not finite. The
    // main gain must keep its baseline 6.1, while INPUT_GAIN in the same tree still loads as 3.5.
    for (const char* bad : { "nan", "-nan", "inf", "-inf", "1e999", "-1e999" })
    {
        SCOPED_TRACE (bad);
        auto xml = variant ([&] (juce::XmlElement& s)
        {
            setParam (s, MAIN_GAIN_ID, bad);
            setParam (s, Params::INPUT_GAIN_ID, "3.5");
            // A byte block the framework's tree reader would decode unchecked.
            auto* params = s.getChildByName ("PARAMETERS");
            // One bad block sits on the first parameter and one on PARAMETERS itself, so both
            // levels of the tree carry one.
            params->getChildElement (0)->setAttribute ("base64:extra", "-1.AAAA");
            params->setAttribute ("base64:other", "4000000000.AAAA");
        });

        EXPECT_NO_THROW (p.load (*xml));
        EXPECT_NEAR (p.plainValue (MAIN_GAIN_ID), 6.1f, 1e-4f);
        EXPECT_NEAR (p.plainValue (Params::INPUT_GAIN_ID), 3.5f, 1e-4f);
        EXPECT_TRUE (std::isfinite (p.getParameterState().getRawParameterValue (MAIN_GAIN_ID.getParamID())->load()));
        expectAlive();
        p.load (baselineBlock);
    }
}

TEST_F (DamagedState, DamagedModuleStatesLeaveTheLiveModulesAsTheyWere)
{
    // Wraps raw text as a base64 block with a correct byte count, so the damage lies in the
    // decoded XML and not in the framing.
    const auto asBlock = [] (const juce::String& text) { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()).toBase64Encoding(); };

    const juce::String badStates[] = {
        "-1.AAAA",
        "99999999999.AAAA",
        "4294967295.",
        asBlock (deeplyNested ("<VEXA1>", {}, "</VEXA1>", 100000)),
        asBlock ("<VEXA1 vexaDrive=\"1\" base64:blob=\"-1.AAAA\"/>"),
        asBlock ("<VEXA1><CHILD base64:blob=\"3000000000.AA\"/></VEXA1>"),
        juce::MemoryBlock ("<VEXA1 vexaDrive=\"\xe0", 19).toBase64Encoding(),
        asBlock ("<VEXA1><PROPERTY\" name=\"x\"/>" + juce::String::repeatedString ("<a>", 50000) + "</VEXA1>"),
    };

    for (const auto& bad : badStates)
    {
        SCOPED_TRACE (bad.substring (0, 40));
        auto xml = variant ([&] (juce::XmlElement& s)
        {
            setParam (s, Params::OUTPUT_GAIN_ID, "-2.5");
            // The baseline has a FILTERGRAPH. Filters without a STATE child are left alone.
            for (auto* filter : s.getChildByName ("FILTERGRAPH")->getChildWithTagNameIterator ("FILTER"))
                if (auto* state = filter->getChildByName ("STATE"))
                {
                    // The old text is removed first, so STATE holds only the bad string.
                    state->deleteAllTextElements();
                    state->addTextElement (bad);
                }
        });

        EXPECT_NO_THROW (p.load (*xml));
        // The live modules keep their baseline states, while the output gain and uiWidth from the
        // same block still load.
        EXPECT_EQ (p.moduleStates(), baselineModules);
        EXPECT_NEAR (p.plainValue (Params::OUTPUT_GAIN_ID), -2.5f, 1e-4f);
        EXPECT_EQ (p.uiWidth, 1500);
        expectAlive();
        p.load (baselineBlock);
    }
}

TEST_F (DamagedState, DamagedGraphsLoadWithoutHarm)
{
    // A negative bus index in every saved layout.
    auto negativeBus = variant ([] (juce::XmlElement& s)
    {
        for (auto* filter : s.getChildByName ("FILTERGRAPH")->getChildWithTagNameIterator ("FILTER"))
        {
            auto* layout = filter->getChildByName ("LAYOUT");
            if (layout == nullptr)
                layout = filter->createNewChildElement ("LAYOUT");
            auto* bus = layout->createNewChildElement ("INPUTS")->createNewChildElement ("BUS");
            bus->setAttribute ("index", -1);
            bus->setAttribute ("LAYOUT", "disabled");
        }
    });

    // Thousands of saved nodes.
    auto thousands = variant ([] (juce::XmlElement& s)
    {
        auto* graph = s.getChildByName ("FILTERGRAPH");
        // The first FILTER is copied into a local before the loop, so each new copy starts from
        // the unchanged original.
        const juce::XmlElement first (*graph->getChildByName ("FILTER"));
        for (int uid = 1; uid <= 5000; ++uid)
        {
            auto* copy = new juce::XmlElement (first);
            for (auto* prop : copy->getChildWithTagNameIterator ("PROPERTY"))
                if (prop->getStringAttribute ("name") == "uid")
                    prop->setAttribute ("value", uid);
            graph->addChildElement (copy);
        }
    });

    for (auto* xml : { negativeBus.get(), thousands.get() })
    {
        EXPECT_NO_THROW (p.load (*xml));
        // Both damaged graphs leave the live graph with its 5 nodes.
        EXPECT_EQ (p.getProcessorGraph()->graph.getNumNodes(), 5);
        EXPECT_EQ (p.uiWidth, 1500);
        expectAlive();
        p.load (baselineBlock);
    }
}

// Random damage to a real block, with a fixed seed: nothing crashes, and a block that no longer
// unwraps to XML leaves the state as it was.
TEST_F (DamagedState, RandomMutationsOfARealState)
{
    // A fixed seed makes all 250 rounds the same on every run, so a failure can be replayed by its
    // round number.
    juce::Random random (20261216);
    const auto* base = static_cast<const juce::uint8*> (baselineBlock.getData());
    const auto baseSize = (int) baselineBlock.getSize();

    int unchangedChecks = 0;
    for (int round = 0; round < 250; ++round)
    {
        std::vector<juce::uint8> bytes (base, base + baseSize);
        // One to four edits per round. The loop stops early if an edit emptied the vector.
        const int edits = 1 + random.nextInt (4);
        for (int e = 0; e < edits && ! bytes.empty(); ++e)
        {
            // at lies in 0..size-1, so every edit position is inside the vector.
            const auto at = (size_t) random.nextInt ((int) bytes.size());
            switch (random.nextInt (7))
            {
                case 0: bytes[at] ^= (juce::uint8) (1 << random.nextInt (8)); break;
                case 1: bytes[at] = (juce::uint8) random.nextInt (256); break;
                case 2: bytes.insert (bytes.begin() + (long) at, (juce::uint8) random.nextInt (256)); break;
                // Erases 1 to 64 bytes from at, fewer if the end comes first.
                case 3: bytes.erase (bytes.begin() + (long) at, bytes.begin() + (long) juce::jmin (bytes.size(), at + 1 + (size_t) random.nextInt (64))); break;
                // Truncates to at bytes, anywhere from 0 to size - 1.
                case 4: bytes.resize (at); break;
                case 5:
                {
                    // A digit changed into another: counts, rates and ids go wrong in plausible ways.
                    for (size_t i = at; i < bytes.size(); ++i)
                        if (bytes[i] >= '0' && bytes[i] <= '9')
                        {
                            bytes[i] = (juce::uint8) ('0' + random.nextInt (10));
                            break;
                        }
                    break;
                }
                default:
                {
                    // A stretch repeated elsewhere.
                    const auto length = (size_t) random.nextInt (200);
                    // The stretch is up to 199 bytes from anywhere. It is copied out first because
                    // inserting a vector's own range into itself would invalidate the source
                    // iterators.
                    const auto from = (size_t) random.nextInt ((int) bytes.size());
                    std::vector<juce::uint8> stretch (bytes.begin() + (long) from, bytes.begin() + (long) juce::jmin (bytes.size(), from + length));
                    bytes.insert (bytes.begin() + (long) at, stretch.begin(), stretch.end());
                    break;
                }
            }
        }

        SCOPED_TRACE ("round " + juce::String (round));
        p.load (baselineBlock);
        // The same static helper decides, before loading, whether the bytes still unwrap to XML.
        // Only blocks that do not unwrap must leave the state unchanged. Blocks that do unwrap may
        // load anything, but they must not suspend processing.
        const bool unwraps = StateProbe::getXmlFromBinary (bytes.data(), (int) bytes.size()) != nullptr;

        EXPECT_NO_THROW (p.setStateInformation (bytes.data(), (int) bytes.size()));
        EXPECT_FALSE (p.isSuspended());

        if (! unwraps)
        {
            ++unchangedChecks;
            expectUnchanged();
        }

        // Audio output is checked on rounds 0, 10, ..., 240, which is 25 of the 250 rounds.
        if (round % 10 == 0)
        {
            EXPECT_TRUE (p.processesFiniteAudio());
        }
    }

    // The table must have exercised both kinds of outcome.
    EXPECT_GT (unchangedChecks, 10);
    // With 250 rounds, fewer than 240 unchanged means at least 11 rounds unwrapped to XML.
    EXPECT_LT (unchangedChecks, 240);
}
} // namespace
