TAAboutWindow::TAAboutWindow()
{
    setQuitButton (new PopupQuitButton());
    addAndMakeVisible (productNameLabel);
    addAndMakeVisible (makerLabel);
}

void TAAboutWindow::placeComponents()
{
    const auto r = localFloatBounds;
    const auto w = r.getWidth() - bodyInsetRight;
    const auto h = r.getHeight() - bodyInsetTop;
    const auto y = r.getY() + bodyInsetTop;
    productNameLabel.setBoundsFloat (r.getX() + 0.1f * w, y + 0.35f * h, 0.8f * w, 0.1f * h);
    makerLabel.setBoundsFloat (r.getX() + 0.1f * w, y + 0.5f * h, 0.8f * w, 0.07f * h);
}
