/*
 * MetronomeManager sits between the interface and a Metronome engine. setup hands it the engine by
 * pointer, and setters and getters forward to it. On each timer tick it reads flags the engine
 * raised while rendering and turns them into onMetronomeClick, onMetronomeClickAccent or
 * onBpmUpdate calls. It also closes a tap-tempo sequence after 120 ticks without a tap. The tests
 * call timerCallback by hand and render blocks with engine.process so that flags appear at known
 * points. Without an engine, each call is ignored and each getter returns a fixed value.
 */
#include <gtest/gtest.h>
#include <TorvaneProcessor.h>

namespace
{
TEST (MetronomeManager, WithoutAnEngineEverythingIsADefault)
{
    MetronomeManager manager;
    // The timer is running from construction, before any engine is set.
    EXPECT_TRUE (manager.isTimerRunning());

    int calls = 0;
    manager.onMetronomeClick = [&] (int) { ++calls; };
    manager.onMetronomeClickAccent = [&] (int) { ++calls; };
    manager.onBpmUpdate = [&] (int) { ++calls; };

    // Every setter is called with no engine. None may fire a callback or change what the getters
    // return.
    manager.startMetronome();
    manager.setBpm (200);
    manager.setNumberOfBeats (7);
    manager.switchNotesValue();
    manager.switchDotAccent (3);
    manager.switchChosenSound();
    manager.setTrainerJumpValue (5);
    manager.setTrainerIntervalValue (4);
    manager.setTrainerIsOn (true);
    manager.setGainValue (-6.0f);
    manager.clickTapTempo();
    for (int i = 0; i < 200; ++i)
        manager.timerCallback();

    EXPECT_EQ (calls, 0);
    EXPECT_FALSE (manager.getIsMetronomePlaying());
    // These are the manager's own defaults and differ from a fresh Metronome's: 60 BPM, jump 10,
    // interval 1, and beat 0 accented.
    EXPECT_EQ (manager.getBpm(), 120);
    EXPECT_EQ (manager.getNumberOfBeats(), 4);
    EXPECT_EQ (manager.getNotesValue(), 0);
    EXPECT_FALSE (manager.getDotAccent (0));
    EXPECT_EQ (manager.getChosenSound(), 0);
    EXPECT_EQ (manager.getTrainerJumpValue(), 2);
    EXPECT_EQ (manager.getTrainerIntervalValue(), 2);
    EXPECT_FALSE (manager.getTrainerIsOn());
    EXPECT_EQ (manager.getGainValue(), 0.0f);
}

TEST (MetronomeManager, ForwardsToTheEngine)
{
    Metronome engine;
    MetronomeManager manager;
    // The engine is declared before the manager, so it outlives the manager's pointer to it.
    manager.setup (&engine);

    manager.setBpm (97);
    manager.setNumberOfBeats (20);
    manager.switchNotesValue();
    manager.switchDotAccent (3);
    manager.switchChosenSound();
    manager.setTrainerJumpValue (5);
    manager.setTrainerIntervalValue (4);
    manager.setTrainerIsOn (true);
    manager.setGainValue (-6.0f);
    manager.startMetronome();

    EXPECT_TRUE (engine.getIsPlaying());
    EXPECT_EQ (manager.getBpm(), 97);
    // The requested 20 beats are clamped to 13.
    EXPECT_EQ (manager.getNumberOfBeats(), 13);
    EXPECT_EQ (manager.getNotesValue(), 1);
    EXPECT_TRUE (manager.getDotAccent (3));
    EXPECT_EQ (manager.getChosenSound(), 1);
    EXPECT_EQ (manager.getTrainerJumpValue(), 5);
    EXPECT_EQ (manager.getTrainerIntervalValue(), 4);
    EXPECT_TRUE (manager.getTrainerIsOn());
    // The engine reports a new gain only after a block has been processed.
    EXPECT_EQ (manager.getGainValue(), 0.0f); // shows once a block has run

    CendraBuffer block;
    block.setBufferConfig (64, 1);
    engine.process (block);
    EXPECT_EQ (manager.getGainValue(), -6.0f);

    manager.stopMetronome();
    EXPECT_FALSE (manager.getIsMetronomePlaying());
}

TEST (MetronomeManager, FlagsAreDeliveredOnceAndOnlyWhilePlaying)
{
    Metronome engine;
    // At 48 kHz and 120 BPM a beat lasts 24000 samples. The first click is on sample 255, the last
    // of the first block, and the next at 24255, inside block 94.
    engine.setup (48000.0, 256);
    engine.setBpm (120);
    MetronomeManager manager;
    manager.setup (&engine);

    std::vector<std::pair<char, int>> calls;
    manager.onMetronomeClick = [&] (int beat) { calls.push_back ({ 'c', beat }); };
    manager.onMetronomeClickAccent = [&] (int beat) { calls.push_back ({ 'a', beat }); };
    manager.onBpmUpdate = [&] (int bpm) { calls.push_back ({ 'b', bpm }); };

    CendraBuffer block;
    const auto render = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            block.setBufferConfig (256, 1);
            engine.process (block);
        }
    };

    manager.startMetronome();
    render (1); // accented beat 0
    manager.timerCallback();
    // The flag is consumed by the first tick, so the second tick adds no call.
    manager.timerCallback();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], std::make_pair ('a', 0));

    render (94); // beat 1 at 24255
    manager.stopMetronome();
    manager.timerCallback(); // stopped: the flag is not read
    EXPECT_EQ (calls.size(), 1u);
    EXPECT_TRUE (engine.getIsCurrentlyClicking()); // still raised

    // Two beats between two ticks: one call.
    manager.startMetronome();
    render (1);
    render (94);
    manager.timerCallback();
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[1].first, 'c');

    // A tempo the engine changed itself reaches the interface.
    engine.setTrainerIsOn (true);
    engine.setTrainerIntervalValue (1);
    render (94 * 8);
    manager.timerCallback();
    EXPECT_EQ (calls.back(), std::make_pair ('b', 130));
}

TEST (MetronomeManager, TapSequenceClosesAfter120IdleTicks)
{
    Metronome engine;
    engine.setup (44100.0, 512);
    MetronomeManager manager;
    manager.setup (&engine);

    manager.clickTapTempo();
    ASSERT_TRUE (engine.getIsTappingTempo());
    // 119 idle ticks keep the sequence open, and the 120th closes it.
    for (int i = 0; i < 119; ++i)
        manager.timerCallback();
    EXPECT_TRUE (engine.getIsTappingTempo());
    manager.timerCallback(); // the 120th tick without a tap
    EXPECT_FALSE (engine.getIsTappingTempo());

    // A tap restarts the count.
    manager.clickTapTempo();
    for (int i = 0; i < 100; ++i)
        manager.timerCallback();
    manager.clickTapTempo();
    for (int i = 0; i < 100; ++i)
        manager.timerCallback();
    EXPECT_TRUE (engine.getIsTappingTempo());
}
} // namespace
