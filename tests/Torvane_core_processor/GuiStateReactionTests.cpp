/*
 * Checks how writes to the processor's GUI state tree reach the processor. GuiStateListener calls
 * the function registered for a changed key of the tree itself. The probe's reactions turn bypass,
 * channel-config, meter-decay, amp, cabinet and speaker keys into module settings and mirror the
 * trims into the module trees. Each test builds a fresh Probe and writes with setProperty without
 * an undo manager. Results are read right after each write, so the reactions must run
 * synchronously. Keys with no reaction must leave the graph, the module trees and the meters as
 * they were.
 */
#include "ProcessorTestHelpers.h"

namespace
{
using proctest::Probe;

// Converts dB to linear gain, with -100 dB and below treated as silence: gainOf(-6) ≈ 0.501 and
// gainOf(-100) = 0.
float gainOf (float db) { return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f; }

// Counts the notifications a parameter sends, as a host would see them.
struct NotificationCounter : juce::AudioProcessorParameter::Listener
{
    // Records every value in order, so a duplicate notification shows up as a repeated entry.
    void parameterValueChanged (int, float value) override { values.push_back (value); }
    void parameterGestureChanged (int, bool) override {}
    std::vector<float> values;
};

TEST (GuiStateListener, CallsTheEntryOfTheChangedKeyWithTheTreesValue)
{
    juce::ValueTree tree ("T");
    GuiStateListener::UpdateFunctions functions;
    juce::StringArray calls;
    functions["a"] = [&calls] (const juce::var& v) { calls.add ("a=" + v.toString()); };
    GuiStateListener listener (tree, functions);

    // Only writes that change a property of the tree itself reach the function. The repeated 1,
    // the key with no entry and the child's property produce nothing, so two calls remain.
    tree.setProperty ("a", 1, nullptr);
    tree.setProperty ("a", 1, nullptr); // unchanged: no notification
    tree.setProperty ("b", 2, nullptr); // no entry
    tree.setProperty ("a", "x", nullptr);
    juce::ValueTree child ("C");
    tree.appendChild (child, nullptr);
    child.setProperty ("a", 5, nullptr); // a child's key is not the tree's
    EXPECT_EQ (calls, juce::StringArray ({ "a=1", "a=x" }));
}

TEST (GuiStateReactions, BypassKeysSetTheModuleBypassOncePerChange)
{
    struct Case
    {
        juce::Identifier key;
        std::function<TarvikProcessorModuleBase*(Probe&)> module;
    };
    const Case cases[] = {
        { TorvaneProcessorBase::ampDspBypassId, [] (Probe& p) -> TarvikProcessorModuleBase* { return p.getAmpProcessor(); } },
        { TorvaneProcessorBase::vexaBypassId, [] (Probe& p) -> TarvikProcessorModuleBase* { return p.getVexaProcessor(); } },
    };
    for (const auto& c : cases)
    {
        Probe p;
        auto* module = c.module (p);
        ASSERT_NE (module, nullptr);
        NotificationCounter counter;
        module->bypassParameter->addListener (&counter);

        // Writing true twice and then false must notify the parameter's listeners exactly twice, 1
        // then 0, because the second true is no change to the tree and runs no reaction.
        p.getGuiState().setProperty (c.key, true, nullptr);
        EXPECT_TRUE (module->bypassParameter->get()) << c.key.toString();
        p.getGuiState().setProperty (c.key, true, nullptr);
        p.getGuiState().setProperty (c.key, false, nullptr);
        EXPECT_FALSE (module->bypassParameter->get()) << c.key.toString();
        EXPECT_EQ (counter.values, (std::vector<float> { 1.0f, 0.0f })) << c.key.toString();

        // Module initialisation applies the stored key again.
        p.getGuiState().setProperty (c.key, true, nullptr);
        // The parameter is reset without touching the tree; initialisation reads the stored key
        // and sets it back to true.
        module->bypassParameter->setValueNotifyingHost (0.0f);
        p.initializeModules();
        EXPECT_TRUE (module->bypassParameter->get()) << c.key.toString();

        // The counter is local to this iteration, so it is detached before it is destroyed.
        module->bypassParameter->removeListener (&counter);
    }
}

TEST (GuiStateReactions, ChannelConfigKeyRewiresTheGraph)
{
    Probe p;
    ASSERT_EQ (p.connectionTexts().size(), 5); // Mono to Stereo

    // Mono mode written alone changes nothing in the processor ...
    p.getGuiState().setProperty (TarvikProcessorBase::monoInputModeId, false, nullptr);
    EXPECT_EQ (p.connectionTexts().size(), 5);

    // ... until "channelConfig" is written.
    p.refreshChannelConfig();
    EXPECT_EQ (p.connectionTexts().size(), 8);
}

TEST (GuiStateReactions, MeterDecayTimeReachesInputAndOutputMetersOnly)
{
    Probe p;
    // The meter's own timer interval (16 ms) is used, so the expected coefficients follow whatever
    // interval the meter has.
    const auto period = (double) p.inputMeter.getTimerInterval();
    const double postGateBefore = p.postGateMeter.decayCoefficient.load();

    // 0.0005 ms is below the 0.001 ms floor, which disables decay with coefficient 1; 100 ms gives
    // exp(-16/100) ≈ 0.852.
    const std::pair<double, double> cases[] = { { 0.0005, 1.0 }, { 100.0, std::exp (-period / 100.0) }, { 280.0, std::exp (-period / 280.0) } };
    for (auto [ms, coefficient] : cases)
    {
        p.getGuiState().setProperty (TorvaneProcessorBase::meterDecayTimeId, ms, nullptr);
        EXPECT_NEAR (p.inputMeter.decayCoefficient.load(), coefficient, 1e-7) << ms;
        EXPECT_NEAR (p.outputMeter.decayCoefficient.load(), coefficient, 1e-7) << ms;
        EXPECT_FLOAT_EQ (p.inputMeter.decayTimeMs, (float) ms);
        // The post-gate meter keeps its 50 ms coefficient whatever decay time is written.
        EXPECT_DOUBLE_EQ (p.postGateMeter.decayCoefficient.load(), postGateBefore) << ms;
    }

    // setDecayTimeOnMeters updates the meters directly, without going through the tree.
    p.setDecayTimeOnMeters (50.0f);
    EXPECT_NEAR (p.outputMeter.decayCoefficient.load(), std::exp (-period / 50.0), 1e-7);
}

TEST (GuiStateReactions, AmpTrimsReachTheAmp)
{
    Probe p;
    auto& gui = p.getGuiState();
    auto* config = p.getAmpConfig();
    ASSERT_NE (config, nullptr);
    // The tree is a shared handle, so later writes to the amp's module tree show through it.
    const auto tree = p.getAmpProcessor()->getModuleTree();

    // "ampClipperIn" pairs the new value with the tree's "ampClipperOut", which is absent (0).
    gui.setProperty (TorvaneAmpModule::ampClipperInId, 2.5, nullptr);
    EXPECT_FLOAT_EQ (config->clipperInputDb.load(), 2.5f);
    EXPECT_FLOAT_EQ (config->clipperOutputDb.load(), 0.0f);

    // Writing the out key pairs it with the stored in value of 2.5, so the input trim stays
    // unchanged.
    gui.setProperty (TorvaneAmpModule::ampClipperOutId, -3.0, nullptr);
    EXPECT_FLOAT_EQ (config->clipperInputDb.load(), 2.5f);
    EXPECT_FLOAT_EQ (config->clipperOutputDb.load(), -3.0f);

    gui.setProperty (TorvaneAmpModule::ampDspOutId, -2.0, nullptr);
    EXPECT_FLOAT_EQ (config->dspOutputDb.load(), -2.0f);

    // The trims are mirrored into the amp's module tree as well as its config.
    EXPECT_FLOAT_EQ ((float) tree[TorvaneAmpModule::ampClipperInId], 2.5f);
    EXPECT_FLOAT_EQ ((float) tree[TorvaneAmpModule::ampClipperOutId], -3.0f);
    EXPECT_FLOAT_EQ ((float) tree[TorvaneAmpModule::ampDspOutId], -2.0f);
}

TEST (GuiStateReactions, CabinetAndSpeakerTrimsReachTheirModules)
{
    Probe p;
    auto& gui = p.getGuiState();
    auto* cab = p.getCabProcessor();
    auto* vexa = p.getVexaProcessor();

    // -100 and -120 dB both give zero gain because of gainOf's floor.
    const float cabCases[] = { -6.0f, 0.0f, 12.0f, -100.0f, -120.0f };
    for (auto db : cabCases)
    {
        gui.setProperty (TorvaneCabModule::convolutionOutId, db, nullptr);
        EXPECT_NEAR (cab->getTrimGain(), gainOf (db), 1e-6f) << db;
        EXPECT_FLOAT_EQ ((float) cab->getModuleTree()[TorvaneCabModule::convolutionOutId], db);
    }

    // At construction the product wrote 2.8 dB boost and 20 dB drive.
    EXPECT_NEAR (vexa->getPreGain(), gainOf (20.0f), 1e-5f);
    // Post gain is boost minus drive in dB: 2.8 - 20 = -17.2 dB.
    EXPECT_NEAR (vexa->getPostGain(), gainOf (2.8f - 20.0f), 1e-6f);

    struct VexaCase
    {
        juce::Identifier key;
        float value, driveDb, boostDb;
    };
    // Each write changes one key and keeps the other. Drive 10 with boost 2.8 gives a post gain of
    // -7.2 dB, and boost -4 gives -14 dB. Drive -110 gives a pre gain of 0 and a post gain of +106
    // dB.
    const VexaCase vexaCases[] = {
        { TorvaneVexaModule::vexaDriveId, 10.0f, 10.0f, 2.8f },
        { TorvaneVexaModule::vexaOutBoostId, -4.0f, 10.0f, -4.0f },
        { TorvaneVexaModule::vexaDriveId, -110.0f, -110.0f, -4.0f },
    };
    for (const auto& c : vexaCases)
    {
        gui.setProperty (c.key, c.value, nullptr);
        EXPECT_NEAR (vexa->getPreGain(), gainOf (c.driveDb), 1e-6f) << c.key.toString() << " " << c.value;
        EXPECT_NEAR (vexa->getPostGain(), gainOf (c.boostDb - c.driveDb), 1e-6f) << c.key.toString() << " " << c.value;
        EXPECT_FLOAT_EQ ((float) vexa->getModuleTree()[TorvaneVexaModule::vexaDriveId], c.driveDb);
        EXPECT_FLOAT_EQ ((float) vexa->getModuleTree()[TorvaneVexaModule::vexaOutBoostId], c.boostDb);
    }

    // The amount has no gain getter, so it is checked only in the module tree.
    gui.setProperty (TorvaneVexaModule::vexaAmountId, 0.7, nullptr);
    EXPECT_FLOAT_EQ ((float) vexa->getModuleTree()[TorvaneVexaModule::vexaAmountId], 0.7f);
}

TEST (GuiStateReactions, KeysWithoutReactionChangeNothing)
{
    Probe p;
    const auto connections = p.connectionTexts();
    // Deep copies, so the later comparison is against the state before the writes and not a shared
    // handle.
    const auto amp = p.getAmpProcessor()->getModuleTree().createCopy();
    const auto cab = p.getCabProcessor()->getModuleTree().createCopy();
    const auto vexa = p.getVexaProcessor()->getModuleTree().createCopy();
    const auto inputDecay = p.inputMeter.decayCoefficient.load();

    auto& gui = p.getGuiState();
    gui.setProperty (TorvaneProcessorBase::showReferenceImageId, true, nullptr);
    gui.setProperty (TorvaneProcessorBase::inputPeakLId, 0.9, nullptr);
    gui.setProperty (TorvaneProcessorBase::crossOver1Id, 0.1, nullptr);
    // Neither a channel-count key nor an unregistered key may trigger any reaction.
    gui.setProperty (TarvikProcessorBase::numInputChannelsId, 7, nullptr);
    gui.setProperty ("somethingElse", 3, nullptr);

    EXPECT_EQ (p.connectionTexts(), connections);
    EXPECT_TRUE (p.getAmpProcessor()->getModuleTree().isEquivalentTo (amp));
    EXPECT_TRUE (p.getCabProcessor()->getModuleTree().isEquivalentTo (cab));
    EXPECT_TRUE (p.getVexaProcessor()->getModuleTree().isEquivalentTo (vexa));
    EXPECT_EQ (p.inputMeter.decayCoefficient.load(), inputDecay);
}
} // namespace
