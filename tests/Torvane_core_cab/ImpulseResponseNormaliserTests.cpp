/*
 * Checks the impulse-response normaliser and its side-chain EQ against independent
 * double-precision references. Cookbook shelving biquads rebuild the measuring weighting, and
 * plain and weighted energy helpers give the expected gain: a rate factor times 0.125 over the
 * square root of the louder channel's energy. Parameterised cases cover several rates (including
 * 0), mono and stereo, and weighted and unweighted measurement. Single tests cover weighting by
 * tone frequency, inputs at extreme levels, quiet, silent and channel-less responses, a
 * preparation that does not match the response, and the EQ's defaults and its designs for
 * out-of-range settings.
 */
#include <gtest/gtest.h>
#include <Torvane_core/Torvane_core.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
// Independent double-precision biquads after the audio-EQ cookbook, with the framework's
// Q convention for shelves (beta = sin(w) * sqrt(A) / Q).
struct Biquad
{
    // Coefficients arrive already divided by a0, so the denominator's leading term is 1; z1 and z2
    // are the two delay states of a transposed direct form II and start at zero.
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;

    // Transposed direct form II: the output uses only the old z1, then z1 is rebuilt from the old
    // z2 before z2 is overwritten, so swapping the two updates would lose a sample of history.
    double process (double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    // Substitutes z^-1 = e^(-jw) into the transfer function; at w = 0 this reduces to (b0 + b1 +
    // b2) / (1 + a1 + a2), the DC gain.
    double magnitudeAt (double frequency, double sampleRate) const
    {
        const auto w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
        const std::complex<double> z1c = std::polar (1.0, -w), z2c = std::polar (1.0, -2.0 * w);
        return std::abs ((b0 + b1 * z1c + b2 * z2c) / (1.0 + a1 * z1c + a2 * z2c));
    }
};

Biquad shelf (bool low, double sampleRate, double frequency, double q, double gain)
{
    // gain is a linear amplitude and A its square root, so a +3 dB shelf (gain 10^0.15) uses A =
    // 10^0.075.
    const double A = std::sqrt (gain), w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    const double c = std::cos (w), beta = std::sin (w) * std::sqrt (A) / q;
    double b0, b1, b2, a0, a1, a2;

    if (low)
    {
        b0 = A * ((A + 1) - (A - 1) * c + beta);
        b1 = 2 * A * ((A - 1) - (A + 1) * c);
        b2 = A * ((A + 1) - (A - 1) * c - beta);
        a0 = (A + 1) + (A - 1) * c + beta;
        a1 = -2 * ((A - 1) + (A + 1) * c);
        a2 = (A + 1) + (A - 1) * c - beta;
    }
    else
    {
        b0 = A * ((A + 1) + (A - 1) * c + beta);
        b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b2 = A * ((A + 1) + (A - 1) * c - beta);
        a0 = (A + 1) - (A - 1) * c + beta;
        a1 = 2 * ((A - 1) - (A + 1) * c);
        a2 = (A + 1) - (A - 1) * c - beta;
    }

    // Dividing by a0 gives the normalised form that Biquad::process and magnitudeAt assume.
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

// The weighting the normaliser measures with: +3 dB low shelf, then -3 dB high shelf, both 800 Hz, Q 0.4.
double weightedEnergy (const juce::AudioBuffer<float>& ir, double sampleRate)
{
    double energy = 0.0;

    for (int ch = 0; ch < ir.getNumChannels(); ++ch)
    {
        // Both filters are rebuilt for each channel, so no filter state carries from one channel
        // into the next.
        auto low = shelf (true, sampleRate, 800.0, 0.4, std::pow (10.0, 0.15));
        auto high = shelf (false, sampleRate, 800.0, 0.4, std::pow (10.0, -0.15));
        double sum = 0.0;

        for (int i = 0; i < ir.getNumSamples(); ++i)
        {
            // Low shelf first, then high shelf, the same order the normaliser's weighting is
            // described with above.
            const auto y = high.process (low.process (ir.getSample (ch, i)));
            sum += y * y;
        }

        // The level follows the louder channel, not the sum; LouderChannelSetsTheLevel relies on
        // this.
        energy = std::max (energy, sum);
    }

    return energy;
}

double plainEnergy (const juce::AudioBuffer<float>& ir)
{
    double energy = 0.0;

    for (int ch = 0; ch < ir.getNumChannels(); ++ch)
    {
        double sum = 0.0;
        for (int i = 0; i < ir.getNumSamples(); ++i)
            sum += (double) ir.getSample (ch, i) * ir.getSample (ch, i);
        energy = std::max (energy, sum);
    }

    return energy;
}

// A decaying noise burst, roughly what a cabinet response looks like.
juce::AudioBuffer<float> makeDecayingNoise (int numChannels, int numSamples, float amplitude, unsigned seed)
{
    juce::AudioBuffer<float> ir (numChannels, numSamples);
    juce::Random rng ((juce::int64) seed);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            ir.setSample (ch, i, amplitude * (rng.nextFloat() * 2.0f - 1.0f) * std::exp (-6.0f * (float) i / (float) numSamples));

    return ir;
}

double rateFactorFor (double sampleRate)
{
    // Scales the target by the square root of 96 kHz over the rate: 1 at 96 kHz, sqrt(2) ≈ 1.414
    // at 48 kHz, and 1 when the rate is 0 or negative.
    return sampleRate > 0.0 ? 1.0 / std::sqrt (sampleRate / 96000.0) : 1.0;
}
} // namespace

struct NormaliserCase
{
    double sampleRate;
    int numChannels;
    int numSamples;
};

class NormaliserLevel : public ::testing::TestWithParam<NormaliserCase> {};

TEST_P (NormaliserLevel, WeightedEnergyReachesTargetCorrectedForRate)
{
    const auto c = GetParam();
    auto ir = makeDecayingNoise (c.numChannels, c.numSamples, 0.7f, 7);
    const auto original = ir;

    ta::ImpulseResponseNormaliser normaliser;
    normaliser.prepare ({ c.sampleRate, (juce::uint32) c.numSamples, (juce::uint32) c.numChannels });
    const auto gain = normaliser.normaliseImpulseResponse (ir, c.sampleRate, true);

    // The weighting is designed at the response's own rate; 0 designs at the normaliser's fallback.
    const auto designRate = c.sampleRate > 0.0 ? c.sampleRate : 48000.0;
    // Example at 96 kHz: the rate factor is 1, so the gain is 0.125 divided by the root of the
    // weighted energy.
    const auto expected = rateFactorFor (c.sampleRate) * 0.125 / std::sqrt (weightedEnergy (original, designRate));
    EXPECT_NEAR (gain, expected, expected * 1.0e-3);

    // Samples every 97th position in each channel; each must equal the original times the returned
    // gain to float precision.
    for (int ch = 0; ch < c.numChannels; ++ch)
        for (int i = 0; i < c.numSamples; i += 97)
            EXPECT_FLOAT_EQ (ir.getSample (ch, i), original.getSample (ch, i) * gain);
}

TEST_P (NormaliserLevel, UnweightedEnergyReachesTargetCorrectedForRate)
{
    const auto c = GetParam();
    auto ir = makeDecayingNoise (c.numChannels, c.numSamples, 0.3f, 11);
    const auto energyBefore = plainEnergy (ir);

    ta::ImpulseResponseNormaliser normaliser;
    normaliser.prepare ({ c.sampleRate, (juce::uint32) c.numSamples, (juce::uint32) c.numChannels });
    const auto gain = normaliser.normaliseImpulseResponse (ir, c.sampleRate, false);

    const auto rateFactor = rateFactorFor (c.sampleRate);
    EXPECT_NEAR (gain, rateFactor * 0.125 / std::sqrt (energyBefore), gain * 1.0e-4);
    // At 96 kHz the root sum of squares is exactly the 0.125 target.
    EXPECT_NEAR (std::sqrt (plainEnergy (ir)), 0.125 * rateFactor, 0.125 * rateFactor * 1.0e-4);
}

// The 0 Hz case exercises the fallback design rate together with a rate factor of 1.
INSTANTIATE_TEST_SUITE_P (Rates, NormaliserLevel,
                          ::testing::Values (NormaliserCase { 96000.0, 1, 4000 },
                                             NormaliserCase { 48000.0, 1, 2000 },
                                             NormaliserCase { 44100.0, 2, 1837 },
                                             NormaliserCase { 192000.0, 2, 9000 },
                                             NormaliserCase { 0.0, 1, 500 }));

TEST (ImpulseResponseNormaliser, LowFrequenciesWeighSixDecibelsMoreThanHighOnes)
{
    constexpr double rate = 96000.0;
    constexpr int n = 48000;

    // Builds half a second of a 0.5-amplitude sine and returns the weighted gain relative to the
    // unweighted one, in dB, so only the weighting's effect remains.
    const auto gainForTone = [] (double frequency)
    {
        juce::AudioBuffer<float> ir (1, n);
        for (int i = 0; i < n; ++i)
            ir.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate));

        // Unweighted target gain at 96 kHz, where the rate factor is 1.
        const auto unweighted = 0.125 / std::sqrt (plainEnergy (ir));
        ta::ImpulseResponseNormaliser normaliser;
        normaliser.prepare ({ rate, (juce::uint32) n, 1 });
        return juce::Decibels::gainToDecibels (normaliser.normaliseImpulseResponse (ir, rate, true) / unweighted);
    };

    // Far below the shelves the +3 dB low shelf counts, far above the -3 dB high shelf.
    EXPECT_NEAR (gainForTone (30.0), -3.0, 0.1);
    // At 30 Hz the extra measured energy gives -3 dB of gain; at 20 kHz the reduced energy gives
    // +3 dB, a 6 dB spread in all.
    EXPECT_NEAR (gainForTone (20000.0), 3.0, 0.1);
}

TEST (ImpulseResponseNormaliser, AFiniteResponseReachesTheTargetHoweverLoudItCameIn)
{
    // A float file may store a response at any finite level; its energy then lies far beyond the
    // float range, and the gain it needs far below the smallest normal float.
    const auto base = makeDecayingNoise (2, 1500, 0.7f, 5);
    // The largest scale is chosen from this peak so that the scaled samples stay just below the
    // largest float.
    const auto basePeak = (double) base.getMagnitude (0, base.getNumSamples());
    const double largestFloat = std::numeric_limits<float>::max();

    for (const bool weighted : { true, false })
        for (const double scale : { 1.0e18, 3.0e19, 1.0e30, 0.999 * largestFloat / basePeak })
        {
            SCOPED_TRACE (juce::String (weighted ? "weighted, " : "unweighted, ") + juce::String (scale));
            auto reference = base;
            ta::ImpulseResponseNormaliser normaliser;
            normaliser.prepare ({ 48000.0, 1500, 2 });
            // The same response at its stored level gives the gain and samples that every scaled
            // copy must reproduce.
            const auto referenceGain = normaliser.normaliseImpulseResponse (reference, 48000.0, weighted);

            juce::AudioBuffer<float> loud (2, 1500);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 1500; ++i)
                    loud.setSample (ch, i, (float) ((double) base.getSample (ch, i) * scale));

            // Prepared again before the second response, as each normalisation in the tests above
            // is.
            normaliser.prepare ({ 48000.0, 1500, 2 });
            const auto gain = normaliser.normaliseImpulseResponse (loud, 48000.0, weighted);
            // The near-maximum scale is above 1e35 for any peak up to 0.7, so that case is checked
            // only through its normalised samples.
            if (scale < 1.0e35)
                EXPECT_NEAR ((double) gain * scale, referenceGain, referenceGain * 1.0e-5);

            // The tolerance is relative to the normalised reference's peak, so both channels must
            // land on the same level.
            const auto peak = reference.getMagnitude (0, 1500);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 1500; ++i)
                    ASSERT_NEAR (loud.getSample (ch, i), reference.getSample (ch, i), peak * 1.0e-5) << "ch " << ch << " i " << i;
        }
}

TEST (ImpulseResponseNormaliser, QuietResponseIsOnlyScaledByTheRateFactor)
{
    for (const auto rate : { 48000.0, 96000.0, 0.0 })
    {
        juce::AudioBuffer<float> ir (1, 100);
        ir.clear();
        ir.setSample (0, 3, 5.0e-5f); // energy 2.5e-9, below the 1e-8 floor

        ta::ImpulseResponseNormaliser normaliser;
        normaliser.prepare ({ rate, 100, 1 });
        const auto gain = normaliser.normaliseImpulseResponse (ir, rate, true);

        // Below the energy floor no level is applied: the gain is the rate factor alone, sqrt(2)
        // at 48 kHz and 1 at 96 kHz and at 0.
        EXPECT_FLOAT_EQ (gain, (float) rateFactorFor (rate));
        EXPECT_FLOAT_EQ (ir.getSample (0, 3), 5.0e-5f * (float) rateFactorFor (rate));
    }
}

TEST (ImpulseResponseNormaliser, SilentResponseStaysSilent)
{
    juce::AudioBuffer<float> ir (2, 1);
    ir.clear();

    ta::ImpulseResponseNormaliser normaliser;
    normaliser.prepare ({ 96000.0, 1, 2 });
    // An all-zero response comes back with gain 1 and stays zero; at 96 kHz the rate factor is
    // also 1.
    EXPECT_FLOAT_EQ (normaliser.normaliseImpulseResponse (ir, 96000.0, true), 1.0f);
    EXPECT_EQ (ir.getSample (0, 0), 0.0f);
    EXPECT_EQ (ir.getSample (1, 0), 0.0f);
}

TEST (ImpulseResponseNormaliser, ResponseWithoutChannelsReturnsTheRateFactor)
{
    juce::AudioBuffer<float> ir;
    ta::ImpulseResponseNormaliser normaliser;
    normaliser.prepare ({ 48000.0, 0, 0 });
    // With no channels and no samples the result is still the rate factor for 48 kHz, sqrt(2).
    EXPECT_FLOAT_EQ (normaliser.normaliseImpulseResponse (ir, 48000.0, true), (float) std::sqrt (2.0));
}

TEST (ImpulseResponseNormaliser, LouderChannelSetsTheLevel)
{
    juce::AudioBuffer<float> ir (2, 1000);
    ir.clear();
    ir.setSample (0, 10, 0.2f);
    ir.setSample (1, 20, 0.4f);

    ta::ImpulseResponseNormaliser normaliser;
    normaliser.prepare ({ 96000.0, 1000, 2 });
    // Channel 1 has energy 0.16 against 0.04, so the gain is 0.125 / 0.4 = 0.3125 and its 0.4 peak
    // becomes 0.125.
    EXPECT_NEAR (normaliser.normaliseImpulseResponse (ir, 96000.0, false), 0.125 / 0.4, 1.0e-6);
    EXPECT_NEAR (ir.getSample (1, 20), 0.125f, 1.0e-6f);
}

TEST (ImpulseResponseNormaliser, WorksWithoutAMatchingPreparation)
{
    // A caller that prepared for fewer channels still gets a finite, weighted result.
    auto ir = makeDecayingNoise (2, 512, 0.5f, 3);
    ta::ImpulseResponseNormaliser normaliser;
    // Prepared for one channel and 16 samples, then given two channels of 512.
    normaliser.prepare ({ 96000.0, 16, 1 });
    const auto gain = normaliser.normaliseImpulseResponse (ir, 96000.0, true);
    EXPECT_TRUE (std::isfinite (gain));
    EXPECT_GT (gain, 0.0f);
}

TEST (SideChainEQ, DefaultsMatchTheirFormulas)
{
    ta::SideChainEQ eq;
    EXPECT_EQ (eq.sampleRate, 48000.0);
    // The EQ's default shelf gains are the inverse of the measuring weighting above: -3 dB low and
    // +3 dB high.
    EXPECT_FLOAT_EQ (eq.lowShelfGain, (float) std::pow (10.0, -0.15));
    EXPECT_FLOAT_EQ (eq.highShelfGain, (float) std::pow (10.0, 0.15));

    for (const auto f : { 30.0, 800.0, 5000.0 })
    {
        // The reference low shelf at 800 Hz, Q 0.4 and -3 dB, compared at 30, 800 and 5000 Hz
        // within 1e-4.
        const auto expected = shelf (true, 48000.0, 800.0, 0.4, std::pow (10.0, -0.15)).magnitudeAt (f, 48000.0);
        EXPECT_NEAR (eq.get<ta::SideChainEQ::lowShelfStage>().state->getMagnitudeForFrequency (f, 48000.0), expected, 1.0e-4);
    }
}

TEST (SideChainEQ, DesignsFiniteFiltersForRatesAndFrequenciesOutOfRange)
{
    for (const auto rate : { 0.0, 1000.0, 8000.0, 44100.0 })
    {
        ta::SideChainEQ eq;
        // Rate 0, a 30 kHz low-pass above every tested Nyquist frequency, and a 0 Hz high-pass,
        // then a redesign.
        eq.sampleRate = rate;
        eq.lowPassFrequency = 30000.0f;
        eq.highPassFrequency = 0.0f;
        eq.updateParameters();

        const auto checkFinite = [] (const auto& coefficients)
        {
            for (auto c : coefficients.coefficients)
                EXPECT_TRUE (std::isfinite (c));
        };
        // Every coefficient of stages 0 to 4 must be finite for each rate.
        checkFinite (*eq.get<0>().state);
        checkFinite (*eq.get<1>().state);
        checkFinite (*eq.get<2>().state);
        checkFinite (*eq.get<3>().state);
        checkFinite (*eq.get<4>().state);
    }
}
