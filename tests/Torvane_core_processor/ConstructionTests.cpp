/*
 * Checks what a processor holds right after construction and around its first preparation. It
 * covers the GUI state's keys and values, the atomic flags and settings, and the defaults that
 * depend on the plug-in wrapper and host. It also covers the gate and meter constants, the module
 * factory and the graph nodes it builds, module initialisation, the interface loader, the latency
 * tables and teardown. Each test builds its own Probe, so no state passes between tests.
 * Wrapper-dependent defaults are set through ScopedWrapperType during construction and read back
 * after that scope has ended.
 */
#include "ProcessorTestHelpers.h"

#include <Hollow450Config.h>

namespace
{
using proctest::Probe;
using proctest::ScopedWrapperType;

// Per-tick decay factor of a meter: exp(-period/decay), or 1 (no decay at all) for decays under
// 0.001 ms; a 16 ms tick with a 280 ms decay gives exp(-0.0571) ≈ 0.944459, the value checked
// further down.
double meterCoefficient (double periodMs, double decayMs) { return decayMs < 0.001 ? 1.0 : std::exp (-periodMs / decayMs); }

TEST (Construction, GuiStateHoldsItsDefaults)
{
    Probe p;
    const auto& gui = p.getGuiState();

    // Every peak key must exist and start at exactly zero before any audio has run.
    for (const auto& key : { TorvaneProcessorBase::inputPeakLId, TorvaneProcessorBase::inputPeakRId, TorvaneProcessorBase::outputPeakLId,
                             TorvaneProcessorBase::outputPeakRId, TorvaneProcessorBase::postGatePeakLId, TorvaneProcessorBase::postGatePeakRId })
    {
        ASSERT_TRUE (gui.hasProperty (key)) << key.toString();
        EXPECT_EQ ((double) gui[key], 0.0) << key.toString();
    }

    struct Expected
    {
        juce::Identifier key;
        juce::var value;
    };
    // The crossover and boost values are widened from float because the state holds the float
    // values, and 0.3f widened is not exactly 0.3, so a plain double literal would not compare
    // equal.
    const Expected expected[] = {
        { TorvaneProcessorBase::meterDecayTimeId, 280.0 },
        { TorvaneProcessorBase::crossOver1Id, (double) 0.3f },
        { TorvaneProcessorBase::crossOver2Id, (double) 0.6f },
        { TorvaneProcessorBase::ampDspBypassId, false },
        { TorvaneProcessorBase::vexaBypassId, false },
        { TorvaneProcessorBase::showReferenceImageId, false },
        { TorvaneVexaModule::vexaOutBoostId, (double) 2.8f },
        { TorvaneVexaModule::vexaDriveId, 20.0 },
        { juce::Identifier (TarvikProcessorBase::channelConfigPropertyId), (int) p.getChannelConfig() },
        { TarvikProcessorBase::numInputChannelsId, 2 },
        { TarvikProcessorBase::numOutputChannelsId, 2 },
    };
    for (const auto& e : expected)
    {
        ASSERT_TRUE (gui.hasProperty (e.key)) << e.key.toString();
        EXPECT_TRUE (gui[e.key] == e.value) << e.key.toString() << ": " << gui[e.key].toString() << " vs " << e.value.toString();
    }

    // No module trim is written by the family; the product writes only the two speaker keys.
    for (const auto& key : { TorvaneAmpModule::ampClipperInId, TorvaneAmpModule::ampClipperOutId, TorvaneAmpModule::ampDspOutId,
                             TorvaneCabModule::convolutionOutId, TorvaneVexaModule::vexaAmountId })
        EXPECT_FALSE (gui.hasProperty (key)) << key.toString();
}

TEST (Construction, ProcessorStateBeforePreparation)
{
    Probe p;
    // 903 is the width for every wrapper except Standalone, as the table in the next test shows.
    EXPECT_EQ (p.uiWidth, 903);
    EXPECT_EQ (p.cabIrValue.load(), 0);
    EXPECT_EQ (p.bpm.load(), 120.0);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_TRUE (p.getIsUltraQualityOn());
    EXPECT_FALSE (p.silenceSkipFlag.load());
    for (auto* flag : { &p.inputClipL, &p.inputClipR, &p.outputClipL, &p.outputClipR, &p.postGateClip,
                        &p.customIrOpenError, &p.customIrReadError, &p.customIrTooLongError })
        EXPECT_FALSE (flag->load());
    EXPECT_TRUE (p.getCustomIRPath().isEmpty());
    // onSetStateUpdate must already hold a callable function right after construction.
    EXPECT_TRUE ((bool) p.onSetStateUpdate);
}

TEST (Construction, HostDefaultsFollowTheWrapperAndHost)
{
    using W = juce::AudioProcessor::WrapperType;
    struct Case
    {
        W wrapper;
        int uiWidth;
    };
    // Only Standalone gets the wider 1000 width; Undefined, VST3 and AAX all keep 903.
    const Case cases[] = { { W::wrapperType_Undefined, 903 }, { W::wrapperType_VST3, 903 }, { W::wrapperType_Standalone, 1000 }, { W::wrapperType_AAX, 903 } };
    for (const auto& c : cases)
    {
        // The probe is built in the inner scope so the wrapper override is active during
        // construction and gone by the checks, which shows that the constructor kept the values.
        std::unique_ptr<Probe> p;
        {
            ScopedWrapperType wrapper (c.wrapper);
            p = std::make_unique<Probe>();
        }
        EXPECT_EQ (p->wrapperType, c.wrapper);
        EXPECT_EQ (p->uiWidth, c.uiWidth) << (int) c.wrapper;
        // The mono default is not fixed here: it must agree with HostRules for the running host
        // and this wrapper.
        EXPECT_EQ (p->getIsMono(), ta::HostRules::defaultMonoInputMode (ta::HostRules::currentHostType(), c.wrapper)) << (int) c.wrapper;
        EXPECT_TRUE (p->getIsUltraQualityOn()) << (int) c.wrapper;
    }

    // Under AAX the mono default is off whatever the host; elsewhere a test runner is no DAW and gets it on.
    ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
    Probe underAax;
    EXPECT_FALSE (underAax.getIsMono());
}

TEST (Construction, GateAndMeterDefaults)
{
    Probe p;
    EXPECT_FALSE (p.gate.allowRiseWhileClosed);
    EXPECT_FLOAT_EQ (p.gate.attackMs, 0.15f);
    // 0.15 ms at 48 kHz is 7.2 samples, so the coefficient is exp(-1/7.2) ≈ 0.870; it is already
    // computed for 48 kHz before any prepareToPlay.
    EXPECT_FLOAT_EQ (p.gate.attackCoefficient, (float) std::exp (-1.0 / (48000.0 * 0.00015)));
    EXPECT_FLOAT_EQ (p.gateHysteresisDb, 7.0f);

    // 60 Hz meters tick every 16 ms.
    ASSERT_EQ (p.inputMeter.getTimerInterval(), 16);
    EXPECT_FLOAT_EQ (p.inputMeter.decayTimeMs, 280.0f);
    EXPECT_FLOAT_EQ (p.outputMeter.decayTimeMs, 280.0f);
    // The post-gate meter decays faster: exp(-16/50) ≈ 0.726 per tick, against 0.944 for the input
    // and output meters.
    EXPECT_FLOAT_EQ (p.postGateMeter.decayTimeMs, 50.0f);
    EXPECT_NEAR (p.inputMeter.decayCoefficient.load(), meterCoefficient (16.0, 280.0), 1e-9);
    EXPECT_NEAR (p.inputMeter.decayCoefficient.load(), 0.944459, 1e-6);
    EXPECT_NEAR (p.postGateMeter.decayCoefficient.load(), meterCoefficient (16.0, 50.0), 1e-9);
    EXPECT_FALSE (p.inputMeter.linkChannels);
    EXPECT_FALSE (p.outputMeter.linkChannels);
    // Of the three meters, only the post-gate one links its two channels.
    EXPECT_TRUE (p.postGateMeter.linkChannels);
}

TEST (Construction, MetersPublishIntoGuiState)
{
    Probe p;
    // No timer tick or message-loop pass runs between these writes and the reads, yet the GUI
    // state already shows the new peaks.
    p.inputMeter.peakL = 0.25f;
    p.postGateMeter.peakR = 0.5f;
    EXPECT_FLOAT_EQ ((float) p.getGuiState()[TorvaneProcessorBase::inputPeakLId], 0.25f);
    EXPECT_FLOAT_EQ ((float) p.getGuiState()[TorvaneProcessorBase::postGatePeakRId], 0.5f);
}

TEST (ModuleMap, ProductMapHasSixModules)
{
    Probe p;
    auto& factory = p.getModuleFactory();
    // Factory ids run from 0 to 5; id 6 is outside the map and yields nullptr.
    EXPECT_EQ (factory.getNumModules(), 6);

    struct Case
    {
        int id;
        const char* name;
    };
    const Case cases[] = { { 0, "Audio Input" }, { 1, "Audio Output" }, { 2, "Amp" }, { 3, "VEXA1" }, { 4, "SimpleEQ" }, { 5, "Cab" } };
    for (const auto& c : cases)
    {
        auto module = factory.createProcessor (c.id);
        ASSERT_NE (module, nullptr) << c.id;
        EXPECT_EQ (module->getName(), c.name) << c.id;
    }
    EXPECT_NE (dynamic_cast<ta::SimpleEQProcessor*> (factory.createProcessor (4).get()), nullptr);
    EXPECT_NE (dynamic_cast<TorvaneCabModule*> (factory.createProcessor (5).get()), nullptr);
    EXPECT_EQ (factory.createProcessor (6), nullptr);

    // The product's amp carries a configuration, the family's has none.
    auto productAmp = factory.createProcessor (2);
    ASSERT_NE (dynamic_cast<TorvaneAmpModule*> (productAmp.get()), nullptr);
    // The product's amp must carry a Hollow450Config.
    EXPECT_NE (dynamic_cast<Hollow450Config*> (dynamic_cast<TorvaneAmpModule*> (productAmp.get())->getConfig()), nullptr);

    // The family map has five entries, lacks id 5 (the cabinet) and builds an amp without a
    // config; the product map adds the cabinet and configures the amp.
    const auto familyMap = TorvaneProcessorBase::createFamilyModuleMap (&p);
    EXPECT_EQ (familyMap.size(), 5u);
    EXPECT_EQ (familyMap.count (5), 0u);
    auto familyAmp = familyMap.at (2)();
    ASSERT_NE (dynamic_cast<TorvaneAmpModule*> (familyAmp.get()), nullptr);
    EXPECT_EQ (dynamic_cast<TorvaneAmpModule*> (familyAmp.get())->getConfig(), nullptr);
}

TEST (ModuleMap, FiveNodesInCreationOrder)
{
    Probe p;
    auto& graph = p.innerGraph();
    // SimpleEQ (factory id 4) is in the map but gets no node, so the graph has five nodes for six
    // factory ids.
    ASSERT_EQ (graph.getNumNodes(), 5);

    struct Case
    {
        int nodeId, factoryId;
        const char* name;
    };
    // Node ids follow creation order, which is not factory order: input, output, cabinet, VEXA1,
    // then amp.
    const Case cases[] = { { 1, 0, "Audio Input" }, { 2, 1, "Audio Output" }, { 3, 5, "Cab" }, { 4, 3, "VEXA1" }, { 5, 2, "Amp" } };
    for (const auto& c : cases)
    {
        auto* node = graph.getNodeForId (juce::AudioProcessorGraph::NodeID ((juce::uint32) c.nodeId));
        ASSERT_NE (node, nullptr) << c.nodeId;
        EXPECT_EQ (node->getProcessor()->getName(), c.name);
        EXPECT_EQ ((int) node->properties["factoryId"], c.factoryId);
        EXPECT_TRUE (node->properties[TorvaneProcessorBase::nodeInstanceId].isInt());
        // Every node is instance 0, stored as an int, and getNode(factoryId, instance) finds the
        // same node.
        EXPECT_EQ ((int) node->properties[TorvaneProcessorBase::nodeInstanceId], 0);
        EXPECT_EQ (p.getNode (c.factoryId, 0).get(), node);
    }
    // A factory id without a node, or an instance that does not exist, gives nullptr.
    EXPECT_EQ (p.getNode (4, 0), nullptr);
    EXPECT_EQ (p.getNode (2, 1), nullptr);

    EXPECT_EQ (p.getAmpProcessor(), p.ampNode->getProcessor());
    EXPECT_EQ (p.getCabProcessor(), p.cabNode->getProcessor());
    EXPECT_EQ (p.getVexaProcessor(), p.vexaNode->getProcessor());
}

TEST (ModuleInitialisation, ModulesWatchTheSilenceFlagAndTheCabinetBypass)
{
    Probe p;
    auto* cab = p.getCabProcessor();
    auto* vexa = p.getVexaProcessor();
    ASSERT_NE (cab, nullptr);
    ASSERT_NE (vexa, nullptr);

    // The cabinet and VEXA1 both point at the processor's single silence flag, so one store
    // reaches both modules.
    EXPECT_EQ (cab->skipFlag, &p.silenceSkipFlag);
    EXPECT_EQ (vexa->skipFlag, &p.silenceSkipFlag);
    EXPECT_DOUBLE_EQ (cab->skipFadeTime, 0.1);
    EXPECT_DOUBLE_EQ (vexa->skipFadeTime, 0.1);
    // VEXA1's linked bypass is held weakly and must resolve to the cabinet's own bypass parameter.
    EXPECT_EQ (vexa->linkedBypassParameter.lock(), cab->bypassParameter);

    // The cabinet selection is handed over: 0 plays the first stock cabinet, un-bypassed.
    EXPECT_FALSE (cab->bypassParameter->get());

    // "No cabinet" stored before initialisation bypasses the cabinet.
    p.cabIrValue.store (1);
    // Initialisation reads cabIrValue again, so the stored 1 switches the cabinet to bypassed.
    p.initializeModules();
    EXPECT_TRUE (cab->bypassParameter->get());
}

TEST (ModuleInitialisation, StoredUserResponseReachesTheCabinet)
{
    Probe p;
    {
        const juce::ScopedLock lock (p.customIrLock);
        // A 480-sample unit impulse (10 ms at 48 kHz) is stored, and cabIrValue 2 then selects it
        // during initialisation, so the cabinet reports its 48 kHz rate.
        p.customIrBuffer.setSize (1, 480);
        p.customIrBuffer.clear();
        p.customIrBuffer.setSample (0, 0, 1.0f);
        p.customIrSampleRate = 48000.0;
    }
    p.cabIrValue.store (2);
    p.initializeModules();
    EXPECT_DOUBLE_EQ (p.getCabProcessor()->getUserImpulseResponse().sampleRate, 48000.0);
}

TEST (InterfaceLoader, CreatedOnceWithTheFamilyFactories)
{
    Probe p;
    // The first call creates the loader and later calls return the same object.
    auto& first = p.getUILoader();
    auto& second = p.getUILoader();
    EXPECT_EQ (&first, &second);

    auto& registry = first.getFactoryRegistry();
    for (const auto* type : { "SWITCH", "TOGGLE", "LAMP" })
        EXPECT_TRUE (registry.isRegistered (type, "raster")) << type;
    // The registry looks up factories by component type and image type, so the metadata carries
    // both.
    const auto factoryFor = [&first, &registry] (const char* type)
    {
        TarvikAudio::UILoading::UILoader::ComponentMetadata m;
        m.type = type;
        m.imageType = "raster";
        return registry.getFactory (m, &first);
    };
    EXPECT_NE (dynamic_cast<TwoPositionSwitchKnobFactory*> (factoryFor ("SWITCH")), nullptr);
    EXPECT_NE (dynamic_cast<TarvikAudio::UILoading::SwitchFactory*> (factoryFor ("TOGGLE")), nullptr);
    EXPECT_NE (dynamic_cast<LampFactory*> (factoryFor ("LAMP")), nullptr);
}

TEST (Latency, ProductTableWithItsTolerance)
{
    Probe p;
    // Product table: 3 samples at 44.1 and 48 kHz, 0 at 88.2 and 96 kHz, 13 at 176.4 and 192 kHz,
    // and 0 for rates outside the table such as 32 kHz. A rate 0.00005 Hz off still matches 44.1
    // kHz, but one 0.001 Hz off does not.
    const std::pair<double, int> cases[] = { { 44100.0, 3 }, { 48000.0, 3 }, { 88200.0, 0 }, { 96000.0, 0 }, { 176400.0, 13 },
                                             { 192000.0, 13 }, { 44100.00005, 3 }, { 44100.001, 0 }, { 32000.0, 0 } };
    for (auto [rate, latency] : cases)
    {
        p.setupSpec (rate, 512, 2);
        EXPECT_EQ (p.calculateTorvaneLatency(), latency) << rate;
    }

    // Preparation reports it to the host.
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 3);
    p.prepareToPlay (192000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 13);
    p.releaseResources();
}

TEST (Latency, FamilyTableForProductsThatKeepIt)
{
    // The qualified call reaches the base class's table even though the product replaces
    // calculateTorvaneLatency.
    struct FamilyLatency : TorvaneProcessor
    {
        int familyLatency() { return TorvaneProcessorBase::calculateTorvaneLatency(); }
    } p;
    // Family table: 8 at 44.1 and 48 kHz, 12 at 88.2, 0 at 96, 18 at 176.4 and 20 at 192 kHz, with
    // 0 for anything else, including 48000.001.
    const std::pair<double, int> cases[] = { { 44100.0, 8 }, { 48000.0, 8 }, { 88200.0, 12 }, { 96000.0, 0 },
                                             { 176400.0, 18 }, { 192000.0, 20 }, { 48000.001, 0 }, { 22050.0, 0 } };
    for (auto [rate, latency] : cases)
    {
        p.setupSpec (rate, 512, 2);
        EXPECT_EQ (p.familyLatency(), latency) << rate;
    }
}

TEST (Teardown, ProcessorLoggerIsReleasedAndNothingOutlivesIt)
{
    // Each of the three rounds prepares the processor, writes a key that has a bypass reaction,
    // then destroys it; after each round no logger may remain installed.
    for (int i = 0; i < 3; ++i)
    {
        auto p = std::make_unique<Probe>();
        p->prepareToPlay (48000.0, 256);
        p->getGuiState().setProperty (TorvaneProcessorBase::ampDspBypassId, true, nullptr);
        p.reset();
        EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
    }
}
} // namespace
