/*
 * Runs the product processor as a host would, block by block under the callback lock, and checks
 * what comes out. A plucked note is fed to both input channels at several rates and block sizes,
 * including one-sample and 37-sample blocks, with mono input on and off. The output must stay
 * finite and carry energy. A zero-length block must come back still zero samples long.
 */
#include "ProcessorTestHelpers.h"
#include "TestSignals.h"

namespace
{
using proctest::Probe;

struct RenderCase
{
    double sampleRate;
    int blockSize;
};

// A guitar-like note through the whole product processor, as a host would run it: finite, and not silent.
TEST (Render, GuitarNoteThroughTheProcessor)
{
    const RenderCase cases[] = { { 44100.0, 512 }, { 48000.0, 37 }, { 48000.0, 1 }, { 96000.0, 512 }, { 96000.0, 37 } };
    for (const auto& c : cases)
    {
        for (auto mono : { true, false })
        {
            Probe p;
            p.setMonoOn (mono);
            p.prepareToPlay (c.sampleRate, c.blockSize);

            const int total = (int) (c.sampleRate * 0.5);
            const auto note = ta::test::pluckedString (110.0, c.sampleRate, total, 0.5f);

            double energy = 0.0;
            bool finite = true;
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> block (2, c.blockSize);
            // Only whole blocks are processed: at 48 kHz with 37-sample blocks, 648 blocks cover
            // 23976 of the 24000 samples, and the last 24 are never fed in.
            for (int start = 0; start + c.blockSize <= total; start += c.blockSize)
            {
                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, 0, note.data() + start, c.blockSize);
                {
                    // Held the way a host's audio callback holds it, since the processor's
                    // rewiring waits on this lock.
                    const juce::ScopedLock audioCallback (p.getCallbackLock());
                    p.processBlock (block, midi);
                }
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < c.blockSize; ++i)
                    {
                        const auto v = block.getSample (ch, i);
                        finite = finite && std::isfinite (v);
                        energy += (double) v * v;
                    }
            }
            p.releaseResources();

            // Divides by every sample of both channels, including any unprocessed tail, so the RMS
            // slightly understates the output's level.
            const auto rms = std::sqrt (energy / (2.0 * total));
            EXPECT_TRUE (finite) << c.sampleRate << " " << c.blockSize;
            EXPECT_GT (rms, 1.0e-3) << c.sampleRate << " " << c.blockSize << " mono " << mono;
        }
    }
}

TEST (Render, EmptyBlocksComeBackUnchanged)
{
    Probe p;
    p.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    EXPECT_EQ (empty.getNumSamples(), 0);
}
} // namespace
