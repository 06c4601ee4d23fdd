// libFuzzer entry for the host-state loader: every input is handed to setStateInformation of one
// long-lived product processor, which must then still save its state, run a block with finite
// output and have processing resumed. AddressSanitizer reports any memory fault on the way.
#include <TorvaneProcessor.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
struct Harness
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TorvaneProcessor> processor;
    juce::AudioBuffer<float> buffer { 2, 64 };
    juce::MidiBuffer midi;

    Harness()
    {
        processor = std::make_unique<TorvaneProcessor>();
        // The processor installs the maker's logger, which drops every line.
        processor->prepareToPlay (48000.0, buffer.getNumSamples());
    }
};

Harness& harness()
{
    // Kept until the process ends: libFuzzer exits without unwinding.
    static auto* h = new Harness();
    return *h;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return -1;

    auto& h = harness();
    h.processor->setStateInformation (data, (int) size);

    if (h.processor->isSuspended())
        __builtin_trap();

    juce::MemoryBlock saved;
    h.processor->getStateInformation (saved);

    for (int ch = 0; ch < h.buffer.getNumChannels(); ++ch)
        for (int i = 0; i < h.buffer.getNumSamples(); ++i)
            h.buffer.setSample (ch, i, 0.1f * std::sin (0.03f * (float) i));

    h.processor->processBlock (h.buffer, h.midi);

    for (int ch = 0; ch < h.buffer.getNumChannels(); ++ch)
        for (int i = 0; i < h.buffer.getNumSamples(); ++i)
            if (! std::isfinite (h.buffer.getSample (ch, i)))
                __builtin_trap();

    return 0;
}
