#pragma once

// chowdsp::SoftClipper<degree, T>: odd-polynomial soft clipper.
//
// With N = degree (odd, >= 3):
//   u = clamp(x * (N - 1) / N, -1, 1)
//   y = N / (N - 1) * (u - u^N / N)
// Properties: odd; slope exactly 1 at 0 (d y / d x = 1 - u^(N-1)); monotonic; reaches +-1 with
// zero slope at |x| = N / (N - 1) and stays there (continuous first derivative at the knee).
// A higher degree keeps the curve linear for longer: at N = 15 the gain is within 1 % of unity
// up to |x| ~ 0.77.

#include <cstddef>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <xmmintrin.h>
 #define CHOWDSP_SOFT_CLIPPER_SSE 1
#else
 #define CHOWDSP_SOFT_CLIPPER_SSE 0
#endif

namespace chowdsp
{

template <int degree, typename T = float>
class SoftClipper
{
    static_assert (degree >= 3 && degree % 2 == 1, "the soft clipper's degree must be odd and at least 3");

public:
    static constexpr T inputScale = T (degree - 1) / T (degree);
    static constexpr T outputScale = T (degree) / T (degree - 1);

    static constexpr T processSample (T x) noexcept
    {
        T u = x * inputScale;
        u = u < T (-1) ? T (-1) : (u > T (1) ? T (1) : u);
        return outputScale * (u - power<degree> (u) / T (degree));
    }

    // in and out may be the same buffer.
    static void processBlock (const T* in, T* out, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = processSample (in[i]);
    }

    static void processBlock (T* data, int numSamples) noexcept { processBlock (data, data, numSamples); }

    // In place, with a gain before and after: data[i] = outputGain * processSample (data[i] * inputGain),
    // the same operations in the same order for every sample, four samples per instruction where
    // the processor has vector registers (the compiler does not vectorise the clamp by itself).
    static void processBlock (T* data, int numSamples, T inputGain, T outputGain) noexcept
    {
        int i = 0;
       #if CHOWDSP_SOFT_CLIPPER_SSE
        if constexpr (std::is_same_v<T, float>)
        {
            const auto mul = [] (__m128 a, __m128 b) { return _mm_mul_ps (a, b); };
            const __m128 in = _mm_set1_ps (inputGain), out = _mm_set1_ps (outputGain);
            const __m128 scaleIn = _mm_set1_ps (inputScale), scaleOut = _mm_set1_ps (outputScale);
            const __m128 lower = _mm_set1_ps (T (-1)), upper = _mm_set1_ps (T (1)), deg = _mm_set1_ps (T (degree));

            for (; i + 4 <= numSamples; i += 4)
            {
                __m128 u = _mm_mul_ps (_mm_mul_ps (_mm_loadu_ps (data + i), in), scaleIn);
                // max and min return their second operand for a NaN, which keeps it, as the comparisons above do.
                u = _mm_min_ps (upper, _mm_max_ps (lower, u));
                const __m128 y = _mm_mul_ps (scaleOut, _mm_sub_ps (u, _mm_div_ps (power<degree> (u, mul), deg)));
                _mm_storeu_ps (data + i, _mm_mul_ps (y, out));
            }
        }
       #endif
        for (; i < numSamples; ++i)
            data[i] = processSample (data[i] * inputGain) * outputGain;
    }

private:
    template <int n>
    static constexpr T power (T x) noexcept
    {
        return power<n> (x, [] (T a, T b) { return a * b; });
    }

    template <int n, typename V, typename Mul>
    static constexpr V power (V x, Mul mul) noexcept
    {
        if constexpr (n == 1)
            return x;
        else if constexpr (n % 2 == 0)
        {
            const V h = power<n / 2> (x, mul);
            return mul (h, h);
        }
        else
            return mul (x, power<n - 1> (x, mul));
    }
};

} // namespace chowdsp
