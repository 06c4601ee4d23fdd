/*
 * Places components and text at fractional positions and sizes. setTransformedBounds gives a
 * component the integer bounds that enclose a float rectangle and then a transform that maps those
 * bounds exactly onto the rectangle; getRectTransform builds the same kind of mapping between any
 * two rectangles; drawFittedTextFloat fits text into a float area.
 */
namespace Wrenfield
{
namespace
{
int floorToIntClamped (double value)
{
    // Values beyond the int range are clamped before the cast, which would otherwise be undefined.
    const auto f = std::floor (value);
    if (f <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (f >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return (int) f;
}

int ceilToIntClamped (double value)
{
    const auto c = std::ceil (value);
    // 2147483648.0 is 2^31, one past the largest int, so any ceiling at or above it clamps.
    if (c >= 2147483648.0)
        return std::numeric_limits<int>::max();
    if (c <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) c;
}
} // namespace

ComponentResizer::ComponentResizer (juce::Component& componentToPlace) : component (componentToPlace) {}

void ComponentResizer::setTransformedBounds (const juce::Rectangle<float>& bounds)
{
    setTransformedBounds (component, bounds);
}

void ComponentResizer::setTransformedBounds (juce::Component& c, const juce::Rectangle<float>& r)
{
    // The outer edges are floored and ceiled so the integer box encloses r: for r = (10.25, 5.5,
    // 100.5, 50) this gives x0 = 10, y0 = 5, right = 111, bottom = 56, so w = 101 and h = 51.
    const auto x0 = floorToIntClamped (r.getX());
    const auto y0 = floorToIntClamped (r.getY());
    const auto right = ceilToIntClamped ((double) r.getX() + (double) r.getWidth());
    const auto bottom = ceilToIntClamped ((double) r.getY() + (double) r.getHeight());
    const auto w = right - x0;
    const auto h = bottom - y0;

    // For that example sx = 100.5 / 101 and sy = 50 / 51; the transform sends (10, 5) to (10.25,
    // 5.5) and (111, 56) to (110.75, 55.5).
    const auto sx = r.getWidth() / (float) w;
    const auto sy = r.getHeight() / (float) h;
    const auto transform = juce::AffineTransform::translation ((float) -x0, (float) -y0)
                               .scaled (sx, sy)
                               .translated (r.getX(), r.getY());

    // The old transform is removed first so the new bounds are set with no transform in place; the
    // new one then applies over them.
    c.setTransform ({});
    c.setBounds (x0, y0, w, h);
    c.setTransform (transform);
}

juce::AffineTransform ComponentResizer::getRectTransform (const juce::Rectangle<float>& from, const juce::Rectangle<float>& to)
{
    // From (0, 0, 100, 50) to (10, 20, 200, 100) this scales by 2 both ways and then moves the
    // origin to (10, 20).
    return juce::AffineTransform::translation (-from.getX(), -from.getY())
        .scaled (to.getWidth() / from.getWidth(), to.getHeight() / from.getHeight())
        .translated (to.getX(), to.getY());
}

void ComponentResizer::drawFittedTextFloat (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                            juce::Justification justification, int maximumNumberOfLines,
                                            float minimumHorizontalScale)
{
    if (text.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    // The area is rounded only for this visibility test; the glyphs are still laid out at the
    // exact float position.
    if (! g.getClipBounds().intersects (area.toNearestInt()))
        return;

    juce::GlyphArrangement arrangement;
    arrangement.addFittedText (g.getCurrentFont(), text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                               justification, maximumNumberOfLines, minimumHorizontalScale);
    arrangement.draw (g);
}
} // namespace Wrenfield
