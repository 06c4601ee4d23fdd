#pragma once

/** How one embedded model enters the model manager. */
struct ModelRegistration
{
    using FactoryRegistrar = std::function<void (TarvikAudio::ModelsManager&, const juce::Identifier&)>;
    using JsonRegistrar = std::function<juce::Result (TarvikAudio::ModelsManager&, const juce::Identifier&, const char*, int)>;

    juce::Identifier id;
    const char* data = nullptr;
    int size = 0;
    FactoryRegistrar registerFactory;
    JsonRegistrar registerJson;

    template <typename EngineType>
    static ModelRegistration create (juce::Identifier id, const char* data, int size)
    {
        ModelRegistration r;
        r.id = id;
        r.data = data;
        r.size = size;
        r.registerFactory = [] (TarvikAudio::ModelsManager& manager, const juce::Identifier& modelId)
        {
            manager.registerFactoryForType<EngineType> (modelId);
        };
        r.registerJson = [] (TarvikAudio::ModelsManager& manager, const juce::Identifier& modelId, const char* bytes, int numBytes)
        {
            return manager.registerJsonForType<EngineType> (modelId, bytes, (size_t) juce::jmax (0, numBytes));
        };
        return r;
    }
};

/** What an amp module plays: its models and their records, the rates, and which model is wanted now.

    The selector, knob, fast-model flag and trims are written by the processor and the module's
    setters on other threads and read by the audio thread every block, hence atomics.
*/
class TorvaneConfigBase
{
public:
    using ModelStateMap = std::unordered_map<TarvikAudio::ModelsManager::ModelContainer*, std::unique_ptr<AmpModelState>>;

    virtual ~TorvaneConfigBase() = default;

    /** The model to play now. Called on the audio thread every block. */
    virtual juce::Identifier getCurrentModelId() const = 0;

    template <typename EngineType>
    TorvaneConfigBase& addModel (juce::Identifier id, const char* data, int size)
    {
        registrations.push_back (ModelRegistration::create<EngineType> (id, data, size));
        return *this;
    }

    /** One state per parameter record, keyed by the model's container (null when it has none).
        A state whose key is already taken is discarded.
    */
    void setupModelStates (TarvikAudio::ModelsManager& manager, ModelStateMap& modelStates) const;

    double hostSampleRate = 44100.0;
    double modelSampleRate = 96000.0;
    std::atomic<bool> useFastModels { false };
    std::atomic<float> knobValue { 0.0f };
    std::atomic<int> modelSelector { 0 };
    std::atomic<float> clipperInputDb { 0.0f };
    std::atomic<float> clipperOutputDb { -1.0f };
    std::atomic<float> dspOutputDb { -0.5f };
    std::vector<ModelRegistration> registrations;
    std::map<juce::Identifier, AmpModelState::Params, TarvikAudio::IdentifierTextLess> modelParams;
};
