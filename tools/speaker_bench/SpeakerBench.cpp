// Cost of the speaker-dynamics stage with the embedded network, in nanoseconds per sample (per
// sample frame for two channels) and as a share of one core at the given rate.
//
//   speaker_bench [seconds-per-run] [runs] [rate] [block] [sse2]
//
// "sse2" caps the instruction set (as the neural engine's benchmarks do) to time the baseline
// version that processors without AVX2 and FMA run.
// The network is a per-sample recurrence, so its cost is the latency of one sample's chain; the
// rows show the bare network (one channel, and two channels interleaved) and the whole module as
// the processor calls it (gains, bypass checks). Each row is run several times and the median is
// printed, with the fastest run. Pin it to one core with taskset.

#include <Torvane_core/Torvane_core.h>
#include <GuitarPluck.h>
#include <ta_neural/Simd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
using Clock = std::chrono::steady_clock;

// A phrase of plucked notes at the level the stage sees after its +20 dB drive.
std::vector<float> drivenPhrase (double rate, float gain)
{
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    const auto step = (size_t) (0.4 * rate);
    std::vector<float> x (step * std::size (notes) + (size_t) (1.6 * rate), 0.0f);
    unsigned seed = 1;
    for (size_t k = 0; k < std::size (notes); ++k)
    {
        const auto note = ta::test::guitarPluck (notes[k], rate, 1.6, 0.35f, seed++);
        for (size_t i = 0; i < note.size(); ++i)
            x[k * step + i] += gain * note[i];
    }
    return x;
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs `processBlock (start, n)` over the phrase, block after block, for about `seconds`; returns
// nanoseconds per sample.
template <typename Process>
double timeRun (const std::vector<float>& phrase, int block, double seconds, Process&& processBlock)
{
    const auto frames = (size_t) block;
    size_t position = 0;
    size_t done = 0;
    double spent = 0.0;
    while (spent < seconds)
    {
        // Time many blocks per clock read so the clock itself does not count.
        const auto t0 = Clock::now();
        for (int b = 0; b < 64; ++b)
        {
            if (position + frames > phrase.size())
                position = 0;
            processBlock (position, block);
            position += frames;
            done += frames;
        }
        spent += std::chrono::duration<double> (Clock::now() - t0).count();
    }
    return 1.0e9 * spent / (double) done;
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 1.0;
    const int runs = argc > 2 ? std::max (1, std::atoi (argv[2])) : 5;
    const double rate = argc > 3 ? std::atof (argv[3]) : 48000.0;
    const int block = argc > 4 ? std::max (1, std::atoi (argv[4])) : 128;
    if (argc > 5 && juce::String (argv[5]) == "sse2")
        ta_neural::setInstructionSetLimit (ta_neural::InstructionSet::sse2);

    juce::ScopedJuceInitialiser_GUI juce;
    juce::ScopedNoDenormals noDenormals;

    const auto raw = drivenPhrase (rate, 1.0f);
    const auto driven = drivenPhrase (rate, 10.0f);

    std::printf ("speaker stage at %.0f Hz, %d-sample blocks, %d runs of %.1f s (medians), %s\n", rate, block, runs, seconds,
                 ta_neural::instructionSetName (ta_neural::activeInstructionSet()));
    std::printf ("%-26s %12s %12s %12s\n", "row", "ns/sample", "% of a core", "fastest run");

    // The fastest run is what the code costs when no other program disturbs it; the median is what
    // to expect on a busy machine.
    const auto report = [&] (const char* name, std::vector<double> ns)
    {
        const auto fastest = *std::min_element (ns.begin(), ns.end());
        const auto m = median (std::move (ns));
        std::printf ("%-26s %12.2f %12.3f %12.2f\n", name, m, 100.0 * m * 1.0e-9 * rate, fastest);
        std::fflush (stdout);
    };

    {
        VEXA1DSP dsp;
        if (! dsp.isModelLoaded())
        {
            std::printf ("the embedded network did not load\n");
            return 1;
        }
        dsp.prepareToPlay (rate);
        std::vector<float> work ((size_t) block);
        std::vector<double> ns;
        for (int r = 0; r < runs; ++r)
            ns.push_back (timeRun (driven, block, seconds, [&] (size_t start, int n)
            {
                std::copy (driven.begin() + (long) start, driven.begin() + (long) start + n, work.begin());
                dsp.process (work.data(), n);
            }));
        report ("network, mono", ns);
    }

    {
        VEXA1DSP left, right;
        left.prepareToPlay (rate);
        right.prepareToPlay (rate);
        std::vector<float> a ((size_t) block), b ((size_t) block);
        std::vector<double> ns;
        for (int r = 0; r < runs; ++r)
            ns.push_back (timeRun (driven, block, seconds, [&] (size_t start, int n)
            {
                for (int i = 0; i < n; ++i)
                {
                    a[(size_t) i] = driven[start + (size_t) i];
                    b[(size_t) i] = 0.9f * driven[start + (size_t) i];
                }
                VEXA1DSP::processPair (left, a.data(), right, b.data(), n);
            }));
        report ("network, stereo pair", ns);
    }

    for (const int channels : { 1, 2 })
    {
        VEXA1Processor vexa;
        vexa.setPlayConfigDetails (2, 2, rate, block);
        vexa.prepareToPlay (rate, block);
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        std::vector<double> ns;
        for (int r = 0; r < runs; ++r)
            ns.push_back (timeRun (raw, block, seconds, [&] (size_t start, int n)
            {
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (ch, i, (ch == 0 ? 1.0f : 0.9f) * raw[start + (size_t) i]);
                vexa.processBlock (buffer, midi);
            }));
        report (channels == 1 ? "module, mono" : "module, stereo", ns);
    }
    return 0;
}
