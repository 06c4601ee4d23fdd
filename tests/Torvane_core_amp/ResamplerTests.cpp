#include <Torvane_core/Torvane_core.h>
#include <gtest/gtest.h>

#include "TestSignals.h"

namespace
{
using Resampler = TarvikAudio::AudioResampler<8, 32, 8, false>;
constexpr double modelRate = 96000.0;

// History of the model-side buffer: four taps' worth of model samples per host sample, plus slack.
int modelHistoryFor (double hostRate) { return (int) (modelRate / (int) hostRate * 8 * 0.5) + 10; }

// Conversion delay in host samples, before the anti-aliasing filter's own phase delay.
double interpolationDelayFor (double hostRate) { return (modelHistoryFor (hostRate) - 4) * (int) hostRate / modelRate; }

// Phase delay (in host samples) of the 8th-order Butterworth that the resampler runs,
// evaluated from JUCE's own design of the documented filter.
double filterPhaseDelayHostSamples (double hostRate, double frequency)
{
    if ((int) hostRate == (int) modelRate)
        return 0.0;

    const float cutoff = (float) std::min ((int) hostRate, 44100) * 0.49f;
    auto sections = juce::dsp::FilterDesign<float>::designIIRLowpassHighOrderButterworthMethod (cutoff, modelRate, 8);

    // Above the model rate the cascade runs at the host rate (with the same coefficients).
    const double filterRate = hostRate > modelRate ? hostRate : modelRate;
    double phase = 0.0;
    for (auto* s : sections)
        phase += s->getPhaseForFrequency (frequency, filterRate);

    // Unwrap: the phase of a low-pass at these frequencies is small and negative per section.
    const double delayFilterSamples = -phase / (juce::MathConstants<double>::twoPi * frequency / filterRate);
    return delayFilterSamples * hostRate / filterRate;
}

double filterMagnitude (double hostRate, double frequency)
{
    if ((int) hostRate == (int) modelRate)
        return 1.0;
    const float cutoff = (float) std::min ((int) hostRate, 44100) * 0.49f;
    auto sections = juce::dsp::FilterDesign<float>::designIIRLowpassHighOrderButterworthMethod (cutoff, modelRate, 8);
    const double filterRate = hostRate > modelRate ? hostRate : modelRate;
    double mag = 1.0;
    for (auto* s : sections)
        mag *= s->getMagnitudeForFrequency (frequency, filterRate);
    return mag;
}

// Streams a signal through up- and down-conversion (nothing done at the model rate).
std::vector<float> roundTrip (Resampler& r, const std::vector<float>& input, int blockSize, int numChannels = 2,
                              std::vector<int>* modelCounts = nullptr)
{
    std::vector<float> output (input.size());
    juce::AudioBuffer<float> buffer (numChannels, blockSize);

    for (size_t pos = 0; pos < input.size(); pos += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, input.size() - pos);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, input[pos + (size_t) i] * (ch == 0 ? 1.0f : -1.0f));

        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) n);
        auto model = r.processSamplesUp (block);
        if (modelCounts != nullptr)
            modelCounts->push_back ((int) model.getNumSamples());
        r.processSamplesDown (block);

        for (int i = 0; i < n; ++i)
        {
            output[pos + (size_t) i] = buffer.getSample (0, i);
            if (numChannels > 1)
            {
                EXPECT_EQ (buffer.getSample (1, i), -buffer.getSample (0, i));
            }
        }
    }
    return output;
}

// Least-squares fit of a sine of known frequency: returns (amplitude, delay in samples).
std::pair<double, double> fitSine (const std::vector<float>& y, double frequency, double rate, int from)
{
    const double w = juce::MathConstants<double>::twoPi * frequency / rate;
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (size_t t = (size_t) from; t < y.size(); ++t)
    {
        const double s = std::sin (w * (double) t), c = std::cos (w * (double) t);
        ss += s * s; sc += s * c; cc += c * c; ys += y[t] * s; yc += y[t] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det; // coefficient of sin
    const double b = (yc * ss - ys * sc) / det; // coefficient of cos
    // a sin(wt) + b cos(wt) = A sin(w(t - D))
    const double amplitude = std::sqrt (a * a + b * b);
    double delay = -std::atan2 (b, a) / w;
    return { amplitude, delay };
}
} // namespace

TEST (AudioResampler, InterpolationTablePassesDcAndHasUnitCentreTap)
{
    const auto table = TarvikAudio::calcSincInterpolatorCoefs<8, 32>();
    ASSERT_EQ (table.size(), (size_t) 33 * 8);

    for (int r = 0; r <= 32; ++r)
    {
        double sum = 0.0;
        for (int k = 0; k < 8; ++k)
        {
            const float v = table[(size_t) (r * 8 + k)];
            EXPECT_NE (std::fpclassify (v), FP_SUBNORMAL);
            sum += v;
        }
        EXPECT_NEAR (sum, 1.0, 1.0e-6) << "row " << r;
    }

    EXPECT_NEAR (table[3], 1.0f, 1.0e-6f);
    EXPECT_NEAR (table[32 * 8 + 4], 1.0f, 1.0e-6f);

    // The last row is the first moved one tap to the right.
    EXPECT_EQ (table[32 * 8], 0.0f);
    for (int k = 1; k < 8; ++k)
        EXPECT_EQ (table[(size_t) (32 * 8 + k)], table[(size_t) (k - 1)]);

    // Halfway row: symmetric taps around the half-sample position.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (table[(size_t) (16 * 8 + k)], table[(size_t) (16 * 8 + 7 - k)], 1.0e-6f);
}

TEST (AudioResampler, MaximumModelBlockIsCeilingOfTheRatio)
{
    struct Case { int block; double host; int expected; };
    const Case cases[] = {
        { 512, 48000.0, 1024 }, { 512, 44100.0, 1115 }, { 1, 44100.0, 3 }, { 37, 88200.0, 41 },
        { 512, 192000.0, 256 }, { 512, 96000.0, 512 },
        // Beyond the 32-bit product: computed in 64 bits.
        { 30000, 44100.0, 65307 },
    };
    for (const auto& c : cases)
    {
        Resampler r;
        EXPECT_EQ (r.prepareToPlay (c.block, c.host, modelRate, 2), c.expected) << c.block << " @ " << c.host;
    }
}

TEST (AudioResampler, HistoriesAndFilterDesignFollowTheRates)
{
    struct Case { double host; int history; };
    const Case cases[] = { { 44100.0, 18 }, { 48000.0, 18 }, { 88200.0, 14 }, { 176400.0, 12 }, { 192000.0, 12 }, { 32000.0, 22 } };
    for (const auto& c : cases)
    {
        Resampler r;
        r.prepareToPlay (512, c.host, modelRate, 2);
        EXPECT_EQ (r.getModelBuffer().history, c.history) << c.host;
        EXPECT_EQ (r.getInputBuffer().history, 8);
        EXPECT_EQ (r.getInputBuffer().writeIndex, 8);
        EXPECT_EQ (r.getInputBuffer().start, -8);
        EXPECT_EQ (r.getModelBuffer().start, -(juce::int64) c.history);

        // Every rate of 44.1 kHz and above gets the same cut-off: 3 dB down there, at the model rate.
        const double cutoff = std::min (c.host, 44100.0) * 0.49;
        double mag = 1.0;
        for (auto* s : r.getAntiAliasingFilter().getCoefficients())
            mag *= s->getMagnitudeForFrequency (cutoff, modelRate);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (mag), -3.01, 0.05) << c.host;
        EXPECT_EQ (r.getAntiAliasingFilter().getCoefficients().size(), 4);
    }
}

TEST (AudioResampler, PassesThroughUntouchedAtTheModelRate)
{
    for (int blockSize : { 1, 37, 512 })
    {
        Resampler r;
        r.prepareToPlay (512, 96000.0, modelRate, 2);
        const auto input = ta::test::pluckedString (110.0, 96000.0, 4000);
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (size_t pos = 0; pos + (size_t) blockSize <= input.size(); pos += (size_t) blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, input[pos + (size_t) i]);

            juce::dsp::AudioBlock<float> block (buffer);
            auto model = r.processSamplesUp (block);
            EXPECT_EQ (model.getChannelPointer (0), buffer.getWritePointer (0));
            EXPECT_EQ ((int) model.getNumSamples(), blockSize);
            r.processSamplesDown (block);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), input[pos + (size_t) i]);
        }
    }
}

TEST (AudioResampler, BlockCountsAt48kAnd441k)
{
    {
        Resampler r;
        r.prepareToPlay (512, 48000.0, modelRate, 2);
        std::vector<int> counts;
        roundTrip (r, std::vector<float> (512 * 20, 0.1f), 512, 2, &counts);
        EXPECT_EQ (counts.front(), 1016);
        for (size_t b = 1; b < counts.size(); ++b)
            EXPECT_EQ (counts[b], 1024) << b;
    }
    {
        Resampler r;
        r.prepareToPlay (512, 44100.0, modelRate, 2);
        std::vector<int> counts;
        roundTrip (r, std::vector<float> (512 * 200, 0.1f), 512, 2, &counts);
        EXPECT_EQ (counts.front(), 1106);
        for (size_t b = 1; b < counts.size(); ++b)
            EXPECT_TRUE (counts[b] == 1114 || counts[b] == 1115) << b << ": " << counts[b];
    }
}

// After N host samples, exactly the model samples whose input position lies four samples
// before the newest input exist: ceil((N - 4) * model / host).
class ResamplerRates : public ::testing::TestWithParam<std::tuple<double, int>> {};

TEST_P (ResamplerRates, CumulativeModelCountsComeFromAbsolutePositions)
{
    const auto [host, blockSize] = GetParam();
    if ((int) host == (int) modelRate)
        GTEST_SKIP() << "pass-through";

    Resampler r;
    r.prepareToPlay (blockSize, host, modelRate, 2);
    const int total = (int) host * 2 + 123;
    std::vector<int> counts;
    roundTrip (r, std::vector<float> ((size_t) total, 0.0f), blockSize, 2, &counts);

    juce::int64 produced = 0, pushed = 0;
    for (auto c : counts)
    {
        EXPECT_LE (c, r.getMaximumModelBlock());
        produced += c;
        pushed = std::min<juce::int64> (pushed + blockSize, (juce::int64) total);
        const juce::int64 expected = pushed > 4 ? ((pushed - 4) * (juce::int64) modelRate + (juce::int64) host - 1) / (juce::int64) host : 0;
        ASSERT_EQ (produced, expected) << "after " << pushed << " input samples";
    }

    // Whole seconds are folded out of the counters, so positions keep their resolution.
    EXPECT_LT (std::abs (r.getModelBuffer().start), (juce::int64) modelRate);
    EXPECT_LT (std::abs (r.getInputBuffer().start), (juce::int64) host + blockSize + 8);
}

TEST_P (ResamplerRates, SineRoundTripHasUnitGainAndTheDocumentedDelay)
{
    const auto [host, blockSize] = GetParam();
    const double frequency = 1000.0;
    const int numSamples = (int) host / 4;

    Resampler r;
    r.prepareToPlay (blockSize, host, modelRate, 2);
    const auto out = roundTrip (r, ta::test::sineVector (frequency, host, numSamples, 0.5f), blockSize);

    const auto [amplitude, delay] = fitSine (out, frequency, host, numSamples / 2);
    const double expectedDelay = (int) host == (int) modelRate ? 0.0 : interpolationDelayFor (host) + filterPhaseDelayHostSamples (host, frequency);

    EXPECT_NEAR (amplitude, 0.5 * filterMagnitude (host, frequency), 0.5 * 0.002) << host;
    EXPECT_NEAR (delay, expectedDelay, 0.02) << host;

    // Conversion delay of 7 host samples at 48 kHz, as documented.
    if ((int) host == 48000)
    {
        EXPECT_DOUBLE_EQ (interpolationDelayFor (host), 7.0);
    }
}

TEST_P (ResamplerRates, OutputStartsWithSilenceForTheConversionDelay)
{
    const auto [host, blockSize] = GetParam();
    if ((int) host == (int) modelRate)
        GTEST_SKIP() << "no delay at the model rate";

    Resampler r;
    r.prepareToPlay (blockSize, host, modelRate, 2);
    const auto out = roundTrip (r, std::vector<float> (2048, 0.5f), blockSize);

    // Output t reads model positions up to t * model/host - (history - 4) + 4; before 0 only pre-roll zeros exist.
    const double e = modelRate / (int) host;
    const double silentUntil = (modelHistoryFor (host) - 4 - 4) / e;
    for (int t = 0; t < (int) std::ceil (silentUntil); ++t)
        EXPECT_EQ (out[(size_t) t], 0.0f) << t;
    EXPECT_NE (out[out.size() - 1], 0.0f);
}

TEST_P (ResamplerRates, BlockSizeDoesNotChangeTheResult)
{
    const auto [host, blockSize] = GetParam();
    const auto input = ta::test::pluckedString (196.0, host, 6000);

    Resampler big;
    big.prepareToPlay (512, host, modelRate, 2);
    const auto reference = roundTrip (big, input, 512);

    Resampler r;
    r.prepareToPlay (blockSize, host, modelRate, 2);
    const auto out = roundTrip (r, input, blockSize);

    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR (out[i], reference[i], 2.0e-5f) << i;
}

INSTANTIATE_TEST_SUITE_P (HostRatesAndBlocks, ResamplerRates,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 88200.0, 96000.0, 192000.0),
                                              ::testing::Values (1, 37, 512)));

TEST (AudioResampler, RoundTripMagnitudeIsFlatTo18kHzAt48k)
{
    // The short interpolator and the 8th-order low-pass at 21.6 kHz start to bite only near the top.
    struct Case { double frequency, toleranceDb; };
    const Case cases[] = { { 50.0, 0.05 }, { 1000.0, 0.05 }, { 5000.0, 0.1 }, { 10000.0, 0.1 },
                           { 15000.0, 0.2 }, { 18000.0, 1.0 } };
    for (const auto& c : cases)
    {
        Resampler r;
        r.prepareToPlay (512, 48000.0, modelRate, 2);
        const auto out = roundTrip (r, ta::test::sineVector (c.frequency, 48000.0, 48000, 0.5f), 512);
        const auto [amplitude, delay] = fitSine (out, c.frequency, 48000.0, 24000);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (amplitude / 0.5), 0.0, c.toleranceDb) << c.frequency << " Hz";
    }
}

TEST (AudioResampler, MonoBlockUsesChannelZeroOnly)
{
    Resampler stereo, mono;
    stereo.prepareToPlay (64, 44100.0, modelRate, 2);
    mono.prepareToPlay (64, 44100.0, modelRate, 2);
    const auto input = ta::test::pluckedString (220.0, 44100.0, 2000);
    const auto a = roundTrip (stereo, input, 64, 2);
    const auto b = roundTrip (mono, input, 64, 1);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]);
}

// The cascade runs its sections sample by sample through all of them; its output must stay the
// framework's section-by-section filtering bit for bit (odd orders bring a first-order section),
// block after block, on each channel separately.
TEST (AntiAliasingFilter, MatchesTheFrameworksCascadeBitForBit)
{
    struct Case
    {
        int order;
        float cutoff;
        double rate;
        int blockSize;
    };
    const Case cases[] = { { 8, 21609.0f, 96000.0, 128 }, { 8, 21609.0f, 96000.0, 1 }, { 8, 11760.0f, 48000.0, 37 },
                           { 5, 21609.0f, 96000.0, 64 },  { 1, 5000.0f, 48000.0, 17 },   { 16, 21609.0f, 96000.0, 100 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "order " << c.order << ", block " << c.blockSize);

        TarvikAudio::AntiAliasingFilter<false> cascade;
        cascade.prepare (c.cutoff, c.rate, c.order, 2);

        const auto design = juce::dsp::FilterDesign<float>::designIIRLowpassHighOrderButterworthMethod (c.cutoff, c.rate, c.order);
        std::vector<juce::dsp::IIR::Filter<float>> reference[2];
        for (auto& channel : reference)
            for (auto* coefficients : design)
                channel.emplace_back (juce::dsp::IIR::Coefficients<float>::Ptr (coefficients));

        // A loud plucked note, then a long silence: the state decays into the denormal range and
        // must be flushed exactly as the framework flushes it.
        auto signal = ta::test::pluckedString (330.0, c.rate, 6000, 0.9f);
        signal.resize (signal.size() + 30000, 0.0f);
        std::vector<float> ours[2] = { signal, signal }, theirs[2] = { signal, signal };
        for (auto& v : ours[1])
            v *= -0.5f;
        theirs[1] = ours[1];

        for (size_t start = 0; start < signal.size(); start += (size_t) c.blockSize)
        {
            const auto n = (int) std::min ((size_t) c.blockSize, signal.size() - start);
            for (int ch = 0; ch < 2; ++ch)
            {
                cascade.process (ch, ours[ch].data() + start, n);

                float* data[] = { theirs[ch].data() + start };
                juce::dsp::AudioBlock<float> block (data, 1, (size_t) n);
                for (auto& section : reference[ch])
                {
                    section.process (juce::dsp::ProcessContextReplacing<float> (block));
                    section.snapToZero();
                }
            }
        }

        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < signal.size(); ++i)
                ASSERT_EQ (ours[ch][i], theirs[ch][i]) << "channel " << ch << ", sample " << i;
    }
}
