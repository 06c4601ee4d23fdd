#include "PresetHarness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// The preset folder is fixed when the program loads, from HOME. This runs before any ordinary
// static initialiser (a prioritised constructor), so the whole program sees a fresh HOME of its
// own, made by mkdtemp: programs run side by side never share one, and nothing touches the
// real documents folder.
namespace
{
std::string& homePath()
{
    static std::string path;
    return path;
}

void removeTemporaryHome()
{
    std::error_code ec;
    if (! homePath().empty())
        std::filesystem::remove_all (homePath(), ec);
}

__attribute__ ((constructor (101))) void useTemporaryHome()
{
    const char* tmp = std::getenv ("TMPDIR");
    std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/ta-presets-home-XXXXXX";

    if (::mkdtemp (pattern.data()) == nullptr)
    {
        std::fprintf (stderr, "Cannot create a temporary HOME for the preset tests\n");
        std::_Exit (1);
    }

    homePath() = pattern;
    ::setenv ("HOME", pattern.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
    std::atexit (removeTemporaryHome);
}
} // namespace

namespace ta::test
{
juce::File temporaryHome()
{
    return juce::File (juce::String (homePath()));
}

bool waitUntilNewerThan (const juce::File& file)
{
    const auto reference = StateAndPresetManager::DateSorter::creationTimeNanoseconds (file);
    const auto probe = file.getSiblingFile (".clock-probe");
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        probe.replaceWithText ("x");
        const auto now = StateAndPresetManager::DateSorter::creationTimeNanoseconds (probe);
        probe.deleteFile();
        if (now > reference)
            return true;
        juce::Thread::yield();
    }
    return false;
}
} // namespace ta::test
