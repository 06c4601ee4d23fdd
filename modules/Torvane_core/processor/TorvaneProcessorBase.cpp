/*
 * Builds and runs the product family's processing chain: a module graph wired as input, amp,
 * cabinet, speaker dynamics and output, plus the parameters, meters and "GuiState" reactions
 * around it. The constructor builds the graph before initializeModules, because that step and the
 * reactions reach the modules through the pointers initializeGraph fills. Rewiring always passes
 * through updateNodeChannelsAndConnections, which rewires directly only on the message thread
 * while no audio block holds the callback lock. Otherwise it leaves a chain request or sets
 * rewirePending for the channel-configuration timer to retry. rewireChain and host-state writers
 * share graphWiringLock, so nobody sees the connections half rewired.
 */
namespace
{
using UpdateKind = juce::AudioProcessorGraph::UpdateKind;
} // namespace

// Built once at static initialisation, so the audio-thread bypass callback only passes an existing
// string to the logger.
const juce::String TorvaneProcessorBase::pluginWasBypassedLine ("Plugin was bypassed and just faded out.");

//==============================================================================
TorvaneProcessorBase::TorvaneProcessorBase (std::unique_ptr<Wrenfield::ModuleFactory> factory,
                                            juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : TarvikProcessorBase (valueTreeState),
      valueTreeState (*this, nullptr, "PARAMETERS", std::move (layout)),
      moduleFactory (std::move (factory))
{
    // The "GuiState" reactions are attached from here on, so every write below runs its reaction.
    if (wrapperType == wrapperType_Standalone)
        uiWidth.store (1000);

    // Must precede initializeModules below, which reads the module pointers that initializeGraph
    // fills through dynamic_cast.
    initializeGraph();
    setLatencySamples (0);

    // Null if the parameter is missing or is not a choice parameter.
    dspQualityParam = dynamic_cast<juce::AudioParameterChoice*> (valueTreeState.getParameter (DspQualityParamId.getParamID()));
    setUltraQualityOn (true);
    // The override is empty; the value-tree-state listeners are added at the end of
    // initializeModules.
    addParameterListeners();

    setDefaultStereoSetting();
    setDefaultUltraQualitySetting();
    setGateDefaultSettings();

    // The post-gate meter shows the gate's input and follows it more closely than the level meters.
    postGateMeter.setDecayTime (50.0f);

    using namespace TarvikAudio::Core;
    // Raw pointers into the value tree state's atomics: they stay valid as long as valueTreeState
    // lives and are null for an id the layout lacks.
    ampGainParameter = valueTreeState.getRawParameterValue (MAIN_GAIN_ID.getParamID());
    formatManager.registerBasicFormats();
    powerParameter = valueTreeState.getRawParameterValue (PLUGIN_BYPASS_INVERSE_ID.getParamID());
    gateEnableParameter = valueTreeState.getRawParameterValue (Params::GATE_ON_ID.getParamID());
    gateModeParameter = valueTreeState.getRawParameterValue (Params::GATE_MODE_ID.getParamID());
    gateThresholdParameter = valueTreeState.getRawParameterValue (Params::GATE_THRESHOLD_ID.getParamID());
    inputGainParameter = valueTreeState.getRawParameterValue (Params::INPUT_GAIN_ID.getParamID());
    outputGainParameter = valueTreeState.getRawParameterValue (Params::OUTPUT_GAIN_ID.getParamID());

    // The peak keys are written before the meters refer to them, so every CachedValue starts from
    // a stored 0 and not from its default.
    for (const auto& id : { inputPeakLId, inputPeakRId, outputPeakLId, outputPeakRId, postGatePeakLId, postGatePeakRId })
        guiState.setProperty (id, 0.0, nullptr);

    // Because the reactions are attached, this write also sets the input and output meters to 280
    // ms through setDecayTimeOnMeters. The post-gate meter keeps its 50 ms.
    guiState.setProperty (meterDecayTimeId, 280.0, nullptr);

    inputMeter.peakL.referTo (guiState, inputPeakLId, nullptr, 0.0f);
    inputMeter.peakR.referTo (guiState, inputPeakRId, nullptr, 0.0f);
    outputMeter.peakL.referTo (guiState, outputPeakLId, nullptr, 0.0f);
    outputMeter.peakR.referTo (guiState, outputPeakRId, nullptr, 0.0f);
    postGateMeter.peakL.referTo (guiState, postGatePeakLId, nullptr, 0.0f);
    postGateMeter.peakR.referTo (guiState, postGatePeakRId, nullptr, 0.0f);

    guiState.setProperty (crossOver1Id, 0.3f, nullptr);
    guiState.setProperty (crossOver2Id, 0.6f, nullptr);
    guiState.setProperty (ampDspBypassId, false, nullptr);
    guiState.setProperty (vexaBypassId, false, nullptr);
    guiState.setProperty (showReferenceImageId, false, nullptr);
    // Runs after the bypass keys exist, because initializeModules reads ampDspBypassId and
    // vexaBypassId right after.
    refreshChannelConfig();

    TorvaneProcessorBase::initializeModules();
}

TorvaneProcessorBase::~TorvaneProcessorBase()
{
    // Cancels first, so no queued chain work runs on a processor that is being torn down.
    chainPreparer.cancelPendingUpdate();
    valueTreeState.removeParameterListener (MAIN_GAIN_ID.getParamID(), this);
    valueTreeState.removeParameterListener (DspQualityParamId.getParamID(), this);
    channelConfigTimer.stopTimer();

    // The face goes before the images it draws, and both before the root that holds it.
    uiLoader.reset();
    // uiLoader holds a reference to *imageLoader, so the image loader must outlive it.
    imageLoader.reset();
}

//==============================================================================
ParameterList TorvaneProcessorBase::createFamilyParameters()
{
    using namespace TarvikAudio::Core;
    namespace D = TarvikAudio::Core::Defaults;

    // The family's parameters come first and the maker's parameters are appended after them, in
    // the order createMakerParameters returns them.
    ParameterList list;
    addAndConnectFloatParameter (list, Params::INPUT_GAIN_ID,
                                 { D::inputGainRangeMin, D::inputGainRangeMax, D::inputGainRangeStep },
                                 D::inputGainDefaultValue);
    addAndConnectFloatParameter (list, Params::OUTPUT_GAIN_ID,
                                 { D::outputGainRangeMin, D::outputGainRangeMax, D::outputGainRangeStep },
                                 D::outputGainDefaultValue);
    addAndConnectBoolParameter (list, Params::GATE_ON_ID, true);
    addAndConnectChoiceParameter (list, Params::GATE_MODE_ID, { "Soft", "Hard" }, 0);

    // Skew that puts the visual centre (-60 dB) at the middle of the control, computed in float.
    const float gateSkew = std::log (0.5f)
                         / std::log ((D::gateThresholdVisualCenter - D::gateRangeMin) / (D::gateRangeMax - D::gateRangeMin));
    // JUCE maps a value to proportion ((v - min) / (max - min)) ^ skew. For a range of -100 to 0
    // dB, -60 gives 0.4, so the skew is log 0.5 / log 0.4 ≈ 0.756, and 0.4 ^ 0.756 ≈ 0.5.
    addAndConnectFloatParameter (list, Params::GATE_THRESHOLD_ID,
                                 { D::gateRangeMin, D::gateRangeMax, D::gateRangeStep, gateSkew },
                                 D::gateDefaultThreshold);
    addAndConnectBoolParameterWithCustomNames (list, PLUGIN_BYPASS_INVERSE_ID, "Power", true, "Power", "On", "Off");

    for (auto& p : TarvikProcessorBase::createMakerParameters())
        list.push_back (std::move (p));
    return list;
}

// Both branches write into the amp's config atomics, so they run on whatever thread changes the
// parameter. They do nothing while the amp has no config.
void TorvaneProcessorBase::parameterChanged (const juce::String& parameterID, float)
{
    auto* config = getAmpConfig();
    if (config == nullptr)
        return;

    if (parameterID == MAIN_GAIN_ID.getParamID())
    {
        // The knob is one tenth of the gain parameter: a gain of 5 gives a knob value of 0.5.
        if (ampGainParameter != nullptr)
            config->knobValue.store (ampGainParameter->load() * 0.1f);
    }
    else if (parameterID == DspQualityParamId.getParamID())
    {
        config->useFastModels.store (shouldUseFastModels());
    }
}

// Ignores every parameter except channelParameter, and ignores every change while that pointer is
// null.
void TorvaneProcessorBase::parameterValueChanged (int parameterIndex, float)
{
    if (channelParameter == nullptr || parameterIndex != channelParameter->getParameterIndex())
        return;

    if (auto* config = getAmpConfig())
        config->modelSelector.store (channelParameter->getIndex());
}

//==============================================================================
// Host-dependent defaults

void TorvaneProcessorBase::setDefaultUltraQualitySetting()
{
    // High in every host.
    setUltraQualityOn (true);
}

// The coefficient is exp(-1 / (rate * 0.15 ms)), using whatever rate the gate holds now. At 48000
// Hz that is 7.2 samples, and exp(-1/7.2) ≈ 0.870.
void TorvaneProcessorBase::setGateDefaultSettings()
{
    gate.allowRiseWhileClosed = false;
    gate.attackMs = 0.15f;
    gate.attackCoefficient = (float) std::exp (-1.0 / (gate.sampleRate * 0.00015));
    // Used on the audio side as the gap between the gate's opening and closing levels.
    gateHysteresisDb = 7.0f;
}

//==============================================================================
// Modules

TorvaneProcessorBase::ModuleMap TorvaneProcessorBase::createFamilyModuleMap (TorvaneProcessorBase* owner)
{
    using IO = juce::AudioProcessorGraph::AudioGraphIOProcessor;

    ModuleMap map;
    // Keeps the unordered map's average bucket load at or below one entry.
    map.max_load_factor (1.0f);
    map[ampModuleId] = [owner]() -> std::unique_ptr<juce::AudioProcessor>
    {
        // The amp receives a reference to the owner's silence detector and an empty config
        // pointer. `owner` is only dereferenced here, when the factory creates the module.
        return std::make_unique<TorvaneAmpModule> (owner->getSkipGate(), std::unique_ptr<TorvaneAmpConfig>());
    };
    map[vexaModuleId] = [] { return std::make_unique<TorvaneVexaModule>(); };
    map[simpleEqModuleId] = [] { return std::make_unique<ta::SimpleEQProcessor>(); };
    map[graphInputModuleId] = [] { return std::make_unique<IO> (IO::audioInputNode); };
    map[graphOutputModuleId] = [] { return std::make_unique<IO> (IO::audioOutputNode); };
    return map;
}

// Goes through the amp module, so it is null before initializeGraph has found the amp or while the
// amp reports no config.
TorvaneAmpConfig* TorvaneProcessorBase::getAmpConfig() noexcept
{
    return ampProcessor != nullptr ? ampProcessor->getConfig() : nullptr;
}

bool TorvaneProcessorBase::shouldUseFastModels()
{
    // Offline rendering always uses the full models, whatever the DSP quality setting says.
    return ! getIsUltraQualityOn() && ! isNonRealtime();
}

bool TorvaneProcessorBase::refreshUltraQualityMode()
{
    // The rule is evaluated even without an amp, so callers get the decision anyway.
    const auto fast = shouldUseFastModels();
    if (auto* config = getAmpConfig())
        config->useFastModels.store (fast);
    return fast;
}

void TorvaneProcessorBase::initializeModules()
{
    // The bypass state lives in "GuiState" and survives state loads. It is pushed to the module's
    // host-visible parameter here, because the module is created fresh with the graph.
    if (ampProcessor != nullptr && ampProcessor->bypassParameter != nullptr)
        ampProcessor->bypassParameter->setValueNotifyingHost ((bool) guiState.getProperty (ampDspBypassId, false) ? 1.0f : 0.0f);

    if (cabProcessor != nullptr)
    {
        {
            const juce::ScopedLock lock (customIrLock);
            // A rate of 0 means no user impulse response has been loaded. Otherwise the stored
            // buffer is normalised again and handed over, with the stored rate set on the result.
            if (customIrSampleRate != 0.0)
            {
                auto ir = cabProcessor->normaliseInpulseResponse (customIrBuffer, customIrSampleRate, cabProcessor->getNormaliseUserIR(), false);
                ir.sampleRate = customIrSampleRate;
                cabProcessor->setUserImpulseResponse (std::move (ir));
            }
        }
        // Selection happens after the user response is installed, so a stored selection of that
        // response finds it present.
        cabProcessor->setSelectedImpulseResponse (cabIrValue.load(), false);
    }

    if (vexaProcessor != nullptr && vexaProcessor->bypassParameter != nullptr)
        vexaProcessor->bypassParameter->setValueNotifyingHost ((bool) guiState.getProperty (vexaBypassId, false) ? 1.0f : 0.0f);

    // Both modules get a pointer to the processor's silence flag and a 0.1 fade, so they react to
    // the silence detector's decision.
    for (auto* module : { static_cast<TarvikProcessorModuleBase*> (cabProcessor), static_cast<TarvikProcessorModuleBase*> (vexaProcessor) })
    {
        if (module != nullptr)
        {
            module->skipFlag = &silenceSkipFlag;
            module->skipFadeTime = 0.1;
        }
    }

    // No cabinet means no speaker either: the speaker-dynamics module follows the cabinet's bypass.
    if (vexaProcessor != nullptr && cabProcessor != nullptr)
        vexaProcessor->linkedBypassParameter = cabProcessor->bypassParameter;

    // Brings the amp's config up to date with the current parameters. The listeners added below
    // only report later changes.
    if (auto* config = getAmpConfig())
    {
        config->useFastModels.store (shouldUseFastModels());
        if (ampGainParameter != nullptr)
            config->knobValue.store (ampGainParameter->load() * 0.1f);
    }

    // Adding a listener that is already there changes nothing.
    valueTreeState.addParameterListener (MAIN_GAIN_ID.getParamID(), this);
    valueTreeState.addParameterListener (DspQualityParamId.getParamID(), this);
}

//==============================================================================
// Module graph

TorvaneProcessorBase::NodePtr TorvaneProcessorBase::createModule (int moduleId, int instance)
{
    // Returns null without a graph, so every node pointer stays null when no factory was given.
    if (processorGraph == nullptr)
        return nullptr;

    // The node is tagged with its instance number, so getNode can tell apart several nodes of one
    // module id.
    auto node = processorGraph->createModule (moduleId, 0.5, 0.5);
    if (node != nullptr)
        node->properties.set (nodeInstanceId, instance);
    return node;
}

void TorvaneProcessorBase::initializeGraph()
{
    // Without a factory processorGraph stays null, and every graph function below then returns
    // early or logs.
    if (moduleFactory == nullptr)
    {
        juce::Logger::writeToLog ("Error: no module factory, the processor runs without its module graph");
        return;
    }

    processorGraph = std::make_unique<Wrenfield::ProcessorGraph> (*moduleFactory, Wrenfield::ProcessorGraph::GuiConfig { false, true, true });

    auto& graph = processorGraph->graph;
    // These become the chain's own rate and block size, which rewireChain uses instead of the
    // processor's values.
    chainSampleRate = getSampleRate();
    chainBlockSize = getBlockSize();
    graph.setPlayConfigDetails (getKnownNumInputChannels(), getKnownNumOutputChannels(), chainSampleRate, chainBlockSize);
    graph.setLatencySamples (getLatencySamples());

    // The input, output and chain nodes are created as instance 0, the instance getNode looks for
    // by default.
    inputNode = createModule (graphInputModuleId, 0);
    outputNode = createModule (graphOutputModuleId, 0);
    cabNode = createModule (cabModuleId, 0);
    vexaNode = createModule (vexaModuleId, 0);
    ampNode = createModule (ampModuleId, 0);

    const auto moduleOf = [] (const NodePtr& node) { return node != nullptr ? node->getProcessor() : nullptr; };
    ampProcessor = dynamic_cast<TorvaneAmpModule*> (moduleOf (ampNode));
    cabProcessor = dynamic_cast<TorvaneCabModule*> (moduleOf (cabNode));
    vexaProcessor = dynamic_cast<TorvaneVexaModule*> (moduleOf (vexaNode));

    // Only logged: the null pointers stay, and rewireChain checks nodes while the other functions
    // check the module pointers before use.
    if (ampProcessor == nullptr || cabProcessor == nullptr || vexaProcessor == nullptr)
        juce::Logger::writeToLog ("Error: the module map did not yield the amp, cabinet and speaker-dynamics modules");

    // Nothing plays or prepares the graph yet, so this may run on whichever thread builds us.
    rewireChain();
}

void TorvaneProcessorBase::updateNodeChannelsAndConnections()
{
    // Another thread would race the message thread's graph rebuilds: the message thread rewires.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        // A rewire-only request; requestChainWork hands it to the message thread.
        ChainRequest work;
        work.rewire = true;
        requestChainWork (work);
        return;
    }

    // Bus layouts and module buffers must not change while a block runs. The audio thread holds
    // the callback lock for the whole block; when it has it now, the timer tries again on its next
    // tick instead of making this thread wait for the audio thread.
    const juce::ScopedTryLock audioCallback (getCallbackLock());
    if (! audioCallback.isLocked())
    {
        // Only read by the channel-configuration timer, which retries on its next tick at 30 Hz.
        rewirePending.store (true);
        return;
    }

    // Cleared before rewiring, because the rewiring below now covers any earlier request.
    rewirePending.store (false);
    rewireChain();
}

void TorvaneProcessorBase::rewireChain()
{
    // Every node must exist; a partly built chain is left with no rewiring at all.
    if (processorGraph == nullptr || outputNode == nullptr || inputNode == nullptr || cabNode == nullptr
        || vexaNode == nullptr || ampNode == nullptr)
    {
        juce::Logger::writeToLog ("One or more of the nodes is null, returning");
        return;
    }

    const juce::ScopedLock wiring (graphWiringLock);

    auto& graph = processorGraph->graph;
    // Every connection is removed first and the chain is rebuilt from scratch, so no stale channel
    // link survives a layout change.
    for (const auto& c : graph.getConnections())
        graph.removeConnection (c, UpdateKind::sync);

    // The rate and block size of the chain's own latest preparation: the host may be changing
    // the processor's on its thread right now.
    const auto mono = getIsMono();
    const auto numInputs = getKnownNumInputChannels();
    graph.setPlayConfigDetails (mono ? 1 : numInputs, getKnownNumOutputChannels(), chainSampleRate, chainBlockSize);

    // Stereo needs two or more inputs and mono switched off. A host with 2 inputs gives stereo
    // links on channels 0 and 1; with 1 input every link is single-channel.
    const auto stereo = ! mono && numInputs >= 2;
    connectNodes (inputNode, ampNode, stereo);
    connectNodes (ampNode, cabNode, stereo);
    connectNodes (cabNode, vexaNode, stereo);

    // In MonoToStereo the speaker-dynamics module's single output feeds both output channels.
    if (getChannelConfig() == MonoToStereo)
        connectNodesMonoToStereo (vexaNode, outputNode, 1);
    else
        connectNodes (vexaNode, outputNode, stereo);

    // Only arranges the nodes for display; the audio wiring is complete before this call.
    GraphPanelHelpers::distributeNodesVertically (graph);
}

void TorvaneProcessorBase::connectNodes (const NodePtr& source, const NodePtr& destination, bool stereo)
{
    if (processorGraph == nullptr || source == nullptr || destination == nullptr)
    {
        juce::Logger::writeToLog ("Error: cannot connect a missing node");
        return;
    }

    // The source's input count comes from the host, not from the previous link. Each middle node
    // is reset as a source in the next call, so it ends with numIns inputs.
    const auto numIns = getIsMono() ? 1 : getKnownNumInputChannels();
    const auto numOuts = stereo ? getKnownNumOutputChannels() : 1;
    const auto isOutput = outputNode != nullptr && destination->nodeID == outputNode->nodeID;

    setNodeBuses (source, numIns, numOuts);
    // The graph's output node gets no output bus, since its channels go to the host.
    setNodeBuses (destination, numOuts, isOutput ? 0 : numOuts);

    auto& graph = processorGraph->graph;
    // Channel 0 is always linked; channel 1 only in stereo. Extra host channels beyond two are
    // never connected.
    graph.addConnection ({ { source->nodeID, 0 }, { destination->nodeID, 0 } }, UpdateKind::sync);
    if (stereo)
        graph.addConnection ({ { source->nodeID, 1 }, { destination->nodeID, 1 } }, UpdateKind::sync);
}

void TorvaneProcessorBase::connectNodesMonoToStereo (const NodePtr& source, const NodePtr& destination, int numSourceOutputs)
{
    if (processorGraph == nullptr || source == nullptr || destination == nullptr)
    {
        juce::Logger::writeToLog ("Error: cannot connect a missing node");
        return;
    }

    const auto isOutput = outputNode != nullptr && destination->nodeID == outputNode->nodeID;
    setNodeBuses (source, 1, numSourceOutputs);
    setNodeBuses (destination, 2, isOutput ? 0 : 2);

    auto& graph = processorGraph->graph;
    graph.addConnection ({ { source->nodeID, 0 }, { destination->nodeID, 0 } }, UpdateKind::sync);
    // With a single source output, channel 0 feeds both destination channels 0 and 1.
    graph.addConnection ({ { source->nodeID, numSourceOutputs > 1 ? 1 : 0 }, { destination->nodeID, 1 } }, UpdateKind::sync);
}

void TorvaneProcessorBase::setNodeBuses (const NodePtr& node, int numInputs, int numOutputs)
{
    auto* processor = node != nullptr ? node->getProcessor() : nullptr;
    if (processor == nullptr)
        return;

    // The request describes one bus each way; the framework indexes it by the module's own bus counts.
    if (processor->getBusCount (true) != 1 || processor->getBusCount (false) != 1)
    {
        juce::Logger::writeToLog ("Error: module " + processor->getName() + " does not have one bus each way, its layout is left alone");
        return;
    }

    juce::AudioProcessor::BusesLayout layout;
    // canonicalChannelSet(0) is the disabled set; jmax keeps a negative count from reaching it.
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (juce::jmax (0, numInputs)));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (juce::jmax (0, numOutputs)));

    // An unchanged layout is not requested again, so the module keeps its buffers.
    if (layout == processor->getBusesLayout())
        return;

    processor->setBusesLayout (layout);
}

// Same number of channels in and out: 1 in mono, otherwise the host's input count.
void TorvaneProcessorBase::setNodeBuses (const NodePtr& node)
{
    const auto channels = getIsMono() ? 1 : getKnownNumInputChannels();
    setNodeBuses (node, channels, channels);
}

void TorvaneProcessorBase::removeOutputConnections (const NodePtr& node)
{
    if (processorGraph == nullptr || node == nullptr)
        return;

    auto& graph = processorGraph->graph;
    // Only connections leaving the node are removed; connections into it stay.
    for (const auto& c : graph.getConnections())
        if (c.source.nodeID == node->nodeID)
            graph.removeConnection (c, UpdateKind::sync);
}

TorvaneProcessorBase::NodePtr TorvaneProcessorBase::getNode (int moduleId, int instance) const
{
    if (processorGraph == nullptr)
        return nullptr;

    // Takes the first node with both properties matching. A missing property reads as 0, so an
    // untagged node counts as instance 0 and as module id 0.
    for (auto* node : processorGraph->graph.getNodes())
        if ((int) node->properties.getWithDefault (Wrenfield::ProcessorGraph::factoryId, 0) == moduleId
            && (int) node->properties.getWithDefault (nodeInstanceId, 0) == instance)
            return node;
    return nullptr;
}

void TorvaneProcessorBase::placeNodeAfterOther (const NodePtr& node, const NodePtr& other)
{
    if (processorGraph == nullptr || node == nullptr || other == nullptr)
        return;

    auto& graph = processorGraph->graph;
    // Both passes use this snapshot taken before any change, so the second pass still sees other's
    // original destinations.
    const auto connections = graph.getConnections();

    for (const auto& c : connections)
    {
        if (c.source.nodeID != other->nodeID)
            continue;
        // First pass: each link leaving `other` is moved to end at `node`. Other → output on
        // channels 0 and 1 becomes other → node on 0 and 1.
        graph.removeConnection (c, UpdateKind::sync);
        graph.addConnection ({ { other->nodeID, c.source.channelIndex }, { node->nodeID, c.destination.channelIndex } }, UpdateKind::sync);
    }

    // Second pass: `node` takes over the old destinations on the same source channels, so the
    // example ends with node → output on 0 and 1.
    for (const auto& c : connections)
        if (c.source.nodeID == other->nodeID)
            graph.addConnection ({ { node->nodeID, c.source.channelIndex }, c.destination }, UpdateKind::sync);

    GraphPanelHelpers::distributeNodesVertically (graph);
}

//==============================================================================
// Channels, offline rendering, meters

void TorvaneProcessorBase::numChannelsChanged()
{
    // Off the message thread both of these leave their work to the message thread: the rewiring
    // as a chain request, "GuiState" to the channel-configuration timer.
    TarvikProcessorBase::numChannelsChanged();
    // The base class is told first, then the chain is rewired for the new counts.
    updateNodeChannelsAndConnections();
    if (mayTouchGuiStateHere())
        refreshChannelConfig();
}

void TorvaneProcessorBase::startMessageThreadWork()
{
    // The timer's start() records the current channel counts, so only counts announced after this
    // point are published by its ticks.
    markMessageThreadWorkStarted();
    channelConfigTimer.start();
    for (auto* meter : { &inputMeter, &outputMeter, &postGateMeter })
        meter->start();
}

void TorvaneProcessorBase::setNonRealtime (bool isNonRealtime) noexcept
{
    // The base value is set first, because refreshUltraQualityMode reads isNonRealtime to choose
    // the models.
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    if (ampProcessor != nullptr)
        ampProcessor->setNonRealtime (isNonRealtime);
    refreshUltraQualityMode();
}

void TorvaneProcessorBase::setDecayTimeOnMeters (float decayTimeMs)
{
    // The post-gate meter is left out, so it keeps the 50 ms set at construction.
    inputMeter.setDecayTime (decayTimeMs);
    outputMeter.setDecayTime (decayTimeMs);
}

float TorvaneProcessorBase::readGuiStateFloat (const juce::Identifier& key) const
{
    // A key not in "GuiState" reads as 0.
    return (float) guiState.getProperty (key, 0.0f);
}

GuiStateListener::UpdateFunctions TorvaneProcessorBase::createGuiStateUpdateFunctions()
{
    // Writes through the host-visible parameter, so the host is told about every bypass change
    // made from "GuiState".
    const auto setBypass = [] (TarvikProcessorModuleBase* module, bool bypassed)
    {
        if (module != nullptr && module->bypassParameter != nullptr)
            module->bypassParameter->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
    };

    GuiStateListener::UpdateFunctions functions;

    // The reactions capture `this` and read the module pointers at call time, so a reaction that
    // fires before the graph exists does nothing.
    functions[ampDspBypassId] = [this, setBypass] (const juce::var& v) { setBypass (ampProcessor, (bool) v); };
    functions[vexaBypassId] = [this, setBypass] (const juce::var& v) { setBypass (vexaProcessor, (bool) v); };
    functions[juce::Identifier (channelConfigPropertyId)] = [this] (const juce::var&) { updateNodeChannelsAndConnections(); };
    functions[meterDecayTimeId] = [this] (const juce::var& v) { setDecayTimeOnMeters ((float) v); };

    // The clipper's input and output are set together, so each reaction reads the other value back
    // from "GuiState". A missing partner key reads as 0.
    functions[TorvaneAmpModule::ampClipperInId] = [this] (const juce::var& v)
    {
        if (ampProcessor != nullptr)
            ampProcessor->setClipperIOParams ((float) v, readGuiStateFloat (TorvaneAmpModule::ampClipperOutId));
    };
    functions[TorvaneAmpModule::ampClipperOutId] = [this] (const juce::var& v)
    {
        if (ampProcessor != nullptr)
            ampProcessor->setClipperIOParams (readGuiStateFloat (TorvaneAmpModule::ampClipperInId), (float) v);
    };
    functions[TorvaneAmpModule::ampDspOutId] = [this] (const juce::var& v)
    {
        if (ampProcessor != nullptr)
            ampProcessor->setGainParameters (0.0f, (float) v);
    };
    functions[TorvaneCabModule::convolutionOutId] = [this] (const juce::var& v)
    {
        if (cabProcessor != nullptr)
            cabProcessor->setTrimDB ((float) v);
    };
    functions[TorvaneVexaModule::vexaAmountId] = [this] (const juce::var& v)
    {
        if (vexaProcessor != nullptr)
            vexaProcessor->setAmount ((float) v);
    };
    // Drive and output boost are paired in the same way as the clipper values.
    functions[TorvaneVexaModule::vexaDriveId] = [this] (const juce::var& v)
    {
        if (vexaProcessor != nullptr)
            vexaProcessor->setTrimDB ((float) v, readGuiStateFloat (TorvaneVexaModule::vexaOutBoostId));
    };
    functions[TorvaneVexaModule::vexaOutBoostId] = [this] (const juce::var& v)
    {
        if (vexaProcessor != nullptr)
            vexaProcessor->setTrimDB (readGuiStateFloat (TorvaneVexaModule::vexaDriveId), (float) v);
    };

    return functions;
}

void TorvaneProcessorBase::ChannelConfigTimerCallback::start()
{
    lastNumInputs = processor.getKnownNumInputChannels();
    lastNumOutputs = processor.getKnownNumOutputChannels();
    // Ticks 30 times a second on the message thread.
    startTimerHz (30);
}

void TorvaneProcessorBase::ChannelConfigTimerCallback::timerCallback()
{
    const auto config = (int) processor.getChannelConfig();
    const auto numInputs = processor.getKnownNumInputChannels();
    const auto numOutputs = processor.getKnownNumOutputChannels();

    // Counts changed off the message thread are published here, where "GuiState" may be written.
    if (numInputs != lastNumInputs || numOutputs != lastNumOutputs)
    {
        processor.publishChannelCounts();
        lastNumInputs = numInputs;
        lastNumOutputs = numOutputs;
    }

    // A changed configuration rewires and logs. Without a change, a rewiring that earlier found a
    // block running is retried. lastChannelConfig starts at Mono, so a different starting
    // configuration rewires on the first tick.
    if (config != lastChannelConfig)
    {
        juce::Logger::writeToLog ("Channel config changed to " + getChannelConfigDisplayString ((ChannelConfig) config));
        processor.updateNodeChannelsAndConnections();
        lastChannelConfig = config;
    }
    else if (processor.isRewirePending())
    {
        processor.updateNodeChannelsAndConnections();
    }
}

//==============================================================================
// Editor services

TarvikAudio::UILoading::UILoader& TorvaneProcessorBase::getUILoader()
{
    // call_once initialises exactly once even if two threads ask together; every later call
    // returns the same loader.
    std::call_once (uiLoaderOnceFlag, [this] { initializeUILoader(); });
    return *uiLoader;
}

void TorvaneProcessorBase::initializeUILoader()
{
    using namespace TarvikAudio::UILoading;

    // A loader left from before refers to the image loader about to be replaced.
    uiLoader.reset();
    imageLoader = std::make_unique<BinaryAssetImageLoader> (
        BinaryData::namedResourceList,
        BinaryData::namedResourceListSize,
        [] (const char* name, int& size) { return BinaryData::getNamedResource (name, size); },
        [] (const char* name) { return BinaryData::getNamedResourceOriginalFilename (name); });

    // The root component is a processor member, so the loaded interface outlives any editor that
    // shows it.
    uiLoader = std::make_unique<UILoader> (uiRootComponent, *imageLoader);
    // The factories are registered before loadUI, so they are in the registry when "metadata.xml"
    // is read.
    registerGUIFactories();
    uiLoader->loadUI ("metadata.xml");
}

void TorvaneProcessorBase::registerGUIFactories()
{
    auto& registry = uiLoader->getFactoryRegistry();
    // Each factory is registered under a type name and a "raster" style.
    registry.registerFactory<TwoPositionSwitchKnobFactory> ("SWITCH", "raster");
    registry.registerFactory<TarvikAudio::UILoading::SwitchFactory> ("TOGGLE", "raster");
    registry.registerFactory<LampFactory> ("LAMP", "raster");
}

void TorvaneProcessorBase::clearMeterClipFlags() noexcept
{
    // exchange writes false to every flag of all three meters without a lock, so this may run on
    // any thread.
    for (auto* meter : { &inputMeter, &outputMeter, &postGateMeter })
        for (auto& flag : meter->clipped)
            flag.exchange (false);
}

juce::String TorvaneProcessorBase::getCustomIRPath() const
{
    // The path is copied while the lock is held, so a concurrent setCustomIRPath never hands out a
    // half-written string.
    const juce::ScopedLock lock (customIrLock);
    return customIrPath;
}

void TorvaneProcessorBase::resetNeedsToDisplayCustomIrError()
{
    // Clears all three error flags, so the editor has no custom impulse response error left to
    // show.
    customIrOpenError.store (false);
    customIrReadError.store (false);
    customIrTooLongError.store (false);
}
