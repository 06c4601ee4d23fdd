/*
 * Runs a fixed set of worker threads that take tasks from a mutex-guarded deque. The count in
 * running tracks tasks that have been taken but not finished, and allDone is signalled when the
 * queue is empty and nothing is running. The destructor sets stopping, wakes every worker and
 * joins them after the queue drains.
 */
namespace TarvikAudio::UILoading
{
SharedImageLoadingThreadPool::SharedImageLoadingThreadPool()
    : SharedImageLoadingThreadPool (juce::SystemStats::getNumCpus())
{
}

SharedImageLoadingThreadPool::SharedImageLoadingThreadPool (int numThreads)
{
    // A thread count of zero or less still gets one worker, so queued tasks always run.
    const auto count = juce::jmax (1, numThreads);
    workers.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
        workers.emplace_back ([this] { workerLoop(); });
}

SharedImageLoadingThreadPool::~SharedImageLoadingThreadPool()
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    // Notifying after the lock is released lets the woken workers take the mutex at once.
    taskAvailable.notify_all();

    for (auto& worker : workers)
        worker.join();
}

void SharedImageLoadingThreadPool::detach_task (std::function<void()> task)
{
    if (! task)
        return;

    {
        std::lock_guard<std::mutex> lock (mutex);
        tasks.push_back (std::move (task));
    }
    taskAvailable.notify_one();
}

void SharedImageLoadingThreadPool::wait()
{
    std::unique_lock<std::mutex> lock (mutex);
    allDone.wait (lock, [this] { return tasks.empty() && running == 0; });
}

void SharedImageLoadingThreadPool::workerLoop()
{
    for (;;)
    {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock (mutex);
            taskAvailable.wait (lock, [this] { return stopping || ! tasks.empty(); });

            // Queued work is finished before the workers leave, so nobody waits forever.
            if (tasks.empty())
                return;

            task = std::move (tasks.front());
            tasks.pop_front();
            // running is raised under the same lock as the pop, so wait() never sees an empty
            // queue while a task that has been taken is still uncounted.
            ++running;
        }

        // The task runs without the lock, so other threads can queue or take work meanwhile.
        task();

        {
            std::lock_guard<std::mutex> lock (mutex);
            --running;
            if (tasks.empty() && running == 0)
                allDone.notify_all();
        }
    }
}

// Every caller gets the same holder, so all image sequences share one set of workers.
juce::SharedResourcePointer<SharedImageLoadingThreadPool>& SharedImageLoadingThreadPool::getShared()
{
    // A function-local holder: the pool's threads start on first use, not when the plug-in's
    // library is loaded, and the pool lives on until unload.
    static juce::SharedResourcePointer<SharedImageLoadingThreadPool> sharedThreadPool;
    return sharedThreadPool;
}
} // namespace TarvikAudio::UILoading
