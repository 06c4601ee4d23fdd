/*
 * Runs a WaveNet-style stack of dilated-convolution layer arrays over audio, at most chunkSteps
 * samples per pass. The constructor walks the flat weight vector in a fixed order, packs each
 * layer's weights for its chosen kernel and gives each layer a planar history buffer. processChunk
 * copies the input into the condition row and pushes each array's rechannelled input through its
 * layers: each layer writes straight into the next layer's buffer and adds into a head
 * accumulator. That accumulator is mixed into headOut, which seeds the next array's accumulator.
 * reset clears the buffers and plays silence so the state settles.
 */
#pragma once

// WaveNet runtime: layer arrays of dilated convolutions with planar per-layer history buffers.

#include "Model.h"
#include "ModelDescription.h"
#include "detail/Kernels.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace ta_neural
{

class WaveNetModel final : public Model
{
public:
    // Steps processed per pass through all layers: small enough that one pass stays in the
    // caches, large enough that the per-layer overhead vanishes. Longer calls are cut.
    static constexpr int chunkSteps = 256;

    // Builds from a checked spec and its weights (expectedWeightCount(spec) of them).
    WaveNetModel (const WaveNetSpec& spec, const std::vector<float>& weights, double modelSampleRate,
                  const BuildOptions& options)
        : kernels (detail::kernelsFor (options.instructionSet)),
          width (kernels.vectorWidth),
          headScale (spec.headScale)
    {
        sampleRate = modelSampleRate;
        instructionSet = options.instructionSet;
        fastTanh = options.fastTanh;
        // Starts true and stays true only if every layer's selected kernel reports fixedShape (see
        // the loop below).
        fixedShapes = true;

        // 256 is already a multiple of 4, 8 and 16, so paddedChunk is 256 for every listed width,
        // and a block's rounded step count never exceeds it.
        paddedChunk = roundUp (chunkSteps, width);
        // History is moved back to the buffer start when a block would run past the end; the
        // spare room makes that rare (one copy per `spare` samples).
        const int spare = 2 * paddedChunk;

        // Every read below advances w, so the order of reads in this constructor defines the
        // weight layout; reading out of order would shift every later weight.
        const float* w = weights.data();
        int largestScratch = 0;
        // Example: kernel size 3 with dilations 1, 2, 4 gives histories 2, 4 and 8, so settle ends
        // at 1 + 14 = 15 samples.
        int settle = 1;

        for (size_t ai = 0; ai < spec.arrays.size(); ++ai)
        {
            const auto& s = spec.arrays[ai];
            Array a;
            a.channels = s.channels;
            a.inputSize = s.inputSize;
            a.headSize = s.headSize;

            // Row-major channels x inputSize, used as the matrix of the rechannel mix in
            // processChunk.
            a.rechannel.assign (w, w + s.channels * s.inputSize);
            w += s.channels * s.inputSize;

            const int c = s.channels;
            // A gated layer's convolution yields two rows per channel, e.g. 16 channels give 32
            // convolution rows.
            const int cz = s.gated ? 2 * c : c;
            const int k = s.kernelSize;

            for (size_t li = 0; li < s.dilations.size(); ++li)
            {
                Layer layer;
                layer.dilation = s.dilations[li];
                // Past samples the widest tap reaches: dilation 8 with kernel size 3 needs 16
                // samples before step 0.
                layer.history = layer.dilation * (k - 1);
                // Example: history 2, paddedChunk 256 and spare 512 give 770, rounded up to 784
                // floats per row.
                layer.stride = roundUp (layer.history + paddedChunk + spare, 16);
                layer.buffer.assign (size_t (c) * size_t (layer.stride), 0.0f);
                // Step 0 starts after the history, so negative taps read the zeroed history
                // instead of running before the row.
                layer.position = layer.history;
                settle += layer.history;

                // The kernel's outputBlock decides how the weights below are packed, so selection
                // has to come before packing.
                layer.kernel = kernels.selectLayer (c, k, s.gated, options.allowFixedShapes);
                fixedShapes = fixedShapes && layer.kernel.fixedShape;
                const int ob = layer.kernel.outputBlock;

                // Per-layer order: convolution cz x c x k (indexed [row][input][tap]), its bias,
                // condition mixin cz x conditionSize, the 1x1 matrix c x c and its bias.
                const float* conv = w;            w += cz * c * k;
                const float* convBias = w;        w += cz;
                const float* mixin = w;           w += cz * s.conditionSize;
                const float* oneByOne = w;        w += c * c;
                const float* oneByOneBias = w;    w += c;

                // With weightRepeat 4 (the SSE2 table) every packed weight is stored four times;
                // other tables keep one copy.
                layer.convWeights = repeat (packConv (conv, convBias, mixin, cz, c, k, s.conditionSize, ob),
                                            kernels.weightRepeat);
                layer.oneByOneWeights = repeat (packOneByOne (oneByOne, oneByOneBias, c, ob), kernels.weightRepeat);

                // Scratch holds one tile of activations for padded rows; e.g. cz 32, output block
                // 8 and a tileSteps of 32 need 1024 floats. The largest layer sets the shared
                // size.
                largestScratch = std::max (largestScratch, roundUp (cz, ob) * layer.kernel.tileSteps);

                layer.args.channels = c;
                layer.args.kernelSize = k;
                layer.args.dilation = layer.dilation;
                layer.args.conditionSize = s.conditionSize;
                layer.args.gated = s.gated;
                // Turns tanh into fastTanh when the option is set; other activations pass
                // unchanged.
                layer.args.activation = resolve (s.activation, options.fastTanh);
                a.layers.push_back (std::move (layer));
            }

            // Head weights are headSize x channels; without a bias a zero row is stored so the
            // head mix always has a bias to add.
            a.headWeights.assign (w, w + s.headSize * c);
            w += s.headSize * c;
            if (s.headBias)
            {
                a.headBias.assign (w, w + s.headSize);
                w += s.headSize;
            }
            else
            {
                a.headBias.assign (size_t (s.headSize), 0.0f);
            }

            // Sized for paddedChunk steps, the most any block uses after rounding.
            a.headSum.assign (size_t (c) * size_t (paddedChunk), 0.0f);
            a.headOut.assign (size_t (s.headSize) * size_t (paddedChunk), 0.0f);
            a.layerOut.assign (size_t (c) * size_t (paddedChunk), 0.0f);
            arrays.push_back (std::move (a));
        }

        // The last float of the weight vector is the head scale and replaces the value taken from
        // the spec.
        headScale = *w;
        settleSamples = settle;
        condition.assign (size_t (paddedChunk), 0.0f);
        silence.assign (size_t (paddedChunk), 0.0f);
        discard.assign (size_t (paddedChunk), 0.0f);
        // At least one vector of width floats, even when every layer's tile needs less.
        scratch.assign (size_t (std::max (largestScratch, width)), 0.0f);

        // Runs the settle pass, so a freshly built model already starts from its silence steady
        // state.
        reset();
    }

    // Longer calls are cut into chunks: n = 600 runs as 256, 256 and 88. Denormals are flushed for
    // the whole call.
    void process (const float* in, float* out, int n) noexcept override
    {
        ScopedFlushDenormals noDenormals;
        for (int done = 0; done < n;)
        {
            const int count = std::min (chunkSteps, n - done);
            processChunk (in + done, out + done, count);
            done += count;
        }
    }

    // Zeroes every history, then feeds settleSamples of silence and throws the output away, so the
    // biases have filled each history with the state silence leads to.
    void reset() noexcept override
    {
        for (auto& a : arrays)
            for (auto& l : a.layers)
            {
                std::fill (l.buffer.begin(), l.buffer.end(), 0.0f);
                l.position = l.history;
            }

        ScopedFlushDenormals noDenormals;
        for (int done = 0; done < settleSamples;)
        {
            const int count = std::min (chunkSteps, settleSamples - done);
            processChunk (silence.data(), discard.data(), count);
            done += count;
        }
    }

    int getSettleSamples() const noexcept override { return settleSamples; }

private:
    // Planar buffer of channels rows, stride floats each; this layer's input for block step t is
    // at row r, index position + t, and the previous stage writes it there.
    struct Layer
    {
        int dilation = 1;
        int history = 0;      // samples of input kept before the block
        int stride = 0;       // floats per channel row
        int position = 0;     // buffer index of step 0 of the current block
        std::vector<float> buffer;
        std::vector<float> convWeights;
        std::vector<float> oneByOneWeights;
        detail::LayerKernel kernel;
        detail::LayerArgs args;
    };

    // One layer array; headSum gathers each layer's head contribution for the block on top of the
    // previous array's head output.
    struct Array
    {
        int channels = 0;
        int inputSize = 0;
        int headSize = 0;
        std::vector<float> rechannel;   // channels x inputSize
        std::vector<Layer> layers;
        std::vector<float> headWeights; // headSize x channels
        std::vector<float> headBias;    // headSize (zeros without bias)
        std::vector<float> headSum;     // channels x paddedChunk
        std::vector<float> headOut;     // headSize x paddedChunk
        std::vector<float> layerOut;    // channels x paddedChunk: last layer's output
    };

    // Rounds n up to a multiple of m, e.g. roundUp (250, 16) = 256; n and m are taken as positive.
    static int roundUp (int n, int m) { return (n + m - 1) / m * m; }

    static Activation resolve (Activation a, bool useFastTanh)
    {
        return (a == Activation::tanh && useFastTanh) ? Activation::fastTanh : a;
    }

    // Per output block of ob rows: bias, condition weights, then for each tap k and input i
    // the weights of the block's rows. Rows past cz are zero.
    static std::vector<float> packConv (const float* conv, const float* bias, const float* mixin,
                                        int cz, int c, int k, int cs, int ob)
    {
        // Example: cz 12 with ob 8 pads to 16 rows, giving two blocks whose rows 12 to 15 are
        // zero. Each block takes ob x (1 + cs + k x c) floats.
        const int czPadded = roundUp (cz, ob);
        std::vector<float> p;
        p.reserve (size_t (czPadded) * size_t (1 + cs + k * c));
        for (int b = 0; b < czPadded; b += ob)
        {
            for (int o = b; o < b + ob; ++o)
                p.push_back (o < cz ? bias[o] : 0.0f);
            for (int j = 0; j < cs; ++j)
                for (int o = b; o < b + ob; ++o)
                    p.push_back (o < cz ? mixin[o * cs + j] : 0.0f);
            for (int tap = 0; tap < k; ++tap)
                for (int i = 0; i < c; ++i)
                    for (int o = b; o < b + ob; ++o)
                        p.push_back (o < cz ? conv[(size_t (o) * size_t (c) + size_t (i)) * size_t (k) + size_t (tap)] : 0.0f);
        }
        return p;
    }

    // Repeats each value in place: [a, b] with 4 copies becomes a a a a b b b b, so one full
    // vector holds a single weight.
    static std::vector<float> repeat (const std::vector<float>& p, int copies)
    {
        if (copies == 1)
            return p;
        std::vector<float> r;
        r.reserve (p.size() * size_t (copies));
        for (float v : p)
            r.insert (r.end(), size_t (copies), v);
        return r;
    }

    // Same block layout as packConv without the condition and tap sections: ob biases, then for
    // each input column the block's rows of the row-major c x c matrix.
    static std::vector<float> packOneByOne (const float* w, const float* bias, int c, int ob)
    {
        const int cPadded = roundUp (c, ob);
        std::vector<float> p;
        p.reserve (size_t (cPadded) * size_t (1 + c));
        for (int b = 0; b < cPadded; b += ob)
        {
            for (int o = b; o < b + ob; ++o)
                p.push_back (o < c ? bias[o] : 0.0f);
            for (int i = 0; i < c; ++i)
                for (int o = b; o < b + ob; ++o)
                    p.push_back (o < c ? w[o * c + i] : 0.0f);
        }
        return p;
    }

    // n is at most chunkSteps; callers cut longer runs.
    void processChunk (const float* in, float* out, int n) noexcept
    {
        // Steps rounded up to the vector width: n = 88 at width 16 runs 96 steps.
        const int steps = roundUp (n, width);

        // The condition row doubles as array 0's input; padding steps compute garbage that the
        // next block overwrites before anything reads it.
        std::copy (in, in + n, condition.begin());
        // Zeroes the condition's padding steps so the kernels read defined values there.
        std::fill (condition.begin() + n, condition.begin() + steps, 0.0f);

        for (auto& a : arrays)
            for (auto& l : a.layers)
                if (l.position + steps > l.stride)
                {
                    for (int r = 0; r < a.channels; ++r)
                    {
                        float* row = l.buffer.data() + size_t (r) * size_t (l.stride);
                        // memmove, because source and destination overlap when the history is
                        // longer than the distance moved.
                        std::memmove (row, row + l.position - l.history, sizeof (float) * size_t (l.history));
                    }
                    l.position = l.history;
                }

        const float* arrayInput = condition.data();
        ptrdiff_t arrayInputStride = paddedChunk;
        const Array* previous = nullptr;

        for (size_t ai = 0; ai < arrays.size(); ++ai)
        {
            auto& a = arrays[ai];
            auto& first = a.layers.front();

            detail::MixArgs m;
            m.matrix = a.rechannel.data();
            m.in = arrayInput;
            m.inStride = arrayInputStride;
            m.cols = a.inputSize;
            // The rechannel output lands at the first layer's position and becomes that layer's
            // input for this block.
            m.out = first.buffer.data() + first.position;
            m.outStride = first.stride;
            m.rows = a.channels;
            m.numSteps = steps;
            kernels.mix (m);

            // Only the first array starts its head sum at zero; later ones start from the previous
            // headOut, whose headSize x paddedChunk floats have to fit in this array's channels x
            // paddedChunk headSum.
            if (previous == nullptr)
                std::fill (a.headSum.begin(), a.headSum.end(), 0.0f);
            else
                std::copy (previous->headOut.begin(), previous->headOut.end(), a.headSum.begin());

            const bool lastArray = ai + 1 == arrays.size();

            for (size_t li = 0; li < a.layers.size(); ++li)
            {
                auto& l = a.layers[li];
                auto& args = l.args;
                args.in = l.buffer.data() + l.position;
                args.inStride = l.stride;

                // Inner layers write straight into the next layer's buffer, right after that
                // layer's history, so no copy is needed between layers.
                if (li + 1 < a.layers.size())
                {
                    auto& next = a.layers[li + 1];
                    args.out = next.buffer.data() + next.position;
                    args.outStride = next.stride;
                }
                else
                {
                    // Only the last layer of the last array gets a null output, since nothing
                    // reads it; other arrays keep it in layerOut as the next array's input.
                    args.out = lastArray ? nullptr : a.layerOut.data();
                    args.outStride = paddedChunk;
                }

                // Every layer of every array is conditioned on the same model input row.
                args.cond = condition.data();
                args.condStride = paddedChunk;
                args.head = a.headSum.data();
                args.headStride = paddedChunk;
                args.convWeights = l.convWeights.data();
                args.oneByOneWeights = l.oneByOneWeights.data();
                args.scratch = scratch.data();
                args.numSteps = steps;
                l.kernel.function (args);
            }

            // headOut = headBias + headWeights x headSum over all steps of the block.
            detail::MixArgs h;
            h.matrix = a.headWeights.data();
            h.bias = a.headBias.data();
            h.in = a.headSum.data();
            h.inStride = paddedChunk;
            h.cols = a.channels;
            h.out = a.headOut.data();
            h.outStride = paddedChunk;
            h.rows = a.headSize;
            h.numSteps = steps;
            kernels.mix (h);

            arrayInput = a.layerOut.data();
            arrayInputStride = paddedChunk;
            previous = &a;
        }

        // Only row 0 of the last head output is used, and only the n real steps are scaled and
        // copied; padding steps are dropped.
        const float* y = arrays.back().headOut.data();
        for (int i = 0; i < n; ++i)
            out[i] = headScale * y[i];

        // Positions advance by n, not by the rounded steps, so the padding steps' values sit where
        // the next block writes first.
        for (auto& a : arrays)
            for (auto& l : a.layers)
                l.position += n;
    }

    // Held by reference, so the table kernelsFor returns must outlive the model.
    const detail::KernelTable& kernels;
    int width = 4;
    int paddedChunk = 0;
    int settleSamples = 0;
    float headScale = 1.0f;
    std::vector<Array> arrays;
    // condition holds one row for the block's input; silence and discard are the input and output
    // of the settle pass in reset.
    std::vector<float> condition, silence, discard, scratch;
};

} // namespace ta_neural
