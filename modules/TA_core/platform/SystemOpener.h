#pragma once

namespace ta
{
// Opens a folder, a document or a web page in the system's own viewer.
//
// On Linux the framework's own calls hand the path to a shell without escaping it, so a folder
// or file name could turn into a command. Here the viewer is started with an argument list and
// no shell, and only what is checked to be the named kind of thing is handed over.
class SystemOpener
{
public:
    // Starts a program with the given arguments (the first is the program); true when it started.
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;

    SystemOpener();
    explicit SystemOpener (Launcher launcherToUse);

    // Only an existing directory.
    bool openFolder (const juce::File& folder) const;
    // Only an existing regular file (or a link to one).
    bool openDocument (const juce::File& document) const;
    // Only an http or https address with a host and without spaces or control characters.
    bool openWebPage (const juce::String& address) const;

    static bool isExistingRegularFile (const juce::File& file);
    static bool isSafeWebAddress (const juce::String& address);

    // The system launcher: xdg-open on Linux, started without a shell.
    static Launcher systemLauncher();

private:
    bool launch (const juce::String& target, bool isWebAddress) const;

    Launcher launcher;
};
} // namespace ta
