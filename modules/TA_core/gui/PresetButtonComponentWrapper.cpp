/*
 * Sizes a pop-up menu item from the editor width, the menu's row count and the kind of row it
 * holds.
 */
namespace ta::popupitems
{
juce::Point<int> idealSize (int referenceWidth, int rowCount, ContentKind kind)
{
    const auto a = (float) referenceWidth;
    const SmartResize resize { 0.1f, a, 0.0f };
    const auto idealWidth = (int) resize.calculateAdjustedWidth (0.37f * a, 300.0f);

    const auto n = rowCount;
    const auto h = (float) idealWidth * 0.10666667f * (float) (n + 1);

    switch (kind)
    {
        case ContentKind::singleRow:
            // E.g. width 1000: usable 900 is at least 300, so width 370; with 2 rows h = 370 ×
            // 0.10667 × 3 ≈ 118.4, so a single row gets 39 and a user-response row 29.
            return { idealWidth, (int) std::floor (h / (float) (n + 1)) };
        case ContentKind::customIrRow:
        {
            const auto f = n == 3 ? 0.17f : (n == 2 ? 0.25f : 0.375f);
            return { idealWidth, (int) (h * f) };
        }
        case ContentKind::other:
        default:
            return { idealWidth, (int) h };
    }
}
} // namespace ta::popupitems
