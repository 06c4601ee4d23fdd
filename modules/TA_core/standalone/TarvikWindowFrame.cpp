namespace juce
{
std::optional<Point<int>> getFramePositionFromDisplay (ComponentPeer& peer)
{
   #if JUCE_LINUX || JUCE_BSD
    auto* system = XWindowSystem::getInstanceWithoutCreating();
    const auto window = (::Window) peer.getNativeHandle();
    if (system == nullptr || system->getDisplay() == nullptr || window == 0)
        return {};

    // Where the window's inside is on the screen, from the server.
    const auto physical = system->getWindowBounds (window, 0);
    if (physical.isEmpty())
        return {};

    const auto scale = peer.getPlatformScaleFactor();
    auto position = Desktop::getInstance().getDisplays().physicalToLogical (physical).getTopLeft();

    // The frame the window manager drew round it, as the framework counts it: none for a window
    // without the system's title bar.
    if ((peer.getStyleFlags() & ComponentPeer::windowHasTitleBar) != 0)
        if (const auto frame = system->getBorderSize (window))
            position -= Point<int> (roundToInt (frame->getLeft() / scale), roundToInt (frame->getTop() / scale));

    return position;
   #else
    ignoreUnused (peer);
    return {};
   #endif
}
} // namespace juce
