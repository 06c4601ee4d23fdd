// The networks' activation: the order-9 polynomial tanh approximation.
struct VEXA1MathsProvider
{
    template <typename Matrix>
    static auto tanh (const Matrix& x)
    {
        return x.unaryExpr ([] (auto v) { return math_approx::tanh<9> (v); });
    }
};

using VEXA1Model = RTNeural::ModelT<float, 2, 1,
                                    RTNeural::DenseT<float, 2, 16, true>,
                                    RTNeural::TanhActivationT<float, 16, VEXA1MathsProvider>,
                                    RTNeural::DenseT<float, 16, 16, true>,
                                    RTNeural::TanhActivationT<float, 16, VEXA1MathsProvider>,
                                    RTNeural::DenseT<float, 16, 1, true>>;

namespace
{
struct LayerShape
{
    int inputs;
    int outputs;
    const char* activation;
};

constexpr LayerShape expectedLayers[] = { { 2, 16, "tanh" }, { 16, 16, "tanh" }, { 16, 1, "" } };

bool isFiniteNumber (const nlohmann::json& v)
{
    return v.is_number() && std::isfinite (v.get<double>());
}

// Checks that the description is exactly the 2-16-16-1 network this stage runs, so that loading
// cannot fail half-way or leave weights unset. Returns an empty string when it is.
std::string describeMismatch (const nlohmann::json& model)
{
    if (! model.is_object())
        return "the description is not a JSON object";

    const auto inShape = model.find ("in_shape");
    if (inShape == model.end() || ! inShape->is_array() || inShape->size() != 2 || ! (*inShape)[1].is_number_integer()
        || (*inShape)[1].get<int>() != 2)
        return "\"in_shape\" is not [null, 2]";

    const auto layers = model.find ("layers");
    if (layers == model.end() || ! layers->is_array() || layers->size() != std::size (expectedLayers))
        return "the network does not have three layers";

    for (size_t i = 0; i < std::size (expectedLayers); ++i)
    {
        const auto& layer = (*layers)[i];
        const auto& expected = expectedLayers[i];
        const auto name = "layer " + std::to_string (i) + ": ";

        if (! layer.is_object() || layer.value ("type", std::string()) != "dense")
            return name + "not a dense layer";

        if (layer.value ("activation", std::string()) != expected.activation)
            return name + "unexpected activation";

        const auto shape = layer.find ("shape");
        if (shape == layer.end() || ! shape->is_array() || shape->empty() || ! shape->back().is_number_integer()
            || shape->back().get<int>() != expected.outputs)
            return name + "unexpected shape";

        const auto weights = layer.find ("weights");
        if (weights == layer.end() || ! weights->is_array() || weights->size() != 2)
            return name + "weights are not a kernel and a bias";

        const auto& kernel = (*weights)[0];
        const auto& bias = (*weights)[1];

        if (! kernel.is_array() || (int) kernel.size() != expected.inputs)
            return name + "kernel has the wrong number of inputs";

        for (const auto& row : kernel)
        {
            if (! row.is_array() || (int) row.size() != expected.outputs)
                return name + "kernel has the wrong number of outputs";

            for (const auto& v : row)
                if (! isFiniteNumber (v))
                    return name + "kernel holds a value that is not a finite number";
        }

        if (! bias.is_array() || (int) bias.size() != expected.outputs)
            return name + "bias has the wrong size";

        for (const auto& v : bias)
            if (! isFiniteNumber (v))
                return name + "bias holds a value that is not a finite number";
    }

    return {};
}

juce::String readEmbeddedModel()
{
   #if VEXA1DSP_HAS_EMBEDDED_MODEL
    int size = 0;
    if (const auto* data = VEXAModelData::getNamedResource (VEXA1DSP::embeddedModelName, size); data != nullptr && size > 0)
        return juce::String::fromUTF8 (data, size);
   #endif
    return {};
}
} // namespace

struct VEXA1DSP::Impl
{
    VEXA1Model model;
    bool loaded = false;
    float rateRatio = 1.0f;
    float state = 0.0f;
    std::atomic<float> amount { VEXA1DSP::defaultAmount };

    // First-order low-pass on the state: y = b0 x + z, z = b1 x - a1 y.
    struct
    {
        float a0 = 1.0f, a1 = 0.0f, b0 = 1.0f, b1 = 0.0f;
        std::array<float, 2> z {};
    } stateFilter;

    void load (const juce::String& text)
    {
        if (text.isEmpty())
        {
            juce::Logger::writeToLog ("Error: the speaker-dynamics network is missing; the stage passes audio through.");
            return;
        }

        const auto json = nlohmann::json::parse (text.toStdString(), nullptr, false);

        if (json.is_discarded())
        {
            juce::Logger::writeToLog ("Error: the speaker-dynamics network is not valid JSON; the stage passes audio through.");
            return;
        }

        if (const auto mismatch = describeMismatch (json); ! mismatch.empty())
        {
            juce::Logger::writeToLog ("Error: the speaker-dynamics network does not fit the stage (" + juce::String (mismatch)
                                      + "); the stage passes audio through.");
            return;
        }

        try
        {
            model.parseJson (json);
            model.reset();
            loaded = true;
        }
        catch (const std::exception& e)
        {
            juce::Logger::writeToLog ("Error: the speaker-dynamics network could not be loaded (" + juce::String (e.what())
                                      + "); the stage passes audio through.");
        }
    }
};

VEXA1DSP::VEXA1DSP()
    : VEXA1DSP (readEmbeddedModel())
{
}

VEXA1DSP::VEXA1DSP (const juce::String& modelJson)
    : impl (std::make_unique<Impl>())
{
    impl->load (modelJson);
    setAmount (defaultAmount);
}

VEXA1DSP::~VEXA1DSP() = default;

bool VEXA1DSP::isModelLoaded() const noexcept
{
    return impl->loaded;
}

void VEXA1DSP::setAmount (float amount)
{
    impl->amount.store (amount, std::memory_order_relaxed);
}

void VEXA1DSP::prepareToPlay (double sampleRate)
{
    auto& d = *impl;
    d.rateRatio = (float) (modelSampleRateHz / sampleRate);
    d.stateFilter.z = {};
    d.state = 0.0f;

    // Bilinear transform, pre-warped at the cut-off, of the prototype 1 / (s / wc + 1).
    const double wc = juce::MathConstants<double>::twoPi * stateCutoffOfSampleRate * sampleRate;
    const double k = wc / std::tan (wc / (2.0 * sampleRate));
    const double d0 = 1.0 / (k / wc + 1.0);
    d.stateFilter.b0 = (float) d0;
    d.stateFilter.b1 = (float) d0;
    d.stateFilter.a0 = 1.0f;
    d.stateFilter.a1 = (float) (d0 * (1.0 - k / wc));
}

void VEXA1DSP::process (float* samples, int numSamples)
{
    auto& d = *impl;

    if (numSamples <= 0 || ! d.loaded)
        return;

    const auto amount = d.amount.load (std::memory_order_relaxed);
    const auto rateRatio = d.rateRatio;
    const auto b0 = d.stateFilter.b0, b1 = d.stateFilter.b1, a1 = d.stateFilter.a1;
    auto z = d.stateFilter.z[1];
    auto s = d.state;
    alignas (16) float input[2];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        input[0] = x;
        input[1] = s;

        const auto y = d.model.forward (input);
        const auto m = s + rateRatio * y;
        s = b0 * m + z;
        z = b1 * m - a1 * s;

        samples[i] = x + amount * (s - x);
    }

    d.state = s;
    d.stateFilter.z[1] = z;
}

void VEXA1DSP::reset()
{
    impl->stateFilter.z = {};
    impl->state = 0.0f;
}
