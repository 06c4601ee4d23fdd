/*
 * Tests ComponentResizer's float-to-integer geometry and fitted-text drawing. getRectTransform
 * must map one rectangle's corners onto another's. setTransformedBounds must give a component
 * integer bounds that cover a float rectangle, plus a transform that maps those bounds back onto
 * the float rectangle. drawFittedTextFloat must leave marks only when the text, the area and the
 * clip allow it.
 */
#include <wrenfield_smoothresizing/wrenfield_smoothresizing.h>

#include <gtest/gtest.h>

using Wrenfield::ComponentResizer;

namespace
{
// Transforms a copy of the point and compares each coordinate within 1e-3, so tiny float rounding
// in the transform still passes.
void expectMaps (const juce::AffineTransform& t, juce::Point<float> from, juce::Point<float> to)
{
    auto p = from;
    t.transformPoint (p.x, p.y);
    EXPECT_NEAR (p.x, to.x, 1.0e-3f);
    EXPECT_NEAR (p.y, to.y, 1.0e-3f);
}
} // namespace

TEST (ComponentResizer, RectTransformMapsCornersOntoCorners)
{
    // 2430 x 1733 to 1215 x 866.5 is exactly half on both axes with no offset, so only the
    // diagonal entries may be non-zero.
    const auto half = ComponentResizer::getRectTransform ({ 0, 0, 2430, 1733 }, { 0, 0, 1215, 866.5f });
    EXPECT_FLOAT_EQ (half.mat00, 0.5f);
    EXPECT_FLOAT_EQ (half.mat11, 0.5f);
    EXPECT_FLOAT_EQ (half.mat01, 0.0f);
    EXPECT_FLOAT_EQ (half.mat10, 0.0f);
    EXPECT_FLOAT_EQ (half.mat02, 0.0f);
    EXPECT_FLOAT_EQ (half.mat12, 0.0f);

    const juce::Rectangle<float> from (10, 20, 100, 50), to (-3.5f, 7.25f, 250, 12.5f);
    const auto t = ComponentResizer::getRectTransform (from, to);
    expectMaps (t, from.getTopLeft(), to.getTopLeft());
    expectMaps (t, from.getBottomRight(), to.getBottomRight());
    expectMaps (t, from.getCentre(), to.getCentre());
}

TEST (ComponentResizer, TransformedBoundsCoverTheFloatRectangle)
{
    struct Case
    {
        juce::Rectangle<float> target;
        juce::Rectangle<int> bounds;
    };
    // Each expected bound is the float rectangle widened outward to whole pixels: 10.25..110.75
    // becomes 10..111 (width 101), and -2.5..0.5 becomes -3..1 (width 4).
    const Case cases[] = {
        { { 10.25f, 20.5f, 100.5f, 50.0f }, { 10, 20, 101, 51 } },
        { { 10.0f, 20.0f, 100.0f, 50.0f }, { 10, 20, 100, 50 } },
        { { -2.5f, -0.75f, 3.0f, 1.5f }, { -3, -1, 4, 2 } },
    };

    for (auto& c : cases)
    {
        juce::Component component;
        ComponentResizer (component).setTransformedBounds (c.target);
        EXPECT_EQ (component.getBounds(), c.bounds);

        // The transform must undo the rounding, mapping the integer bounds' corners exactly onto
        // the float rectangle's corners.
        const auto t = component.getTransform();
        expectMaps (t, c.bounds.getTopLeft().toFloat(), c.target.getTopLeft());
        expectMaps (t, c.bounds.getBottomRight().toFloat(), c.target.getBottomRight());
    }

    juce::Component integral;
    // Already integral bounds need no correction, so the transform must stay the identity.
    ComponentResizer::setTransformedBounds (integral, { 10, 20, 100, 50 });
    EXPECT_TRUE (integral.getTransform().isIdentity());
}

TEST (ComponentResizer, FittedTextDrawsOnlyWithTextAndArea)
{
    struct Case
    {
        const char* text;
        juce::Rectangle<float> area;
        bool draws;
    };
    const Case cases[] = {
        { "Gain", { 2.5f, 3.25f, 60.0f, 20.0f }, true },
        { "", { 2.5f, 3.25f, 60.0f, 20.0f }, false },
        { "Gain", { 2.5f, 3.25f, 60.0f, 0.0f }, false },
        { "Gain", { 200.0f, 200.0f, 60.0f, 20.0f }, false }, // outside the clip
    };

    for (auto& c : cases)
    {
        // The image starts cleared to transparent, so any pixel with non-zero alpha proves
        // something was drawn; the last case lies wholly beyond its 64 x 32 size.
        juce::Image image (juce::Image::ARGB, 64, 32, true);
        {
            // Scoped so the Graphics context is gone before the pixels are read back.
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (16.0f);
            ComponentResizer::drawFittedTextFloat (g, c.text, c.area, juce::Justification::centred, 1, 1.0f);
        }

        bool anyPixel = false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                anyPixel = anyPixel || image.getPixelAt (x, y).getAlpha() > 0;
        EXPECT_EQ (anyPixel, c.draws) << c.text;
    }
}
