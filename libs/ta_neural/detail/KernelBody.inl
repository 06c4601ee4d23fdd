// Kernel bodies, compiled once per instruction set. This file is included by detail/Kernels.h
// inside a namespace that defines the vector type `V` (and under that instruction set's target
// options), so it must not include anything itself.
//
// Layout: every signal is stored planar (one row per channel, time contiguous), so one vector
// holds W consecutive time steps of one channel. A convolution tap is then one unaligned load
// per input channel, and each weight is a broadcast: the same code serves any channel count and
// any vector width. Accumulators cover OB output channels x TT vectors of time, chosen so that
// enough independent FMA chains are in flight and everything stays in registers.

using T = typename V::T;
constexpr int W = V::W;
constexpr int R = V::weightRepeat; // floats per packed weight (see V)

// A packed weight as a full vector: a broadcast, or a load of R pre-broadcast copies.
TA_NEURAL_INLINE T weight (const float* p, int index)
{
    if constexpr (R == 1)
        return V::set (p[index]);
    else
        return V::ld (p + index * R);
}

//==============================================================================
// Vector maths

TA_NEURAL_INLINE T vexp (T x)
{
    // exp(x) = 2^n * exp(r), r = x - n ln2 in [-ln2/2, ln2/2]; degree-7 Taylor-like polynomial
    // (relative error ~2e-7). n is rounded by adding 1.5 * 2^23, which leaves n in the low
    // mantissa bits; the polynomial uses Estrin's scheme to keep the dependency chain short
    // (the LSTM recurrence waits for it every sample).
    const T magic = V::set (12582912.0f);
    x = V::min (V::max (x, V::set (-87.3f)), V::set (88.3f));
    const T shifted = V::fma (x, V::set (1.44269504088896341f), magic);
    const T nf = V::sub (shifted, magic);
    T r = V::fnma (nf, V::set (0.693359375f), x);
    r = V::fnma (nf, V::set (-2.12194440e-4f), r);
    const T r2 = V::mul (r, r);
    const T p01 = V::fma (V::set (1.6666665459e-1f), r, V::set (5.0000001201e-1f));
    const T p23 = V::fma (V::set (8.3334519073e-3f), r, V::set (4.1665795894e-2f));
    const T p45 = V::fma (V::set (1.9875691500e-4f), r, V::set (1.3981999507e-3f));
    const T r4 = V::mul (r2, r2);
    const T p = V::fma (p45, r4, V::fma (p23, r2, p01));
    const T y = V::fma (p, r2, V::add (r, V::set (1.0f)));
    return V::mul (y, V::pow2FromRounded (shifted));
}

TA_NEURAL_INLINE T vsigmoid (T x)
{
    return V::div (V::set (1.0f), V::add (V::set (1.0f), vexp (V::sub (V::zero(), x))));
}

TA_NEURAL_INLINE T vtanh (T x)
{
    // tanh|x| = (1 - e) / (1 + e) with e = exp(-2|x|); absolute error ~1e-7.
    const T ax = V::min (V::abs (x), V::set (9.1f));
    const T e = vexp (V::mul (ax, V::set (-2.0f)));
    const T y = V::div (V::sub (V::set (1.0f), e), V::add (V::set (1.0f), e));
    return V::xorBits (y, V::signBit (x));
}

TA_NEURAL_INLINE T vfastTanh (T x)
{
    // Same formula and evaluation order as ta_neural::fastTanh().
    const T xc = V::min (V::max (x, V::set (-6.3f)), V::set (6.3f));
    const T x2 = V::mul (xc, xc);
    T p = V::add (V::set (990.0f), x2);
    p = V::fma (x2, p, V::set (135135.0f));
    p = V::fma (x2, p, V::set (4729725.0f));
    p = V::fma (x2, p, V::set (34459425.0f));
    p = V::mul (xc, p);
    T q = V::fma (V::set (45.0f), x2, V::set (13860.0f));
    q = V::fma (x2, q, V::set (945945.0f));
    q = V::fma (x2, q, V::set (16216200.0f));
    q = V::fma (x2, q, V::set (34459425.0f));
    return V::min (V::max (V::div (p, q), V::set (-1.0f)), V::set (1.0f));
}

TA_NEURAL_INLINE T vactivate (Activation a, T x)
{
    switch (a)
    {
        case Activation::tanh:      return vtanh (x);
        case Activation::fastTanh:  return vfastTanh (x);
        case Activation::hardTanh:  return V::min (V::max (x, V::set (-1.0f)), V::set (1.0f));
        case Activation::relu:      return V::max (x, V::zero());
        case Activation::leakyRelu: return V::max (x, V::mul (x, V::set (leakySlope)));
        case Activation::sigmoid:   return vsigmoid (x);
        case Activation::silu:      return V::mul (x, vsigmoid (x));
        case Activation::hardSwish:
            return V::mul (V::mul (x, V::min (V::max (V::add (x, V::set (3.0f)), V::zero()), V::set (6.0f))),
                           V::set (1.0f / 6.0f));
        case Activation::leakyHardTanh:
        {
            const T one = V::set (1.0f);
            const T inner = V::min (V::max (x, V::set (-1.0f)), one);
            // outside [-1, 1] the excess x - clamp(x) continues with the small slope
            return V::fma (V::sub (x, inner), V::set (leakySlope), inner);
        }
    }
    return x;
}

inline void activateInPlace (Activation a, float* data, int n)
{
    for (int i = 0; i < n; i += W)
        V::st (data + i, vactivate (a, V::ld (data + i)));
}

//==============================================================================
// Dilated convolution layer

// Activation of one tile's z rows (in the scratch, row stride zs, nv vectors per row), the head
// sum, and the activations written back for the 1x1. The switch runs once per tile.
template <Activation A>
TA_NEURAL_INLINE void activateTileAs (const LayerArgs& a, int t, int rows, int zs, int nv)
{
    float* z = a.scratch;
    for (int r = 0; r < rows; ++r)
    {
        float* headRow = a.head + r * a.headStride + t;
        float* zRow = z + r * zs;
        for (int v = 0; v < nv; ++v)
        {
            T act = vactivate (A, V::ld (zRow + v * W));
            if (a.gated)
                act = V::mul (act, vsigmoid (V::ld (zRow + rows * zs + v * W)));
            V::st (headRow + v * W, V::add (V::ld (headRow + v * W), act));
            V::st (zRow + v * W, act);
        }
    }
}

TA_NEURAL_INLINE void activateTile (const LayerArgs& a, int t, int rows, int zs, int nv)
{
    switch (a.activation)
    {
        case Activation::tanh:          activateTileAs<Activation::tanh> (a, t, rows, zs, nv); break;
        case Activation::fastTanh:      activateTileAs<Activation::fastTanh> (a, t, rows, zs, nv); break;
        case Activation::hardTanh:      activateTileAs<Activation::hardTanh> (a, t, rows, zs, nv); break;
        case Activation::relu:          activateTileAs<Activation::relu> (a, t, rows, zs, nv); break;
        case Activation::leakyRelu:     activateTileAs<Activation::leakyRelu> (a, t, rows, zs, nv); break;
        case Activation::sigmoid:       activateTileAs<Activation::sigmoid> (a, t, rows, zs, nv); break;
        case Activation::silu:          activateTileAs<Activation::silu> (a, t, rows, zs, nv); break;
        case Activation::hardSwish:     activateTileAs<Activation::hardSwish> (a, t, rows, zs, nv); break;
        case Activation::leakyHardTanh: activateTileAs<Activation::leakyHardTanh> (a, t, rows, zs, nv); break;
    }
}

// One tile of TT * W steps starting at step t. CT / KT are the channel count and kernel size
// when known at compile time (0: read from the arguments).
template <int CT, int KT, int OB, int TT>
TA_NEURAL_INLINE void layerTile (const LayerArgs& a, int t)
{
    const int C = CT > 0 ? CT : a.channels;
    const int K = KT > 0 ? KT : a.kernelSize;
    const int cz = a.gated ? 2 * C : C;
    const int czPadded = (cz + OB - 1) / OB * OB;
    const int cs = a.conditionSize;
    constexpr int zs = W * TT; // scratch row stride
    const float* wp = a.convWeights;
    float* z = a.scratch;
    // Plain locals: the stores below may alias the argument struct as far as the compiler knows,
    // so it would otherwise reload each field on every row.
    const float* const in = a.in;
    const ptrdiff_t inStride = a.inStride;
    const ptrdiff_t dilation = a.dilation;
    const float* const cond = a.cond;
    const ptrdiff_t condStride = a.condStride;
    float* const head = a.head;
    const ptrdiff_t headStride = a.headStride;
    // The product's activation straight from the accumulators when one output block covers all
    // rows: no store and reload of the sums through the scratch. With more blocks GCC hoists the
    // activation's constants out of the block loop into registers and spills accumulators in
    // the tap loop, which costs more than the round trip saves (measured on the 8-channel model).
    // Decided at compile time so that other shapes do not even carry the code.
    constexpr bool oneBlock = CT > 0 && CT <= OB;
    const bool fusedFastTanh = oneBlock && ! a.gated && a.activation == Activation::fastTanh;

    for (int ob = 0; ob < czPadded; ob += OB)
    {
        T acc[size_t (OB)][size_t (TT)];

        TA_NEURAL_UNROLL
        for (int o = 0; o < OB; ++o)
        {
            const T b = weight (wp, o);
            TA_NEURAL_UNROLL
            for (int tt = 0; tt < TT; ++tt)
                acc[o][tt] = b;
        }
        wp += OB * R;

        for (int j = 0; j < cs; ++j)
        {
            T c[size_t (TT)];
            TA_NEURAL_UNROLL
            for (int tt = 0; tt < TT; ++tt)
                c[tt] = V::ld (cond + j * condStride + t + tt * W);
            TA_NEURAL_UNROLL
            for (int o = 0; o < OB; ++o)
            {
                const T w = weight (wp, o);
                TA_NEURAL_UNROLL
                for (int tt = 0; tt < TT; ++tt)
                    acc[o][tt] = V::fma (w, c[tt], acc[o][tt]);
            }
            wp += OB * R;
        }

        // Taps stay a loop (one body per tap keeps the code in the instruction cache and stops the
        // compiler from hoisting every input load); input channels unroll as far as the instruction
        // set's registers allow (TA_NEURAL_UNROLL_INPUTS).
        const float* src = in + t - dilation * (K - 1);
        TA_NEURAL_NO_UNROLL
        for (int k = 0; k < K; ++k, src += dilation)
        {
            TA_NEURAL_UNROLL_INPUTS
            for (int i = 0; i < C; ++i)
            {
                T h[size_t (TT)];
                TA_NEURAL_UNROLL
                for (int tt = 0; tt < TT; ++tt)
                    h[tt] = V::ld (src + i * inStride + tt * W);
                TA_NEURAL_UNROLL
                for (int o = 0; o < OB; ++o)
                {
                    const T w = weight (wp, o);
                    TA_NEURAL_UNROLL
                    for (int tt = 0; tt < TT; ++tt)
                        acc[o][tt] = V::fma (w, h[tt], acc[o][tt]);
                }
                wp += OB * R;
            }
        }

        if (oneBlock && fusedFastTanh)
        {
            TA_NEURAL_UNROLL
            for (int o = 0; o < OB; ++o)
            {
                if (ob + o >= C)
                    break;
                float* headRow = head + (ob + o) * headStride + t;
                TA_NEURAL_UNROLL
                for (int tt = 0; tt < TT; ++tt)
                {
                    const T act = vfastTanh (acc[o][tt]);
                    V::st (headRow + tt * W, V::add (V::ld (headRow + tt * W), act));
                    V::st (z + (ob + o) * zs + tt * W, act);
                }
            }
            continue;
        }

        TA_NEURAL_UNROLL
        for (int o = 0; o < OB; ++o)
        {
            TA_NEURAL_UNROLL
            for (int tt = 0; tt < TT; ++tt)
                V::st (z + (ob + o) * zs + tt * W, acc[o][tt]);
        }
    }

    if (! (oneBlock && fusedFastTanh))
        activateTile (a, t, C, zs, TT);

    float* const out = a.out;
    if (out == nullptr)
        return;

    // 1x1 with bias and the residual: out = in + b + W1 * act
    const float* ow = a.oneByOneWeights;
    const ptrdiff_t outStride = a.outStride;
    const int cPadded = (C + OB - 1) / OB * OB;

    for (int ob = 0; ob < cPadded; ob += OB)
    {
        T acc[size_t (OB)][size_t (TT)];

        TA_NEURAL_UNROLL
        for (int o = 0; o < OB; ++o)
        {
            const T b = weight (ow, o);
            TA_NEURAL_UNROLL
            for (int tt = 0; tt < TT; ++tt)
                acc[o][tt] = (ob + o < C) ? V::add (b, V::ld (in + (ob + o) * inStride + t + tt * W)) : b;
        }
        ow += OB * R;

        TA_NEURAL_UNROLL_INPUTS
        for (int i = 0; i < C; ++i)
        {
            T h[size_t (TT)];
            TA_NEURAL_UNROLL
            for (int tt = 0; tt < TT; ++tt)
                h[tt] = V::ld (z + i * zs + tt * W);
            TA_NEURAL_UNROLL
            for (int o = 0; o < OB; ++o)
            {
                const T w = weight (ow, o);
                TA_NEURAL_UNROLL
                for (int tt = 0; tt < TT; ++tt)
                    acc[o][tt] = V::fma (w, h[tt], acc[o][tt]);
            }
            ow += OB * R;
        }

        TA_NEURAL_UNROLL
        for (int o = 0; o < OB; ++o)
        {
            if (ob + o >= C)
                break;
            TA_NEURAL_UNROLL
            for (int tt = 0; tt < TT; ++tt)
                V::st (out + (ob + o) * outStride + t + tt * W, acc[o][tt]);
        }
    }
}

template <int CT, int KT, int OB, int TT>
void layerKernel (const LayerArgs& a)
{
    int t = 0;
    if constexpr (TT > 1)
        for (; t + TT * W <= a.numSteps; t += TT * W)
            layerTile<CT, KT, OB, TT> (a, t);
    for (; t < a.numSteps; t += W)
        layerTile<CT, KT, OB, 1> (a, t);
}

// Register budget (V::maxOutputBlock, V::accumulators): OB x TT accumulators, TT inputs and a
// broadcast weight must fit the vector registers; enough independent accumulators keep both FMA
// pipes busy while the loads of inputs and weights stay below the FMA count.
constexpr int maxOutputBlock = V::maxOutputBlock;
constexpr int accumulators = V::accumulators;

constexpr int fixedOutputBlock (int channels)
{
    for (int ob = channels < maxOutputBlock ? channels : maxOutputBlock; ob > 1; --ob)
        if (channels % ob == 0)
            return ob;
    return 1;
}

constexpr int fixedTimeTiles (int outputBlock)
{
    return accumulators / outputBlock > 1 ? accumulators / outputBlock : 1;
}

template <int C, int K>
LayerKernel fixedLayerKernel()
{
    constexpr int ob = fixedOutputBlock (C);
    constexpr int tt = fixedTimeTiles (ob);
    return { &layerKernel<C, K, ob, tt>, ob, tt * W, true };
}

inline LayerKernel selectLayerKernel (int channels, int kernelSize, bool gated, bool allowFixed)
{
    if (allowFixed && ! gated)
    {
        // The product's two shapes, and the common public ones (kernel 3, 2 to 16 channels).
        switch (kernelSize * 1000 + channels)
        {
            case 6008: return fixedLayerKernel<8, 6>();
            case 6004: return fixedLayerKernel<4, 6>();
            case 3016: return fixedLayerKernel<16, 3>();
            case 3012: return fixedLayerKernel<12, 3>();
            case 3008: return fixedLayerKernel<8, 3>();
            case 3006: return fixedLayerKernel<6, 3>();
            case 3004: return fixedLayerKernel<4, 3>();
            case 3002: return fixedLayerKernel<2, 3>();
            default: break;
        }
    }

    constexpr int tt = fixedTimeTiles (maxOutputBlock);
    return { &layerKernel<0, 0, maxOutputBlock, tt>, maxOutputBlock, tt * W, false };
}

//==============================================================================
// Small matrix x rows (rechannel and head projections)

inline void mixRows (const MixArgs& m)
{
    for (int t = 0; t < m.numSteps; t += W)
    {
        for (int r = 0; r < m.rows; ++r)
        {
            T acc = m.bias != nullptr ? V::set (m.bias[r]) : V::zero();
            const float* row = m.matrix + r * m.cols;
            for (int j = 0; j < m.cols; ++j)
                acc = V::fma (V::set (row[j]), V::ld (m.in + j * m.inStride + t), acc);
            V::st (m.out + r * m.outStride + t, acc);
        }
    }
}

//==============================================================================
// LSTM: one sample at a time (the recurrence allows no parallelism over time), vectors over the
// padded gate rows. The latency of one step bounds the speed, so each gate vector sums its
// inputs in LP independent partial sums, and four gate vectors are in flight at once.

// c = sigmoid(f) * c + sigmoid(i) * tanh(g); h = sigmoid(o) * tanh(c)
template <bool FastTanh>
TA_NEURAL_INLINE void lstmCell (T iIn, T fIn, T gIn, T oIn, float* cState, float* hState)
{
    const T ig = vsigmoid (iIn);
    const T fg = vsigmoid (fIn);
    const T gg = FastTanh ? vfastTanh (gIn) : vtanh (gIn);
    const T og = vsigmoid (oIn);
    const T c = V::fma (fg, V::ld (cState), V::mul (ig, gg));
    V::st (cState, c);
    V::st (hState, V::mul (og, FastTanh ? vfastTanh (c) : vtanh (c)));
}

template <bool FastTanh>
void lstmKernel (const LstmArgs& a)
{
    constexpr int BLK = 4;
    constexpr int LP = V::lstmPartialSums;

    for (int s = 0; s < a.numSamples; ++s)
    {
        const float x = a.in[s];
        const float* input = &x;

        for (int l = 0; l < a.numLayers; ++l)
        {
            LstmLayerData& L = a.layers[l];
            const int nIn = L.inputSize;
            const int cols = nIn + L.hidden;
            const int nv = L.paddedHidden / W;
            float* g = a.scratch;

            for (int gv0 = 0; gv0 < 4 * nv; gv0 += BLK)
            {
                const float* w = L.weights + static_cast<ptrdiff_t> (gv0) * cols * W;
                T acc[BLK][LP];
                TA_NEURAL_UNROLL
                for (int b = 0; b < BLK; ++b)
                {
                    acc[b][0] = V::ld (L.bias + (gv0 + b) * W);
                    TA_NEURAL_UNROLL
                    for (int p = 1; p < LP; ++p)
                        acc[b][p] = V::zero();
                }

                // Column j of block b is at w + (b * cols + j) * W.
                const auto accumulate = [&] (const float* values, int count, int firstColumn) TA_NEURAL_LAMBDA_INLINE
                {
                    int j = 0;
                    for (; j + LP <= count; j += LP)
                    {
                        TA_NEURAL_UNROLL
                        for (int p = 0; p < LP; ++p)
                        {
                            const T u = V::set (values[j + p]);
                            TA_NEURAL_UNROLL
                            for (int b = 0; b < BLK; ++b)
                                acc[b][p] = V::fma (V::ld (w + (b * cols + firstColumn + j + p) * W), u, acc[b][p]);
                        }
                    }
                    for (; j < count; ++j)
                    {
                        const T u = V::set (values[j]);
                        TA_NEURAL_UNROLL
                        for (int b = 0; b < BLK; ++b)
                            acc[b][0] = V::fma (V::ld (w + (b * cols + firstColumn + j) * W), u, acc[b][0]);
                    }
                };
                accumulate (input, nIn, 0);
                accumulate (L.h, L.hidden, nIn);

                T sums[BLK];
                TA_NEURAL_UNROLL
                for (int b = 0; b < BLK; ++b)
                {
                    sums[b] = acc[b][0];
                    TA_NEURAL_UNROLL
                    for (int p = 1; p < LP; ++p)
                        sums[b] = V::add (sums[b], acc[b][p]);
                }

                if (nv == 1)
                {
                    // All four gates in registers: no round trip through memory on the critical path.
                    lstmCell<FastTanh> (sums[0], sums[1], sums[2], sums[3], L.c, L.h);
                    break;
                }

                TA_NEURAL_UNROLL
                for (int b = 0; b < BLK; ++b)
                    V::st (g + (gv0 + b) * W, sums[b]);
            }

            for (int v = 0; v < nv && nv > 1; ++v)
                lstmCell<FastTanh> (V::ld (g + v * W), V::ld (g + (nv + v) * W), V::ld (g + (2 * nv + v) * W),
                                    V::ld (g + (3 * nv + v) * W), L.c + v * W, L.h + v * W);
            input = L.h;
        }

        const LstmLayerData& last = a.layers[a.numLayers - 1];
        T acc = V::zero();
        for (int v = 0; v < last.paddedHidden; v += W)
            acc = V::fma (V::ld (a.headWeights + v), V::ld (last.h + v), acc);
        a.out[s] = V::hsum (acc) + a.headBias;
    }
}

inline LstmFunction selectLstmKernel (int, bool fastTanh)
{
    return fastTanh ? &lstmKernel<true> : &lstmKernel<false>;
}

inline const KernelTable& kernelTable()
{
    static const KernelTable table { W, R, &selectLayerKernel, &mixRows, &selectLstmKernel, &activateInPlace };
    return table;
}
