/*
 * Tests the VEXA1 speaker-dynamics stage: VEXA1DSP, built from JSON text describing a dense
 * 2-16-16-1 tanh network, and VEXA1Processor, which adds drive and boost gains, an amount, a
 * module tree, saved state and an editor. NetworkWeights writes and reads that JSON and runs the
 * network in double precision. referenceRecurrence feeds the network's step back as a state
 * through a bilinear low-pass and blends it with the input, giving the expected output that each
 * test compares against within float tolerance. Tests of the embedded network skip when its
 * resource file is absent; the others use hand-built constant and follower networks. Malformed
 * descriptions must log one error and pass audio through, and the baseline and wide SIMD versions
 * must agree.
 */
#include <gtest/gtest.h>
#include "CabTestHelpers.h"

#include <nlohmann/json.hpp>
#include <ta_neural/Simd.h>

using namespace cabtest;

namespace
{
// A dense 2-16-16-1 description in the embedded resource's layout.
struct NetworkWeights
{
    // Kernels are indexed [input][unit]: k1 has rows for the input x and the state s, k2 is 16 by
    // 16, and k3 maps 16 units to one output; all weights and biases start at zero.
    std::vector<std::vector<double>> k1 = std::vector<std::vector<double>> (2, std::vector<double> (16, 0.0));
    std::vector<std::vector<double>> k2 = std::vector<std::vector<double>> (16, std::vector<double> (16, 0.0));
    std::vector<std::vector<double>> k3 = std::vector<std::vector<double>> (16, std::vector<double> (1, 0.0));
    std::vector<double> b1 = std::vector<double> (16, 0.0), b2 = std::vector<double> (16, 0.0), b3 = std::vector<double> (1, 0.0);

    nlohmann::json toJson() const
    {
        using nlohmann::json;
        // The first dimension of each shape is null; the last layer's empty activation string
        // marks it as linear.
        return json { { "in_shape", json::array ({ nullptr, 2 }) },
                      { "layers", json::array ({
                            json { { "type", "dense" }, { "activation", "tanh" }, { "shape", json::array ({ nullptr, 16 }) }, { "weights", json::array ({ k1, b1 }) } },
                            json { { "type", "dense" }, { "activation", "tanh" }, { "shape", json::array ({ nullptr, 16 }) }, { "weights", json::array ({ k2, b2 }) } },
                            json { { "type", "dense" }, { "activation", "" }, { "shape", json::array ({ nullptr, 1 }) }, { "weights", json::array ({ k3, b3 }) } } }) } };
    }

    juce::String toText() const { return toJson().dump(); }

    // Reads only the kernels and biases of layers 0 to 2, in the layout toJson writes; other
    // fields are ignored.
    static NetworkWeights fromJson (const nlohmann::json& doc)
    {
        NetworkWeights w;
        const auto& layers = doc.at ("layers");
        w.k1 = layers[0]["weights"][0].get<std::vector<std::vector<double>>>();
        w.b1 = layers[0]["weights"][1].get<std::vector<double>>();
        w.k2 = layers[1]["weights"][0].get<std::vector<std::vector<double>>>();
        w.b2 = layers[1]["weights"][1].get<std::vector<double>>();
        w.k3 = layers[2]["weights"][0].get<std::vector<std::vector<double>>>();
        w.b3 = layers[2]["weights"][1].get<std::vector<double>>();
        return w;
    }

    // The network in double precision with the exact tanh.
    double forward (double x, double s) const
    {
        // h1 depends on both the input x and the fed-back state s, which is what makes the stage
        // recurrent.
        double h1[16], h2[16];
        for (int j = 0; j < 16; ++j)
            h1[j] = std::tanh (x * k1[0][(size_t) j] + s * k1[1][(size_t) j] + b1[(size_t) j]);
        for (int j = 0; j < 16; ++j)
        {
            double acc = b2[(size_t) j];
            for (int i = 0; i < 16; ++i)
                acc += h1[i] * k2[(size_t) i][(size_t) j];
            h2[j] = std::tanh (acc);
        }
        double y = b3[0];
        for (int i = 0; i < 16; ++i)
            y += h2[i] * k3[(size_t) i][0];
        return y;
    }
};

// Bias-only network: it always answers c.
NetworkWeights constantNetwork (double c)
{
    // With every weight zero, each tanh layer outputs tanh(0) = 0, so y is just b3, whatever the
    // input.
    NetworkWeights w;
    w.b3[0] = c;
    return w;
}

// A follower: y = e tanh(b tanh(a (x - s))), so the state tracks the input.
NetworkWeights followerNetwork()
{
    // Only unit 0 of each layer is nonzero, so a = 0.5, b = 0.8 and e = 0.2; each step's magnitude
    // stays below 0.2 and pulls s toward x.
    NetworkWeights w;
    w.k1[0][0] = 0.5;
    w.k1[1][0] = -0.5;
    w.k2[0][0] = 0.8;
    w.k3[0][0] = 0.2;
    return w;
}

// The stage's recurrence in double precision, with the documented low-pass.
std::vector<double> referenceRecurrence (const NetworkWeights& net, const std::vector<float>& x, double rate, double amount,
                                         double* finalState = nullptr)
{
    // The network's step is scaled so that the state moves as it would at 96 kHz: 2 at 48 kHz, 0.5
    // at 192 kHz.
    const double rateRatio = 96000.0 / rate;
    // A prewarped bilinear one-pole low-pass at 0.42 of the rate; k / wc = 1 / tan(0.42 pi) ≈
    // 0.2568 at every rate, so d ≈ 0.7957 and a1 ≈ 0.5914.
    const double wc = 2.0 * juce::MathConstants<double>::pi * 0.42 * rate;
    const double k = wc / std::tan (wc / (2.0 * rate));
    const double d = 1.0 / (k / wc + 1.0);
    const double b0 = d, b1 = d, a1 = d * (1.0 - k / wc);

    std::vector<double> out (x.size());
    double s = 0.0, z = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        // The candidate state is the old state plus the rate-scaled network step computed from the
        // current input and that old state.
        const double m = s + rateRatio * net.forward (x[i], s);
        // Filters the candidate through the low-pass in transposed direct form II; z carries its
        // one sample of history.
        s = b0 * m + z;
        z = b1 * m - a1 * s;
        // amount 0 returns the input exactly and amount 1 returns the state alone.
        out[i] = x[i] + amount * (s - x[i]);
    }
    if (finalState != nullptr)
        *finalState = s;
    return out;
}

// The signal is taken by value and processed in place in consecutive blocks; the last block may be
// shorter.
std::vector<float> run (VEXA1DSP& dsp, std::vector<float> signal, int blockSize)
{
    for (size_t start = 0; start < signal.size(); start += (size_t) blockSize)
        dsp.process (signal.data() + start, (int) std::min ((size_t) blockSize, signal.size() - start));
    return signal;
}

nlohmann::json embeddedNetwork()
{
    const juce::File file (juce::String (TORVANE_SOURCE_DIR) + "/Torvane/resources/vexa/Cab1960Vintage_best_data_2x16.json");
    // Returns null JSON when the file is missing; parsing is asked not to throw on malformed text.
    return file.existsAsFile() ? nlohmann::json::parse (file.loadFileAsString().toStdString(), nullptr, false) : nlohmann::json();
}

std::vector<float> sineWave (double frequency, double rate, int numSamples, float amplitude)
{
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate);
    return out;
}

double rmsOf (const std::vector<float>& v, size_t from)
{
    // Mean square over samples from `from` to the end, so callers can skip the settling at the
    // start.
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += (double) v[i] * v[i];
    return std::sqrt (sum / (double) (v.size() - from));
}

juce::AudioBuffer<float> toBuffer (const std::vector<float>& left, const std::vector<float>* right = nullptr)
{
    // Mono when no right channel is given; the right vector is read for as many samples as the
    // left has.
    juce::AudioBuffer<float> buffer (right != nullptr ? 2 : 1, (int) left.size());
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        buffer.setSample (0, i, left[(size_t) i]);
        if (right != nullptr)
            buffer.setSample (1, i, (*right)[(size_t) i]);
    }
    return buffer;
}

void processInBlocks (VEXA1Processor& vexa, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        // The block refers into the buffer's own channel pointers at offset start, so processing
        // writes straight back into buffer.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        vexa.processBlock (block, midi);
    }
}
} // namespace

//==============================================================================
TEST (VEXA1DSP, StateFilterAndRateRatioFollowTheirFormulas)
{
    // With a constant network answer c and amount 1 the output is the state itself:
    // s1 = b0 * r * c, then s2 = b0 * (s1 + r c) + (b1 * r c - a1 * s1).
    constexpr double c = 0.01;
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        // A constant answer of c = 0.01 with zero input makes every step r * c, so the output
        // isolates the filter and the rate ratio.
        VEXA1DSP dsp (constantNetwork (c).toText());
        ASSERT_TRUE (dsp.isModelLoaded());
        dsp.setAmount (1.0f);
        dsp.prepareToPlay (rate);
        const auto out = run (dsp, std::vector<float> (64, 0.0f), 64);
        const auto expected = referenceRecurrence (constantNetwork (c), std::vector<float> (64, 0.0f), rate, 1.0);
        // Relative tolerance, so the check stays tight as the state grows over 64 samples.
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR (out[i], expected[i], 1.0e-5 * (1.0 + std::abs (expected[i]))) << rate << " sample " << i;
    }

    // The documented figures at 48 kHz: b0 = b1 = 0.795699, a1 = 0.591398, and a doubled increment.
    VEXA1DSP at48 (constantNetwork (c).toText()), at96 (constantNetwork (c).toText());
    at48.setAmount (1.0f);
    at96.setAmount (1.0f);
    at48.prepareToPlay (48000.0);
    at96.prepareToPlay (96000.0);
    const auto out48 = run (at48, std::vector<float> (2, 0.0f), 2);
    const auto out96 = run (at96, std::vector<float> (2, 0.0f), 2);
    // With zero input, s1 = b0 * r * c and r = 2 at 48 kHz, so dividing by 2c recovers b0.
    const double b0 = out48[0] / (2.0 * c);
    EXPECT_NEAR (b0, 0.795699, 1.0e-6);
    // b0 is the same at both rates, so the 48 kHz output is exactly twice the 96 kHz one, from the
    // doubled increment alone.
    EXPECT_NEAR (out48[0], 2.0 * out96[0], 1.0e-7);
    // Solves s2 = b0 (s1 + r c) + b1 r c - a1 s1 for a1, using b1 = b0 and r c = 2c.
    const double a1 = (b0 * (out48[0] + 2.0 * c) + b0 * 2.0 * c - out48[1]) / out48[0];
    EXPECT_NEAR (a1, 0.591398, 1.0e-4);
}

TEST (VEXA1DSP, MatchesTheRecurrenceAtEveryRateAndBlockSize)
{
    const auto net = followerNetwork();
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto pluck = ta::test::pluckedString (98.0, rate, 4000, 0.8f);
        const auto expected = referenceRecurrence (net, pluck, rate, 0.4);

        // Block sizes run from one sample up to the whole 4000-sample signal in one call; the
        // output must not depend on them.
        for (const auto blockSize : { 1, 37, 512, 4000 })
        {
            VEXA1DSP dsp (net.toText());
            dsp.prepareToPlay (rate);
            const auto out = run (dsp, pluck, blockSize);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_NEAR (out[i], expected[i], 2.0e-4) << rate << " block " << blockSize << " sample " << i;
        }
    }
}

TEST (VEXA1DSP, AmountBlendsInputAndState)
{
    const auto net = followerNetwork();
    const auto signal = noise (3000, 77, 0.9f);

    VEXA1DSP dry (net.toText());
    dry.setAmount (0.0f);
    dry.prepareToPlay (48000.0);
    // At amount 0 the output must equal the input bit for bit, not just within tolerance.
    EXPECT_EQ (run (dry, signal, 256), signal);

    VEXA1DSP wet (net.toText());
    wet.setAmount (1.0f);
    wet.prepareToPlay (48000.0);
    const auto out = run (wet, signal, 256);
    const auto expected = referenceRecurrence (net, signal, 48000.0, 1.0);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR (out[i], expected[i], 2.0e-4);
}

TEST (VEXA1DSP, ResetClearsTheRecurrence)
{
    const auto net = followerNetwork();
    const auto signal = noise (500, 3, 0.7f);
    VEXA1DSP dsp (net.toText());
    dsp.prepareToPlay (44100.0);
    const auto first = run (dsp, signal, 64);
    dsp.reset();
    // After reset the same input must reproduce the first run exactly, so no state survives the
    // reset.
    EXPECT_EQ (run (dsp, signal, 64), first);

    std::vector<float> untouched { 0.25f };
    // Zero and negative sample counts must leave the buffer untouched.
    dsp.process (untouched.data(), 0);
    dsp.process (untouched.data(), -3);
    EXPECT_EQ (untouched[0], 0.25f);
}

TEST (VEXA1DSP, UnusableNetworkIsLoggedAndPassesAudioThrough)
{
    auto wrongWidth = followerNetwork().toJson();
    // Row 3 of the second kernel gets 15 entries instead of 16.
    wrongWidth["layers"][1]["weights"][0][3] = std::vector<double> (15, 0.0);
    auto twoLayers = followerNetwork().toJson();
    // Removes the output layer, leaving two layers.
    twoLayers["layers"].erase (2);
    auto textValue = followerNetwork().toJson();
    // A bias given as text instead of a number.
    textValue["layers"][0]["weights"][1][0] = "loud";
    auto wrongInput = followerNetwork().toJson();
    // Declares three inputs where the stage feeds two.
    wrongInput["in_shape"] = nlohmann::json::array ({ nullptr, 3 });
    auto wrongActivation = followerNetwork().toJson();
    // An activation other than tanh in a hidden layer.
    wrongActivation["layers"][0]["activation"] = "relu";

    const juce::String cases[] = {
        "", "not json at all", "{}", "[1, 2, 3]", "{\"in_shape\":[null,2],\"layers\":[",
        wrongWidth.dump(), twoLayers.dump(), textValue.dump(), wrongInput.dump(), wrongActivation.dump(),
        juce::String (followerNetwork().toJson().dump()).replace ("0.5", "1e999"),
    };

    for (const auto& text : cases)
    {
        LogCapture log;
        std::unique_ptr<VEXA1DSP> dsp;
        // Each case must construct without throwing, report no loaded model, log exactly one line
        // starting with "Error: " and then pass audio through unchanged.
        ASSERT_NO_THROW (dsp = std::make_unique<VEXA1DSP> (text));
        EXPECT_FALSE (dsp->isModelLoaded()) << text;
        EXPECT_EQ (log.countStartingWith ("Error: "), 1) << text;

        dsp->prepareToPlay (48000.0);
        const auto signal = noise (300, 1);
        EXPECT_EQ (run (*dsp, signal, 100), signal);
    }
}

TEST (VEXA1DSP, EmbeddedNetworkLoads)
{
    if (embeddedNetwork().is_null())
        GTEST_SKIP() << "speaker-dynamics network not present";

    LogCapture log;
    // The default constructor uses the embedded network and must log no error.
    VEXA1DSP dsp;
    EXPECT_TRUE (dsp.isModelLoaded());
    EXPECT_EQ (log.countStartingWith ("Error: "), 0);
}

//==============================================================================
TEST (VEXA1Processor, ConstructionWritesTheDefaultsAndGains)
{
    VEXA1Processor vexa;
    EXPECT_EQ (vexa.getName(), "VEXA1");
    const auto tree = vexa.getModuleTree();
    // Defaults are drive 20, amount 0.4 and boost 3; the pre-gain 10 is 20 dB, and the post-gain
    // 10^((3 - 20) / 20) ≈ 0.1413 is boost minus drive.
    EXPECT_EQ (tree.getProperty (VEXA1Processor::vexaDriveId), juce::var (20.0));
    EXPECT_DOUBLE_EQ ((double) tree.getProperty (VEXA1Processor::vexaAmountId), (double) 0.4f);
    EXPECT_EQ (tree.getProperty (VEXA1Processor::vexaOutBoostId), juce::var (3.0));
    EXPECT_FLOAT_EQ (vexa.getPreGain(), 10.0f);
    EXPECT_NEAR (vexa.getPostGain(), 0.1413f, 1.0e-4f);
}

TEST (VEXA1Processor, GainsFollowDriveAndBoost)
{
    struct Case { float drive, boost, pre, post; };
    // Each row follows pre = 10^(drive / 20) and post = 10^((boost - drive) / 20), except that the
    // rows expect exactly 0 where that dB value reaches -100.
    const Case cases[] = {
        { 20.0f, 3.0f, 10.0f, std::pow (10.0f, -17.0f / 20.0f) },
        { 20.0f, 2.8f, 10.0f, std::pow (10.0f, -17.2f / 20.0f) },
        { 0.0f, 0.0f, 1.0f, 1.0f },
        { -100.0f, -6.0f, 0.0f, std::pow (10.0f, 94.0f / 20.0f) },
        { 50.0f, -50.0f, std::pow (10.0f, 2.5f), 0.0f },
        { 10.0f, 2.8f, std::pow (10.0f, 0.5f), std::pow (10.0f, -7.2f / 20.0f) },
    };

    VEXA1Processor vexa;
    for (const auto& c : cases)
    {
        vexa.setTrimDB (c.drive, c.boost);
        // The tolerance is relative, so for the rows that expect 0 the check is exact.
        EXPECT_NEAR (vexa.getPreGain(), c.pre, c.pre * 1.0e-5f) << c.drive << " " << c.boost;
        EXPECT_NEAR (vexa.getPostGain(), c.post, c.post * 1.0e-5f) << c.drive << " " << c.boost;
        EXPECT_FLOAT_EQ ((float) vexa.getModuleTree().getProperty (VEXA1Processor::vexaDriveId), c.drive);
        EXPECT_FLOAT_EQ ((float) vexa.getModuleTree().getProperty (VEXA1Processor::vexaOutBoostId), c.boost);
    }

    // The tree drives the gains too, as a GUI-state write or a restored state does.
    vexa.getModuleTree().setProperty (VEXA1Processor::vexaDriveId, 12.0, nullptr);
    // Drive 12 with the boost 2.8 left by the last case: pre 10^0.6, post 10^(-9.2 / 20).
    EXPECT_FLOAT_EQ (vexa.getPreGain(), std::pow (10.0f, 0.6f));
    EXPECT_FLOAT_EQ (vexa.getPostGain(), std::pow (10.0f, (2.8f - 12.0f) / 20.0f));
}

class VEXA1ProcessorWithNetwork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp also skips the test body, so net is only read when the resource
        // loaded.
        doc = embeddedNetwork();
        if (doc.is_null())
            GTEST_SKIP() << "speaker-dynamics network not present";
        net = NetworkWeights::fromJson (doc);
    }

    nlohmann::json doc;
    NetworkWeights net;
};

TEST_F (VEXA1ProcessorWithNetwork, AmountZeroAndOneAtTheProductSettings)
{
    constexpr double rate = 48000.0;
    const auto signal = sineWave (220.0, rate, 4800, 0.3f);
    // The product settings: +20 dB drive and a post-gain of 2.8 - 20 = -17.2 dB.
    const auto pre = std::pow (10.0, 1.0), post = std::pow (10.0, -17.2 / 20.0);

    for (const auto amount : { 0.0f, 1.0f })
    {
        VEXA1Processor vexa;
        vexa.setTrimDB (20.0f, 2.8f);
        vexa.setAmount (amount);
        vexa.prepareToPlay (rate, 512);

        std::vector<float> driven (signal.size());
        for (size_t i = 0; i < signal.size(); ++i)
            driven[i] = (float) (signal[i] * pre);
        // The reference runs on the driven input, and its result is scaled by the post-gain for
        // the comparison; both channels carry the same signal.
        const auto expected = referenceRecurrence (net, driven, rate, amount);

        auto buffer = toBuffer (signal, &signal);
        processInBlocks (vexa, buffer, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), expected[(size_t) i] * post, 1.0e-3) << amount << " " << ch << " " << i;
    }
}

TEST_F (VEXA1ProcessorWithNetwork, SmallSignalGainIsTheOutputBoost)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        VEXA1Processor vexa;
        vexa.setTrimDB (20.0f, 2.8f);
        vexa.prepareToPlay (rate, 256);

        // Half a second of a -40 dBFS tone, which the drive raises to -20 dBFS.
        const auto signal = sineWave (100.0, rate, (int) rate / 2, 0.01f); // -40 dBFS
        auto buffer = toBuffer (signal);
        processInBlocks (vexa, buffer, 256);
        std::vector<float> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        // Measured over the second half only; drive plus post-gain net +2.8 dB, so the stage
        // itself must be close to unity for small signals.
        const auto gainDb = juce::Decibels::gainToDecibels (rmsOf (out, out.size() / 2) / rmsOf (signal, signal.size() / 2));
        EXPECT_NEAR (gainDb, 2.8, 0.3) << rate;
    }
}

TEST_F (VEXA1ProcessorWithNetwork, TenSecondsOfFullScaleNoiseStayFiniteAndBounded)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        VEXA1Processor vexa;
        vexa.setTrimDB (20.0f, 2.8f);
        vexa.prepareToPlay (rate, 512);

        juce::AudioBuffer<float> block (2, 512);
        juce::Random rng (99);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        bool finite = true;

        // Ten seconds of full-scale stereo noise at each rate, in blocks of 512.
        for (int done = 0; done < (int) rate * 10; done += block.getNumSamples())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (ch, i, rng.nextFloat() * 2.0f - 1.0f);
            vexa.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                {
                    const auto v = block.getSample (ch, i);
                    finite = finite && std::isfinite (v);
                    peak = std::max (peak, std::abs (v));
                }
        }

        EXPECT_TRUE (finite) << rate;
        // Driven 20 dB into a follower limited near 6, mixed 0.6 dry / 0.4 wet, then -17.2 dB.
        EXPECT_LT (peak, 2.0f) << rate;
    }
}

// The stage has a baseline version and a wide one (AVX2 with FMA) picked at run time; the neural
// engine's instruction-set cap selects the baseline on any processor.
TEST_F (VEXA1ProcessorWithNetwork, BaselineAndWideVersionsAgreeAndPairsMatchSingleChannels)
{
    struct CapGuard
    {
        // Restores the avx512 cap when the test ends, including when an ASSERT returns early.
        ~CapGuard() { ta_neural::setInstructionSetLimit (ta_neural::InstructionSet::avx512); }
    } restoreCap;

    constexpr double rate = 48000.0;
    constexpr int numSamples = 9600;
    auto left = ta::test::pluckedString (110.0, rate, numSamples, 0.8f);
    for (auto& v : left)
        v *= 10.0f; // the product's +20 dB drive
    std::vector<float> right (left.size());
    for (size_t i = 0; i < left.size(); ++i)
        right[i] = -0.7f * left[i];
    const auto expectedLeft = referenceRecurrence (net, left, rate, 0.4);
    const auto expectedRight = referenceRecurrence (net, right, rate, 0.4);

    std::vector<std::vector<float>> results;
    // sse2 forces the baseline version; avx512 lets the wide version run where the processor has
    // it.
    for (const auto cap : { ta_neural::InstructionSet::sse2, ta_neural::InstructionSet::avx512 })
    {
        ta_neural::setInstructionSetLimit (cap);
        const juce::String text (doc.dump());
        // Four instances with fresh state, so single and paired runs start from the same point.
        VEXA1DSP singleLeft (text), singleRight (text), pairLeft (text), pairRight (text);
        for (auto* dsp : { &singleLeft, &singleRight, &pairLeft, &pairRight })
            dsp->prepareToPlay (rate);

        const auto outLeft = run (singleLeft, left, 128);
        const auto outRight = run (singleRight, right, 128);
        auto pairedLeft = left, pairedRight = right;
        // Pairs run in blocks of 100 against the singles' 128, and must still match them exactly.
        for (int start = 0; start < numSamples; start += 100)
            VEXA1DSP::processPair (pairLeft, pairedLeft.data() + start, pairRight, pairedRight.data() + start,
                                   std::min (100, numSamples - start));

        // Interleaving two channels, in blocks of another size, changes nothing in either version.
        EXPECT_EQ (pairedLeft, outLeft) << (int) cap;
        EXPECT_EQ (pairedRight, outRight) << (int) cap;

        for (size_t i = 0; i < outLeft.size(); ++i)
        {
            ASSERT_NEAR (outLeft[i], expectedLeft[i], 1.0e-3) << (int) cap << " sample " << i;
            ASSERT_NEAR (outRight[i], expectedRight[i], 1.0e-3) << (int) cap << " sample " << i;
        }
        // Keeps the left output of each version for the comparison below.
        results.push_back (outLeft);
    }

    // The two versions differ by float rounding only (another summation order, fused multiply-adds).
    double difference = 0.0, signal = 0.0;
    for (size_t i = 0; i < results[0].size(); ++i)
    {
        difference += std::pow ((double) results[0][i] - results[1][i], 2.0);
        signal += std::pow ((double) results[0][i], 2.0);
    }
    // The difference must be more than 100 dB below the signal; the 1e-30 keeps the logarithm
    // finite when the two versions match exactly.
    EXPECT_LT (10.0 * std::log10 ((difference + 1.0e-30) / signal), -100.0);
}

TEST_F (VEXA1ProcessorWithNetwork, MonoBlockLeavesTheRightChannelsStateAlone)
{
    constexpr double rate = 48000.0;
    const auto signal = noise (1024, 8, 0.5f);

    VEXA1Processor vexa, fresh;
    vexa.prepareToPlay (rate, 512);
    fresh.prepareToPlay (rate, 512);

    auto mono = toBuffer (signal);
    // A mono pass advances only the left channel's state.
    processInBlocks (vexa, mono, 512);

    auto stereo = toBuffer (signal, &signal);
    auto reference = toBuffer (signal, &signal);
    processInBlocks (vexa, stereo, 512);
    processInBlocks (fresh, reference, 512);

    // The right channel must match a fresh processor bit for bit, so the mono block left its state
    // untouched.
    for (int i = 0; i < stereo.getNumSamples(); ++i)
        ASSERT_EQ (stereo.getSample (1, i), reference.getSample (1, i));
    // The left channel went on from the mono block's state.
    bool differs = false;
    // Within the first 16 samples the left channel must differ from the fresh processor's, showing
    // that it carried the mono pass's state.
    for (int i = 0; i < 16; ++i)
        differs = differs || stereo.getSample (0, i) != reference.getSample (0, i);
    EXPECT_TRUE (differs);
}

TEST_F (VEXA1ProcessorWithNetwork, RestoredAmountReachesBothChannels)
{
    constexpr double rate = 96000.0;
    VEXA1Processor source;
    // Amount 0 is written through the tree and then carried over only through the saved state.
    source.getModuleTree().setProperty (VEXA1Processor::vexaAmountId, 0.0, nullptr);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    VEXA1Processor vexa;
    vexa.setStateInformation (state.getData(), (int) state.getSize());
    vexa.prepareToPlay (rate, 256);

    const auto signal = noise (512, 12, 0.2f);
    auto buffer = toBuffer (signal, &signal);
    processInBlocks (vexa, buffer, 256);
    // At amount 0 each channel is just the input times the pre- and post-gains.
    const auto gain = vexa.getPreGain() * vexa.getPostGain();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_NEAR (buffer.getSample (ch, i), signal[(size_t) i] * gain, 1.0e-6f);
}

TEST (VEXA1Processor, EditorShowsTheThreeSettings)
{
    VEXA1Processor vexa;
    EXPECT_TRUE (vexa.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (vexa.createEditor());
    // The editor must be a VEXAProcessorEditor, 400 by 300.
    ASSERT_NE (dynamic_cast<VEXAProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 400);
    EXPECT_EQ (editor->getHeight(), 300);

    int sliders = 0;
    // Counts only the editor's direct children that are sliders; there must be three.
    for (auto* child : editor->getChildren())
        if (dynamic_cast<juce::Slider*> (child) != nullptr)
            ++sliders;
    EXPECT_EQ (sliders, 3);
    // Opening the editor changes no setting.
    EXPECT_EQ (vexa.getModuleTree().getProperty (VEXA1Processor::vexaOutBoostId), juce::var (3.0));
}
