#pragma once

namespace ta
{
// The framework's text form of a byte block ("<byte count>.<6-bit characters>") as stored in
// XML. Decoding goes through here only: the framework trusts the count and would allocate
// whatever a damaged or hostile document claims.
struct ByteBlockText
{
    static juce::String encode (const juce::MemoryBlock& block) { return block.toBase64Encoding(); }

    // False (and an empty block) unless the count is a plain non-negative decimal number that the
    // characters after the dot can actually hold.
    static bool decode (juce::StringRef text, juce::MemoryBlock& result);
};
} // namespace ta
