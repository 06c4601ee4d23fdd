#pragma once

// Image resizing for the interface's bitmaps: a separable Lanczos filter (three lobes) on
// premultiplied ARGB. Needs JUCE's graphics module.

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define GIN_RESIZE_SSE 1
#endif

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
        return (juce::uint8) juce::jlimit (0, (int) limit, (int) (v + 0.5f));
    }

    // The filter's ARGB input. The framework converts an RGB image (a JPEG) by drawing it into a
    // new, uncleared ARGB image, and blends the first pixel of each row onto what that memory
    // held: the colour comes out right (the old pixel has no weight), but it is computed from
    // undefined bytes, which the filter then reads and spreads. Opaque pixels are copied instead.
    inline juce::Image toARGB (const juce::Image& source)
    {
        if (source.getFormat() != juce::Image::RGB)
            return source.convertedToFormat (juce::Image::ARGB);

        juce::Image result (juce::Image::ARGB, source.getWidth(), source.getHeight(), false);
        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < in.height; ++y)
        {
            const auto* from = in.getLinePointer (y);
            auto* to = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (y));
            for (int x = 0; x < in.width; ++x)
                to[x].set (*reinterpret_cast<const juce::PixelRGB*> (from + x * in.pixelStride));
        }
        return result;
    }
} // namespace detail

// A new ARGB image of exactly width x height, or an invalid image for an invalid source or a
// size below 1. Both algorithm values use the Lanczos filter.
inline juce::Image applyResize (const juce::Image& source, int width, int height,
                                ResizeAlgorirm = ResizeAlgorirm::lanczos)
{
    if (! source.isValid() || width < 1 || height < 1)
        return {};

    const auto src = detail::toARGB (source);
    const int sw = src.getWidth();
    const int sh = src.getHeight();

    const auto hTaps = detail::makeLanczosTaps (sw, width);
    const auto vTaps = detail::makeLanczosTaps (sh, height);

    // Horizontal pass into floats: sh rows of width pixels, four channels (B, G, R, A as stored).
    std::vector<float> rowIn ((size_t) sw * 4);
    std::vector<float> mid ((size_t) sh * (size_t) width * 4);

    // Transparent black contributes nothing: each row remembers the span of output pixels that
    // can differ from zero, so sprites with wide transparent margins cost only their content.
    std::vector<int> midBegin ((size_t) sh, 0), midEnd ((size_t) sh, 0);

    {
        const juce::Image::BitmapData in (src, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < sh; ++y)
        {
            const auto* line = in.getLinePointer (y);
            const auto* words = reinterpret_cast<const juce::uint32*> (line);
            int xmin = 0, xmax = sw - 1;
            while (xmin < sw && words[xmin] == 0)
                ++xmin;
            if (xmin == sw)
                continue; // the whole row is transparent: mid row stays zero
            while (words[xmax] == 0)
                --xmax;

            for (int x = 0; x < sw * 4; ++x)
                rowIn[(size_t) x] = (float) line[x];

            auto* out = mid.data() + (size_t) y * (size_t) width * 4;
            int dBegin = width, dEnd = 0;
            for (int d = 0; d < width; ++d)
            {
                const auto first = hTaps.first[(size_t) d];
                // Windows that reach over an edge are mirrored, so only inner windows can be skipped.
                if (first >= 0 && first + hTaps.numTaps <= sw && (first + hTaps.numTaps <= xmin || first > xmax))
                    continue;
                dBegin = juce::jmin (dBegin, d);
                dEnd = d + 1;
                const auto* w = hTaps.weights.data() + (size_t) d * (size_t) hTaps.numTaps;
               #if GIN_RESIZE_SSE
                // One pixel's four channels in one register.
                __m128 acc = _mm_setzero_ps();
                if (first >= 0 && first + hTaps.numTaps <= sw)
                {
                    const auto* p = rowIn.data() + (size_t) first * 4;
                    for (int t = 0; t < hTaps.numTaps; ++t, p += 4)
                        acc = _mm_add_ps (acc, _mm_mul_ps (_mm_set1_ps (w[t]), _mm_loadu_ps (p)));
                }
                else
                {
                    for (int t = 0; t < hTaps.numTaps; ++t)
                    {
                        const auto* p = rowIn.data() + (size_t) detail::mirrorIndex (first + t, sw) * 4;
                        acc = _mm_add_ps (acc, _mm_mul_ps (_mm_set1_ps (w[t]), _mm_loadu_ps (p)));
                    }
                }
                _mm_storeu_ps (out + d * 4, acc);
               #else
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
               #endif
            }
            midBegin[(size_t) y] = dBegin;
            midEnd[(size_t) y] = juce::jmax (dBegin, dEnd);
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
            const auto begin = midBegin[(size_t) sy] * 4, end = midEnd[(size_t) sy] * 4;
           #if GIN_RESIZE_SSE
            const auto wv = _mm_set1_ps (weight);
            for (int i = begin; i < end; i += 4)
                _mm_storeu_ps (a + i, _mm_add_ps (_mm_loadu_ps (a + i), _mm_mul_ps (wv, _mm_loadu_ps (row + i))));
           #else
            for (int i = begin; i < end; ++i)
                a[i] += weight * row[i];
           #endif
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
