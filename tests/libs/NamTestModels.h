/*
 * Builds NAM model documents for the tests and computes their expected outputs in double
 * precision. ArraySpec describes one WaveNet layer array. waveNetConfig turns a list of them into
 * the config block, waveNetWeightCount gives the exact length of the flat weight vector, and
 * randomWeights fills that vector from a seed. namDocument wraps config and weights into a
 * loadable document. referenceWaveNet or referenceLstm then reads the same weight vector strictly
 * in file order, so the count functions, the config and the references must all agree on one
 * layout.
 */
#pragma once

// Model files built in the tests, and an independent double-precision reference of the NAM
// format written directly from its description (per sample, explicit history), so the engine is
// checked against arithmetic that shares no code with it.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace nam_test
{

// One layer array of a WaveNet config; the tests fill it by brace initialisation in field order:
// inputSize, headSize, channels, kernelSize, dilations, activation, gated, headBias.
struct ArraySpec
{
    // Rows read from the array input: the first array reads the single input row, and each later
    // array's inputSize must equal the previous array's channels.
    int inputSize = 1;
    // Rows of this array's head output; a following array adds its skip sums onto these rows, so
    // this must equal the next array's channels, and the last array's row 0 becomes the model
    // output.
    int headSize = 1;
    int channels = 1;
    int kernelSize = 1;
    // One layer per entry; their count sets how many convolution blocks are read from the weights.
    std::vector<int> dilations;
    std::string activation = "Tanh";
    // When set, each layer's convolution produces 2 * channels rows, and the second half gates the
    // first through a sigmoid.
    bool gated = false;
    bool headBias = true;
};

// condition_size is fixed at 1 because every layer mixes in the single raw input sample; the
// reference reads the scale from the last weight rather than from head_scale, so callers keep the
// two equal.
inline nlohmann::json waveNetConfig (const std::vector<ArraySpec>& arrays, float headScale)
{
    nlohmann::json layers = nlohmann::json::array();
    for (const auto& a : arrays)
        layers.push_back ({ { "input_size", a.inputSize }, { "condition_size", 1 }, { "head_size", a.headSize },
                            { "channels", a.channels }, { "kernel_size", a.kernelSize }, { "dilations", a.dilations },
                            { "activation", a.activation }, { "gated", a.gated }, { "head_bias", a.headBias } });
    return { { "layers", layers }, { "head", nullptr }, { "head_scale", headScale } };
}

inline size_t waveNetWeightCount (const std::vector<ArraySpec>& arrays)
{
    size_t n = 0;
    for (const auto& a : arrays)
    {
        // Counts weights in the order the reference reads them. Example, one channel, kernel 2,
        // two dilations, no gate: 1 rechannel + 2 * (2 + 1 + 1 + 1 + 1) + 1 head weight + 1 head
        // bias + 1 scale = 16.
        const size_t c = size_t (a.channels), cz = a.gated ? 2 * c : c, k = size_t (a.kernelSize);
        n += c * size_t (a.inputSize);
        // Per dilation: convolution cz*c*k, its bias cz, the input mix cz, the 1x1 c*c and its
        // bias c.
        n += a.dilations.size() * (cz * c * k + cz + cz + c * c + c);
        n += size_t (a.headSize) * c + (a.headBias ? size_t (a.headSize) : 0);
    }
    // The extra one is the head scale, always the last weight.
    return n + 1;
}

// Per layer: a gate matrix of 4h rows over input plus hidden, 4h biases, then initial hidden and
// cell states (2h); after the layers come h head weights and one head bias. One layer of one unit
// gives 8 + 4 + 2 + 1 + 1 = 16.
inline size_t lstmWeightCount (int layers, int hidden)
{
    size_t n = 0;
    for (int l = 0; l < layers; ++l)
    {
        // Only the first layer reads the one-sample input; later layers read the previous layer's
        // hidden state.
        const size_t in = l == 0 ? 1 : size_t (hidden), h = size_t (hidden);
        n += 4 * h * (in + h) + 4 * h + 2 * h;
    }
    return n + size_t (hidden) + 1;
}

// Deterministic for a given seed, count and scale, so the engine and the reference receive
// identical weights.
inline std::vector<float> randomWeights (size_t n, unsigned seed, float scale)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> dist (0.0f, scale);
    std::vector<float> w (n);
    for (auto& v : w)
        v = dist (rng);
    return w;
}

inline nlohmann::json namDocument (const std::string& architecture, const nlohmann::json& config,
                                   const std::vector<float>& weights, double sampleRate = 48000.0,
                                   const std::string& version = "0.5.4")
{
    // Loudness and gain metadata are fixed values; the sample rate defaults to 48 kHz.
    return { { "version", version }, { "metadata", { { "loudness", -18.0 }, { "gain", 0.5 } } },
             { "architecture", architecture }, { "config", config }, { "weights", weights },
             { "sample_rate", sampleRate } };
}

// Rational approximation of tanh: an odd degree-9 polynomial over an even degree-8 one. The input
// is clamped to ±6.3 and the ratio to [-1, 1], so it is 0 at 0 and saturates for large inputs.
inline double fastTanhRef (double x)
{
    const double xc = std::min (std::max (x, -6.3), 6.3), x2 = xc * xc;
    const double p = xc * (34459425 + x2 * (4729725 + x2 * (135135 + x2 * (990 + x2))));
    const double q = 34459425 + x2 * (16216200 + x2 * (945945 + x2 * (13860 + 45 * x2)));
    return std::min (std::max (p / q, -1.0), 1.0);
}

inline double sigmoidRef (double x) { return 1.0 / (1.0 + std::exp (-x)); }

inline double activationRef (const std::string& name, double x, bool fastTanh)
{
    // Plain "Tanh" follows the fast-tanh switch, while "Fasttanh" always uses the approximation.
    if (name == "Tanh") return fastTanh ? fastTanhRef (x) : std::tanh (x);
    if (name == "Fasttanh") return fastTanhRef (x);
    if (name == "ReLU") return x > 0 ? x : 0;
    if (name == "LeakyReLU") return x > 0 ? x : 0.01 * x;
    if (name == "Sigmoid") return sigmoidRef (x);
    if (name == "Hardtanh") return std::min (std::max (x, -1.0), 1.0);
    if (name == "SiLU") return x * sigmoidRef (x);
    // Example: x = 1 gives 1 * 4 / 6 ≈ 0.667; x <= -3 gives 0 and x >= 3 gives x.
    if (name == "Hardswish") return x * std::min (std::max (x + 3, 0.0), 6.0) / 6;
    // Slope 0.01 outside [-1, 1]; for example x = 3 gives 1.02 and x = -2 gives -1.01.
    if (name == "LeakyHardtanh") return x < -1 ? -1 + 0.01 * (x + 1) : (x > 1 ? 1 + 0.01 * (x - 1) : x);
    // An unknown activation name stops the test rather than falling back to a silent default.
    throw std::runtime_error ("no reference for " + name);
}

// One plus the reach d * (k - 1) of every layer in every array. fullShape has kernel 6 and three
// repeats of dilations summing to 361, giving 1 + 5 * 1083 = 5416.
inline int receptiveField (const std::vector<ArraySpec>& arrays)
{
    int rf = 1;
    for (const auto& a : arrays)
        for (int d : a.dilations)
            rf += d * (a.kernelSize - 1);
    return rf;
}

// Output for input x, as if an endless run of zeros came before it.
inline std::vector<double> referenceWaveNet (const std::vector<ArraySpec>& arrays, const std::vector<float>& w,
                                             const std::vector<float>& input, bool fastTanh)
{
    // The input is placed after this many zeros. Each output reaches back at most one sample less
    // than this, so taps skipped below index 0 feed only positions before the input starts, and
    // the visible output equals that of an endless zero history.
    const int settle = receptiveField (arrays);
    const int n = settle + int (input.size());
    std::vector<double> x (size_t (n), 0.0);
    for (size_t i = 0; i < input.size(); ++i)
        x[size_t (settle) + i] = input[i];

    size_t pos = 0;
    // Every weight is read through this cursor in file order; at() throws if the vector is too
    // short.
    const auto take = [&] { return double (w.at (pos++)); };

    // Starts as the single input row; after each array it becomes that array's final residual
    // rows.
    std::vector<std::vector<double>> arrayInput { x };                    // rows x time
    std::vector<std::vector<double>> headPrev;
    for (const auto& a : arrays)
    {
        const int c = a.channels, cz = a.gated ? 2 * c : c, k = a.kernelSize;
        // Rechannel: a plain matrix (row r, column j) from the array input to the residual rows.
        std::vector<std::vector<double>> h (size_t (c), std::vector<double> (size_t (n), 0.0));
        for (int r = 0; r < c; ++r)
            for (int j = 0; j < a.inputSize; ++j)
            {
                const double m = take();
                for (int t = 0; t < n; ++t)
                    h[size_t (r)][size_t (t)] += m * arrayInput[size_t (j)][size_t (t)];
            }

        // The first array's skip sum starts at zero; later arrays start from the previous array's
        // head output.
        auto head = headPrev.empty() ? std::vector<std::vector<double>> (size_t (c), std::vector<double> (size_t (n), 0.0))
                                     : headPrev;

        for (int d : a.dilations)
        {
            std::vector<double> conv (static_cast<size_t> (cz * c * k)), bias (static_cast<size_t> (cz)), mix (static_cast<size_t> (cz)),
                one (static_cast<size_t> (c * c)), oneB (static_cast<size_t> (c));
            for (auto& v : conv) v = take();
            for (auto& v : bias) v = take();
            for (auto& v : mix) v = take();
            for (auto& v : one) v = take();
            for (auto& v : oneB) v = take();

            // Layer results are written into a copy, so every tap at every time step reads this
            // layer's input unchanged.
            std::vector<std::vector<double>> next = h;
            for (int t = 0; t < n; ++t)
            {
                std::vector<double> z (static_cast<size_t> (cz));
                for (int o = 0; o < cz; ++o)
                {
                    // mix multiplies x, the raw padded input, in every array, not the array's own
                    // input.
                    double s = bias[size_t (o)] + mix[size_t (o)] * x[size_t (t)];
                    for (int i = 0; i < c; ++i)
                        for (int tap = 0; tap < k; ++tap)
                        {
                            // Tap k - 1 is the current sample and tap 0 the oldest. With k = 2 and
                            // d = 3, tap 0 reads t - 3 and tap 1 reads t.
                            const int src = t - d * (k - 1 - tap);
                            if (src >= 0)
                                s += conv[size_t ((o * c + i) * k + tap)] * h[size_t (i)][size_t (src)];
                        }
                    z[size_t (o)] = s;
                }
                std::vector<double> act (static_cast<size_t> (c));
                for (int i = 0; i < c; ++i)
                {
                    act[size_t (i)] = activationRef (a.activation, z[size_t (i)], fastTanh);
                    // Gated: rows c..2c-1 pass through a sigmoid and scale the activated rows
                    // 0..c-1.
                    if (a.gated)
                        act[size_t (i)] *= sigmoidRef (z[size_t (c + i)]);
                    // The activation goes into the skip sum before the 1x1, so the head sees every
                    // layer directly while the residual sees only the 1x1 output.
                    head[size_t (i)][size_t (t)] += act[size_t (i)];
                }
                for (int o = 0; o < c; ++o)
                {
                    double s = oneB[size_t (o)];
                    for (int i = 0; i < c; ++i)
                        s += one[size_t (o * c + i)] * act[size_t (i)];
                    // Residual update: the 1x1 result is added to the layer input value already
                    // held in next.
                    next[size_t (o)][size_t (t)] += s;
                }
            }
            h = std::move (next);
        }

        std::vector<std::vector<double>> headOut (size_t (a.headSize), std::vector<double> (size_t (n), 0.0));
        for (int r = 0; r < a.headSize; ++r)
            for (int i = 0; i < c; ++i)
            {
                const double m = take();
                for (int t = 0; t < n; ++t)
                    headOut[size_t (r)][size_t (t)] += m * head[size_t (i)][size_t (t)];
            }
        if (a.headBias)
            for (int r = 0; r < a.headSize; ++r)
            {
                const double b = take();
                for (auto& v : headOut[size_t (r)])
                    v += b;
            }
        headPrev = std::move (headOut);
        arrayInput = std::move (h);
    }
    // The last weight is the output scale; any weights left over mean the layout and the count
    // disagree.
    const double scale = take();
    if (pos != w.size())
        throw std::runtime_error ("reference: weight count mismatch");

    std::vector<double> y (input.size());
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = scale * headPrev[0][size_t (settle) + i];
    return y;
}

// Stacked LSTM (gates i, f, g, o), started from the file's initial states and settled on
// `settle` zeros before the input.
inline std::vector<double> referenceLstm (int layers, int hidden, const std::vector<float>& w,
                                          const std::vector<float>& input, int settle, bool fastTanh)
{
    // Per layer: W (row-major, rows in blocks of hidden for i, f, g, o, columns over input then
    // hidden), the biases b, and the running h and c, which start from the values stored in the
    // file.
    struct L { std::vector<double> W, b, h, c; int in; };
    std::vector<L> ls;
    size_t pos = 0;
    const auto take = [&] { return double (w.at (pos++)); };
    for (int l = 0; l < layers; ++l)
    {
        L s;
        s.in = l == 0 ? 1 : hidden;
        s.W.resize (size_t (4 * hidden * (s.in + hidden)));
        for (auto& v : s.W) v = take();
        s.b.resize (size_t (4 * hidden));
        for (auto& v : s.b) v = take();
        s.h.resize (size_t (hidden));
        for (auto& v : s.h) v = take();
        s.c.resize (size_t (hidden));
        for (auto& v : s.c) v = take();
        ls.push_back (s);
    }
    std::vector<double> headW (static_cast<size_t> (hidden));
    for (auto& v : headW) v = take();
    const double headB = take();

    const auto th = [fastTanh] (double v) { return fastTanh ? fastTanhRef (v) : std::tanh (v); };
    std::vector<double> y;
    // Runs settle zero samples first (negative t), so the state moves from the file's initial
    // values to the silence state before any output is recorded.
    for (int t = -settle; t < int (input.size()); ++t)
    {
        std::vector<double> in { t < 0 ? 0.0 : double (input[size_t (t)]) };
        for (auto& s : ls)
        {
            // Each row of W spans the input followed by the previous hidden state, matching the
            // column count in lstmWeightCount.
            std::vector<double> xh = in;
            xh.insert (xh.end(), s.h.begin(), s.h.end());
            std::vector<double> g (static_cast<size_t> (4 * hidden));
            for (int r = 0; r < 4 * hidden; ++r)
            {
                double v = s.b[size_t (r)];
                for (size_t j = 0; j < xh.size(); ++j)
                    v += s.W[size_t (r) * xh.size() + j] * xh[j];
                g[size_t (r)] = v;
            }
            for (int u = 0; u < hidden; ++u)
            {
                const double i = sigmoidRef (g[size_t (u)]), f = sigmoidRef (g[size_t (hidden + u)]);
                const double gg = th (g[size_t (2 * hidden + u)]), o = sigmoidRef (g[size_t (3 * hidden + u)]);
                // All gates for this step are already in g, so updating c and h in place cannot
                // feed back into this step.
                s.c[size_t (u)] = f * s.c[size_t (u)] + i * gg;
                s.h[size_t (u)] = o * th (s.c[size_t (u)]);
            }
            in = s.h;
        }
        // The head reads only the last layer's hidden state, and only once the input proper has
        // started.
        if (t >= 0)
        {
            double v = headB;
            for (int u = 0; u < hidden; ++u)
                v += headW[size_t (u)] * ls.back().h[size_t (u)];
            y.push_back (v);
        }
    }
    return y;
}

// Reads raw floats in native byte order until a full read fails; a missing file gives an empty
// vector, and trailing partial bytes are dropped.
inline std::vector<float> readFloats (const std::string& path)
{
    std::ifstream f (path, std::ios::binary);
    std::vector<float> v;
    float x;
    while (f.read (reinterpret_cast<char*> (&x), sizeof (x)))
        v.push_back (x);
    return v;
}

// A guitar-like test signal: decaying plucks over a little noise.
inline std::vector<float> guitarLike (int n, double rate, unsigned seed = 3)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> noise (0.0f, 0.01f);
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        // The pluck restarts every 4000 samples, about 83 ms at 48 kHz.
        const double t = double (i % 4000) / rate;
        // A 110 Hz sine decaying at rate 20 per second, amplitude-modulated by ±30% at 330 Hz, so
        // peaks stay below 0.6 * 1.3 = 0.78 before the noise of standard deviation 0.01 is added.
        x[size_t (i)] = float (0.6 * std::exp (-t * 20) * std::sin (2 * 3.141592653589793 * 110.0 * t)
                               * (1.0 + 0.3 * std::sin (2 * 3.141592653589793 * 330.0 * t))) + noise (rng);
    }
    return x;
}

} // namespace nam_test
