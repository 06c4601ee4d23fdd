#pragma once

namespace juce
{
// The standalone application's connection to its display, at the two ends the framework leaves
// to the application: a display that cannot be opened at start (the framework would go on to
// build windows without one), and a display that goes away while the application runs (the
// X server ends, a dropped "ssh -X" session, a logout that ends the display first). In the second
// case Xlib calls its I/O error handler and ends the process as soon as that handler returns, so
// whatever must be kept is saved in the handler, without the display. On other systems neither
// happens: there is always a display, and its going ends the session through the system's quit
// request.
class TarvikStandaloneDisplayConnection
{
public:
    // Empty when the framework's window system has its display; otherwise one line that names the
    // display that could not be opened.
    static String getProblem();

    // While this exists, a broken connection to the display calls onLost, then ends the process
    // with exit status 1. onLost runs on the thread whose call to the display found the connection
    // broken (the message thread: no other thread of the application talks to the display), in the
    // middle of whatever that thread was doing; it must not ask the display anything. One instance
    // at a time; the handler it replaced comes back when it goes.
    explicit TarvikStandaloneDisplayConnection (std::function<void()> onLost);
    ~TarvikStandaloneDisplayConnection();

private:
    JUCE_DECLARE_NON_COPYABLE (TarvikStandaloneDisplayConnection)
};
} // namespace juce
