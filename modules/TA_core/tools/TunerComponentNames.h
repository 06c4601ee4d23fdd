#pragma once

// Accessibility texts of the tuner's controls: rows "Mute", "Tuner Pitch" and "Tuner".
// Hold through juce::SharedResourcePointer.
struct TunerComponentNames
{
    TunerComponentNames();
    static constexpr size_t numRows = 3;
    const ComponentNameRow& operator[] (size_t row) const { return rows[row]; }
    std::vector<ComponentNameRow> rows;
};
