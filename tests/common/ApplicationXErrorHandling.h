#pragma once

#include <dlfcn.h>

namespace ta::test
{
// A standalone application gets the framework's X error handlers, which ignore errors such as
// a window-manager property asked of a virtual display without a window manager. A test or tool
// program has no application object, so Xlib's default handler would end the process instead:
// this installs a handler that ignores errors too, in the X library the framework loads (the
// same library object, whether the framework has loaded it yet or not).
inline void ignoreXErrorsAsTheApplicationDoes()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto setHandler = reinterpret_cast<SetHandler> (::dlsym (library, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}
} // namespace ta::test
