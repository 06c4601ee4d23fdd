#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
#endif

#include <ta_neural/Simd.h>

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

// The loaded network's weights laid out for its per-sample evaluation: every layer's weights as one
// run of 16 values per input (one value per neuron), so each step is a handful of 16-wide
// multiply-adds on vector registers. The recurrence (the state is an input of the next sample) keeps
// the samples in sequence; the speed comes from the width of the layers. Single precision, as the
// dense layers; only the order of the sums differs (float rounding).
struct SpeakerNetwork
{
    static constexpr int width = 16;

    alignas (32) float inputWeights[2][width] {}; // [input][neuron]: x, then the state
    alignas (32) float inputBias[width] {};
    alignas (32) float hiddenWeights[width][width] {}; // [input neuron][output neuron]
    alignas (32) float hiddenBias[width] {};
    alignas (32) float outputWeights[width] {};
    float outputBias = 0.0f;

    // The hidden layer's weights for the 8-wide version, which repeats each first-layer value within
    // its 128-bit half only (one in-lane shuffle: [h(k) x4 | h(k + 4) x4] from each vector). For the
    // outputs 4j to 4j + 3 and spread value v = 4 (input vector) + k, the low half holds the weights
    // from neuron 8 (v / 4) + k and the high half those from neuron 8 (v / 4) + k + 4; the two
    // halves are added at the end. The bias sits in the low half of its own row.
    alignas (32) float spreadHiddenWeights[4][8][8] {};
    alignas (32) float spreadHiddenBias[4][8] {};

    void copyFrom (const VEXA1Model& model) noexcept
    {
        const auto& first = model.get<0>();
        const auto& second = model.get<2>();
        const auto& last = model.get<4>();

        for (int j = 0; j < width; ++j)
        {
            inputWeights[0][j] = first.getWeight (j, 0);
            inputWeights[1][j] = first.getWeight (j, 1);
            inputBias[j] = first.getBias (j);
            hiddenBias[j] = second.getBias (j);
            outputWeights[j] = last.getWeight (0, j);

            for (int k = 0; k < width; ++k)
                hiddenWeights[k][j] = second.getWeight (j, k);
        }
        outputBias = last.getBias (0);

        for (int j = 0; j < 4; ++j)
        {
            for (int v = 0; v < 8; ++v)
            {
                const auto low = 8 * (v / 4) + v % 4;
                for (int o = 0; o < 4; ++o)
                {
                    spreadHiddenWeights[j][v][o] = hiddenWeights[low][4 * j + o];
                    spreadHiddenWeights[j][v][4 + o] = hiddenWeights[low + 4][4 * j + o];
                }
            }
            for (int o = 0; o < 4; ++o)
                spreadHiddenBias[j][o] = hiddenBias[4 * j + o];
        }
    }

   #if defined (__SSE2__) || defined (_M_X64)
    using Lanes = __m128;
    static constexpr int lanes = 4;
    static Lanes load (const float* p) noexcept { return _mm_load_ps (p); }
    static void store (float* p, Lanes v) noexcept { _mm_store_ps (p, v); }
    static Lanes broadcast (float v) noexcept { return _mm_set1_ps (v); }
    static Lanes add (Lanes a, Lanes b) noexcept { return _mm_add_ps (a, b); }
    static Lanes mul (Lanes a, Lanes b) noexcept { return _mm_mul_ps (a, b); }
    static Lanes div (Lanes a, Lanes b) noexcept { return _mm_div_ps (a, b); }
    static Lanes clamp (Lanes v, Lanes lo, Lanes hi) noexcept { return _mm_min_ps (_mm_max_ps (v, lo), hi); }
   #else
    struct Lanes { float v[4]; };
    static constexpr int lanes = 4;
    static Lanes load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    static void store (float* p, Lanes v) noexcept { std::copy (v.v, v.v + 4, p); }
    static Lanes broadcast (float v) noexcept { return { { v, v, v, v } }; }
    template <typename Op>
    static Lanes each (Lanes a, Lanes b, Op op) noexcept { return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } }; }
    static Lanes add (Lanes a, Lanes b) noexcept { return each (a, b, [] (float x, float y) { return x + y; }); }
    static Lanes mul (Lanes a, Lanes b) noexcept { return each (a, b, [] (float x, float y) { return x * y; }); }
    static Lanes div (Lanes a, Lanes b) noexcept { return each (a, b, [] (float x, float y) { return x / y; }); }
    static Lanes clamp (Lanes v, Lanes lo, Lanes hi) noexcept
    {
        return each (each (v, lo, [] (float x, float l) { return std::max (x, l); }), hi, [] (float x, float h) { return std::min (x, h); });
    }
   #endif

    static constexpr int groups = width / lanes;

    // math_approx::tanh<9>: the same clamped rational function, its polynomials in x^2 evaluated in
    // pairs of terms (Estrin) rather than nested (Horner), so fewer operations wait on each other;
    // only the last bits of rounding differ.
    static Lanes tanh (Lanes x) noexcept
    {
        const auto xc = clamp (x, broadcast (-6.3f), broadcast (6.3f));
        const auto x2 = mul (xc, xc);
        const auto x4 = mul (x2, x2);
        const auto x8 = mul (x4, x4);
        const auto pLow = add (broadcast (34459425.0f), mul (broadcast (4729725.0f), x2));
        const auto pHigh = add (broadcast (135135.0f), mul (broadcast (990.0f), x2));
        const auto qLow = add (broadcast (34459425.0f), mul (broadcast (16216200.0f), x2));
        const auto qHigh = add (broadcast (945945.0f), mul (broadcast (13860.0f), x2));
        const auto p = mul (xc, add (add (pLow, mul (x4, pHigh)), x8));
        const auto q = add (add (qLow, mul (x4, qHigh)), mul (broadcast (45.0f), x8));
        return clamp (div (p, q), broadcast (-1.0f), broadcast (1.0f));
    }

    inline float forward (float x, float state) const noexcept
    {
        const auto xs = broadcast (x), ss = broadcast (state);
        alignas (32) float first[width];
        for (int g = 0; g < groups; ++g)
        {
            // The input's share (and the bias) does not wait for the previous sample's state, so
            // only one multiply and one add of this layer are on the sample-to-sample chain.
            const auto o = g * lanes;
            const auto fromInput = add (mul (load (inputWeights[0] + o), xs), load (inputBias + o));
            store (first + o, tanh (add (fromInput, mul (load (inputWeights[1] + o), ss))));
        }

        // Four running sums per group (inputs k, k + 4, k + 8, k + 12) keep the chain of dependent
        // additions short: the next sample waits for this one, so latency is what costs here.
        Lanes second[groups];
        for (int g = 0; g < groups; ++g)
        {
            Lanes sums[4];
            for (int k = 0; k < 4; ++k)
                sums[k] = mul (load (hiddenWeights[k] + g * lanes), broadcast (first[k]));
            for (int k = 4; k < width; ++k)
                sums[k % 4] = add (sums[k % 4], mul (load (hiddenWeights[k] + g * lanes), broadcast (first[k])));
            second[g] = add (add (sums[0], sums[1]), add (sums[2], sums[3]));
        }

        auto out = broadcast (0.0f);
        for (int g = 0; g < groups; ++g)
            out = add (out, mul (load (outputWeights + g * lanes), tanh (add (second[g], load (hiddenBias + g * lanes)))));

        alignas (16) float partial[lanes];
        store (partial, out);
        return (partial[0] + partial[2]) + (partial[1] + partial[3]) + outputBias;
    }
};

// One channel's recurrence constants and state, as the per-sample loops use them.
struct SpeakerChannel
{
    const SpeakerNetwork& network;
    float amount, rateRatio, b0, b1, a1;
    float z, s;
    // The wide version's split of the state (see vexa1wide::Recurrence), kept from block to block
    // so that its output does not depend on where the blocks end; both are 0 after a reset.
    float networkOutput, stateRest;
};

// The same network and recurrence with AVX2 and FMA, for processors that have them (chosen at run
// time; the plug-in itself stays on the x86-64 baseline). The whole cost is the latency of one
// sample's chain (the state is an input of the next sample), so this version is laid out to keep
// that chain short: the 16 neurons are two 8-wide vectors; the first layer's neurons are spread to
// the hidden layer by in-register shuffles instead of a store and reloads; the output is summed
// across the lanes in registers so that it, and the state, end up in every lane, ready to scale
// the next sample's first layer without a broadcast. Only rounding differs from the 4-wide code.
#if (defined (__x86_64__) || defined (__i386__)) && (defined (__GNUC__) || defined (__clang__))
 #define VEXA1DSP_HAS_WIDE 1
 #include <immintrin.h>

 #if defined (__clang__)
  #pragma clang attribute push (__attribute__ ((target ("avx2,fma"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target ("avx2,fma")
 #endif

namespace vexa1wide
{
// The whole sample's chain must be one piece of code for the processor to overlap its steps (and,
// in processPair, the two channels), so every helper is inlined.
#define VEXA1_WIDE_INLINE inline __attribute__ ((always_inline))

using V = __m256;

VEXA1_WIDE_INLINE V load (const float* p) noexcept { return _mm256_load_ps (p); }
VEXA1_WIDE_INLINE V splat (float v) noexcept { return _mm256_set1_ps (v); }

// scale * math_approx::tanh<9> (x): the same clamps and rational function, its polynomials in x^2
// grouped as
//   p = xc (pLow + x4 (pHigh + x4)),  q = qLow + x4 (qHigh + 45 x4)
// with pLow, pHigh, qLow and qHigh all computed from x2 at once. A variant with two steps less on
// the chain but four more operations measured slower: with two full networks per sample the
// processor's schedulers fill up, so operations count as much as latency here. x2 comes from the
// unclamped x (min (x^2, 6.3^2) is exactly xc^2, NaN included), which takes the input clamp off the
// chain. Scaling xc before the polynomial and clamping to +-|scale| (`limit`) is the same as scaling
// the clamped tanh, whatever the sign, and takes the output layer's multiply off the chain.
VEXA1_WIDE_INLINE V scaledTanh (V x, V scale, V limit) noexcept
{
    const auto xc = _mm256_min_ps (_mm256_max_ps (x, splat (-6.3f)), splat (6.3f));
    const auto x2 = _mm256_min_ps (_mm256_mul_ps (x, x), splat (6.3f * 6.3f));
    const auto x4 = _mm256_mul_ps (x2, x2);
    const auto pLow = _mm256_fmadd_ps (splat (4729725.0f), x2, splat (34459425.0f));
    const auto pHigh = _mm256_fmadd_ps (splat (990.0f), x2, splat (135135.0f));
    const auto qLow = _mm256_fmadd_ps (splat (16216200.0f), x2, splat (34459425.0f));
    const auto qHigh = _mm256_fmadd_ps (splat (13860.0f), x2, splat (945945.0f));
    const auto p = _mm256_mul_ps (_mm256_mul_ps (scale, xc), _mm256_fmadd_ps (x4, _mm256_add_ps (pHigh, x4), pLow));
    const auto q = _mm256_fmadd_ps (x4, _mm256_fmadd_ps (splat (45.0f), x4, qHigh), qLow);
    return _mm256_min_ps (_mm256_max_ps (_mm256_div_ps (p, q), _mm256_sub_ps (splat (0.0f), limit)), limit);
}

// (The compiler drops the multiply by one.)
VEXA1_WIDE_INLINE V tanh (V x) noexcept
{
    return scaledTanh (x, splat (1.0f), splat (1.0f));
}

// The hidden layer's pre-activations (with its bias), neurons 0-7 in `out0` and 8-15 in `out1`, from
// the first layer's two vectors. Each first-layer value is repeated within its 128-bit half only
// (eight in-lane shuffles instead of sixteen full broadcasts and their cross-lane moves); the weights
// are laid out to match (SpeakerNetwork::spreadHiddenWeights), and each group of four outputs adds
// its two halves at the end. Products are summed in pairs, then as a tree, so the chain stays short.
VEXA1_WIDE_INLINE void hiddenLayer (const SpeakerNetwork& n, V h0, V h1, V& out0, V& out1) noexcept
{
    const V in[8] = { _mm256_shuffle_ps (h0, h0, 0x00), _mm256_shuffle_ps (h0, h0, 0x55),
                      _mm256_shuffle_ps (h0, h0, 0xaa), _mm256_shuffle_ps (h0, h0, 0xff),
                      _mm256_shuffle_ps (h1, h1, 0x00), _mm256_shuffle_ps (h1, h1, 0x55),
                      _mm256_shuffle_ps (h1, h1, 0xaa), _mm256_shuffle_ps (h1, h1, 0xff) };
    V groups[4];
    for (int j = 0; j < 4; ++j)
    {
        const auto& w = n.spreadHiddenWeights[j];
        const auto p01 = _mm256_fmadd_ps (load (w[0]), in[0], _mm256_fmadd_ps (load (w[1]), in[1], load (n.spreadHiddenBias[j])));
        const auto p23 = _mm256_fmadd_ps (load (w[2]), in[2], _mm256_mul_ps (load (w[3]), in[3]));
        const auto p45 = _mm256_fmadd_ps (load (w[4]), in[4], _mm256_mul_ps (load (w[5]), in[5]));
        const auto p67 = _mm256_fmadd_ps (load (w[6]), in[6], _mm256_mul_ps (load (w[7]), in[7]));
        groups[j] = _mm256_add_ps (_mm256_add_ps (p01, p23), _mm256_add_ps (p45, p67));
    }
    // Low halves of groups (0, 1) and (2, 3) plus their high halves.
    out0 = _mm256_add_ps (_mm256_permute2f128_ps (groups[0], groups[1], 0x20), _mm256_permute2f128_ps (groups[0], groups[1], 0x31));
    out1 = _mm256_add_ps (_mm256_permute2f128_ps (groups[2], groups[3], 0x20), _mm256_permute2f128_ps (groups[2], groups[3], 0x31));
}

// The state after a sample is s = b0 r t + rest, where t is the network's output without its bias
// and rest = b0 s_before + z + b0 r bias does not wait for the network. The next sample's first
// layer needs w s + (its input's share) = (w b0 r) t + (w rest + its input's share): with the state
// carried as t and rest, one fused multiply-add separates one sample's network from the next one's.
struct Recurrence
{
    explicit Recurrence (SpeakerChannel& c) noexcept
        : channel (c), n (c.network),
          amount (splat (c.amount)), rateRatio (splat (c.rateRatio)), b1 (splat (c.b1)), a1 (splat (c.a1)),
          b0 (splat (c.b0)), b0r (splat (c.b0 * c.rateRatio)), outputBias (splat (n.outputBias)),
          stateWeights0 (load (n.inputWeights[1])), stateWeights1 (load (n.inputWeights[1] + 8)),
          scaledStateWeights0 (_mm256_mul_ps (stateWeights0, b0r)), scaledStateWeights1 (_mm256_mul_ps (stateWeights1, b0r)),
          outputWeights0 (load (n.outputWeights)), outputWeights1 (load (n.outputWeights + 8)),
          outputLimits0 (_mm256_andnot_ps (splat (-0.0f), outputWeights0)), outputLimits1 (_mm256_andnot_ps (splat (-0.0f), outputWeights1)),
          z (splat (c.z)), s (splat (c.s)), t (splat (c.networkOutput)), rest (splat (c.stateRest))
    {
    }

    ~Recurrence()
    {
        channel.s = _mm256_cvtss_f32 (s);
        channel.z = _mm256_cvtss_f32 (z);
        channel.networkOutput = _mm256_cvtss_f32 (t);
        channel.stateRest = _mm256_cvtss_f32 (rest);
    }

    VEXA1_WIDE_INLINE float step (float xIn) noexcept
    {
        const auto x = splat (xIn);
        // Everything but the previous network's output is ready before the chain needs it.
        const auto fromInput0 = _mm256_fmadd_ps (load (n.inputWeights[0]), x, load (n.inputBias));
        const auto fromInput1 = _mm256_fmadd_ps (load (n.inputWeights[0] + 8), x, load (n.inputBias + 8));
        const auto ready0 = _mm256_fmadd_ps (stateWeights0, rest, fromInput0);
        const auto ready1 = _mm256_fmadd_ps (stateWeights1, rest, fromInput1);

        const auto h0 = tanh (_mm256_fmadd_ps (scaledStateWeights0, t, ready0));
        const auto h1 = tanh (_mm256_fmadd_ps (scaledStateWeights1, t, ready1));

        V pre0, pre1;
        hiddenLayer (n, h0, h1, pre0, pre1);
        const auto weighted0 = scaledTanh (pre0, outputWeights0, outputLimits0);
        const auto weighted1 = scaledTanh (pre1, outputWeights1, outputLimits1);

        // The output neuron without its bias, summed across the lanes into every lane.
        auto sum = _mm256_add_ps (weighted0, weighted1);
        sum = _mm256_add_ps (sum, _mm256_permute2f128_ps (sum, sum, 0x01));
        sum = _mm256_add_ps (sum, _mm256_shuffle_ps (sum, sum, 0x4e));
        t = _mm256_add_ps (sum, _mm256_shuffle_ps (sum, sum, 0xb1));

        // m = s + r y, s' = b0 m + z, z' = b1 m - a1 s' (y = t + bias), off the chain.
        const auto sBefore = s;
        rest = _mm256_fmadd_ps (b0, sBefore, _mm256_fmadd_ps (b0r, outputBias, z));
        s = _mm256_fmadd_ps (b0r, t, rest);
        const auto m = _mm256_fmadd_ps (rateRatio, _mm256_add_ps (t, outputBias), sBefore);
        z = _mm256_fnmadd_ps (a1, s, _mm256_mul_ps (b1, m));

        return _mm256_cvtss_f32 (_mm256_fmadd_ps (amount, _mm256_sub_ps (s, x), x));
    }

    SpeakerChannel& channel;
    const SpeakerNetwork& n;
    const V amount, rateRatio, b1, a1, b0, b0r, outputBias;
    const V stateWeights0, stateWeights1, scaledStateWeights0, scaledStateWeights1;
    const V outputWeights0, outputWeights1, outputLimits0, outputLimits1;
    V z, s, t, rest;
};

void process (SpeakerChannel& c, float* samples, int numSamples) noexcept
{
    Recurrence r (c);
    for (int i = 0; i < numSamples; ++i)
        samples[i] = r.step (samples[i]);
}

// Two independent chains side by side: the processor overlaps them, so the pair costs little more
// than one channel.
void processPair (SpeakerChannel& a, float* aSamples, SpeakerChannel& b, float* bSamples, int numSamples) noexcept
{
    Recurrence ra (a), rb (b);
    for (int i = 0; i < numSamples; ++i)
    {
        aSamples[i] = ra.step (aSamples[i]);
        bSamples[i] = rb.step (bSamples[i]);
    }
}
#undef VEXA1_WIDE_INLINE
} // namespace vexa1wide

 #if defined (__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif
#else
 #define VEXA1DSP_HAS_WIDE 0
#endif

// True when the processor runs the wide version (the neural engine's instruction-set cap, used by
// tests and benchmarks to compare levels, applies here too).
static bool vexa1UsesWideVectors() noexcept
{
   #if VEXA1DSP_HAS_WIDE
    return ta_neural::activeInstructionSet() >= ta_neural::InstructionSet::avx2;
   #else
    return false;
   #endif
}

struct VEXA1DSP::Impl
{
    VEXA1Model model;
    SpeakerNetwork network;
    bool loaded = false;
    // Decided when the stage is made or prepared, never in the audio loop.
    bool wide = vexa1UsesWideVectors();
    float rateRatio = 1.0f;
    float state = 0.0f;
    float networkOutput = 0.0f, stateRest = 0.0f;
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
            network.copyFrom (model);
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
    d.wide = vexa1UsesWideVectors();
    d.rateRatio = (float) (modelSampleRateHz / sampleRate);
    d.stateFilter.z = {};
    d.state = 0.0f;
    d.networkOutput = 0.0f;
    d.stateRest = 0.0f;

    // Bilinear transform, pre-warped at the cut-off, of the prototype 1 / (s / wc + 1).
    const double wc = juce::MathConstants<double>::twoPi * stateCutoffOfSampleRate * sampleRate;
    const double k = wc / std::tan (wc / (2.0 * sampleRate));
    const double d0 = 1.0 / (k / wc + 1.0);
    d.stateFilter.b0 = (float) d0;
    d.stateFilter.b1 = (float) d0;
    d.stateFilter.a0 = 1.0f;
    d.stateFilter.a1 = (float) (d0 * (1.0 - k / wc));
}

// One channel's per-sample loop with its state in registers; two of them side by side let the
// processor overlap two independent recurrences.
struct VEXA1DSP::Recurrence
{
    explicit Recurrence (SpeakerChannel& c) noexcept
        : channel (c), network (c.network), amount (c.amount), rateRatio (c.rateRatio), b0 (c.b0), b1 (c.b1), a1 (c.a1),
          z (c.z), s (c.s)
    {
    }

    ~Recurrence()
    {
        channel.s = s;
        channel.z = z;
        // The wide loop carries the state split in two (network output and the rest); handing it
        // the whole state as the rest keeps a wide block after this one exact.
        channel.networkOutput = 0.0f;
        channel.stateRest = s;
    }

    inline float step (float x) noexcept
    {
        const auto y = network.forward (x, s);
        const auto m = s + rateRatio * y;
        s = b0 * m + z;
        z = b1 * m - a1 * s;
        return x + amount * (s - x);
    }

    SpeakerChannel& channel;
    const SpeakerNetwork& network;
    const float amount, rateRatio, b0, b1, a1;
    float z, s;
};

// The channel's constants and state for one block; the loops hand the state back when it ends.
struct VEXA1DSP::BlockChannel : SpeakerChannel
{
    explicit BlockChannel (Impl& implToUse) noexcept
        : SpeakerChannel { implToUse.network, implToUse.amount.load (std::memory_order_relaxed), implToUse.rateRatio,
                           implToUse.stateFilter.b0, implToUse.stateFilter.b1, implToUse.stateFilter.a1,
                           implToUse.stateFilter.z[1], implToUse.state, implToUse.networkOutput, implToUse.stateRest },
          d (implToUse)
    {
    }

    ~BlockChannel()
    {
        d.state = s;
        d.stateFilter.z[1] = z;
        d.networkOutput = networkOutput;
        d.stateRest = stateRest;
    }

    Impl& d;
};

void VEXA1DSP::process (float* samples, int numSamples)
{
    if (numSamples <= 0 || ! impl->loaded)
        return;

    BlockChannel channel (*impl);
   #if VEXA1DSP_HAS_WIDE
    if (impl->wide)
    {
        vexa1wide::process (channel, samples, numSamples);
        return;
    }
   #endif

    Recurrence r (channel);
    for (int i = 0; i < numSamples; ++i)
        samples[i] = r.step (samples[i]);
}

void VEXA1DSP::processPair (VEXA1DSP& first, float* firstSamples, VEXA1DSP& second, float* secondSamples, int numSamples)
{
    if (numSamples <= 0)
        return;

    if (! first.impl->loaded || ! second.impl->loaded || &first == &second)
    {
        first.process (firstSamples, numSamples);
        second.process (secondSamples, numSamples);
        return;
    }

    BlockChannel a (*first.impl), b (*second.impl);
   #if VEXA1DSP_HAS_WIDE
    if (first.impl->wide && second.impl->wide)
    {
        vexa1wide::processPair (a, firstSamples, b, secondSamples, numSamples);
        return;
    }
   #endif

    Recurrence ra (a), rb (b);
    for (int i = 0; i < numSamples; ++i)
    {
        firstSamples[i] = ra.step (firstSamples[i]);
        secondSamples[i] = rb.step (secondSamples[i]);
    }
}

void VEXA1DSP::reset()
{
    impl->stateFilter.z = {};
    impl->state = 0.0f;
    impl->networkOutput = 0.0f;
    impl->stateRest = 0.0f;
}
