/*
 * Runs small neural networks whose layer types and sizes are fixed at compile time, one step per
 * forward call on Eigen vectors. A ModelT holds a tuple of layers; forward copies the inputs into
 * a vector and passes each layer's outs to the next through a compile-time recursion, returning
 * the first output of the last layer. parseJson reads RTNeural's JSON, turns each dense entry and
 * its optional tanh activation into an ordered step list, checks the step count and each step's
 * kind against the tuple, and loads weights into a copy that replaces the layers only after every
 * check passes. Shape errors surface as std::runtime_error from the detail helpers.
 */
#pragma once

// RTNeural: small fixed-size neural networks evaluated one sample at a time (Eigen backend).
//
//   RTNeural::ModelT<float, 2, 1,
//                    RTNeural::DenseT<float, 2, 16, true>,
//                    RTNeural::TanhActivationT<float, 16, MyMaths>,
//                    RTNeural::DenseT<float, 16, 1, true>> model;
//   model.parseJson (json);            // throws std::runtime_error on any shape mismatch
//   float y = model.forward (inputs);  // inputs: pointer to in_size values
//
// A MathsProvider is a struct with static function templates taking an Eigen vector expression
// and returning an Eigen expression or vector of the same size:
//   template <typename Matrix> static auto tanh (const Matrix& x);     // TanhActivationT, LSTMLayerT
//   template <typename Matrix> static auto sigmoid (const Matrix& x);  // LSTMLayerT
// e.g. return x.array().unaryExpr ([] (float v) { return math_approx::tanh<9> (v); });

#include <Eigen/Dense>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace RTNeural
{

// Only None is accepted; LSTMLayerT rejects the other values with a static_assert.
enum class SampleRateCorrectionMode
{
    None,
    NoInterp,
    LinInterp
};

struct DefaultMathsProvider
{
    template <typename Matrix>
    static auto tanh (const Matrix& x)
    {
        return x.array().tanh();
    }

    template <typename Matrix>
    static auto sigmoid (const Matrix& x)
    {
        using T = typename Matrix::Scalar;
        // Logistic sigmoid 1 / (1 + e^-x): 0 gives 0.5, large positive inputs approach 1, large
        // negative ones approach 0.
        return (T (1) + (-x.array()).exp()).inverse();
    }
};

namespace detail
{
    // Tags each layer class so the JSON step list can be matched against the model's layer types.
    enum class LayerKind { dense, tanh, lstm };

    inline void require (bool condition, const std::string& message)
    {
        if (! condition)
            throw std::runtime_error (message);
    }

    // Checks that the JSON is an array of exactly expectedSize numbers before converting any of
    // them; `what` names the field in the error text.
    template <typename T>
    std::vector<T> toVector (const nlohmann::json& j, size_t expectedSize, const std::string& what)
    {
        require (j.is_array(), what + " must be an array");
        require (j.size() == expectedSize, what + " has " + std::to_string (j.size()) + " values, expected "
                                                + std::to_string (expectedSize));
        std::vector<T> v;
        v.reserve (expectedSize);
        for (const auto& x : j)
        {
            require (x.is_number(), what + " must hold numbers");
            v.push_back (x.get<T>());
        }
        return v;
    }

    // Reads rows x cols numbers as nested arrays, row by row; the row number is added to any error
    // message from toVector.
    template <typename T>
    std::vector<std::vector<T>> toMatrix (const nlohmann::json& j, size_t rows, size_t cols, const std::string& what)
    {
        require (j.is_array(), what + " must be an array of rows");
        require (j.size() == rows, what + " has " + std::to_string (j.size()) + " rows, expected " + std::to_string (rows));
        std::vector<std::vector<T>> m;
        m.reserve (rows);
        for (size_t r = 0; r < rows; ++r)
            m.push_back (toVector<T> (j[r], cols, what + " row " + std::to_string (r)));
        return m;
    }

    // Checks an already converted matrix: the row count first, then every row's length.
    template <typename T>
    void checkShape (const std::vector<std::vector<T>>& m, size_t rows, size_t cols, const char* what)
    {
        require (m.size() == rows, std::string (what) + ": " + std::to_string (m.size()) + " rows, expected " + std::to_string (rows));
        for (const auto& row : m)
            require (row.size() == cols, std::string (what) + ": a row has " + std::to_string (row.size())
                                           + " values, expected " + std::to_string (cols));
    }
} // namespace detail

//==============================================================================
template <typename T, int in_sizet, int out_sizet, bool has_bias = true>
class DenseT
{
public:
    static constexpr auto in_size = in_sizet;
    static constexpr auto out_size = out_sizet;
    static constexpr auto kind = detail::LayerKind::dense;
    using in_type = Eigen::Matrix<T, in_size, 1>;
    using out_type = Eigen::Matrix<T, out_size, 1>;

    // Zeroed at construction, so an unloaded layer outputs its zero bias, that is all zeros.
    DenseT()
    {
        weights.setZero();
        bias.setZero();
        outs.setZero();
    }

    std::string getName() const { return "dense"; }
    static constexpr bool isActivation() noexcept { return false; }
    void reset() noexcept {}

    // outs = weights x input (+ bias); noalias is valid because outs never overlaps the inputs or
    // weights.
    inline void forward (const in_type& ins) noexcept
    {
        if constexpr (has_bias)
            outs.noalias() = weights * ins + bias;
        else
            outs.noalias() = weights * ins;
    }

    // weights[out][in]
    void setWeights (const std::vector<std::vector<T>>& newWeights)
    {
        // Expects the output-major layout [out][in]; JSON kernels are [in][out] and loadDense
        // transposes them before this call.
        detail::checkShape (newWeights, out_size, in_size, "Dense weights");
        for (int i = 0; i < out_size; ++i)
            for (int k = 0; k < in_size; ++k)
                weights (i, k) = newWeights[size_t (i)][size_t (k)];
    }

    void setBias (const std::vector<T>& newBias)
    {
        detail::require (newBias.size() == size_t (out_size), "Dense bias: " + std::to_string (newBias.size())
                                                                + " values, expected " + std::to_string (out_size));
        setBias (newBias.data());
    }

    // Reads out_size values from b with no size check; the vector overload checks the size first.
    void setBias (const T* b) noexcept
    {
        for (int i = 0; i < out_size; ++i)
            bias (i) = b[i];
    }

    T getWeight (int i, int k) const noexcept { return weights (i, k); }
    T getBias (int i) const noexcept { return bias (i); }

    // Public so the next layer or ModelT can read the result of the last forward call.
    out_type outs;

private:
    Eigen::Matrix<T, out_size, in_size> weights;
    out_type bias;
};

//==============================================================================
template <typename T, int sizet, typename MathsProvider = DefaultMathsProvider>
class TanhActivationT
{
public:
    static constexpr auto in_size = sizet;
    static constexpr auto out_size = sizet;
    static constexpr auto kind = detail::LayerKind::tanh;
    using in_type = Eigen::Matrix<T, sizet, 1>;
    using out_type = Eigen::Matrix<T, sizet, 1>;

    TanhActivationT() { outs.setZero(); }

    std::string getName() const { return "tanh"; }
    static constexpr bool isActivation() noexcept { return true; }
    void reset() noexcept {}

    // Elementwise tanh through the MathsProvider, so a faster approximation can replace std tanh.
    inline void forward (const in_type& ins) noexcept { outs = MathsProvider::tanh (ins); }

    out_type outs;
};

//==============================================================================
// LSTM with PyTorch/Keras semantics: gates i, f, g (cell candidate), o;
// c = f * c + i * g; h = o * tanh(c); outs = h. reset() clears h and c.
template <typename T, int in_sizet, int out_sizet,
          SampleRateCorrectionMode sampleRateCorr = SampleRateCorrectionMode::None,
          typename MathsProvider = DefaultMathsProvider>
class LSTMLayerT
{
    // Only the uncorrected form is implemented; any other mode fails at compile time.
    static_assert (sampleRateCorr == SampleRateCorrectionMode::None, "only SampleRateCorrectionMode::None is provided");

public:
    static constexpr auto in_size = in_sizet;
    static constexpr auto out_size = out_sizet;
    static constexpr auto kind = detail::LayerKind::lstm;
    using in_type = Eigen::Matrix<T, in_size, 1>;
    using out_type = Eigen::Matrix<T, out_size, 1>;

    LSTMLayerT()
    {
        // With zero weights, every gate input is 0, so i, f and o are 0.5 and g is 0; c stays 0
        // and the outputs stay 0 until weights are loaded.
        W.setZero();
        U.setZero();
        b.setZero();
        reset();
    }

    std::string getName() const { return "lstm"; }
    static constexpr bool isActivation() noexcept { return false; }

    // Clears the cell state c and the hidden state, which is outs, so the next step starts from
    // silence.
    void reset() noexcept
    {
        c.setZero();
        outs.setZero();
    }

    inline void forward (const in_type& ins) noexcept
    {
        z.noalias() = W * ins;
        // z = W x + U h + b, where h is outs from the previous step; outs is overwritten only at
        // the end, so it still holds the previous hidden state here.
        z.noalias() += U * outs;
        z += b;
        // z holds four gate blocks of out_size each; with out_size 8, i reads z[0..7], f z[8..15],
        // g z[16..23] and o z[24..31].
        iGate = MathsProvider::sigmoid (z.template segment<out_size> (0));
        fGate = MathsProvider::sigmoid (z.template segment<out_size> (out_size));
        gGate = MathsProvider::tanh (z.template segment<out_size> (2 * out_size));
        oGate = MathsProvider::sigmoid (z.template segment<out_size> (3 * out_size));
        c = fGate.cwiseProduct (c) + iGate.cwiseProduct (gGate);
        cTanh = MathsProvider::tanh (c);
        outs = oGate.cwiseProduct (cTanh);
    }

    // Input kernel [in][4 * out], gates in the order i, f, g, o.
    void setWVals (const std::vector<std::vector<T>>& wVals)
    {
        // Each JSON row i holds all four gate blocks for input i; it is stored transposed as
        // column i of W.
        detail::checkShape (wVals, in_size, 4 * out_size, "LSTM input kernel");
        for (int i = 0; i < in_size; ++i)
            for (int k = 0; k < 4 * out_size; ++k)
                W (k, i) = wVals[size_t (i)][size_t (k)];
    }

    // Recurrent kernel [out][4 * out].
    void setUVals (const std::vector<std::vector<T>>& uVals)
    {
        // Same layout as the input kernel, one row per hidden unit, stored as column i of U.
        detail::checkShape (uVals, out_size, 4 * out_size, "LSTM recurrent kernel");
        for (int i = 0; i < out_size; ++i)
            for (int k = 0; k < 4 * out_size; ++k)
                U (k, i) = uVals[size_t (i)][size_t (k)];
    }

    // Bias [4 * out].
    void setBVals (const std::vector<T>& bVals)
    {
        // One bias vector covers all four gates in the order i, f, g, o.
        detail::require (bVals.size() == size_t (4 * out_size), "LSTM bias: " + std::to_string (bVals.size())
                                                                  + " values, expected " + std::to_string (4 * out_size));
        for (int k = 0; k < 4 * out_size; ++k)
            b (k) = bVals[size_t (k)];
    }

    out_type outs;

private:
    Eigen::Matrix<T, 4 * out_size, in_size> W;
    Eigen::Matrix<T, 4 * out_size, out_size> U;
    Eigen::Matrix<T, 4 * out_size, 1> b;
    Eigen::Matrix<T, 4 * out_size, 1> z;
    out_type c, iGate, fGate, gGate, oGate, cTanh;
};

//==============================================================================
// A chain of layers with compile-time sizes; each layer's input is the previous one's output.
template <typename T, int in_size, int out_size, typename... Layers>
class ModelT
{
    // At least one layer is required because forward and getOutputs read the last layer of the
    // tuple.
    static_assert (sizeof... (Layers) > 0, "a model needs at least one layer");

public:
    static constexpr auto input_size = in_size;
    static constexpr auto output_size = out_size;

    // inVec is zeroed once; forward overwrites all in_size values on every call.
    ModelT() { inVec.setZero(); }

    template <int Index>
    auto& get() noexcept { return std::get<Index> (layers); }

    template <int Index>
    const auto& get() const noexcept { return std::get<Index> (layers); }

    void reset() noexcept
    {
        // Resets every layer in tuple order; dense and tanh layers have no state, so only LSTM
        // layers change.
        std::apply ([] (auto&... layer) { (layer.reset(), ...); }, layers);
    }

    // Runs one step on in_size inputs and returns the first output.
    inline T forward (const T* input) noexcept
    {
        // Reads exactly in_size values from input; the caller must supply that many.
        for (int i = 0; i < in_size; ++i)
            inVec (i) = input[i];
        forwardFrom<0> (inVec);
        // Returns only output 0; getOutputs gives the full out_size values of the last layer.
        return std::get<sizeof... (Layers) - 1> (layers).outs (0);
    }

    const T* getOutputs() const noexcept { return std::get<sizeof... (Layers) - 1> (layers).outs.data(); }

    // Loads RTNeural's JSON model format: {"in_shape": [null, in], "layers": [{"type": "dense",
    // "shape": [null, out], "activation": "tanh" or "", "weights": [kernel [in][out], bias [out]]}, ...]}.
    // Each dense layer fills the next DenseT, and its activation the TanhActivationT after it.
    // Throws std::runtime_error when the description does not match this model exactly.
    void parseJson (const nlohmann::json& parent, bool debug = false)
    {
        (void) debug;
        using detail::require;
        require (parent.is_object(), "RTNeural model: the JSON must be an object");

        const auto shape = parent.find ("in_shape");
        if (shape != parent.end())
        {
            // "in_shape" is optional; when present its last element must be an integer equal to
            // the model's input size, e.g. [null, 2] for in_size 2.
            require (shape->is_array() && ! shape->empty() && shape->back().is_number_integer(),
                     "RTNeural model: \"in_shape\" must end with the input size");
            require (shape->back().get<int>() == in_size, "RTNeural model: input size "
                                                             + std::to_string (shape->back().get<int>()) + ", expected "
                                                             + std::to_string (in_size));
        }

        const auto jsonLayers = parent.find ("layers");
        require (jsonLayers != parent.end() && jsonLayers->is_array(), "RTNeural model: \"layers\" must be an array");

        // Flattens the JSON into the same order as the layer tuple: each dense entry adds a dense
        // step, and a non-empty "tanh" activation adds a tanh step right after it.
        std::vector<Step> steps;
        for (size_t i = 0; i < jsonLayers->size(); ++i)
        {
            const auto& l = (*jsonLayers)[i];
            const std::string where = "RTNeural model layer " + std::to_string (i);
            require (l.is_object() && l.contains ("type") && l["type"].is_string(), where + ": no \"type\"");
            const auto type = l["type"].get<std::string>();
            // Only "dense" entries are read; any other type stops the load.
            require (type == "dense", where + ": unsupported layer type \"" + type + "\"");
            steps.push_back ({ detail::LayerKind::dense, &l, where });

            if (l.contains ("activation"))
            {
                require (l["activation"].is_string(), where + ": \"activation\" must be text");
                const auto act = l["activation"].get<std::string>();
                if (! act.empty())
                {
                    require (act == "tanh", where + ": unsupported activation \"" + act + "\"");
                    steps.push_back ({ detail::LayerKind::tanh, &l, where });
                }
            }
        }

        // Example: a dense 2-to-16 layer with "tanh" followed by a dense 16-to-1 layer with ""
        // gives three steps, which matches a three-layer model of DenseT, TanhActivationT, DenseT.
        require (steps.size() == sizeof... (Layers), "RTNeural model: the JSON describes " + std::to_string (steps.size())
                                                       + " layers (activations counted), this model has "
                                                       + std::to_string (sizeof... (Layers)));
        // Everything is loaded into a copy first, so a failure leaves the model as it was.
        auto staged = layers;
        loadFrom<0> (staged, steps);
        layers = std::move (staged);
    }

    // Parse errors from nlohmann are rethrown as std::runtime_error, so callers handle a single
    // exception type for both bad JSON and shape mismatches.
    void parseJson (std::istream& jsonStream, bool debug = false)
    {
        nlohmann::json parent;
        try
        {
            parent = nlohmann::json::parse (jsonStream);
        }
        catch (const std::exception& e)
        {
            throw std::runtime_error (std::string ("RTNeural model: invalid JSON: ") + e.what());
        }
        parseJson (parent, debug);
    }

private:
    struct Step
    {
        detail::LayerKind kind;
        // Points into the caller's JSON, so steps are only valid during that parseJson call.
        const nlohmann::json* layer;
        std::string where;
    };

    template <size_t I, typename Input>
    inline void forwardFrom (const Input& input) noexcept
    {
        auto& layer = std::get<I> (layers);
        layer.forward (input);
        if constexpr (I + 1 < sizeof... (Layers))
            forwardFrom<I + 1> (layer.outs);
    }

    template <size_t I>
    static void loadFrom (std::tuple<Layers...>& target, const std::vector<Step>& steps)
    {
        if constexpr (I < sizeof... (Layers))
        {
            using Layer = std::tuple_element_t<I, std::tuple<Layers...>>;
            const auto& step = steps[I];
            detail::require (step.kind == Layer::kind, step.where + ": does not match layer " + std::to_string (I)
                                                          + " of the model (" + std::get<I> (target).getName() + ")");
            if constexpr (Layer::kind == detail::LayerKind::dense)
                loadDense (std::get<I> (target), *step.layer, step.where);
            loadFrom<I + 1> (target, steps);
        }
    }

    template <typename Dense>
    static void loadDense (Dense& dense, const nlohmann::json& l, const std::string& where)
    {
        using detail::require;
        if (l.contains ("shape"))
        {
            const auto& s = l["shape"];
            // "shape" is optional; when present its last element must equal the layer's output
            // count.
            require (s.is_array() && ! s.empty() && s.back().is_number_integer() && s.back().get<int>() == Dense::out_size,
                     where + ": \"shape\" does not give " + std::to_string (Dense::out_size) + " outputs");
        }
        require (l.contains ("weights") && l["weights"].is_array(), where + ": no \"weights\"");
        const auto& w = l["weights"];
        require (w.size() == 2, where + ": \"weights\" must hold a kernel and a bias");

        // The JSON kernel is [in][out]; it is transposed to the [out][in] layout that setWeights
        // expects, so a 2-to-16 kernel of 2 rows x 16 becomes 16 rows x 2.
        const auto kernel = detail::toMatrix<T> (w[0], Dense::in_size, Dense::out_size, where + " kernel");
        std::vector<std::vector<T>> transposed (Dense::out_size, std::vector<T> (Dense::in_size));
        for (int i = 0; i < Dense::in_size; ++i)
            for (int o = 0; o < Dense::out_size; ++o)
                transposed[size_t (o)][size_t (i)] = kernel[size_t (i)][size_t (o)];
        dense.setWeights (transposed);
        dense.setBias (detail::toVector<T> (w[1], Dense::out_size, where + " bias"));
    }

    Eigen::Matrix<T, in_size, 1> inVec;
    std::tuple<Layers...> layers;
};

} // namespace RTNeural

#include "torch_helpers.h"
