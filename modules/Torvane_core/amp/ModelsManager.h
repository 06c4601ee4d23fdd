#pragma once

namespace TarvikAudio
{

/** Activations of the LSTM engines: the product's fast tanh and a rational sigmoid. */
struct TorvaneLSTMMathsProvider
{
    static float tanhScalar (float x) noexcept { return math_approx::tanh<9> (x); }

    // 0.5 * tanh (x / 2) + 0.5, through an odd polynomial and an algebraic sigmoid.
    static float sigmoidScalar (float x) noexcept
    {
        const float x2 = x * x;
        const float t = x * (0.5f + x2 * (0.020832023f + x2 * (0.00026092352f + x2 * (1.5002436e-6f + x2 * 6.9246857e-9f))));
        return 0.5f * t / std::sqrt (t * t + 1.0f) + 0.5f;
    }

    template <typename Matrix>
    static auto tanh (const Matrix& x)
    {
        return x.unaryExpr ([] (float v) { return tanhScalar (v); });
    }

    template <typename Matrix>
    static auto sigmoid (const Matrix& x)
    {
        return x.unaryExpr ([] (float v) { return sigmoidScalar (v); });
    }
};

/** LSTM engine with the guitar signal as its only input. */
using TorvaneLSTM1 = RTNeural::ModelT<float, 1, 1,
                                      RTNeural::LSTMLayerT<float, 1, 48, RTNeural::SampleRateCorrectionMode::None, TorvaneLSTMMathsProvider>,
                                      RTNeural::DenseT<float, 48, 1>>;
/** LSTM engine that also takes the gain knob as a second input. */
using TorvaneLSTM2 = RTNeural::ModelT<float, 2, 1,
                                      RTNeural::LSTMLayerT<float, 2, 48, RTNeural::SampleRateCorrectionMode::None, TorvaneLSTMMathsProvider>,
                                      RTNeural::DenseT<float, 48, 1>>;

//==============================================================================
/** The registry of neural models of the amp stage, by model identifier.

    Each model keeps its JSON document; prepare builds one engine per audio channel from it,
    resets the per-channel 1 Hz high-pass that follows the engine and warms everything up with
    a short noise burst, so that a model switch on the audio thread never parses, builds or warms.

    Thread: registration and prepare on the thread that builds and prepares the amp (never during
    a block); the audio thread reads containers, engines and filters. No locks.
*/
template <typename... EngineTypes>
class BasicModelsManager
{
public:
    /** Per-channel engines; alternative N holds engines of the N-th engine type. */
    using EngineList = std::variant<std::vector<std::unique_ptr<EngineTypes>>...>;
    using EngineFactory = std::function<EngineList()>;

    struct ModelContainer
    {
        EngineList engines;
        ContainerHighPass highPass;
        double highPassCutoff = 1.0;
        double highPassQ = 0.7071067811865476;
        double sampleRate = 0.0;
        juce::Identifier id;
        std::unique_ptr<nlohmann::json> document;

        /** Number of channels that have an engine. */
        size_t getNumEngines() const noexcept
        {
            return std::visit ([] (const auto& list) { return list.size(); }, engines);
        }
    };

    /** A one-thread pool kept by the amp; it never receives a job in this product. Its worker is
        waited for when the pool goes, however long that takes (see WaitingThreadPool).
    */
    class CooldownThreadPool : public WaitingThreadPool
    {
    public:
        CooldownThreadPool() : WaitingThreadPool (1, 0, juce::Thread::Priority::highest) {}
        ~CooldownThreadPool() { removeAllJobs (true, 500); }
    };

    static constexpr float warmUpBurstSeconds = 0.3f;
    static constexpr float warmUpSilenceSeconds = 0.05f;
    static constexpr float warmUpLevelDbfs = -60.0f;

    BasicModelsManager() = default;
    BasicModelsManager (const BasicModelsManager&) = delete;
    BasicModelsManager& operator= (const BasicModelsManager&) = delete;

    //==============================================================================
    template <typename EngineType>
    void registerFactoryForType (const juce::Identifier& id)
    {
        static_assert ((std::is_same_v<EngineType, EngineTypes> || ...), "not an engine type of this manager");
        factories[id] = [] { return EngineList (std::in_place_type<std::vector<std::unique_ptr<EngineType>>>); };
    }

    template <typename EngineType>
    juce::Result registerJsonForType (const juce::Identifier& id, const char* data, size_t size)
    {
        try
        {
            const auto* begin = data != nullptr ? data : "";
            const auto document = nlohmann::json::parse (begin, begin + (data != nullptr ? size : 0), nullptr, true, false);
            return registerJsonForType<EngineType> (id, document);
        }
        catch (const std::exception& e)
        {
            return juce::Result::fail ("Failed to parse JSON binary data for " + id.toString() + ": " + juce::String (e.what()));
        }
    }

    template <typename EngineType>
    juce::Result registerJsonForType (const juce::Identifier& id, const nlohmann::json& document)
    {
        std::unique_ptr<nlohmann::json> copy;

        try
        {
            nam::verify_config_version (document.at ("version").template get<std::string>());
            copy = std::make_unique<nlohmann::json> (document);
        }
        catch (const std::exception& e)
        {
            const auto inner = "Exception parsing NAM JSON: " + juce::String (e.what());
            return juce::Result::fail ("While registering NAM model " + id.toString() + ": " + inner);
        }

        // A second registration under the same id replaces the document in place, so that
        // anything keyed by the container's address stays valid; it is built at the next prepare.
        auto& container = crossfadingEngineManager.containers[id];
        container.id = id;
        container.document = std::move (copy);
        return juce::Result::ok();
    }

    //==============================================================================
    /** Builds every engine of every container for spec and warms them up when warmUp is set. */
    void prepare (const juce::dsp::ProcessSpec& spec, bool warmUp)
    {
        sampleRate = spec.sampleRate;
        maximumBlockSize = (int) spec.maximumBlockSize;
        crossfadingEngineManager.prepare (sampleRate, maximumBlockSize);

        std::vector<juce::Identifier> failed;

        for (auto& [id, container] : crossfadingEngineManager.containers)
            if (! initialize (&container, (int) spec.numChannels, sampleRate))
                failed.push_back (id);

        // A model that cannot be built is left out; the crossfader then ignores its id.
        for (const auto& id : failed)
            crossfadingEngineManager.containers.erase (id);

        for (auto& [id, container] : crossfadingEngineManager.containers)
        {
            std::visit ([this] (auto& list)
            {
                for (auto& engine : list)
                    prepareEngine (*engine);
            }, container.engines);

            if (warmUp)
                this->warmUp (&container, warmUpBurstSeconds, warmUpSilenceSeconds, kestrune::DecibelsFullScale (warmUpLevelDbfs));
        }
    }

    //==============================================================================
    ModelContainer* getContainer (const juce::Identifier& id) noexcept { return crossfadingEngineManager.findContainer (id); }
    auto& getContainers() noexcept { return crossfadingEngineManager.containers; }
    CrossfadingEngineManager<ModelContainer>& getCrossfader() noexcept { return crossfadingEngineManager; }
    bool hasFactory (const juce::Identifier& id) const { return factories.find (id) != factories.end(); }

    double getSampleRate() const noexcept { return sampleRate; }
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }

    /** A burst of white noise at level, faded out over its second half, followed by silence. */
    std::vector<float> generateNoiseBurst (float burstLength, float silenceLength, kestrune::DecibelsFullScale level) const
    {
        const auto count = (size_t) juce::jmax (0.0, (double) burstLength * sampleRate);
        const auto tail = (size_t) juce::jmax (0.0, (double) silenceLength * sampleRate);
        std::vector<float> burst (count + tail, 0.0f);

        std::random_device device ("/dev/urandom");
        std::minstd_rand generator (device());
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

        const float gain = level.toGain();
        const size_t half = (size_t) ((double) count * 0.5);

        for (size_t i = 0; i < count; ++i)
        {
            const float x = noise (generator) * gain;
            burst[i] = i < half ? x : x * (1.0f - (float) (i - half) / (float) (count - half));
        }

        return burst;
    }

private:
    template <typename Engine>
    void prepareEngine (Engine& engine)
    {
        if constexpr (std::is_same_v<Engine, NeuralAudio::NeuralModel>)
            engine.SetMaxAudioBufferSize (maximumBlockSize);
        else if constexpr (std::is_base_of_v<nam::DSP, Engine>)
            engine.Reset (sampleRate, maximumBlockSize);
    }

    /** Returns false when the container's engines cannot be built. */
    bool initialize (ModelContainer* container, int numChannels, double newSampleRate)
    {
        auto factory = factories.find (container->id);
        if (factory == factories.end())
        {
            juce::Logger::writeToLog ("Error: no engine type registered for model " + container->id.toString());
            return false;
        }

        try
        {
            auto engines = factory->second();
            if (container->document == nullptr || ! setupChannels (engines, *container->document, numChannels))
            {
                juce::Logger::writeToLog ("Error: could not build model " + container->id.toString());
                return false;
            }
            container->engines = std::move (engines);
        }
        catch (const std::exception& e)
        {
            juce::Logger::writeToLog ("Error: could not build model " + container->id.toString() + ": " + juce::String (e.what()));
            return false;
        }

        container->sampleRate = newSampleRate;
        container->highPass.setup (newSampleRate, (float) container->highPassCutoff, (float) container->highPassQ);
        return true;
    }

    /** One new engine per channel, each built from its own reading of the document. */
    static bool setupChannels (EngineList& engines, const nlohmann::json& document, int numChannels)
    {
        return std::visit ([&] (auto& list)
        {
            using Engine = typename std::decay_t<decltype (list)>::value_type::element_type;
            list.resize ((size_t) juce::jmax (0, numChannels));

            for (auto& engine : list)
            {
                engine = buildEngine<Engine> (document);
                if (engine == nullptr)
                    return false;
            }
            return true;
        }, engines);
    }

    template <typename Engine>
    static std::unique_ptr<Engine> buildEngine (const nlohmann::json& document)
    {
        if constexpr (std::is_same_v<Engine, NeuralAudio::NeuralModel>)
        {
            std::istringstream stream (document.dump (-1, ' ', false));
            std::string reason;
            std::unique_ptr<Engine> engine (NeuralAudio::NeuralModel::CreateFromStream (stream, ".nam", reason));
            if (engine == nullptr)
                throw std::runtime_error (reason);
            return engine;
        }
        else if constexpr (std::is_same_v<Engine, nam::DSP>)
        {
            if (! document.at ("architecture").is_string())
                return nullptr;
            auto weights = document.at ("weights").template get<std::vector<float>>();
            return nam::wavenet::Factory (document.at ("config"), weights, document.at ("sample_rate").template get<double>());
        }
        else
        {
            auto model = std::make_unique<Engine>();
            RTNeural::torch_helpers::loadLSTM<float> (document, "rec.", model->template get<0>(), true, 0);
            RTNeural::torch_helpers::loadDense<float> (document, "lin.", model->template get<1>(), true);
            model->reset();
            return model;
        }
    }

    /** Runs an engine in place; knobAt (i) gives the knob value of sample i for two-input engines. */
    template <typename Engine, typename KnobAt>
    static void runEngine (Engine& engine, float* samples, int n, KnobAt&& knobAt) noexcept
    {
        if constexpr (std::is_same_v<Engine, NeuralAudio::NeuralModel>)
            engine.Process (samples, samples, (size_t) n);
        else if constexpr (std::is_same_v<Engine, nam::DSP>)
            engine.process (samples, samples, n);
        else if constexpr (std::is_same_v<Engine, TorvaneLSTM2>)
        {
            for (int i = 0; i < n; ++i)
            {
                const float in[2] { samples[i], knobAt (i) };
                samples[i] = engine.forward (in);
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
                samples[i] = engine.forward (samples + i);
        }
    }

    void warmUp (ModelContainer* container, float burstLength, float silenceLength, kestrune::DecibelsFullScale level)
    {
        auto burst = generateNoiseBurst (burstLength, silenceLength, level);
        const auto n = (int) burst.size();
        const float knob = warmUpKnobValue.load();
        const int chunkSize = juce::jmax (1, maximumBlockSize);

        std::visit ([&] (auto& list)
        {
            // Engine j serves channel j; it hears what engine j - 1 and its high-pass left in the burst.
            for (size_t j = 0; j < list.size(); ++j)
            {
                for (int start = 0; start < n; start += chunkSize)
                {
                    const int chunk = juce::jmin (chunkSize, n - start);
                    runEngine (*list[j], burst.data() + start, chunk, [knob] (int) { return knob; });
                    container->highPass.process ((int) j, burst.data() + start, chunk);
                }
            }
        }, container->engines);
    }

public:
    /** Runs the engine of one channel of a container over samples in place. Two-input engines take
        their second input from knobs (one value per sample). A channel without an engine is left as it is.
    */
    void processEngine (ModelContainer& container, int channel, float* samples, int n, const float* knobs) noexcept
    {
        std::visit ([&] (auto& list)
        {
            if ((size_t) channel < list.size() && list[(size_t) channel] != nullptr)
                runEngine (*list[(size_t) channel], samples, n, [knobs] (int i) { return knobs != nullptr ? knobs[i] : 0.0f; });
        }, container.engines);
    }

private:
    std::map<juce::Identifier, EngineFactory, IdentifierTextLess> factories;
    CrossfadingEngineManager<ModelContainer> crossfadingEngineManager;

public:
    /** Knob value the warm-up feeds to engines that take the knob as an input. */
    std::atomic<float> warmUpKnobValue { 0.0f };

private:
    double sampleRate = 0.0;
    int maximumBlockSize = 0;
};

using ModelsManager = BasicModelsManager<TorvaneLSTM1, TorvaneLSTM2, nam::DSP, NeuralAudio::NeuralModel>;

} // namespace TarvikAudio
