/*
 * Tests that pin down the behaviour of small library pieces the project relies on. They cover
 * math_approx's order-9 tanh against a closed rational formula and `std::tanh`, and chowdsp's soft
 * clipper against its polynomial at degrees 3, 5 and 15. They also cover `SmoothedBufferValue`'s
 * multiplicative and linear ramps, and the zeroing, deep copying, resizing and moving of choc's
 * channel-array buffers. Most expectations are recomputed in double precision inside the test and
 * compared within a stated tolerance.
 */
#include <choc/audio/choc_AudioFileFormat.h>
#include <chowdsp/SmoothedBufferValue.h>
#include <chowdsp/SoftClipper.h>
#include <math_approx/math_approx.hpp>

#include <gtest/gtest.h>

#include <cmath>

//==============================================================================
TEST (MathApprox, OrderNineTanhIsTheProductFormulaAndCloseToTanh)
{
    const auto formula = [] (double x) {
        // Clamps x to ±6.3 before evaluating the two polynomials in x², so very large inputs stay
        // finite.
        const double xc = std::min (std::max (x, -6.3), 6.3), x2 = xc * xc;
        const double p = 34459425 + x2 * (4729725 + x2 * (135135 + x2 * (990 + x2)));
        const double q = 34459425 + x2 * (16216200 + x2 * (945945 + x2 * (13860 + 45 * x2)));
        // The rational result is clamped to [−1, 1], so the reference can never pass the bounds of
        // tanh.
        return std::min (std::max (xc * p / q, -1.0), 1.0);
    };

    float previous = -1.0f;
    // 40001 points from −10 to 10 in steps of 5e-4. Each point is checked against the formula,
    // true tanh, odd symmetry, near-monotonicity and the double overload.
    for (int i = -20000; i <= 20000; ++i)
    {
        const float x = float (i) * 5e-4f;
        const float y = math_approx::tanh<9> (x);
        EXPECT_NEAR (y, formula (x), 5e-7) << x; // float evaluation: a few ulps
        EXPECT_NEAR (y, std::tanh (double (x)), 1e-5) << x;
        EXPECT_EQ (math_approx::tanh<9> (-x), -y) << x;
        EXPECT_GE (y, previous - 5e-7f) << x; // monotonic up to rounding
        previous = y;
        EXPECT_NEAR (math_approx::tanh<9> (double (x)), formula (x), 1e-12) << x;
    }
    // Inputs from the clamp edge up to 1e30 must stay within 1e-5 of ±1 and never exceed it.
    for (float x : { 6.3f, 10.0f, 1e6f, 1e30f })
    {
        EXPECT_NEAR (math_approx::tanh<9> (x), 1.0f, 1e-5f);
        EXPECT_LE (math_approx::tanh<9> (x), 1.0f);
        EXPECT_GE (math_approx::tanh<9> (-x), -1.0f);
    }
}

//==============================================================================
template <int N>
void checkSoftClipper()
{
    using Clipper = chowdsp::SoftClipper<N, float>;
    // Worked values: N = 3 gives a knee of 1.5, and N = 15 gives 15/14 ≈ 1.071.
    const double knee = double (N) / (N - 1);
    const auto formula = [knee] (double x) {
        const double u = std::min (std::max (x / knee, -1.0), 1.0);
        // At u = 1 the output is N/(N−1)·(1 − 1/N) = 1, and the slope at 0 is knee·(1/knee) = 1.
        return knee * (u - std::pow (u, N) / N);
    };

    float previous = -2.0f;
    // 8001 points from −4 to 4, far past every knee.
    for (int i = -4000; i <= 4000; ++i)
    {
        const float x = float (i) * 1e-3f;
        const float y = Clipper::processSample (x);
        EXPECT_NEAR (y, formula (x), 1e-6) << "N " << N << " x " << x;
        EXPECT_EQ (Clipper::processSample (-x), -y);
        EXPECT_LE (std::abs (y), 1.0f);
        // Monotonic with no tolerance, unlike the tanh test.
        EXPECT_GE (y, previous) << "N " << N << " x " << x;
        previous = y;
    }
    EXPECT_NEAR (Clipper::processSample (1e-4f) / 1e-4f, 1.0f, 1e-5f);   // unity slope at 0
    EXPECT_FLOAT_EQ (Clipper::processSample (float (knee)), 1.0f);        // reaches 1 at the knee...
    EXPECT_FLOAT_EQ (Clipper::processSample (50.0f), 1.0f);               // ...and stays
}

TEST (SoftClipper, OddBoundedMonotonicWithUnitySlope)
{
    checkSoftClipper<3>();
    checkSoftClipper<5>();
    checkSoftClipper<15>();
}

TEST (SoftClipper, DegreeFifteenValuesAndBlockProcessing)
{
    using Clipper = chowdsp::SoftClipper<15, float>;
    // 2.0 lies past the knee of 15/14, so the output is exactly 1.
    EXPECT_FLOAT_EQ (Clipper::processSample (2.0f), 1.0f);
    EXPECT_NEAR (Clipper::processSample (0.5f), 0.5f - std::pow (0.5 * 14 / 15, 15) * 15 / 14 / 15, 1e-7);
    // 0.9·14/15 = 0.84 is the scaled input u for this sample.
    EXPECT_NEAR (Clipper::processSample (0.9f), 15.0 / 14 * (0.84 - std::pow (0.84, 15) / 15), 1e-6);

    std::vector<float> data { -3.0f, -0.9f, -0.1f, 0.0f, 0.3f, 0.99f, 1.2f };
    auto expected = data;
    for (auto& v : expected)
        v = Clipper::processSample (v);
    // Processes the block in place, and the result must match sample-by-sample processing exactly.
    Clipper::processBlock (data.data(), int (data.size()));
    EXPECT_EQ (data, expected);
}

//==============================================================================
TEST (SmoothedBufferValue, MultiplicativeRampReachesTheTargetAfterTheRampLength)
{
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> smoother;
    smoother.setRampLength (0.05);
    smoother.prepare (1000.0, 64);  // 50 steps
    smoother.reset (1.0f);

    smoother.process (4.0f, 64);
    const float* b = smoother.getSmoothedBuffer();
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR (b[i], std::pow (4.0, std::min (i + 1, 50) / 50.0), 1e-4) << i;
    EXPECT_FLOAT_EQ (smoother.getCurrentValue(), 4.0f);

    // The target is unchanged, so smoothing has stopped. `b` is read again, relying on the buffer
    // pointer staying valid across calls to `process`.
    smoother.process (4.0f, 10);
    EXPECT_FALSE (smoother.isSmoothing());
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ (b[i], 4.0f);

    // `reset` jumps straight to the new value without a ramp.
    smoother.reset (0.5f);
    smoother.process (0.5f, 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ (b[i], 0.5f);
}

TEST (SmoothedBufferValue, ATargetChangeMidRampRestartsTheRampFromTheCurrentValue)
{
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> smoother;
    smoother.setRampLength (0.01);
    smoother.prepare (1000.0, 16);  // 10 steps
    smoother.reset (1.0f);
    smoother.process (2.0f, 5);
    const float mid = smoother.getCurrentValue();
    // Five of the ten steps from 1 toward 2 give 2^(5/10) ≈ 1.414.
    EXPECT_NEAR (mid, std::pow (2.0, 0.5), 1e-5);
    smoother.process (0.25f, 16);
    const float* b = smoother.getSmoothedBuffer();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR (b[i], mid * std::pow (0.25 / mid, std::min (i + 1, 10) / 10.0), 1e-5) << i;
}

TEST (SmoothedBufferValue, LinearRampSteps)
{
    chowdsp::SmoothedBufferValue<float> smoother;
    smoother.setRampLength (0.004);
    smoother.prepare (1000.0, 8);  // 4 steps
    smoother.reset (0.0f);
    smoother.process (1.0f, 8);
    // 0.004 s at 1000 Hz is 4 steps, so the value rises in increments of 0.25.
    const float expected[] = { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (smoother.getSmoothedBuffer()[i], expected[i]);
}

//==============================================================================
TEST (Choc, ChannelArrayBufferIsZeroedCopiedDeeplyAndResized)
{
    choc::audio::AudioFileData empty;
    EXPECT_EQ (empty.sampleRate, 0.0);
    EXPECT_TRUE (empty.frames.isEmpty());

    choc::buffer::ChannelArrayBuffer<float> b (2, 5);
    EXPECT_EQ (b.getNumChannels(), 2u);
    EXPECT_EQ (b.getNumFrames(), 5u);
    for (choc::buffer::ChannelCount c = 0; c < 2; ++c)
        for (choc::buffer::FrameCount f = 0; f < 5; ++f)
            EXPECT_EQ (b.getSample (c, f), 0.0f);

    b.getSample (1, 3) = 0.75f;
    // The copy owns its own samples, so writing to `b` afterwards leaves it unchanged.
    auto copy = b;
    b.getSample (1, 3) = -1.0f;
    EXPECT_EQ (copy.getSample (1, 3), 0.75f);
    // Reading through the view's channel pointer plus its offset must give the same sample that
    // `getSample` returns.
    EXPECT_EQ (copy.getView().data.channels[1][copy.getView().data.offset + 3], 0.75f);

    // Growing to 3 channels and shrinking to 4 frames keeps sample (1, 3) and zero-fills the new
    // channel.
    copy.resize ({ 3, 4 });
    EXPECT_EQ (copy.getNumChannels(), 3u);
    EXPECT_EQ (copy.getSample (1, 3), 0.75f);
    EXPECT_EQ (copy.getSample (2, 0), 0.0f);

    float left[] = { 1, 2, 3 }, right[] = { 4, 5, 6 };
    float* channels[] = { left, right };
    choc::audio::AudioFileData data { choc::buffer::ChannelArrayBuffer<float> (
                                          choc::buffer::createChannelArrayView (channels, 2, 3)), 96000.0 };
    // The buffer was copied from the caller's arrays, so changing `left` afterwards does not reach
    // `data.frames`.
    left[0] = 100;
    EXPECT_EQ (data.frames.getSample (0, 0), 1.0f);
    EXPECT_EQ (data.frames.getSample (1, 2), 6.0f);

    auto moved = std::move (data.frames);
    EXPECT_EQ (moved.getSample (1, 1), 5.0f);
}
