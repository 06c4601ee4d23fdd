#pragma once

// Shared palettes, addressed by position (entry 0 first). Hold them through
// juce::SharedResourcePointer: one instance per process while any holder lives.

// The product family's palette (83 entries).
struct Colors
{
    Colors();
    static constexpr size_t numEntries = 83;
    const juce::Colour& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Colour, numEntries> entries;
};

// The product's palette: the family's with three entries replaced.
struct TorvaneColors : Colors
{
    TorvaneColors();
};

// The maker's palette (48 entries).
struct TAColors
{
    TAColors();
    static constexpr size_t numEntries = 48;
    const juce::Colour& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Colour, numEntries> entries;
};

// Pop-up palette (27 entries). 10-14, 15-19 and 20-24 are the three pop-up button styles.
struct PopupColors
{
    PopupColors();
    static constexpr size_t numEntries = 27;
    const juce::Colour& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Colour, numEntries> entries;
};

// Greys of the metronome pop-ups; the pop-up wrapper draws its frame in entry 41.
struct MetronomeColors
{
    MetronomeColors();
    static constexpr size_t numEntries = 42;
    const juce::Colour& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Colour, numEntries> entries;
};
