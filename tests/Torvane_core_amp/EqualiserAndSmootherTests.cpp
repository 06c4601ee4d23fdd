/*
 * Checks the amp's building blocks one at a time against reference designs. The equaliser is
 * checked for clamping, filter design and per-sample processing against JUCE's IIR filters. The
 * other subjects are the spring-style parameter smoother, AmpModelState's gain law and smoothers,
 * the order-15 soft clipper's curve, and the fused vector biquad cascade against its
 * sample-by-sample form. Several checks demand bit-for-bit equality, so any change in the order of
 * floating-point operations in those stages shows up here. Each object is prepared with a sample
 * rate and block size before use, and smoothers are reset to a value before they are processed.
 */
#include <Torvane_core/Torvane_core.h>
#include <gtest/gtest.h>

#include "TestSignals.h"

namespace
{
// Coefficient arrays of different length never match; otherwise each entry may differ by at most
// 1e-6.
bool sameCoefficients (const juce::dsp::IIR::Coefficients<float>& a, const juce::dsp::IIR::Coefficients<float>& b)
{
    if (a.coefficients.size() != b.coefficients.size())
        return false;
    for (int i = 0; i < a.coefficients.size(); ++i)
        if (std::abs (a.coefficients[i] - b.coefficients[i]) > 1.0e-6f)
            return false;
    return true;
}

} // namespace

TEST (MultibandEQ, BandSettingsAreClamped)
{
    struct Case { float f, q, g; float ef, eq, eg; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Frequency is clamped to 20 to 20000 Hz, Q to 0.1 to 18 and gain to ±24 dB, and a NaN Q
    // becomes 0.1.
    const Case cases[] = {
        { 10.0f, 0.05f, 30.0f, 20.0f, 0.1f, 24.0f },
        { 30000.0f, 100.0f, -40.0f, 20000.0f, 18.0f, -24.0f },
        { 1000.0f, nan, 3.0f, 1000.0f, 0.1f, 3.0f },
        { 1000.0f, 0.1f, 0.0f, 1000.0f, 0.1f, 0.0f },
        { 440.0f, 2.0f, -6.0f, 440.0f, 2.0f, -6.0f },
    };

    for (const auto& c : cases)
    {
        MultibandEQ<5> eq;
        eq.prepare ({ 96000.0, 512, 2 });
        eq.setFilterState<2> (FilterType::peak, c.f, c.q, c.g);

        EXPECT_EQ (eq.bands[2].type.load(), FilterType::peak);
        EXPECT_EQ (eq.bands[2].frequency.load(), c.ef);
        EXPECT_EQ (eq.bands[2].q.load(), c.eq);
        EXPECT_EQ (eq.bands[2].gainDb.load(), c.eg);

        // The expected design uses the clamped values, with the gain converted to linear as
        // 10^(dB/20).
        auto expected = juce::dsp::IIR::Coefficients<float>::makePeakFilter (96000.0, c.ef, c.eq, std::pow (10.0f, c.eg / 20.0f));
        EXPECT_TRUE (sameCoefficients (eq.getCoefficients (2), *expected));
    }
}

TEST (MultibandEQ, EveryTypeDesignsItsBand)
{
    using C = juce::dsp::IIR::Coefficients<float>;
    const float g = std::pow (10.0f, 6.0f / 20.0f);
    struct Case { FilterType type; C::Ptr expected; };
    // flat designs the identity biquad: b0 = a0 = 1 and every other coefficient 0.
    const Case cases[] = {
        { FilterType::highPass, C::makeHighPass (48000.0, 100.0f, 0.7f) },
        { FilterType::lowShelf, C::makeLowShelf (48000.0, 100.0f, 0.7f, g) },
        { FilterType::highShelf, C::makeHighShelf (48000.0, 100.0f, 0.7f, g) },
        { FilterType::peak, C::makePeakFilter (48000.0, 100.0f, 0.7f, g) },
        { FilterType::flat, new C (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f) },
    };
    for (const auto& c : cases)
    {
        MultibandEQ<5> eq;
        eq.prepare ({ 48000.0, 512, 2 });
        // The runtime-index overload of setFilterState, here applied to the last band.
        eq.setFilterState (4, c.type, 100.0f, 0.7f, 6.0f);
        EXPECT_TRUE (sameCoefficients (eq.getCoefficients (4), *c.expected)) << (int) c.type;
    }
}

TEST (MultibandEQ, UnknownTypeKeepsCoefficientsAndNewSettingsKeepFilterState)
{
    MultibandEQ<5> eq;
    eq.prepare ({ 48000.0, 512, 2 });
    eq.setFilterState<0> (FilterType::lowShelf, 200.0f, 0.7f, 6.0f);
    auto before = eq.getCoefficients (0);
    const auto* object = &eq.getCoefficients (0);

    // An unknown type value leaves the band's coefficients as they were, in the same object.
    eq.setFilterState<0> ((FilterType) 7, 5000.0f, 2.0f, -3.0f);
    EXPECT_TRUE (sameCoefficients (eq.getCoefficients (0), before));
    EXPECT_EQ (&eq.getCoefficients (0), object);

    // A redesign writes into the shared object, so a running filter keeps its history:
    // after a step input, changing to the same design leaves the output continuous.
    std::vector<float> x (256, 1.0f);
    eq.process (x.data(), 256);
    const float last = x[255];
    // Re-applying the same design after 256 samples of 1 must keep the next output within 1e-3 of
    // the last, which holds only if the filter history survives the redesign.
    eq.setFilterState<0> (FilterType::lowShelf, 200.0f, 0.7f, 6.0f);
    std::vector<float> y (1, 1.0f);
    eq.process (y.data(), 1);
    EXPECT_NEAR (y[0], last, 1.0e-3f);
    EXPECT_EQ (&eq.getCoefficients (0), object);
}

TEST (SmoothedParameterBuffer, RestingValueFillsWithoutMoving)
{
    TarvikAudio::SmoothedParameterBuffer s;
    s.prepare (96000.0, 512, 0.05, 0.05f);
    EXPECT_FLOAT_EQ (s.omega, 60.0f);
    s.reset (0.3f);
    // At rest, with the target equal to the current value, process returns that value and fills
    // the buffer without starting motion.
    EXPECT_EQ (s.process (0.3f, 512), 0.3f);
    for (auto v : s.buffer)
        EXPECT_EQ (v, 0.3f);
    EXPECT_FALSE (s.moving);
}

TEST (SmoothedParameterBuffer, KnobStepRampsLinearlyAndTheSpringSettles)
{
    constexpr int block = 480;
    TarvikAudio::SmoothedParameterBuffer s;
    s.prepare (96000.0, block, 0.05, 0.05f);
    s.reset (0.0f);

    // The ramp alone: 4800 linear steps of 1/4800.
    juce::SmoothedValue<float> ramp;
    // 4800 samples is 0.05 s × 96000, the same time passed to prepare.
    ramp.reset (4800);
    ramp.setCurrentAndTargetValue (0.0f);
    ramp.setTargetValue (1.0f);

    std::vector<float> out, linear;
    for (int b = 0; b < 60; ++b)
    {
        // 60 blocks of 480 give 28800 samples, well past the end of the ramp.
        s.process (1.0f, block);
        for (int i = 0; i < block; ++i)
        {
            out.push_back (s.buffer[(size_t) i]);
            linear.push_back (ramp.getNextValue());
        }
    }

    EXPECT_NEAR (linear[4799], 1.0f, 1.0e-5f);
    // The spring lags the ramp while it rises and never overshoots by more than its rest threshold.
    for (size_t i = 0; i < 4800; ++i)
    {
        ASSERT_LE (out[i], linear[i] + 1.0e-6f) << i;
        ASSERT_GE (out[i], 0.0f);
    }
    // At the ramp's midpoint the spring must lag it by more than 0.005.
    EXPECT_LT (out[2400], linear[2400] - 0.005f);
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_GE (out[i], out[i - 1] - 1.0e-6f) << i;

    // The spring comes to rest within a couple of seconds, on the target.
    for (int b = 0; b < 400 && s.moving; ++b)
        s.process (1.0f, block);
    // Up to 400 blocks of 480, that is 2 s at 96 kHz, must be enough for it to stop moving.
    EXPECT_FALSE (s.moving);
    EXPECT_NEAR (s.position, 1.0f, 1.0e-4f);

    // At rest: the next block is a plain fill with the value.
    s.process (1.0f, block);
    for (int i = 0; i < block; ++i)
        EXPECT_EQ (s.buffer[(size_t) i], 1.0f);
    EXPECT_FALSE (s.moving);
}

TEST (SmoothedParameterBuffer, NeverWritesPastThePreparedBlock)
{
    TarvikAudio::SmoothedParameterBuffer s;
    s.prepare (48000.0, 16, 0.05, 0.05f);
    s.reset (0.0f);
    // Asking for 1000 samples from a smoother prepared for 16 leaves its buffer at 16.
    s.process (1.0f, 1000);
    EXPECT_EQ (s.buffer.size(), 16u);
}

namespace
{
AmpModelState::Params channelOneWithPedal()
{
    // The documented record of channel 1 with the pedal: gains only, equalisers off.
    AmpModelState::Params p;
    p.inGainMinDb = -36.0f;
    p.inGainMaxDb = 9.0f;
    p.outGainMinDb = 0.0f;
    p.outGainMaxDb = -1.0f;
    p.outTrimDb = -0.2f;
    return p;
}
} // namespace

TEST (AmpModelState, GainLawFromTheKnob)
{
    AmpModelState state (channelOneWithPedal());
    struct Case { float knob, inDb, outDb; };
    // The input level moves linearly in dB from -36 to 9 over the knob; the output runs from 0 to
    // -1 dB plus the -0.2 dB trim, so knob 0.5 gives -13.5 dB in and -0.5 − 0.2 = -0.7 dB out.
    for (const auto& c : { Case { 0.0f, -36.0f, -0.2f }, Case { 0.5f, -13.5f, -0.7f }, Case { 1.0f, 9.0f, -1.2f } })
    {
        EXPECT_NEAR (state.getInputLevelDb (c.knob), c.inDb, 1.0e-5f);
        EXPECT_NEAR (state.getOutputLevelDb (c.knob), c.outDb, 1.0e-5f);
    }
    // 10^(-13.5/20) ≈ 0.211349 and 10^(-0.7/20) ≈ 0.922571.
    EXPECT_NEAR (state.getInputGain (0.5f), 0.211349f, 1.0e-6f);
    EXPECT_NEAR (state.getOutputGain (0.5f), 0.922571f, 1.0e-6f);
    // -100 dB maps to exactly zero gain, while any level just above it stays positive.
    EXPECT_EQ (AmpModelState::levelToGain (-100.0f), 0.0f);
    EXPECT_GT (AmpModelState::levelToGain (-99.9f), 0.0f);
}

TEST (AmpModelState, ResetThenProcessGivesConstantBuffers)
{
    AmpModelState state (channelOneWithPedal());
    juce::dsp::ProcessSpec spec { 96000.0, 1024, 2 };
    state.prepare (spec);
    state.reset (0.5f);
    // Processing at the knob the state was reset to gives flat buffers at the knob-0.5 gains.
    state.processSmoothers (0.5f, 1024);
    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_NEAR (state.inGain.getSmoothedBuffer()[i], 0.211349f, 1.0e-6f);
        ASSERT_NEAR (state.outGain.getSmoothedBuffer()[i], 0.922571f, 1.0e-6f);
        ASSERT_EQ (state.knobSmoother.buffer[(size_t) i], 0.5f);
    }
}

TEST (AmpModelState, KnobChangeRampsGainsAlongAnExponentialPathIn50ms)
{
    AmpModelState state (channelOneWithPedal());
    juce::dsp::ProcessSpec spec { 96000.0, 480, 2 };
    state.prepare (spec);
    state.reset (0.0f);

    const float from = state.getInputGain (0.0f), to = state.getInputGain (1.0f);
    std::vector<float> gains;
    for (int b = 0; b < 12; ++b)
    {
        state.processSmoothers (1.0f, 480);
        // Twelve blocks of 480 give 5760 samples, past the 4800 that 50 ms takes at 96 kHz.
        gains.insert (gains.end(), state.inGain.getSmoothedBuffer(), state.inGain.getSmoothedBuffer() + 480);
    }

    // 0.05 s at 96 kHz: the target is reached after 4800 samples, along equal steps in decibels.
    EXPECT_NEAR (gains[4799], to, to * 1.0e-4f);
    EXPECT_EQ (gains.back(), gains[4799]);
    // Equal steps in dB: sample i lies (i + 1) steps from the start, since the first output is
    // already one step in.
    const double dbPerSample = (juce::Decibels::gainToDecibels ((double) to) - juce::Decibels::gainToDecibels ((double) from)) / 4800.0;
    for (int i : { 0, 1200, 2400, 3600 })
        EXPECT_NEAR (juce::Decibels::gainToDecibels ((double) gains[(size_t) i]),
                     juce::Decibels::gainToDecibels ((double) from) + dbPerSample * (i + 1), 0.01) << i;
}

TEST (AmpModelState, EqualisersFollowTheRecord)
{
    auto record = channelOneWithPedal();
    record.preEqOn = false;
    record.postEqOn = true;
    // Band fields are type, frequency, gain in dB and Q, as the 0.52 dB check below shows.
    record.postBands[0] = { FilterType::peak, 83.0f, 0.52f, 0.3959798f };
    record.preBands[1] = { FilterType::highShelf, 3000.0f, 6.0f, 0.7f }; // ignored: pre-EQ off

    AmpModelState state (record);
    juce::dsp::ProcessSpec spec { 96000.0, 512, 2 };
    state.prepare (spec);

    // preEqOn false bypasses the pre equaliser and leaves its bands at the flat default, whatever
    // preBands holds.
    EXPECT_TRUE (state.preEq.bypassed);
    EXPECT_FALSE (state.postEq.bypassed);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int band = 0; band < 5; ++band)
        {
            const auto& b = state.preEq[ch].bands[(size_t) band];
            EXPECT_EQ (b.type.load(), FilterType::flat);
            EXPECT_EQ (b.frequency.load(), 1000.0f);
            EXPECT_EQ (b.q.load(), 0.707f);
            EXPECT_EQ (b.gainDb.load(), 0.0f);
        }
        EXPECT_EQ (state.postEq[ch].bands[0].frequency.load(), 83.0f);
        EXPECT_EQ (state.postEq[ch].bands[0].type.load(), FilterType::peak);
        EXPECT_EQ (state.postEq[ch].sampleRate.load(), 96000.0);
    }

    // Flat bands pass the signal unchanged.
    auto x = ta::test::pluckedString (110.0, 96000.0, 512);
    auto y = x;
    state.preEq[0].process (y.data(), 512);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (y[i], x[i]);

    // The post band boosts around 83 Hz by its 0.52 dB.
    const auto& c = state.postEq[1].getCoefficients (0);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (c.getMagnitudeForFrequency (83.0, 96000.0)), 0.52, 0.01);
}

TEST (AmpModelState, SmoothersNeverWritePastThePreparedBlock)
{
    AmpModelState state (channelOneWithPedal());
    juce::dsp::ProcessSpec spec { 96000.0, 64, 2 };
    state.prepare (spec);
    state.reset (0.0f);
    // 10000 samples are requested, yet the buffer and the reported block size stay at 64.
    state.processSmoothers (1.0f, 10000);
    EXPECT_EQ (state.getPreparedBlockSize(), 64);
    EXPECT_EQ (state.knobSmoother.buffer.size(), 64u);
}

TEST (SoftClipper, DocumentedCurve)
{
    using Clipper = chowdsp::SoftClipper<15, float>;
    struct Case { float x, y; };
    const auto curve = [] (float x)
    {
        // The input is scaled by 14/15 and clamped to ±1, then u − u^15/15 is rescaled by 15/14 so
        // that u = 1 gives exactly 1; inputs at or beyond 15/14 therefore saturate, hence ±1 for
        // ±2.
        const float u = juce::jlimit (-1.0f, 1.0f, x * 14.0f / 15.0f);
        return 15.0f / 14.0f * (u - std::pow (u, 15.0f) / 15.0f);
    };
    for (float x : { 0.0f, 0.1f, -0.5f, 0.9f, 1.0f, -1.2f })
        EXPECT_NEAR (Clipper::processSample (x), curve (x), 1.0e-6f) << x;
    EXPECT_FLOAT_EQ (Clipper::processSample (2.0f), 1.0f);
    EXPECT_FLOAT_EQ (Clipper::processSample (-2.0f), -1.0f);
}

// The block form with trims runs four samples per vector instruction; every sample must come out
// as the one-sample curve between the same trims would give it, whatever the block length (the
// tail after the last whole group of four included), for signals inside, at and past the knee.
TEST (SoftClipper, BlockWithTrimsMatchesTheSampleCurveBitForBit)
{
    using Clipper = chowdsp::SoftClipper<15, float>;
    struct Trims { float in, out; };
    const auto loud = ta::test::pluckedString (147.0, 48000.0, 700, 1.0f);

    // An input trim of 0 gives a silent block; lengths 1 and 3 fall wholly in the tail, 4 is one
    // whole group, and 37 leaves a one-sample tail.
    for (const auto trims : { Trims { 1.0f, 1.0f }, Trims { 1.9952623f, 0.8912509f }, Trims { 0.0f, 1.0f } })
        for (int length : { 1, 3, 4, 37, 700 })
        {
            std::vector<float> ours (loud.begin(), loud.begin() + length);
            Clipper::processBlock (ours.data(), length, trims.in, trims.out);
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (ours[(size_t) i], Clipper::processSample (loud[(size_t) i] * trims.in) * trims.out)
                    << "length " << length << ", sample " << i << ", trims " << trims.in << " / " << trims.out;
        }
}

// The amp runs its output equaliser, high-pass, gains and the anti-aliasing filter in one pass
// whose biquads run side by side in vector lanes; that pass must give what the cascades run one
// sample at a time give, bit for bit, for every block length (shorter and longer than the
// cascade's nine sections), with the middle stage seeing the right sample indices and its own state.
TEST (BiquadCascade, VectorWavefrontMatchesTheSampleBySampleCascadeBitForBit)
{
    using Cascade = TarvikAudio::BiquadCascade;
    const double rate = 96000.0;

    MultibandEQ<5> eq;
    eq.prepare ({ rate, 512, 1 });
    // Each row is frequency, gain in dB and Q; setFilterState takes them in the order frequency,
    // Q, gain.
    const float bands[5][3] = { { 83.0f, 0.52f, 0.4f }, { 290.0f, 3.0f, 0.38f }, { 650.0f, -4.0f, 0.41f },
                                { 2613.0f, 6.0f, 1.27f }, { 4500.0f, -0.29f, 0.79f } };
    for (int b = 0; b < 5; ++b)
        eq.setFilterState (b, FilterType::peak, bands[b][0], bands[b][2], bands[b][1]);
    std::array<Cascade::Section, 5> eqSections;
    eq.getSections (eqSections);

    TarvikAudio::AntiAliasingFilter<false> antiAliasing;
    // The anti-aliasing filter must come out with 4 sections, so the fused cascade has 5 + 4 = 9.
    antiAliasing.prepare (21168.0f, rate, 8, 1);
    ASSERT_EQ (antiAliasing.getNumSections(), 4);

    // Gains rise with the sample index, so a middle stage fed wrong indices would give different
    // output.
    std::vector<float> gains (512);
    for (size_t i = 0; i < gains.size(); ++i)
        gains[i] = 0.5f + 0.001f * (float) i;

    struct Path
    {
        std::array<Cascade::State, 5> eq {};
        std::array<Cascade::State, 4> aa {};
        TarvikAudio::ContainerHighPass highPass;
    };
    // Separate paths keep the scalar and vector filter states apart; both high-passes are set up
    // identically.
    Path scalar, vector;
    scalar.highPass.setup (rate, 1.0f, 0.7071f);
    vector.highPass.setup (rate, 1.0f, 0.7071f);

    auto signal = ta::test::pluckedString (110.0, rate, 20000, 0.8f);
    auto ours = signal, theirs = signal;
    // Block lengths below, at and above the nine sections, cycled over 20000 samples.
    const int lengths[] = { 1, 3, 8, 9, 10, 37, 256, 512 };

    size_t start = 0;
    for (int b = 0; start < signal.size(); ++b)
    {
        const int n = (int) std::min ((size_t) lengths[(size_t) b % std::size (lengths)], signal.size() - start);
        const auto middleOf = [&gains] (Path& path)
        {
            // The middle stage gets each sample with its index inside the current block and uses
            // only its own path's high-pass.
            return [&gains, &path] (float x, int i) { return path.highPass.processSample (0, x) * gains[(size_t) i]; };
        };
        Cascade::runFused<5, 4> (eqSections.data(), scalar.eq.data(), antiAliasing.getSections(), scalar.aa.data(),
                                 theirs.data() + start, n, middleOf (scalar));
        Cascade::runFusedVector<5, 4> (eqSections.data(), vector.eq.data(), antiAliasing.getSections(), vector.aa.data(),
                                       ours.data() + start, n, middleOf (vector));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (ours[start + (size_t) i], theirs[start + (size_t) i]) << "block " << b << " of " << n << ", sample " << i;
        start += (size_t) n;
    }

    // After the last block the stored section states must match too, so any further block would
    // continue identically.
    for (size_t k = 0; k < 5; ++k)
        EXPECT_TRUE (vector.eq[k].v1 == scalar.eq[k].v1 && vector.eq[k].v2 == scalar.eq[k].v2) << "band " << k;
    for (size_t k = 0; k < 4; ++k)
        EXPECT_TRUE (vector.aa[k].v1 == scalar.aa[k].v1 && vector.aa[k].v2 == scalar.aa[k].v2) << "section " << k;
}

// The equaliser runs all bands per sample; its output must stay bit for bit that of the
// framework's filters run band after band, across blocks and across a settings change that keeps
// the filter state, down into the range where states are flushed to zero.
TEST (MultibandEQ, MatchesTheFrameworksFiltersBitForBit)
{
    struct Band
    {
        FilterType type;
        float frequency, q, gainDb;
    };
    const Band first[] = { { FilterType::highPass, 80.0f, 0.7f, 0.0f }, { FilterType::lowShelf, 200.0f, 0.8f, 4.0f },
                           { FilterType::peak, 900.0f, 1.4f, -6.0f }, { FilterType::highShelf, 5000.0f, 0.7f, 3.0f },
                           { FilterType::flat, 1000.0f, 0.7f, 0.0f } };
    const Band second[] = { { FilterType::peak, 120.0f, 2.0f, 9.0f }, { FilterType::flat, 200.0f, 0.8f, 0.0f },
                            { FilterType::peak, 2500.0f, 0.5f, -12.0f }, { FilterType::highShelf, 8000.0f, 0.9f, -4.0f },
                            { FilterType::lowShelf, 60.0f, 0.7f, 6.0f } };

    for (const auto& c : std::vector<ta::test::RenderCase> { { 96000.0, 128 }, { 48000.0, 1 }, { 44100.0, 37 } })
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, block " << c.blockSize);

        MultibandEQ<5> eq;
        eq.prepare ({ c.sampleRate, (juce::uint32) c.blockSize, 1 });
        std::vector<juce::dsp::IIR::Filter<float>> reference (5);
        const auto apply = [&] (const Band (&bands)[5])
        {
            for (int b = 0; b < 5; ++b)
            {
                eq.setFilterState (b, bands[b].type, bands[b].frequency, bands[b].q, bands[b].gainDb);
                // The reference filter gets its own copy of each redesigned band's coefficients.
                reference[(size_t) b].coefficients = new juce::dsp::IIR::Coefficients<float> (eq.getCoefficients (b));
            }
        };
        apply (first);

        auto signal = ta::test::pluckedString (110.0, c.sampleRate, 8000, 0.8f);
        // 40000 trailing zeros let the decaying filter states sink into the range where they are
        // flushed to zero.
        signal.resize (signal.size() + 40000, 0.0f);
        auto ours = signal, theirs = signal;

        for (size_t start = 0; start < signal.size(); start += (size_t) c.blockSize)
        {
            // True for exactly one block, the one whose start lies in [4000, 4000 + blockSize):
            // start 4033 for blocks of 37, start 4000 for blocks of 1.
            if (start >= 4000 && start < 4000 + (size_t) c.blockSize)
                apply (second);

            const auto n = (int) std::min ((size_t) c.blockSize, signal.size() - start);
            eq.process (ours.data() + start, n);

            float* data[] = { theirs.data() + start };
            juce::dsp::AudioBlock<float> block (data, 1, (size_t) n);
            for (auto& filter : reference)
            {
                filter.process (juce::dsp::ProcessContextReplacing<float> (block));
                // The reference flushes its state after every block; the equaliser's output must
                // match it through that flushing.
                filter.snapToZero();
            }
        }

        for (size_t i = 0; i < signal.size(); ++i)
            ASSERT_EQ (ours[i], theirs[i]) << "sample " << i;
    }
}
