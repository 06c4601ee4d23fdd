#pragma once

namespace juce
{
// Where the frame of a window on the desktop is (where the window itself is when it has no frame),
// asked of the display now. The framework's own record of a window's position can lag behind: a
// window manager's move may still wait in its event queue, while the frame's size is already read
// from the display, and the two together point one frame border off. Nothing where the display
// cannot be asked (another system, no window).
std::optional<Point<int>> getFramePositionFromDisplay (ComponentPeer& peer);

// Makes a window on the desktop visible and returns once the display has mapped it (under a window
// manager: once the manager has taken it, framed it and placed it), or after timeoutMs at the
// latest. Then placeFrame is given the frame's bounds as the display has them and answers where
// the frame's corner belongs; when that differs, the window is moved there, and the call returns
// once the display has it there (or after another timeoutMs).
//
// The framework handles none of its display's events in the meantime. Each move or resize
// it learns of rewrites the window's size hints without the position the window was given, and a
// window manager that reads the hints after that places the window as if it had never been given
// one. The moves asked before the window was shown reach the framework as the manager passes them
// on, which it may do just before it gets to the request to show the window.
// Elsewhere the window is only made visible.
void showWindowAndPlaceFrame (Component& window, int timeoutMs,
                              const std::function<Point<int> (Rectangle<int> frameBounds)>& placeFrame);
} // namespace juce
