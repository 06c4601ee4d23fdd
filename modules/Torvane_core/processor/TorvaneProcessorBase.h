#pragma once

// The product family's processor base: everything a product shares between the maker's base and the
// product processor. It owns the parameter state, the module graph with its chain (input, amp, cabinet,
// speaker dynamics, output), the gate, the silence detector, three meters, the user impulse response,
// the "GuiState" reactions and the interface loader. Abstract: the product supplies the editor.
//
// Sources by concern:
//   TorvaneProcessorBase.cpp        construction, defaults, module map and graph wiring, listeners,
//                                   channel-configuration timer, interface loader, teardown
//   TorvaneProcessorBase_Audio.cpp  preparation, the audio block, release
//   TorvaneProcessorBase_State.cpp  host state
class TorvaneProcessorBase : public TarvikProcessorBase,
                             public juce::AudioProcessorValueTreeState::Listener,
                             public juce::AudioProcessorParameter::Listener
{
public:
    // "GuiState" keys of the family, and the node property that tells apart nodes of one module id.
    inline static const juce::Identifier crossOver1Id { "crossOver1" };
    inline static const juce::Identifier crossOver2Id { "crossOver2" };
    inline static const juce::Identifier ampDspBypassId { "ampDspBypass" };
    inline static const juce::Identifier vexaBypassId { "vexaBypass" };
    inline static const juce::Identifier showReferenceImageId { "showReferenceImage" };
    inline static const juce::Identifier inputPeakLId { "inputPeakL" };
    inline static const juce::Identifier inputPeakRId { "inputPeakR" };
    inline static const juce::Identifier outputPeakLId { "outputPeakL" };
    inline static const juce::Identifier outputPeakRId { "outputPeakR" };
    inline static const juce::Identifier postGatePeakLId { "postGatePeakL" };
    inline static const juce::Identifier postGatePeakRId { "postGatePeakR" };
    inline static const juce::Identifier meterDecayTimeId { "meterDecayTime" };
    inline static const juce::Identifier nodeInstanceId { "nodeInstanceId" };

    // Module ids of the family's module map.
    enum ModuleId
    {
        graphInputModuleId = 0,
        graphOutputModuleId = 1,
        ampModuleId = 2,
        vexaModuleId = 3,
        simpleEqModuleId = 4,
        cabModuleId = 5
    };

    using ModuleMap = Wrenfield::ModuleFactory::ModuleMap;
    using NodePtr = juce::AudioProcessorGraph::Node::Ptr;

    // Takes over the factory (built from the product's module map) and the parameter layout.
    TorvaneProcessorBase (std::unique_ptr<Wrenfield::ModuleFactory> factory,
                          juce::AudioProcessorValueTreeState::ParameterLayout layout);
    ~TorvaneProcessorBase() override;

    //==============================================================================
    // Parameters
    ParameterList getParameters() override { return createFamilyParameters(); }
    static ParameterList createFamilyParameters();
    // The processor registers its value-tree-state listeners in initializeModules instead.
    void addParameterListeners() override {}
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return valueTreeState; }

    // "Amp-Gain" -> the amp's knob, "DSP-Quality" -> the fast-model rule. On the changing thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // Family default: "Channel" alone chooses the model. On the changing thread.
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    //==============================================================================
    // Audio road (TorvaneProcessorBase_Audio.cpp)
    //
    // The module chain is prepared, released and rewired on the message thread only, where the
    // framework's graph prepares its nodes too; a call from another thread (a host preparing on
    // its own thread) hands the work over and returns. Every such request raises a generation
    // number, and the audio block runs the chain only when the message thread has completed the
    // latest one: until then the chain outputs silence, as a chain that was never prepared does.
    // The amp's models, the costly part, are built and warmed by prepareToPlay itself, so the
    // message thread's part takes moments. In real time the audio block never waits for it; in an
    // offline render it waits (at most five seconds), or on the message thread does the
    // work at once, so that a bounce sounds from its first block.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    // True when the message thread has carried out every preparation, release and rewiring asked
    // for so far; the audio block runs the module chain only then. Any thread.
    bool isChainReady() const noexcept;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    // While the host bypasses the plug-in: only the latency delay line runs.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    // Power fade: mixes the dry host buffer and the processed signal into hostBuffer.
    void crossFadeBuffers (juce::AudioBuffer<float>& hostBuffer, juce::AudioBuffer<float>& processed, bool powerOff);
    // Reports calculateTorvaneLatency() and sets the latency delay line to it.
    void setTorvaneLatency();
    // Soft (0) or Hard (any other value) gate settings.
    void setGateMode (TarvikAudio::Core::Params::GateMode mode);

    //==============================================================================
    // Host state (TorvaneProcessorBase_State.cpp)
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    virtual void getChildClassStateInformation (juce::MemoryBlock&) {}
    virtual void setChildClassStateInformation (const void*, int) {}
    // Converts a block of the older layout into a "TorvaneState" element; null when it holds no XML.
    virtual std::unique_ptr<juce::XmlElement> setLegacyStateInformation (const void* data, int sizeInBytes);
    // Hands the saved module states of a "FILTERGRAPH" element to the live nodes of the same ids.
    void loadGraphState (juce::XmlElement& graphXml);

    //==============================================================================
    // Hooks of the family, in slot order after the state hooks.
    virtual int calculateTorvaneLatency();
    virtual void loadDefaultModulesSettings() {}
    // Rewires the chain for the current channel facts. Safe from any thread outside the audio
    // callback. On the message thread, while a block is running it does nothing and leaves the
    // work to the next tick of the channel-configuration timer; from another thread it hands the
    // rewiring to the message thread, and the chain rests until it is done.
    virtual void updateNodeChannelsAndConnections();
    // Hands the stored settings to the modules; runs at construction and after every state load.
    virtual void initializeModules();
    virtual void registerGUIFactories();
    virtual ModuleMap getModuleConstructors() { return createFamilyModuleMap (this); }
    // The family's map; reads nothing of `owner` until a module is created.
    static ModuleMap createFamilyModuleMap (TorvaneProcessorBase* owner);

    //==============================================================================
    // Channel handling and offline rendering
    void numChannelsChanged() override;
    void setNonRealtime (bool isNonRealtime) noexcept override;
    // useFastModels <- the fast-model rule; returns it.
    bool refreshUltraQualityMode();
    // True exactly when DSP quality is "Normal" and the host renders in real time.
    bool shouldUseFastModels();
    void setDecayTimeOnMeters (float decayTimeMs);

    //==============================================================================
    // Module graph
    NodePtr createModule (int moduleId, int instance);
    void initializeGraph();
    void connectNodes (const NodePtr& source, const NodePtr& destination, bool stereo);
    void connectNodesMonoToStereo (const NodePtr& source, const NodePtr& destination, int numSourceOutputs);
    // One input bus and one output bus of the canonical sets (0 channels: disabled). A request
    // that changes nothing is not made, so the module keeps its buffers.
    static void setNodeBuses (const NodePtr& node, int numInputs, int numOutputs);
    void setNodeBuses (const NodePtr& node);
    void removeOutputConnections (const NodePtr& node);
    NodePtr getNode (int moduleId, int instance) const;
    void placeNodeAfterOther (const NodePtr& node, const NodePtr& other);

    Wrenfield::ProcessorGraph* getProcessorGraph() noexcept { return processorGraph.get(); }
    Wrenfield::ModuleFactory& getModuleFactory() noexcept { return *moduleFactory; }
    TorvaneAmpModule* getAmpProcessor() noexcept { return ampProcessor; }
    TorvaneCabModule* getCabProcessor() noexcept { return cabProcessor; }
    TorvaneVexaModule* getVexaProcessor() noexcept { return vexaProcessor; }
    // The silence detector; the amp module reads it directly.
    SkipGate<float>& getSkipGate() noexcept { return skipGate; }
    // The amp's configuration, null while the amp has none.
    TorvaneAmpConfig* getAmpConfig() noexcept;

    //==============================================================================
    // Editor services
    TarvikAudio::UILoading::UILoader& getUILoader();
    juce::String getCustomIRPath() const;
    void resetNeedsToDisplayCustomIrError();
    // Loads a user impulse response and selects it; on failure raises one error flag and keeps
    // everything as it was. On the caller's thread (message thread or a state load).
    bool setCustomIRPath (juce::StringRef path);

    juce::Component uiRootComponent;
    // The editor's width: written by the editor's layout passes, read and written by host-state
    // calls on the host's threads.
    std::atomic<int> uiWidth { 903 };
    std::atomic<int> cabIrValue { 0 };
    std::atomic<bool> inputClipL { false }, inputClipR { false }, outputClipL { false }, outputClipR { false }, postGateClip { false };
    std::atomic<bool> customIrOpenError { false }, customIrReadError { false }, customIrTooLongError { false };
    // Called near the end of every host-state load, on the loading thread; the editor installs its
    // own while it exists. Replacing it waits for a call in progress, so an editor that has put
    // back a function of its own is never called again.
    ta::ThreadSafeCallback onSetStateUpdate { [] {} };
    // Clears the input, output and post-gate meters' own clip flags. Any thread.
    void clearMeterClipFlags() noexcept;

    //==============================================================================
    // The message-thread timer that rewires the graph when the channel configuration changes
    // without anyone telling the processor, and retries a rewiring that found a block running.
    class ChannelConfigTimerCallback : public juce::Timer
    {
    public:
        explicit ChannelConfigTimerCallback (TorvaneProcessorBase& processorToUse) : processor (processorToUse) {}
        // Channel counts announced from here on off the message thread are published by the ticks.
        void start();
        void timerCallback() override;
        int getLastChannelConfig() const noexcept { return lastChannelConfig; }

    private:
        TorvaneProcessorBase& processor;
        int lastChannelConfig = Mono;
        int lastNumInputs = -1, lastNumOutputs = -1;
    };

protected:
    // Starts the message-thread timers (channel configuration, meters). The most derived processor
    // calls it last in its constructor: a host may build the processor on a thread of its own while
    // the plug-in's message thread already runs, and a tick must not meet a half-built processor.
    void startMessageThreadWork();
    void setDefaultUltraQualitySetting();
    void setGateDefaultSettings();
    void initializeUILoader();
    bool isRewirePending() const noexcept { return rewirePending.load(); }

    //==============================================================================
    // Parameters
    juce::AudioProcessorValueTreeState valueTreeState;

    //==============================================================================
    // Meters and clip flags (flags above); the meters publish into "GuiState" at 60 Hz
    ta::TreeConnectedLevelMeterProcessor<2> inputMeter { false, 60.0f, false };
    ta::TreeConnectedLevelMeterProcessor<2> outputMeter { false, 60.0f, false };
    ta::TreeConnectedLevelMeterProcessor<2> postGateMeter { true, 60.0f, false };

    // Audio thread: the input gate's analysis of the first numGatedChannels channels and, while it
    // closes, its gain on them (the gate's settings are brought up to date by the block before).
    void runGate (juce::AudioBuffer<float>& work, int numGatedChannels, int numSamples) noexcept;

    //==============================================================================
    // Tempo and silence detection
    std::atomic<double> bpm { 120.0 };
    SkipGate<float> skipGate;
    // The silence detector's latest decision; the cabinet and speaker-dynamics modules watch it.
    std::atomic<bool> silenceSkipFlag { false };

    //==============================================================================
    // User impulse response. customIrLock guards the four fields below it; never taken on the
    // audio thread.
    juce::String customIrPath;
    juce::AudioFormatManager formatManager;
    juce::AudioBuffer<float> customIrBuffer;
    double customIrSampleRate = 0.0;
    mutable juce::CriticalSection customIrLock;

    //==============================================================================
    // Audio-block buffers and the noise gate
    CendraBuffer workBuffer, crossFadeBuffer, metronomeBuffer;
    AdaptiveGate<float> gate;
    float gateHysteresisDb = 7.0f;

    //==============================================================================
    // Module graph. The factory is declared first so that the graph, which refers to it, goes first.
    std::unique_ptr<Wrenfield::ModuleFactory> moduleFactory;
    std::unique_ptr<Wrenfield::ProcessorGraph> processorGraph;
    TorvaneAmpModule* ampProcessor = nullptr;
    TorvaneCabModule* cabProcessor = nullptr;
    TorvaneVexaModule* vexaProcessor = nullptr;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> bypassDelayLine { 100 };
    NodePtr inputNode, outputNode, ampNode, cabNode, vexaNode;

    //==============================================================================
    // Interface loader, created on the first editor request
    std::unique_ptr<TarvikAudio::UILoading::BinaryAssetImageLoader> imageLoader;
    std::unique_ptr<TarvikAudio::UILoading::UILoader> uiLoader;
    std::once_flag uiLoaderOnceFlag;

    //==============================================================================
    // Power fade, parameter pointers and the values the audio block remembers
    // Runs on the audio thread: the line is made when the program loads, so logging it allocates nothing.
    static const juce::String pluginWasBypassedLine;
    std::function<void()> onPluginWasBypassed = [] { juce::Logger::writeToLog (pluginWasBypassedLine); };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fadeOutRamp { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fadeInRamp { 1.0f };
    std::atomic<float>* powerParameter = nullptr;
    std::atomic<float>* ampGainParameter = nullptr;
    juce::AudioParameterChoice* channelParameter = nullptr;
    std::atomic<float>* gateEnableParameter = nullptr;
    std::atomic<float>* gateModeParameter = nullptr;
    std::atomic<float>* gateThresholdParameter = nullptr;
    std::atomic<float>* inputGainParameter = nullptr;
    std::atomic<float>* outputGainParameter = nullptr;
    float lastGateThresholdDb = -130.0f;
    int lastGateMode = 0;
    float lastInputGainDb = -100.0f;
    float lastOutputGainDb = -100.0f;
    std::atomic<int> lastCabIrValue { 0 };

    //==============================================================================
    // "GuiState" reactions and the channel-configuration timer; declared last so that they stop
    // before anything they reach is destroyed.
    GuiStateListener::UpdateFunctions guiStateUpdateFunctions { createGuiStateUpdateFunctions() };
    GuiStateListener guiStateListener { guiState, guiStateUpdateFunctions };
    // Set when a rewiring found the audio callback busy; the timer retries it.
    std::atomic<bool> rewirePending { false };
    // Held while the message thread rewires the graph and while a host thread writes the graph's
    // wiring into the state, so the host never reads the connections half rewired. Never taken on
    // the audio thread.
    juce::CriticalSection graphWiringLock;
    ChannelConfigTimerCallback channelConfigTimer { *this };

    //==============================================================================
    // Work on the module chain asked for by other threads, carried out on the message thread.
    struct ChainRequest
    {
        bool settingsChanged = false; // a preparation or release is waiting
        bool play = false;            // prepared (true) or released
        double sampleRate = 0.0;
        int blockSize = 0;
        bool rewire = false;          // a rewiring is waiting
    };

    class ChainPreparer : public juce::AsyncUpdater
    {
    public:
        explicit ChainPreparer (TorvaneProcessorBase& processorToUse) : processor (processorToUse) {}
        ~ChainPreparer() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { processor.carryOutChainRequest(); }

    private:
        TorvaneProcessorBase& processor;
    };

    // Records the work and raises the requested generation; on the message thread the work is
    // done at once, from any other the message thread is asked to do it.
    void requestChainWork (const ChainRequest& work);
    // Message thread: does whatever is waiting and, when it all succeeded, marks its generation
    // completed. Nothing thrown escapes; a failure leaves the chain released and silent until the
    // next request succeeds.
    void carryOutChainRequest() noexcept;

    // Offline block that finds the chain unprepared: carries the work out on the message thread,
    // waits for it (bounded) elsewhere. True when the chain may run.
    bool finishChainForOfflineBlock();

    // How long an offline block waits for the message thread at most (tests shorten it).
    std::atomic<int> offlineChainWaitMs { 5000 };
    std::mutex chainRequestLock;      // guards chainRequest; never taken on the audio thread
    // Held while chain work is carried out and while prepareToPlay builds the amp's models, so
    // the two never prepare the amp at once. Never taken on the audio thread in real time.
    std::mutex chainWorkLock;
    // Signalled whenever a generation is completed; an offline block waits on it.
    juce::WaitableEvent chainCompletedEvent;
    // The generation an offline block gave up waiting for.
    std::atomic<juce::uint32> offlineWaitGivenUpFor { 0 };
    ChainRequest chainRequest;
    std::atomic<juce::uint32> chainRequested { 0 }, chainCompleted { 0 };
    // The chain's rate and block size as last prepared; message thread (and construction) only.
    double chainSampleRate = 0.0;
    int chainBlockSize = 0;
    // Declared last: destroyed first, so no chain work starts while the rest goes.
    ChainPreparer chainPreparer { *this };

private:
    GuiStateListener::UpdateFunctions createGuiStateUpdateFunctions();
    void rewireChain();

    // One stretch of at most the prepared block size of the audio block (TorvaneProcessorBase_Audio.cpp).
    struct BlockFacts;
    void processStretch (juce::AudioBuffer<float>& hostBuffer, juce::MidiBuffer& midi, const BlockFacts& facts, int offset);
    void runBypassDelay (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs);
    int bypassDelayChannels = 0; // channels the latency delay line was prepared for
    float readGuiStateFloat (const juce::Identifier& key) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvaneProcessorBase)
};
