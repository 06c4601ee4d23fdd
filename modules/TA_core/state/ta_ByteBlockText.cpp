/*
 * Refuses any byte-block text whose stated count exceeds what its characters can hold, before the
 * framework decodes it.
 */
namespace ta
{
bool ByteBlockText::decode (juce::StringRef text, juce::MemoryBlock& result)
{
    result.reset();

    const juce::String s (text.text);
    const auto dot = s.indexOfChar ('.');
    if (dot <= 0 || dot > 18)
        return false;

    const auto countText = s.substring (0, dot);
    if (! countText.containsOnly ("0123456789"))
        return false;

    const auto count = (juce::uint64) countText.getLargeIntValue();
    const auto numChars = (juce::uint64) (s.length() - dot - 1);
    // Each character carries 6 bits, so 10 characters hold at most (60 + 7) / 8 = 8 bytes, and a
    // count of 9 fails.
    if (count > (numChars * 6 + 7) / 8)
        return false;

    if (! result.fromBase64Encoding (s))
    {
        result.reset();
        return false;
    }
    return true;
}
} // namespace ta
