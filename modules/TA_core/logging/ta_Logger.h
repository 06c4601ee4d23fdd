/*
 * Holds the logger the process uses while a processor lives, along with a lock-free text queue.
 * LogMessageQueue is a ring of capacity + 1 slots shared by one writing thread and one reading
 * thread. Logger discards every logMessage call and keeps a separate, unbounded archive of texts
 * added to it directly.
 */
#pragma once

namespace ta
{
// A single-producer, single-consumer ring of texts with one free slot.
class LogMessageQueue
{
public:
    explicit LogMessageQueue (int capacityToUse) : capacity (capacityToUse), storage ((size_t) capacityToUse + 1) {}

    // The ring is full when advancing the write index would meet the read index. With capacity 1,
    // the first push fills slot 0 and a second returns false until a pop. The release store
    // publishes the slot's text to the reader's acquire load.
    bool push (const juce::String& text)
    {
        const auto w = writePos.load (std::memory_order_relaxed);
        const auto next = (w + 1) % (capacity + 1);
        if (next == readPos.load (std::memory_order_acquire))
            return false;
        storage[(size_t) w] = text;
        writePos.store (next, std::memory_order_release);
        return true;
    }

    bool pop (juce::String& text)
    {
        const auto r = readPos.load (std::memory_order_relaxed);
        if (r == writePos.load (std::memory_order_acquire))
            return false;
        text = storage[(size_t) r];
        readPos.store ((r + 1) % (capacity + 1), std::memory_order_release);
        return true;
    }

    int getCapacity() const noexcept { return capacity; }

private:
    const int capacity;
    std::atomic<int> readPos { 0 }, writePos { 0 };
    std::vector<juce::String> storage;
};

// The process's logger while a processor lives. Released builds keep quiet: every line is dropped.
class Logger : public juce::Logger
{
public:
    Logger() = default;

    void logMessage (const juce::String&) override {}

    void addMessageToArchive (const juce::String& message) { messageArchive.add (message); }
    const juce::StringArray& getMessageArchive() const noexcept { return messageArchive; }
    LogMessageQueue* getMessageQueue() noexcept { return &messageQueue; }

private:
    LogMessageQueue messageQueue { 1 };
    bool queueActive = false;
    juce::StringArray messageArchive;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Logger)
};
} // namespace ta
