#pragma once

// Image resizing for the interface's bitmaps: a separable Lanczos filter (three lobes) on
// premultiplied ARGB. Needs JUCE's graphics module.

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

namespace gin
{
enum class ResizeAlgorirm
{
    avir,
    lanczos
};

namespace detail
{
    // For each output position: the first source index and one weight per tap, normalised so
    // that a constant row stays constant.
    struct LanczosTaps
    {
        int numTaps = 0;
        std::vector<int> first;
        std::vector<float> weights; // numTaps per output position
    };

    inline float lanczosKernel (double x, double lobes)
    {
        x = std::abs (x);
        if (x < 1.0e-9)
            return 1.0f;
        if (x >= lobes)
            return 0.0f;
        const auto px = juce::MathConstants<double>::pi * x;
        return (float) (lobes * std::sin (px) * std::sin (px / lobes) / (px * px));
    }

    inline LanczosTaps makeLanczosTaps (int sourceSize, int destSize)
    {
        constexpr double lobes = 3.0;
        const auto scale = (double) destSize / (double) sourceSize;
        // Downscaling widens the kernel so that every source pixel contributes (no aliasing).
        const auto stretch = scale < 1.0 ? 1.0 / scale : 1.0;
        const auto support = lobes * stretch;

        LanczosTaps taps;
        taps.numTaps = (int) std::ceil (support) * 2 + 1;
        taps.first.resize ((size_t) destSize);
        taps.weights.assign ((size_t) destSize * (size_t) taps.numTaps, 0.0f);

        for (int d = 0; d < destSize; ++d)
        {
            const auto centre = ((double) d + 0.5) / scale - 0.5;
            const auto first = (int) std::floor (centre - support) + 1;
            taps.first[(size_t) d] = first;

            auto* w = taps.weights.data() + (size_t) d * (size_t) taps.numTaps;
            double sum = 0.0;
            for (int t = 0; t < taps.numTaps; ++t)
            {
                w[t] = lanczosKernel (((double) (first + t) - centre) / stretch, lobes);
                sum += w[t];
            }
            for (int t = 0; t < taps.numTaps; ++t)
                w[t] = (float) (w[t] / sum);
        }
        return taps;
    }

    // Mirrors an index at the edges without repeating the edge pixel (-1 -> 1, n -> n - 2), which
    // keeps fine patterns and constant areas intact up to the border.
    inline int mirrorIndex (int i, int n)
    {
        if (n <= 1)
            return 0;
        const auto period = 2 * (n - 1);
        i %= period;
        if (i < 0)
            i += period;
        return i < n ? i : period - i;
    }

    inline juce::uint8 toByte (float v, float limit)
    {
        return (juce::uint8) juce::jlimit (0, (int) limit, (int) std::lround (v));
    }
} // namespace detail

// A new ARGB image of exactly width x height, or an invalid image for an invalid source or a
// size below 1. Both algorithm values use the Lanczos filter.
inline juce::Image applyResize (const juce::Image& source, int width, int height,
                                ResizeAlgorirm = ResizeAlgorirm::lanczos)
{
    if (! source.isValid() || width < 1 || height < 1)
        return {};

    const auto src = source.convertedToFormat (juce::Image::ARGB);
    const int sw = src.getWidth();
    const int sh = src.getHeight();

    const auto hTaps = detail::makeLanczosTaps (sw, width);
    const auto vTaps = detail::makeLanczosTaps (sh, height);

    // Horizontal pass into floats: sh rows of width pixels, four channels (B, G, R, A as stored).
    std::vector<float> rowIn ((size_t) sw * 4);
    std::vector<float> mid ((size_t) sh * (size_t) width * 4);

    {
        const juce::Image::BitmapData in (src, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < sh; ++y)
        {
            const auto* line = in.getLinePointer (y);
            for (int x = 0; x < sw * 4; ++x)
                rowIn[(size_t) x] = (float) line[x];

            auto* out = mid.data() + (size_t) y * (size_t) width * 4;
            for (int d = 0; d < width; ++d)
            {
                const auto first = hTaps.first[(size_t) d];
                const auto* w = hTaps.weights.data() + (size_t) d * (size_t) hTaps.numTaps;
                float acc[4] = { 0.0f, 0.0f, 0.0f, 0.0f };

                if (first >= 0 && first + hTaps.numTaps <= sw)
                {
                    const auto* p = rowIn.data() + (size_t) first * 4;
                    for (int t = 0; t < hTaps.numTaps; ++t, p += 4)
                        for (int c = 0; c < 4; ++c)
                            acc[c] += w[t] * p[c];
                }
                else
                {
                    for (int t = 0; t < hTaps.numTaps; ++t)
                    {
                        const auto* p = rowIn.data() + (size_t) detail::mirrorIndex (first + t, sw) * 4;
                        for (int c = 0; c < 4; ++c)
                            acc[c] += w[t] * p[c];
                    }
                }

                for (int c = 0; c < 4; ++c)
                    out[d * 4 + c] = acc[c];
            }
        }
    }

    juce::Image result (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData outData (result, juce::Image::BitmapData::writeOnly);
    std::vector<float> acc ((size_t) width * 4);

    for (int d = 0; d < height; ++d)
    {
        std::fill (acc.begin(), acc.end(), 0.0f);
        const auto first = vTaps.first[(size_t) d];
        const auto* w = vTaps.weights.data() + (size_t) d * (size_t) vTaps.numTaps;

        for (int t = 0; t < vTaps.numTaps; ++t)
        {
            const auto sy = detail::mirrorIndex (first + t, sh);
            const auto weight = w[t];
            const auto* row = mid.data() + (size_t) sy * (size_t) width * 4;
            auto* a = acc.data();
            for (int i = 0; i < width * 4; ++i)
                a[i] += weight * row[i];
        }

        // Premultiplied: no colour may exceed its alpha after the filter's overshoot.
        auto* line = outData.getLinePointer (d);
        for (int x = 0; x < width; ++x)
        {
            const auto* a = acc.data() + (size_t) x * 4;
            const auto alpha = detail::toByte (a[juce::PixelARGB::indexA], 255.0f);
            for (int c = 0; c < 4; ++c)
                line[x * 4 + c] = c == juce::PixelARGB::indexA ? alpha : detail::toByte (a[c], alpha);
        }
    }

    return result;
}
} // namespace gin
