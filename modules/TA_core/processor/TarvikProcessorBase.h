#pragma once

// The maker's base of every plug-in processor: buses, channel configuration and mono-input mode,
// the "GuiState" tree, the DSP-quality switch, the practice-tool engines and the installed logger.
// Derived classes provide preparation, the audio block, the editor and the host state.
class TarvikProcessorBase : public juce::AudioProcessor,
                            private juce::ValueTree::Listener
{
public:
    enum ChannelConfig
    {
        Mono = 0,
        Stereo = 1,
        MonoToStereo = 2
    };

    inline static const juce::ParameterID DspQualityParamId { "DSP-Quality", 3 };
    inline static const juce::Identifier numInputChannelsId { "numInputChannels" };
    inline static const juce::Identifier numOutputChannelsId { "numOutputChannels" };
    inline static const juce::Identifier monoInputModeId { "monoInputMode" };
    inline static const juce::String channelConfigPropertyId { "channelConfig" };

    // `parameterState` belongs to the derived class and is only stored here.
    explicit TarvikProcessorBase (juce::AudioProcessorValueTreeState& parameterState);
    ~TarvikProcessorBase() override;

    // Fixed answers to the host.
    const juce::String getName() const override { return "Torvane - KRV 450"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // VST3 hosts list programs by name, and an unnamed program fails validation.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void releaseResources() override {}
    bool hasEditor() const override { return true; }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    // The rule isBusesLayoutSupported applies, for any wrapper and host.
    static bool isLayoutSupportedIn (const BusesLayout& layouts, WrapperType wrapper, ta::HostRules::HostType host) noexcept;
    void numChannelsChanged() override;

    // The main channel counts as last announced through numChannelsChanged. A host may change the
    // bus layout on its own thread at any time, so other threads read these copies.
    int getKnownNumInputChannels() const noexcept { return knownNumInputs.load(); }
    int getKnownNumOutputChannels() const noexcept { return knownNumOutputs.load(); }
    // Writes the channel counts and the channel configuration into "GuiState".
    void publishChannelCounts();

    // Channel configuration and mono mode.
    ChannelConfig getChannelConfig() const;
    static juce::String getChannelConfigDisplayString (ChannelConfig config);
    static ChannelConfig channelConfigFor (int numInputs, int numOutputs, bool monoInputMode) noexcept;
    void refreshChannelConfig();
    bool getIsMono() const;
    void setMonoOn (bool shouldBeMono);
    void setDefaultStereoSetting();

    // DSP quality.
    bool getIsUltraQualityOn();
    void setUltraQualityOn (bool shouldBeOn);

    void setupSpec (double sampleRate, juce::uint32 maximumBlockSize, juce::uint32 numChannels);
    int getMaxChannels() const;

    float getParameterFloat (juce::StringRef id) const;
    bool getParameterBool (juce::StringRef id) const;
    juce::String getParameterChoiceName (juce::StringRef id) const;

    // Hooks added by this class, in slot order. The framework's const getParameters() (the host's
    // parameter list) stays visible beside the non-const list builder.
    using juce::AudioProcessor::getParameters;
    virtual ParameterList getParameters() { return createMakerParameters(); }
    // Reads no member state, so a product can build its layout before its bases exist.
    static ParameterList createMakerParameters();
    virtual void addParameterListeners() {}
    virtual int calculateLatency() { return 0; }
    virtual juce::AudioProcessor::BusesProperties createBusLayout();

    // The maker's own latency line; products of this family use their own.
    void prepareLatencyDelay (double sampleRate, juce::uint32 blockSize);
    void updateLatencyDelay();
    void updateLatencyDelayIfNeeded();
    void processWithLatencyDelay (juce::dsp::AudioBlock<float>& block);

    // Preset-manager hooks.
    void initializeStateAndPresetManager (StateAndPresetManager* manager);
    void flipSectionState (int index);

    juce::ValueTree& getGuiState() noexcept { return guiState; }
    Tuner& getTuner() noexcept { return tuner; }
    Recorder& getRecorder() noexcept { return recorder; }
    Metronome& getMetronome() noexcept { return metronome; }
    ta::Logger& getLogger() noexcept { return logger; }
    WebsiteNewsGetter& getWebsiteNewsGetter() noexcept { return websiteNewsGetter; }

protected:
    static BusesProperties createDefaultBusLayout();

    juce::AudioProcessorValueTreeState& parameterState;
    Recorder recorder;
    Metronome metronome;
    Tuner tuner;
    WebsiteNewsGetter websiteNewsGetter;
    StateAndPresetManager* stateAndPresetManager = nullptr;
    juce::UndoManager undoManager { 30000, 30 };
    juce::ValueTree guiState { "GuiState" };
    int currentlyChosenSection = 1;
    std::array<std::atomic<bool>, 5> sectionStates { true, true, true, true, true };
    juce::dsp::ProcessSpec processSpec { 44100.0, 128, 2 };
    juce::AudioParameterChoice* dspQualityParam = nullptr;
    std::atomic<bool> presetStateLoadStarted { false };
    std::atomic<bool> presetStateLoadFinished { false };
    bool proToolsFirstLoadValue = true;
    std::array<CendraBuffer, 2> presetIrBuffers;
    std::array<CendraBuffer*, 2> presetIrBufferPointers { &presetIrBuffers[0], &presetIrBuffers[1] };
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> latencyDelay;
    ta::Logger logger;

    // "GuiState" belongs to the message thread once the processor's message-thread timers run; until
    // then (while the processor is built) the building thread may write it too.
    bool mayTouchGuiStateHere() const;
    void markMessageThreadWorkStarted() noexcept { messageThreadWorkStarted.store (true); }

private:
    std::atomic<int> knownNumInputs { 0 }, knownNumOutputs { 0 };
    std::atomic<bool> messageThreadWorkStarted { false };

    // "monoInputMode" is read on the audio thread while the message thread may write the tree:
    // the tree stays the place of record, this mirror is what the audio thread reads.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    std::atomic<bool> monoInputModeMirror { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvikProcessorBase)
};
