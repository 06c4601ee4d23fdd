/*
 * Checks SimpleEQProcessor's seven-band chain: the properties its constructor writes, the
 * identifier texts, each band's designed response and the decibel rule for gain. It also covers
 * the on and bypass switches, block-size independence, degenerate designs and state restore.
 * Responses are judged two ways: designedMagnitude reads the magnitude of a band's current
 * coefficients, and expectedMagnitude rebuilds the same curve from analog prototypes, and the two
 * are compared point by point. Rendered checks pass sines through processBlock via render, which
 * splits a buffer into in-place blocks, and sineGainDb turns the settled output level into
 * decibels.
 */
#include <gtest/gtest.h>
#include <TA_dsp_modules/TA_dsp_modules.h>
#include <TestSignals.h>

#include <cmath>
#include <complex>

using ta::SimpleEQProcessor;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
// Square root of two to double precision; tree Qs are divided by it to get filter Qs.
constexpr double rootTwo = 1.4142135623730951;

// Magnitude of the analog prototypes, mapped by the bilinear transform warped at f0
// (the audio-EQ cookbook designs), evaluated independently of the code under test.
double expectedMagnitude (int type, double f, double f0, double q, double gain, double sampleRate)
{
    // Normalised analog frequency on the imaginary axis, pre-warped so that f = f0 maps exactly to
    // s = j (the tan ratio is then 1).
    const std::complex<double> s (0.0, std::tan (pi * f / sampleRate) / std::tan (pi * f0 / sampleRate));
    // A is the square root of the linear gain, so a 6 dB gain of about 1.995 gives A ≈ 1.413.
    const double A = std::sqrt (gain);
    std::complex<double> h;

    switch (type)
    {
        // At f = f0, s² = -1 cancels the 1, leaving -1 / (j/q) with magnitude q, so a Q of 1/root
        // two gives the -3 dB corner.
        case SimpleEQProcessor::lowCut:    h = s * s / (s * s + s / q + 1.0); break;
        case SimpleEQProcessor::highCut:   h = 1.0 / (s * s + s / q + 1.0); break;
        // At f = f0 this reduces to (jA/q) / (j/(Aq)) = A², the full linear gain, whatever q is.
        case SimpleEQProcessor::peak:      h = (s * s + s * A / q + 1.0) / (s * s + s / (A * q) + 1.0); break;
        case SimpleEQProcessor::lowShelf:  h = A * (s * s + std::sqrt (A) / q * s + A) / (A * s * s + std::sqrt (A) / q * s + 1.0); break;
        case SimpleEQProcessor::highShelf: h = A * (A * s * s + std::sqrt (A) / q * s + 1.0) / (s * s + std::sqrt (A) / q * s + A); break;
        // Any other type number is treated as a flat response.
        default: h = 1.0; break;
    }

    return std::abs (h);
}

double designedMagnitude (const SimpleEQProcessor& eq, size_t band, double f)
{
    // Reads the band's current coefficient set, so it reflects tree changes already pushed into
    // the filter, evaluated at the rate the processor was prepared with.
    return eq.getFilter (band).processor.state->getMagnitudeForFrequency (f, eq.getSampleRate());
}

// Root mean square of one channel from start to the end of the buffer; start must be below the
// sample count.
double rms (const juce::AudioBuffer<float>& buffer, int channel, int start)
{
    double sum = 0.0;
    for (int i = start; i < buffer.getNumSamples(); ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return std::sqrt (sum / (buffer.getNumSamples() - start));
}

// Runs the buffer through the module in blocks of the given size.
void render (SimpleEQProcessor& eq, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        // This buffer refers to the outer buffer's memory from start on, so processing writes
        // straight back into buffer; the last block may be shorter than blockSize.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        eq.processBlock (block, midi);
    }
}

juce::AudioBuffer<float> sine (int numChannels, int numSamples, double frequency, double sampleRate)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    ta::test::fillSine (buffer, frequency, sampleRate, 0.5f);
    return buffer;
}

double sineGainDb (SimpleEQProcessor& eq, double frequency, double sampleRate, int blockSize = 512)
{
    // Half a second of stereo tone, for example 24000 samples at 48 kHz.
    auto buffer = sine (2, (int) sampleRate / 2, frequency, sampleRate);
    render (eq, buffer, blockSize);
    // Only the last quarter second is measured (from sample 12000 at 48 kHz), once the filters
    // have settled.
    const auto settled = (int) sampleRate / 4;
    // 0.5 / root two is the RMS of a sine of peak 0.5, the amplitude sine passes to fillSine, so 0
    // dB means the level came through unchanged.
    return juce::Decibels::gainToDecibels (rms (buffer, 0, settled) / (0.5 / std::sqrt (2.0)));
}
} // namespace

TEST (SimpleEQProcessor, ConstructorWritesTheDefaultBandProperties)
{
    SimpleEQProcessor eq;
    juce::MemoryBlock state;
    eq.getStateInformation (state);
    const auto tree = juce::ValueTree::fromXml (state.toString());

    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType().toString(), "SimpleEQ");
    // 26 = seven bands with frequency, Q and on each (21), plus gains for the five bands between
    // the cuts.
    EXPECT_EQ (tree.getNumProperties(), 26);

    struct Expected { juce::Identifier id; juce::var value; };
    const Expected expected[] = {
        { SimpleEQProcessor::lowCutFreqId, 0.0 },        { SimpleEQProcessor::lowCutQId, 1.0 },
        { SimpleEQProcessor::lowShelfFreqId, 200.0 },    { SimpleEQProcessor::lowShelfGainId, 0.0 },
        { SimpleEQProcessor::lowMidPeakFreqId, 500.0 },  { SimpleEQProcessor::midMidPeakFreqId, 1000.0 },
        { SimpleEQProcessor::highMidPeakFreqId, 4000.0 }, { SimpleEQProcessor::highShelfFreqId, 8000.0 },
        { SimpleEQProcessor::highCutFreqId, 22000.0 },   { SimpleEQProcessor::highCutQId, 1.0 },
        { SimpleEQProcessor::lowCutOnId, true },         { SimpleEQProcessor::highCutOnId, true },
    };

    for (const auto& e : expected)
    {
        ASSERT_TRUE (tree.hasProperty (e.id)) << e.id.toString();
        EXPECT_EQ (tree.getProperty (e.id), e.value) << e.id.toString();
    }

    // The cut bands carry no gain key.
    EXPECT_FALSE (tree.hasProperty ("lowCutGain"));
    EXPECT_FALSE (tree.hasProperty ("highCutGain"));

    // The expected type value of each band, from low cut to high cut; the three peak bands share
    // one value.
    const int types[] = { 0, 1, 2, 2, 2, 3, 4 };
    for (size_t band = 0; band < SimpleEQProcessor::numBands; ++band)
    {
        EXPECT_EQ (eq.getFilter (band).type, types[band]);
        EXPECT_TRUE (eq.getFilter (band).enabled);
        // A tree Q of 1 becomes 1 / root two in each filter, and 0 dB becomes a linear gain of 1.
        EXPECT_FLOAT_EQ (eq.getFilter (band).q, (float) (1.0 / rootTwo));
        EXPECT_FLOAT_EQ (eq.getFilter (band).gain, 1.0f);
    }
}

TEST (SimpleEQProcessor, IdentifiersKeepTheirTextsAndOrder)
{
    const auto& ids = SimpleEQProcessor::getBandIds();
    const char* names[] = { "lowCut", "lowShelf", "lowMidPeak", "midMidPeak", "highMidPeak", "highShelf", "highCut" };

    for (size_t band = 0; band < SimpleEQProcessor::numBands; ++band)
    {
        const juce::String name (names[band]);
        EXPECT_EQ (ids[band].frequency.toString(), name + "Freq");
        EXPECT_EQ (ids[band].q.toString(), name + "Q");
        EXPECT_EQ (ids[band].on.toString(), name + "On");
        // Bands 0 and 6 are the cuts; their gain identifier is an invalid one rather than a key.
        if (band == 0 || band == 6)
            EXPECT_FALSE (ids[band].gain.isValid());
        else
            EXPECT_EQ (ids[band].gain.toString(), name + "Gain");
    }
}

// Parameterised over sample rate; the suite is instantiated below at 44.1, 48 and 96 kHz.
class SimpleEQAtRate : public ::testing::TestWithParam<double> {};

TEST_P (SimpleEQAtRate, DefaultsAreTransparent)
{
    const auto rate = GetParam();
    SimpleEQProcessor eq;
    eq.prepareToPlay (rate, 512);

    const auto q = 1.0 / rootTwo;
    for (const auto f : { 20.0, 100.0, 1000.0, 5000.0, 15000.0 })
    {
        // The shelf and peak bands at 0 dB must be flat within 1e-4 at every test frequency.
        for (size_t band = 1; band <= 5; ++band)
            EXPECT_NEAR (designedMagnitude (eq, band, f), 1.0, 1.0e-4) << "band " << band << " at " << f;

        // The 0 Hz low cut passes everything; the 22 kHz high cut is a Butterworth with Q 1/sqrt 2.
        EXPECT_NEAR (designedMagnitude (eq, 0, f), 1.0, 1.0e-6);
        // The high cut is not flat, so it is matched against the Butterworth curve at 22 kHz
        // instead of against 1.
        EXPECT_NEAR (designedMagnitude (eq, 6, f), expectedMagnitude (SimpleEQProcessor::highCut, f, 22000.0, q, 1.0, rate), 1.0e-4);
        // At 44.1 and 48 kHz the 22 kHz cut must also stay within 0.05 dB of flat up to 15 kHz; at
        // 96 kHz only the curve match above applies.
        if (rate <= 48000.0)
        {
            EXPECT_GT (juce::Decibels::gainToDecibels (designedMagnitude (eq, 6, f)), -0.05);
        }
    }

    // A rendered tone keeps its level through the whole chain, whatever the block size.
    for (const auto blockSize : { 1, 37, 512 })
        for (const auto f : { 110.0, 1000.0, 6000.0 })
            EXPECT_NEAR (sineGainDb (eq, f, rate, blockSize),
                         juce::Decibels::gainToDecibels (expectedMagnitude (SimpleEQProcessor::highCut, f, 22000.0, q, 1.0, rate)), 0.02) << f << " Hz, block " << blockSize;
}

TEST_P (SimpleEQAtRate, BandsFollowTheirFormulas)
{
    const auto rate = GetParam();
    SimpleEQProcessor eq;
    eq.prepareToPlay (rate, 256);

    // A ValueTree copy is a shared handle, so these writes go into the processor's own tree.
    juce::ValueTree tree = eq.getModuleTree();
    tree.setProperty (SimpleEQProcessor::lowCutFreqId, 80.0, nullptr);
    tree.setProperty (SimpleEQProcessor::lowCutQId, 2.0, nullptr);
    tree.setProperty (SimpleEQProcessor::lowShelfGainId, 6.0, nullptr);
    tree.setProperty (SimpleEQProcessor::lowMidPeakGainId, -4.5, nullptr);
    tree.setProperty (SimpleEQProcessor::lowMidPeakQId, 2.0, nullptr);
    tree.setProperty (SimpleEQProcessor::highShelfGainId, 3.0, nullptr);
    tree.setProperty (SimpleEQProcessor::highCutFreqId, 9000.0, nullptr);

    // treeQ is the Q held in the tree, not the filter's Q; bands with a treeQ of 1 keep their
    // default.
    struct Band { size_t index; int type; double f0; double treeQ; double gainDb; };
    const Band bands[] = {
        { 0, SimpleEQProcessor::lowCut, 80.0, 2.0, 0.0 },
        { 1, SimpleEQProcessor::lowShelf, 200.0, 1.0, 6.0 },
        { 2, SimpleEQProcessor::peak, 500.0, 2.0, -4.5 },
        { 5, SimpleEQProcessor::highShelf, 8000.0, 1.0, 3.0 },
        { 6, SimpleEQProcessor::highCut, 9000.0, 1.0, 0.0 },
    };

    for (const auto& b : bands)
        for (const auto f : { 30.0, 200.0, 500.0, 2000.0, 8000.0, 12000.0 })
            EXPECT_NEAR (designedMagnitude (eq, b.index, f),
                         expectedMagnitude (b.type, f, b.f0, b.treeQ / rootTwo, std::pow (10.0, b.gainDb / 20.0), rate), 2.0e-3)
                << "band " << b.index << " at " << f;
}

// Runs each parameterised test above once per listed rate.
INSTANTIATE_TEST_SUITE_P (Rates, SimpleEQAtRate, ::testing::Values (44100.0, 48000.0, 96000.0));

TEST (SimpleEQProcessor, TreeQIsDividedByRootTwo)
{
    SimpleEQProcessor eq;
    eq.getModuleTree().setProperty (SimpleEQProcessor::lowMidPeakQId, 2.0, nullptr);
    // The tree write reaches the filter without any prepareToPlay: 2 / 1.4142135 ≈ 1.41421.
    EXPECT_NEAR (eq.getFilter (2).q, 2.0 / 1.4142135, 1.0e-6);
    EXPECT_NEAR (eq.getFilter (2).q, 1.4142, 1.0e-4);
}

TEST (SimpleEQProcessor, GainAtTheFloorIsZeroAndDesignsAFiniteFilter)
{
    SimpleEQProcessor eq;
    eq.prepareToPlay (48000.0, 512);
    auto tree = eq.getModuleTree();

    for (const auto& id : { SimpleEQProcessor::highShelfGainId, SimpleEQProcessor::midMidPeakGainId })
        tree.setProperty (id, -100.0, nullptr);

    // -100 dB is the floor, which maps to a linear gain of exactly 0 rather than 10^-5.
    EXPECT_EQ (eq.getFilter (5).gain, 0.0f);
    EXPECT_EQ (eq.getFilter (3).gain, 0.0f);

    // Even with a zero gain, every coefficient of bands 3 and 5 must be finite.
    for (const auto band : { 3, 5 })
        for (auto c : eq.getFilter ((size_t) band).processor.state->coefficients)
            EXPECT_TRUE (std::isfinite (c));

    // The high shelf then removes the top end; the signal stays finite.
    EXPECT_LT (sineGainDb (eq, 18000.0, 48000.0), -60.0);
}

TEST (SimpleEQProcessor, SetGainDbFollowsTheDecibelRule)
{
    SimpleEQProcessor eq;
    eq.setGainDB (1, 6.0f);
    // 6 dB gives 10^(6/20) = 10^0.3 ≈ 1.995.
    EXPECT_FLOAT_EQ (eq.getFilter (1).gain, std::pow (10.0f, 0.3f));
    eq.setGainDB (1, -100.0f);
    EXPECT_EQ (eq.getFilter (1).gain, 0.0f);
    // Just above the floor the ordinary rule applies again, giving a small positive gain of about
    // 10^-5.
    eq.setGainDB (1, -99.9f);
    EXPECT_GT (eq.getFilter (1).gain, 0.0f);
}

TEST (SimpleEQProcessor, OnFlagSkipsTheBandFromTheNextBlock)
{
    constexpr double rate = 48000.0;
    SimpleEQProcessor eq;
    eq.prepareToPlay (rate, 512);
    auto tree = eq.getModuleTree();
    tree.setProperty (SimpleEQProcessor::midMidPeakGainId, 12.0, nullptr);

    // 1 kHz is band 3's default centre, so its 12 dB boost shows up fully on a 1 kHz tone.
    EXPECT_NEAR (sineGainDb (eq, 1000.0, rate), 12.0, 0.05);

    // Turning the band off through the tree clears its enabled flag immediately, and the next tone
    // comes back at 0 dB.
    tree.setProperty (SimpleEQProcessor::midMidPeakOnId, false, nullptr);
    EXPECT_FALSE (eq.getFilter (3).enabled);
    EXPECT_NEAR (sineGainDb (eq, 1000.0, rate), 0.0, 0.05);
}

TEST (SimpleEQProcessor, BypassPassesTheBlockUnchanged)
{
    SimpleEQProcessor eq;
    eq.prepareToPlay (44100.0, 512);
    eq.getModuleTree().setProperty (SimpleEQProcessor::lowShelfGainId, 9.0, nullptr);
    // A bypass value of 1 turns bypass on; the output must then equal the input sample for sample,
    // even with a 9 dB shelf set.
    eq.getBypassParameter()->setValueNotifyingHost (1.0f);

    const auto original = sine (2, 2000, 300.0, 44100.0);
    auto buffer = original;
    render (eq, buffer, 512);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));
}

TEST (SimpleEQProcessor, BlockSizeDoesNotChangeTheResult)
{
    constexpr double rate = 44100.0;
    // 8000 samples of a 110 Hz plucked string, copied into both channels and built once for every
    // run.
    const auto input = [] {
        const auto pluck = ta::test::pluckedString (110.0, rate, 8000);
        juce::AudioBuffer<float> b (2, 8000);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 8000; ++i)
                b.setSample (ch, i, pluck[(size_t) i]);
        return b;
    }();

    // Each run builds a fresh processor with the same settings, so block size is the only
    // difference between runs.
    const auto run = [&] (int blockSize)
    {
        SimpleEQProcessor eq;
        eq.prepareToPlay (rate, 512);
        eq.getModuleTree().setProperty (SimpleEQProcessor::lowMidPeakGainId, 5.0, nullptr);
        eq.getModuleTree().setProperty (SimpleEQProcessor::lowCutFreqId, 90.0, nullptr);
        auto buffer = input;
        render (eq, buffer, blockSize);
        return buffer;
    };

    const auto reference = run (512);
    // 4096 is larger than the prepared maximum: the IIR bands do not depend on the block size.
    for (const auto blockSize : { 1, 37, 4096 })
    {
        const auto out = run (blockSize);
        // Channel 1 is compared sample by sample, within 1e-6, against the 512-sample reference.
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (1, i), reference.getSample (1, i), 1.0e-6f) << "block " << blockSize;
    }
}

TEST (SimpleEQProcessor, OutOfRangeDesignsStaySafe)
{
    struct Case { int type; double rate; float frequency; float q; float gain; };
    // Designs with a zero or negative frequency, a frequency above the rate's Nyquist, zero Q with
    // zero gain, a gain of 0 at Nyquist, and a zero sample rate with a negative Q.
    const Case cases[] = {
        { SimpleEQProcessor::lowCut, 48000.0, 0.0f, 0.7f, 1.0f },
        { SimpleEQProcessor::lowCut, 48000.0, -5.0f, 0.7f, 1.0f },
        { SimpleEQProcessor::highCut, 32000.0, 22000.0f, 0.7f, 1.0f },
        { SimpleEQProcessor::highCut, 44100.0, 0.0f, 0.7f, 1.0f },
        { SimpleEQProcessor::peak, 44100.0, 30000.0f, 0.0f, 0.0f },
        { SimpleEQProcessor::highShelf, 44100.0, 22050.0f, 1.0f, 0.0f },
        { SimpleEQProcessor::lowShelf, 0.0, 200.0f, -1.0f, 2.0f },
    };

    // designBand returns six raw coefficient values; none may be infinite or NaN.
    for (const auto& c : cases)
        for (auto v : SimpleEQProcessor::designBand (c.type, c.rate, c.frequency, c.q, c.gain))
            EXPECT_TRUE (std::isfinite (v)) << c.type << " " << c.frequency;

    // A low cut at 0 Hz or below is an exact identity band.
    const std::array<float, 6> identity { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    // The six values read as b0 b1 b2 a0 a1 a2, the order juce::dsp::IIR::Coefficients takes, so
    // {1,0,0,1,0,0} passes every sample unchanged.
    EXPECT_EQ (SimpleEQProcessor::designBand (SimpleEQProcessor::lowCut, 48000.0, 0.0f, 0.7f, 1.0f), identity);

    // Above Nyquist the design is clamped just below it: a high cut there barely touches the audio band.
    const auto clamped = SimpleEQProcessor::designBand (SimpleEQProcessor::highCut, 32000.0, 22000.0f, 0.70710677f, 1.0f);
    // Nyquist at 32 kHz is 16 kHz, far below the 22 kHz request, so after the clamp a 5 kHz tone
    // must lose less than 0.1 dB.
    juce::dsp::IIR::Coefficients<float> coefficients (clamped);
    EXPECT_GT (juce::Decibels::gainToDecibels (coefficients.getMagnitudeForFrequency (5000.0, 32000.0)), -0.1);
}

TEST (SimpleEQProcessor, HighCutAboveNyquistAtALowHostRateKeepsSignalFinite)
{
    constexpr double rate = 22050.0; // 22000 Hz lies above this rate's Nyquist
    SimpleEQProcessor eq;
    eq.prepareToPlay (rate, 512);
    auto buffer = sine (2, 22050, 440.0, rate);
    render (eq, buffer, 512);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
    // The 440 Hz tone keeps its level within 0.1 dB over the second half of the one-second buffer.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (buffer, 0, 11025) / (0.5 / std::sqrt (2.0))), 0.0, 0.1);
}

TEST (SimpleEQProcessor, UnpreparedOrWiderBlocksDoNotCrash)
{
    SimpleEQProcessor eq;
    juce::MidiBuffer midi;

    auto before = sine (2, 64, 500.0, 44100.0);
    const auto original = before;
    // Processing before prepareToPlay must leave the block untouched, checked at sample 10.
    eq.processBlock (before, midi);
    EXPECT_EQ (before.getSample (0, 10), original.getSample (0, 10));

    eq.prepareToPlay (44100.0, 64);
    auto wide = sine (4, 64, 500.0, 44100.0);
    eq.processBlock (wide, midi);
    // After preparing for two channels, a four-channel block is accepted, and channel 3 must come
    // out exactly equal to sample 10 of the unprocessed tone.
    EXPECT_EQ (wide.getSample (3, 10), original.getSample (0, 10));
}

TEST (SimpleEQProcessor, RestoredStateReachesTheBands)
{
    SimpleEQProcessor source;
    source.getModuleTree().setProperty (SimpleEQProcessor::highMidPeakFreqId, 3000.0, nullptr);
    source.getModuleTree().setProperty (SimpleEQProcessor::highMidPeakGainId, -6.0, nullptr);
    source.getModuleTree().setProperty (SimpleEQProcessor::lowShelfOnId, false, nullptr);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    SimpleEQProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    // Band 4, the high-mid peak, takes the restored 3000 Hz and -6 dB, which is 10^-0.3 ≈ 0.501 in
    // linear gain.
    EXPECT_FLOAT_EQ (restored.getFilter (4).frequency, 3000.0f);
    EXPECT_FLOAT_EQ (restored.getFilter (4).gain, std::pow (10.0f, -0.3f));
    // Band 1 is the low shelf, which was switched off in the saved state.
    EXPECT_FALSE (restored.getFilter (1).enabled);
}

TEST (SimpleEQProcessor, EditorIsCreatedForTheModule)
{
    SimpleEQProcessor eq;
    EXPECT_TRUE (eq.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (eq.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_NE (dynamic_cast<ta::SimpleEQComponent*> (editor.get()), nullptr);
    // The low cut Q of 1 lies on its 0.3 + 0.01 k grid, 70 steps up, so opening the editor must
    // leave it at exactly 1.0.
    EXPECT_GT (editor->getNumChildComponents(), 0);
    // Opening the editor changes no setting.
    EXPECT_EQ (eq.getModuleTree().getProperty (SimpleEQProcessor::lowCutQId), juce::var (1.0));
}
