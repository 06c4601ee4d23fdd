/*
 * Tests the processor base's rule for choosing a channel config, its display strings, the gui
 * state the processor mirrors, the bus layouts accepted in general and per host, each host's
 * default for mono input, the quality parameter, the latency table and the fixed answers given to
 * the host. Most cases run through tables and print their inputs on failure. The stateful cases
 * build a real TorvaneProcessor and read or change its gui ValueTree.
 */
#include <gtest/gtest.h>
#include <TorvaneProcessor.h>

namespace
{
using CC = TarvikProcessorBase::ChannelConfig;

// One table row: input and output channel counts, the mono flag, and the config expected.
struct ConfigCase
{
    int ins, outs;
    bool mono;
    CC expected;
};

TEST (ChannelConfig, FollowsChannelCountsAndMonoMode)
{
    // Read from the rows: one input with two outputs is always MonoToStereo, and one in with one
    // out is always Mono. No inputs gives Stereo whatever the flag. With two inputs the mono flag
    // alone decides, whether there are one or two outputs.
    const ConfigCase cases[] = {
        { 2, 2, true, CC::MonoToStereo }, { 2, 2, false, CC::Stereo },
        { 1, 2, true, CC::MonoToStereo }, { 1, 2, false, CC::MonoToStereo },
        { 1, 1, true, CC::Mono },         { 1, 1, false, CC::Mono },
        { 0, 2, true, CC::Stereo },       { 0, 0, false, CC::Stereo },
        { 2, 1, true, CC::MonoToStereo }, { 2, 1, false, CC::Stereo },
    };
    for (const auto& c : cases)
        EXPECT_EQ (TarvikProcessorBase::channelConfigFor (c.ins, c.outs, c.mono), c.expected)
            << c.ins << " in, " << c.outs << " out, mono " << c.mono;
}

TEST (ChannelConfig, DisplayStrings)
{
    EXPECT_EQ (TarvikProcessorBase::getChannelConfigDisplayString (CC::Mono), "Mono");
    EXPECT_EQ (TarvikProcessorBase::getChannelConfigDisplayString (CC::Stereo), "Stereo");
    EXPECT_EQ (TarvikProcessorBase::getChannelConfigDisplayString (CC::MonoToStereo), "Mono to Stereo");
    // A value outside the named configs, 3 here, reads as "Unknown".
    EXPECT_EQ (TarvikProcessorBase::getChannelConfigDisplayString ((CC) 3), "Unknown");
}

TEST (ChannelConfig, ProcessorWritesGuiStateOnLayoutAndMonoChanges)
{
    TorvaneProcessor p;
    auto& gui = p.getGuiState();
    const juce::Identifier configKey (TarvikProcessorBase::channelConfigPropertyId);

    // With the default buses, setMonoOn stores the config in the gui state: MonoToStereo when on,
    // Stereo when off.
    p.setMonoOn (true);
    EXPECT_EQ ((int) gui.getProperty (configKey), (int) CC::MonoToStereo);
    p.setMonoOn (false);
    EXPECT_EQ ((int) gui.getProperty (configKey), (int) CC::Stereo);
    EXPECT_FALSE (p.getIsMono());

    // Only the input becomes mono. The stored counts become 1 and 2, and the config turns to
    // MonoToStereo although the mono flag was just switched off.
    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (p.setBusesLayout (layout));
    EXPECT_EQ ((int) gui.getProperty (TarvikProcessorBase::numInputChannelsId), 1);
    EXPECT_EQ ((int) gui.getProperty (TarvikProcessorBase::numOutputChannelsId), 2);
    EXPECT_EQ ((int) gui.getProperty (configKey), (int) CC::MonoToStereo);

    // Absent key reads as mono input.
    gui.removeProperty (TarvikProcessorBase::monoInputModeId, nullptr);
    EXPECT_TRUE (p.getIsMono());
}

TEST (ChannelConfig, BusLayoutsAcceptAtMostTwoChannelsEachWay)
{
    TorvaneProcessor p;
    using Set = juce::AudioChannelSet;
    struct LayoutCase
    {
        Set in, out;
        bool ok;
    };
    // Layouts with at most two channels each way pass, a disabled input included. A three-channel
    // LCR bus on either side fails.
    const LayoutCase cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::mono(), true }, // refused only under AAX
        { Set::createLCR(), Set::stereo(), false },
        { Set::stereo(), Set::createLCR(), false },
        { Set::disabled(), Set::stereo(), true },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.ok) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

// A host that keeps handing over the channel counts it read at load (two each way) keeps the
// stereo buses; elsewhere mono and mono to stereo stay open.
TEST (ChannelConfig, BusLayoutsPerHost)
{
    using Set = juce::AudioChannelSet;
    using H = juce::PluginHostType;
    using W = juce::AudioProcessor::WrapperType;
    struct LayoutCase
    {
        H::HostType host;
        Set in, out;
        bool ok;
    };
    // Under Ardour only stereo or disabled buses pass, and mono on either side fails. The other
    // hosts listed accept mono layouts. LCR fails under every host.
    const LayoutCase cases[] = {
        { H::Ardour, Set::stereo(), Set::stereo(), true },
        { H::Ardour, Set::mono(), Set::stereo(), false },
        { H::Ardour, Set::mono(), Set::mono(), false },
        { H::Ardour, Set::stereo(), Set::mono(), false },
        { H::Ardour, Set::disabled(), Set::stereo(), true },
        { H::Ardour, Set::stereo(), Set::disabled(), true },
        { H::Ardour, Set::createLCR(), Set::stereo(), false },
        { H::Reaper, Set::mono(), Set::stereo(), true },
        { H::SteinbergCubaseGeneric, Set::mono(), Set::mono(), true },
        { H::UnknownHost, Set::mono(), Set::stereo(), true },
        { H::UnknownHost, Set::createLCR(), Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // The wrapper stays VST3 in every row, so only the host changes what is accepted.
        EXPECT_EQ (TarvikProcessorBase::isLayoutSupportedIn (layout, W::wrapperType_VST3, c.host), c.ok)
            << (int) c.host << ": " << c.in.getDescription() << " -> " << c.out.getDescription();
    }
    EXPECT_TRUE (ta::HostRules::keepsChannelCountsFromLoad (H::Ardour));
    EXPECT_FALSE (ta::HostRules::keepsChannelCountsFromLoad (H::Reaper));
}

TEST (HostRules, MonoInputDefaultAndLogicBoostPerHost)
{
    using H = juce::PluginHostType;
    using W = juce::AudioProcessor::WrapperType;
    struct HostCase
    {
        H::HostType host;
        W wrapper;
        bool mono;
    };
    // Mono input defaults off for Logic, Pro Tools, Studio One, every Cubase listed, and Reaper
    // under AAX. It defaults on for Reaper as VST3, Live, Nuendo and an unknown standalone host,
    // so the same host can differ by wrapper.
    const HostCase cases[] = {
        { H::AppleLogic, W::wrapperType_AudioUnit, false },
        { H::AvidProTools, W::wrapperType_AAX, false },
        { H::StudioOne, W::wrapperType_VST3, false },
        { H::SteinbergCubase4, W::wrapperType_VST3, false },
        { H::SteinbergCubase5Bridged, W::wrapperType_VST3, false },
        { H::SteinbergCubase10_5, W::wrapperType_VST3, false },
        { H::SteinbergCubaseGeneric, W::wrapperType_VST3, false },
        { H::Reaper, W::wrapperType_AAX, false },
        { H::Reaper, W::wrapperType_VST3, true },
        { H::AbletonLiveGeneric, W::wrapperType_VST3, true },
        { H::SteinbergNuendoGeneric, W::wrapperType_VST3, true },
        { H::UnknownHost, W::wrapperType_Standalone, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ta::HostRules::defaultMonoInputMode (c.host, c.wrapper), c.mono) << (int) c.host;

    EXPECT_TRUE (ta::HostRules::needsMonoToStereoBoost (H::AppleLogic));
    EXPECT_FALSE (ta::HostRules::needsMonoToStereoBoost (H::Reaper));
}

TEST (DspQuality, MissingParameterOnlyWarns)
{
    // A subclass, so the test can set dspQualityParam to null.
    struct Bare : TorvaneProcessor
    {
        void dropQuality() { dspQualityParam = nullptr; }
    } p;
    EXPECT_TRUE (p.getIsUltraQualityOn()); // default "High"
    p.setUltraQualityOn (false);
    EXPECT_FALSE (p.getIsUltraQualityOn());
    // Once the parameter is gone, setting the flag to true changes nothing and the getter reports
    // false, with no crash.
    p.dropQuality();
    p.setUltraQualityOn (true);
    EXPECT_FALSE (p.getIsUltraQualityOn());
}

TEST (TorvaneLatency, TableByHostRate)
{
    // Latency is 3 at 44.1 and 48 kHz, 0 at 88.2 and 96 kHz, and 13 at 176.4 and 192 kHz.
    // 44100.001 and 32000 give 0, so only exact matches with the listed rates get a nonzero value.
    const std::pair<double, int> cases[] = { { 44100.0, 3 }, { 48000.0, 3 }, { 88200.0, 0 }, { 96000.0, 0 },
                                             { 176400.0, 13 }, { 192000.0, 13 }, { 44100.001, 0 }, { 32000.0, 0 } };
    for (auto [rate, latency] : cases)
        EXPECT_EQ (TorvaneProcessor::latencyForSampleRate (rate), latency) << rate;
}
} // namespace

namespace
{
TEST (ChannelConfig, MonoMirrorFollowsEveryWayTheTreeChanges)
{
    TorvaneProcessor p;
    auto& gui = p.getGuiState();
    // Setting the key, removing it and replacing the whole tree must each show at once in
    // getIsMono.
    gui.setProperty (TarvikProcessorBase::monoInputModeId, false, nullptr); // as the editor's settings do
    EXPECT_FALSE (p.getIsMono());
    gui.removeProperty (TarvikProcessorBase::monoInputModeId, nullptr);
    EXPECT_TRUE (p.getIsMono());

    juce::ValueTree replacement ("GuiState");
    replacement.setProperty (TarvikProcessorBase::monoInputModeId, false, nullptr);
    // Assigning to the reference points the processor's own tree at the replacement's data, and
    // the processor must still read false.
    gui = replacement;
    EXPECT_FALSE (p.getIsMono());
}

TEST (HostAnswers, OneNamedProgram)
{
    TorvaneProcessor p;
    // A single program named "Default", MIDI in and out without being a MIDI effect, and a fixed
    // plugin name.
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getName(), "Torvane - KRV 450");
}
} // namespace
