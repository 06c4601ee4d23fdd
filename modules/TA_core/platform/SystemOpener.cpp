#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <sys/stat.h>
#endif

namespace ta
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
// Viewers started here are kept until they have ended, so that each is waited for once and
// leaves no zombie behind; finished ones are collected whenever another one starts.
class LaunchedViewers
{
public:
    bool start (const juce::StringArray& arguments)
    {
        auto process = std::make_unique<juce::ChildProcess>();
        // No streams wanted: the child's output goes to /dev/null and nothing waits on a pipe.
        if (! process->start (arguments, 0))
            return false;

        const juce::ScopedLock sl (lock);
        for (int i = running.size(); --i >= 0;)
            if (! running.getUnchecked (i)->isRunning())
                running.remove (i);

        running.add (process.release());
        return true;
    }

private:
    juce::CriticalSection lock;
    juce::OwnedArray<juce::ChildProcess> running;
};
#endif
} // namespace

SystemOpener::SystemOpener() : SystemOpener (systemLauncher()) {}

SystemOpener::SystemOpener (Launcher launcherToUse) : launcher (std::move (launcherToUse)) {}

bool SystemOpener::openFolder (const juce::File& folder) const
{
    if (folder == juce::File() || ! folder.isDirectory())
        return false;
    return launch (folder.getFullPathName(), false);
}

bool SystemOpener::openDocument (const juce::File& document) const
{
    if (! isExistingRegularFile (document))
        return false;
    return launch (document.getFullPathName(), false);
}

bool SystemOpener::openWebPage (const juce::String& address) const
{
    if (! isSafeWebAddress (address))
        return false;
    return launch (address, true);
}

bool SystemOpener::isExistingRegularFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // existsAsFile() is also true for devices, pipes and sockets.
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
   #else
    return file.existsAsFile();
   #endif
}

bool SystemOpener::isSafeWebAddress (const juce::String& address)
{
    if (address.isEmpty())
        return false;

    // Printable ASCII only: no spaces, no control characters, nothing a viewer might re-split.
    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c <= 0x20 || c >= 0x7f)
            return false;
    }

    const auto separator = address.indexOf ("://");
    if (separator <= 0)
        return false;

    const auto scheme = address.substring (0, separator).toLowerCase();
    if (scheme != "http" && scheme != "https")
        return false;

    const auto rest = address.substring (separator + 3);
    const auto hostEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = hostEnd < 0 ? rest : rest.substring (0, hostEnd);
    const auto host = authority.fromLastOccurrenceOf ("@", false, false).upToFirstOccurrenceOf (":", false, false);
    return host.isNotEmpty();
}

bool SystemOpener::launch (const juce::String& target, bool isWebAddress) const
{
    if (launcher == nullptr)
        return false;

    // Paths are absolute and addresses begin with their scheme, so the viewer can never read
    // the target as one of its options.
    jassert (isWebAddress || juce::File::isAbsolutePath (target));
    juce::ignoreUnused (isWebAddress);

   #if JUCE_LINUX || JUCE_BSD
    return launcher (juce::StringArray { "xdg-open", target });
   #else
    return launcher (juce::StringArray { target });
   #endif
}

SystemOpener::Launcher SystemOpener::systemLauncher()
{
   #if JUCE_LINUX || JUCE_BSD
    return [] (const juce::StringArray& arguments)
    {
        static LaunchedViewers viewers;
        return viewers.start (arguments);
    };
   #else
    // Elsewhere the framework hands the target to the system's own services, not to a shell.
    return [] (const juce::StringArray& arguments)
    {
        if (arguments.isEmpty())
            return false;
        const auto& target = arguments[arguments.size() - 1];
        if (target.startsWithIgnoreCase ("http://") || target.startsWithIgnoreCase ("https://"))
            return juce::URL (target).launchInDefaultBrowser();
        return juce::File (target).startAsProcess();
    };
   #endif
}
} // namespace ta
