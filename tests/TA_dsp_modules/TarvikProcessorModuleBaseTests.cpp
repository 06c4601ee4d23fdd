/*
 * Tests for TarvikProcessorModuleBase, which wraps a module's DSP in bypass and silence-skip
 * handling and keeps its settings in a value tree. A halving module marks processed output. A
 * renderer feeds a looped plucked string block by block and records input and output, so each
 * sample can be compared with its expected gain. The render tests trace the skip fade over
 * floor(rate x 0.1) samples and the bypass ramp over floor(rate x 0.05), counting DSP and reset
 * calls. The rest check fixed answers, state saved as XML and restored, logged refusal of
 * unreadable state, and how a failed preparation makes the module step aside.
 */
#include <gtest/gtest.h>
#include <TA_dsp_modules/TA_dsp_modules.h>

#include "TestLogCapture.h"
#include "TestSignals.h"

namespace
{
// A module whose DSP halves the signal, so processed and unprocessed output are told apart.
class HalvingModule : public TarvikProcessorModuleBase
{
public:
    explicit HalvingModule (const juce::String& moduleName = "Cab", EffectType effectType = EffectType::insert)
        : TarvikProcessorModuleBase (moduleName, 0,
                                     BusesProperties()
                                         .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          type (effectType)
    {
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // processWithBypassChecks decides per block whether the lambda runs; counting calls lets
        // the tests tell processed blocks from skipped ones.
        processWithBypassChecks (type, buffer, [this] (juce::AudioBuffer<float>& b)
        {
            ++processCalls;
            b.applyGain (0.5f);
        });
    }

    // Counted so the tests can check that a finished fade or ramp ends with exactly one reset.
    void reset() override { ++resetCalls; }

    // Exposes the base's protected tree and mixer to the tests.
    juce::ValueTree& tree() { return moduleTree; }
    ta::BypassMixer<float>& mixer() { return bypassMixer; }

    // Passed to processWithBypassChecks on every block; with wetOnly the bypassed output is
    // silence instead of the input.
    EffectType type;
    int processCalls = 0;
    int resetCalls = 0;
};

// Feeds a plucked string through the module block by block and keeps input and output.
struct Render
{
    Render (HalvingModule& m, double rate, int block) : module (m), sampleRate (rate), blockSize (block) {}

    // Runs numBlocks blocks; returns the per-sample input and output of channel 0, checking channel 1 matches.
    void run (int numBlocks)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // The one-second source loops by taking the running position modulo its length.
                const float x = source[(size_t) ((position + i) % (int) source.size())];
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
                input.push_back (x);
            }
            module.processBlock (buffer, midi);
            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
                output.push_back (buffer.getSample (0, i));
            }
            position += blockSize;
        }
    }

    HalvingModule& module;
    double sampleRate;
    int blockSize;
    // Relies on sampleRate being declared above source, so it is already set when this initialiser
    // runs.
    std::vector<float> source = ta::test::pluckedString (196.0, sampleRate, (int) sampleRate, 0.8f);
    std::vector<float> input, output;
    int position = 0;
};

struct RateAndBlock
{
    double sampleRate;
    int blockSize;
};

class ModuleBaseRender : public ::testing::TestWithParam<RateAndBlock>
{
};

TEST_P (ModuleBaseRender, WithoutFlagOrBypassChangeProcessesEveryBlockOnceAtUnityLevel)
{
    const auto [rate, blockSize] = GetParam();
    HalvingModule module;
    std::atomic<bool> flag { false };
    // The flag exists but stays false, so nothing is skipped and the output is exactly the halved
    // input, with no fade and no reset.
    module.skipFlag = &flag;
    module.skipFadeTime = 0.1;
    module.prepareToPlay (rate, blockSize);

    Render render (module, rate, blockSize);
    render.run (20);
    EXPECT_EQ (module.processCalls, 20);
    EXPECT_EQ (module.resetCalls, 0);
    for (size_t i = 0; i < render.output.size(); ++i)
        ASSERT_EQ (render.output[i], 0.5f * render.input[i]);
}

// When the silence flag rises the output fades linearly to 0 over floor(rate x 0.1) samples while the
// module keeps processing; reset() runs after the block in which the fade ends; from then on the module
// is not called and the input passes unchanged.
TEST_P (ModuleBaseRender, SilenceFlagFadesOutThenSkips)
{
    const auto [rate, blockSize] = GetParam();
    // At 48000 Hz steps is 4800, and with blocks of 512 the fade spans ceil(4800/512) = 10 blocks.
    const int steps = (int) std::floor (rate * 0.1);
    const int fadeBlocks = (steps + blockSize - 1) / blockSize;

    HalvingModule module;
    std::atomic<bool> flag { false };
    module.skipFlag = &flag;
    module.skipFadeTime = 0.1;
    module.prepareToPlay (rate, blockSize);

    Render render (module, rate, blockSize);
    render.run (2);
    const int riseAt = (int) render.output.size();
    // The rise is seen at the next processBlock, so the fade starts at sample riseAt.
    flag = true;

    for (int b = 0; b < fadeBlocks; ++b)
    {
        EXPECT_EQ (module.resetCalls, 0);
        render.run (1);
    }
    // reset runs once, after the last fade block, and the module was processed in every fade
    // block.
    EXPECT_EQ (module.resetCalls, 1);
    EXPECT_EQ (module.processCalls, 2 + fadeBlocks);
    // Three skipped blocks: the DSP is not called and no further reset follows.
    render.run (3);
    EXPECT_EQ (module.processCalls, 2 + fadeBlocks);
    EXPECT_EQ (module.resetCalls, 1);

    const int fadeBlocksEnd = riseAt + fadeBlocks * blockSize;
    for (int n = riseAt; n < (int) render.output.size(); ++n)
    {
        const int j = n - riseAt;
        float expected;
        if (n >= fadeBlocksEnd)
            expected = render.input[(size_t) n];
        else if (j < steps)
            expected = 0.5f * render.input[(size_t) n] * (1.0f - (float) (j + 1) / (float) steps);
        else
            expected = 0.0f;
        ASSERT_NEAR (render.output[(size_t) n], expected, 1e-4f) << "sample " << j << " after the rise";
        // The tail of the last fade block, past steps samples, must be exact silence, not just
        // near zero.
        if (j >= steps && n < fadeBlocksEnd)
        {
            ASSERT_EQ (render.output[(size_t) n], 0.0f);
        }
    }
}

// Switching the bypass moves between processed and unprocessed output over floor(rate x 0.05) samples,
// with the module processing throughout; each ramp ends with one reset().
TEST_P (ModuleBaseRender, BypassSwitchRampsBothWaysAndResetsOnce)
{
    const auto [rate, blockSize] = GetParam();
    const int steps = (int) std::floor (rate * 0.05);
    // At 48000 Hz there are 2400 steps, so blocks of 37 need ceil(2400/37) = 65 ramp blocks and
    // blocks of 1 need 2400.
    const int rampBlocks = (steps + blockSize - 1) / blockSize;

    HalvingModule module;
    module.prepareToPlay (rate, blockSize);
    Render render (module, rate, blockSize);
    render.run (1);

    // The switch is picked up at the next block, so the ramp to dry starts at sample onAt.
    module.bypassParameter->setValueNotifyingHost (1.0f);
    const int onAt = (int) render.output.size();
    render.run (rampBlocks);
    EXPECT_EQ (module.resetCalls, 1);
    const int callsAfterRamp = module.processCalls;
    EXPECT_EQ (callsAfterRamp, 1 + rampBlocks);
    // Settled in bypass, the module is not processed and the input passes unchanged.
    render.run (2);
    EXPECT_EQ (module.processCalls, callsAfterRamp);

    module.bypassParameter->setValueNotifyingHost (0.0f);
    const int offAt = (int) render.output.size();
    // All rampBlocks + 1 blocks are processed, since with bypass off the DSP runs both during the
    // ramp and after it.
    render.run (rampBlocks + 1);
    EXPECT_EQ (module.resetCalls, 2);
    EXPECT_EQ (module.processCalls, callsAfterRamp + rampBlocks + 1);

    for (int n = onAt; n < (int) render.output.size(); ++n)
    {
        float dryShare;
        if (n < offAt)
            dryShare = n - onAt < steps ? (float) (n - onAt + 1) / (float) steps : 1.0f;
        else
            dryShare = n - offAt < steps ? 1.0f - (float) (n - offAt + 1) / (float) steps : 0.0f;
        const float x = render.input[(size_t) n];
        // The output is the halving DSP's share plus the dry share: halfway, dryShare 0.5 gives
        // 0.75x.
        ASSERT_NEAR (render.output[(size_t) n], x * (0.5f * (1.0f - dryShare) + dryShare), 1e-4f) << n;
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, ModuleBaseRender,
                          ::testing::Values (RateAndBlock { 48000.0, 1 }, RateAndBlock { 48000.0, 37 }, RateAndBlock { 48000.0, 512 },
                                             RateAndBlock { 44100.0, 37 }, RateAndBlock { 44100.0, 512 },
                                             RateAndBlock { 96000.0, 512 }),
                          [] (const auto& caseInfo) { return std::to_string ((int) caseInfo.param.sampleRate) + "Hz_block" + std::to_string (caseInfo.param.blockSize); });

TEST (ModuleBase, FadeAt48kWithBlocksOf512)
{
    HalvingModule module;
    std::atomic<bool> flag { true };
    module.skipFlag = &flag;
    module.skipFadeTime = 0.1;
    module.prepareToPlay (48000.0, 512);

    Render render (module, 48000.0, 512);
    render.run (9);
    EXPECT_EQ (module.resetCalls, 0);
    EXPECT_EQ (module.processCalls, 9);
    // Nine blocks are 4608 samples, still inside the 4800-sample fade, so the gain at the last one
    // is 1 - 4608/4800 = 0.04.
    EXPECT_NEAR (render.output[9 * 512 - 1], 0.5f * render.input[9 * 512 - 1] * (1.0f - 4608.0f / 4800.0f), 1e-5f);

    render.run (1);
    EXPECT_EQ (module.resetCalls, 1);
    const size_t tenth = 9 * 512;
    EXPECT_GT (std::abs (render.output[tenth + 150]), 0.0f);
    // The fade ends 4800 - 4608 = 192 samples into the tenth block, so from there to the block's
    // end the output is exact zero, while sample 150 still carries signal.
    for (size_t i = tenth + 192; i < tenth + 512; ++i)
        ASSERT_EQ (render.output[i], 0.0f) << i;

    // From the eleventh block on, the module is skipped and the input passes unchanged.
    render.run (1);
    EXPECT_EQ (module.processCalls, 10);
    for (size_t i = 10 * 512; i < 11 * 512; ++i)
        ASSERT_EQ (render.output[i], render.input[i]);
}

TEST (ModuleBase, FlagFallingMidFadeRestoresUnityAndNextRiseStartsFromOne)
{
    HalvingModule module;
    std::atomic<bool> flag { true };
    module.skipFlag = &flag;
    module.skipFadeTime = 0.1;
    module.prepareToPlay (48000.0, 512);

    Render render (module, 48000.0, 512);
    render.run (3);
    // A fall mid fade restores unity at once: the whole next block is the plain halved output,
    // with no ramp back up.
    flag = false;
    render.run (1);
    for (size_t i = 3 * 512; i < 4 * 512; ++i)
        ASSERT_EQ (render.output[i], 0.5f * render.input[i]);

    // The new rise fades from gain 1 again rather than from where the previous fade stopped, so
    // sample j has gain 1 - (j+1)/4800.
    flag = true;
    render.run (1);
    const size_t start = 4 * 512;
    for (size_t j = 0; j < 512; ++j)
        ASSERT_NEAR (render.output[start + j], 0.5f * render.input[start + j] * (1.0f - (float) (j + 1) / 4800.0f), 1e-5f);
    EXPECT_EQ (module.resetCalls, 0);
}

TEST (ModuleBase, ZeroFadeTimeSkipsInTheBlockOfTheRiseWithoutReset)
{
    HalvingModule module;
    std::atomic<bool> flag { false };
    module.skipFlag = &flag;
    // With no fade time the skip starts in the very block of the rise, with no DSP call and no
    // reset.
    module.skipFadeTime = 0.0;
    module.prepareToPlay (48000.0, 37);

    Render render (module, 48000.0, 37);
    render.run (2);
    flag = true;
    render.run (3);
    EXPECT_EQ (module.processCalls, 2);
    EXPECT_EQ (module.resetCalls, 0);
    for (size_t i = 2 * 37; i < render.output.size(); ++i)
        ASSERT_EQ (render.output[i], render.input[i]);
}

TEST (ModuleBase, WetOnlyModuleIsSilentWhenBypassedAndFadesToSilence)
{
    HalvingModule module ("Fx", TarvikProcessorModuleBase::EffectType::wetOnly);
    module.prepareToPlay (48000.0, 512);
    Render render (module, 48000.0, 512);

    module.bypassParameter->setValueNotifyingHost (1.0f);
    render.run (6); // 2400 samples of ramp fit in five blocks
    // The wet-only module fades from halved output to silence, with gain 1 - (n+1)/2400 over 2400
    // samples.
    for (size_t n = 0; n < 2400; ++n)
        ASSERT_NEAR (render.output[n], 0.5f * render.input[n] * (1.0f - (float) (n + 1) / 2400.0f), 1e-4f) << n;
    for (size_t n = 2400; n < render.output.size(); ++n)
        ASSERT_EQ (render.output[n], 0.0f) << n;
    // Five blocks are processed during the ramp; the sixth, settled in bypass, is silent without a
    // DSP call.
    EXPECT_EQ (module.processCalls, 5);
    EXPECT_EQ (module.resetCalls, 1);
}

TEST (ModuleBase, LinkedBypassFollowsAtTheNextBlockAndIsIgnoredOnceTheOtherIsGone)
{
    auto leader = std::make_unique<HalvingModule> ("Cab");
    HalvingModule follower ("VEXA1");
    // The follower takes on the leader's bypass value at the start of its own blocks.
    follower.linkedBypassParameter = leader->bypassParameter;
    follower.prepareToPlay (48000.0, 64);
    Render render (follower, 48000.0, 64);

    leader->bypassParameter->setValueNotifyingHost (1.0f);
    // The leader's change does not reach the follower right away; it shows only once the follower
    // processes a block.
    EXPECT_FALSE (follower.bypassParameter->get());
    render.run (1);
    EXPECT_TRUE (follower.bypassParameter->get());
    EXPECT_TRUE (follower.mixer().isSmoothing());

    leader->bypassParameter->setValueNotifyingHost (0.0f);
    render.run (1);
    EXPECT_FALSE (follower.bypassParameter->get());

    // Destroying the leader must leave the follower working: its own bypass change then stands and
    // is not overwritten.
    leader.reset();
    follower.bypassParameter->setValueNotifyingHost (1.0f);
    render.run (1);
    EXPECT_TRUE (follower.bypassParameter->get());
}

TEST (ModuleBase, ChannelChangeResizesTheMixerStore)
{
    HalvingModule module;
    module.prepareToPlay (48000.0, 300);
    EXPECT_EQ (module.mixer().getStoreChannels(), 2);
    // A maximum block of 300 rounds up to a store of 512; the channel change below resizes only
    // the channel count.
    EXPECT_EQ (module.mixer().getStoreLength(), 512);
    module.setPlayConfigDetails (1, 1, 48000.0, 300);
    EXPECT_EQ (module.mixer().getStoreChannels(), 1);
    EXPECT_EQ (module.mixer().getStoreLength(), 512);
}

TEST (ModuleBase, FixedAnswersAndBypassParameter)
{
    HalvingModule module ("SimpleEQ");
    EXPECT_EQ (module.getName(), "SimpleEQ");
    EXPECT_EQ (module.tree().getType(), juce::Identifier ("SimpleEQ"));
    // getBypassParameter returns the same object that bypassParameter holds.
    EXPECT_EQ (module.getBypassParameter(), module.bypassParameter.get());
    EXPECT_EQ (module.bypassParameter->getParameterID(), "bypass");
    EXPECT_EQ (module.bypassParameter->getName (100), "Bypass");
    EXPECT_FALSE (module.bypassParameter->get());
    EXPECT_EQ (module.getParameters().size(), 0) << "the bypass is not one of the module's parameters";
    EXPECT_FALSE (module.hasEditor());
    EXPECT_EQ (module.createEditor(), nullptr);
    EXPECT_FALSE (module.supportsDoublePrecisionProcessing());
    EXPECT_EQ (module.getNumPrograms(), 1);
}

TEST (ModuleBase, StateIsTheTreeAsXmlText)
{
    HalvingModule module ("Cab");
    module.tree().setProperty ("convolutionOut", 5.0, nullptr);
    module.tree().setProperty ("label", "a < b", nullptr);

    juce::MemoryBlock block;
    // The pre-filled bytes show that getStateInformation replaces the block's contents instead of
    // appending; the size check below would fail otherwise.
    block.append ("leftover bytes that must go", 27);
    module.getStateInformation (block);
    const auto text = block.toString();

    juce::XmlElement expected ("Cab");
    // juce::XmlElement with its default toString builds the expected text, so the state must be
    // the tree as standard XML text with its declaration.
    expected.setAttribute ("convolutionOut", "5.0");
    expected.setAttribute ("label", "a < b");
    EXPECT_EQ (text, expected.toString());
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("convolutionOut=\"5.0\""));
    EXPECT_EQ ((int) block.getSize(), (int) text.getNumBytesAsUTF8()) << "no terminating zero";
    EXPECT_NE (static_cast<const char*> (block.getData())[block.getSize() - 1], '\0');
}

TEST (ModuleBase, RestoreReplacesPropertiesAndIgnoresTheRootName)
{
    HalvingModule source ("Cab");
    source.tree().setProperty ("convolutionOut", 3.5, nullptr);
    source.tree().setProperty ("mode", 2, nullptr);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    HalvingModule target ("Amp");
    target.tree().setProperty ("mode", 7, nullptr);
    target.tree().setProperty ("stale", true, nullptr);
    // The child and the stale property must both go, because restoring replaces the tree's whole
    // content; the type Amp is kept even though the saved root is Cab.
    target.tree().appendChild (juce::ValueTree ("Child"), nullptr);
    target.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ ((double) target.tree()["convolutionOut"], 3.5);
    EXPECT_EQ ((int) target.tree()["mode"], 2);
    EXPECT_FALSE (target.tree().hasProperty ("stale"));
    EXPECT_EQ (target.tree().getNumChildren(), 0);
    EXPECT_EQ (target.tree().getType(), juce::Identifier ("Amp"));
}

TEST (ModuleBase, RestoredPropertiesReachTheModuleListener)
{
    struct Listening : public HalvingModule
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override { changed.add (id.toString()); }
        juce::StringArray changed;
    } module;
    module.tree().setProperty ("a", 1, nullptr);
    module.tree().setProperty ("b", 1, nullptr);
    // Cleared so only the changes made by the restore are counted.
    module.changed.clear();

    // The root name Other differs from the module's and is ignored; only a is given, so b
    // disappears.
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Other a=\"2\"/>\r\n";
    module.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    EXPECT_TRUE (module.changed.contains ("a"));
    EXPECT_TRUE (module.changed.contains ("b")) << "a property that disappears is reported too";
    EXPECT_EQ ((int) module.tree()["a"], 2);
}

TEST (ModuleBase, UnreadableStateIsLoggedAndKeepsTheSettings)
{
    HalvingModule module ("Cab");
    module.tree().setProperty ("convolutionOut", 5.0, nullptr);

    const char garbage[] = { 'n', 'o', 't', ' ', 'x', 'm', 'l', '\x01', '\xff' };
    // A tag the framework's parser ends at its quote, and thousands of levels after it.
    const auto deep = "<Cab><a\" b=\"1\"/>" + juce::String::repeatedString ("<a>", 50000) + "</Cab>";

    struct Case
    {
        const void* data;
        int size;
        const char* why;
    };
    const Case cases[] = {
        { garbage, (int) sizeof (garbage), "Error: state of module Cab is not valid UTF-8 text" },
        { deep.toRawUTF8(), (int) deep.getNumBytesAsUTF8(), "Error: state of module Cab has a character that does not belong in a tag" },
        { nullptr, 0, nullptr },
    };
    // Every case runs against the same module, so the kept value also shows that earlier refusals
    // changed nothing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        ta::test::LogCapture log;
        module.setStateInformation (c.data, c.size);
        EXPECT_EQ ((double) module.tree()["convolutionOut"], 5.0);

        // Why the text was refused, then that the settings are kept.
        EXPECT_EQ (log.lines.size(), c.why != nullptr ? 2 : 1);
        // The null, zero-length case has no reason line, only the final line saying the settings
        // are kept.
        EXPECT_TRUE (c.why == nullptr || log.lines[0].startsWith (c.why)) << log.lines.joinIntoString ("\n");
        EXPECT_TRUE (log.lines.strings.getLast().startsWith ("Error: ")) << log.lines.joinIntoString ("\n");
    }
}

// A module whose own preparation or release throws on request, as a model or response that
// cannot be built would.
class FailingModule : public HalvingModule
{
public:
    using HalvingModule::HalvingModule;
    // Read only when preparation or release actually runs, so a test can arm them after a first
    // successful prepareToPlay.
    bool failPreparation = false, failRelease = false, throwNonStandard = false;

protected:
    void prepareModule (double, int) override
    {
        if (failPreparation)
            fail();
    }
    void releaseModule() override
    {
        if (failRelease)
            fail();
    }

private:
    void fail()
    {
        if (throwNonStandard)
            throw 42;
        throw std::runtime_error ("no model");
    }
};

// Output of one constant block through the module.
float outputOf (TarvikProcessorModuleBase& module, float input)
{
    juce::AudioBuffer<float> buffer (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), input, 64);
    juce::MidiBuffer midi;
    module.processBlock (buffer, midi);
    // The input is constant, so the last sample of channel 1 is settled and speaks for the whole
    // block.
    return buffer.getSample (1, 63);
}

TEST (ModuleBase, FailedPreparationIsLoggedAndTheModuleStepsAside)
{
    struct Case
    {
        HalvingModule::EffectType type;
        bool inRelease;
        bool nonStandard;
        float stepAsideOutput; // what an unprepared, stepped-aside module gives for an input of 1
        const char* logged;
    };
    const Case cases[] = {
        { HalvingModule::EffectType::insert, false, false, 1.0f, "Error: module Cab could not be prepared (no model)" },
        { HalvingModule::EffectType::insert, true, false, 1.0f, "Error: module Cab could not be released (no model)" },
        { HalvingModule::EffectType::wetOnly, false, true, 0.0f, "Error: module Cab could not be prepared (unknown exception)" },
    };

    for (const auto& c : cases)
    {
        FailingModule module ("Cab", c.type);
        module.prepareToPlay (48000.0, 64);
        // Before the failure the module works and halves the input of 1.
        ASSERT_EQ (outputOf (module, 1.0f), 0.5f);

        ta::test::LogCapture log;
        module.throwNonStandard = c.nonStandard;
        module.failPreparation = ! c.inRelease;
        module.failRelease = c.inRelease;
        // The failure must not escape prepareToPlay or releaseResources; it is caught, logged
        // once, and the module is marked unusable.
        EXPECT_NO_THROW (c.inRelease ? module.releaseResources() : module.prepareToPlay (48000.0, 64));

        EXPECT_FALSE (module.isUsable()) << c.logged;
        ASSERT_EQ (log.lines.size(), 1) << c.logged;
        EXPECT_TRUE (log.lines[0].startsWith (c.logged)) << log.lines[0];
        const auto processed = module.processCalls;
        // Stepped aside, an insert module passes the input and a wetOnly module gives silence,
        // without running its DSP.
        EXPECT_EQ (outputOf (module, 1.0f), c.stepAsideOutput) << c.logged;
        EXPECT_EQ (module.processCalls, processed) << "its DSP is not run";

        // The next preparation that succeeds brings it back.
        module.failPreparation = module.failRelease = false;
        module.prepareToPlay (48000.0, 64);
        EXPECT_TRUE (module.isUsable());
        EXPECT_EQ (outputOf (module, 1.0f), 0.5f) << c.logged;
    }
}
} // namespace
