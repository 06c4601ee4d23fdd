/*
 * Tests that check RTNeural's compile-time dense, tanh and LSTM layers against hand-written
 * double-precision references. The weights are seeded random draws. `speakerWeights` feeds both
 * the JSON passed to `parseJson` and `speakerReference`, so any disagreement comes from RTNeural's
 * parsing or arithmetic, not from the data. Other tests cover broken JSON and wrongly shaped
 * setter arguments, which must throw `std::runtime_error` and leave loaded weights alone. The
 * PyTorch state-dict loaders are checked against an explicit LSTM cell, and an LSTM is checked
 * with a custom maths provider.
 */
#include <RTNeural/RTNeural.h>
#include <RTNeural/torch_helpers.h>
#include <math_approx/math_approx.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace
{

// Maths provider for `TanhActivationT`: it applies `math_approx::tanh<9>` to each element.
// `speakerReference` uses the same approximation, so the 1e-5 tolerance only has to absorb
// float-versus-double rounding.
struct ApproxMaths
{
    template <typename Matrix>
    static auto tanh (const Matrix& x)
    {
        return x.unaryExpr ([] (float v) { return math_approx::tanh<9> (v); });
    }
};

// The speaker-dynamics shape: 2 -> 16 -> tanh -> 16 -> tanh -> 1.
using SpeakerNet = RTNeural::ModelT<float, 2, 1,
                                    RTNeural::DenseT<float, 2, 16, true>,
                                    RTNeural::TanhActivationT<float, 16, ApproxMaths>,
                                    RTNeural::DenseT<float, 16, 16, true>,
                                    RTNeural::TanhActivationT<float, 16, ApproxMaths>,
                                    RTNeural::DenseT<float, 16, 1, true>>;

using Matrix = std::vector<std::vector<float>>;

// Fills a rows×cols matrix row by row with normal draws (mean 0, spread 0.4). Callers share one
// generator, so the order of calls fixes which values land in which layer.
Matrix randomMatrix (size_t rows, size_t cols, std::mt19937& rng)
{
    std::normal_distribution<float> d (0.0f, 0.4f);
    Matrix m (rows, std::vector<float> (cols));
    for (auto& r : m)
        for (auto& v : r)
            v = d (rng);
    return m;
}

struct DenseWeights
{
    // The kernel is indexed [input][output], unlike `DenseT::setWeights`, which the first test
    // feeds as [output][input].
    Matrix kernel; // [in][out] as in the JSON
    std::vector<float> bias;
};

std::vector<DenseWeights> speakerWeights()
{
    // A fixed seed gives the same weights on every run with a given standard library, so any
    // failure can be reproduced.
    std::mt19937 rng (7);
    std::vector<DenseWeights> w;
    // Three layers, 2→16, 16→16 and 16→1. Each draws its kernel first and then its bias, taken as
    // the single row of a 1×out matrix.
    for (auto [in, out] : { std::pair { 2, 16 }, { 16, 16 }, { 16, 1 } })
        w.push_back ({ randomMatrix (size_t (in), size_t (out), rng), randomMatrix (1, size_t (out), rng)[0] });
    return w;
}

nlohmann::json speakerJson (const std::vector<DenseWeights>& w)
{
    nlohmann::json layers = nlohmann::json::array();
    // Only the last layer has an empty activation. The test "extra activation" shows that giving
    // it tanh makes `SpeakerNet` reject the JSON.
    const char* acts[] = { "tanh", "tanh", "" };
    for (size_t i = 0; i < w.size(); ++i)
        layers.push_back ({ { "type", "dense" }, { "activation", acts[i] },
                            { "shape", { nullptr, w[i].bias.size() } },
                            { "weights", { w[i].kernel, w[i].bias } } });
    return { { "in_shape", { nullptr, 2 } }, { "layers", layers } };
}

// Runs the same network in double precision. Each layer starts from its bias and adds
// kernel[i][j]·v[i] for every input i; for layer 0, 2 inputs feed 16 outputs.
float speakerReference (const std::vector<DenseWeights>& w, float x, float s)
{
    std::vector<double> v { x, s };
    for (size_t l = 0; l < w.size(); ++l)
    {
        std::vector<double> o (w[l].bias.begin(), w[l].bias.end());
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = 0; j < o.size(); ++j)
                o[j] += double (w[l].kernel[i][j]) * v[i];
        // `l + 1 < w.size()` is true for layers 0 and 1 only. They get tanh and the last layer
        // stays linear, matching `acts`.
        if (l + 1 < w.size())
            for (auto& e : o)
                e = math_approx::tanh<9> (e);
        v = o;
    }
    return float (v[0]);
}

} // namespace

TEST (RTNeural, DenseLayerComputesWeightsTimesInputPlusBias)
{
    RTNeural::DenseT<float, 3, 2, true> dense;
    // Rows are outputs: two rows of three weights for 3 inputs and 2 outputs.
    dense.setWeights (Matrix { { 1.0f, 2.0f, 3.0f }, { -1.0f, 0.5f, 0.0f } });
    dense.setBias (std::vector<float> { 0.25f, -0.5f });
    dense.forward (Eigen::Vector3f (1.0f, -1.0f, 2.0f));
    // 1·1 + 2·(−1) + 3·2 + 0.25 = 5.25. The second output is −1 − 0.5 + 0 − 0.5 = −2.
    EXPECT_FLOAT_EQ (dense.outs (0), 1 - 2 + 6 + 0.25f);
    EXPECT_FLOAT_EQ (dense.outs (1), -1 - 0.5f + 0 - 0.5f);

    // The `false` template argument builds the layer without a bias, so 2·1 + 3·1 gives exactly 5.
    RTNeural::DenseT<float, 2, 1, false> noBias;
    noBias.setWeights (Matrix { { 2.0f, 3.0f } });
    noBias.forward (Eigen::Vector2f (1.0f, 1.0f));
    EXPECT_FLOAT_EQ (noBias.outs (0), 5.0f);
}

TEST (RTNeural, SpeakerNetworkFromJsonMatchesReference)
{
    const auto w = speakerWeights();
    SpeakerNet net;
    net.parseJson (speakerJson (w));

    // Fifteen input pairs spread over both signs and zero.
    for (float x : { -1.5f, -0.2f, 0.0f, 0.3f, 2.0f })
        for (float s : { -0.7f, 0.0f, 0.45f })
        {
            const float in[2] = { x, s };
            EXPECT_NEAR (net.forward (in), speakerReference (w, x, s), 1e-5) << x << ", " << s;
            // The network has no state, so a second forward on the same input returns the same
            // value. The unspecified order in which the two macro arguments are evaluated
            // therefore cannot change the result.
            EXPECT_FLOAT_EQ (*net.getOutputs(), net.forward (in));
        }
}

TEST (RTNeural, ShapeMismatchesThrowAndLeaveTheModelUnchanged)
{
    const auto w = speakerWeights();
    using Edit = std::function<void (nlohmann::json&)>;
    // Each edit breaks one thing in an otherwise valid JSON document. Examples: layer 0 left with
    // one kernel row for two inputs, a 17-wide row in a 16-wide layer, a string where a number
    // belongs, or a layer count or activation that differs from `SpeakerNet`'s type list.
    const std::pair<const char*, Edit> cases[] = {
        { "not an object", [] (auto& j) { j = nlohmann::json::array(); } },
        { "no layers", [] (auto& j) { j.erase ("layers"); } },
        { "input size 3", [] (auto& j) { j["in_shape"] = { nullptr, 3 }; } },
        { "kernel with a missing row", [] (auto& j) { j["layers"][0]["weights"][0].erase (1); } },
        { "kernel row too long", [] (auto& j) { j["layers"][1]["weights"][0][3].push_back (0.1); } },
        { "bias too short", [] (auto& j) { j["layers"][2]["weights"][1] = nlohmann::json::array(); } },
        { "no bias", [] (auto& j) { j["layers"][0]["weights"].erase (1); } },
        { "kernel value as text", [] (auto& j) { j["layers"][0]["weights"][0][0][0] = "0.5"; } },
        { "output shape differs", [] (auto& j) { j["layers"][1]["shape"] = { nullptr, 8 }; } },
        { "one layer missing", [] (auto& j) { j["layers"].erase (1); } },
        { "one layer too many", [] (auto& j) { j["layers"].push_back (j["layers"][2]); } },
        { "activation missing", [] (auto& j) { j["layers"][0]["activation"] = ""; } },
        { "other activation", [] (auto& j) { j["layers"][1]["activation"] = "relu"; } },
        { "extra activation", [] (auto& j) { j["layers"][2]["activation"] = "tanh"; } },
        { "unsupported layer", [] (auto& j) { j["layers"][1]["type"] = "lstm"; } },
    };

    SpeakerNet net;
    net.parseJson (speakerJson (w));
    const float in[2] = { 0.4f, -0.1f };
    // Output from the valid weights, recorded once. Every failed parse must leave `forward`
    // returning exactly this value.
    const float before = net.forward (in);

    for (const auto& [what, edit] : cases)
    {
        // Every case starts from a fresh copy, so only one fault is present at a time.
        auto j = speakerJson (w);
        edit (j);
        EXPECT_THROW (net.parseJson (j), std::runtime_error) << what;
        // Exact equality: any weight partly written before the throw would change the output.
        EXPECT_EQ (net.forward (in), before) << what;
    }
}

TEST (RTNeural, DenseAndLstmSettersRejectWrongShapes)
{
    // A 3-input, 2-output layer: weights need two rows of three and the bias needs two values.
    RTNeural::DenseT<float, 3, 2> dense;
    EXPECT_THROW (dense.setWeights (Matrix { { 1, 2, 3 } }), std::runtime_error);
    EXPECT_THROW (dense.setWeights (Matrix { { 1, 2 }, { 3, 4 } }), std::runtime_error);
    EXPECT_THROW (dense.setBias (std::vector<float> { 1, 2, 3 }), std::runtime_error);

    RTNeural::LSTMLayerT<float, 1, 2> lstm;
    // Each call is off by one from the four-gate-per-unit layout used in the one-unit test below,
    // where 1×4, 1×4 and 4 are accepted. Here the test gives 7 columns, 3 rows and 7 values for 1
    // input and 2 units.
    EXPECT_THROW (lstm.setWVals (Matrix { { 1, 2, 3, 4, 5, 6, 7 } }), std::runtime_error);
    EXPECT_THROW (lstm.setUVals (Matrix (3, std::vector<float> (8))), std::runtime_error);
    EXPECT_THROW (lstm.setBVals (std::vector<float> (7)), std::runtime_error);
}

//==============================================================================
namespace
{

// A PyTorch state dict with an LSTM "rec." (2 inputs, 3 units) and a dense "lin." (3 -> 1).
nlohmann::json torchStateDict (std::mt19937& rng)
{
    // Twelve rows are four gate blocks of three units. The input-to-hidden tensor is 12×2,
    // hidden-to-hidden is 12×3, there are two 12-value biases, and `lin.weight` is
    // [output][input], 1×3.
    return { { "rec.weight_ih_l0", randomMatrix (12, 2, rng) }, { "rec.weight_hh_l0", randomMatrix (12, 3, rng) },
             { "rec.bias_ih_l0", randomMatrix (1, 12, rng)[0] }, { "rec.bias_hh_l0", randomMatrix (1, 12, rng)[0] },
             { "lin.weight", randomMatrix (1, 3, rng) }, { "lin.bias", randomMatrix (1, 1, rng)[0] } };
}

using TorchModel = RTNeural::ModelT<float, 2, 1, RTNeural::LSTMLayerT<float, 2, 3>, RTNeural::DenseT<float, 3, 1>>;

} // namespace

TEST (RTNeural, TorchLstmAndDenseMatchAHandWrittenCell)
{
    std::mt19937 rng (3);
    const auto sd = torchStateDict (rng);
    TorchModel model;
    RTNeural::torch_helpers::loadLSTM<float> (sd, "rec.", model.get<0>(), true, 0);
    RTNeural::torch_helpers::loadDense<float> (sd, "lin.", model.get<1>(), true);
    // Clears the LSTM state so it matches the reference's zero starting h and c.
    model.reset();

    const auto wih = sd["rec.weight_ih_l0"].get<Matrix>();
    const auto whh = sd["rec.weight_hh_l0"].get<Matrix>();
    const auto bih = sd["rec.bias_ih_l0"].get<std::vector<float>>();
    const auto bhh = sd["rec.bias_hh_l0"].get<std::vector<float>>();
    const auto lw = sd["lin.weight"].get<Matrix>();
    const float lb = sd["lin.bias"][0].get<float>();
    // Logistic sigmoid computed in double precision.
    const auto sig = [] (double v) { return 1.0 / (1.0 + std::exp (-v)); };

    std::vector<double> h (3, 0.0), c (3, 0.0);
    for (int t = 0; t < 50; ++t)
    {
        // A sine input on one channel and a constant on the other, run for 50 steps so the error
        // in carried state would build up.
        const float in[2] = { float (std::sin (0.3 * t)), 0.25f };
        std::vector<double> g (12);
        for (size_t r = 0; r < 12; ++r)
        {
            // Each gate pre-activation sums both biases, the input weights times the input, and
            // the hidden weights times the previous h.
            g[r] = double (bih[r]) + bhh[r] + wih[r][0] * in[0] + wih[r][1] * in[1];
            for (size_t j = 0; j < 3; ++j)
                g[r] += whh[r][j] * h[j];
        }
        // The dense output starts at its bias and then adds each unit's h times its weight.
        double y = lb;
        for (size_t u = 0; u < 3; ++u)
        {
            // Rows 0–2 gate the tanh candidate in rows 6–8, rows 3–5 scale the old cell value, and
            // rows 9–11 gate the output. The loaded model must use this same block order.
            c[u] = sig (g[3 + u]) * c[u] + sig (g[u]) * std::tanh (g[6 + u]);
            h[u] = sig (g[9 + u]) * std::tanh (c[u]);
        }
        for (size_t u = 0; u < 3; ++u)
            y += lw[0][u] * h[u];
        EXPECT_NEAR (model.forward (in), y, 1e-5) << "t = " << t;
    }

    // After the run, a reset model must give the same output on zero input as a newly built model
    // loaded with the default loader arguments.
    model.reset();
    const float in[2] = { 0.0f, 0.0f };
    TorchModel fresh;
    RTNeural::torch_helpers::loadLSTM<float> (sd, "rec.", fresh.get<0>());
    RTNeural::torch_helpers::loadDense<float> (sd, "lin.", fresh.get<1>());
    EXPECT_FLOAT_EQ (model.forward (in), fresh.forward (in));
}

TEST (RTNeural, TorchLoadersRejectMissingOrMisshapenTensors)
{
    using Edit = std::function<void (nlohmann::json&)>;
    // The edits cover a missing tensor, an extra input column, an extra unit row, a short or
    // missing bias, and a dense layer with the wrong input count, output count or bias.
    const std::pair<const char*, Edit> cases[] = {
        { "missing input weights", [] (auto& j) { j.erase ("rec.weight_ih_l0"); } },
        { "input weights for 3 inputs", [] (auto& j) { for (auto& r : j["rec.weight_ih_l0"]) r.push_back (0.0); } },
        { "hidden weights for 4 units", [] (auto& j) { j["rec.weight_hh_l0"].push_back (j["rec.weight_hh_l0"][0]); } },
        { "short bias", [] (auto& j) { j["rec.bias_hh_l0"].erase (0); } },
        { "missing bias", [] (auto& j) { j.erase ("rec.bias_ih_l0"); } },
        { "dense for 2 inputs", [] (auto& j) { j["lin.weight"][0].erase (0); } },
        { "dense with 2 outputs", [] (auto& j) { j["lin.weight"].push_back (j["lin.weight"][0]); } },
        { "dense bias missing", [] (auto& j) { j.erase ("lin.bias"); } },
    };

    for (const auto& [what, edit] : cases)
    {
        // Rebuilt from seed 3 each time, so the only difference from the valid dict is the edit.
        std::mt19937 rng (3);
        auto sd = torchStateDict (rng);
        edit (sd);
        TorchModel model;
        // Both loads run inside one `EXPECT_THROW`, so a throw from either passes. The dense cases
        // rely on the LSTM load succeeding first.
        EXPECT_THROW ({
            RTNeural::torch_helpers::loadLSTM<float> (sd, "rec.", model.get<0>(), true, 0);
            RTNeural::torch_helpers::loadDense<float> (sd, "lin.", model.get<1>(), true);
        }, std::runtime_error) << what;
    }

    std::mt19937 rng (3);
    auto sd = torchStateDict (rng);
    TorchModel model;
    // The dict holds only tensors ending in `_l0`, and passing 1 instead of 0 as the last argument
    // must throw.
    EXPECT_THROW (RTNeural::torch_helpers::loadLSTM<float> (sd, "rec.", model.get<0>(), true, 1), std::runtime_error);
}

namespace
{
// A provider whose tanh is the identity and whose sigmoid is 1: c accumulates g, h = c.
struct LinearMaths
{
    template <typename M> static auto tanh (const M& x) { return x.unaryExpr ([] (float v) { return v; }); }
    template <typename M> static auto sigmoid (const M& x) { return x.unaryExpr ([] (float) { return 1.0f; }); }
};
} // namespace

TEST (RTNeural, LstmUsesTheMathsProvider)
{
    // One input and one unit. Only the third weight column is non-zero.
    RTNeural::LSTMLayerT<float, 1, 1, RTNeural::SampleRateCorrectionMode::None, LinearMaths> lstm;
    lstm.setWVals (Matrix { { 0.0f, 0.0f, 2.0f, 0.0f } });
    lstm.setUVals (Matrix { { 0.0f, 0.0f, 0.0f, 0.0f } });
    lstm.setBVals ({ 0.0f, 0.0f, 0.0f, 0.0f });
    Eigen::Matrix<float, 1, 1> x;
    x << 0.5f;
    // Step 1: the third gate gets 2·0.5 = 1, so c = 1·0 + 1·1 = 1 and h = 1. Step 2: U is zero, so
    // h does not feed back, giving c = 2 and h = 2.
    lstm.forward (x);
    lstm.forward (x);
    EXPECT_FLOAT_EQ (lstm.outs (0), 2.0f);
    // `reset` must clear the output as well as the internal state.
    lstm.reset();
    EXPECT_FLOAT_EQ (lstm.outs (0), 0.0f);
}
