// Real-time factor of the whole amp module (trims, soft clipper, resampling, model, equalisers,
// crossfades) with the product's embedded models: CPU time over audio time, on one core.
//
//   amp_bench [seconds-per-case] [runs] [only the cases whose row contains this, e.g. "48000 128 mono"]
//
// With several runs each case is run that many times and the medians are printed (a shared machine
// slows single runs unevenly). Pin it to one core with taskset.

#include <Hollow450Config.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{
using Clock = std::chrono::steady_clock;

struct Case
{
    double rate;
    int block;
    int channels;
    bool fast;
};

struct Rig
{
    SkipGate<float> gate;
    std::unique_ptr<AmpProcessor> amp;
    Hollow450Config* config = nullptr;

    Rig()
    {
        auto c = std::make_unique<Hollow450Config>();
        config = c.get();
        amp = std::make_unique<AmpProcessor> (gate, std::move (c));
    }

    double prepare (double rate, int block)
    {
        gate.prepare (rate, block, 2);
        const auto t0 = Clock::now();
        amp->prepareToPlay (rate, block);
        const auto t1 = Clock::now();
        gate.skip = false;
        gate.applyGain = false;
        return std::chrono::duration<double> (t1 - t0).count();
    }
};

std::vector<float> guitarLoop (double rate)
{
    // Plucked strings at -6 dBFS, a new note every half second.
    std::vector<float> x;
    const double notes[] = { 82.41, 110.0, 146.83, 196.0 };
    for (double f : notes)
    {
        juce::Random rng (7);
        const int n = (int) (rate * 0.5);
        const int period = juce::jmax (2, (int) std::lround (rate / f));
        std::vector<float> line ((size_t) period);
        for (auto& v : line)
            v = 0.5f * (rng.nextFloat() * 2.0f - 1.0f);
        for (int i = 0; i < n; ++i)
        {
            const auto idx = (size_t) (i % period), next = (size_t) ((i + 1) % period);
            x.push_back (line[idx]);
            line[idx] = 0.998f * 0.5f * (line[idx] + line[next]);
        }
    }
    return x;
}

struct Figures
{
    double steady = 0.0;    // the whole module, steady playing
    double modelAlone = 0.0; // the playing model's engines alone on as many model-rate samples
    double crossfade = -1.0; // the whole module during crossfades (-1: no fading block timed)
};

// The real-time factors of one case. The model alone runs in a second module's engines right after
// each steady block, so that both figures see the same machine load and their difference (what
// surrounds the model: trims, clipper, resampling, equalisers, gains, dispatch) holds on a busy machine.
Figures run (const Case& c, double secondsPerCase)
{
    Rig rig;
    rig.config->useFastModels = c.fast;
    rig.config->knobValue = 0.6f;
    rig.config->modelSelector = 0;
    rig.prepare (c.rate, c.block);
    rig.amp->setDelvinParam (0.6f, true);

    Rig modelRig;
    modelRig.config->useFastModels = c.fast;
    modelRig.config->knobValue = 0.6f;
    modelRig.config->modelSelector = 0;
    modelRig.prepare (c.rate, c.block);
    auto& models = modelRig.amp->getModelsManager();
    auto* container = models.getContainer (modelRig.config->getCurrentModelId());
    juce::AudioBuffer<float> modelInput (c.channels, juce::jmax (1, models.getMaximumBlockSize()));

    const auto loop = guitarLoop (c.rate);
    juce::AudioBuffer<float> buffer (c.channels, c.block);
    juce::MidiBuffer midi;
    size_t pos = 0;

    const auto fill = [&]
    {
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.block; ++i)
                buffer.setSample (ch, i, loop[(pos + (size_t) i) % loop.size()]);
        pos += (size_t) c.block;
    };

    // Settle, then time steady blocks.
    for (int b = 0; b < 50; ++b)
    {
        fill();
        rig.amp->processBlock (buffer, midi);
    }

    const int steadyBlocks = juce::jmax (1, (int) (secondsPerCase * c.rate / c.block));
    double steadyTime = 0.0, modelTime = 0.0;
    for (int b = 0; b < steadyBlocks; ++b)
    {
        fill();
        const auto t0 = Clock::now();
        rig.amp->processBlock (buffer, midi);
        steadyTime += std::chrono::duration<double> (Clock::now() - t0).count();

        // The model's input at its own rate: the host block's samples, each twice (near enough
        // for timing, and the same level; the same at 96 kHz, where only the samples' order differs).
        // At the model rate the block passes through unconverted and the resampler counts nothing.
        const auto& resampler = rig.amp->getResampler();
        const int produced = resampler.getHostRate() == resampler.getModelRate() ? c.block : resampler.getModelSampleCount();
        const int m = juce::jmin (produced, modelInput.getNumSamples());
        if (container == nullptr || m <= 0)
            continue;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < m; ++i)
                modelInput.setSample (ch, i, loop[(pos + (size_t) (i / 2)) % loop.size()]);

        juce::ScopedNoDenormals noDenormals;
        const auto t1 = Clock::now();
        for (int ch = 0; ch < c.channels; ++ch)
            models.processEngine (*container, ch, modelInput.getWritePointer (ch), m, nullptr);
        modelTime += std::chrono::duration<double> (Clock::now() - t1).count();
    }

    // Crossfades back and forth between channel 1 and channel 2; only the fading blocks are timed.
    double fadeTime = 0.0;
    juce::int64 fadeSamples = 0;
    const juce::int64 wanted = juce::jmax ((juce::int64) c.block, (juce::int64) (secondsPerCase * c.rate * 0.5));
    int selector = 0;
    while (fadeSamples < wanted)
    {
        selector = selector == 0 ? 2 : 0;
        rig.config->modelSelector = selector;
        do
        {
            fill();
            const auto t0 = Clock::now();
            rig.amp->processBlock (buffer, midi);
            const auto t1 = Clock::now();
            fadeTime += std::chrono::duration<double> (t1 - t0).count();
            fadeSamples += c.block;
        } while (rig.amp->isCrossfading());
    }

    // No fading block timed (a fade that never started, or a run too short for one) has no figure;
    // 0 / 0 would print as "-nan".
    const double steadyAudio = (double) steadyBlocks * c.block / c.rate;
    const double fadeAudio = (double) fadeSamples / c.rate;
    return { steadyTime / steadyAudio, modelTime / steadyAudio, fadeSamples > 0 ? fadeTime / fadeAudio : -1.0 };
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double seconds = argc > 1 ? std::atof (argv[1]) : 3.0;
    const int runs = argc > 2 ? juce::jmax (1, std::atoi (argv[2])) : 1;
    const juce::String only = argc > 3 ? juce::String (argv[3]) : juce::String();

    if (only.isEmpty())
    {
        Rig rig;
        if (rig.amp->getModelsManager().getContainers().size() != 8)
            std::printf ("warning: %d of 8 embedded models registered\n", (int) rig.amp->getModelsManager().getContainers().size());
        rig.prepare (48000.0, 512); // first preparation pays for page faults and caches
        double best = 1.0e9, worst = 0.0;
        for (int i = 0; i < 3; ++i)
        {
            const double t = rig.prepare (i == 1 ? 44100.0 : 48000.0, 512);
            best = std::min (best, t);
            worst = std::max (worst, t);
        }
        std::printf ("prepareToPlay (8 models x 2 channels, built and warmed): %.3f s best, %.3f s worst\n\n", best, worst);
    }

    std::printf ("%-8s %-6s %-7s %-8s %12s %12s %12s %14s\n", "host Hz", "block", "chans", "models", "RTF steady", "model alone",
                 "around it", "RTF crossfade");
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int block : { 128, 512 })
            for (int channels : { 1, 2 })
                for (bool fast : { false, true })
                {
                    char label[64];
                    std::snprintf (label, sizeof (label), "%-8.0f %-6d %-7s %-8s", rate, block, channels == 1 ? "mono" : "stereo",
                                   fast ? "lighter" : "full");
                    if (only.isNotEmpty() && ! juce::String (label).contains (only))
                        continue;

                    std::vector<double> steadies, models, around, fades;
                    for (int r = 0; r < runs; ++r)
                    {
                        const auto f = run ({ rate, block, channels, fast }, seconds);
                        steadies.push_back (f.steady);
                        models.push_back (f.modelAlone);
                        around.push_back (f.steady - f.modelAlone);
                        fades.push_back (f.crossfade);
                    }
                    const auto median = [] (std::vector<double> v)
                    {
                        std::sort (v.begin(), v.end());
                        return v[v.size() / 2];
                    };
                    const auto fade = median (fades);
                    const auto fadeText = fade < 0.0 ? juce::String ("n/a") : juce::String (fade, 4);
                    std::printf ("%s %12.4f %12.4f %12.4f %14s\n", label, median (steadies), median (models), median (around),
                                 fadeText.toRawUTF8());
                    std::fflush (stdout);
                }
    return 0;
}
