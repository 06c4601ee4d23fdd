#pragma once

/** The module "Amp": trims and a soft clipper at the host rate, then one of the configuration's
    neural models at the model rate with its own gains and equalisers, crossfading for 5 ms
    whenever the wanted model changes, and back to the host rate.

    Every model of the configuration is built and warmed in prepareToPlay, so a change of model
    never loads anything on the audio thread.

    Thread: construction and the setters on the message thread; prepareToPlay, reset and
    releaseResources where the module graph prepares its nodes (the message thread), never
    during a block; prepareModelsAhead on the host's preparing thread, never during a block nor
    while the module is prepared elsewhere; processBlock on the audio thread. No locks; the
    configuration's live fields are atomics.
*/
class AmpProcessor : public TarvikProcessorModuleBase
{
public:
    inline static const juce::Identifier ampClipperInId { "ampClipperIn" };
    inline static const juce::Identifier ampClipperOutId { "ampClipperOut" };
    inline static const juce::Identifier ampDspOutId { "ampDspOut" };

    using ModelContainer = TarvikAudio::ModelsManager::ModelContainer;
    using Resampler = TarvikAudio::AudioResampler<8, 32, 8, false>;

    AmpProcessor (SkipGate<float>& skipGate, std::unique_ptr<TorvaneConfigBase> config);
    ~AmpProcessor() override;

    void prepareModule (double sampleRate, int maximumBlockSize) override;
    /** Builds and warms every model for a host rate and block size now, on the calling thread, so
        that the module's next preparation for them only resets. The building and warming are the
        costly part of a preparation: a host's preparing thread does them while the host waits for
        the plug-in anyway. */
    void prepareModelsAhead (double sampleRate, int maximumBlockSize);
    void releaseModule() override;
    using TarvikProcessorModuleBase::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;
    void setNonRealtime (bool isNonRealtime) noexcept override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Stores the gain knob (0..1); with resetState, jumps the current model's state to it. */
    void setDelvinParam (float knobValue, bool resetState);
    void setClipperIOParams (float inputDb, float outputDb);
    /** The first argument is not used; outputDb trims every model chain's output. */
    void setGainParameters (float unused, float outputDb);

    /** The owned configuration (null only for a module built without one, which passes audio through). */
    TorvaneConfigBase* getConfig() noexcept { return config.get(); }
    const TorvaneConfigBase* getConfig() const noexcept { return config.get(); }

    juce::ValueTree getModuleTree() const { return moduleTree; }
    TarvikAudio::ModelsManager& getModelsManager() noexcept { return modelsManager; }
    const Resampler& getResampler() const noexcept { return resampler; }

    /** The state of the model registered under id (also for a model without container: the null key). */
    AmpModelState* getModelState (const juce::Identifier& id) noexcept;

    /** Model that plays now, and whether a crossfade runs. */
    juce::Identifier getPlayingModelId() noexcept { return modelsManager.getCrossfader().currentId; }
    bool isCrossfading() noexcept { return modelsManager.getCrossfader().isCrossfading; }

private:
    void setDefaultDevValues();
    void processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, int numChannels);
    /** Runs one model's chain over block in place. lastBeforeDown: the block goes straight to the
        conversion down (no crossfade mix follows). Returns true when the chain has also run the
        conversion's anti-aliasing filter. */
    bool runEngineChain (ModelContainer* container, AmpModelState* state, juce::dsp::AudioBlock<float>& block,
                         bool lastBeforeDown) noexcept;
    AmpModelState* findState (ModelContainer* container) noexcept;

    struct CachedModel
    {
        juce::Identifier id;
        ModelContainer* container = nullptr;
        AmpModelState* state = nullptr;
        juce::uint32 preparation = 0;
    };
    // The container and state of id, remembered in one of two slots (0: playing model, 1: incoming
    // one): a block would otherwise search the container map by identifier text every time.
    CachedModel lookUp (const juce::Identifier& id, int slot) noexcept;
    // Containers can be rebuilt or dropped by a preparation; the slots are emptied then (and a slot
    // filled before the models manager's last preparation is looked up again).
    void forgetCachedModels() noexcept;
    void reportMissingModel();
    // Builds and warms every model for the model-rate spec unless they already serve it; a
    // failure is logged.
    void buildAndWarmModels (const juce::dsp::ProcessSpec& modelSpec);

    static float decibelsToGain (float db) noexcept { return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f; }

    TarvikAudio::ModelsManager modelsManager;
    TorvaneConfigBase::ModelStateMap modelStates;
    TarvikAudio::ModelsManager::CooldownThreadPool cooldownPool;
    std::unique_ptr<TorvaneConfigBase> config;
    Resampler resampler;
    using SoftClipper = chowdsp::SoftClipper<15, float>;
    // The anti-aliasing filter's order 8 designs four second-order sections.
    static constexpr int antiAliasingSections = 4;
    std::array<CachedModel, 2> cachedModels;
    SkipGate<float>& skipGate;
    std::atomic<bool> nonRealtime { false };
    juce::AudioBuffer<float> incomingModelBuffer;

    int preparedBlockSize = 0;
    // The model-rate spec the models were last built and warmed for (none: 0 channels).
    juce::dsp::ProcessSpec builtModelSpec { 0.0, 0, 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpProcessor)
};
