#pragma once

namespace ta
{
// Every XML text that comes from outside (host states, preset data, settings files, module
// states) reaches the framework's parser through here.
//
// That parser recurses once per element level and keeps descending after most errors (they only
// make its result null at the end), so a text nested thousands deep exhausts the stack before any
// result could be looked at. Counting levels in a form of XML of one's own does not help: on a
// malformed tag the count and the parser part ways. So the text is held to a strict form of XML on
// which the parser provably reads every byte as the check does, and is refused otherwise:
//   - valid UTF-8 (no overlong forms: the parser would take them for '<' or '>');
//   - before and after the root element only white space, comments and processing instructions;
//     no document type declaration (its entities can expand into themselves without end);
//   - '<' followed at once by a name of the parser's name characters (A-Z a-z 0-9 _ - . :);
//   - in a start tag only white space, attributes name = "value" or 'value', and '>' or '/>';
//   - in content text, entities, comments, CDATA sections, elements and "</name>" closing the
//     open element; no processing instruction (the parser loops without end on one that text
//     follows);
//   - entities only &name; (the parser turns an unknown one into its name, and re-parses a name
//     that starts with '<' as elements), &#digits; (at most 12) or &#xhex; (at most 8), naming a
//     character from U+0001 to U+10FFFF; longer ones make the parser skip a character;
//   - at most maxDepth levels, the root closed.
// Everything the framework's writer makes of an element is of this form (it writes no document
// type unless asked to). The check runs in one pass with a fixed amount of memory.
class CheckedXml
{
public:
    // A real state nests six levels; the deepest the check lets through.
    static constexpr int maxDepth = 64;

    struct Verdict
    {
        bool accepted = false;
        int depth = 0;             // deepest element level in the text, the root being 1
        size_t rootTagEnd = 0;     // offset of the '>' that ends the root's start tag
        size_t offset = 0;         // where a refused text goes wrong
        juce::String problem;      // why it was refused, to follow the text's name in a log line
    };

    // The text as the parser sees it: up to numBytes or its first zero byte.
    static Verdict check (const char* utf8, size_t numBytes);
    static Verdict check (const juce::String& text);

    // The parsed element, or null with a log line "Error: <what> <problem>" for a refused text.
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const juce::String& what);
    static std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t numBytes, const juce::String& what);
    // Read whole, a leading UTF-8 byte-order mark skipped as the framework's file reader does.
    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file, const juce::String& what);
    // The framework's binary wrapping of XML in plug-in states (see AudioProcessor::getXmlFromBinary).
    static std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes, const juce::String& what);

    // For any text, XML or not: true when the framework's parser cannot go deeper than maxDepth
    // levels on it. Either the check accepts it, or it is valid UTF-8 with no document type
    // declaration and no more '<' than maxDepth (each level the parser enters takes one).
    static bool isHarmlessToParser (const juce::String& text);

    // The framework's PropertiesFile reads its file by itself when it is made (the start of the
    // file alone first, then all of it) and parses every value again when it saves. Empty when
    // the file is absent or all of that is harmless, otherwise why not.
    static juce::String findPropertiesFileProblem (const juce::File& file);

    // A properties file with a problem is renamed to "<its name>.damaged" (replacing an older
    // one), or removed if it cannot be renamed, so that the framework starts from defaults. False
    // only when an unsafe file is still in place.
    static bool setAsideUnsafePropertiesFile (const juce::File& file, const juce::String& what);

    static constexpr const char* damagedFileSuffix = ".damaged";
};
} // namespace ta
