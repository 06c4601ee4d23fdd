// Cost of the whole product processor (not the bundle) on synthesised guitar, as a share of one core,
// and where that time goes.
//
//   plugin_bench [seconds-per-run] [runs] [only the cases whose name contains this]
//
// Two identical processors run side by side on the same input, block after block: one is timed as a
// host would call it; the other's stages (meters, silence detector and input gate; amp; cabinet;
// speaker network) are called one by one and each is timed; they swap roles every block. Because both share every block,
// a busy machine slows them alike and the shares hold; "graph and rest" is the whole minus the
// stages. The shares leave out the blocks in which either processor took more than four times its
// median block: one preemption on a shared machine costs as much as dozens of blocks, and left in,
// it lands on one side only, so "graph and rest" swung by several points either way (even below 0).
// The CPU figure keeps every block, as a host would see it.
// Each case is run several times and the medians are printed. Pin it to one core with taskset.

#include <TorvaneProcessor.h>
#include <GuitarPluck.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point t0) { return std::chrono::duration<double> (Clock::now() - t0).count(); }

struct Benched : TorvaneProcessor
{
    using TorvaneProcessorBase::ampNode;
    using TorvaneProcessorBase::cabNode;
    using TorvaneProcessorBase::gate;
    using TorvaneProcessorBase::inputMeter;
    using TorvaneProcessorBase::outputMeter;
    using TorvaneProcessorBase::postGateMeter;
    using TorvaneProcessorBase::runGate;
    using TorvaneProcessorBase::skipGate;
    using TorvaneProcessorBase::vexaNode;

    AmpProcessor& amp() { return static_cast<AmpProcessor&> (*ampNode->getProcessor()); }

    void setParameter (const juce::ParameterID& id, float plainValue)
    {
        if (auto* p = getParameterState().getParameter (id.getParamID()))
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }
};

struct Case
{
    const char* name;
    double rate;
    int block;
    bool monoInput;
    bool normalQuality;
    bool crossfade;
};

enum Stage
{
    whole,
    metersAndGate,
    ampStage,
    cabStage,
    speakerStage,
    numTimes
};

// A phrase of plucked notes, a new one every 0.4 s, each ringing for 1.6 s, peaking near -6 dBFS.
std::vector<float> guitarPhrase (double rate)
{
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 196.0, 110.0, 164.81, 123.47 };
    const auto step = (size_t) (0.4 * rate);
    std::vector<float> x (step * std::size (notes) + (size_t) (1.6 * rate), 0.0f);
    unsigned seed = 1;
    for (size_t k = 0; k < std::size (notes); ++k)
    {
        const auto note = ta::test::guitarPluck (notes[k], rate, 1.6, 0.35f, seed++);
        for (size_t i = 0; i < note.size(); ++i)
            x[k * step + i] += note[i];
    }
    return x;
}

using Times = std::array<double, numTimes>;

struct RunResult
{
    Times total {};          // seconds per stage over every counted block
    Times withoutOutliers {}; // the same over the blocks without a preemption
    double audioSeconds = 0.0;
};

double median (std::vector<double> v);

Times sumWithoutOutliers (const std::vector<Times>& blocks)
{
    const auto stagesOf = [] (const Times& b) { return b[metersAndGate] + b[ampStage] + b[cabStage] + b[speakerStage]; };
    std::vector<double> wholes, stages;
    for (const auto& b : blocks)
    {
        wholes.push_back (b[whole]);
        stages.push_back (stagesOf (b));
    }
    const auto wholeLimit = 4.0 * median (wholes), stagesLimit = 4.0 * median (stages);

    Times sum {};
    for (const auto& b : blocks)
        if (b[whole] <= wholeLimit && stagesOf (b) <= stagesLimit)
            for (size_t k = 0; k < sum.size(); ++k)
                sum[k] += b[k];
    return sum;
}

// One run: the seconds spent per stage and the seconds of audio rendered.
RunResult run (Benched& timed, Benched& staged, const Case& c, const std::vector<float>& phrase, size_t& position,
               double seconds)
{
    Times t {};
    std::vector<Times> counted;
    counted.reserve ((size_t) (seconds * c.rate / c.block) + 16);
    const int channels = c.monoInput ? 1 : 2;
    juce::AudioBuffer<float> hostBlock (2, c.block), stageBlock (channels, c.block);
    juce::MidiBuffer midi;

    // The two processors swap roles every block, so that what one instance costs more than the other
    // (their caches, their memory) falls on both sides alike instead of into "graph and rest".
    Benched* const processors[] = { &timed, &staged };
    int turn = 0;

    const auto fill = [&]
    {
        for (int i = 0; i < c.block; ++i)
        {
            const auto v = phrase[(position + (size_t) i) % phrase.size()];
            // A stereo input gets a slightly different second channel, as two microphones would.
            hostBlock.setSample (0, i, v);
            hostBlock.setSample (1, i, c.monoInput ? v : 0.9f * v);
        }
        position += (size_t) c.block;
        for (int ch = 0; ch < channels; ++ch)
            stageBlock.copyFrom (ch, 0, hostBlock, ch, 0, c.block);
    };

    const auto oneBlock = [&]
    {
        fill();

        auto& wholeProcessor = *processors[turn];
        auto& stageProcessor = *processors[1 - turn];
        turn = 1 - turn;
        auto& amp = stageProcessor.amp();
        auto* cab = stageProcessor.cabNode->getProcessor();
        auto* speaker = stageProcessor.vexaNode->getProcessor();

        auto t0 = Clock::now();
        wholeProcessor.processBlock (hostBlock, midi);
        t[whole] += secondsSince (t0);

        // The second processor's stages in the order of its audio block.
        t0 = Clock::now();
        juce::dsp::AudioBlock<float> block (stageBlock);
        stageProcessor.skipGate.analyzeBlock (stageBlock.getArrayOfReadPointers(), channels, c.block);
        stageProcessor.inputMeter.processWithTwin (block, stageProcessor.postGateMeter);
        // The input gate is on by default and gates every work channel.
        stageProcessor.runGate (stageBlock, channels, c.block);
        t[metersAndGate] += secondsSince (t0);

        t0 = Clock::now();
        amp.processBlock (stageBlock, midi);
        t[ampStage] += secondsSince (t0);

        t0 = Clock::now();
        cab->processBlock (stageBlock, midi);
        t[cabStage] += secondsSince (t0);

        t0 = Clock::now();
        speaker->processBlock (stageBlock, midi);
        t[speakerStage] += secondsSince (t0);

        t0 = Clock::now();
        stageProcessor.outputMeter.process (block);
        t[metersAndGate] += secondsSince (t0);
    };

    double audio = 0.0;
    if (! c.crossfade)
    {
        const int blocks = juce::jmax (1, (int) (seconds * c.rate / c.block));
        for (int b = 0; b < blocks; ++b)
        {
            const auto before = t;
            oneBlock();
            Times block {};
            for (size_t k = 0; k < block.size(); ++k)
                block[k] = t[k] - before[k];
            counted.push_back (block);
        }
        audio = (double) blocks * c.block / c.rate;
    }
    else
    {
        // Channel 1 and channel 2 in turn; only the fading blocks count.
        juce::int64 samples = 0;
        const auto wanted = (juce::int64) (seconds * c.rate);
        auto channel = 0.0f;
        std::array<double, numTimes> fading {};
        while (samples < wanted)
        {
            channel = channel == 0.0f ? 1.0f : 0.0f;
            timed.setParameter (CHANNEL_ID, channel);
            staged.setParameter (CHANNEL_ID, channel);
            do
            {
                const auto before = t;
                oneBlock();
                Times block {};
                for (size_t k = 0; k < fading.size(); ++k)
                {
                    block[k] = t[k] - before[k];
                    fading[k] += block[k];
                }
                counted.push_back (block);
                samples += c.block;
            } while (timed.amp().isCrossfading() && samples < wanted);

            // Lets the fade settle before the next one, untimed.
            while (timed.amp().isCrossfading() || staged.amp().isCrossfading())
            {
                const auto before = t;
                oneBlock();
                t = before;
            }
        }
        t = fading;
        audio = (double) samples / c.rate;
    }
    return { t, sumWithoutOutliers (counted), audio };
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    const auto n = v.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

void prepare (Benched& p, const Case& c)
{
    p.setMonoOn (c.monoInput);
    p.setUltraQualityOn (! c.normalQuality);
    p.setParameter (CHANNEL_ID, 1.0f);
    p.prepareToPlay (c.rate, c.block);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double seconds = argc > 1 ? juce::jmax (0.1, std::atof (argv[1])) : 8.0;
    const int runs = argc > 2 ? juce::jmax (1, std::atoi (argv[2])) : 5;
    const juce::String only = argc > 3 ? juce::String (argv[3]) : juce::String();

    const Case cases[] = {
        { "default", 48000.0, 128, true, false, false },
        { "Normal (low CPU)", 48000.0, 128, true, true, false },
        { "44.1 kHz", 44100.0, 128, true, false, false },
        { "96 kHz", 96000.0, 128, true, false, false },
        { "block 64", 48000.0, 64, true, false, false },
        { "block 512", 48000.0, 512, true, false, false },
        { "stereo input", 48000.0, 128, false, false, false },
        { "crossfade", 48000.0, 128, true, false, true },
        { "crossfade, Normal", 48000.0, 128, true, true, true },
    };

    std::printf ("whole processor, %% of one core (median of %d runs of %.1f s); stage shares of the whole, %%\n\n", runs, seconds);
    // The last column is the meters-and-gate stage's own time per block: its share of the whole is too
    // small to show a change in it on a busy machine.
    std::printf ("%-18s %7s %6s %7s %8s | %8s %6s %6s %8s %10s | %9s\n", "case", "rate", "block", "input", "CPU %",
                 "meters", "amp", "cab", "speaker", "graph+rest", "meters ns");

    for (const auto& c : cases)
    {
        if (only.isNotEmpty() && ! juce::String (c.name).contains (only))
            continue;

        Benched timed, staged;
        prepare (timed, c);
        prepare (staged, c);

        const auto phrase = guitarPhrase (c.rate);
        size_t position = 0;

        // Warm-up: caches, page faults, the first fade.
        run (timed, staged, c, phrase, position, 0.5);

        std::vector<double> cpu, metersPerBlock;
        std::array<std::vector<double>, numTimes> shares;
        for (int r = 0; r < runs; ++r)
        {
            const auto result = run (timed, staged, c, phrase, position, seconds);
            cpu.push_back (100.0 * result.total[whole] / result.audioSeconds);
            metersPerBlock.push_back (1.0e9 * result.total[metersAndGate] / juce::jmax (1.0, result.audioSeconds * c.rate / c.block));
            const auto& t = result.withoutOutliers;
            const auto stages = t[metersAndGate] + t[ampStage] + t[cabStage] + t[speakerStage];
            for (int k = metersAndGate; k < numTimes; ++k)
                shares[(size_t) k].push_back (100.0 * t[(size_t) k] / t[whole]);
            shares[whole].push_back (100.0 * (t[whole] - stages) / t[whole]);
        }

        std::printf ("%-18s %7.0f %6d %7s %8.2f | %8.1f %6.1f %6.1f %8.1f %10.1f | %9.0f\n", c.name, c.rate, c.block,
                     c.monoInput ? "mono" : "stereo", median (cpu), median (shares[metersAndGate]), median (shares[ampStage]),
                     median (shares[cabStage]), median (shares[speakerStage]), median (shares[whole]), median (metersPerBlock));
        std::fflush (stdout);

        timed.releaseResources();
        staged.releaseResources();
    }
    return 0;
}
