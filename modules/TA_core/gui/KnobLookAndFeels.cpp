/*
 * Provides two vector rotary-slider looks that share one drawing routine, which differ in geometry
 * and in which arc they draw. drawKnob draws an outline ring and a dot on the value angle. The dot
 * uses the thumb colour while the mouse is over or dragging, and the outline colour otherwise. It
 * can also stroke an arc of radius r + 4 in that same colour. Karrow's arc runs from the value to
 * the middle of the range. Generic's runs from the start of the range to the value.
 */
namespace ta::knobs
{
namespace
{
RotaryGeometry baseGeometry (int width, int height)
{
    // Integer halves are used, e.g. width 61 and height 80 give min(30, 40) - 5 = 25.
    const auto r = (float) juce::jmin (width / 2, height / 2) - 5.0f;
    // The dot distance is left at 0 here; each geometry function sets it.
    return { r, r + 1.5f, 0.25f * r, 0.0f };
}

void drawKnob (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle,
               float endAngle, juce::Slider& slider, const RotaryGeometry& geo, float arcFrom, float arcTo, bool drawArc)
{
    const auto cx = (float) x + 0.5f * (float) width;
    const auto cy = (float) y + 0.5f * (float) height;
    const auto r = geo.radius;
    const auto R = geo.outerRadius;
    // JUCE rotary angles measure clockwise from 12 o'clock, which is why halfPi is subtracted
    // before cos and sin. Path::addArc uses the same convention, so arcFrom and arcTo go in
    // unchanged.
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);

    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.drawEllipse (cx - R, cy - R, 2.0f * R, 2.0f * R, 1.2f);

    const auto accent = slider.isMouseOverOrDragging() ? slider.findColour (juce::Slider::thumbColourId)
                                                      : slider.findColour (juce::Slider::rotarySliderOutlineColourId);
    g.setColour (accent);

    const auto halfPi = juce::MathConstants<float>::halfPi;
    const auto dx = cx + geo.dotDistance * std::cos (angle - halfPi);
    const auto dy = cy + geo.dotDistance * std::sin (angle - halfPi);
    const auto t = geo.dotRadius;
    g.fillEllipse (dx - t, dy - t, 2.0f * t, 2.0f * t);

    if (! drawArc)
        return;

    const auto a = r + 4.0f;
    juce::Path arc;
    arc.addArc (cx - a, cy - a, 2.0f * a, 2.0f * a, arcFrom, arcTo, true);
    g.strokePath (arc, juce::PathStrokeType (1.0f));
    juce::ignoreUnused (angle);
}
} // namespace

RotaryGeometry karrowGeometry (int width, int height)
{
    auto geo = baseGeometry (width, height);
    // Traced with r = 25: R = 26.5 and the dot sits at 26.5 - 2.5 - 6.25 ... that is 26.5 - 8.75 =
    // 17.75 from the centre.
    geo.dotDistance = geo.outerRadius - 0.25f * geo.radius - 0.1f * geo.radius;
    return geo;
}

RotaryGeometry genericGeometry (int width, int height)
{
    auto geo = baseGeometry (width, height);
    // The factor ramps linearly: r = 20 gives 0.5, r = 40 gives 0.7 and r = 60 gives 0.9. It is
    // clamped to 0.5 below that range and to 0.9 above it.
    const auto f = juce::jlimit (0.5f, 0.9f, 0.5f + (geo.radius - 20.0f) * 0.4f / 40.0f);
    geo.dotDistance = f * geo.outerRadius;
    return geo;
}
} // namespace ta::knobs

KarrowLookAndFeel::KarrowLookAndFeel (Colors palette)
{
    // All three colours are forced opaque, whereas the generic look keeps the palette's alpha.
    setColour (juce::Slider::thumbColourId, palette[19].withAlpha (1.0f));
    setColour (juce::Slider::rotarySliderOutlineColourId, palette[18].withAlpha (1.0f));
    setColour (juce::Slider::rotarySliderFillColourId, palette[19].withAlpha (1.0f));
}

void KarrowLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto middle = rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * 0.5f;
    ta::knobs::drawKnob (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider,
                         ta::knobs::karrowGeometry (width, height), angle, middle, sliderPos != 0.5f);
}

GenericKnobLookAndFeel::GenericKnobLookAndFeel (Colors palette)
{
    setColour (juce::Slider::thumbColourId, palette[19]);
    setColour (juce::Slider::rotarySliderOutlineColourId, palette[18]);
    setColour (juce::Slider::rotarySliderFillColourId, palette[19]);
}

void GenericKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // The arc always runs from the start angle, so it has zero length at the minimum.
    ta::knobs::drawKnob (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider,
                         ta::knobs::genericGeometry (width, height), rotaryStartAngle, angle, true);
}
