#pragma once

namespace TarvikAudio::UILoading
{
// The process-wide pool that decodes long image sequences: one worker per CPU. Tasks are handed
// over fire-and-forget; wait() blocks until no task is queued or running, whoever queued it.
class SharedImageLoadingThreadPool
{
public:
    SharedImageLoadingThreadPool();
    explicit SharedImageLoadingThreadPool (int numThreads);
    ~SharedImageLoadingThreadPool();

    // Queues a task; an empty function is ignored.
    void detach_task (std::function<void()> task);

    // Returns once every queued task has finished. Must not be called from one of the workers.
    void wait();

    int getNumThreads() const noexcept { return (int) workers.size(); }

    // The shared instance, created by the first call (never during static initialisation) and
    // kept until the program's static objects are destroyed.
    static juce::SharedResourcePointer<SharedImageLoadingThreadPool>& getShared();

private:
    void workerLoop();

    std::mutex mutex;
    std::condition_variable taskAvailable;
    std::condition_variable allDone;
    std::deque<std::function<void()>> tasks;
    int running = 0;
    bool stopping = false;
    std::vector<std::thread> workers;

    JUCE_DECLARE_NON_COPYABLE (SharedImageLoadingThreadPool)
};
} // namespace TarvikAudio::UILoading
