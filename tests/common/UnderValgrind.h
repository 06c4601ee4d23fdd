#pragma once

#include <fstream>
#include <string>

#if __has_include(<valgrind/valgrind.h>)
 #include <valgrind/valgrind.h>
#endif

namespace ta::test
{
// True when the program runs under valgrind, whether or not its headers were there at build time:
// valgrind maps its preload library into every program it runs.
inline bool isUnderValgrind()
{
#ifdef RUNNING_ON_VALGRIND
    if (RUNNING_ON_VALGRIND != 0)
        return true;
#endif
    std::ifstream maps ("/proc/self/maps");
    std::string line;
    while (std::getline (maps, line))
        if (line.find ("vgpreload") != std::string::npos)
            return true;
    return false;
}
} // namespace ta::test
