/*
 * Builds each shared palette once in its constructor, mostly by copying a literal ARGB list into
 * the fixed-size entry array in order. A derived palette such as TorvaneColors runs after the base
 * constructor, so it only overwrites the entries that differ. Some entries are set again after the
 * fill from framework colours. The metronome palette turns one grey level per entry into a colour.
 */
namespace
{
// Copies values into entries by position. The list length must equal N, and the assertion checks
// this in debug builds only.
template <size_t N>
void fillFromArgb (std::array<juce::Colour, N>& entries, const std::initializer_list<juce::uint32> values)
{
    jassert (values.size() == N);
    size_t i = 0;
    for (auto v : values)
        entries[i++] = juce::Colour (v);
}
} // namespace

Colors::Colors()
{
    // There are 83 literals, one per entry. Entries 79 and 80 are written as zero here and
    // replaced just below.
    fillFromArgb (entries, {
        0xff121212, 0xff141414, 0xff191919, 0xff27282b, 0xff27282b, 0xff202020, 0xff2d2d2d, 0xff3c3c3c,
        0xff5e5e5e, 0xff464646, 0xff323232, 0xff282828, 0xff0a0a0a, 0xff141414, 0xff373737, 0xff2a2a2a,
        0xffa9a9a9, 0xffe43131, 0xffb4b4b4, 0xffeeeeee, 0xffe43131, 0xff7f0000, 0xffb2a691, 0xffb2a691,
        0xffb2a691, 0xffb2a691, 0xff13c87c, 0xff2fb383, 0xff787878, 0xff646464, 0xff494949, 0xff646464,
        0xff505050, 0xff414141, 0xff2d2d2d, 0xffcccccc, 0xff9a9a9a, 0xffeaeaea, 0xffcccccc, 0xff9a9a9a,
        0xff000000, 0xff282828, 0xff782d2d, 0xff5b2525, 0xff461414, 0xffcccccc, 0xff9a9a9a, 0xffffaa28,
        0xfff44336, 0xffef5350, 0xfff44336, 0xffe53935, 0xff555555, 0xff4b4b4b, 0xff414141, 0xff393939,
        0xff5a5a5a, 0xff505050, 0xff414141, 0xff252424, 0xff141414, 0xffa22d28, 0xff343434, 0xff131313,
        0xff373737, 0xff464646, 0xff505050, 0xffe6e6e6, 0xff8c8c8c, 0xff8c8c8c, 0xff414141, 0xff8c8c8c,
        0xffe6e6e6, 0xffc8c8c8, 0xffc8c8c8, 0xff969696, 0xffa5a5a5, 0xff646464, 0xffc8c8c8,
        0x00000000, 0x00000000, 0xfff80d1b, 0xffaaaaaa });
    // Entry 79 ends as fully transparent black and entry 80 as black at alpha 0.3.
    entries[79] = juce::Colours::black.withAlpha (0.0f);
    entries[80] = juce::Colours::black.withAlpha (0.3f);
}

TorvaneColors::TorvaneColors()
{
    // Colors() has already filled all 83 entries, so only these three differ from the family
    // palette.
    entries[14] = juce::Colour (0xff444444);
    entries[16] = juce::Colour (0xff9e9e9e);
    entries[76] = juce::Colour (0xffb4b4b4);
}

TAColors::TAColors()
{
    // Positions 14 and 15 hold zero placeholders, which are overwritten below.
    fillFromArgb (entries, {
        0xff000000, 0xff27282b, 0xff5e5e5e, 0xff141414, 0xff191919, 0xffe6e6e6, 0xff8c8c8c, 0xff414141,
        0xff131313, 0xff343434, 0xffe6e6e6, 0xffc8c8c8, 0xff969696, 0xff646464, 0x00000000, 0x00000000,
        0xff5c5c5c, 0xffe43131, 0xff7f0000, 0xff13c87c, 0xff2fb383, 0xffa9a9a9, 0xff2a2a2a, 0xff373737,
        0xffe43131, 0xff787878, 0xff646464, 0xff494949, 0xff646464, 0xff505050, 0xff414141, 0xff2d2d2d,
        0xffcccccc, 0xff9a9a9a, 0xff464646, 0xff323232, 0xfff80d1b, 0xffef5350, 0xfff44336, 0xffe53935,
        0xffe6e6e6, 0xff141414, 0xffa22d28, 0xff414141, 0xff464646, 0xff323232, 0xff282828, 0xff0a0a0a });
    entries[14] = juce::Colours::black.withAlpha (0.0f);
    entries[15] = juce::Colours::black.withAlpha (0.3f);
}

PopupColors::PopupColors()
{
    fillFromArgb (entries, {
        0xff27282b, 0xffcdcdcd, 0xff969696, 0xfffafafa, 0xff373737, 0xff464646, 0xff505050,
        0xffef5350, 0xfff44336, 0xffe53935,
        0xff505050, 0xff595959, 0xff2d2d2d, 0xffe6e6e6, 0xff9a9a9a,
        0xffeaeaea, 0xffd9d9d9, 0xff9a9a9a, 0xff565656, 0xff282828,
        0xff871d1d, 0xffb01d1e, 0xff461414, 0xffe6e6e6, 0xff9a9a9a,
        0xff3faf6c, 0xfff44336 });
}

MetronomeColors::MetronomeColors()
{
    // Each level becomes an opaque colour with equal red, green and blue, so 190 gives (190, 190,
    // 190).
    static constexpr juce::uint8 greys[numEntries] = {
        190, 180, 71, 91, 121, 110, 255, 200, 255, 255, 200, 255, 225, 230, 255, 140, 165, 190, 105, 200, 255,
        255, 100, 255, 155, 204, 255, 250, 100, 204, 105, 115, 25, 55, 20, 120, 20, 220, 60, 240, 60, 94 };
    for (size_t i = 0; i < numEntries; ++i)
        entries[i] = juce::Colour (greys[i], greys[i], greys[i]);
}
