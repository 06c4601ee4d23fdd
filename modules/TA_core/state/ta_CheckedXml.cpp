namespace ta
{
namespace
{
// The framework's tag for XML wrapped into a plug-in state (AudioProcessor::copyXmlToBinary).
constexpr juce::uint32 binaryXmlMagic = 0x21324356;

// What the framework's PropertiesFile reads first: the start of its file, to look at the root.
constexpr size_t propertiesFileFirstRead = 8192;

// The characters the framework's parser takes into a name. Beyond ASCII it asks the C library,
// whose answer depends on the locale, so a name here is ASCII only and a name followed by any
// other character is refused.
bool isNameChar (unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '_' || c == '-' || c == '.' || c == ':';
}

// The parser may skip more white space than this (other Unicode spaces, depending on the locale);
// wherever it does, the check then needs one particular ASCII character, so a text with such a
// space there is refused whichever way the parser reads it.
bool isSpace (unsigned char c) noexcept
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// Offset of the first byte that is not well-formed UTF-8, or n. The parser steps over a character
// by the length its first byte claims, past a terminating zero too, and decodes overlong forms
// into '<' or '>'. Encoded surrogates pass: the framework's strings can hold them.
size_t findInvalidUtf8 (const unsigned char* t, size_t n) noexcept
{
    for (size_t i = 0; i < n;)
    {
        const auto c = t[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (c >= 0xc2 && c <= 0xdf)
            extra = 1;
        else if (c == 0xe0)
            extra = 2, low = 0xa0;
        else if (c >= 0xe1 && c <= 0xef)
            extra = 2;
        else if (c == 0xf0)
            extra = 3, low = 0x90;
        else if (c >= 0xf1 && c <= 0xf3)
            extra = 3;
        else if (c == 0xf4)
            extra = 3, high = 0x8f;
        else
            return i;

        if (n - i - 1 < extra || t[i + 1] < low || t[i + 1] > high)
            return i;
        for (size_t k = 2; k <= extra; ++k)
            if ((t[i + k] & 0xc0) != 0x80)
                return i;
        i += 1 + extra;
    }
    return n;
}

// Length of a leading UTF-8 byte-order mark, which the framework's file reader skips.
size_t byteOrderMarkLength (const juce::MemoryBlock& data) noexcept
{
    return data.getSize() >= 3 && std::memcmp (data.getData(), "\xef\xbb\xbf", 3) == 0 ? 3 : 0;
}

size_t lengthUpToZero (const char* text, size_t numBytes) noexcept
{
    if (text == nullptr)
        return 0;
    const auto* zero = std::memchr (text, 0, numBytes);
    return zero != nullptr ? (size_t) (static_cast<const char*> (zero) - text) : numBytes;
}

// One pass over the text with the positions of the open elements' names as its only memory.
class Reader
{
public:
    Reader (const unsigned char* text, size_t length) : t (text), n (length) {}

    CheckedXml::Verdict read()
    {
        if (const auto bad = findInvalidUtf8 (t, n); bad < n)
            return refuse (bad, "is not valid UTF-8 text");

        if (! skipCommentsAndInstructions())
            return verdict;

        if (! startsElement())
        {
            if (startsWith ("<!DOCTYPE"))
                return refuse (i, "has a document type declaration");
            return refuse (i, "has no root element where one must begin");
        }

        do
        {
            if (! readStartTag() || ! readContent())
                return verdict;
        } while (depth > 0);

        if (! skipCommentsAndInstructions())
            return verdict;
        if (i < n)
            return refuse (i, "goes on after its root element");

        verdict.accepted = true;
        return verdict;
    }

private:
    struct OpenElement
    {
        size_t nameStart = 0, nameLength = 0;
    };

    CheckedXml::Verdict refuse (size_t where, const juce::String& problem)
    {
        verdict.accepted = false;
        verdict.offset = where;
        verdict.problem = problem;
        return verdict;
    }

    bool fail (size_t where, const juce::String& problem)
    {
        refuse (where, problem);
        return false;
    }

    bool startsWith (const char* s) const noexcept
    {
        const auto length = std::strlen (s);
        return length <= n - i && std::memcmp (t + i, s, length) == 0;
    }

    bool startsElement() const noexcept { return i + 1 < n && t[i] == '<' && isNameChar (t[i + 1]); }

    size_t nameLengthAt (size_t from) const noexcept
    {
        auto end = from;
        while (end < n && isNameChar (t[end]))
            ++end;
        return end - from;
    }

    void skipSpace() noexcept
    {
        while (i < n && isSpace (t[i]))
            ++i;
    }

    // Moves past the first terminator found from `from` on, as the parser searches for it.
    bool skipPast (const char* terminator, size_t from) noexcept
    {
        const auto length = std::strlen (terminator);
        for (auto j = from; j + length <= n; ++j)
        {
            if (std::memcmp (t + j, terminator, length) == 0)
            {
                i = j + length;
                return true;
            }
        }
        return false;
    }

    // Before and after the root element, as the parser's white-space skipping passes over them.
    bool skipCommentsAndInstructions()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<!--"))
            {
                if (! skipPast ("-->", i + 4))
                    return fail (i, "has a comment that is not closed");
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast ("?>", i + 2))
                    return fail (i, "has a processing instruction that is not closed");
            }
            else
            {
                return true;
            }
        }
    }

    // At '&', in a value or in content. The parser takes the five named entities, then "&#",
    // then searches for the next ';' and takes what lies before it as the entity's name.
    bool readEntity()
    {
        const auto start = i;
        auto j = i + 1;
        if (j < n && t[j] == '#')
        {
            ++j;
            const bool hex = j < n && (t[j] == 'x' || t[j] == 'X');
            if (hex)
                ++j;

            const int maxDigits = hex ? 8 : 12;
            int digits = 0;
            juce::uint32 value = 0;
            for (; j < n && t[j] != ';'; ++j)
            {
                const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) t[j])
                                       : (t[j] >= '0' && t[j] <= '9' ? t[j] - '0' : -1);
                if (digit < 0 || ++digits > maxDigits)
                    return fail (start, "has a malformed character reference");

                value = value * (hex ? 16u : 10u) + (juce::uint32) digit;
                if (value > 0x10ffff)
                    return fail (start, "has a character reference beyond Unicode");
            }
            if (j >= n || digits == 0 || value == 0)
                return fail (start, "has a malformed character reference");

            i = j + 1;
            return true;
        }

        const auto nameLength = nameLengthAt (j);
        if (nameLength == 0 || j + nameLength >= n || t[j + nameLength] != ';')
            return fail (start, "has a '&' that starts no entity");

        i = j + nameLength + 1;
        return true;
    }

    // At '<' and a name character; ends after the tag's '>' or "/>".
    bool readStartTag()
    {
        const auto start = i++;
        const auto nameLength = nameLengthAt (i);
        if (depth == CheckedXml::maxDepth)
            return fail (start, "is nested deeper than " + juce::String (CheckedXml::maxDepth) + " levels");

        open[(size_t) depth++] = { i, nameLength };
        verdict.depth = juce::jmax (verdict.depth, depth);
        i += nameLength;

        for (;;)
        {
            skipSpace();
            if (i >= n)
                return fail (i, "ends inside a tag");

            const auto c = t[i];
            if (c == '>')
            {
                ++i;
                break;
            }
            if (c == '/' && i + 1 < n && t[i + 1] == '>')
            {
                i += 2;
                --depth;
                break;
            }
            if (! isNameChar (c))
                return fail (i, "has a character that does not belong in a tag");

            i += nameLengthAt (i);
            skipSpace();
            if (i >= n || t[i] != '=')
                return fail (i, "has an attribute without '='");

            ++i;
            skipSpace();
            if (i >= n || (t[i] != '"' && t[i] != '\''))
                return fail (i, "has an attribute value without quotes");

            const auto quote = t[i++];
            for (;;)
            {
                if (i >= n)
                    return fail (i, "ends inside an attribute value");
                if (t[i] == quote)
                {
                    ++i;
                    break;
                }
                if (t[i] == '&')
                {
                    if (! readEntity())
                        return false;
                }
                else
                {
                    ++i;
                }
            }
        }

        if (! sawRootTag)
        {
            sawRootTag = true;
            verdict.rootTagEnd = i - 1;
        }
        return true;
    }

    // Content up to the next start tag, or until the root is closed.
    bool readContent()
    {
        while (depth > 0)
        {
            if (i >= n)
                return fail (i, "ends before its root element is closed");

            const auto c = t[i];
            if (c == '&')
            {
                if (! readEntity())
                    return false;
            }
            else if (c != '<')
            {
                ++i;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast ("-->", i + 4))
                    return fail (i, "has a comment that is not closed");
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast ("]]>", i + 9))
                    return fail (i, "has a CDATA section that is not closed");
            }
            else if (startsWith ("</"))
            {
                const auto start = i;
                i += 2;
                const auto nameLength = nameLengthAt (i);
                const auto& element = open[(size_t) depth - 1];
                if (nameLength != element.nameLength || std::memcmp (t + i, t + element.nameStart, nameLength) != 0)
                    return fail (start, "closes an element that is not the open one");

                i += nameLength;
                skipSpace();
                if (i >= n || t[i] != '>')
                    return fail (i, "has a closing tag without '>'");
                ++i;
                --depth;
            }
            else if (startsElement())
            {
                return true;
            }
            else
            {
                return fail (i, "has a '<' that starts no element, comment or CDATA section");
            }
        }
        return true;
    }

    const unsigned char* const t;
    const size_t n;
    size_t i = 0;
    int depth = 0;
    bool sawRootTag = false;
    std::array<OpenElement, (size_t) CheckedXml::maxDepth> open;
    CheckedXml::Verdict verdict;
};

void logRefusal (const juce::String& what, const CheckedXml::Verdict& verdict)
{
    juce::Logger::writeToLog ("Error: " + what + " " + verdict.problem + " (byte " + juce::String ((juce::int64) verdict.offset)
                              + "); it is not read");
}

// A text the check accepted, to the framework's parser.
std::unique_ptr<juce::XmlElement> parseAccepted (const juce::String& text, const juce::String& what)
{
    auto xml = juce::parseXML (text);
    if (xml == nullptr)
        juce::Logger::writeToLog ("Error: " + what + " could not be parsed");
    return xml;
}
} // namespace

CheckedXml::Verdict CheckedXml::check (const char* utf8, size_t numBytes)
{
    return Reader (reinterpret_cast<const unsigned char*> (utf8), lengthUpToZero (utf8, numBytes)).read();
}

CheckedXml::Verdict CheckedXml::check (const juce::String& text)
{
    return check (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> CheckedXml::parse (const juce::String& text, const juce::String& what)
{
    const auto verdict = check (text);
    if (! verdict.accepted)
    {
        logRefusal (what, verdict);
        return {};
    }
    return parseAccepted (text, what);
}

std::unique_ptr<juce::XmlElement> CheckedXml::parse (const void* utf8, size_t numBytes, const juce::String& what)
{
    const auto* text = static_cast<const char*> (utf8);
    const auto length = lengthUpToZero (text, numBytes);
    if (length > (size_t) std::numeric_limits<int>::max())
    {
        juce::Logger::writeToLog ("Error: " + what + " is too long to be read");
        return {};
    }

    // Checked before it becomes a string: making one steps through the bytes as the parser does.
    const auto verdict = check (text, length);
    if (! verdict.accepted)
    {
        logRefusal (what, verdict);
        return {};
    }

    return parseAccepted (juce::String::fromUTF8 (text, (int) length), what);
}

std::unique_ptr<juce::XmlElement> CheckedXml::parse (const juce::File& file, const juce::String& what)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
    {
        juce::Logger::writeToLog ("Error: " + what + " could not be read from " + file.getFullPathName());
        return {};
    }

    const auto bom = byteOrderMarkLength (data);
    return parse (static_cast<const char*> (data.getData()) + bom, data.getSize() - bom, what);
}

std::unique_ptr<juce::XmlElement> CheckedXml::parseBinary (const void* data, int sizeInBytes, const juce::String& what)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto stringLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (stringLength <= 0)
        return {};

    return parse (juce::addBytesToPointer (data, 8), (size_t) juce::jmin (sizeInBytes - 8, stringLength), what);
}

bool CheckedXml::isHarmlessToParser (const juce::String& text)
{
    const auto* t = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto n = text.getNumBytesAsUTF8();
    if (check (text).accepted)
        return true;

    if (findInvalidUtf8 (t, n) < n)
        return false;

    // Without a document type declaration the parser's only recursion is into elements, and it
    // enters each level at a '<' of its own (an entity it re-reads as elements is a copy of text
    // it skipped).
    static constexpr char doctype[] = "<!DOCTYPE";
    int opening = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (t[i] != '<')
            continue;
        if (++opening > maxDepth)
            return false;
        if (n - i >= sizeof (doctype) - 1 && std::memcmp (t + i, doctype, sizeof (doctype) - 1) == 0)
            return false;
    }
    return true;
}

juce::String CheckedXml::findPropertiesFileProblem (const juce::File& file)
{
    // What cannot be read as a file (none, a folder, no permission) the framework reads as empty.
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return {};

    const auto* text = static_cast<const char*> (data.getData());
    const auto bom = byteOrderMarkLength (data);
    const auto length = lengthUpToZero (text + bom, data.getSize() - bom);
    const auto verdict = check (text + bom, length);
    if (! verdict.accepted)
        return verdict.problem + " (byte " + juce::String ((juce::int64) (bom + verdict.offset)) + ")";

    // The first read stops after this many bytes and steps through them as if they ended there.
    if (bom + verdict.rootTagEnd >= propertiesFileFirstRead)
        return "has a root tag that does not end in its first " + juce::String ((int) propertiesFileFirstRead) + " bytes";

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text + bom, (int) length));
    if (xml == nullptr)
        return "could not be parsed";

    // The values as the framework takes them in, each parsed again when the file is saved.
    if (xml->hasTagName ("PROPERTIES"))
    {
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        {
            if (e->getStringAttribute ("name").isEmpty())
                continue;

            const auto value = e->getFirstChildElement() != nullptr
                                   ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                   : e->getStringAttribute ("val");
            if (! isHarmlessToParser (value))
                return "holds the value \"" + e->getStringAttribute ("name") + "\", which the framework's XML reader cannot take safely";
        }
    }
    return {};
}

bool CheckedXml::setAsideUnsafePropertiesFile (const juce::File& file, const juce::String& what)
{
    const auto problem = findPropertiesFileProblem (file);
    if (problem.isEmpty())
        return true;

    const auto aside = file.getSiblingFile (file.getFileName() + damagedFileSuffix);
    if (file.moveFileTo (aside))
    {
        juce::Logger::writeToLog ("Error: " + what + " " + file.getFullPathName() + " " + problem
                                  + "; it is kept as " + aside.getFullPathName() + " and the defaults are used");
        return true;
    }

    if (file.deleteFile())
    {
        juce::Logger::writeToLog ("Error: " + what + " " + file.getFullPathName() + " " + problem
                                  + "; it could not be renamed and is removed, the defaults are used");
        return true;
    }

    juce::Logger::writeToLog ("Error: " + what + " " + file.getFullPathName() + " " + problem
                              + "; it can be neither renamed nor removed");
    return false;
}
} // namespace ta
