#include "DirectVst3Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// The built bundle on Ardour's tracks, call by call as Ardour 7 makes the calls, through the
// plug-in interfaces. The plug-in knows its host by the host program's name, and this program's
// name carries "Ardour". The host runs no message loop: only the plug-in's own message thread
// does its work.
namespace
{
using namespace Steinberg;
using ta::test::vst3::Module;
using ta::test::vst3::Plugin;
using Clock = std::chrono::steady_clock;
using Arrangements = std::vector<Vst::SpeakerArrangement>;

constexpr double sampleRate = 48000.0;

Module& bundle()
{
    static Module module { juce::File (TORVANE_VST3_BUNDLE) };
    return module;
}

float gainToDb (float gain) { return juce::Decibels::gainToDecibels (gain, -200.0f); }

//==============================================================================
// Ardour 7 counts the main input's channels when it loads the plug-in and maps its track's
// channels onto them. Channels it has nothing for get one silent
// buffer, shared by all of them. Whenever the set of mapped channels changes, its processing
// callback (re)activates the main audio buses and sets their arrangements again, right before
// processing: bus activation and arrangement calls arrive on the audio thread between two
// blocks, inside a deactivation and reactivation made there too. The arrangement it asks for has
// as many channels as are mapped (a mono track: mono), yet every block hands over as many
// channels as were counted at load. Event buses are all activated at load; the process setup is
// made before activation.
class Ardour
{
public:
    Ardour (Plugin& pluginToDrive, int blockSizeToUse)
        : plugin (pluginToDrive),
          blockSize (blockSizeToUse)
    {
        numIns = plugin.countMainChannels (Vst::kInput);
        numOuts = plugin.countMainChannels (Vst::kOutput);
        plugin.activateBuses (Vst::kEvent, true);
        plugin.setupProcessing (Vst::kRealtime, sampleRate, blockSize);

        // Every channel counts as connected until the first cycle says otherwise; set up from the
        // interface's thread before the plug-in is activated.
        enableIo (std::vector<bool> ((size_t) numIns, true), std::vector<bool> ((size_t) numOuts, true));

        silent.assign ((size_t) blockSize, 0.0f);
        scratch.assign ((size_t) blockSize, 0.0f);
        trackBuffers.assign ((size_t) juce::jmax (numIns, numOuts), std::vector<float> ((size_t) blockSize, 0.0f));
    }

    // The processing callback of a track with `trackChannels` channels, from the audio thread:
    // `input` fills the track's channels, the plug-in's outputs come back in them.
    template <typename Fill>
    void runCycle (int trackChannels, int numOutputChannels, Fill&& input)
    {
        for (int ch = 0; ch < trackChannels; ++ch)
            input (ch, trackBuffers[(size_t) ch].data(), blockSize);

        std::vector<bool> connectedIns ((size_t) numIns), connectedOuts ((size_t) numOuts);
        ins.assign ((size_t) numIns, nullptr);
        outs.assign ((size_t) numOuts, nullptr);
        for (int i = 0; i < numIns; ++i)
        {
            connectedIns[(size_t) i] = i < trackChannels;
            ins[(size_t) i] = i < trackChannels ? trackBuffers[(size_t) i].data() : silent.data();
        }
        for (int i = 0; i < numOuts; ++i)
        {
            connectedOuts[(size_t) i] = i < numOutputChannels;
            outs[(size_t) i] = i < numOutputChannels ? trackBuffers[(size_t) i].data() : scratch.data();
        }

        enableIo (connectedIns, connectedOuts);
        plugin.process (ins, outs, blockSize, Vst::kRealtime);
    }

    const float* trackChannel (int ch) const { return trackBuffers[(size_t) ch].data(); }

    int numIns = 0, numOuts = 0;

private:
    // The main input (and output) bus is active when any of its channels is connected; its
    // arrangement has one speaker bit per connected channel.
    void enableIo (const std::vector<bool>& connectedIns, const std::vector<bool>& connectedOuts)
    {
        if (connectedIns == enabledIns && connectedOuts == enabledOuts)
            return;
        enabledIns = connectedIns;
        enabledOuts = connectedOuts;

        const auto wasActive = plugin.isActive();
        plugin.setActive (false);

        const auto arrangement = [] (const std::vector<bool>& connected)
        {
            switch (std::count (connected.begin(), connected.end(), true))
            {
                case 0: return Vst::SpeakerArr::kEmpty;
                case 1: return Vst::SpeakerArr::kMono;
                default: return Vst::SpeakerArr::kStereo;
            }
        };
        const auto any = [] (const std::vector<bool>& v) { return std::find (v.begin(), v.end(), true) != v.end(); };

        Arrangements in, out;
        if (numIns > 0)
        {
            plugin.component->activateBus (Vst::kAudio, Vst::kInput, 0, any (connectedIns));
            in.push_back (arrangement (connectedIns));
        }
        if (numOuts > 0)
        {
            plugin.component->activateBus (Vst::kAudio, Vst::kOutput, 0, any (connectedOuts));
            out.push_back (arrangement (connectedOuts));
        }
        plugin.processor->setBusArrangements (in.data(), (int32) in.size(), out.data(), (int32) out.size());

        if (wasActive)
            plugin.setActive (true);
    }

    Plugin& plugin;
    const int blockSize;
    std::vector<bool> enabledIns, enabledOuts;
    std::vector<float> silent, scratch;
    std::vector<std::vector<float>> trackBuffers;
    std::vector<float*> ins, outs;
};

struct TrackCase
{
    const char* name;
    int trackChannels;
};

void PrintTo (const TrackCase& c, std::ostream* os) { *os << c.name; }

class ArdourTrack : public ::testing::TestWithParam<TrackCase>
{
};

// White noise peaking at -18 dBFS into a bus (Ardour's noise generator at its default level),
// the plug-in at its defaults: after three seconds the amp sounds on both outputs, at least at
// -30 dBFS, whether the bus feeds one channel or both.
TEST_P (ArdourTrack, AmpSoundsOnBothOutputsWhenTheTrackFeedsSomeOfItsInputs)
{
    ASSERT_NE (bundle().getFactory(), nullptr) << "could not load " << TORVANE_VST3_BUNDLE;
    Plugin plugin (bundle());
    ASSERT_TRUE (plugin.isValid());

    constexpr int blockSize = 1024;
    Ardour daw (plugin, blockSize);
    ASSERT_EQ (daw.numIns, 2);
    ASSERT_EQ (daw.numOuts, 2);
    plugin.setActive (true);

    const auto noisePeak = juce::Decibels::decibelsToGain (-18.0f);
    juce::Random rng (7);
    const auto noise = [&] (int, float* x, int n)
    {
        for (int i = 0; i < n; ++i)
            x[i] = noisePeak * (2.0f * rng.nextFloat() - 1.0f);
    };

    // The DAW's audio thread runs its cycles at its own pace; this thread only waits for it.
    std::array<float, 2> lastSecondPeak { 0.0f, 0.0f };
    std::thread audioThread ([&]
    {
        const auto numCycles = (int) (3.0 * sampleRate / blockSize);
        const auto lastSecond = numCycles - (int) (sampleRate / blockSize);
        const auto start = Clock::now();
        for (int cycle = 0; cycle < numCycles; ++cycle)
        {
            daw.runCycle (GetParam().trackChannels, 2, noise);
            if (cycle >= lastSecond)
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        lastSecondPeak[(size_t) ch] = std::max (lastSecondPeak[(size_t) ch], std::abs (daw.trackChannel (ch)[i]));
            std::this_thread::sleep_until (start + std::chrono::microseconds ((juce::int64) ((cycle + 1) * 1.0e6 * blockSize / sampleRate)));
        }
    });
    audioThread.join();
    plugin.setActive (false);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_GT (gainToDb (lastSecondPeak[(size_t) ch]), -30.0f) << GetParam().name << ", output " << ch;
}

INSTANTIATE_TEST_SUITE_P (Tracks, ArdourTrack,
                          ::testing::Values (TrackCase { "mono track", 1 }, TrackCase { "stereo track", 2 }),
                          [] (const auto& testCase) { return std::string (testCase.param.trackChannels == 1 ? "Mono" : "Stereo"); });

} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
