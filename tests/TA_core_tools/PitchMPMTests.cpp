#include <gtest/gtest.h>
#include <TorvaneProcessor.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int windowSize = 2048;
constexpr float detectorRate = 22050.0f; // a 44.1 kHz host, decimated by two

std::vector<float> harmonics (double fundamentalHz, double fundamentalLevel, double secondLevel)
{
    std::vector<float> x (windowSize);
    for (int i = 0; i < windowSize; ++i)
    {
        const auto w = 2.0 * juce::MathConstants<double>::pi * fundamentalHz * i / detectorRate;
        x[(size_t) i] = (float) (fundamentalLevel * std::sin (w) + secondLevel * std::sin (2.0 * w));
    }
    return x;
}

TEST (PitchMPM, WindowsWithAndWithoutAPitch)
{
    struct Case
    {
        const char* what;
        double hz;
        float amplitude;
        bool expectPitch;
    };
    const Case cases[] = {
        { "silence", 441.0, 0.0f, false },
        { "441 Hz", 441.0, 0.5f, true },
        { "82.4 Hz (low E)", 82.41, 0.5f, true },
        { "40 Hz is below the lowest pitch", 40.0, 0.5f, false },
        { "1.4 kHz", 1400.0, 0.5f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PitchMPM detector (windowSize, detectorRate);
        const auto x = harmonics (c.hz, c.amplitude, 0.0);
        const auto pitch = detector.getPitch (x.data());
        if (c.expectPitch)
            EXPECT_NEAR (1200.0 * std::log2 (pitch / c.hz), 0.0, 1.0) << pitch;
        else
            EXPECT_EQ (pitch, -1.0f);
    }
}

TEST (PitchMPM, FirstKeyMaximumOf441HzIsAtLag50)
{
    PitchMPM detector (windowSize, detectorRate);
    const auto x = harmonics (441.0, 0.5, 0.0);
    const auto pitch = detector.getPitch (x.data());
    ASSERT_FALSE (detector.peakPositions.isEmpty());
    EXPECT_EQ (detector.peakPositions[0], 50); // 22050 / 441
    EXPECT_NEAR (pitch, 441.0f, 0.05f);
}

TEST (PitchMPM, AResultAtTheLowestPitchIsRejected)
{
    // 42 Hz itself lands on either side of the limit by a hair; a limit equal to the result
    // rejects it, one just below accepts it.
    PitchMPM detector (windowSize, detectorRate);
    const auto x = harmonics (42.0, 0.5, 0.0);
    EXPECT_EQ (detector.getPitch (x.data()) > 42.0f, detector.minimumPitch < 42.0f); // default 42: rejected unless above
    detector.minimumPitch = 30.0f;
    const auto pitch = detector.getPitch (x.data());
    ASSERT_NEAR (pitch, 42.0f, 0.01f);
    detector.minimumPitch = pitch;
    EXPECT_EQ (detector.getPitch (x.data()), -1.0f);
    detector.minimumPitch = std::nextafter (pitch, 0.0f);
    EXPECT_EQ (detector.getPitch (x.data()), pitch);
}

TEST (PitchMPM, FirstMaximumCloseEnoughToTheHighestIsChosen)
{
    // A weak fundamental under a strong second harmonic: the NSDF lobe at half the period reaches
    // about (1 - a^2) / (1 + a^2) for a fundamental of relative level a, the one at the full
    // period about 1. Above 0.93 of the highest, the shorter lag (the octave above) wins.
    struct Case
    {
        double fundamentalLevel;
        double expectedHz;
    };
    const double hz = 110.0;
    const Case cases[] = {
        { 0.16, 2.0 * hz }, // half-period clarity about 0.95
        { 0.10, 2.0 * hz }, // about 0.98
        { 0.30, hz },       // about 0.83
        { 1.00, hz },       // half-period lobe is negative
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fundamentalLevel);
        PitchMPM detector (windowSize, detectorRate);
        const auto x = harmonics (hz, c.fundamentalLevel, 1.0);
        const auto pitch = detector.getPitch (x.data());
        EXPECT_NEAR (1200.0 * std::log2 (pitch / c.expectedHz), 0.0, 5.0) << pitch;
    }
}

TEST (PitchMPM, ClarityEstimatesAreCheckedAgainstTheRatio)
{
    // Two key maxima with clarities 0.95 and 0.99: the limit is 0.93 x 0.99 = 0.9207, so the
    // first (shorter lag, higher pitch) is chosen.
    PitchMPM detector (windowSize, detectorRate);
    const auto x = harmonics (110.0, 0.16, 1.0);
    detector.getPitch (x.data());
    ASSERT_GE (detector.clarityEstimates.size(), 2);
    EXPECT_NEAR (detector.clarityEstimates[0], (1.0f - 0.0256f) / (1.0f + 0.0256f), 0.02f);
    EXPECT_GT (detector.clarityEstimates[0], 0.93f * detector.clarityEstimates[1]);
}

TEST (PitchMPM, PeakSearchStartsAtAThirdOfTheLagsWhenTheFirstLobeNeverEnds)
{
    // Positive everywhere, with bumps at lags 600 and 900: the search starts at (2048 - 1) / 3 = 682.
    PitchMPM detector (windowSize, detectorRate);
    for (int t = 0; t < windowSize; ++t)
        detector.nsdf.set (t, 0.5f + 0.4f * std::exp (-0.001f * (float) ((t - 600) * (t - 600)))
                                   + 0.45f * std::exp (-0.001f * (float) ((t - 900) * (t - 900))));
    detector.peakPicking();
    ASSERT_EQ (detector.peakPositions.size(), 1);
    EXPECT_EQ (detector.peakPositions[0], 900);
}

TEST (PitchMPM, OneKeyMaximumPerPositiveLobe)
{
    PitchMPM detector (windowSize, detectorRate);
    for (int t = 0; t < windowSize; ++t)
        detector.nsdf.set (t, (float) std::cos (2.0 * juce::MathConstants<double>::pi * t / 200.0));
    // Two local maxima inside the lobe around 400: the higher one counts.
    detector.nsdf.set (390, 1.2f);
    detector.nsdf.set (410, 1.1f);
    detector.peakPicking();
    ASSERT_GE (detector.peakPositions.size(), 3);
    EXPECT_EQ (detector.peakPositions[0], 200);
    EXPECT_EQ (detector.peakPositions[1], 390);
    EXPECT_EQ (detector.peakPositions[2], 600);
}
} // namespace
