#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace ta::test
{
// Desktop windows on a virtual display with no window manager: the framework asks for window-
// manager atoms that do not exist there, and the X library's default error handler ends the
// process on the first refused request. A framework application installs a handler that ignores
// such errors; a test program has none, so it installs the same kind of handler here. Call it
// before the first window is placed on the desktop.
inline void tolerateMissingWindowManager()
{
    static const bool installed = []
    {
        juce::Desktop::getInstance(); // the framework has opened the display (and loaded the library) by now
        using Handler = int (*) (void*, void*);
        auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr)
            return false;
        auto* setHandler = reinterpret_cast<Handler (*) (Handler)> (::dlsym (library, "XSetErrorHandler"));
        if (setHandler != nullptr)
            setHandler ([] (void*, void*) { return 0; });
        return setHandler != nullptr;
    }();
    juce::ignoreUnused (installed);
}
} // namespace ta::test
