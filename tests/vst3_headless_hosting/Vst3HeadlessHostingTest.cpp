#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include "MessageLoop.h"

#include <cstdlib>

// A framework-based host with no display asks whether the plug-in has an editor the way such
// hosts do: it creates the editor's view and releases it at once. Nothing the editor started may
// outlive it or assume that a display exists, on the host's thread or the plug-in's own message
// thread; the plug-in then still plays.
namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::AudioPluginFormatManager& formats)
{
    auto format = std::make_unique<juce::VST3PluginFormat>();
    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, TORVANE_VST3_BUNDLE);
    formats.addFormat (format.release());
    if (found.isEmpty())
        return nullptr;

    juce::String error;
    return formats.createPluginInstance (*found[0], 48000.0, 512, error);
}

TEST (Vst3HeadlessHosting, EditorViewCreatedAndReleasedAtOnceLeavesNothingBehind)
{
    ASSERT_EQ (std::getenv ("DISPLAY"), nullptr) << "this host must run without a display";

    juce::AudioPluginFormatManager formats;
    auto plugin = loadPlugin (formats);
    ASSERT_NE (plugin, nullptr) << "could not load " << TORVANE_VST3_BUNDLE;

    // Asked more than once, as a host's scan, its insert dialog and its project load each do.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (plugin->hasEditor());
        ta::test::runMessageLoopFor (20);
    }

    // A second of both message loops: whatever the views queued has its chance to run.
    ta::test::runMessageLoopFor (1000);

    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    bool finite = true;
    for (int block = 0; block < 20; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.1f * std::sin ((float) (block * 512 + i) * 0.05f));
        plugin->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                finite = finite && std::isfinite (buffer.getSample (ch, i));
    }
    EXPECT_TRUE (finite);
    plugin->releaseResources();
    plugin.reset();
    ta::test::runMessageLoopFor (100);
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
