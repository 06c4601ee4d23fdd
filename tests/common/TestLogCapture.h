#pragma once

#include <juce_core/juce_core.h>

namespace ta::test
{
// Installs itself as the process logger for its lifetime and keeps every line; make it after a
// processor, which installs its own logger. Lines may arrive from any thread.
class LogCapture : public juce::Logger
{
public:
    LogCapture() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (previous); }

    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        lines.add (message);
    }

    // A line that starts with start.
    bool has (const juce::String& start) const { return countStartingWith (start) > 0; }

    // A line that is exactly text.
    bool hasLine (const juce::String& text) const
    {
        const juce::ScopedLock sl (lock);
        return lines.contains (text);
    }

    // A line with fragment anywhere in it.
    bool mentions (const juce::String& fragment) const
    {
        const juce::ScopedLock sl (lock);
        for (auto& l : lines)
            if (l.contains (fragment))
                return true;
        return false;
    }

    int countStartingWith (const juce::String& prefix) const
    {
        const juce::ScopedLock sl (lock);
        int n = 0;
        for (auto& l : lines)
            n += l.startsWith (prefix) ? 1 : 0;
        return n;
    }

    void clear()
    {
        const juce::ScopedLock sl (lock);
        lines.clear();
    }

    juce::StringArray lines;

private:
    juce::CriticalSection lock;
    juce::Logger* const previous;
};
} // namespace ta::test
