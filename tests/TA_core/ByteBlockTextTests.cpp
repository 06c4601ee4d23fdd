#include <gtest/gtest.h>
#include <TA_core/TA_core.h>

namespace
{
TEST (ByteBlockText, RoundTripsAndRejectsImpossibleCounts)
{
    juce::MemoryBlock original;
    for (int i = 0; i < 1000; ++i)
        original.append (&i, 1);

    juce::MemoryBlock decoded;
    ASSERT_TRUE (ta::ByteBlockText::decode (ta::ByteBlockText::encode (original), decoded));
    EXPECT_EQ (decoded, original);

    const char* rejected[] = {
        "-1.AAAA",            // negative count
        "999999999999.AAAA",  // more bytes than the text can hold
        "4000000000.",        // a huge claim with no data
        "12x.AAAA",           // not a number
        "AAAA",               // no dot
        ".AAAA",              // no count
    };
    for (auto* text : rejected)
    {
        EXPECT_FALSE (ta::ByteBlockText::decode (text, decoded)) << text;
        EXPECT_EQ (decoded.getSize(), 0u) << text;
    }

    EXPECT_TRUE (ta::ByteBlockText::decode ("0.", decoded));
    EXPECT_EQ (decoded.getSize(), 0u);
}
} // namespace
