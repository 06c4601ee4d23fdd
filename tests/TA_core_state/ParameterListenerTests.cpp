/*
 * ParameterListener watches a float parameter and passes each new value to a callback. In timer
 * mode, values are picked up and delivered only when timerCallback runs. In the other mode, the
 * callback runs directly on the thread that sets the parameter. The tests call timerCallback by
 * hand, so delivery and interval changes happen at known points. Recorder keeps each delivered
 * value together with the id of the thread that delivered it.
 */
#include <gtest/gtest.h>
#include <TA_core/TA_core.h>

namespace
{
// The callback captures this, so a Recorder must outlive any listener that holds its callback.
// Each test declares it before the listener.
struct Recorder
{
    std::vector<float> values;
    std::vector<std::thread::id> threads;
    std::function<void (float)> callback()
    {
        return [this] (float v)
        {
            values.push_back (v);
            threads.push_back (std::this_thread::get_id());
        };
    }
};

// Returns a prvalue. Under C++17 it is built directly in the caller's variable, so the parameter
// is never copied or moved.
juce::AudioParameterFloat makeParameter()
{
    return juce::AudioParameterFloat (juce::ParameterID { "Level", 1 }, "Level", 0.0f, 1.0f, 0.0f);
}

TEST (ParameterListener, AsyncIntervalsBackOffAndSpeedUpAfterADelivery)
{
    auto parameter = makeParameter();
    Recorder r;
    // The third argument true selects timer mode. The first interval is 100 ms.
    ParameterListener listener (&parameter, r.callback(), true);
    EXPECT_EQ (listener.getTimerInterval(), 100);

    // Idle ticks: +10 ms each, up to 250.
    std::vector<int> intervals;
    // Eighteen idle ticks: fifteen steps of 10 ms take the interval from 100 to 250 ms, and the
    // last three stay at the 250 ms cap.
    for (int i = 0; i < 18; ++i)
    {
        listener.timerCallback();
        intervals.push_back (listener.getTimerInterval());
    }
    const std::vector<int> expected { 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250, 250, 250, 250 };
    EXPECT_EQ (intervals, expected);
    EXPECT_TRUE (r.values.empty());

    // A delivery: 20 ms, then backing off again from there.
    parameter.setValueNotifyingHost (0.5f);
    EXPECT_TRUE (r.values.empty()); // nothing before the tick
    listener.timerCallback();
    ASSERT_EQ (r.values.size(), 1u);
    EXPECT_FLOAT_EQ (r.values[0], 0.5f);
    // A delivery resets the interval to 20 ms, and each idle tick after it adds 10 ms again.
    EXPECT_EQ (listener.getTimerInterval(), 20);
    listener.timerCallback();
    EXPECT_EQ (listener.getTimerInterval(), 30);
    listener.timerCallback();
    EXPECT_EQ (listener.getTimerInterval(), 40);
}

TEST (ParameterListener, OnlyTheLastValueBetweenTicksIsDelivered)
{
    auto parameter = makeParameter();
    Recorder r;
    ParameterListener listener (&parameter, r.callback(), true);
    parameter.setValueNotifyingHost (0.25f);
    // Both sets happen before any tick. Only the last value arrives, and the second tick finds
    // nothing new to deliver.
    parameter.setValueNotifyingHost (0.75f);
    listener.timerCallback();
    listener.timerCallback();
    EXPECT_EQ (r.values, (std::vector<float> { 0.75f }));
}

TEST (ParameterListener, ChangesFromAnotherThreadAreDeliveredOnTheTimersThread)
{
    auto parameter = makeParameter();
    Recorder r;
    ParameterListener listener (&parameter, r.callback(), true);
    // The value is set on another thread but delivered on whichever thread runs timerCallback,
    // here the test thread.
    std::thread writer ([&] { parameter.setValueNotifyingHost (0.3f); });
    writer.join();
    EXPECT_TRUE (r.values.empty());
    listener.timerCallback();
    ASSERT_EQ (r.values.size(), 1u);
    EXPECT_EQ (r.threads[0], std::this_thread::get_id());
}

TEST (ParameterListener, SyncModeCallsBackOnTheChangingThreadBeforeTheSetReturns)
{
    auto parameter = makeParameter();
    Recorder r;
    // false selects direct mode, in which no timer is started.
    ParameterListener listener (&parameter, r.callback(), false);
    EXPECT_FALSE (listener.isTimerRunning());

    std::thread::id writerId;
    size_t seenBeforeReturn = 0;
    std::thread writer ([&]
    {
        writerId = std::this_thread::get_id();
        parameter.setValueNotifyingHost (0.6f);
        // Read on the writer thread right after the set returns. A count of 1 shows the callback
        // ran before the set returned.
        seenBeforeReturn = r.values.size();
    });
    writer.join();
    EXPECT_EQ (seenBeforeReturn, 1u);
    ASSERT_EQ (r.threads.size(), 1u);
    EXPECT_EQ (r.threads[0], writerId);
    EXPECT_FLOAT_EQ (r.values[0], 0.6f);
}

TEST (ParameterListener, WithoutAParameterNothingIsEverDelivered)
{
    Recorder r;
    // With a null parameter, ticks run but never call the callback.
    ParameterListener listener (nullptr, r.callback(), true);
    for (int i = 0; i < 5; ++i)
        listener.timerCallback();
    EXPECT_TRUE (r.values.empty());
}

TEST (ParameterListener, StopsListeningWhenItGoes)
{
    auto parameter = makeParameter();
    Recorder r;
    {
        // The listener is destroyed at the end of this block. The later set must not reach the
        // Recorder.
        ParameterListener listener (&parameter, r.callback(), false);
    }
    parameter.setValueNotifyingHost (0.9f);
    EXPECT_TRUE (r.values.empty());
}
} // namespace
