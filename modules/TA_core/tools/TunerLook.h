#pragma once

// The tuner window's palette, font and look. Hold the tables through juce::SharedResourcePointer.

// 0 label text, 1 text of the value editor, 2 its highlighted text, 3 its highlight (drawn at
// alpha 0.1). All the warm grey of the tuner's printing.
struct TunerColors
{
    TunerColors();
    static constexpr size_t numEntries = 4;
    const juce::Colour& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Colour, numEntries> entries;
};

// The digital face of the reference-pitch display.
struct TunerFonts
{
    TunerFonts();
    static constexpr size_t numEntries = 1;
    const juce::Font& operator[] (size_t index) const { return entries[index]; }
    std::array<juce::Font, numEntries> entries;
};

// The value editor of the reference pitch ("pitchValueEditor") sits over the tuner's printed
// display with no background of its own; any other text editor gets a black rounded box.
class TunerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    inline static const juce::String pitchValueEditorName { "pitchValueEditor" };

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
};
