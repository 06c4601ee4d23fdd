#pragma once

namespace TarvikAudio
{
// A juce::ThreadPool whose workers are stopped by waiting until each has ended, however long a busy
// machine makes that take. The framework's own destructor gives each worker half a second and then
// kills it; on a loaded machine a worker may not even have started by then, and a killed worker
// goes on to run on the freed pool.
//
// This destructor runs after the derived pool's own, which removes its jobs as it sees fit. It drops
// the jobs still waiting, asks running ones to stop, hands every worker a last job that tells its
// own thread to end, and waits until each of those threads has ended; the framework's destructor
// then finds no worker running. Message thread or whichever thread owns the pool; never a worker.
class WaitingThreadPool : public juce::ThreadPool
{
public:
    using juce::ThreadPool::ThreadPool;
    ~WaitingThreadPool();

private:
    JUCE_DECLARE_NON_COPYABLE (WaitingThreadPool)
};
} // namespace TarvikAudio
