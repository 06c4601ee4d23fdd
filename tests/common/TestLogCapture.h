#pragma once

#include <juce_core/juce_core.h>

namespace ta::test
{
// Collects log lines while it exists; make it after a processor, which installs its own logger.
struct LogCapture : juce::Logger
{
    LogCapture() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (previous); }
    void logMessage (const juce::String& message) override { lines.add (message); }

    bool has (const juce::String& start) const
    {
        for (auto& l : lines)
            if (l.startsWith (start))
                return true;
        return false;
    }

    juce::StringArray lines;
    juce::Logger* const previous;
};
} // namespace ta::test
