/*
 * Checks the neural engine's WaveNet and LSTM output against hand computation, stored fixtures and
 * the double-precision reference from NamTestModels.h, on every instruction set the machine
 * reports. Further tests hold it to bit-exact agreement across block splits, in-place processing,
 * reset, and fixed-shape versus general kernels. Others drive the NeuralAudio and nam wrappers and
 * check that they reproduce the engine's own output. The helpers build a model from a document
 * with explicit options and run a whole signal in one process call. The public and product model
 * tests skip when their folders are absent.
 */
#include "NamTestModels.h"

#include <NeuralAudio/NeuralModel.h>
#include <nam/activations.h>
#include <nam/wavenet.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>

using namespace nam_test;

namespace
{

// Lists every enumerator value from 0 up to the detected instruction set inclusive; the tests
// build and compare a model for each.
std::vector<ta_neural::InstructionSet> availableInstructionSets()
{
    std::vector<ta_neural::InstructionSet> sets;
    for (int i = 0; i <= static_cast<int> (ta_neural::detectInstructionSet()); ++i)
        sets.push_back (static_cast<ta_neural::InstructionSet> (i));
    return sets;
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions work only in functions returning
// void; callers that dereference the model assert it is non-null themselves. allowFixed lets the
// engine pick fixed-shape kernels.
std::unique_ptr<ta_neural::Model> build (const nlohmann::json& doc, bool fastTanh,
                                         ta_neural::InstructionSet isa = ta_neural::activeInstructionSet(),
                                         bool allowFixed = true)
{
    ta_neural::BuildOptions options;
    options.fastTanh = fastTanh;
    options.instructionSet = isa;
    options.allowFixedShapes = allowFixed;
    std::string error;
    auto model = ta_neural::loadModel (doc, error, options);
    EXPECT_NE (model, nullptr) << error;
    return model;
}

// The whole signal goes through one process call, giving the one-shot output that the block-split
// tests compare against.
std::vector<float> run (ta_neural::Model& model, const std::vector<float>& x)
{
    std::vector<float> y (x.size());
    model.process (x.data(), y.data(), int (x.size()));
    return y;
}

// Loops over the length of a, so b must be at least as long.
double maxDifference (const std::vector<float>& a, const std::vector<double>& b)
{
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i)
        d = std::max (d, std::abs (double (a[i]) - b[i]));
    return d;
}

std::string fixturesDir() { return std::string (TORVANE_SOURCE_DIR) + "/tests/libs/fixtures/"; }

// One array of 8 channels, kernel 6 and 21 dilations (the 7-step pattern three times), with a
// receptive field of 5416 samples and 9930 weights.
std::vector<ArraySpec> fullShape()
{
    std::vector<int> d;
    for (int r = 0; r < 3; ++r)
        d.insert (d.end(), { 1, 1, 3, 11, 29, 83, 233 });
    return { { 1, 1, 8, 6, d, "Tanh", false, true } };
}

// One array of 4 channels and kernel 6 over 23 dilations, with a receptive field of 1 + 5 * 1086 =
// 5431.
std::vector<ArraySpec> lighterShape()
{
    std::vector<int> d { 1, 2, 5, 11, 23, 53, 113 };
    for (int r = 0; r < 2; ++r)
        d.insert (d.end(), { 1, 2, 5, 11, 23, 47, 109, 241 });
    return { { 1, 1, 4, 6, d, "Tanh", false, true } };
}

nlohmann::json waveNetDoc (const std::vector<ArraySpec>& arrays, unsigned seed, float scale = 0.25f,
                           float headScale = 0.02f)
{
    // The last weight is the head scale, so it is overwritten to agree with the config's
    // head_scale.
    auto w = randomWeights (waveNetWeightCount (arrays), seed, scale);
    w.back() = headScale;
    return namDocument ("WaveNet", waveNetConfig (arrays, headScale), w, 96000.0);
}

} // namespace

//==============================================================================
// Hand-computed: two one-channel layers, so the residual path and the 1x1 matter.
TEST (NeuralEngine, TwoLayerOneChannelModelMatchesHandComputation)
{
    // rechannel r; layer 1 (dilation 3, kernel 2): w0 (older tap), w1, b, mixin m, 1x1 v, vb;
    // layer 2 (dilation 1): u0, u1, c, mixin q, 1x1 (unused by the output); head wh, bh; scale s.
    const float r = 0.9f, w0 = -0.4f, w1 = 0.7f, b = 0.1f, m = 0.3f, v = 0.8f, vb = -0.05f;
    const float u0 = 0.5f, u1 = -0.6f, c = 0.2f, q = -0.25f, o1 = 0.4f, o1b = 0.3f;
    const float wh = 1.5f, bh = -0.1f, s = 0.5f;
    const std::vector<float> weights { r, w0, w1, b, m, v, vb, u0, u1, c, q, o1, o1b, wh, bh, s };

    const std::vector<ArraySpec> arrays { { 1, 1, 1, 2, { 3, 1 }, "Tanh", false, true } };
    // Guards the layout: one channel, kernel 2 and two dilations must give exactly these 16
    // weights.
    ASSERT_EQ (weights.size(), waveNetWeightCount (arrays));
    auto model = build (namDocument ("WaveNet", waveNetConfig (arrays, s), weights), false);
    ASSERT_NE (model, nullptr);

    const std::vector<float> x { 0.5f, -1.0f, 0.25f, 0.0f, 0.75f, -0.3f, 0.1f, 0.9f };
    const auto y = run (*model, x);

    // Zero before the signal, matching a model that has seen only silence since creation.
    const auto xs = [&] (int t) { return t < 0 ? 0.0 : double (x[size_t (t)]); };
    const auto h1 = [&] (int t) { return r * xs (t); };
    const auto a1 = [&] (int t) { return std::tanh (w0 * h1 (t - 3) + w1 * h1 (t) + b + m * xs (t)); };
    const auto h2 = [&] (int t) { return h1 (t) + v * a1 (t) + vb; };  // before t = 0 this is the settled value
    const auto a2 = [&] (int t) { return std::tanh (u0 * h2 (t - 1) + u1 * h2 (t) + c + q * xs (t)); };

    // Both layers' activations add into the head before the scale is applied; the tolerance is
    // tight because only float rounding separates the engine from the formula.
    for (int t = 0; t < int (x.size()); ++t)
        EXPECT_NEAR (y[size_t (t)], s * (wh * (a1 (t) + a2 (t)) + bh), 1e-6) << "t = " << t;
}

TEST (NeuralEngine, OneUnitLstmMatchesHandComputation)
{
    // W rows i, f, g, o over (x, h); bias; initial h and c; head weight and bias.
    const std::vector<float> w { 0.5f, -0.3f,  0.2f, 0.4f,  -0.7f, 0.6f,  0.3f, 0.1f,
                                 0.05f, 0.2f, -0.1f, 0.0f,  0.3f, -0.2f,  1.2f, 0.1f };
    // 16 = gate matrix 8 + biases 4 + initial h and c 2 + head weight and bias 2.
    ASSERT_EQ (w.size(), lstmWeightCount (1, 1));
    const nlohmann::json config { { "num_layers", 1 }, { "input_size", 1 }, { "hidden_size", 1 } };
    auto model = build (namDocument ("LSTM", config, w, 48000.0), false);
    ASSERT_NE (model, nullptr);

    const std::vector<float> x { 0.3f, -0.5f, 0.9f, 0.0f, -0.2f };
    const auto y = run (*model, x);

    const auto sig = [] (double v) { return 1.0 / (1.0 + std::exp (-v)); };
    // Initial states as stored in the weights.
    double h = 0.3, c = -0.2;
    for (int t = -24000; t < int (x.size()); ++t) // settled on 0.5 s of silence at 48 kHz
    {
        const double xt = t < 0 ? 0.0 : x[size_t (t)];
        // Gate sums use the previous step's h, like the engine's matrix row over (x, h).
        const double i = sig (0.5 * xt - 0.3 * h + 0.05), f = sig (0.2 * xt + 0.4 * h + 0.2);
        const double g = std::tanh (-0.7 * xt + 0.6 * h - 0.1), o = sig (0.3 * xt + 0.1 * h + 0.0);
        c = f * c + i * g;
        h = o * std::tanh (c);
        if (t >= 0)
        {
            EXPECT_NEAR (y[size_t (t)], 1.2 * h + 0.1, 1e-6) << "t = " << t;
        }
    }
}

//==============================================================================
// Parity with PyTorch (fixtures written by tools/model_bench/make_engine_fixtures.py).
struct ParityCase
{
    // Stem of the fixture files; fastTanh picks _out_fast or _out_exact as the expected output.
    const char* name;
    bool fastTanh;
};

class TorchParity : public ::testing::TestWithParam<ParityCase> {};

TEST_P (TorchParity, EveryKernelMatchesTorchWithin1e5)
{
    const auto& p = GetParam();
    // A missing .nam fixture fails the test rather than skipping it.
    std::ifstream file (fixturesDir() + p.name + ".nam");
    ASSERT_TRUE (file.good());
    const auto doc = nlohmann::json::parse (file);
    const auto x = readFloats (fixturesDir() + p.name + "_in.f32");
    const auto expectedF = readFloats (fixturesDir() + p.name + (p.fastTanh ? "_out_fast.f32" : "_out_exact.f32"));
    ASSERT_EQ (x.size(), expectedF.size());
    const std::vector<double> expected (expectedF.begin(), expectedF.end());

    // Each fixture is checked on every available instruction set with fixed-shape kernels both
    // allowed and forbidden, so both kernel paths must meet the same 1e-5 bound.
    for (auto isa : availableInstructionSets())
        for (bool allowFixed : { true, false })
        {
            auto model = build (doc, p.fastTanh, isa, allowFixed);
            ASSERT_NE (model, nullptr);
            EXPECT_LT (maxDifference (run (*model, x), expected), 1e-5)
                << ta_neural::instructionSetName (isa) << (allowFixed ? " fixed" : " general");
        }
}

// The name generator gives test names such as product_full_fast and lstm_2x5_exact.
INSTANTIATE_TEST_SUITE_P (Fixtures, TorchParity,
                          ::testing::Values (ParityCase { "product_full", true }, ParityCase { "product_full", false },
                                             ParityCase { "product_lighter", true }, ParityCase { "product_lighter", false },
                                             ParityCase { "multi_array_gated", true }, ParityCase { "multi_array_gated", false },
                                             ParityCase { "lstm_2x5", true }, ParityCase { "lstm_2x5", false }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name) + (testInfo.param.fastTanh ? "_fast" : "_exact"); });

//==============================================================================
// Shapes and activations of the format against the double-precision reference.
struct ShapeCase
{
    // name becomes the gtest suffix; arrays feed both the document and the reference.
    const char* name;
    std::vector<ArraySpec> arrays;
};

class ReferenceShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P (ReferenceShapes, MatchesReferenceOnEveryInstructionSet)
{
    const auto& arrays = GetParam().arrays;
    // Seed 11 at scale 0.3; the last weight and the config both carry head scale 0.7.
    auto w = randomWeights (waveNetWeightCount (arrays), 11, 0.3f);
    w.back() = 0.7f;
    const auto doc = namDocument ("WaveNet", waveNetConfig (arrays, 0.7f), w);
    const auto x = guitarLike (700, 48000.0);

    for (bool fast : { false, true })
    {
        // The reference is recomputed per tanh mode because layers named Tanh switch between exact
        // and approximate tanh.
        const auto expected = referenceWaveNet (arrays, w, x, fast);
        for (auto isa : availableInstructionSets())
        {
            auto model = build (doc, fast, isa);
            ASSERT_NE (model, nullptr);
            EXPECT_LT (maxDifference (run (*model, x), expected), 1e-5)
                << ta_neural::instructionSetName (isa) << (fast ? " fast tanh" : " exact tanh");
        }
    }
}

// The cases vary channels, kernel, dilations, activation, gating and head bias. The multi-array
// cases chain arrays whose inputSize equals the previous channels and whose channels equal the
// previous headSize.
INSTANTIATE_TEST_SUITE_P (
    Shapes, ReferenceShapes,
    ::testing::Values (
        ShapeCase { "OneChannelKernel1", { { 1, 1, 1, 1, { 1, 2 }, "Tanh", false, false } } },
        ShapeCase { "ThreeChannelsKernel4ReLU", { { 1, 1, 3, 4, { 1, 5, 2 }, "ReLU", false, true } } },
        ShapeCase { "FiveChannelsGatedSigmoid", { { 1, 1, 5, 2, { 1, 7 }, "Sigmoid", true, true } } },
        ShapeCase { "TwelveChannelsKernel3Hardtanh", { { 1, 1, 12, 3, { 1, 2, 4, 8 }, "Hardtanh", false, true } } },
        ShapeCase { "SixteenChannelsKernel3Tanh", { { 1, 1, 16, 3, { 1, 2, 4 }, "Tanh", false, false } } },
        ShapeCase { "NineChannelsLeakyReLU", { { 1, 1, 9, 3, { 1, 3 }, "LeakyReLU", false, true } } },
        ShapeCase { "SevenChannelsSiLU", { { 1, 1, 7, 2, { 2, 1 }, "SiLU", false, true } } },
        ShapeCase { "FourChannelsHardswish", { { 1, 1, 4, 3, { 1, 4 }, "Hardswish", false, true } } },
        ShapeCase { "TwoChannelsLeakyHardtanhGated", { { 1, 1, 2, 3, { 1, 2 }, "LeakyHardtanh", true, false } } },
        ShapeCase { "FasttanhNamed", { { 1, 1, 3, 3, { 1, 2 }, "Fasttanh", false, true } } },
        ShapeCase { "ThreeArrays", { { 1, 4, 6, 3, { 1, 2 }, "Tanh", false, false },
                                     { 6, 2, 4, 2, { 3, 1 }, "ReLU", true, true },
                                     { 4, 1, 2, 5, { 1 }, "Tanh", false, true } } },
        ShapeCase { "StandardLikeTwoArrays", { { 1, 8, 16, 3, { 1, 2, 4, 8 }, "Tanh", false, false },
                                               { 16, 1, 8, 3, { 1, 2, 4, 8 }, "Tanh", false, true } } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (NeuralEngine, MultiLayerLstmMatchesReference)
{
    const nlohmann::json config { { "num_layers", 3 }, { "input_size", 1 }, { "hidden_size", 11 } };
    const auto w = randomWeights (lstmWeightCount (3, 11), 5, 0.35f);
    const auto doc = namDocument ("LSTM", config, w, 44100.0);
    const auto x = guitarLike (500, 44100.0);

    for (bool fast : { false, true })
    {
        // The reference settles on half a second of zeros at the file's 44.1 kHz, which is 22050
        // samples; the test expects the engine to start from that same state.
        const auto expected = referenceLstm (3, 11, w, x, int (0.5 * 44100.0), fast);
        for (auto isa : availableInstructionSets())
        {
            auto model = build (doc, fast, isa);
            ASSERT_NE (model, nullptr);
            EXPECT_LT (maxDifference (run (*model, x), expected), 1e-5) << ta_neural::instructionSetName (isa);
        }
    }
}

//==============================================================================
// Fixed-shape kernels against the general kernels, and instruction sets against each other.
TEST (NeuralEngine, FixedShapeKernelsMatchGeneralKernels)
{
    const auto x = guitarLike (3000, 96000.0);
    for (const auto& arrays : { fullShape(), lighterShape() })
    {
        const auto doc = waveNetDoc (arrays, 21);
        for (bool fast : { false, true })
        {
            // The general path runs on the generic instruction set with fixed shapes forbidden,
            // and its float output becomes the reference.
            auto general = build (doc, fast, ta_neural::InstructionSet::generic, false);
            EXPECT_FALSE (general->usesFixedShapeKernels());
            const auto reference = run (*general, x);
            const std::vector<double> ref (reference.begin(), reference.end());
            for (auto isa : availableInstructionSets())
            {
                // Both product shapes must select fixed-shape kernels on every instruction set and
                // stay within 1e-5 of the general kernels.
                auto fixed = build (doc, fast, isa, true);
                EXPECT_TRUE (fixed->usesFixedShapeKernels());
                EXPECT_LT (maxDifference (run (*fixed, x), ref), 1e-5) << ta_neural::instructionSetName (isa);
            }
        }
    }
}

//==============================================================================
// Block sizes: any split of the signal, and in-place processing, give exactly the one-shot output.
TEST (NeuralEngine, ChunkedAndInPlaceProcessingEqualOneShot)
{
    // Four models: the two product shapes, a gated two-array WaveNet whose weights are built
    // inline with head scale 0.5 to match its config, and a two-layer LSTM.
    std::vector<std::pair<std::string, nlohmann::json>> models {
        { "full", waveNetDoc (fullShape(), 3) },
        { "lighter", waveNetDoc (lighterShape(), 4) },
        { "gated two arrays", namDocument ("WaveNet",
                                           waveNetConfig ({ { 1, 3, 3, 3, { 1, 2, 4 }, "Tanh", true, false },
                                                            { 3, 1, 3, 2, { 1, 3 }, "ReLU", false, true } }, 0.5f),
                                           [] { auto w = randomWeights (waveNetWeightCount (
                                                    { { 1, 3, 3, 3, { 1, 2, 4 }, "Tanh", true, false },
                                                      { 3, 1, 3, 2, { 1, 3 }, "ReLU", false, true } }), 9, 0.3f);
                                                w.back() = 0.5f; return w; }()) },
        { "lstm", namDocument ("LSTM", { { "num_layers", 2 }, { "input_size", 1 }, { "hidden_size", 9 } },
                               randomWeights (lstmWeightCount (2, 9), 8, 0.3f)) },
    };

    const auto x = guitarLike (6000, 96000.0);
    // Each pattern of block sizes repeats until the signal is used up; the last pattern mixes
    // sizes from 1 to 1023.
    const std::vector<std::vector<int>> splits { { 1 }, { 37 }, { 512 }, { 4096 }, { 1, 2, 300, 5, 64, 1023, 7 } };

    for (const auto& [name, doc] : models)
        for (auto isa : availableInstructionSets())
        {
            // Fast tanh throughout. Comparisons use exact equality, not a tolerance, so block
            // boundaries must not change arithmetic or state.
            auto oneShotModel = build (doc, true, isa);
            const auto oneShot = run (*oneShotModel, x);

            for (const auto& pattern : splits)
            {
                // A fresh model per pattern, so each run starts from the creation state like the
                // one-shot model.
                auto model = build (doc, true, isa);
                std::vector<float> y (x.size());
                size_t pos = 0;
                for (size_t k = 0; pos < x.size(); ++k)
                {
                    // The pattern repeats by k modulo its length, and the final block is cut to
                    // what remains; 6000 samples with {4096} run as 4096 then 1904.
                    const auto n = std::min (size_t (pattern[k % pattern.size()]), x.size() - pos);
                    model->process (x.data() + pos, y.data() + pos, int (n));
                    pos += n;
                }
                // Only the pattern's first size appears in the failure message.
                EXPECT_EQ (y, oneShot) << name << " " << ta_neural::instructionSetName (isa) << " split " << pattern[0];
            }

            auto inPlaceModel = build (doc, true, isa);
            auto buffer = x;
            // Blocks of 333 samples with input and output on the same buffer: 18 full blocks, then
            // 6 samples.
            for (size_t pos = 0; pos < buffer.size(); pos += 333)
                inPlaceModel->process (buffer.data() + pos, buffer.data() + pos, int (std::min<size_t> (333, buffer.size() - pos)));
            EXPECT_EQ (buffer, oneShot) << name << " in place";
        }
}

TEST (NeuralEngine, ResetReturnsToTheStateAfterCreation)
{
    // One WaveNet and one LSTM; after reset, the same input must give output bit-identical to the
    // first run.
    for (const auto& doc : { waveNetDoc (lighterShape(), 6),
                             namDocument ("LSTM", { { "num_layers", 1 }, { "input_size", 1 }, { "hidden_size", 4 } },
                                          randomWeights (lstmWeightCount (1, 4), 2, 0.4f)) })
    {
        auto model = build (doc, true);
        const auto x = guitarLike (2000, 48000.0);
        const auto first = run (*model, x);
        model->reset();
        EXPECT_EQ (run (*model, x), first);
    }
}

//==============================================================================
// The product-facing layers.
TEST (NeuralAudioModel, CreateFromStreamRunsInPlaceAndHonoursTheFastTanhSwitch)
{
    const auto text = waveNetDoc (fullShape(), 12).dump();
    const auto x = guitarLike (4000, 96000.0);

    for (bool fast : { true, false })
    {
        // The fast-tanh switch of nam::activations is global; a model created through NeuralAudio
        // must take its setting at creation, which usesFastTanh then reports.
        if (fast)
            nam::activations::Activation::enable_fast_tanh();
        else
            nam::activations::Activation::disable_fast_tanh();

        std::istringstream stream (text);
        std::unique_ptr<NeuralAudio::NeuralModel> model (NeuralAudio::NeuralModel::CreateFromStream (stream, ".nam"));
        ASSERT_NE (model, nullptr);
        EXPECT_EQ (model->GetEngine().usesFastTanh(), fast);
        EXPECT_EQ (model->GetSampleRate(), 96000.0f);

        // Processed in place in 512-sample blocks, never above the maximum buffer size set here.
        model->SetMaxAudioBufferSize (512);
        auto buffer = x;
        for (size_t pos = 0; pos < buffer.size(); pos += 512)
            model->Process (buffer.data() + pos, buffer.data() + pos, std::min<size_t> (512, buffer.size() - pos));

        // The wrapper must produce exactly what the engine gives when built directly with the same
        // tanh mode.
        auto reference = build (nlohmann::json::parse (text), fast);
        EXPECT_EQ (buffer, run (*reference, x));
    }
    // Restores the global switch so later tests do not inherit fast tanh.
    nam::activations::Activation::disable_fast_tanh();
}

TEST (NeuralAudioModel, ExtensionOtherThanNamIsRefused)
{
    std::istringstream stream (waveNetDoc (lighterShape(), 1).dump());
    std::string error;
    // A wrong extension is refused, and the error text names the extension that was given.
    EXPECT_EQ (NeuralAudio::NeuralModel::CreateFromStream (stream, ".json", error), nullptr);
    EXPECT_NE (error.find (".json"), std::string::npos);

    std::istringstream upper (waveNetDoc (lighterShape(), 1).dump());
    // Extension matching ignores case, so ".NAM" loads.
    std::unique_ptr<NeuralAudio::NeuralModel> model (NeuralAudio::NeuralModel::CreateFromStream (upper, ".NAM"));
    EXPECT_NE (model, nullptr);
}

TEST (NamDsp, FactoryBuildsTheSameModelAndResetSettlesIt)
{
    const auto doc = waveNetDoc (lighterShape(), 7);
    auto weights = doc["weights"].get<std::vector<float>>();
    // Builds through the nam::wavenet factory from the document's config and flat weights at 96
    // kHz.
    auto dsp = nam::wavenet::Factory (doc["config"], weights, 96000.0);
    ASSERT_NE (dsp, nullptr);
    EXPECT_EQ (dsp->GetExpectedSampleRate(), 96000.0);

    const auto x = guitarLike (3000, 96000.0);
    auto reference = build (doc, false);
    const auto expected = run (*reference, x);

    // Two passes, each preceded by Reset, must both equal the engine's fresh exact-tanh output, so
    // Reset returns the model to its creation state.
    for (int pass = 0; pass < 2; ++pass)
    {
        dsp->Reset (96000.0, 256);
        auto buffer = x;
        for (size_t pos = 0; pos < buffer.size(); pos += 256)
            dsp->process (buffer.data() + pos, buffer.data() + pos, int (std::min<size_t> (256, buffer.size() - pos)));
        EXPECT_EQ (buffer, expected) << "pass " << pass;
    }
}

//==============================================================================
// Public model files (a shared folder next to the repository; skipped when it is absent).
TEST (PublicModelFiles, VersionFiveFilesLoadAndRunFiniteOthersAreRefused)
{
    const std::filesystem::path dir = std::filesystem::path (TORVANE_SHARED_DIR) / "fixtures" / "nam";
    if (! std::filesystem::is_directory (dir))
        GTEST_SKIP() << "no public model files at " << dir;

    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator (dir))
    {
        if (entry.path().extension() != ".nam")
            continue;
        std::ifstream file (entry.path());
        const auto doc = nlohmann::json::parse (file);
        const auto version = doc.value ("version", std::string());
        // Supported only when the version starts with "0.5."; rfind at position 0 works as a
        // prefix test.
        const bool supported = version.rfind ("0.5.", 0) == 0;

        // The file is opened a second time because parse consumed the first stream.
        std::ifstream stream (entry.path());
        std::string error;
        std::unique_ptr<NeuralAudio::NeuralModel> model (NeuralAudio::NeuralModel::CreateFromStream (stream, ".nam", error));
        if (! supported)
        {
            EXPECT_EQ (model, nullptr) << entry.path();
            // A refused file's error message must name its version.
            EXPECT_NE (error.find (version), std::string::npos) << error;
            continue;
        }
        ASSERT_NE (model, nullptr) << entry.path() << ": " << error;
        ++loaded;

        const double rate = model->GetSampleRate();
        // A quarter second at the model's own rate, processed in place in blocks that alternate
        // between 37 and 512 samples.
        auto x = guitarLike (int (rate / 4), rate);
        for (size_t pos = 0, k = 0; pos < x.size(); ++k)
        {
            const size_t n = std::min<size_t> (k % 2 == 0 ? 37 : 512, x.size() - pos);
            model->Process (x.data() + pos, x.data() + pos, n);
            pos += n;
        }
        double energy = 0;
        for (float v : x)
        {
            // Every sample must be finite, the total energy above zero, and the mean square below
            // 10: a loose sanity bound, not an exact output.
            ASSERT_TRUE (std::isfinite (v)) << entry.path();
            energy += double (v) * v;
        }
        EXPECT_GT (energy, 0.0) << entry.path();
        EXPECT_LT (energy / double (x.size()), 10.0) << entry.path();
    }
    // A folder that holds no supported file fails here rather than passing empty.
    EXPECT_GE (loaded, 1);
}

//==============================================================================
// The product's trained models against the training framework's own output (fixtures made by the
// training tools; skipped until they exist).
TEST (ProductModels, MatchTheTrainingFrameworkWithin1e5)
{
    const std::filesystem::path parity = std::filesystem::path (TORVANE_SOURCE_DIR) / "tests" / "fixtures" / "parity";
    const std::filesystem::path resources = std::filesystem::path (TORVANE_SOURCE_DIR) / "Torvane" / "resources";
    constexpr size_t settle = 8192; // the fixtures start with this much silence

    int compared = 0;
    if (std::filesystem::is_directory (parity))
    {
        for (const auto& entry : std::filesystem::directory_iterator (parity))
        {
            const auto file = entry.path().filename().string();
            const auto suffix = std::string ("_in.f32");
            // Keeps only names ending in _in.f32 with a non-empty stem; the stem selects
            // resources/<stem>.nam and <stem>_out.f32.
            if (file.size() <= suffix.size() || file.compare (file.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const auto name = file.substr (0, file.size() - suffix.size());
            const auto modelPath = resources / (name + ".nam");
            // Inputs without a matching product model are skipped, not failed.
            if (! std::filesystem::exists (modelPath))
                continue;

            std::ifstream modelFile (modelPath);
            const auto doc = nlohmann::json::parse (modelFile);
            const auto x = readFloats ((parity / file).string());
            const auto expected = readFloats ((parity / (name + "_out.f32")).string());
            ASSERT_EQ (x.size(), expected.size()) << name;
            ASSERT_GT (x.size(), settle);

            for (auto isa : availableInstructionSets())
            {
                // Always built with fast tanh.
                auto model = build (doc, true, isa);
                ASSERT_NE (model, nullptr) << name;
                const auto y = run (*model, x);
                double worst = 0;
                // Samples before settle are left out of the comparison.
                for (size_t i = settle; i < y.size(); ++i)
                    worst = std::max (worst, std::abs (double (y[i]) - double (expected[i])));
                EXPECT_LT (worst, 1e-5) << name << " " << ta_neural::instructionSetName (isa)
                                        << " (fixtures older than the model? rerun tools/training/make_parity_fixtures.py)";
            }
            ++compared;
        }
    }
    // Skips when nothing was compared, whether the folder is missing or holds no matching pairs.
    if (compared == 0)
        GTEST_SKIP() << "no parity fixtures for the product's models in " << parity;
}
