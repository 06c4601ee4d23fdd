#pragma once

namespace juce
{
// Turns the signals that ask the program to end (SIGINT from Ctrl-C; SIGTERM from kill, systemctl
// or a session manager at logout; SIGHUP when its terminal goes) into a call on the message thread,
// so the application ends the way its close button ends it instead of being cut off or quitting
// without saving. The handler only writes the signal's number into a pipe that the message loop
// watches; the call comes from there. Signal handlers belong to the whole process: one instance at
// a time, and the handlers it replaced come back when it goes. On other systems it does nothing.
class TarvikStandaloneQuitSignals
{
public:
    explicit TarvikStandaloneQuitSignals (std::function<void (int signalNumber)> onQuitSignal);
    ~TarvikStandaloneQuitSignals();

private:
    // Message thread: called by the message loop when the pipe has something to read.
    void readPipe();

    std::function<void (int)> onQuit;
    int readEnd = -1, writeEnd = -1;

    JUCE_DECLARE_NON_COPYABLE (TarvikStandaloneQuitSignals)
};
} // namespace juce
