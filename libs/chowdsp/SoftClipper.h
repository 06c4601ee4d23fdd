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

private:
    template <int n>
    static constexpr T power (T x) noexcept
    {
        if constexpr (n == 1)
            return x;
        else if constexpr (n % 2 == 0)
        {
            const T h = power<n / 2> (x);
            return h * h;
        }
        else
            return x * power<n - 1> (x);
    }
};

} // namespace chowdsp
