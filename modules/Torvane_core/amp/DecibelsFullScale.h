#pragma once

namespace kestrune
{
/** A level in dB relative to digital full scale. */
struct DecibelsFullScale
{
    constexpr explicit DecibelsFullScale (float levelDb) noexcept : value (levelDb) {}

    constexpr float get() const noexcept { return value; }

    /** 10^(level / 20), or exactly 0 at and below -100 dBFS. */
    float toGain() const noexcept { return value > -100.0f ? std::pow (10.0f, value * 0.05f) : 0.0f; }

    float value;
};
} // namespace kestrune
