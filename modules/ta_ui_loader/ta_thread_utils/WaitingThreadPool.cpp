namespace TarvikAudio
{
namespace
{
// Runs on one worker: its thread leaves its loop when this job returns. The worker is recorded
// before the pool takes the job back, so whoever sees the job gone may read it.
class EndWorkerJob : public juce::ThreadPoolJob
{
public:
    EndWorkerJob() : juce::ThreadPoolJob ("End worker") {}

    JobStatus runJob() override
    {
        worker = juce::Thread::getCurrentThread();
        if (worker != nullptr)
            worker->signalThreadShouldExit();
        return jobHasFinished;
    }

    juce::Thread* worker = nullptr;
};
} // namespace

WaitingThreadPool::~WaitingThreadPool()
{
    removeAllJobs (true, 0);

    // A worker that has run one of these takes no other job, so each worker gets exactly one; a
    // worker still busy with a job that ignores the request to stop takes its own when it is done.
    std::vector<std::unique_ptr<EndWorkerJob>> endJobs;
    for (int i = 0; i < getNumThreads(); ++i)
    {
        endJobs.push_back (std::make_unique<EndWorkerJob>());
        addJob (endJobs.back().get(), false);
    }

    for (auto& job : endJobs)
    {
        waitForJobToFinish (job.get(), -1);
        if (job->worker != nullptr)
            job->worker->waitForThreadToExit (-1);
    }
}
} // namespace TarvikAudio
