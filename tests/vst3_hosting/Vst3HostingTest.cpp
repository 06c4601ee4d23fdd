/*
 * Loads the plug-in's VST3 bundle through the framework's hosting classes and checks what a host
 * sees: the description, the parameter list with names, defaults and texts, stereo processing at
 * 48 kHz and a state round trip through the wrapper. Every test uses the one HostedPlugin that
 * plugin() builds on first call, so parameter changes and preparation made by one test are still
 * there in the next. main drops the instance after the tests, while the GUI initialiser is still
 * alive.
 */
#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include "MessageLoop.h"

// The plug-in as a VST3 host sees it: loaded from the bundle, parameters through the wrapper.
namespace
{
// Keeps the format manager, the first description found in the bundle and the instance together
// for the whole run; instance stays null if the scan finds nothing, and each test asserts on that
// before using it.
struct HostedPlugin
{
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    HostedPlugin()
    {
        auto format = std::make_unique<juce::VST3PluginFormat>();
        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, TORVANE_VST3_BUNDLE);
        // The manager takes ownership of the format only after the scan, so the scan's results and
        // the instance come from a format the shared object keeps alive.
        formats.addFormat (format.release());
        if (found.isEmpty())
            return;

        description = *found[0];
        juce::String error;
        instance = formats.createPluginInstance (description, 48000.0, 512, error);
    }
};

// A function-local static, built by whichever test calls first and destroyed only after main
// returns, which is why main resets the instance itself.
HostedPlugin& plugin()
{
    static HostedPlugin p;
    return p;
}

TEST (Vst3Hosting, IdentityTowardsHosts)
{
    auto& p = plugin();
    ASSERT_NE (p.instance, nullptr) << "could not load " << TORVANE_VST3_BUNDLE;
    EXPECT_EQ (p.description.name, "Torvane - KRV 450");
    EXPECT_EQ (p.description.manufacturerName, "Tarvik Audio");
    EXPECT_EQ (p.description.version, "1.0.246");
    EXPECT_EQ (p.description.category, "Fx|Distortion");
    EXPECT_FALSE (p.description.isInstrument);
    // With a single program the wrapper publishes no program list at all.
    EXPECT_LE (p.instance->getNumPrograms(), 1);
}

// One expected row per parameter: its name, its normalised default, whether hosts may automate it,
// and its text at normalised 0 and 1.
struct HostParam
{
    const char* name;
    float defaultValue;
    bool automatable;
    const char* textAtZero;
    const char* textAtOne;
};

TEST (Vst3Hosting, TenParametersInHostOrderPlusTheWrappersBypass)
{
    auto& p = plugin();
    ASSERT_NE (p.instance, nullptr);

    // Rows in host order, so a reordered or renamed parameter fails at its index; DSP Quality is
    // the only row expected not to be automatable.
    const HostParam expected[] = {
        { "Input Volume", 2.0f / 3.0f, true, "-24.0", "12.0" },
        { "Output Volume", 2.0f / 3.0f, true, "-12.0", "6.0" },
        { "Gate Enable", 1.0f, true, "Off", "On" },
        { "Gate Mode", 0.0f, true, "Soft", "Hard" },
        { "Gate Threshold", 0.5f, true, "-127.0", "20.0" },
        { "Power", 1.0f, true, "Off", "On" },
        { "DSP Quality", 1.0f, false, "Normal", "High" },
        { "Amp Gain", 0.63f, true, "0.00", "10.00" },
        { "Channel", 1.0f, true, "1", "2" },
        { "Pedal", 1.0f, true, "Off", "On" },
    };

    const auto& params = p.instance->getParameters();
    // Ten of ours and the wrapper's bypass: no hidden MIDI-CC parameters.
    ASSERT_EQ (params.size(), 11);

    // Only the first ten are checked against the table; index 10 must be the wrapper's bypass,
    // checked below.
    for (int i = 0; i < 10; ++i)
    {
        auto* param = params[i];
        const auto& e = expected[i];
        EXPECT_EQ (param->getName (64), e.name) << i;
        EXPECT_NEAR (param->getDefaultValue(), e.defaultValue, 1e-4f) << e.name;
        EXPECT_EQ (param->isAutomatable(), e.automatable) << e.name;
        EXPECT_EQ (param->getText (0.0f, 64), e.textAtZero) << e.name;
        EXPECT_EQ (param->getText (1.0f, 64), e.textAtOne) << e.name;
    }

    auto* bypass = p.instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, params[10]);
    EXPECT_EQ (params[5]->getText (0.5f, 64), "On"); // the power switch is not the host's bypass
}

TEST (Vst3Hosting, ProcessesStereoBlocksAt48k)
{
    auto& p = plugin();
    ASSERT_NE (p.instance, nullptr);
    auto& inst = *p.instance;

    // The two-in, two-out layout is set before prepareToPlay so the instance is prepared for
    // stereo.
    inst.setPlayConfigDetails (2, 2, 48000.0, 512);
    inst.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int sample = 0;
    // Fills both channels with a 220 Hz sine of amplitude 0.3, continuing from sample so the tone
    // has no jump between blocks, plays it and returns false on any non-finite output sample.
    const auto playBlock = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.3f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) (sample + i) / 48000.0f));
        sample += 512;
        inst.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;
        return true;
    };

    // The plug-in's module graph finishes its preparation on the message thread, so a host hears
    // silence until its message loop has run; on a busy machine that takes seconds of real time.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    bool sounding = false;
    // Stops at the first block with any output on channel 0, or at the deadline; the message loop
    // runs only between silent blocks.
    for (int block = 0; ! sounding && juce::Time::getMillisecondCounter() < deadline; ++block)
    {
        ASSERT_TRUE (playBlock()) << "block " << block;
        sounding = buffer.getMagnitude (0, 512) > 0.0f;
        if (! sounding)
            ta::test::runMessageLoopFor (10);
    }
    ASSERT_TRUE (sounding) << "still silent after thirty seconds";

    // Half a second later the power fade is over and the amp sounds on both sides.
    for (int block = 0; block < 50; ++block)
        ASSERT_TRUE (playBlock()) << "block " << block;
    // Fifty blocks of 512 samples at 48 kHz are 25600 samples, about 0.53 s, just past the
    // half-second fade; each channel must then exceed an RMS of 0.01.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_GT (buffer.getRMSLevel (ch, 0, 512), 0.01f) << "channel " << ch;
    inst.releaseResources();
}

TEST (Vst3Hosting, StateRoundTripThroughTheWrapper)
{
    auto& p = plugin();
    ASSERT_NE (p.instance, nullptr);
    auto& inst = *p.instance;
    // Index 7 is Amp Gain in the order checked above.
    auto* gain = inst.getParameters()[7];

    gain->setValueNotifyingHost (0.25f);
    juce::MemoryBlock state;
    inst.getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // A different value is set after saving, so the check below can tell a restored 0.25 from a
    // value left untouched.
    gain->setValueNotifyingHost (0.9f);
    inst.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (gain->getValue(), 0.25f, 1e-4f);
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    auto result = RUN_ALL_TESTS();
    // The shared instance is unloaded here, before the GUI initialiser goes out of scope, rather
    // than by the static's destructor after main.
    plugin().instance.reset();
    return result;
}
