/*
 * Tests gin::applyResize on small made-up images. It checks the output size and format, that flat
 * colour stays exact and that an RGB source matches its opaque ARGB copy. It also checks that a
 * fine checkerboard averages to grey, that premultiplied channels never exceed alpha, that bad
 * sizes give an invalid image, and that fully transparent margins change the result by at most one
 * step. The helpers filled and checkerboard build the source images. Each check loops over several
 * target sizes that shrink, keep or enlarge the source.
 */
#include <gin/gin_resize.h>

#include <gtest/gtest.h>

#include <random>

namespace
{
// The image is made without clearing, because clear then overwrites every pixel with the colour.
juce::Image filled (juce::Image::PixelFormat format, int w, int h, juce::Colour colour)
{
    juce::Image image (format, w, h, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// A pixel is white where x + y is odd, so (0,0) is black and (1,0) is white, and every 2x2 block
// averages to mid grey.
juce::Image checkerboard (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, ((x + y) & 1) != 0 ? juce::Colours::white : juce::Colours::black);
    return image;
}
} // namespace

TEST (LanczosResize, GivesExactlyTheRequestedSize)
{
    // The sources include a single pixel. The targets mix shrinking, enlarging, an extreme 1000x5
    // aspect and 129x64, one column more than double the 64x64 source.
    const std::pair<int, int> sources[] = { { 1, 1 }, { 7, 3 }, { 588, 473 }, { 64, 64 } };
    const std::pair<int, int> targets[] = { { 1, 1 }, { 2, 9 }, { 437, 352 }, { 1000, 5 }, { 129, 64 } };

    for (auto [sw, sh] : sources)
        for (auto [w, h] : targets)
        {
            // Only this test names the lanczos algorithm. The others rely on the default of the
            // third argument.
            const auto out = gin::applyResize (filled (juce::Image::ARGB, sw, sh, juce::Colours::orange), w, h,
                                               gin::ResizeAlgorirm::lanczos);
            ASSERT_TRUE (out.isValid());
            EXPECT_EQ (out.getWidth(), w);
            EXPECT_EQ (out.getHeight(), h);
            EXPECT_EQ (out.getFormat(), juce::Image::ARGB);
        }
}

TEST (LanczosResize, ConstantImageStaysConstant)
{
    // The colours include a half-transparent one and a fully transparent one. Exact equality is
    // required, so any rounding drift between output pixels fails.
    const juce::Colour colours[] = { juce::Colour (0xff3a7bd5), juce::Colour (0x80402010), juce::Colour (0x00000000),
                                     juce::Colours::white };
    const std::pair<int, int> sizes[] = { { 17, 13 }, { 50, 80 }, { 3, 2 } };

    for (auto colour : colours)
        for (auto [w, h] : sizes)
        {
            const auto source = filled (juce::Image::ARGB, 31, 23, colour);
            // The expected value is read back from the source, not taken from the colour. An ARGB
            // image stores premultiplied values, so 0x80402010 may come back slightly rounded.
            const auto expected = source.getPixelAt (0, 0);
            const auto out = gin::applyResize (source, w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ (out.getPixelAt (x, y).getARGB(), expected.getARGB()) << x << "," << y;
        }

    // An opaque RGB source gives an opaque ARGB result of the same colour.
    const auto rgb = gin::applyResize (filled (juce::Image::RGB, 20, 20, juce::Colour (0xff204060)), 7, 9);
    // Both the colour and full alpha must come through unchanged from the RGB source.
    EXPECT_EQ (rgb.getPixelAt (3, 4).getARGB(), 0xff204060u);
}

TEST (LanczosResize, AnRgbSourceResizesExactlyAsItsOpaqueArgbCopy)
{
    // Every pixel of an RGB source reaches the filter, the first column included: the result
    // equals that of the same picture stored as opaque ARGB.
    std::mt19937 random (5);
    // Both images get the same random opaque colours. The target sizes keep, shrink and enlarge
    // the 37x29 source, and 2x40 shrinks one axis while enlarging the other.
    juce::Image rgb (juce::Image::RGB, 37, 29, false);
    juce::Image argb (juce::Image::ARGB, 37, 29, false);
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 37; ++x)
        {
            // Alpha is forced to 255, so premultiplying the ARGB copy leaves its colours
            // unchanged.
            const auto colour = juce::Colour ((juce::uint32) random()).withAlpha ((juce::uint8) 255);
            rgb.setPixelAt (x, y, colour);
            argb.setPixelAt (x, y, colour);
        }

    for (auto [w, h] : { std::pair { 37, 29 }, std::pair { 13, 11 }, std::pair { 80, 61 }, std::pair { 2, 40 } })
    {
        const auto fromRgb = gin::applyResize (rgb, w, h);
        const auto fromArgb = gin::applyResize (argb, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ (fromRgb.getPixelAt (x, y).getARGB(), fromArgb.getPixelAt (x, y).getARGB()) << w << "x" << h << " at " << x << "," << y;
    }
}

TEST (LanczosResize, FineCheckerboardBecomesMidGrey)
{
    for (auto [w, h] : { std::pair { 32, 32 }, std::pair { 21, 16 }, std::pair { 10, 10 } })
    {
        // 64x64 shrinks to exactly half and to two uneven sizes. 127.5 lies halfway between black
        // and white, and the 4-step tolerance allows for filter ringing.
        const auto out = gin::applyResize (checkerboard (64, 64), w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto p = out.getPixelAt (x, y);
                EXPECT_NEAR (p.getRed(), 127.5, 4.0) << w << " " << x << "," << y;
                // Red equal to green confirms the result is grey, and the fully opaque source must
                // stay opaque.
                EXPECT_EQ (p.getRed(), p.getGreen());
                EXPECT_EQ (p.getAlpha(), 255);
            }
    }
}

TEST (LanczosResize, ColoursNeverExceedAlpha)
{
    // Premultiplied pixels: the filter's overshoot at hard edges must not make a colour brighter
    // than its alpha allows.
    std::mt19937 random (7);
    // The image starts cleared to transparent. Random 32-bit colours then give every pixel a
    // random alpha.
    juce::Image source (juce::Image::ARGB, 40, 30, true);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            source.setPixelAt (x, y, juce::Colour ((juce::uint32) random()));

    for (auto [w, h] : { std::pair { 13, 11 }, std::pair { 97, 71 } })
    {
        const auto out = gin::applyResize (source, w, h);
        // Raw bitmap data is read because it holds the premultiplied bytes; getPixelAt would
        // unpremultiply them and hide an overshoot.
        const juce::Image::BitmapData data (out, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto* p = data.getPixelPointer (x, y);
                const auto alpha = p[juce::PixelARGB::indexA];
                for (auto c : { juce::PixelARGB::indexR, juce::PixelARGB::indexG, juce::PixelARGB::indexB })
                    ASSERT_LE (p[c], alpha);
            }
    }
}

TEST (LanczosResize, InvalidInputGivesAnInvalidImage)
{
    // An empty source, a zero width and a negative height must each give an invalid image rather
    // than a crash or a zero-sized result.
    EXPECT_FALSE (gin::applyResize ({}, 10, 10).isValid());
    EXPECT_FALSE (gin::applyResize (filled (juce::Image::ARGB, 4, 4, juce::Colours::red), 0, 10).isValid());
    EXPECT_FALSE (gin::applyResize (filled (juce::Image::ARGB, 4, 4, juce::Colours::red), 10, -1).isValid());
}

TEST (LanczosResize, TransparentMarginsChangeNothingButSpeed)
{
    // Fully transparent pixels are skipped; the result must match an image whose margins hold an
    // almost transparent colour, which the filter has to read.
    std::mt19937 random (11);
    // Outside the central block, sparse is fully transparent while dense holds 0x01000000, black
    // at alpha 1. Such pixels have to be read, but they add almost nothing.
    juce::Image sparse (juce::Image::ARGB, 120, 90, true);
    juce::Image dense (juce::Image::ARGB, 120, 90, true);
    dense.clear (dense.getBounds(), juce::Colour (0x01000000));
    for (int y = 30; y < 60; ++y)
        for (int x = 45; x < 80; ++x)
        {
            const auto c = juce::Colour ((juce::uint32) random() | 0xff000000u);
            sparse.setPixelAt (x, y, c);
            dense.setPixelAt (x, y, c);
        }
    // A white pixel in the bottom-left corner puts content against two edges, where skipping
    // margins would matter most.
    sparse.setPixelAt (0, 89, juce::Colours::white); // content touching an edge
    dense.setPixelAt (0, 89, juce::Colours::white);

    for (auto [w, h] : { std::pair { 37, 29 }, std::pair { 90, 67 }, std::pair { 200, 150 } })
    {
        const auto a = gin::applyResize (sparse, w, h);
        const auto b = gin::applyResize (dense, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);
                // The tolerance of one step allows for the alpha-1 margin pixels that only dense
                // contributes.
                ASSERT_LE (std::abs (pa.getAlpha() - pb.getAlpha()), 1) << w << " " << x << "," << y;
                ASSERT_LE (std::abs ((int) pa.getPixelARGB().getRed() - (int) pb.getPixelARGB().getRed()), 1) << w << " " << x << "," << y;
            }
    }
}
