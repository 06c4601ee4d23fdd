#pragma once

// math_approx::tanh<order>: fast tanh approximations.
//
// Order 9 is the product's fast tanh, the [9/8] Pade approximant of tanh:
//   xc = clamp(x, -6.3, 6.3), x2 = xc^2
//   y  = clamp(xc * P(x2) / Q(x2), -1, 1)
//   P = 34459425 + x2 (4729725 + x2 (135135 + x2 (990 + x2)))
//   Q = 34459425 + x2 (16216200 + x2 (945945 + x2 (13860 + 45 x2)))
// odd, monotonic up to rounding, within 1e-5 of tanh (about 1e-6 away from the clamp edge).
// It is the same function the neural engine and the training use (ta_neural::fastTanh).

#include <ta_neural/Activations.h>

#include <type_traits>

namespace math_approx
{

template <int order, typename T>
constexpr T tanh (T x) noexcept
{
    static_assert (std::is_floating_point_v<T>, "math_approx::tanh works on float or double");
    static_assert (order == 9, "only the order-9 approximation is provided");
    return ta_neural::fastTanh (x);
}

} // namespace math_approx
