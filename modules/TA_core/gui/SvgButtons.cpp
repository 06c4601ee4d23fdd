// Builds the kit's icon buttons from SVG resources. SVGToggleButton paints its off or on drawable
// stretched into its float bounds. SvgButton loads up to four named resources into fixed slots and
// passes them to the framework button's image set; applyImages redoes this whenever the normal
// picture changes. Code-made drawings fill the slots only when no resource loaded, and the
// blinking variant swaps the normal picture on each timer tick.
SVGToggleButton::SVGToggleButton (juce::String name, const juce::String& offResourceName, const juce::String& onResourceName)
{
    setName (name);
    offDrawable = ta::assets::createDrawableFromResource (offResourceName);
    onDrawable = ta::assets::createDrawableFromResource (onResourceName);
}

juce::Drawable* SVGToggleButton::getDrawableFor (bool highlighted, bool down) const
{
    return (highlighted || down) ? onDrawable.get() : offDrawable.get();
}

void SVGToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (auto* d = getDrawableFor (highlighted, down))
        d->drawWithin (g, localFloatBounds, juce::RectanglePlacement::stretchToFit, 1.0f);
}

//==============================================================================
SvgButton::SvgButton (juce::String name, std::string baseName)
    : juce::DrawableButton (name, juce::DrawableButton::ImageFitted),
      FloatPrecisionPositioner (static_cast<juce::Component&> (*this))
{
    setClickingTogglesState (true);

    // The suffix order matches the Slot enum, and a missing resource still pushes a null, so
    // drawables always holds four entries indexed by slot.
    for (const auto* suffix : { "_svg", "_off_svg", "_hover_svg", "_on_svg" })
    {
        int size = 0;
        const auto resource = baseName + suffix;
        const auto* data = BinaryData::getNamedResource (resource.c_str(), size);
        drawables.push_back (data != nullptr && size > 0 ? juce::Drawable::createFromImageData (data, (size_t) size) : nullptr);
    }
    applyImages (offOrPlain());
}

juce::Drawable* SvgButton::offOrPlain() const
{
    return drawables[off] != nullptr ? drawables[off].get() : drawables[plain].get();
}

void SvgButton::applyImages (juce::Drawable* normal)
{
    // The framework order is normal, over, down, disabled, then the same four for the toggled-on
    // state: hover for both over images, on for pressed and for toggled-on normal and disabled,
    // and no picture when disabled and off.
    setImages (normal, drawables[hover].get(), drawables[on].get(), nullptr,
               drawables[on].get(), drawables[hover].get(), drawables[on].get(), drawables[on].get());
}

void SvgButton::useDrawingsIfMissing (std::unique_ptr<juce::Drawable> plainDrawing, std::unique_ptr<juce::Drawable> hoverDrawing,
                                      std::unique_ptr<juce::Drawable> onDrawing)
{
    for (const auto& d : drawables)
        if (d != nullptr)
            return;

    drawables[plain] = std::move (plainDrawing);
    drawables[hover] = std::move (hoverDrawing);
    drawables[on] = std::move (onDrawing);
    applyImages (offOrPlain());
}

void SvgButtonWithBlinking::timerCallback()
{
    // E.g. blinkCount 3: the ticks show off (2), then on (1), then off (0) and stop.
    if (--blinkCount == 0)
        stopTimer();
    applyImages ((blinkCount % 2 != 0) ? drawables[on].get() : offOrPlain());
}

//==============================================================================
ExpandedButtonOverlay::ExpandedButtonOverlay (juce::Component& targetToForward) : target (targetToForward)
{
    setName (target.getName());
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}
