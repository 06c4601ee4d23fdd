#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own single step of its Linux message loop (the one its modal loops use). The
// product is built without modal loops, so test programs that share its build step the loop here.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace ta::test
{
// Delivers every message already posted to the message thread, without waiting for more.
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Runs the calling (message) thread's message loop for about the given time, as a host's event
// loop would run between its calls into a plug-in.
inline void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace ta::test
