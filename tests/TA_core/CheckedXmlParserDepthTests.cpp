// The check against the framework's parser itself: many generated damaged texts, each followed by
// nesting far deeper than the limit, go through the check; every text it accepts is parsed on a
// thread with a stack of its own, and how deep the parser went is read off that stack afterwards.
// The parser's result is no measure: it is null for most damaged texts however deep it went.
#include <gtest/gtest.h>
#include <TA_core/TA_core.h>
#include "UnderValgrind.h"

#include <pthread.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>

namespace
{
using Checked = ta::CheckedXml;

// Runs a job on a thread whose stack is a fresh anonymous mapping and returns how many bytes of
// that stack it wrote. The mapping's pages read as zero and are not in memory until written, so
// the lowest page in memory (mincore) and the lowest non-zero byte on it show how far down the
// stack went; the used pages are given back after each run, which makes the next run start
// from a clean stack again.
class StackMeter
{
public:
    static constexpr size_t stackBytes = (size_t) 256 << 20;

    StackMeter()
    {
        pageBytes = (size_t) ::sysconf (_SC_PAGESIZE);
        // The page below the stack cannot be touched, so running off its end faults at once.
        auto* mapped = ::mmap (nullptr, stackBytes + pageBytes, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapped == MAP_FAILED)
            return;
        mapping = static_cast<unsigned char*> (mapped);
        ::mprotect (mapping, pageBytes, PROT_NONE);
        stack = mapping + pageBytes;
        // Whole huge pages would be in memory for one byte written.
        ::madvise (stack, stackBytes, MADV_NOHUGEPAGE);
        resident.resize (stackBytes / pageBytes);
    }

    ~StackMeter()
    {
        if (mapping != nullptr)
            ::munmap (mapping, stackBytes + pageBytes);
    }

    bool isValid() const { return stack != nullptr; }

    // Bytes of stack used by the job (0 if the thread could not run), or nothing if the job has
    // not ended after minutes: the parser loops for good on some damaged texts.
    std::optional<size_t> measure (const std::function<void()>& job)
    {
        pthread_attr_t attributes;
        pthread_attr_init (&attributes);
        pthread_attr_setstack (&attributes, stack, stackBytes);
        pthread_t thread;
        const auto created = pthread_create (&thread, &attributes, run, const_cast<std::function<void()>*> (&job));
        pthread_attr_destroy (&attributes);
        if (created != 0)
            return 0;
        timespec limit {};
        ::clock_gettime (CLOCK_REALTIME, &limit);
        limit.tv_sec += 120;
        if (pthread_timedjoin_np (thread, nullptr, &limit) != 0)
            return std::nullopt;

        if (::mincore (stack, stackBytes, resident.data()) != 0)
            return 0;

        size_t lowest = stackBytes;
        for (size_t page = 0; page < resident.size() && lowest == stackBytes; ++page)
        {
            if ((resident[page] & 1) == 0)
                continue;
            for (size_t i = page * pageBytes; i < stackBytes; ++i)
            {
                if (stack[i] != 0)
                {
                    lowest = i;
                    break;
                }
            }
        }

        const auto firstPage = (lowest / pageBytes) * pageBytes;
        ::madvise (stack + firstPage, stackBytes - firstPage, MADV_DONTNEED);
        return stackBytes - lowest;
    }

private:
    static void* run (void* job)
    {
        (*static_cast<std::function<void()>*> (job))();
        return nullptr;
    }

    unsigned char* mapping = nullptr;
    unsigned char* stack = nullptr;
    size_t pageBytes = 4096;
    std::vector<unsigned char> resident;
};

// Parses and destroys the result, as a reader of outside XML does; the destruction recurses too.
void parseAsTheProductWould (const std::string& text)
{
    auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
    xml.reset();
}

// The parser's levels on a text from its stack use, calibrated with plain nesting of known depths.
class DepthMeter
{
public:
    bool calibrate()
    {
        if (! meter.isValid())
            return false;

        const auto shallow = used (plain (calibrationLow));
        const auto deep = used (plain (calibrationHigh));
        if (shallow == 0 || deep <= shallow)
            return false;
        base = (double) shallow;
        bytesPerLevel = (double) (deep - shallow) / (calibrationHigh - calibrationLow);
        // A second run of the same text must use the same stack, or the figures mean nothing.
        const auto again = used (plain (calibrationLow));
        return std::max (again, shallow) - std::min (again, shallow) < 64 && bytesPerLevel > 16.0;
    }

    double levels (const std::string& text)
    {
        return calibrationLow + ((double) used (text) - base) / bytesPerLevel;
    }

    double bytesPerLevel = 0.0;

private:
    static constexpr int calibrationLow = 10, calibrationHigh = 2010;

    static std::string plain (int depth)
    {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        for (int i = 0; i < depth; ++i)
            s += "</a>";
        return s;
    }

    // The first call of a library function goes through the dynamic linker, whose frame is
    // large: of two runs, the second shows what the parser itself needs.
    size_t used (const std::string& text)
    {
        const auto job = [&text] { parseAsTheProductWould (text); };
        const auto first = meter.measure (job);
        const auto second = first ? meter.measure (job) : first;
        if (! second)
        {
            // The thread still runs on the mapping: the program cannot go on.
            std::cerr << "The framework's parser never came back from a text the check accepted: "
                      << text.substr (0, 300) << std::endl;
            std::_Exit (1);
        }
        return std::min (*first, *second);
    }

    StackMeter meter;
    double base = 0.0;
};

//==============================================================================
// Damaged texts of every kind the parser reads differently from a plain count, each followed by
// a tail nested far deeper than the limit.
class DamagedTextGenerator
{
public:
    explicit DamagedTextGenerator (unsigned int seed) : random (seed) {}

    // Into a buffer kept from text to text: a fresh string of this size each time would cost more
    // than everything else the test does.
    void next (std::string& s)
    {
        s.clear();
        if (chance (3))
            s += pick ({ "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>\r\n\r\n", "<?xml", "<!-- lead -->",
                         "<!-- lead", "<!DOCTYPE r [<!ENTITY e \"x&e;\">]>", "<!DOCTYPE r", " ", "\xef\xbb\xbf" });
        s += pick ({ "<r>", "<r a=\"1\">", "<r a='x'>", "<r\n a = \"1\"\n>", "< r>", "<r", "<r a=\"1\"", "" });

        for (int n = 1 + below (4); --n >= 0;)
            s += fragment();

        appendTail (s);
    }

private:
    bool chance (int oneIn) { return below (oneIn) == 0; }
    int below (int n) { return (int) (random() % (unsigned int) n); }

    std::string pick (std::initializer_list<const char*> options)
    {
        const auto index = (size_t) below ((int) options.size());
        return options.begin()[index];
    }

    // One construct, whole, malformed or cut short.
    std::string fragment()
    {
        switch (below (14))
        {
            case 0: // a quote, or another character that ends the tag for the parser, after a name
                return "<PROPERTY" + pick ({ "\"", "'", "!", "$", "<", "(", "\xc3\xa9", "\xe3\x80\x80", "/ " })
                     + pick ({ " name=\"x\" value=\"y\"/>", " name='x'>", "\"/>", ">", "/>", " \"" });
            case 1: // '<' and white space before a name
                return pick ({ "< b>", "<\n\tb x=\"1\">", "< b/>", "<  b x='>'/>", "</ b>" });
            case 2: // attributes the parser ends the element at
                return pick ({ "<b x=y>", "<b x>", "<b x=>", "<b x = \"1\"y=\"2\">", "<b x=\"1\" y>", "<b =\"1\">", "<b x\"=\"1\">",
                               "<b x=\"1/>", "<b x='1\">", "<b x=\"/>\" y='>'>", "<b/ >", "<b x=\"1\"/", "<b />" });
            case 3: // comments, whole, cut short or nearly comments
                return pick ({ "<!-- c -->", "<!-- c", "<!-->", "<!--->", "<!---->", "<!- c -->", "<!-- a -- b -->", "<!--", "<!" });
            case 4: // CDATA sections
                return pick ({ "<![CDATA[ <b><b> ]]>", "<![CDATA[ c", "<![CDATA[", "<![cdata[ c ]]>", "<![CDATA c ]]>", "]]>", "<![CDATA[ ]] >" });
            case 5: // processing instructions, also in content followed by text or an element
                return pick ({ "<?p?>", "<?p x", "<?>", "<?p?>text", "<?p?><b/>", "<? p ?>", "?>" });
            case 6: // declarations
                return pick ({ "<!DOCTYPE x>", "<!DOCTYPE x [<!ENTITY e \"x&e;\">]>", "<!ELEMENT b>", "<!DOCTYPE" });
            case 7: // '/>' and '>' inside and outside values
                return pick ({ "/>", ">", "<b x=\"/>\">", "<b x='>'/>", "<b x=\">\"", " /> > ", "<b/>", "</b>", "</>", "</r" });
            case 8: // entities of every kind
                return pick ({ "&amp;", "&AMP;", "&lt;", "&#60;", "&#x3C;", "&#x3c", "&#;", "&#x;", "&#0000000000060;", "&#x00000003c;",
                               "&#1114112;", "&#99999999999999;", "&#6x;", "&unknown;", "&", "& ;", "&a b;", "&<b>;", "&<b><b>", "&#", "&#x" });
            case 9: // entities in values, reaching past the quote
                return pick ({ "<b x=\"&amp;\"/>", "<b x=\"&x\" y=\"z;\">", "<b x=\"&#0000000000060;\">", "<b x='&<c>;'>", "<b x=\"&\">" });
            case 10: // zero bytes and invalid UTF-8
                if (chance (2))
                    return pick ({ "<b", "<b x=\"", "<!--", "&", "" }) + std::string (1, '\0') + pick ({ "<b>", "-->", "\"/>", "</r>" });
                return pick ({ "\xc0\xbc" "b>", "\xf0", "\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80" });
            case 11: // plain text and well-formed elements around
                return pick ({ "text", " ", "<b/>", "<b x=\"1\"></b>", "<b>t</b>", "\r\n  " });
            case 12: // an entity holding elements, the parser re-reads it as such
            {
                std::string s = "&";
                for (int i = 0; i < 100; ++i)
                    s += "<e>";
                return s + pick ({ ";", "", "</e>;" });
            }
            default: // a construct left open at random
            {
                static const char* const openers[] = { "<!--", "<![CDATA[", "<?p", "<b x=\"", "<b x='", "&", "&#", "<" };
                return openers[below (8)];
            }
        }
    }

    // Nesting deeper than the limit, sometimes closed, sometimes swallowed by what came before.
    void appendTail (std::string& s)
    {
        static const std::vector<std::string> opened = []
        {
            std::vector<std::string> tails;
            for (const auto* open : { "<x>", "<x a=\"1\">", "< x>", "<x\n>", "<x a='>'>", "&lt;x&gt;" })
            {
                std::string s;
                for (int i = 0; i < 20000; ++i)
                    s += open;
                tails.push_back (s);
            }
            return tails;
        }();
        static const std::string closed = []
        {
            std::string s;
            for (int i = 0; i < 20000; ++i)
                s += "</x>";
            return s;
        }();

        s += opened[(size_t) below ((int) opened.size())];
        if (chance (2))
            s += closed;
        s += pick ({ "", "-->", "]]>", "?>", "\"/>", "'>", ";", "\"></r>", "</r>", "--></r>", "]]></r>", "\"/></r>" });
    }

    std::mt19937 random;
};

// The same damage inside documents that are otherwise sound, where the deep tail lies in a part
// the parser skips or takes as text: these the check accepts when it reads them right.
class WrappedTailGenerator
{
public:
    explicit WrappedTailGenerator (unsigned int seed) : random (seed)
    {
        for (int i = 0; i < 20000; ++i)
            deep += "<x\" a=\"/>";
    }

    void next (std::string& s)
    {
        s = below (2) == 0 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " : "";
        s += "<r>";
        const auto levels = below (Checked::maxDepth + 8);
        for (int i = 1; i < levels; ++i)
            s += below (3) == 0 ? "<b a=\"&lt;b&gt;\" c='\"'>" : "<b>";

        switch (below (6))
        {
            case 0: s.append ("<!--").append (deep).append ("-->"); break;
            case 1: s.append ("<![CDATA[").append (deep).append ("]]>"); break;
            case 2: s.append ("<c v='").append (deep).append ("'/>"); break;
            case 3: s += "&lt;x&gt;&#60;x&#62;&unknown;"; break;
            default: s += "text &amp; more"; break;
        }

        for (int i = 1; i < levels; ++i)
            s += "</b>";
        s += "</r>";
        if (below (2) == 0)
            s.append ("<!--").append (deep).append ("-->");
    }

private:
    int below (int n) { return (int) (random() % (unsigned int) n); }
    std::mt19937 random;
    std::string deep;
};

TEST (CheckedXmlAgainstTheParser, NoTextItAcceptsTakesTheParserDeeperThanTheLimit)
{
    if (ta::test::isUnderValgrind())
        GTEST_SKIP() << "left out under valgrind: hundreds of long texts parsed on a 256 MB stack of its own, far too slow there";

    DepthMeter meter;
    if (! meter.calibrate())
        GTEST_SKIP() << "the parser's stack use could not be measured reliably here";

    // A level's frames on the deepest path differ a little from plain nesting (text, values,
    // entities): a few levels of slack, where a miss would be thousands of levels.
    const double slack = 3.0;

    int accepted = 0, refused = 0, acceptedDamaged = 0;
    double largestMiss = 0.0;
    const auto tryText = [&] (const std::string& text, const char* kind, int index)
    {
        const auto verdict = Checked::check (text.data(), text.size());
        if (! verdict.accepted)
        {
            ++refused;
            return;
        }

        ++accepted;
        acceptedDamaged += std::strcmp (kind, "damaged") == 0 ? 1 : 0;
        const auto parsed = meter.levels (text);
        largestMiss = std::max (largestMiss, std::abs (parsed - verdict.depth));
        EXPECT_LE (parsed, Checked::maxDepth + slack) << kind << " text " << index << " starts " << text.substr (0, 200);
        EXPECT_NEAR (parsed, verdict.depth, slack) << kind << " text " << index << " starts " << text.substr (0, 200);
    };

    std::string text;
    DamagedTextGenerator damaged (46);
    for (int i = 0; i < 3000; ++i)
    {
        damaged.next (text);
        tryText (text, "damaged", i);
    }

    WrappedTailGenerator wrapped (47);
    for (int i = 0; i < 300; ++i)
    {
        wrapped.next (text);
        tryText (text, "wrapped", i);
    }

    // Both sides of the check were exercised.
    EXPECT_GT (accepted, 200);
    EXPECT_GT (refused, 2000);
    std::cout << accepted << " texts accepted and parsed (" << acceptedDamaged << " of them damaged ones), " << refused
              << " refused; " << meter.bytesPerLevel << " bytes of stack per level, parser and check "
              << largestMiss << " levels apart at most" << std::endl;
}
} // namespace
