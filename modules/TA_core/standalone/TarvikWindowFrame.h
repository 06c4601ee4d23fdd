#pragma once

namespace juce
{
// Where the frame of a window on the desktop is (where the window itself is when it has no frame),
// asked of the display now. The framework's own record of a window's position can lag behind: a
// window manager's move may still wait in its event queue, while the frame's size is already read
// from the display, and the two together point one frame border off. Nothing where the display
// cannot be asked (another system, no window).
std::optional<Point<int>> getFramePositionFromDisplay (ComponentPeer& peer);
} // namespace juce
