// Floors the origin and ceils the far edge. For example, x 2.6 and width 5 give whole bounds x 2,
// width 6 and a local x of 0.6, with the float width kept as 5.
void FloatPrecisionPositioner::setBoundsFloat (float x, float y, float width, float height)
{
    const auto left = (int) std::floor (x);
    const auto top = (int) std::floor (y);
    const auto right = (int) std::ceil (x + width);
    const auto bottom = (int) std::ceil (y + height);

    localFloatBounds = { juce::jlimit (-1.0f, 1.0f, x - (float) left),
                         juce::jlimit (-1.0f, 1.0f, y - (float) top),
                         width,
                         height };

    owner.setBounds (left, top, right - left, bottom - top);
    owner.resized();
}
