#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include "MessageLoop.h"

#include <thread>

// The plug-in under a host that, like a validation host, releases and prepares it from its own
// processing thread at one sample rate and block size after another (now and then the same ones
// again), plays blocks at once while it moves parameters, and finally closes it. Meanwhile the
// plug-in finishes its own preparation on its message thread. A crash, a sanitizer report, a
// non-finite sample or a hang at closing fails the run.
namespace
{
constexpr double sampleRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr int blockSizes[] = { 32, 64, 128, 256, 441, 512, 1024, 2048, 4096 };

int environmentInt (const char* name, int fallback)
{
    const auto text = juce::SystemStats::getEnvironmentVariable (name, {});
    return text.isNotEmpty() ? text.getIntValue() : fallback;
}

// The bundle built with this program, or another one named by TORVANE_STRESS_BUNDLE (to run the
// same host against an older build).
juce::String bundlePath()
{
    return juce::SystemStats::getEnvironmentVariable ("TORVANE_STRESS_BUNDLE", TORVANE_VST3_BUNDLE);
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    juce::AudioPluginFormatManager formats;
    auto format = std::make_unique<juce::VST3PluginFormat>();
    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, bundlePath());
    formats.addFormat (format.release());
    if (found.isEmpty())
        return nullptr;

    juce::String error;
    return formats.createPluginInstance (*found[0], 48000.0, 512, error);
}

// Plays one block of a 220 Hz tone; false when the plug-in answered with a non-finite sample.
bool playBlock (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int numSamples, double rate, int& phase)
{
    buffer.setSize (2, numSamples, false, false, true);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (phase + i) / rate));
    phase += numSamples;

    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

// Runs `work` on a thread of its own while this (the host's message) thread serves its loop.
template <typename Work>
void runOnHostThread (Work&& work)
{
    std::atomic<bool> finished { false };
    std::thread thread ([&] { work(); finished = true; });
    while (! finished)
        ta::test::runMessageLoopFor (5);
    thread.join();
}

TEST (Vst3StressHosting, PreparedAndPlayedRoundAfterRoundFromTheHostsThread)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr) << "could not load " << bundlePath();
    auto& inst = *plugin;

    const auto rounds = environmentInt ("TORVANE_STRESS_ROUNDS", 300);
    const auto seed = environmentInt ("TORVANE_STRESS_SEED", 14);
    auto& params = inst.getParameters();
    ASSERT_GE (params.size(), 10);

    int badRound = -1;
    runOnHostThread ([&]
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (2, 4096);
        double rate = 48000.0;
        int blockSize = 512;

        for (int round = 0; round < rounds && badRound < 0; ++round)
        {
            // One round in three keeps the settings: a release and a prepare that change nothing.
            if (random.nextInt (3) != 0)
            {
                rate = sampleRates[random.nextInt ((int) std::size (sampleRates))];
                blockSize = blockSizes[random.nextInt ((int) std::size (blockSizes))];
            }

            inst.releaseResources();
            inst.setPlayConfigDetails (2, 2, rate, blockSize);
            inst.prepareToPlay (rate, blockSize);

            int phase = 0;
            const auto blocks = 1 + random.nextInt (6);
            for (int block = 0; block < blocks; ++block)
            {
                // Our ten parameters; the wrapper's bypass stays off.
                for (int moves = random.nextInt (3); --moves >= 0;)
                    params[random.nextInt (10)]->setValue (random.nextFloat());

                // Now and then a block shorter than the prepared maximum.
                const auto numSamples = random.nextInt (4) == 0 ? 1 + random.nextInt (blockSize) : blockSize;
                if (! playBlock (inst, buffer, numSamples, rate, phase))
                {
                    badRound = round;
                    break;
                }

                // Now and then a pause, as between a real-time host's blocks, so that later blocks
                // also meet a chain the plug-in has finished preparing.
                if (random.nextInt (4) == 0)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1 + random.nextInt (8)));
            }
        }
    });
    EXPECT_EQ (badRound, -1) << "non-finite output in round " << badRound;

    // Afterwards it still plays: prepared once more, it sounds as soon as its chain is ready.
    params[5]->setValue (1.0f); // power on
    params[2]->setValue (0.0f); // gate off
    bool sounding = false;
    runOnHostThread ([&]
    {
        inst.releaseResources();
        inst.setPlayConfigDetails (2, 2, 48000.0, 512);
        inst.prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> buffer (2, 512);
        int phase = 0;
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;
        while (! sounding && juce::Time::getMillisecondCounter() < deadline)
        {
            if (! playBlock (inst, buffer, 512, 48000.0, phase))
                break;
            sounding = buffer.getMagnitude (0, 512) > 0.0f;
            if (! sounding)
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        inst.releaseResources();
    });
    EXPECT_TRUE (sounding) << "silent after the stress rounds";

    // Closing must come back; a hang here ends as the test's time-out.
    plugin.reset();
    SUCCEED();
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
