#pragma once

// The tuner's images, decoded once and kept in the framework's image cache. An unknown name or
// index, or a resource missing from the build, gives a null image, which draws nothing.

// "TunerBackground", "TunerArrow", "TunerDelete", "TunerDropdown", "TunerUpDownArrow",
// "TunerMuteButton", "up_normal", "up_hover", "up_down", "down_normal", "down_hover", "down_down",
// "tuner_button_off", "tuner_button_on".
juce::Image getTunerImageFromAssets (const char* name);

// Note-name pictures by note index: 0 E, 1 F, 2 F sharp ... 11 D sharp.
juce::Image getTunerNoteImageFromAssets (int index);

// The LED arc's diodes by index, 0 (-50 cents) to 20 (+50 cents): vertical strips of four frames,
// unlit first.
juce::Image getTunerDiodeImageFromAssets (int index);
