#pragma once

namespace ta
{
// A std::function<void()> that one thread may replace while another calls it (an editor installs
// and removes its hook while a host thread loads a state). A call runs under the callback's lock,
// so once a replacement has returned, the previous function is not running and never runs again.
// Never for the audio thread.
class ThreadSafeCallback
{
public:
    ThreadSafeCallback() = default;
    ThreadSafeCallback (std::function<void()> initial) : function (std::move (initial)) {}

    ThreadSafeCallback& operator= (std::function<void()> replacement)
    {
        std::function<void()> previous;
        {
            const juce::ScopedLock sl (lock);
            previous = std::exchange (function, std::move (replacement));
        }
        return *this; // the previous closure is destroyed outside the lock
    }

    // Runs the current function, if any, on the calling thread.
    void operator()() const
    {
        const juce::ScopedLock sl (lock);
        if (function)
            function();
    }

    explicit operator bool() const
    {
        const juce::ScopedLock sl (lock);
        return static_cast<bool> (function);
    }

    bool operator== (std::nullptr_t) const { return ! static_cast<bool> (*this); }
    bool operator!= (std::nullptr_t) const { return static_cast<bool> (*this); }

private:
    juce::CriticalSection lock;
    std::function<void()> function;

    JUCE_DECLARE_NON_COPYABLE (ThreadSafeCallback)
};
} // namespace ta
