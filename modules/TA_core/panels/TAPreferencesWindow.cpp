// Builds the preferences content and its window. The component places its settings page and its
// title from its own size and its parent's height. The window hands a new component to the pop-up
// base, keeps a typed pointer to it, and chooses the content share from the page's number of
// sections.
TAPreferencesComponent::TAPreferencesComponent (bool isStandalone, bool showDspQuality)
    : settingsPage (isStandalone, showDspQuality)
{
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (settingsPage);
}

void TAPreferencesComponent::resized()
{
    const auto r = localFloatBounds;
    const auto x = r.getX(), y = r.getY(), W = r.getWidth(), H = r.getHeight();

    // The page is raised by 1.5% of the width and made taller by the same amount, so its top
    // covers the title's strip.
    settingsPage.setBoundsFloat (x, y - 0.015f * W, W, H + 0.015f * W);

    // The header height follows the parent's height, not this component's; with no parent it is
    // zero, and so are the title's height and font.
    const auto parentHeight = getParentComponent() != nullptr ? (float) getParentComponent()->getHeight() : 0.0f;
    headerHeight = 0.038f * parentHeight;
    // The title is centred horizontally at a quarter of the width, inside the middle half of the
    // header: a parent 800 high gives a 30.4 header and a title 15.2 high at y + 7.6.
    titleLabel.setBoundsFloat (x + W / 2.0f - 0.125f * W, y + 0.25f * headerHeight, 0.25f * W, 0.5f * headerHeight);
    titleLabel.setFont ((*fonts)[2].withHeight (0.5f * headerHeight));
}

namespace
{
std::unique_ptr<FloatPrecisionComponent> makePreferencesContent (bool isStandalone, bool showDspQuality)
{
    return std::make_unique<TAPreferencesComponent> (isStandalone, showDspQuality);
}
} // namespace

TAPreferencesWindow::TAPreferencesWindow (bool isStandalone, bool showDspQuality)
    : PopupWrapper (makePreferencesContent (isStandalone, showDspQuality)),
      preferences (static_cast<TAPreferencesComponent*> (getContent()))
{
    // A page with a single section takes a 0.2 share of the window; a page with more takes 0.33.
    contentProportion = preferences->settingsPage.sections.size() == 1 ? 0.2f : 0.33f;
    // Only the plug-in moves the quit button; the standalone application keeps the base's
    // placement.
    if (! isStandalone)
    {
        quitButtonOffset = 7.0f;
        quitButtonOverhang = 0.62f;
    }
}
