#pragma once

// Shared font sets built from the embedded typefaces. No entry sets a height: users take
// withHeight(h) where they draw. Hold them through juce::SharedResourcePointer.

namespace ta::fonts
{
// A font on the embedded typeface of that resource; the default font when the resource is absent,
// so a build without the font files still draws text.
juce::Font makeEmbeddedFont (const char* resourceName);
} // namespace ta::fonts

struct Fonts
{
    Fonts();
    static constexpr size_t numEntries = 15;
    const juce::Font& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Font, numEntries> entries;
};

struct TAFonts
{
    TAFonts();
    static constexpr size_t numEntries = 6;
    const juce::Font& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Font, numEntries> entries;
};

struct PopupFonts
{
    PopupFonts();
    static constexpr size_t numEntries = 2;
    const juce::Font& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Font, numEntries> entries;
};

// Fonts of the metronome and speed-trainer pop-ups: entry 0 the music face (loaded, never drawn
// with: the note values are icons), entry 1 the face every metronome text is drawn in.
struct MetronomeFonts
{
    MetronomeFonts();
    static constexpr size_t numEntries = 2;
    const juce::Font& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Font, numEntries> entries;
};
