/*
 * Runs a stacked LSTM on mono audio through one vectorised kernel chosen at construction. The
 * constructor reorders the flat file weights into lane-padded gate blocks in storage, points each
 * layer's LstmLayerData at them and keeps the file's initial h and c apart; process only packs
 * those pointers into LstmArgs for the kernel, which updates h and c in place. reset restores the
 * kept states and runs settleSamples of silence, and the constructor ends with reset, so a new
 * model is already settled.
 */
#pragma once

// LSTM runtime: stacked layers, gate order i, f, g, o, linear head on the last hidden state.

#include "Model.h"
#include "ModelDescription.h"
#include "detail/Kernels.h"

#include <algorithm>
#include <vector>

namespace ta_neural
{

class LstmModel final : public Model
{
public:
    // At 48000 Hz this gives 24000 settle samples; at 44100 Hz, 22050.
    static constexpr double settleSeconds = 0.5;

    // Weights in file order: per layer W [4H][in + H] (input part, then hidden part), bias [4H],
    // initial hidden [H], initial cell [H]; then head weights [H] and head bias.
    LstmModel (const LstmSpec& spec, const std::vector<float>& weights, double modelSampleRate,
               const BuildOptions& options)
        : kernels (detail::kernelsFor (instructionSetFor (spec, options.instructionSet)))
    {
        sampleRate = modelSampleRate;
        instructionSet = instructionSetFor (spec, options.instructionSet);
        fastTanh = options.fastTanh;
        fixedShapes = false;

        const int h = spec.hiddenSize;
        const int width = kernels.vectorWidth;
        // Hidden size rounded up to a multiple of the vector width so each gate fills whole
        // vectors: h = 20 with width 8 gives hp = 24, and the four lanes past unit 19 in each gate
        // keep the zero weights and bias they are filled with below.
        const int hp = (h + width - 1) / width * width;
        const float* w = weights.data();

        layers.resize (size_t (spec.numLayers));
        storage.resize (size_t (spec.numLayers));
        initialStates.resize (size_t (spec.numLayers));

        for (int l = 0; l < spec.numLayers; ++l)
        {
            const int in = l == 0 ? spec.inputSize : h;
            auto& st = storage[size_t (l)];
            // Room for 4 * hp gate rows, each in + h wide; the pointers stored in layers below
            // point into these vectors, so they must not be resized after construction.
            st.weights.assign (size_t (in + h) * 4 * size_t (hp), 0.0f);
            st.bias.assign (4 * size_t (hp), 0.0f);
            st.h.assign (size_t (hp), 0.0f);
            st.c.assign (size_t (hp), 0.0f);

            // Row q * H + u (gate q, unit u) goes to lane u % width of gate vector q * nv + u / width.
            const int nv = hp / width;
            for (int row = 0; row < 4 * h; ++row)
            {
                // Example with h = 20, width 8 (nv = 3): row 27 is gate q = 1, unit u = 7, so it
                // lands in gate vector 3, lane 7, and its column j sits at (3 * (in + h) + j) * 8
                // + 7.
                const int q = row / h, u = row % h;
                const size_t gv = size_t (q * nv + u / width);
                for (int j = 0; j < in + h; ++j)
                    st.weights[(gv * size_t (in + h) + size_t (j)) * size_t (width) + size_t (u % width)]
                        = w[size_t (row) * size_t (in + h) + size_t (j)];
            }
            w += 4 * h * (in + h);
            for (int row = 0; row < 4 * h; ++row)
                st.bias[size_t (row / h) * size_t (hp) + size_t (row % h)] = w[row];
            w += 4 * h;

            auto& init = initialStates[size_t (l)];
            init.h.assign (size_t (hp), 0.0f);
            init.c.assign (size_t (hp), 0.0f);
            std::copy (w, w + h, init.h.begin());
            w += h;
            std::copy (w, w + h, init.c.begin());
            w += h;

            auto& L = layers[size_t (l)];
            L.inputSize = in;
            L.hidden = h;
            L.paddedHidden = hp;
            L.weights = st.weights.data();
            L.bias = st.bias.data();
            L.h = st.h.data();
            L.c = st.c.data();
        }

        headWeights.assign (size_t (hp), 0.0f);
        std::copy (w, w + h, headWeights.begin());
        w += h;
        // The single last weight; reached through buildModel the count has been checked, so w is
        // still inside the vector here.
        headBias = *w;

        scratch.assign (4 * size_t (hp), 0.0f);
        // The kernel is picked once for this padded size and tanh choice; process never selects
        // again.
        function = kernels.selectLstm (hp, options.fastTanh);
        settleSamples = std::max (1, static_cast<int> (settleSeconds * sampleRate));
        reset();
    }

    void process (const float* in, float* out, int n) noexcept override
    {
        if (n <= 0)
            return;
        ScopedFlushDenormals noDenormals;
        detail::LstmArgs a;
        a.layers = layers.data();
        a.numLayers = static_cast<int> (layers.size());
        a.headWeights = headWeights.data();
        a.headBias = headBias;
        a.in = in;
        a.out = out;
        a.numSamples = n;
        a.scratch = scratch.data();
        function (a);
    }

    void reset() noexcept override
    {
        for (size_t l = 0; l < layers.size(); ++l)
        {
            std::copy (initialStates[l].h.begin(), initialStates[l].h.end(), storage[l].h.begin());
            std::copy (initialStates[l].c.begin(), initialStates[l].c.end(), storage[l].c.begin());
        }

        // Silence goes through in 64-sample runs: 24000 settle samples are 375 full runs, 22050
        // are 344 full runs plus one of 34.
        float zero[64] = {};
        float discard[64];
        for (int done = 0; done < settleSamples; done += 64)
            process (zero, discard, std::min (64, settleSamples - done));
    }

    int getSettleSamples() const noexcept override { return settleSamples; }

private:
    // One sample's latency bounds an LSTM, not its arithmetic: 16-lane vectors only pay off once
    // the gates fill them.
    static InstructionSet instructionSetFor (const LstmSpec& spec, InstructionSet requested)
    {
        if (requested == InstructionSet::avx512 && spec.hiddenSize < 16)
            return InstructionSet::avx2;
        return requested;
    }

    struct LayerStorage
    {
        std::vector<float> weights, bias, h, c;
    };

    struct InitialState
    {
        std::vector<float> h, c;
    };

    const detail::KernelTable& kernels;
    std::vector<detail::LstmLayerData> layers;
    std::vector<LayerStorage> storage;
    std::vector<InitialState> initialStates;
    std::vector<float> headWeights;
    float headBias = 0.0f;
    std::vector<float> scratch;
    detail::LstmFunction function = nullptr;
    int settleSamples = 1;
};

} // namespace ta_neural
