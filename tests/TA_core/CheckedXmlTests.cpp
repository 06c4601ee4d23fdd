/*
 * Tests ta::CheckedXml, a check that vets XML bytes before the framework's parser reads them. It
 * returns a verdict with an accepted flag, a problem text, a byte offset and the element depth it
 * counted. It must accept what juce::parseXML reads the same way, and refuse what the parser would
 * read differently or what nests deeper than maxDepth. Table cases cover both sides, and a
 * random-damage loop confirms that accepted texts parse whole to the counted depth. The
 * framework's own writer output is sent through check, parse and parseBinary, and later tests
 * cover the logging helpers, isHarmlessToParser and the properties-file checks that set a damaged
 * file aside.
 */
#include <gtest/gtest.h>
#include <TA_core/TA_core.h>
#include "TemporaryFolder.h"
#include "TestLogCapture.h"

#include <string>

namespace
{
using Checked = ta::CheckedXml;

// Wraps inner in depth levels of <n> elements, so nested (2, "x") gives "<n><n>x</n></n>" and the
// check counts 2; the tests use it to sit exactly at maxDepth or one past it.
std::string nested (int depth, const std::string& inner = {})
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<n>";
    s += inner;
    for (int i = 0; i < depth; ++i)
        s += "</n>";
    return s;
}

// Passes the bytes with an explicit size, so a zero byte held inside the std::string still reaches
// the check instead of ending the text early.
Checked::Verdict checkBytes (const std::string& s)
{
    return Checked::check (s.data(), s.size());
}

// Each case gives the depth the verdict must report, and each accepted text is then handed to the
// parser to show that the parser takes the same text.
TEST (CheckedXml, AcceptsTheFormItReadsAsTheParserDoes)
{
    struct Case
    {
        const char* what;
        std::string text;
        int depth;
    };
    // The zero-byte case is built with an explicit length of 14 so the string keeps the zero byte;
    // the check stops there, so the unclosed <b> elements after it count toward neither depth nor
    // failure.
    const Case cases[] = {
        { "empty root", "<a/>", 1 },
        { "header, single line", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <a b=\"1\"/>", 1 },
        { "header, pretty", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<a>\r\n  <b c='x &amp; y &#233; &#x1F600;'/>\r\n</a>\r\n", 2 },
        { "comments and instructions around the root", "<!-- c --><?pi x?>\n<a/><!-- d -->\n<?e?>  ", 1 },
        { "entities in every case", "<a>&lt;&GT;&Quot;&apos;&AmP;&unknown.name-1;&#10;&#000000000060;&#x0000003c;&#1114111;</a>", 1 },
        { "markup inside CDATA, comments and values",
          "<a b=\"<c><d>\" e='/>' f=\"&gt;\"><![CDATA[<x><y>]]><!-- <z><z> --><g>]]> /> > text</g></a>", 2 },
        { "white space around '=' and no space between attributes", "<a b = \"1\"c\t=\n'2'/>", 1 },
        { "closing tags with white space", "<a><b ></b \n></a >", 2 },
        { "names with every name character", "<a-b.c:d_E9 x-y.z:w_1=\"\"/>", 1 },
        { "UTF-8 in text and values", "<a t=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\">\xe3\x80\x80\xc3\xa9</a>", 1 },
        { "as deep as allowed", nested (Checked::maxDepth), Checked::maxDepth },
        { "a zero byte ends the text", std::string ("<a/>\0<b><b><b>", 14), 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto verdict = checkBytes (c.text);
        // The problem and offset are printed only when the expectation fails, to show where the
        // check stopped.
        EXPECT_TRUE (verdict.accepted) << verdict.problem << " at " << verdict.offset;
        EXPECT_EQ (verdict.depth, c.depth);

        // The parser takes all of it.
        const auto xml = juce::parseXML (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
        // A non-null tree shows the parser also reads the text, so the check is not refusing forms
        // the parser handles.
        EXPECT_NE (xml, nullptr);
    }
}

// Each case names a substring of the problem text, not the whole message, so wording can carry
// extra detail such as the byte or the nesting limit.
TEST (CheckedXml, RefusesWhatTheParserWouldReadDifferentlyOrTooDeep)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* problem;
    };
    // The first case puts 100 levels of nesting after the bad quote; the expected problem is the
    // quote, so the verdict reports the earliest problem rather than the depth that follows it.
    const Case cases[] = {
        { "quote right after a tag name", "<a><PROPERTY\" name=\"x\"/>" + nested (100) + "</a>", "does not belong in a tag" },
        { "quote right after an attribute name", "<a b\"=\"1\"/>", "without '='" },
        { "white space after '<'", "<a>< b/></a>", "starts no element" },
        { "white space after '<' of the root", "< a/>", "no root element" },
        { "value without quotes", "<a b=c/>", "without quotes" },
        { "attribute without value", "<a b/>", "without '='" },
        { "'/' not followed by '>'", "<a b=\"1\"/ >", "does not belong in a tag" },
        { "comment inside a tag", "<a <!-- x --> b=\"1\"/>", "does not belong in a tag" },
        { "instruction inside a tag", "<a <?x?> b=\"1\"/>", "does not belong in a tag" },
        { "tag cut short", "<a b=\"1\"", "ends inside a tag" },
        { "value cut short", "<a b=\"1/>", "ends inside an attribute value" },
        { "comment cut short", "<a><!-- x</a>", "comment that is not closed" },
        { "comment cut short before the root", "<!-- x <a/>", "comment that is not closed" },
        { "comment closed by its own opening", "<a><!--></a>", "comment that is not closed" },
        { "CDATA cut short", "<a><![CDATA[ x</a>", "CDATA section that is not closed" },
        { "CDATA in lower case", "<a><![cdata[x]]></a>", "starts no element" },
        { "instruction in content", "<a><?pi x?>text</a>", "starts no element" },
        { "instruction cut short", "<?xml version=\"1.0\"<a/>", "processing instruction that is not closed" },
        { "document type", "<!DOCTYPE a [<!ENTITY e \"x&e;\">]><a>&e;</a>", "document type declaration" },
        { "document type cut short", "<!DOCTYPE a [", "document type declaration" },
        { "other declaration in content", "<a><!ELEMENT a></a>", "starts no element" },
        { "bare ampersand", "<a>fish & chips</a>", "starts no entity" },
        { "entity without ';'", "<a b=\"&amp\"/>", "starts no entity" },
        { "entity whose name starts with '<'", "<a>&<b><b>;</a>", "starts no entity" },
        { "entity reaching past the quote", "<a b=\"&x\" c=\"y;\"/>", "starts no entity" },
        { "empty character reference", "<a>&#;</a>", "malformed character reference" },
        { "empty hexadecimal reference", "<a>&#x;</a>", "malformed character reference" },
        { "13 decimal digits", "<a>&#0000000000060;</a>", "malformed character reference" },
        { "9 hexadecimal digits", "<a>&#x00000003c;</a>", "malformed character reference" },
        { "letters in a decimal reference", "<a>&#6x;</a>", "malformed character reference" },
        { "character zero", "<a>&#0;</a>", "malformed character reference" },
        { "beyond Unicode", "<a>&#1114112;</a>", "beyond Unicode" },
        { "closing another element", "<a><b></a></b>", "not the open one" },
        { "closing tag without '>'", "<a></a", "closing tag without '>'" },
        { "closing tag without a name", "<a></></a>", "not the open one" },
        { "root not closed", "<a><b/>", "before its root element is closed" },
        { "cut at a zero byte", std::string ("<a>\0</a>", 8), "before its root element is closed" },
        { "second root", "<a/><b/>", "goes on after its root element" },
        { "text after the root", "<a/>text", "goes on after its root element" },
        { "empty", "", "no root element" },
        { "text only", "just text", "no root element" },
        { "byte-order mark in a string", "\xef\xbb\xbf<a/>", "no root element" },
        { "overlong '<'", "<a>\xc0\xbc" "b></a>", "not valid UTF-8" },
        { "lead byte at the end", "<a b=\"\xf0", "not valid UTF-8" },
        { "lone continuation byte", "<a>\x80</a>", "not valid UTF-8" },
        { "beyond U+10FFFF", "<a>\xf4\x90\x80\x80</a>", "not valid UTF-8" },
        { "letter beyond ASCII after a name", "<a\xc3\xa9/>", "does not belong in a tag" },
        { "ideographic space in a tag", "<a\xe3\x80\x80" "b=\"1\"/>", "does not belong in a tag" },
        { "one level too deep", nested (Checked::maxDepth + 1), "nested deeper than 64 levels" },
        { "20000 levels", nested (20000), "nested deeper than 64 levels" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto verdict = checkBytes (c.text);
        // Every case here must be refused, including the empty text and a byte-order mark inside a
        // string, which the in-memory check does not skip.
        EXPECT_FALSE (verdict.accepted);
        EXPECT_TRUE (verdict.problem.contains (c.problem)) << verdict.problem;
        // The offset must stay within the text, which for the empty case means exactly 0.
        EXPECT_LE (verdict.offset, c.text.size());
    }
}

// Counts element levels the way the verdict does: text children are skipped and a leaf counts 1,
// so "<r>text<d/></r>" gives 2.
int elementDepth (const juce::XmlElement& e)
{
    int deepest = 0;
    for (auto* child : e.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, elementDepth (*child));
    return deepest + 1;
}

// Sound documents with random damage: whatever the check accepts, the parser reads whole (no
// error) into a tree exactly as deep as the check counted.
TEST (CheckedXml, TextsItAcceptsParseWholeToTheDepthItCounts)
{
    // Two valid documents, chosen alternately by round % 2; the first mixes a header, entities,
    // CDATA and a comment so damage can land in each kind of markup.
    const std::string sound[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <r a=\"1\" b='x&amp;y'><c d=\"&lt;e&gt;\">t &#60; &#x3e; &u; "
        "<![CDATA[<z>]]><!-- c --><e/></c><f></f></r>",
        "<r><a><b><c x=\"1\"/></b></a>text<d>&amp;</d></r>",
    };
    // Pieces mix single markup characters with whole tokens, so damage yields both near misses and
    // new structure; "\xc3\xa9" is a valid two-byte UTF-8 letter and "\x01" a control byte.
    const char* const pieces[] = { "<", ">", "/", "\"", "'", "=", "&", ";", "#", "x", "!", "-", "?", "[", "]", " ", "\n", "a",
                                   "<a>", "</a>", "<!--", "-->", "<?", "?>", "<![CDATA[", "]]>", "&#", "&#x", "\xc3\xa9", "\x01" };
    // The piece count comes from the array size, so adding a piece needs no other change.
    const auto numPieces = (int) (sizeof (pieces) / sizeof (pieces[0]));

    // A fixed seed makes every round, and any failing text, repeat from run to run.
    juce::Random random (4646);
    int accepted = 0;
    for (int round = 0; round < 100000; ++round)
    {
        auto s = sound[round % 2];
        // nextInt (3) gives 0 to 2, so each round makes one to three edits; the loop counts edits
        // down to zero.
        for (int edits = 1 + random.nextInt (3); --edits >= 0;)
        {
            // The position can equal the size, so inserts can append; erase there removes nothing
            // and replace there only inserts.
            const auto at = (size_t) random.nextInt ((int) s.size() + 1);
            const std::string piece = pieces[random.nextInt (numPieces)];
            switch (random.nextInt (3))
            {
                case 0:  s.insert (at, piece); break;
                // Erases one to three bytes; std::string clamps the count at the end of the text.
                case 1:  s.erase (at, (size_t) (1 + random.nextInt (3))); break;
                // Only the first byte of the piece is used, so "\xc3\xa9" can leave a lone UTF-8
                // lead byte for the check to refuse.
                default: s.replace (at, 1, piece.substr (0, 1)); break;
            }
        }

        const auto verdict = checkBytes (s);
        // Refused texts are not parsed; the property under test is only that acceptance implies a
        // whole parse at the counted depth.
        if (! verdict.accepted)
            continue;

        ++accepted;
        const auto xml = juce::parseXML (juce::String::fromUTF8 (s.data(), (int) s.size()));
        // ASSERT stops at the first mismatch and prints the damaged text so it can be reproduced.
        ASSERT_NE (xml, nullptr) << s;
        ASSERT_EQ (elementDepth (*xml), verdict.depth) << s;
    }

    // Both outcomes were met often.
    EXPECT_GT (accepted, 5000);
    // Together with the lower bound, this shows the damage neither nearly always passes nor nearly
    // always fails, so both branches were exercised.
    EXPECT_LT (accepted, 90000);
}

// Trees of every kind the framework's writer is given: any text in values and text elements,
// control characters, long byte blocks, in each of its layouts.
TEST (CheckedXml, AcceptsEverythingTheFrameworksWriterProduces)
{
    // Seeded so the generated trees and texts repeat across runs.
    juce::Random random (46);
    // Each character comes from one of five classes: controls 1..31, a markup character from the
    // 14-character list, a code point from 0x80 up to just below the surrogates, one from 0x10000
    // to 0x10FFFF, or printable ASCII 32..126.
    const auto randomText = [&random] (int maxLength)
    {
        juce::String s;
        for (int i = random.nextInt (maxLength + 1); --i >= 0;)
        {
            switch (random.nextInt (5))
            {
                case 0:  s << juce::String::charToString ((juce::juce_wchar) (1 + random.nextInt (31))); break;  // control
                case 1:  s << juce::String::charToString ((juce::juce_wchar) juce::String ("<>&\"'/=;#![]?-").getCharPointer()[random.nextInt (14)]); break;
                case 2:  s << juce::String::charToString ((juce::juce_wchar) (0x80 + random.nextInt (0xd800 - 0x80))); break;
                case 3:  s << juce::String::charToString ((juce::juce_wchar) (0x10000 + random.nextInt (0x100000))); break;
                default: s << juce::String::charToString ((juce::juce_wchar) (32 + random.nextInt (95))); break;
            }
        }
        return s;
    };

    // Text elements only where no value tree is made of it: value trees have none.
    std::function<void (juce::XmlElement&, int, bool)> grow = [&] (juce::XmlElement& e, int levelsLeft, bool withText)
    {
        // Zero to three attributes named a0..a2 get random values, so the writer must escape
        // markup and control characters in them.
        for (int i = random.nextInt (4); --i >= 0;)
            e.setAttribute ("a" + juce::String (i), randomText (12));
        // levelsLeft counts the element itself, so 1 makes a leaf with attributes only.
        if (levelsLeft <= 1)
            return;
        for (int i = random.nextInt (4); --i >= 0;)
        {
            // With text allowed, each child slot is a text element or a child element with equal
            // chance; without it, every slot grows an element.
            if (withText && random.nextBool())
                e.addTextElement (randomText (12));
            else
                grow (*e.createNewChildElement ("E" + juce::String (random.nextInt (3))), levelsLeft - 1, withText);
        }
    };

    // 200000 random bytes are base64-encoded into one attribute on every tenth round, giving a
    // long value for the check to walk through.
    juce::MemoryBlock bytes (200000);
    random.fillBitsRandomly (bytes.getData(), bytes.getSize());

    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE (round);
        const bool withText = round % 2 == 0;
        juce::XmlElement root ("ROOT");
        // The depth limit cycles through 1..12 levels, so both shallow and deep trees are written.
        grow (root, 1 + round % 12, withText);
        if (round % 10 == 0)
            root.setAttribute ("base64:blob", bytes.toBase64Encoding());

        // The framework's single-line layout cannot write an element with children after a text
        // element (it writes a line break it does not have): only the others have text.
        juce::StringArray texts { root.toString(), root.toString (juce::XmlElement::TextFormat().withoutHeader()) };
        // The two single-line layouts and the value-tree round trip are used only for trees
        // without text, as the comment above explains.
        if (! withText)
        {
            texts.add (root.toString (juce::XmlElement::TextFormat().singleLine()));
            texts.add (root.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
            // fromXml followed by toXmlString writes the tree through the value tree's own writer,
            // another layout the check must accept.
            texts.add (juce::ValueTree::fromXml (root).toXmlString());
        }

        for (const auto& text : texts)
        {
            // The juce::String overload of check is used here, the form callers hold after
            // writing.
            const auto verdict = Checked::check (text);
            ASSERT_TRUE (verdict.accepted) << verdict.problem << " at " << verdict.offset;

            // Text elements do not come back one for one (the writer's line breaks join them).
            const auto parsed = Checked::parse (text, "test text");
            ASSERT_NE (parsed, nullptr);
            // The false argument requires attributes in the same order, so for trees without text
            // the parse returns exactly the tree that was written.
            EXPECT_TRUE (withText || parsed->isEquivalentTo (&root, false));
        }

        if (! withText)
        {
            juce::MemoryBlock wrapped;
            // copyXmlToBinary wraps the text in the framework's binary block, so parseBinary has
            // to unwrap it before checking and parsing it.
            juce::AudioProcessor::copyXmlToBinary (root, wrapped);
            const auto unwrapped = Checked::parseBinary (wrapped.getData(), (int) wrapped.getSize(), "test block");
            ASSERT_NE (unwrapped, nullptr);
            EXPECT_TRUE (unwrapped->isEquivalentTo (&root, false));
        }
    }
}

TEST (CheckedXml, ParseHelpersLogWhatTheyRefuse)
{
    ta::test::LogCapture log;
    // The bad quote is at byte 12: "<a>" takes bytes 0..2 and "<PROPERTY" bytes 3..11; the 30000
    // levels after it are far deeper than maxDepth.
    const juce::String deep = juce::String ("<a><PROPERTY\" name=\"x\"/>") + nested (30000) + "</a>";

    EXPECT_EQ (Checked::parse (deep, "test text"), nullptr);
    // Each helper returns null and logs one error line with the caller's description, the problem
    // and, here, the byte offset.
    EXPECT_TRUE (log.has ("Error: test text has a character that does not belong in a tag (byte 12)")) << log.lines.joinIntoString ("\n");

    juce::MemoryBlock wrapped;
    {
        // The inner scope ends the stream before wrapped is read, so all written bytes are in the
        // block.
        juce::MemoryOutputStream out (wrapped, false);
        // Writes the header the framework's unwrapping reads, a magic number then the UTF-8 byte
        // count, so parseBinary reaches the text check.
        out.writeInt (0x21324356);
        out.writeInt ((int) deep.getNumBytesAsUTF8());
        out << deep;
    }
    EXPECT_EQ (Checked::parseBinary (wrapped.getData(), (int) wrapped.getSize(), "test block"), nullptr);
    EXPECT_TRUE (log.has ("Error: test block has a character that does not belong in a tag"));

    // Not the framework's wrapping at all: null, as the framework's unwrapping gives.
    EXPECT_EQ (Checked::parseBinary (deep.toRawUTF8(), (int) deep.getNumBytesAsUTF8(), "test block"), nullptr);
    // A null pointer with a nonzero size also gives null rather than being read.
    EXPECT_EQ (Checked::parseBinary (nullptr, 100, "test block"), nullptr);

    ta::test::TemporaryFolder folder;
    const auto file = folder.folder.getChildFile ("test.xml");
    ASSERT_TRUE (file.replaceWithText (deep));
    EXPECT_EQ (Checked::parse (file, "test file"), nullptr);
    EXPECT_TRUE (log.has ("Error: test file has a character that does not belong in a tag"));

    // A file's byte-order mark is skipped as the framework's file reader skips it.
    ASSERT_TRUE (file.replaceWithData ("\xef\xbb\xbf<a b=\"1\"/>", 15));
    const auto withMark = Checked::parse (file, "test file");
    ASSERT_NE (withMark, nullptr);
    // Reading b as 1 shows the mark was skipped, not taken as text before the root.
    EXPECT_EQ (withMark->getIntAttribute ("b"), 1);

    EXPECT_EQ (Checked::parse (folder.folder.getChildFile ("absent.xml"), "absent file"), nullptr);
    // A missing file gives null and its own log line instead of a parse problem.
    EXPECT_TRUE (log.has ("Error: absent file could not be read"));
}

// isHarmlessToParser accepts any text that is accepted XML, or that has few enough '<' characters
// and no document type.
TEST (CheckedXml, KnowsWhichTextsTheParserCannotTakeDeep)
{
    // Any text at all: accepted XML, or few enough '<' and no document type.
    EXPECT_TRUE (Checked::isHarmlessToParser ({}));
    EXPECT_TRUE (Checked::isHarmlessToParser ("12.QUJDRA"));
    EXPECT_TRUE (Checked::isHarmlessToParser ("/home/someone/<odd> name/state.xml"));
    // This text holds 128 '<' characters but is harmless because it is accepted XML at exactly
    // maxDepth.
    EXPECT_TRUE (Checked::isHarmlessToParser (juce::String (nested (Checked::maxDepth))));
    // Malformed, but "<a\"" adds one '<' to maxDepth - 1, giving exactly maxDepth, which is still
    // few enough.
    EXPECT_TRUE (Checked::isHarmlessToParser (juce::String ("<a\" ") + juce::String::repeatedString ("<", Checked::maxDepth - 1)));

    // maxDepth "<b>" plus the first '<' makes maxDepth + 1, too many for malformed text.
    EXPECT_FALSE (Checked::isHarmlessToParser (juce::String ("<a\" ") + juce::String::repeatedString ("<b>", Checked::maxDepth)));
    // A document type is refused even with only a few '<' characters, since the entity refers to
    // itself.
    EXPECT_FALSE (Checked::isHarmlessToParser ("<!DOCTYPE a [<!ENTITY e \"x&e;\">]><a>&e;</a>"));
}

// findPropertiesFileProblem returns an empty string for a usable file and otherwise a description
// of the problem.
TEST (CheckedXml, PropertiesFilesAreCheckedAsTheFrameworkReadsThem)
{
    ta::test::TemporaryFolder folder;
    const auto file = folder.folder.getChildFile ("app.settings");
    const auto write = [&file] (const juce::String& text) { ASSERT_TRUE (file.replaceWithText (text)); };

    // An absent file counts as no problem, since there is nothing for the framework to read.
    EXPECT_TRUE (Checked::findPropertiesFileProblem (file).isEmpty()) << "absent";

    // What the framework writes, with an XML value and a plain one.
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "app";
        juce::PropertiesFile properties (file, options);
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "ALSA");
        // An XmlElement value is stored as escaped XML text inside an attribute, which the check
        // must vet as XML that will be read again.
        properties.setValue ("audioSetup", &setup);
        properties.setValue ("filterState", juce::MemoryBlock ("abc", 3).toBase64Encoding());
        // A plain value containing '<' must not be taken for nested markup.
        properties.setValue ("path", "/a/<b>/c");
        ASSERT_TRUE (properties.save());
    }
    EXPECT_TRUE (Checked::findPropertiesFileProblem (file).isEmpty()) << file.loadFileAsString();

    struct Case
    {
        const char* what;
        juce::String text;
        const char* problem;
    };
    // "Binary form" starts with bytes that are not XML, so it is refused as having no root
    // element. The value cases are refused by the name of the value, and the last case puts the
    // root tag past the first 8192 bytes.
    const Case cases[] = {
        { "malformed file", "<PROPERTIES><VALUE\" name=\"x\"/>" + juce::String (nested (20000)) + "</PROPERTIES>", "does not belong in a tag" },
        { "binary form", "PROP\x01\x00\x00\x00", "no root element" },
        // Stored as text, parsed again by the framework when it saves.
        { "value nested deep", "<PROPERTIES><VALUE name=\"x\" val=\"" + juce::String::repeatedString ("&lt;a&gt;", 100) + "\"/></PROPERTIES>",
          "holds the value \"x\"" },
        { "value with a document type",
          "<PROPERTIES><VALUE name=\"x\" val=\"&lt;!DOCTYPE a [&lt;!ENTITY e &quot;x&amp;e;&quot;&gt;]&gt;&lt;a&gt;&amp;e;&lt;/a&gt;\"/></PROPERTIES>",
          "holds the value \"x\"" },
        // The framework first reads only the start of the file, and steps through it as if it
        // ended there.
        { "root tag beyond the first read", "<!--" + juce::String::repeatedString ("x", 9000) + "--><PROPERTIES/>", "first 8192 bytes" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        write (c.text);
        // The problem is computed a second time only for the failure message.
        EXPECT_TRUE (Checked::findPropertiesFileProblem (file).contains (c.problem)) << Checked::findPropertiesFileProblem (file);
    }

    // Set aside, replacing an older damaged copy; a sound file stays.
    ta::test::LogCapture log;
    // The damaged copy sits beside the file under its full name plus damagedFileSuffix.
    const auto aside = file.getSiblingFile ("app.settings" + juce::String (Checked::damagedFileSuffix));
    // An older damaged copy is written first to show that setting aside replaces it.
    ASSERT_TRUE (aside.replaceWithText ("older"));
    write (cases[0].text);
    // For a bad file this returns true, removes the file, stores its text in the aside copy and
    // logs the description with the full path.
    EXPECT_TRUE (Checked::setAsideUnsafePropertiesFile (file, "properties file"));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (aside.loadFileAsString(), cases[0].text);
    EXPECT_TRUE (log.has ("Error: properties file " + file.getFullPathName() + " has a character that does not belong in a tag"));

    write ("<PROPERTIES/>");
    // A sound file also returns true but stays where it is.
    EXPECT_TRUE (Checked::setAsideUnsafePropertiesFile (file, "properties file"));
    EXPECT_TRUE (file.existsAsFile());
}
} // namespace
