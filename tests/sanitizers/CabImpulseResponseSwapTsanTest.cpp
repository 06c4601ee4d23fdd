// Built with ThreadSanitizer: user impulse responses are stored and selected from one thread while
// another processes blocks through the cabinet, as the editor and the host's audio thread do.
// Any data race makes the sanitizer fail the run.

#include <TA_dsp_modules/TA_dsp_modules.h>
#include <Torvane_core/Torvane_core.h>
#include <choc/audio/choc_AudioFileFormat.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace
{
juce::AudioBuffer<float> makeResponse (int numFrames, unsigned seed)
{
    juce::AudioBuffer<float> ir (1, numFrames);
    juce::Random rng ((juce::int64) seed);
    for (int i = 0; i < numFrames; ++i)
        ir.setSample (0, i, (rng.nextFloat() * 2.0f - 1.0f) * std::exp (-5.0f * (float) i / (float) numFrames));
    return ir;
}

juce::MemoryBlock makeWav (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream (block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, sampleRate, 1, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    return block;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    constexpr double rate = 48000.0;
    constexpr int blockSize = 128;
    constexpr int numSwaps = 400;

    const auto first = makeWav (makeResponse (800, 1), 96000.0);
    const auto second = makeWav (makeResponse (500, 2), 96000.0);

    CabConfig config;
    config.addIR (static_cast<const char*> (first.getData()), (int) first.getSize())
          .addIR (static_cast<const char*> (second.getData()), (int) second.getSize());

    CabProcessor cab (config);
    cab.prepareToPlay (rate, blockSize);
    cab.setSelectedImpulseResponse (CabProcessor::firstBuiltIn, true);

    std::atomic<bool> finished { false };
    std::atomic<int> badSamples { 0 };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random rng (7);
        // The audio block hands a changed selection to the cabinet before the graph runs; here the
        // choice flips often, so the user slot is read while the other thread replaces it.
        const int selections[] = { CabProcessor::userIR, CabProcessor::secondBuiltIn, CabProcessor::userIR,
                                   CabProcessor::noCabinet, CabProcessor::userIR, CabProcessor::firstBuiltIn };
        int block = 0;

        while (! finished.load (std::memory_order_relaxed))
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.5f * (rng.nextFloat() * 2.0f - 1.0f));

            if (block % 2 == 0)
                cab.setSelectedImpulseResponse (selections[(block / 2) % 6], false);

            cab.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        badSamples.fetch_add (1, std::memory_order_relaxed);

            ++block;
            blocks.store (block, std::memory_order_relaxed);
        }
    });

    // The message thread's side: a new user response, stored and selected, again and again, while
    // the trim moves. Nothing here waits on the audio thread, so only the cabinet's own hand-over
    // orders the two threads.
    for (int swap = 0; swap < numSwaps; ++swap)
    {
        auto ir = makeResponse (200 + (swap * 37) % 900, (unsigned) swap + 10);
        cab.setUserImpulseResponse (cab.normaliseInpulseResponse (ir, swap % 2 == 0 ? 48000.0 : 96000.0,
                                                                  cab.getNormaliseUserIR(), false));
        if (swap % 5 == 0)
            cab.setSelectedImpulseResponse (CabProcessor::userIR, false);
        cab.getModuleTree().setProperty (CabProcessor::convolutionOutId, (double) (swap % 12 - 6), nullptr);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // Let the last responses reach the audio thread.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    finished.store (true, std::memory_order_relaxed);
    audio.join();

    std::printf ("%d blocks processed during %d swaps, %d non-finite samples\n", blocks.load(), numSwaps, badSamples.load());
    // Enough blocks must have run alongside the swaps for the run to mean anything.
    return badSamples.load() == 0 && blocks.load() >= 20 ? 0 : 1;
}
