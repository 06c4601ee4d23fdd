/*
 * Tests CendraBuffer and the layout copy helper. Reconfiguring must clear the buffer and reuse its
 * storage for a smaller block. Folding stereo to mono must scale the source in place by 10^-0.3
 * and then sum it. Copies must adapt between one and two channels, and resampling must set the
 * length from the ratio.
 */
#include <gtest/gtest.h>
#include <TA_core/TA_core.h>

namespace
{
TEST (CendraBuffer, SetBufferConfigZeroesAndReusesStorage)
{
    CendraBuffer b;
    b.setBufferConfig (512, 2);
    b.setSample (1, 100, 0.5f);
    // Asking again for the same size and channel count must still clear the buffer, so the sample
    // written at index 100 is gone.
    b.setBufferConfig (512, 2);
    EXPECT_TRUE (b.hasBeenCleared());
    EXPECT_EQ (b.getMagnitude (0, 512), 0.0f);

    const float* before = b.getReadPointer (0);
    b.setBufferConfig (64, 2);
    EXPECT_EQ (b.getNumSamples(), 64);
    EXPECT_EQ (b.getReadPointer (0), before) << "a smaller block must reuse the storage";
    EXPECT_TRUE (b.hasBeenCleared());
}

TEST (CendraBuffer, MonoFoldScalesSourceAndSums)
{
    juce::AudioBuffer<float> src (2, 16);
    src.clear();
    for (int i = 0; i < 16; ++i)
    {
        src.setSample (0, i, 0.5f);
        src.setSample (1, i, 0.5f);
    }
    CendraBuffer mono;
    mono.setBufferConfig (16, 1);
    mono.makeMonoFromStereo (src);

    // g = 10^-0.3 ≈ 0.5012. Each channel becomes 0.5 × g ≈ 0.2506, and the two together make about
    // 0.5012.
    const float g = std::pow (10.0f, -0.3f);
    EXPECT_NEAR (mono.getSample (0, 7), 2.0f * 0.5f * g, 1e-6f); // about 0.501187
    // The fold leaves the source itself scaled, so its input has changed afterwards.
    EXPECT_NEAR (src.getSample (0, 7), 0.5f * g, 1e-6f);
    EXPECT_NEAR (src.getSample (1, 7), 0.5f * g, 1e-6f);
}

TEST (CendraBuffer, MonoFoldOfClearSourceClearsChannel0)
{
    juce::AudioBuffer<float> src (2, 8);
    src.clear();
    // Channel 0 is filled with ones first, so a fold that left it untouched would fail the check.
    CendraBuffer mono (1, 8);
    for (int i = 0; i < 8; ++i)
        mono.setSample (0, i, 1.0f);
    mono.makeMonoFromStereo (src);
    EXPECT_EQ (mono.getMagnitude (0, 0, 8), 0.0f);
}

TEST (CendraBuffer, CopyAcrossLayouts)
{
    juce::AudioBuffer<float> stereo (2, 4), mono (1, 4);
    for (int i = 0; i < 4; ++i)
    {
        stereo.setSample (0, i, 0.25f);
        stereo.setSample (1, i, 0.5f);
        mono.setSample (0, i, 0.3f);
    }
    juce::AudioBuffer<float> toMono (1, 4), toStereo (2, 4);
    copyBufferForAllChannelConfigsFromTo (stereo, toMono);
    // 0.25 + 0.5 = 0.75: this copy sums left and right without the gain the fold applies.
    EXPECT_FLOAT_EQ (toMono.getSample (0, 2), 0.75f); // left + right, unscaled
    copyBufferForAllChannelConfigsFromTo (mono, toStereo);
    EXPECT_FLOAT_EQ (toStereo.getSample (0, 1), 0.3f);
    EXPECT_FLOAT_EQ (toStereo.getSample (1, 1), 0.3f);

    CendraBuffer two (2, 4);
    two.copyAdaptiveFrom (stereo);
    EXPECT_FLOAT_EQ (two.getSample (1, 3), 0.5f);
}

TEST (CendraBuffer, LoadResampledLength)
{
    juce::AudioBuffer<float> src (1, 101);
    for (int i = 0; i < 101; ++i)
        src.setSample (0, i, 0.5f);

    struct Case { double ratio; int length; };
    // Length = source length / ratio, rounded down in these cases: 101 / 0.5 = 202, 101 / 2 = 50.5
    // gives 50, and 101 / 200 = 0.505 gives 0.
    for (auto c : { Case { 0.5, 202 }, Case { 2.0, 50 }, Case { 1.0, 101 }, Case { 200.0, 0 } })
    {
        CendraBuffer b;
        b.loadResampled (c.ratio, src);
        EXPECT_EQ (b.getNumSamples(), c.length) << c.ratio;
        EXPECT_FALSE (b.hasBeenCleared());
        // Only the longer results are sampled in the middle, where a constant 0.5 must come
        // through the resampler unchanged.
        if (c.length > 10)
            EXPECT_NEAR (b.getSample (0, c.length / 2), 0.5f, 1e-4f);
    }
}
} // namespace
