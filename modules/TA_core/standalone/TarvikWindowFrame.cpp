#if JUCE_LINUX || JUCE_BSD
 #include <poll.h>
#endif

namespace juce
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The bounds of a top-level window's frame on the screen, in the display's physical pixels, asked
// of the server through the given connection: the window's own bounds, grown by the frame the
// window manager announces (_NET_FRAME_EXTENTS) when countFrame is set.
std::optional<Rectangle<int>> getPhysicalFrameBounds (::Display* display, ::Window window, bool countFrame)
{
    auto* x = X11Symbols::getInstance();
    ::Window root = 0, child = 0;
    int windowX = 0, windowY = 0, rootX = 0, rootY = 0;
    unsigned int width = 0, height = 0, borderWidth = 0, depth = 0;

    if (! x->xGetGeometry (display, (::Drawable) window, &root, &windowX, &windowY, &width, &height, &borderWidth, &depth)
        || ! x->xTranslateCoordinates (display, window, root, 0, 0, &rootX, &rootY, &child)
        || width == 0 || height == 0)
        return {};

    Rectangle<int> bounds { rootX, rootY, (int) width, (int) height };

    if (countFrame)
    {
        if (const auto extents = XWindowSystemUtilities::Atoms::getIfExists (display, "_NET_FRAME_EXTENTS"); extents != None)
        {
            XWindowSystemUtilities::GetXProperty property (display, window, extents, 0, 4, false, XA_CARDINAL);

            if (property.success && property.actualFormat == 32 && property.numItems == 4)
            {
                // Left, right, top, bottom, each a long as Xlib hands 32-bit items back.
                std::array<unsigned long, 4> sizes {};
                std::memcpy (sizes.data(), property.data, sizeof (sizes));
                bounds = BorderSize<int> ((int) sizes[2], (int) sizes[0], (int) sizes[3], (int) sizes[1]).addedTo (bounds);
            }
        }
    }

    return bounds;
}

// How far the window's inside is from its frame's corner, as far as the framework knows.
Point<int> getKnownFrameOffset (const ComponentPeer& peer)
{
    if (const auto frame = peer.getFrameSizeIfPresent())
        return { frame->getLeft(), frame->getTop() };

    return {};
}

bool hasSystemTitleBar (ComponentPeer& peer)
{
    // The framework's own title bar is drawn inside the window, which then has no frame of the
    // system's to count.
    return (peer.getStyleFlags() & ComponentPeer::windowHasTitleBar) != 0;
}
} // namespace
#endif

std::optional<Point<int>> getFramePositionFromDisplay (ComponentPeer& peer)
{
   #if JUCE_LINUX || JUCE_BSD
    auto* system = XWindowSystem::getInstanceWithoutCreating();
    const auto window = (::Window) peer.getNativeHandle();
    if (system == nullptr || system->getDisplay() == nullptr || window == 0)
        return {};

    XWindowSystemUtilities::ScopedXLock xLock;
    if (const auto physical = getPhysicalFrameBounds (system->getDisplay(), window, hasSystemTitleBar (peer)))
        return Desktop::getInstance().getDisplays().physicalToLogical (*physical).getTopLeft();

    return {};
   #else
    ignoreUnused (peer);
    return {};
   #endif
}

void showWindowAndPlaceFrame (Component& window, int timeoutMs,
                              const std::function<Point<int> (Rectangle<int> frameBounds)>& placeFrame)
{
   #if JUCE_LINUX || JUCE_BSD
    auto* system = XWindowSystem::getInstanceWithoutCreating();
    auto* peer = window.getPeer();
    if (window.isVisible() || system == nullptr || system->getDisplay() == nullptr || peer == nullptr
        || peer->getNativeHandle() == nullptr)
    {
        window.setVisible (true);
        return;
    }

    const auto handle = (::Window) peer->getNativeHandle();
    auto* x = X11Symbols::getInstance();
    auto* ownDisplay = system->getDisplay();

    const auto flushOwnDisplay = [&]
    {
        XWindowSystemUtilities::ScopedXLock xLock;
        x->xFlush (ownDisplay);
    };

    // The waits use a connection of their own. Reading from the framework's connection here would
    // take the events waiting there into Xlib's queue, where the framework's event loop, which
    // reads when the connection has something new to read, would leave them until more came.
    auto* watcher = x->xOpenDisplay (DisplayString (ownDisplay));
    if (watcher == nullptr)
    {
        window.setVisible (true);
        return;
    }

    // Listening before anything is asked of the window, so that no change of it passes unseen.
    x->xSelectInput (watcher, handle, StructureNotifyMask);
    x->xSync (watcher, False);

    // Waits until the condition holds, reading the window's events as they come; false after
    // timeoutMs.
    const auto waitUntil = [&] (auto&& condition)
    {
        const auto deadline = Time::getMillisecondCounter() + (uint32) jmax (0, timeoutMs);

        for (;;)
        {
            while (x->xPending (watcher) > 0)
            {
                XEvent event;
                x->xNextEvent (watcher, &event);
            }

            if (condition())
                return true;

            const auto now = Time::getMillisecondCounter();
            if (now >= deadline)
                return false;

            pollfd connection { x->xConnectionNumber (watcher), POLLIN, 0 };
            ::poll (&connection, 1, (int) (deadline - now));
        }
    };

    const auto isMapped = [&]
    {
        XWindowAttributes attributes {};
        return x->xGetWindowAttributes (watcher, handle, &attributes) != 0 && attributes.map_state == IsViewable;
    };

    // The window may be mapped, or its mapping asked for, already: the framework maps a window it
    // brings to the front, and it brings a window to the front when it gives it the system's title
    // bar. Either way the wait is for the mapping itself.
    window.setVisible (true);
    flushOwnDisplay();

    const auto countFrame = hasSystemTitleBar (*peer);
    const auto mapped = waitUntil (isMapped);
    const auto physical = mapped ? getPhysicalFrameBounds (watcher, handle, countFrame) : std::nullopt;

    if (physical.has_value() && placeFrame != nullptr)
    {
        auto& displays = Desktop::getInstance().getDisplays();
        const auto frame = displays.physicalToLogical (*physical);

        if (const auto wanted = placeFrame (frame); wanted != frame.getPosition())
        {
            // The framework moves the window the way it moves any: to its position less the frame
            // it knows of, which a window manager takes as where the frame's corner goes. It learns
            // of the frame on such a move if it did not know of it: then the position it keeps
            // must be given once more, with the frame, for its record to match the display's (a
            // later move of its own, as at its first painting, would otherwise put the frame one
            // frame border off). Both requests put the frame's corner at the same place.
            for (int attempt = 0; attempt < 2; ++attempt)
            {
                const auto known = getKnownFrameOffset (*peer);
                window.setTopLeftPosition (wanted + known);
                if (getKnownFrameOffset (*peer) == known)
                    break;
            }
            flushOwnDisplay();

            // The manager moves the frame when it gets to the request: until then, a reading of the
            // window's position from the display would still find it where it was.
            const auto corner = displays.logicalToPhysical (wanted);
            waitUntil ([&]
                       {
                           const auto now = getPhysicalFrameBounds (watcher, handle, countFrame);
                           return now.has_value() && now->getPosition() == corner;
                       });
        }
    }

    x->xCloseDisplay (watcher);
   #else
    ignoreUnused (timeoutMs, placeFrame);
    window.setVisible (true);
   #endif
}
} // namespace juce
