#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace ta::test
{
// A fresh folder under the system's temporary directory, removed with the object.
// ctest runs test programs side by side, so the folder is made in one step by the system
// (mkdtemp): two programs can never be handed the same folder.
struct TemporaryFolder
{
    explicit TemporaryFolder (const char* prefix = "torvane-test")
    {
        const auto tempDirectory = juce::File::getSpecialLocation (juce::File::tempDirectory);
        tempDirectory.createDirectory();
        auto pattern = tempDirectory.getChildFile (juce::String (prefix) + "-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (pattern);
    }
    ~TemporaryFolder()
    {
        if (folder != juce::File())
            folder.deleteRecursively();
    }
    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    bool isValid() const { return folder.isDirectory(); }

    juce::File folder;
};
} // namespace ta::test
