/*
 * Drives the crossfading engine manager directly with a minimal container type that carries only a
 * tag, so only its bookkeeping is checked. The checks cover which container processCrossfadeTo
 * hands out when a fade starts, the per-sample ramp positions it writes into rampBuffer, and the
 * outgoing container justFinishedCrossfading returns once the ramp is complete. Each test starts
 * from the fixture's state: three containers, prepared at 96 kHz so a fade lasts 480 positions,
 * and reset to rest on A. A test calls processCrossfadeTo once per simulated block with the wanted
 * id and block length, then reads currentId, targetId, isCrossfading and the ramp.
 */
#include <Torvane_core/Torvane_core.h>
#include <gtest/gtest.h>

namespace
{
struct FakeContainer { int tag = 0; };
using Manager = TarvikAudio::CrossfadingEngineManager<FakeContainer>;

const juce::Identifier idA { "modelA" }, idB { "modelB" }, idC { "modelC" }, idMissing { "missing" };
constexpr int fadeSteps = 480; // floor (96000 * 0.005)

struct Fixture : ::testing::Test
{
    Manager m;
    void SetUp() override
    {
        // Tags 1, 2 and 3 let tests tell which container a call returned.
        m.containers[idA].tag = 1;
        m.containers[idB].tag = 2;
        m.containers[idC].tag = 3;
        m.prepare (96000.0, 1024);
        // resetTo leaves the manager at rest on A with no fade running.
        m.resetTo (idA);
    }
};
using CrossfadingEngineManagerTest = Fixture;
} // namespace

TEST_F (CrossfadingEngineManagerTest, ContainersIterateInTextOrder)
{
    Manager fresh;
    // operator[] default-constructs each entry; only the keys matter here.
    for (auto* name : { "zeta", "alpha", "Mid", "beta" })
        fresh.containers[juce::Identifier (name)];
    std::vector<juce::String> names;
    for (auto& [id, c] : fresh.containers)
        names.push_back (id.toString());
    // Order is by character code, so the uppercase "Mid" sorts before the lowercase names.
    EXPECT_EQ (names, (std::vector<juce::String> { "Mid", "alpha", "beta", "zeta" }));
}

TEST_F (CrossfadingEngineManagerTest, AskingForTheCurrentOrAnUnknownModelChangesNothing)
{
    // A marker in rampBuffer shows that asking for the current id or an unknown id writes no ramp
    // positions.
    m.rampBuffer[0] = 0.25f;
    for (const auto& id : { idA, idMissing })
    {
        auto [container, started] = m.processCrossfadeTo (id, 64);
        EXPECT_EQ (container, nullptr);
        EXPECT_FALSE (started);
        EXPECT_EQ (m.currentId, idA);
        EXPECT_FALSE (m.isCrossfading);
        EXPECT_EQ (m.rampBuffer[0], 0.25f);
        EXPECT_EQ (m.crossfadeRamp.getCurrentValue(), 0.0f);
    }
}

TEST_F (CrossfadingEngineManagerTest, FadeRunsItsPositionsAndCompletes)
{
    const int block = 100;
    // Only the first call for a new id returns the incoming container and started = true; later
    // calls during the same fade return null and false.
    auto [container, started] = m.processCrossfadeTo (idB, block);
    ASSERT_NE (container, nullptr);
    EXPECT_EQ (container->tag, 2);
    EXPECT_TRUE (started);
    EXPECT_TRUE (m.isCrossfading);
    // Positions start one step in: sample i holds (i + 1)/480, so the first block ends at 100/480.
    for (int i = 0; i < block; ++i)
        EXPECT_NEAR (m.rampBuffer[(size_t) i], (float) (i + 1) / fadeSteps, 1.0e-5f) << i;
    EXPECT_FALSE (m.justFinishedCrossfading().second);

    int produced = block, blocks = 1;
    while (true)
    {
        auto [c, s] = m.processCrossfadeTo (idB, block);
        EXPECT_EQ (c, nullptr);
        EXPECT_FALSE (s);
        // Later blocks continue from where the last one stopped, clamped at 1 once the 480
        // positions are used up inside the fifth block.
        for (int i = 0; i < block; ++i)
            EXPECT_NEAR (m.rampBuffer[(size_t) i], std::min (1.0f, (float) (produced + i + 1) / fadeSteps), 1.0e-5f);
        produced += block;
        ++blocks;
        // The outgoing container (A) is reported after the block that reached the end; by then
        // currentId has moved to B and the ramp state is cleared.
        auto [outgoing, finished] = m.justFinishedCrossfading();
        if (finished)
        {
            ASSERT_NE (outgoing, nullptr);
            EXPECT_EQ (outgoing->tag, 1);
            break;
        }
        ASSERT_LT (blocks, 10);
    }
    EXPECT_EQ (blocks, 5); // 480 positions in blocks of 100
    EXPECT_EQ (m.currentId, idB);
    EXPECT_TRUE (m.targetId.isNull());
    EXPECT_FALSE (m.isCrossfading);
    EXPECT_EQ (m.crossfadeRamp.getCurrentValue(), 0.0f);
    EXPECT_EQ (m.rampBuffer[0], 0.0f);

    // The new model is now current: asking again changes nothing.
    EXPECT_EQ (m.processCrossfadeTo (idB, block).first, nullptr);
    EXPECT_FALSE (m.isCrossfading);

    // A second fade starts from 0 again and reports its start.
    auto [again, startedAgain] = m.processCrossfadeTo (idA, 10);
    EXPECT_TRUE (startedAgain);
    EXPECT_EQ (again->tag, 1);
    EXPECT_NEAR (m.rampBuffer[0], 1.0f / fadeSteps, 1.0e-6f);
}

TEST_F (CrossfadingEngineManagerTest, AThirdModelMidwayReplacesTheTargetWithoutAJump)
{
    // 240 positions take the ramp to 240/480 = 0.5.
    m.processCrossfadeTo (idB, 240);
    EXPECT_NEAR (m.rampBuffer[239], 0.5f, 1.0e-5f);

    // A new id mid-fade only retargets: no container is returned, current stays A, and the ramp
    // continues at 241/480 instead of restarting.
    auto [c, started] = m.processCrossfadeTo (idC, 10);
    EXPECT_EQ (c, nullptr);
    EXPECT_FALSE (started);
    EXPECT_EQ (m.targetId, idC);
    EXPECT_EQ (m.currentId, idA);
    EXPECT_NEAR (m.rampBuffer[0], 241.0f / fadeSteps, 1.0e-5f);

    // The 10-sample call wrote 241 to 250, so 230 more reach exactly 480, finish the fade and hand
    // back A.
    m.processCrossfadeTo (idC, 230);
    auto [outgoing, finished] = m.justFinishedCrossfading();
    EXPECT_TRUE (finished);
    EXPECT_EQ (outgoing->tag, 1);
    EXPECT_EQ (m.currentId, idC);
}

TEST_F (CrossfadingEngineManagerTest, AskingForTheCurrentModelMidFadeTurnsTheFadeBack)
{
    m.processCrossfadeTo (idB, 240); // halfway
    const float halfway = m.rampBuffer[239];

    // The positions go back down from where they stand, over one fade length.
    auto [c, started] = m.processCrossfadeTo (idA, 100);
    EXPECT_EQ (c, nullptr);
    EXPECT_FALSE (started);
    EXPECT_TRUE (m.isCrossfading);
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR (m.rampBuffer[(size_t) i], halfway * (1.0f - (float) (i + 1) / fadeSteps), 1.0e-5f);
    EXPECT_LT (m.rampBuffer[0], halfway);
    EXPECT_FALSE (m.justFinishedCrossfading().second);

    int blocks = 1;
    while (! m.justFinishedCrossfading().second)
    {
        m.processCrossfadeTo (idA, 100);
        ASSERT_LT (++blocks, 10) << "the fade must end";
    }
    EXPECT_EQ (m.currentId, idA);
    EXPECT_TRUE (m.targetId.isNull());
    EXPECT_FALSE (m.isCrossfading);
    EXPECT_EQ (m.crossfadeRamp.getCurrentValue(), 0.0f);

    // At rest again: asking for A changes nothing, asking for B starts a fresh fade.
    EXPECT_EQ (m.processCrossfadeTo (idA, 10).first, nullptr);
    EXPECT_TRUE (m.processCrossfadeTo (idB, 10).second);
    EXPECT_NEAR (m.rampBuffer[0], 1.0f / fadeSteps, 1.0e-6f);
}

TEST_F (CrossfadingEngineManagerTest, TurningBackAndForthAgainContinuesTheRamp)
{
    // 200 positions up and 100 down leave low = (200/480) × (1 − 100/480); asking for B again must
    // rise from there by less than two steps, not jump.
    m.processCrossfadeTo (idB, 200);
    m.processCrossfadeTo (idA, 100);
    const float low = m.rampBuffer[99];
    auto [c, started] = m.processCrossfadeTo (idB, 10);
    EXPECT_EQ (c, nullptr);
    EXPECT_FALSE (started);
    EXPECT_GT (m.rampBuffer[0], low);
    EXPECT_LT (m.rampBuffer[0] - low, 2.0f / fadeSteps);
}

TEST_F (CrossfadingEngineManagerTest, ResetReturnsToRestAndKeepsTheTarget)
{
    m.processCrossfadeTo (idB, 100);
    // resetTo moves current to C and clears the fade and the ramp buffer, but targetId still holds
    // B.
    m.resetTo (idC);
    EXPECT_EQ (m.currentId, idC);
    EXPECT_EQ (m.targetId, idB);
    EXPECT_FALSE (m.isCrossfading);
    EXPECT_EQ (m.crossfadeRamp.getCurrentValue(), 0.0f);
    EXPECT_EQ (m.rampBuffer[50], 0.0f);
}

TEST_F (CrossfadingEngineManagerTest, ZeroLengthFadeCompletesInTheRequestingBlock)
{
    // 100 × 0.005 = 0.5 floors to 0 steps, so the first position is already 1 and the fade
    // finishes in the same call.
    m.prepare (100.0, 16); // floor (100 * 0.005) = 0 steps
    m.resetTo (idA);
    auto [c, started] = m.processCrossfadeTo (idB, 4);
    EXPECT_TRUE (started);
    EXPECT_EQ (m.rampBuffer[0], 1.0f);
    EXPECT_TRUE (m.justFinishedCrossfading().second);
    EXPECT_EQ (m.currentId, idB);
}
