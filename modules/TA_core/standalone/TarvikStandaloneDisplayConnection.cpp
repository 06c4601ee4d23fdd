#include <cstdio>
#include <cstdlib>

namespace juce
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
std::function<void()> onDisplayLost;
XIOErrorHandler replacedHandler = nullptr;

int displayConnectionBroken (::Display*)
{
    // A second broken connection (or one found while saving) must not save again.
    static std::atomic<bool> handled { false };
    if (! handled.exchange (true) && onDisplayLost != nullptr)
        onDisplayLost();

    // Ended here instead of by Xlib's exit(): the audio device's thread still runs, and exit()
    // would destroy static objects under it. The settings are on disk by now.
    std::fflush (nullptr);
    std::_Exit (1);
}
} // namespace

String TarvikStandaloneDisplayConnection::getProblem()
{
    if (XWindowSystem::getInstance()->isX11Available())
        return {};

    // The framework's window system tries ":0.0" when DISPLAY names nothing.
    const auto* name = std::getenv ("DISPLAY");
    const auto tried = name == nullptr ? String ("DISPLAY is not set, tried \":0.0\"")
                     : *name == 0      ? String ("DISPLAY is empty, tried \":0.0\"")
                                       : "DISPLAY=\"" + String (name) + "\"";
    return "no X display could be opened (" + tried + ")";
}

TarvikStandaloneDisplayConnection::TarvikStandaloneDisplayConnection (std::function<void()> onLost)
{
    jassert (onDisplayLost == nullptr); // one instance at a time
    onDisplayLost = std::move (onLost);

    // After the framework's own handler, which it installs with its display and which only stops
    // the message loop.
    if (XWindowSystem::getInstance()->isX11Available())
        replacedHandler = X11Symbols::getInstance()->xSetIOErrorHandler (displayConnectionBroken);
}

TarvikStandaloneDisplayConnection::~TarvikStandaloneDisplayConnection()
{
    if (auto* system = XWindowSystem::getInstanceWithoutCreating(); system != nullptr && system->isX11Available())
        X11Symbols::getInstance()->xSetIOErrorHandler (replacedHandler);

    replacedHandler = nullptr;
    onDisplayLost = nullptr;
}
#else
String TarvikStandaloneDisplayConnection::getProblem() { return {}; }
TarvikStandaloneDisplayConnection::TarvikStandaloneDisplayConnection (std::function<void()>) {}
TarvikStandaloneDisplayConnection::~TarvikStandaloneDisplayConnection() = default;
#endif
} // namespace juce
