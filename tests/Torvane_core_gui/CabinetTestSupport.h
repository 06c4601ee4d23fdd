#pragma once

#include "GuiTestSupport.h"
#include "TemporaryFolder.h"
#include "TestLogCapture.h"
#include "BareProcessor.h"
#include "WavFiles.h"

namespace cabtest
{
using Panel = CabIRDropDownMenu<TorvaneComponentNames, TorvaneColors>;
using PanelButton = CabIrMenuTextButton<TorvaneColors>;
using Row = CustomIrDropdownItem<TorvaneColors>;
using Selector = OstrelMicSelectorCombobox<TorvaneColors>;
using Look = MicSelectorLookAndFeel<TorvaneColors>;
using Wrapper = PresetButtonComponentWrapper<TorvaneColors>;

inline const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };
inline const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };

inline juce::Image snapshotOf (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }

// A mouse event on `c` whose event component is `c` (as a listener of a parent sees it).
inline juce::MouseEvent eventOn (juce::Component& c, juce::ModifierKeys mods = {}, juce::Point<float> pos = { 2.0f, 2.0f })
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, pos, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false);
}

// A mono WAV of `seconds` of a quiet decaying click at 48 kHz.
inline bool writeTestWav (const juce::File& file, double seconds)
{
    constexpr double rate = 48000.0;
    juce::AudioBuffer<float> buffer (1, juce::jmax (1, (int) (seconds * rate)));
    buffer.clear();
    for (int i = 0; i < juce::jmin (buffer.getNumSamples(), 256); ++i)
        buffer.setSample (0, i, 0.5f * std::pow (0.97f, (float) i));
    return ta::test::writeWav (file, buffer, rate, 24);
}
} // namespace cabtest
