#include <gtest/gtest.h>
#include "CabTestHelpers.h"

#include <limits>

using namespace cabtest;
using Trim = juce::dsp::Convolution::Trim;
using Normalise = juce::dsp::Convolution::Normalise;

namespace
{
// Runs the signal through the engine in blocks of the given size.
std::vector<float> render (ta::ConvolutionEngine& engine, const std::vector<float>& signal, int blockSize)
{
    auto out = signal;
    for (size_t start = 0; start < out.size(); start += (size_t) blockSize)
    {
        const auto n = std::min ((size_t) blockSize, out.size() - start);
        float* channel = out.data() + start;
        engine.process (juce::dsp::AudioBlock<float> (&channel, 1, n));
    }
    return out;
}

// Waits until the engine convolves with `expected`: each probe clears the history, sends an
// impulse and compares what comes back.
bool waitForResponse (ta::ConvolutionEngine& engine, const std::vector<double>& expected, int blockSize)
{
    const auto length = (int) expected.size() + 8;
    std::vector<float> impulse ((size_t) length, 0.0f);
    impulse[0] = 1.0f;

    const bool found = waitUntil ([&] {
        engine.reset();
        return closeTo (render (engine, impulse, blockSize), expected, 1.0e-4);
    });
    engine.reset();
    return found;
}

// Renders the signal in blocks of the given size and checks it against the plain convolution.
void expectPlainConvolution (ta::ConvolutionEngine& engine, const std::vector<float>& signal, const std::vector<double>& response,
                             int blockSize)
{
    const auto out = render (engine, signal, blockSize);
    const auto expected = convolve (signal, response);
    const auto tolerance = 2.0e-5 * std::max (1.0, maxAbs (expected));

    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR (out[i], expected[i], tolerance) << "sample " << i;
}

struct EngineCase
{
    double irRate;
    double processRate;
    int preparedBlock;
    int renderBlock;
};
} // namespace

TEST (ConvolutionEngine, WithoutAnyResponseNothingIsLoaded)
{
    ta::ConvolutionEngine engine;
    engine.prepare (44100.0, 256);

    const auto signal = noise (2000, 5);
    const auto out = render (engine, signal, 256);
    EXPECT_EQ (engine.getNumLoads(), 0);

    // The convolution's own starting response is a unit impulse: the signal passes unchanged.
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_NEAR (out[i], signal[i], 1.0e-6f);
}

TEST (ConvolutionEngine, ProcessBeforePrepareLeavesTheBlockAlone)
{
    ta::ConvolutionEngine engine;
    const auto signal = noise (300, 9);
    EXPECT_EQ (render (engine, signal, 64), signal);
}

TEST (ConvolutionEngine, OnlyTheLatestPendingResponseIsLoadedOnce)
{
    constexpr double rate = 48000.0;
    ta::ConvolutionEngine engine;
    engine.prepare (rate, 128);

    const auto first = makeResponse (1, 200, 1);
    const auto second = makeResponse (1, 300, 2);
    engine.setImpulseResponse (toFileData (first, rate), false, Trim::yes, Normalise::yes);
    engine.setImpulseResponse (toFileData (second, rate), false, Trim::yes, Normalise::yes);
    EXPECT_EQ (engine.getNumLoads(), 0); // nothing reaches the convolution before the next block

    std::vector<float> silence (128, 0.0f);
    render (engine, silence, 128);
    EXPECT_EQ (engine.getNumLoads(), 1);
    render (engine, silence, 128);
    EXPECT_EQ (engine.getNumLoads(), 1);

    EXPECT_TRUE (waitForResponse (engine, effectiveResponse (second, rate, rate, true), 128));
}

TEST (ConvolutionEngine, ResponseWithoutSampleRateLoadsNothing)
{
    constexpr double rate = 48000.0;
    ta::ConvolutionEngine engine;
    engine.prepare (rate, 64);

    const auto kept = makeResponse (1, 150, 3);
    engine.setImpulseResponse (toFileData (kept, rate), true, Trim::yes, Normalise::yes);
    EXPECT_EQ (engine.getNumLoads(), 1);
    const auto expected = effectiveResponse (kept, rate, rate, true);
    ASSERT_TRUE (waitForResponse (engine, expected, 64));

    engine.setImpulseResponse (toFileData (makeResponse (1, 150, 4), 0.0), false, Trim::yes, Normalise::yes);
    std::vector<float> silence (64, 0.0f);
    render (engine, silence, 64);
    EXPECT_EQ (engine.getNumLoads(), 1);

    // A new preparation has nothing to load either; the convolution keeps the previous response.
    engine.prepare (rate, 64);
    EXPECT_EQ (engine.getNumLoads(), 1);
    EXPECT_TRUE (waitForResponse (engine, expected, 64));
}

TEST (ConvolutionEngine, PreparationLoadsTheStoredResponseAgainForTheNewRate)
{
    const auto ir = makeResponse (1, 400, 6);
    ta::ConvolutionEngine engine;
    engine.prepare (96000.0, 256);
    engine.setImpulseResponse (toFileData (ir, 96000.0), true, Trim::yes, Normalise::yes);
    ASSERT_TRUE (waitForResponse (engine, effectiveResponse (ir, 96000.0, 96000.0, true), 256));

    engine.prepare (48000.0, 256);
    EXPECT_EQ (engine.getNumLoads(), 2);
    EXPECT_TRUE (waitForResponse (engine, effectiveResponse (ir, 96000.0, 48000.0, true), 256));
}

TEST (ConvolutionEngine, TrimAndNormaliseOptionsReachTheConvolution)
{
    constexpr double rate = 44100.0;
    auto ir = makeResponse (1, 120, 8, 0.3f);
    juce::AudioBuffer<float> delayed (1, 130);
    delayed.clear();
    delayed.copyFrom (0, 10, ir, 0, 0, 120); // ten silent samples in front

    ta::ConvolutionEngine engine;
    engine.prepare (rate, 64);

    // Neither trimmed nor normalised: the silent lead stays and the level is the stored one.
    engine.setImpulseResponse (toFileData (delayed, rate), false, Trim::no, Normalise::no);
    EXPECT_TRUE (waitForResponse (engine, effectiveResponse (delayed, rate, rate, false, false), 64));

    // Trimmed and normalised: the lead is gone and the level is the framework's.
    engine.setImpulseResponse (toFileData (delayed, rate), false, Trim::yes, Normalise::yes);
    EXPECT_TRUE (waitForResponse (engine, effectiveResponse (ir, rate, rate, true), 64));
}

TEST (ConvolutionEngine, AFiniteResponseIsNormalisedToTheSameLevelHoweverLoudItCameIn)
{
    // Its energy in float would overflow to infinity and the gain become 0: exact silence.
    const auto base = makeResponse (1, 700, 14);
    const auto largestFloat = (double) std::numeric_limits<float>::max();

    struct Case { double irRate, processRate; };
    for (const Case c : { Case { 48000.0, 48000.0 }, Case { 96000.0, 48000.0 }, Case { 44100.0, 48000.0 } })
        for (const double scale : { 3.0e19, 1.0e30, 0.999 * largestFloat / base.getMagnitude (0, 700) })
        {
            SCOPED_TRACE (juce::String (c.irRate) + " Hz to " + juce::String (c.processRate) + " Hz, scaled by " + juce::String (scale));
            juce::AudioBuffer<float> loud (1, 700);
            for (int i = 0; i < 700; ++i)
                loud.setSample (0, i, (float) ((double) base.getSample (0, i) * scale));

            const auto expected = ta::ConvolutionEngine::effectiveResponse (base, c.irRate, c.processRate, Trim::yes, Normalise::yes);
            const auto actual = ta::ConvolutionEngine::effectiveResponse (loud, c.irRate, c.processRate, Trim::yes, Normalise::yes);
            ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());
            const auto peak = expected.getMagnitude (0, expected.getNumSamples());
            ASSERT_GT (peak, 0.0f);
            for (int i = 0; i < actual.getNumSamples(); ++i)
                ASSERT_NEAR (actual.getSample (0, i), expected.getSample (0, i), peak * 1.0e-5) << "sample " << i;
        }
}

class ConvolutionEngineRender : public ::testing::TestWithParam<EngineCase> {};

TEST_P (ConvolutionEngineRender, OutputIsTheOfflineConvolution)
{
    const auto c = GetParam();
    const auto ir = makeResponse (1, 700, 12);
    ta::ConvolutionEngine engine;
    engine.prepare (c.processRate, c.preparedBlock);
    engine.setImpulseResponse (toFileData (ir, c.irRate), false, Trim::yes, Normalise::yes);

    const auto response = effectiveResponse (ir, c.irRate, c.processRate, true);
    std::vector<float> silence ((size_t) c.preparedBlock, 0.0f);
    render (engine, silence, c.preparedBlock);
    ASSERT_TRUE (waitForResponse (engine, response, c.preparedBlock));

    expectPlainConvolution (engine, ta::test::pluckedString (82.4, c.processRate, 6000), response, c.renderBlock);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, ConvolutionEngineRender,
                          ::testing::Values (EngineCase { 96000.0, 96000.0, 512, 512 },
                                             EngineCase { 96000.0, 96000.0, 512, 1 },
                                             EngineCase { 48000.0, 48000.0, 512, 37 },
                                             EngineCase { 44100.0, 44100.0, 256, 1000 }, // larger than prepared
                                             EngineCase { 96000.0, 48000.0, 128, 128 },
                                             EngineCase { 48000.0, 44100.0, 300, 77 }));

// A response requested while audio runs is built off the audio thread, then faded in: over 50 ms the
// output moves linearly from the old response's convolution to the new one's, which starts from the
// block it was taken with; after that only the new response sounds.
TEST (ConvolutionEngine, NewResponseFadesInOverFiftyMilliseconds)
{
    constexpr double rate = 48000.0;
    constexpr int block = 128;
    const auto first = makeResponse (1, 900, 31);
    const auto second = makeResponse (1, 500, 32, 0.5f);
    const auto firstResponse = effectiveResponse (first, rate, rate, true);
    const auto secondResponse = effectiveResponse (second, rate, rate, true);

    ta::ConvolutionEngine engine;
    engine.prepare (rate, block);
    engine.setImpulseResponse (toFileData (first, rate), true, Trim::yes, Normalise::yes);
    ASSERT_EQ (engine.getCurrentResponseLength(), (int) firstResponse.size());

    const auto signal = noise (48000, 33);
    auto out = signal;
    engine.setImpulseResponse (toFileData (second, rate), false, Trim::yes, Normalise::yes);

    // The block with which the new response took over (its length shows after that block).
    int takeover = -1;
    for (int start = 0; start + block <= (int) out.size(); start += block)
    {
        float* channel = out.data() + start;
        engine.process (juce::dsp::AudioBlock<float> (&channel, 1, (size_t) block));
        if (takeover < 0 && engine.getCurrentResponseLength() == (int) secondResponse.size())
            takeover = start;
        if (takeover < 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    const auto fadeLength = (int) (rate * ta::ConvolutionEngine::fadeSeconds);
    ASSERT_GE (takeover, 0) << "the new response never arrived";
    ASSERT_LT (takeover + fadeLength + 1000, (int) out.size()) << "the new response arrived too late to see its fade";

    const auto before = convolve (signal, firstResponse);
    const std::vector<float> fromTakeover (signal.begin() + takeover, signal.end());
    const auto after = convolve (fromTakeover, secondResponse);
    const auto scale = std::max (maxAbs (before), maxAbs (after));
    // The fade's weight steps in float, so it drifts by up to about 1e-4 over the fade.
    const auto convolutionTolerance = 2.0e-5 * scale, fadeTolerance = 1.0e-4 * scale;

    for (int i = 0; i < (int) out.size(); ++i)
    {
        double expected = before[(size_t) i];
        auto tolerance = convolutionTolerance;
        if (i >= takeover)
        {
            // The old response's weight falls from 1 by one step per sample and reaches 0 after the fade.
            const auto k = i - takeover + 1;
            const auto oldWeight = k >= fadeLength ? 0.0 : 1.0 - (double) k / (double) fadeLength;
            expected = oldWeight * before[(size_t) i] + (1.0 - oldWeight) * after[(size_t) (i - takeover)];
            if (oldWeight > 0.0)
                tolerance = fadeTolerance;
        }
        ASSERT_NEAR (out[(size_t) i], expected, tolerance) << "sample " << i << " (takeover at " << takeover << ")";
    }
}

// A response as long as a real cabinet's spans dozens of partitions; their sum is still the plain
// convolution, whatever the host's block sizes, from the first sample on.
class ConvolutionEngineLongResponse : public ::testing::TestWithParam<EngineCase> {};

TEST_P (ConvolutionEngineLongResponse, OutputIsTheOfflineConvolution)
{
    const auto c = GetParam();
    const auto ir = makeResponse (1, 9000, 41, 0.5f);
    ta::ConvolutionEngine engine;
    engine.prepare (c.processRate, c.preparedBlock);
    engine.setImpulseResponse (toFileData (ir, c.irRate), true, Trim::yes, Normalise::yes);
    const auto response = effectiveResponse (ir, c.irRate, c.processRate, true);
    ASSERT_EQ (engine.getCurrentResponseLength(), (int) response.size());

    expectPlainConvolution (engine, ta::test::pluckedString (110.0, c.processRate, 20000), response, c.renderBlock);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, ConvolutionEngineLongResponse,
                          ::testing::Values (EngineCase { 48000.0, 48000.0, 128, 128 },
                                             EngineCase { 48000.0, 48000.0, 64, 1 },
                                             EngineCase { 48000.0, 48000.0, 128, 37 },
                                             EngineCase { 48000.0, 48000.0, 512, 512 },
                                             EngineCase { 44100.0, 44100.0, 256, 1000 }, // larger than prepared
                                             EngineCase { 48000.0, 48000.0, 300, 77 },
                                             // prepared for long blocks: partitions stay short
                                             EngineCase { 48000.0, 48000.0, 4096, 128 },
                                             EngineCase { 48000.0, 48000.0, 4096, 4096 },
                                             EngineCase { 44100.0, 44100.0, 2048, 1500 }));
