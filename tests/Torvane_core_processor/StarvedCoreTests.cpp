// The product on a busy machine: a real-time thread holds one core, as a digital audio workstation's
// audio threads hold cores on a loaded machine, and every thread the product starts is placed on
// that core. Such a thread runs only in the slice of each second the kernel keeps there for ordinary
// threads, while the host's thread that creates processors, loads states and opens editors runs
// freely on another core. A thread stopped with a time limit then easily misses its limit, and the
// framework kills it; the tests count the kills and the threads left.

#include <gtest/gtest.h>
#include <TorvaneProcessor.h>
#include "MessageLoop.h"
#include "UnderValgrind.h"

#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>


namespace
{
std::atomic<int> cancelCalls { 0 };
std::atomic<bool> forwardCancels { true };
std::mutex cancelledNamesLock;
std::vector<std::string> cancelledNames;

// The core every newly started thread moves onto; -1: threads start where the system puts them.
std::atomic<int> coreForNewThreads { -1 };

cpu_set_t coreSet (std::initializer_list<int> cores)
{
    cpu_set_t set;
    CPU_ZERO (&set);
    for (auto core : cores)
        CPU_SET ((size_t) core, &set);
    return set;
}

struct ThreadStart
{
    void* (*routine) (void*);
    void* argument;
    int core;
};

void* startOnCore (void* raw)
{
    const auto start = *static_cast<ThreadStart*> (raw);
    delete static_cast<ThreadStart*> (raw);
    const auto one = coreSet ({ start.core });
    sched_setaffinity (0, sizeof (one), &one);
    return start.routine (start.argument);
}
} // namespace

// The framework kills a thread through pthread_cancel: every call in this program comes here first,
// is counted, and goes on to the C library's own.
extern "C" int pthread_cancel (pthread_t thread)
{
    cancelCalls.fetch_add (1);
    {
        char name[16] {};
        pthread_getname_np (thread, name, sizeof (name));
        const std::lock_guard<std::mutex> lock (cancelledNamesLock);
        cancelledNames.emplace_back (name);
    }
    if (! forwardCancels.load())
        return 0;

    using Cancel = int (*) (pthread_t);
    static const auto next = reinterpret_cast<Cancel> (dlsym (RTLD_NEXT, "pthread_cancel"));
    return next != nullptr ? next (thread) : ESRCH;
}

// Every thread started in this program comes here: while a core is named, the thread begins by
// moving onto it.
extern "C" int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*routine) (void*), void* argument)
{
    using Create = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);
    static const auto next = reinterpret_cast<Create> (dlsym (RTLD_NEXT, "pthread_create"));

    const auto core = coreForNewThreads.load();
    if (core < 0)
        return next (thread, attributes, routine, argument);

    auto* start = new ThreadStart { routine, argument, core };
    const auto result = next (thread, attributes, startOnCore, start);
    if (result != 0)
        delete start;
    return result;
}

namespace
{
std::set<int> threadIds()
{
    std::set<int> ids;
    if (auto* dir = opendir ("/proc/self/task"))
    {
        while (auto* entry = readdir (dir))
            if (entry->d_name[0] != '.')
                ids.insert (std::atoi (entry->d_name));
        closedir (dir);
    }
    return ids;
}

// The first line of a file under /proc (whose files report no size).
std::string firstLine (const std::string& path)
{
    std::ifstream file (path);
    std::string line;
    std::getline (file, line);
    return line;
}

juce::String threadName (int id)
{
    return firstLine ("/proc/self/task/" + std::to_string (id) + "/comm");
}

juce::String cancelledThreadNames()
{
    const std::lock_guard<std::mutex> lock (cancelledNamesLock);
    juce::StringArray names;
    for (const auto& name : cancelledNames)
        names.add ("\"" + juce::String (name) + "\"");
    return names.joinIntoString (", ");
}

// The threads beyond the baseline's, once the message loop has settled. A thread that has ended in
// the framework's sense may still be leaving the kernel for a moment, so they are looked for again
// for a while before they count as left behind.
juce::StringArray threadsLeftBeyond (const std::set<int>& baseline)
{
    juce::StringArray extra;
    for (int attempt = 0; attempt < 2000; ++attempt)
    {
        ta::test::dispatchPendingMessages();
        extra.clear();
        for (auto id : threadIds())
            if (baseline.count (id) == 0)
                extra.add (juce::String (id) + " \"" + threadName (id) + "\"");
        if (extra.isEmpty())
            break;
        juce::Thread::sleep (5);
    }
    return extra;
}

void moveAllThreadsTo (const cpu_set_t& cores)
{
    for (auto id : threadIds())
        sched_setaffinity (id, sizeof (cores), &cores);
}

// For its lifetime the threads running now keep off the held core, and every thread started
// meanwhile runs on the held core alone.
class HeldCorePlacement
{
public:
    HeldCorePlacement (const cpu_set_t& allowedCores, int heldCore) : allowed (allowedCores)
    {
        auto others = allowed;
        CPU_CLR ((size_t) heldCore, &others);
        moveAllThreadsTo (others);
        coreForNewThreads.store (heldCore);
    }

    ~HeldCorePlacement()
    {
        coreForNewThreads.store (-1);
        moveAllThreadsTo (allowed);
    }

private:
    const cpu_set_t allowed;
};

// A real-time thread spinning on one core until it is destroyed (or, should the kernel let it take
// the core entirely, until its own cap).
class RealTimeHog
{
public:
    explicit RealTimeHog (int core)
    {
        thread = std::thread ([this, core]
        {
            const auto one = coreSet ({ core });
            const sched_param param { 1 };
            const bool holding = sched_setaffinity (0, sizeof (one), &one) == 0
                                 && pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;
            state.store (holding ? holds : failed);
            if (! holding)
                return;

            const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds (60);
            while (! stop.load (std::memory_order_relaxed) && std::chrono::steady_clock::now() < cap)
            {
            }
        });

        while (state.load() == starting)
            std::this_thread::yield();
    }

    ~RealTimeHog()
    {
        stop.store (true);
        thread.join();
    }

    bool holdsItsCore() const { return state.load() == holds; }

private:
    enum State { starting, holds, failed };
    std::atomic<State> state { starting };
    std::atomic<bool> stop { false };
    std::thread thread;
};

// One processor's life as a host lives it: created, its editor opened and closed, its state loaded
// back to back, destroyed.
void liveOneProcessor (const juce::MemoryBlock& state, bool withEditor, int numLoads)
{
    auto processor = std::make_unique<TorvaneProcessor>();
    if (withEditor)
        std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditorIfNeeded()).reset();
    for (int i = 0; i < numLoads; ++i)
        processor->setStateInformation (state.getData(), (int) state.getSize());
    processor.reset();
    ta::test::dispatchPendingMessages();
}

TEST (StarvedCore, TheKillCounterSeesTheFrameworksKills)
{
    // A thread that ignores the request to end, given 1 ms: the framework kills it. This kill is
    // only counted, not passed on, so the thread finishes its loop and leaves on its own.
    struct Stubborn : juce::Thread
    {
        Stubborn() : juce::Thread ("stubborn") {}

        void run() override
        {
            id.store ((int) syscall (SYS_gettid));
            while (! release.load())
                juce::Thread::sleep (1);
        }

        std::atomic<int> id { 0 };
        std::atomic<bool> release { false };
    };

    auto thread = std::make_unique<Stubborn>();
    ASSERT_TRUE (thread->startThread());
    while (thread->id.load() == 0)
        juce::Thread::yield();

    forwardCancels.store (false);
    const auto before = cancelCalls.load();
    EXPECT_FALSE (thread->stopThread (1));
    EXPECT_EQ (cancelCalls.load(), before + 1);
    forwardCancels.store (true);

    // The object may go only once its thread has left.
    thread->release.store (true);
    const juce::File task ("/proc/self/task/" + juce::String (thread->id.load()));
    while (task.exists())
        juce::Thread::yield();
    thread.reset();
}

TEST (StarvedCore, NoThreadIsKilledOrLeftBehind)
{
    // Enough stops of the amp's, the resampler's, the recorder's and the cabinet builder's threads
    // that a time limit is missed in nearly every run; with every thread waited for, the waits for
    // the held core's slices add up to a second or a few.
    constexpr int numProcessors = 2;
    constexpr int loadsPerProcessor = 4;

    const auto killsBefore = cancelCalls.load();
    juce::MemoryBlock state;
    {
        // One processor's life before the count: the framework's threads and the shared image
        // decoding pool's, which live as long as the process, are all running by now.
        TorvaneProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditorIfNeeded()).reset();
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }
    ta::test::dispatchPendingMessages();
    const auto baseline = threadIds();

    if (ta::test::isUnderValgrind())
    {
        // valgrind runs one thread at a time anyway, and a spinning thread would only stall it.
        std::puts ("Under valgrind: no core is held, one more processor lives a short life.");
        liveOneProcessor (state, false, 1);
    }
    else
    {
        cpu_set_t allowed;
        ASSERT_EQ (sched_getaffinity (0, sizeof (allowed), &allowed), 0);
        int heldCore = -1;
        for (int i = 0; i < CPU_SETSIZE; ++i)
            if (CPU_ISSET ((size_t) i, &allowed))
                heldCore = i;
        if (CPU_COUNT (&allowed) < 2)
            GTEST_SKIP() << "One core only: no core can be held apart from the host's.";
        // The kernel keeps a slice of every second for ordinary threads only while real-time
        // threads have a limit; without one the held core would be lost to them for good.
        const auto realTimeLimit = firstLine ("/proc/sys/kernel/sched_rt_runtime_us");
        if (realTimeLimit.empty() || std::atol (realTimeLimit.c_str()) < 0)
            GTEST_SKIP() << "Real-time threads have no time limit here: a held core would be held for good.";

        HeldCorePlacement placement (allowed, heldCore);
        RealTimeHog hog (heldCore);
        if (! hog.holdsItsCore())
            GTEST_SKIP() << "No real-time scheduling allowed here: no core can be held.";

        for (int i = 0; i < numProcessors; ++i)
            liveOneProcessor (state, i == 0, loadsPerProcessor);
    }

    EXPECT_EQ (cancelCalls.load() - killsBefore, 0) << "threads killed by force: " << cancelledThreadNames();
    const auto left = threadsLeftBeyond (baseline);
    EXPECT_TRUE (left.isEmpty()) << "threads left behind: " << left.joinIntoString (", ");
}
} // namespace
