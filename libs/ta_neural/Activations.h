#pragma once

// Activation functions of the model file format, in scalar form. The vector forms used by
// the kernels live in detail/VectorMaths.inl and follow the same formulas.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

namespace ta_neural
{

enum class Activation : int
{
    tanh,           // exact tanh
    fastTanh,       // the product's rational tanh (fastTanh() below)
    hardTanh,       // clamp to [-1, 1]
    relu,
    leakyRelu,      // slope 0.01 below zero
    sigmoid,
    silu,           // x * sigmoid(x)
    hardSwish,      // x * clamp(x + 3, 0, 6) / 6
    leakyHardTanh   // hardTanh with slope 0.01 outside [-1, 1]
};

constexpr float leakySlope = 0.01f;

// Names as the model files spell them. Returns false for an unknown name.
inline bool activationFromName (const std::string& name, Activation& result)
{
    struct Entry { const char* name; Activation value; };
    static constexpr Entry table[] = {
        { "Tanh", Activation::tanh },           { "Fasttanh", Activation::fastTanh },
        { "Hardtanh", Activation::hardTanh },   { "ReLU", Activation::relu },
        { "LeakyReLU", Activation::leakyRelu }, { "Sigmoid", Activation::sigmoid },
        { "SiLU", Activation::silu },           { "Swish", Activation::silu },
        { "Hardswish", Activation::hardSwish }, { "LeakyHardtanh", Activation::leakyHardTanh },
    };

    for (const auto& e : table)
    {
        if (name == e.name)
        {
            result = e.value;
            return true;
        }
    }
    return false;
}

// The product's fast tanh: the [9/8] Pade approximant of tanh on [-6.3, 6.3], clamped to
// [-1, 1]. Odd, monotonic, max error about 1e-6. Training uses exactly this function, so
// the engine must evaluate it in the same order in single precision.
template <typename T>
constexpr T fastTanh (T x) noexcept
{
    const T xc = std::min (std::max (x, T (-6.3)), T (6.3));
    const T x2 = xc * xc;
    const T p = xc * (T (34459425) + x2 * (T (4729725) + x2 * (T (135135) + x2 * (T (990) + x2))));
    const T q = T (34459425) + x2 * (T (16216200) + x2 * (T (945945) + x2 * (T (13860) + T (45) * x2)));
    return std::min (std::max (p / q, T (-1)), T (1));
}

inline float applyActivation (Activation a, float x) noexcept
{
    switch (a)
    {
        case Activation::tanh:          return std::tanh (x);
        case Activation::fastTanh:      return fastTanh (x);
        case Activation::hardTanh:      return std::min (std::max (x, -1.0f), 1.0f);
        case Activation::relu:          return x > 0.0f ? x : 0.0f;
        case Activation::leakyRelu:     return x > 0.0f ? x : leakySlope * x;
        case Activation::sigmoid:       return 1.0f / (1.0f + std::exp (-x));
        case Activation::silu:          return x / (1.0f + std::exp (-x));
        case Activation::hardSwish:     return x * std::min (std::max (x + 3.0f, 0.0f), 6.0f) / 6.0f;
        case Activation::leakyHardTanh:
            if (x < -1.0f) return -1.0f + (x + 1.0f) * leakySlope;
            if (x > 1.0f)  return 1.0f + (x - 1.0f) * leakySlope;
            return x;
    }
    return x;
}

namespace detail
{
    inline std::atomic<bool> fastTanhEnabled { false };
}

// Process-wide switch: models built while it is on evaluate "Tanh" (WaveNet activations and
// the LSTM cell's tanh) with fastTanh(). Models already built keep what they were built with.
inline void setFastTanhEnabled (bool enabled) noexcept { detail::fastTanhEnabled.store (enabled); }
inline bool isFastTanhEnabled() noexcept { return detail::fastTanhEnabled.load(); }

} // namespace ta_neural
