#pragma once

// The product's own guitar material through the whole processor, as the output-parity test and the
// fixture writer (tools/render_fixtures) both render it. The processor starts from a settled state:
// the cabinet's response in place and its fade-in over, and the amp's preparation (warmed up with
// random noise) forgotten: its 1 Hz high-pass takes seconds for that, and plain silence would let the
// silence detector stop the amp before, so a steady -100 dBFS tone plays meanwhile.

#include <TorvaneProcessor.h>
#include <GuitarPluck.h>

#include <chrono>
#include <thread>

namespace proctest
{
struct RenderSettings
{
    double sampleRate = 48000.0;
    bool normalQuality = false; // "Normal (low CPU)" instead of the default quality
    bool stereoInput = false;   // two different input channels instead of the mono-input mode
};

constexpr int renderBlockSize = 128;
constexpr double renderSeconds = 0.5;

// Three plucked notes, a new one every 0.15 s, peaking near -6 dBFS; the second input channel of a
// stereo render is a quieter copy with a different third note.
inline std::array<std::vector<float>, 2> renderMaterial (double rate)
{
    const auto n = (size_t) (renderSeconds * rate);
    std::array<std::vector<float>, 2> x { std::vector<float> (n, 0.0f), std::vector<float> (n, 0.0f) };
    const double notes[2][3] = { { 82.41, 146.83, 246.94 }, { 82.41, 146.83, 196.0 } };
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t k = 0; k < 3; ++k)
        {
            const auto start = (size_t) (0.15 * (double) k * rate);
            const auto note = ta::test::guitarPluck (notes[ch][k], rate, renderSeconds, ch == 0 ? 0.3f : 0.25f, (unsigned) (k + 1));
            for (size_t i = 0; start + i < n; ++i)
                x[ch][start + i] += note[i];
        }
    return x;
}

struct RenderProcessor : TorvaneProcessor
{
    using TorvaneProcessorBase::cabNode;

    CabProcessor* cab() { return cabNode != nullptr ? dynamic_cast<CabProcessor*> (cabNode->getProcessor()) : nullptr; }
};

// Output channels 0 and 1 of the processor, one after the other (empty when the cabinet's response
// never arrived).
inline std::vector<float> renderProduct (const RenderSettings& s)
{
    RenderProcessor p;
    p.setMonoOn (! s.stereoInput);
    p.setUltraQualityOn (! s.normalQuality);
    p.prepareToPlay (s.sampleRate, renderBlockSize);

    juce::AudioBuffer<float> block (2, renderBlockSize);
    juce::MidiBuffer midi;
    int settlePosition = 0;
    const auto settleBlock = [&]
    {
        for (int i = 0; i < renderBlockSize; ++i, ++settlePosition)
        {
            const auto v = 1.0e-5f * (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * settlePosition / s.sampleRate);
            block.setSample (0, i, v);
            block.setSample (1, i, v);
        }
        const juce::ScopedLock audioCallback (p.getCallbackLock());
        p.processBlock (block, midi);
    };

    // A response is built on the convolution's own thread and taken over by a block.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    const auto inPlace = [&]
    {
        auto* cab = p.cab();
        // Before its response arrives a convolution passes audio with a one-sample response.
        return cab != nullptr && cab->getCurrentResponseLength (0) > 1 && (! s.stereoInput || cab->getCurrentResponseLength (1) > 1);
    };
    while (! inPlace())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return {};
        settleBlock();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    for (int b = 0; b < (int) (3.0 * s.sampleRate) / renderBlockSize; ++b)
        settleBlock();

    const auto input = renderMaterial (s.sampleRate);
    const auto n = input[0].size();
    std::vector<float> out (2 * n, 0.0f);
    for (size_t start = 0; start < n; start += renderBlockSize)
    {
        const auto m = (int) std::min ((size_t) renderBlockSize, n - start);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, m);
        for (int ch = 0; ch < 2; ++ch)
            view.copyFrom (ch, 0, input[s.stereoInput ? (size_t) ch : 0].data() + start, m);
        {
            const juce::ScopedLock audioCallback (p.getCallbackLock());
            p.processBlock (view, midi);
        }
        for (int ch = 0; ch < 2; ++ch)
            std::copy (view.getReadPointer (ch), view.getReadPointer (ch) + m, out.begin() + (std::ptrdiff_t) ((size_t) ch * n + start));
    }
    p.releaseResources();
    return out;
}

// The mono input gives the same signal on both outputs: its fixture keeps one channel.
inline int renderFixtureChannels (const RenderSettings& s) { return s.stereoInput ? 2 : 1; }

inline juce::String renderFixtureName (const RenderSettings& s)
{
    return "render_" + juce::String ((int) s.sampleRate) + (s.normalQuality ? "_normal" : "_default")
           + (s.stereoInput ? "_stereo" : "_mono") + ".f32";
}

// The cases kept as fixtures: both qualities at the three common rates with the mono input, and the
// stereo input at 48 kHz.
inline std::vector<RenderSettings> renderFixtureCases()
{
    std::vector<RenderSettings> cases;
    for (auto rate : { 44100.0, 48000.0, 96000.0 })
        for (auto normal : { false, true })
            cases.push_back ({ rate, normal, false });
    cases.push_back ({ 48000.0, false, true });
    return cases;
}
} // namespace proctest
