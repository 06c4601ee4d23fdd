#pragma once

// Arguments shared by the per-instruction-set kernels (detail/KernelBody.inl).

#include "../Activations.h"

#include <cstddef>

namespace ta_neural::detail
{

// One dilated-convolution layer over numSteps time steps, channels stored planar: row r,
// step t lives at base[r * stride + t]; t may be negative (history) for the input rows.
struct LayerArgs
{
    const float* in = nullptr;     // layer input rows, step 0 of this block
    ptrdiff_t inStride = 0;
    float* out = nullptr;          // next layer's input rows; null skips the 1x1 (nothing reads it)
    ptrdiff_t outStride = 0;
    const float* cond = nullptr;   // condition rows (the model input)
    ptrdiff_t condStride = 0;
    float* head = nullptr;         // head accumulator rows, += activation
    ptrdiff_t headStride = 0;
    const float* convWeights = nullptr;    // packed by packConvWeights for the kernel's output block
    const float* oneByOneWeights = nullptr; // packed by packOneByOneWeights
    float* scratch = nullptr;      // activations of one tile: paddedRows(z) x tileSteps floats
    int channels = 0;
    int kernelSize = 0;
    int dilation = 1;
    int conditionSize = 1;
    bool gated = false;
    Activation activation = Activation::tanh;
    int numSteps = 0;              // a multiple of the kernel's vector width
};

using LayerFunction = void (*) (const LayerArgs&);

struct LayerKernel
{
    LayerFunction function = nullptr;
    int outputBlock = 8;   // output rows computed together; weights are packed per block
    int tileSteps = 8;     // largest number of steps one tile covers (scratch sizing)
    bool fixedShape = false;
};

// out[r][t] = bias[r] + sum_j matrix[r][j] * in[j][t] for r < rows, t < numSteps.
struct MixArgs
{
    const float* matrix = nullptr;  // rows x cols, row-major
    const float* bias = nullptr;    // may be null
    const float* in = nullptr;
    ptrdiff_t inStride = 0;
    int cols = 0;
    float* out = nullptr;
    ptrdiff_t outStride = 0;
    int rows = 0;
    int numSteps = 0;
};

using MixFunction = void (*) (const MixArgs&);

// One LSTM layer's packed state. Gates are padded to `paddedHidden` (a multiple of the vector
// width); padding weights are zero, so padded cell and hidden values stay exactly zero.
struct LstmLayerData
{
    int inputSize = 1;
    int hidden = 1;
    int paddedHidden = 1;
    // Gate vector gv (gates i, f, g, o, each paddedHidden / W vectors) holds, for input column j
    // (the layer input, then the hidden state), W weights at weights[(gv * columns + j) * W].
    const float* weights = nullptr;
    const float* bias = nullptr;     // 4 * paddedHidden
    float* h = nullptr;              // paddedHidden
    float* c = nullptr;              // paddedHidden
};

struct LstmArgs
{
    LstmLayerData* layers = nullptr;
    int numLayers = 0;
    const float* headWeights = nullptr;  // paddedHidden of the last layer
    float headBias = 0.0f;
    const float* in = nullptr;
    float* out = nullptr;                // may equal in
    int numSamples = 0;
    float* scratch = nullptr;            // 4 * largest paddedHidden floats
};

using LstmFunction = void (*) (const LstmArgs&);

struct KernelTable
{
    int vectorWidth = 4;
    int weightRepeat = 1;   // copies of each packed layer weight (pre-broadcast where broadcasts are slow)
    // Picks the layer kernel: a fixed-shape one when allowed and available, else the general one.
    LayerKernel (*selectLayer) (int channels, int kernelSize, bool gated, bool allowFixed) = nullptr;
    MixFunction mix = nullptr;
    LstmFunction (*selectLstm) (int paddedHidden, bool fastTanh) = nullptr;
    // Applies an activation to n floats in place (n a multiple of the vector width).
    void (*activate) (Activation, float*, int) = nullptr;
};

} // namespace ta_neural::detail
