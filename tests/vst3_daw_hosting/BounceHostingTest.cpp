#include "DirectVst3Host.h"

#include <gtest/gtest.h>

#include "GuitarPluck.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

// The built bundle in a bounce or export, through the plug-in interfaces: the host prepares it
// and at once renders faster than real time on its own thread, with no message loop of its own;
// only the plug-in's own message thread does its work.
namespace
{
using namespace Steinberg;
using ta::test::vst3::Module;
using ta::test::vst3::Plugin;
using Clock = std::chrono::steady_clock;

constexpr double sampleRate = 48000.0;

Module& bundle()
{
    static Module module { juce::File (TORVANE_VST3_BUNDLE) };
    return module;
}

//==============================================================================
// A bounce: the host prepares the plug-in in the given mode and at once renders 20 s of plucked
// guitar back to back on its own thread, as fast as the plug-in lets it, with no message loop of
// its own. With `untilSoundingMs` it goes on past the 20 s, still back to back, until the output
// has sounded or that much wall time has passed since the preparation. Returns the output's first
// sounding sample and, per block, the wall time at which the block started (from the end of the
// preparation).
struct Bounce
{
    std::int64_t firstSoundingSample = -1;
    std::vector<double> blockStartMs;
    int blockSize = 0;
    bool finite = true;
};

Bounce renderRightAfterPreparing (Vst::ProcessModes mode, double untilSoundingMs = 0.0)
{
    Bounce result;
    Plugin plugin (bundle());
    if (! plugin.isValid())
        return result;

    constexpr int blockSize = 512;
    result.blockSize = blockSize;

    // One two-second note, played ten times.
    const auto note = ta::test::guitarPluck (110.0, sampleRate, 2.0, 0.5f, 3);
    const auto numSamples = (int) (20.0 * sampleRate);

    plugin.activateBuses (Vst::kEvent, true);
    plugin.activateBuses (Vst::kAudio, true);
    std::vector<std::vector<float>> channels (2, std::vector<float> ((size_t) blockSize));
    std::vector<float*> ins { channels[0].data(), channels[1].data() }, outs { channels[0].data(), channels[1].data() };

    plugin.setupProcessing (mode, sampleRate, blockSize);
    plugin.setActive (true);
    const auto start = Clock::now();

    const auto goOn = [&] (std::int64_t offset)
    {
        if (offset < numSamples)
            return true;
        return result.firstSoundingSample < 0
            && std::chrono::duration<double, std::milli> (Clock::now() - start).count() < untilSoundingMs;
    };

    for (std::int64_t offset = 0; goOn (offset); offset += blockSize)
    {
        for (auto& channel : channels)
            for (int i = 0; i < blockSize; ++i)
                channel[(size_t) i] = note[(size_t) ((offset + i) % (std::int64_t) note.size())];

        result.blockStartMs.push_back (std::chrono::duration<double, std::milli> (Clock::now() - start).count());
        plugin.process (ins, outs, blockSize, mode);

        for (int i = 0; i < blockSize && result.firstSoundingSample < 0; ++i)
            if (std::abs (channels[0][(size_t) i]) > 1.0e-4f || std::abs (channels[1][(size_t) i]) > 1.0e-4f)
                result.firstSoundingSample = offset + i;
        for (const auto& channel : channels)
            for (auto x : channel)
                result.finite = result.finite && std::isfinite (x);
    }

    plugin.setActive (false);
    return result;
}

// Offline, the first block already goes through the prepared chain: sound within the first
// 10 ms of the output.
TEST (DawBounce, OfflineRenderSoundsFromTheFirstBlock)
{
    ASSERT_NE (bundle().getFactory(), nullptr) << "could not load " << TORVANE_VST3_BUNDLE;
    const auto bounce = renderRightAfterPreparing (Vst::kOffline);
    ASSERT_FALSE (bounce.blockStartMs.empty());
    EXPECT_TRUE (bounce.finite);
    ASSERT_GE (bounce.firstSoundingSample, 0) << "the whole render is silent";
    EXPECT_LT (bounce.firstSoundingSample, (std::int64_t) (0.010 * sampleRate));
}

// In real time the plug-in never waits on the audio thread, yet its own message thread readies the
// chain while the host processes blocks back to back and runs no message loop: the output sounds.
// Silent blocks cost next to nothing, so on a loaded machine 20 s of them can pass in a few
// milliseconds; the host goes on until the output sounds, for at most 10 s of wall time. How soon
// after preparing it sounds (aimed at well under 100 ms) is printed as a figure, not tested.
TEST (DawBounce, RealtimeRenderSoundsOnceThePluginsMessageThreadHasReadiedTheChain)
{
    ASSERT_NE (bundle().getFactory(), nullptr) << "could not load " << TORVANE_VST3_BUNDLE;
    const auto bounce = renderRightAfterPreparing (Vst::kRealtime, 10000.0);
    ASSERT_FALSE (bounce.blockStartMs.empty());
    EXPECT_TRUE (bounce.finite);
    ASSERT_GE (bounce.firstSoundingSample, 0) << "still silent " << bounce.blockStartMs.back() << " ms after preparing";

    const auto firstSoundingBlock = (size_t) (bounce.firstSoundingSample / bounce.blockSize);
    const auto readyMs = bounce.blockStartMs[firstSoundingBlock > 0 ? firstSoundingBlock - 1 : 0];
    std::printf ("the output sounded from block %d, the chain was ready between %.1f and %.1f ms after preparing\n",
                 (int) firstSoundingBlock, readyMs, bounce.blockStartMs[firstSoundingBlock]);
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
