// The holder's audio path on the device's thread: split into the device's buffer size, muted or
// live, without a heap allocation. (This program counts allocations: see AllocationCounter.h.)
#include "AllocationCounter.h"
#include "StandaloneTestSupport.h"

namespace
{
using namespace ta::test;

TEST (StandaloneAudioPath, MutedAndLiveBlocksReachTheProcessorInBufferSizedPiecesWithoutAllocating)
{
    TemporaryProperties props;
    juce::TarvikStandalonePluginHolder holder (props.properties.get(), false);
    dispatchPendingMessages();
    auto* device = openFakeInterface (holder, 1, 2);
    ASSERT_NE (device, nullptr);

    auto setup = holder.deviceManager.getAudioDeviceSetup();
    setup.bufferSize = 256;
    ASSERT_TRUE (holder.deviceManager.setAudioDeviceSetup (setup, true).isEmpty());
    device = dynamic_cast<FakeAudioIODevice*> (holder.deviceManager.getCurrentAudioDevice());
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->getCurrentBufferSizeSamples(), 256);

    InputProbe probe;
    probe.blockLengths.reserve (256);
    probe.inputPeaks.reserve (256);
    holder.player.setProcessor (&probe);

    // A driver that delivers four buffers' worth at once.
    juce::AudioBuffer<float> in (1, 1024), out (2, 1024);
    juce::FloatVectorOperations::fill (in.getWritePointer (0), 0.25f, 1024);
    device->process (in, out);

    for (const auto muted : { true, false, true })
    {
        SCOPED_TRACE (muted ? "muted" : "live");
        holder.shouldMuteInput = muted;
        dispatchPendingMessages();
        const auto before = probe.blockLengths.size();
        {
            AllocationCounter counter;
            device->process (in, out);
            EXPECT_EQ (counter.count(), 0);
        }
        ASSERT_EQ (probe.blockLengths.size(), before + 4);
        for (auto i = before; i < probe.blockLengths.size(); ++i)
        {
            EXPECT_EQ (probe.blockLengths[i], 256);
            EXPECT_FLOAT_EQ (probe.inputPeaks[i], muted ? 0.0f : 0.25f);
        }
    }

    holder.player.setProcessor (nullptr);
}
} // namespace
