#include "ProcessorTestHelpers.h"
#include "BareProcessor.h"
#include "TestSignals.h"
#include "MessageLoop.h"

#include <thread>

// The module chain is prepared, released and rewired on the message thread (this test thread),
// whichever thread the host uses; the chain rests, silent, until that work is done. A module
// whose preparation throws there is logged and steps aside.
namespace
{
using proctest::LogCapture;
using proctest::Probe;
using UpdateKind = juce::AudioProcessorGraph::UpdateKind;

// RMS of a quarter second of a plucked note through the processor, played as a host would.
double renderRms (Probe& p, int blockSize)
{
    const auto rate = p.getSampleRate();
    const int total = (int) (rate * 0.25);
    const auto note = ta::test::pluckedString (110.0, rate, total, 0.5f);

    double energy = 0.0;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, blockSize);
    for (int start = 0; start + blockSize <= total; start += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, note.data() + start, blockSize);
        {
            const juce::ScopedLock audioCallback (p.getCallbackLock());
            p.processBlock (block, midi);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto v = block.getSample (ch, i);
                energy += std::isfinite (v) ? (double) v * v : 1.0e6;
            }
    }
    return std::sqrt (energy / (2.0 * total));
}

template <typename Work>
void onHostThread (Work&& work)
{
    std::thread thread (std::forward<Work> (work));
    thread.join();
}

// Peak of the first block of a plucked note through the processor.
float firstBlockPeak (Probe& p, int blockSize)
{
    const auto note = ta::test::pluckedString (110.0, p.getSampleRate(), blockSize, 0.5f);
    juce::AudioBuffer<float> block (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        block.copyFrom (ch, 0, note.data(), blockSize);
    juce::MidiBuffer midi;
    {
        const juce::ScopedLock audioCallback (p.getCallbackLock());
        p.processBlock (block, midi);
    }
    return block.getMagnitude (0, blockSize);
}

// Runs work on a host thread while this (the message) thread serves its message loop.
template <typename Work>
void onHostThreadWithMessageLoop (Work&& work)
{
    std::atomic<bool> finished { false };
    std::thread thread ([&] { work(); finished = true; });
    while (! finished)
        ta::test::runMessageLoopFor (1);
    thread.join();
}

TEST (ChainPreparation, HostThreadRequestsWaitSilentlyForTheMessageThread)
{
    Probe p;
    p.setRateAndBufferSizeDetails (48000.0, 256);

    struct Step
    {
        const char* what;
        std::function<void (Probe&)> onHost;
    };
    const Step steps[] = {
        { "first preparation", [] (Probe& q) { q.prepareToPlay (48000.0, 256); } },
        { "release and preparation with the same settings", [] (Probe& q) { q.releaseResources(); q.prepareToPlay (48000.0, 256); } },
        { "two preparations in a row", [] (Probe& q) { q.prepareToPlay (48000.0, 128); q.prepareToPlay (48000.0, 256); } },
        { "bus layout change", [] (Probe& q) { q.setMonoOn (false); q.setChannelCounts (2, 2); } },
    };

    for (const auto& step : steps)
    {
        onHostThread ([&] { step.onHost (p); });

        // Nothing of the graph was touched on the host's thread, and blocks until the message
        // thread has caught up are what an unprepared chain gives.
        EXPECT_FALSE (p.isChainReady()) << step.what;
        EXPECT_EQ (renderRms (p, 256), 0.0) << step.what;

        p.chainPreparer.handleUpdateNowIfNeeded();
        EXPECT_TRUE (p.isChainReady()) << step.what;
        EXPECT_GT (renderRms (p, 256), 1.0e-3) << step.what;
    }

    // The rewiring asked for by the bus layout change was made on this thread.
    EXPECT_EQ (p.connectionTexts().size(), 8);
    p.releaseResources();
}

TEST (ChainPreparation, OnTheMessageThreadEverythingIsDoneAtOnce)
{
    Probe p;
    p.setRateAndBufferSizeDetails (44100.0, 512);
    p.prepareToPlay (44100.0, 512);
    EXPECT_TRUE (p.isChainReady());
    EXPECT_GT (renderRms (p, 512), 1.0e-3);
    p.releaseResources();
    EXPECT_TRUE (p.isChainReady());
}

// An offline render (a bounce) that starts the moment the plug-in is prepared: its first block
// already goes through the prepared chain, whichever thread renders it.
TEST (ChainPreparation, AnOfflineRenderSoundsFromItsFirstBlock)
{
    struct Case
    {
        const char* renderer;
        bool onMessageThread;
    };
    const Case cases[] = { { "the message thread", true }, { "a host thread", false } };

    for (const auto& c : cases)
    {
        Probe p;
        LogCapture log;
        p.setRateAndBufferSizeDetails (48000.0, 256);
        p.setNonRealtime (true);
        onHostThread ([&] { p.prepareToPlay (48000.0, 256); });
        ASSERT_FALSE (p.isChainReady());

        float peak = 0.0f;
        if (c.onMessageThread)
            peak = firstBlockPeak (p, 256);
        else
            onHostThreadWithMessageLoop ([&] { peak = firstBlockPeak (p, 256); });

        EXPECT_TRUE (p.isChainReady()) << c.renderer;
        EXPECT_GT (peak, 1.0e-3f) << c.renderer;
        EXPECT_FALSE (log.has ("Error: the module chain")) << c.renderer << ": " << log.lines.joinIntoString ("\n");
        p.releaseResources();
    }
}

// When the message thread does not come, an offline block waits only so long, says so once and
// renders the chain's silence; in real time a block never waits at all.
TEST (ChainPreparation, OfflineBlocksWaitBoundedAndRealTimeBlocksNotAtAll)
{
    Probe p;
    LogCapture log;
    p.offlineChainWaitMs = 50;
    p.setRateAndBufferSizeDetails (48000.0, 256);

    onHostThread ([&] { p.prepareToPlay (48000.0, 256); });
    float realtimePeak = -1.0f;
    onHostThread ([&] { realtimePeak = firstBlockPeak (p, 256); });
    EXPECT_EQ (realtimePeak, 0.0f);
    EXPECT_FALSE (p.isChainReady());
    EXPECT_FALSE (log.has ("Error: the module chain")) << log.lines.joinIntoString ("\n");

    p.setNonRealtime (true);
    std::array<float, 2> offlinePeaks { -1.0f, -1.0f };
    onHostThread ([&]
    {
        for (auto& peak : offlinePeaks)
            peak = firstBlockPeak (p, 256);
    });
    EXPECT_EQ (offlinePeaks[0], 0.0f);
    EXPECT_EQ (offlinePeaks[1], 0.0f);
    EXPECT_EQ (log.countStartingWith ("Error: the module chain was still not prepared after 50 ms of an offline render"), 1)
        << log.lines.joinIntoString ("\n");

    // Once the message thread has done its part, the render sounds.
    p.chainPreparer.handleUpdateNowIfNeeded();
    float laterPeak = 0.0f;
    onHostThread ([&] { laterPeak = firstBlockPeak (p, 256); });
    EXPECT_GT (laterPeak, 1.0e-3f);
    p.releaseResources();
}

// A module of the family whose own preparation throws, as a model that cannot be built would.
class ThrowingModule : public TarvikProcessorModuleBase
{
public:
    ThrowingModule()
        : TarvikProcessorModuleBase ("Thrower", 0,
                                     BusesProperties()
                                         .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        processWithBypassChecks (EffectType::insert, buffer, [] (juce::AudioBuffer<float>& b) { b.applyGain (0.5f); });
    }

protected:
    void prepareModule (double, int) override { throw std::runtime_error ("model file is damaged"); }
};

// A processor outside the family whose preparation throws through the framework's graph.
class ThrowingProcessor : public ta::test::BareProcessor
{
public:
    ThrowingProcessor()
        : BareProcessor (BusesProperties()
                             .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }
    const juce::String getName() const override { return "Outsider"; }
    void prepareToPlay (double, int) override { throw std::bad_alloc(); }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { ADD_FAILURE() << "processed while unprepared"; }
};

TEST (ChainPreparation, AModuleThatThrowsWhilePreparedIsLoggedAndStepsAside)
{
    Probe p;
    LogCapture log;

    auto thrower = p.innerGraph().addNode (std::make_unique<ThrowingModule>(), {}, UpdateKind::sync);
    ASSERT_NE (thrower, nullptr);
    auto* module = dynamic_cast<ThrowingModule*> (thrower->getProcessor());
    p.setRateAndBufferSizeDetails (48000.0, 256);

    onHostThread ([&] { p.prepareToPlay (48000.0, 256); });
    EXPECT_NO_THROW (p.chainPreparer.handleUpdateNowIfNeeded());

    EXPECT_TRUE (log.has ("Error: module Thrower could not be prepared (model file is damaged)")) << log.lines.joinIntoString ("\n");
    EXPECT_FALSE (module->isUsable());
    EXPECT_TRUE (p.isChainReady());

    // In the chain right after the amp, the module that stepped aside passes the signal on.
    p.placeNodeAfterOther (thrower, p.ampNode);
    EXPECT_GT (renderRms (p, 256), 1.0e-3);

    // Closing: released from the host's thread, then destroyed, without waiting for anything.
    onHostThread ([&] { p.releaseResources(); });
    p.chainPreparer.handleUpdateNowIfNeeded();
    EXPECT_TRUE (p.isChainReady());
}

TEST (ChainPreparation, AnExceptionThroughTheGraphLeavesTheChainSilentUntilItIsPreparedAgain)
{
    Probe p;
    LogCapture log;
    auto outsider = p.innerGraph().addNode (std::make_unique<ThrowingProcessor>(), {}, UpdateKind::sync);
    ASSERT_NE (outsider, nullptr);
    p.setRateAndBufferSizeDetails (48000.0, 256);

    onHostThread ([&] { p.prepareToPlay (48000.0, 256); });
    EXPECT_NO_THROW (p.chainPreparer.handleUpdateNowIfNeeded());

    EXPECT_TRUE (log.has ("Error: the module chain could not be prepared (std::bad_alloc)")) << log.lines.joinIntoString ("\n");
    EXPECT_FALSE (p.isChainReady());
    EXPECT_EQ (renderRms (p, 256), 0.0) << "the chain stays out of the block, silent";

    // Without the outsider the next preparation brings the sound back.
    p.innerGraph().removeNode (outsider->nodeID, UpdateKind::sync);
    onHostThread ([&] { p.releaseResources(); p.prepareToPlay (48000.0, 256); });
    p.chainPreparer.handleUpdateNowIfNeeded();
    EXPECT_TRUE (p.isChainReady());
    EXPECT_GT (renderRms (p, 256), 1.0e-3);
    p.releaseResources();
}
} // namespace
