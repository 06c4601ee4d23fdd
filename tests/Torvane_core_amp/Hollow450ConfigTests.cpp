/*
 * Checks the Hollow450 amp configuration at two levels: its own fields and lookups, and its use
 * inside a running AmpProcessor. Plain tests read the selector-to-model mapping, the defaults, the
 * eight registrations and the gain law straight from a Hollow450Config. AmpRig wires a SkipGate
 * and an AmpProcessor that takes ownership of a fresh config, and keeps a raw pointer so tests can
 * change the config between blocks. Each rig is prepared before it renders, and it can be prepared
 * again later. render copies input in whole blocks and calls back before each block is processed,
 * so a switch made in the callback is seen by that same block.
 */
#include <Hollow450Config.h>
#include <gtest/gtest.h>

#include "TestSignals.h"

namespace
{
using C = Hollow450Config;

// Amplitude of the component at frequency f (least-squares sine and cosine fit).
double amplitudeAt (const std::vector<float>& y, double f, double rate, size_t from)
{
    // The angular step per sample. amplitudeAt fits y ≈ a·sin + b·cos over samples [from, end) by
    // least squares and returns sqrt(a² + b²), the component's amplitude whatever its phase.
    const double w = juce::MathConstants<double>::twoPi * f / rate;
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (size_t t = from; t < y.size(); ++t)
    {
        const double s = std::sin (w * (double) t), c = std::cos (w * (double) t);
        ss += s * s; sc += s * c; cc += c * c; ys += y[t] * s; yc += y[t] * c;
    }
    // Solves the 2x2 normal equations [ss sc; sc cc]·[a b] = [ys yc] by Cramer's rule.
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return std::sqrt (a * a + b * b);
}

// Total harmonic distortion: harmonics 2 to 10 relative to the fundamental.
double harmonicDistortion (const std::vector<float>& y, double f, double rate, size_t from)
{
    double harmonics = 0.0;
    // Sums harmonics 2 to 10, stopping early once h·f reaches 45 % of the rate so that no harmonic
    // sits near Nyquist. For 220 Hz at 48 kHz the limit is 21600 Hz, so all nine harmonics (up to
    // 2200 Hz) count.
    for (int h = 2; h <= 10 && h * f < rate * 0.45; ++h)
        harmonics += std::pow (amplitudeAt (y, h * f, rate, from), 2.0);
    // The root of the summed squared harmonic amplitudes, divided by the fundamental's amplitude.
    return std::sqrt (harmonics) / amplitudeAt (y, f, rate, from);
}

// Test harness: a gate and an amp sharing one config, with the config reachable through a raw
// pointer.
struct AmpRig
{
    SkipGate<float> gate;
    std::unique_ptr<AmpProcessor> amp;
    // Points at the config that was moved into amp; tests write selector, fast flag and knob
    // through it.
    Hollow450Config* config = nullptr;

    AmpRig()
    {
        // The pointer is taken before std::move hands ownership of the object to the AmpProcessor.
        auto c = std::make_unique<Hollow450Config>();
        config = c.get();
        amp = std::make_unique<AmpProcessor> (gate, std::move (c));
    }

    void prepare (double rate, int block)
    {
        gate.prepare (rate, block, 2);
        amp->prepareToPlay (rate, block);
        // Set after gate.prepare, so whatever prepare leaves in these flags is replaced by these
        // values.
        gate.skip = false;
        gate.applyGain = false;
    }

    template <typename OnBlock>
    std::vector<float> render (const std::vector<float>& x, int blockSize, OnBlock&& onBlock)
    {
        // Sized like the input. Samples past the last whole block are never written and stay zero.
        std::vector<float> y (x.size());
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int index = 0;
        // Only whole blocks are processed. With 24000 tone samples and blocks of 256, that is 93
        // blocks (23808 samples), and the last 192 outputs stay zero.
        for (size_t pos = 0; pos + (size_t) blockSize <= x.size(); pos += (size_t) blockSize, ++index)
        {
            // The same mono input goes to both channels; only channel 0 of the output is kept, at
            // the copy below.
            for (int ch = 0; ch < 2; ++ch)
                std::copy (x.begin() + (std::ptrdiff_t) pos, x.begin() + (std::ptrdiff_t) pos + blockSize, buffer.getWritePointer (ch));
            // Runs before processBlock, so config changes made for block index take effect in that
            // block.
            onBlock (index);
            amp->processBlock (buffer, midi);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize, y.begin() + (std::ptrdiff_t) pos);
        }
        return y;
    }
};

// Registration order: the four full models, then their Perf counterparts in the same channel/pedal
// order, so entries i and i + 4 are the same voicing (see the params check below).
const juce::Identifier* const allModels[] = {
    &C::hollow450Ch1PedalId, &C::hollow450Ch1NoPedalId, &C::hollow450Ch2PedalId, &C::hollow450Ch2NoPedalId,
    &C::hollow450Ch1PedalPerfId, &C::hollow450Ch1NoPedalPerfId, &C::hollow450Ch2PedalPerfId, &C::hollow450Ch2NoPedalPerfId,
};
} // namespace

// Selectors 0–3 map to Ch1 no pedal, Ch1 pedal, Ch2 no pedal and Ch2 pedal; the fast flag picks
// the Perf twin. Out-of-range selectors must still resolve to the listed ids.
TEST (Hollow450Config, SelectorAndFastFlagChooseTheModel)
{
    struct Case { int selector; bool fast; const juce::Identifier* expected; };
    const Case cases[] = {
        { 0, false, &C::hollow450Ch1NoPedalId }, { 1, false, &C::hollow450Ch1PedalId },
        { 2, false, &C::hollow450Ch2NoPedalId }, { 3, false, &C::hollow450Ch2PedalId },
        { 0, true, &C::hollow450Ch1NoPedalPerfId }, { 1, true, &C::hollow450Ch1PedalPerfId },
        { 2, true, &C::hollow450Ch2NoPedalPerfId }, { 3, true, &C::hollow450Ch2PedalPerfId },
        { -1, false, &C::hollow450Ch1NoPedalId }, { 5, false, &C::hollow450Ch2PedalId },
        { -3, false, &C::hollow450Ch2NoPedalId }, { -2, true, &C::hollow450Ch2NoPedalPerfId },
    };
    Hollow450Config config;
    for (const auto& c : cases)
    {
        config.modelSelector = c.selector;
        config.useFastModels = c.fast;
        // The selector and fast flag are streamed so a failure names its case.
        EXPECT_EQ (config.getCurrentModelId(), *c.expected) << c.selector << (c.fast ? " fast" : "");
    }
}

TEST (Hollow450Config, EightRegistrationsInOrderAndMatchingRecords)
{
    Hollow450Config config;
    EXPECT_EQ (config.hostSampleRate, 44100.0);
    EXPECT_EQ (config.modelSampleRate, 96000.0);
    EXPECT_FALSE (config.useFastModels.load());
    EXPECT_EQ (config.knobValue.load(), 0.0f);
    EXPECT_EQ (config.modelSelector.load(), 0);
    EXPECT_EQ (config.clipperInputDb.load(), 0.0f);
    EXPECT_EQ (config.clipperOutputDb.load(), -1.0f);
    EXPECT_EQ (config.dspOutputDb.load(), -0.5f);

    // Each registration must carry its id in allModels order, non-null data and a positive size;
    // the id is compared as an Identifier and as text.
    ASSERT_EQ (config.registrations.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (config.registrations[i].id, *allModels[i]);
        EXPECT_EQ (config.registrations[i].id.toString(), allModels[i]->toString());
        EXPECT_NE (config.registrations[i].data, nullptr);
        EXPECT_GT (config.registrations[i].size, 0);
    }

    ASSERT_EQ (config.modelParams.size(), 8u);
    // A Perf model uses exactly the same parameter record as its full counterpart.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE (config.modelParams.at (*allModels[i]) == config.modelParams.at (*allModels[i + 4])) << i;

    // All records share the EQ layout: pre-EQ off with default bands, post-EQ on with every band a
    // peak filter.
    for (auto& [id, p] : config.modelParams)
    {
        EXPECT_FALSE (p.preEqOn);
        EXPECT_TRUE (p.postEqOn);
        for (auto& band : p.preBands)
            EXPECT_TRUE (band == BandParams {});
        for (auto& band : p.postBands)
            EXPECT_EQ (band.type, FilterType::peak);
    }

    // Spot-checks actual band values, so a record whose values shifted between bands would be
    // caught.
    const auto& ch1NoPedal = config.modelParams.at (C::hollow450Ch1NoPedalId);
    EXPECT_EQ (ch1NoPedal.postBands[3].frequency, 2613.0f);
    EXPECT_EQ (ch1NoPedal.postBands[3].q, 1.2727922f);
    EXPECT_TRUE (config.modelParams.at (C::hollow450Ch2PedalId).postBands[1] == BandParams {});
}

TEST (Hollow450Config, GainLawOfTheRecords)
{
    // Levels = min + (max - min) * knob + trim, from the model records.
    struct Case { const juce::Identifier* id; float knob; float inDb; float outDb; };
    // Slopes come from the knob-0 and knob-1 rows. For Ch1 pedal, input runs from −36 to 9 dB
    // (range 45), so knob 0.5 gives −36 + 22.5 = −13.5; output runs from −0.2 to −1.2, giving
    // −0.7. The final Perf case must match Ch2 no pedal.
    const Case cases[] = {
        { &C::hollow450Ch1PedalId, 0.0f, -36.0f, -0.2f }, { &C::hollow450Ch1PedalId, 0.5f, -13.5f, -0.7f }, { &C::hollow450Ch1PedalId, 1.0f, 9.0f, -1.2f },
        { &C::hollow450Ch1NoPedalId, 0.0f, -30.0f, 0.0f }, { &C::hollow450Ch1NoPedalId, 0.5f, -10.0f, -0.5f }, { &C::hollow450Ch1NoPedalId, 1.0f, 10.0f, -1.0f },
        { &C::hollow450Ch2PedalId, 0.0f, -47.0f, -0.1f }, { &C::hollow450Ch2PedalId, 0.5f, -19.0f, -0.6f }, { &C::hollow450Ch2PedalId, 1.0f, 9.0f, -1.1f },
        { &C::hollow450Ch2NoPedalId, 0.0f, -52.0f, -0.1f }, { &C::hollow450Ch2NoPedalId, 0.5f, -22.5f, -0.6f }, { &C::hollow450Ch2NoPedalId, 1.0f, 7.0f, -1.1f },
        { &C::hollow450Ch2NoPedalPerfId, 1.0f, 7.0f, -1.1f },
    };

    Hollow450Config config;
    for (const auto& c : cases)
    {
        AmpModelState state (config.modelParams.at (*c.id));
        EXPECT_NEAR (state.getInputLevelDb (c.knob), c.inDb, 1.0e-5f) << c.id->toString() << " @ " << c.knob;
        EXPECT_NEAR (state.getOutputLevelDb (c.knob), c.outDb, 1.0e-5f) << c.id->toString() << " @ " << c.knob;
        // The linear gain is the dB level converted with 10^(dB/20).
        EXPECT_NEAR (state.getInputGain (c.knob), std::pow (10.0f, c.inDb / 20.0f), 1.0e-6f);

        // After prepare, reset to the knob and 256 samples with that knob unchanged, every
        // smoothed value must already equal the target. So reset must leave the smoothers with no
        // ramp.
        juce::dsp::ProcessSpec spec { 96000.0, 256, 2 };
        state.prepare (spec);
        state.reset (c.knob);
        state.processSmoothers (c.knob, 256);
        for (int i = 0; i < 256; ++i)
        {
            ASSERT_NEAR (state.inGain.getSmoothedBuffer()[i], std::pow (10.0f, c.inDb / 20.0f), 1.0e-6f);
            ASSERT_NEAR (state.outGain.getSmoothedBuffer()[i], std::pow (10.0f, c.outDb / 20.0f), 1.0e-6f);
        }
    }

    // The documented factors of channel 1 with pedal at knob 0.5.
    AmpModelState state (config.modelParams.at (C::hollow450Ch1PedalId));
    // 10^(−13.5/20) ≈ 0.211349 and 10^(−0.7/20) ≈ 0.922571, the two levels from the table above at
    // knob 0.5.
    EXPECT_NEAR (state.getInputGain (0.5f), 0.211349f, 1.0e-6f);
    EXPECT_NEAR (state.getOutputGain (0.5f), 0.922571f, 1.0e-6f);
}

TEST (Hollow450Config, AmpBuildsEveryEmbeddedModel)
{
    AmpRig rig;
    rig.prepare (48000.0, 512);
    auto& manager = rig.amp->getModelsManager();
    // After prepareToPlay every one of the eight registrations must have a container with two
    // engines and a model state in the amp.
    EXPECT_EQ (manager.getContainers().size(), 8u);
    for (auto* id : allModels)
    {
        auto* c = manager.getContainer (*id);
        ASSERT_NE (c, nullptr) << id->toString();
        EXPECT_EQ (c->getNumEngines(), 2u);
        EXPECT_NE (rig.amp->getModelState (*id), nullptr);
    }
}

TEST (Hollow450Config, EveryModelGivesBoundedOutputAndDistortionRisesWithTheKnob)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    constexpr int knobSteps = 10;
    // A one-second plucked low E for the level check, and half a second of 220 Hz sine at 0.3 for
    // the distortion measurement.
    const auto guitar = ta::test::pluckedString (82.4, rate, (int) rate, 0.5f);
    const auto tone = ta::test::sineVector (220.0, rate, (int) (rate * 0.5), 0.3f);

    // allowedFall: how much the harmonic distortion may drop from one knob step to the next.
    // 0.005 counts as flat.
    struct Case { const juce::Identifier* id; int selector; bool fast; double allowedFall; };
    // allowedFall is the tolerance in the monotonic check below; every model uses 0.005.
    const Case cases[] = {
        { &C::hollow450Ch1PedalId, 1, false, 0.005 },     { &C::hollow450Ch1NoPedalId, 0, false, 0.005 },
        { &C::hollow450Ch2PedalId, 3, false, 0.005 },     { &C::hollow450Ch2NoPedalId, 2, false, 0.005 },
        { &C::hollow450Ch1PedalPerfId, 1, true, 0.005 },  { &C::hollow450Ch1NoPedalPerfId, 0, true, 0.005 },
        { &C::hollow450Ch2PedalPerfId, 3, true, 0.005 },  { &C::hollow450Ch2NoPedalPerfId, 2, true, 0.005 },
    };

    for (const auto& c : cases)
    {
        AmpRig rig;
        rig.config->modelSelector = c.selector;
        rig.config->useFastModels = c.fast;
        // Confirms the selector and flag reach the intended model before measuring.
        ASSERT_EQ (rig.config->getCurrentModelId(), *c.id);
        const auto name = c.id->toString();

        // Clean at knob 0, and from there on more gain never means less distortion, up to the top.
        std::vector<double> distortion;
        for (int step = 0; step <= knobSteps; ++step)
        {
            const float knob = (float) step / (float) knobSteps;
            rig.config->knobValue = knob;
            // Prepared again at each knob step, so every measurement starts from freshly prepared
            // state rather than from the previous step's tail.
            rig.prepare (rate, block);
            rig.amp->setDelvinParam (knob, true);

            const auto y = rig.render (guitar, block, [] (int) {});
            float peak = 0.0f;
            for (auto v : y)
            {
                ASSERT_TRUE (std::isfinite (v)) << name;
                peak = std::max (peak, std::abs (v));
            }
            // The output must be neither silent (above 1e-4) nor runaway (below 2) at any knob
            // position.
            EXPECT_LT (peak, 2.0f) << name << " knob " << knob;
            EXPECT_GT (peak, 1.0e-4f) << name << " knob " << knob;

            const auto z = rig.render (tone, block, [] (int) {});
            // Measured from the middle of the rendered tone (sample 12000) so the start-up
            // transient is excluded.
            distortion.push_back (harmonicDistortion (z, 220.0, rate, z.size() / 2));
            if (step > 0)
            {
                // The distortion at each step may fall below the previous step's by at most
                // allowedFall.
                EXPECT_GE (distortion.back(), distortion[(size_t) step - 1] - c.allowedFall)
                    << name << " knob " << knob << ": " << distortion[(size_t) step - 1] << " -> " << distortion.back();
            }
        }
        // Nearly clean (under 2 %) at knob 0, and at least ten times as distorted at full knob.
        EXPECT_LT (distortion.front(), 0.02) << name;
        EXPECT_GT (distortion.back(), 10.0 * distortion.front()) << name;
    }
}

TEST (Hollow450Config, FastFlagAndSelectorFadeToTheirModels)
{
    AmpRig rig;
    rig.prepare (96000.0, 128);
    // 24 blocks of 128 at 96 kHz.
    const auto x = ta::test::sineVector (110.0, 96000.0, 128 * 24, 0.3f);
    std::vector<juce::Identifier> playing;
    std::vector<float> firstRamp;
    rig.render (x, 128, [&] (int b)
    {
        // The switch is made before block 2 is processed. playing is recorded after the switch but
        // also before processing, so playing[2] still shows the old model.
        if (b == 2)
            rig.config->modelSelector = 2;
        if (b == 3)
            firstRamp.push_back (rig.amp->getModelsManager().getCrossfader().rampBuffer[0]);
        if (b == 12)
            rig.config->useFastModels = true;
        playing.push_back (rig.amp->getPlayingModelId());
    });

    EXPECT_EQ (playing[2], C::hollow450Ch1NoPedalId);
    // By block 7, five blocks (640 samples) have passed, longer than the 480-sample fade, so the
    // new model is the one playing.
    EXPECT_EQ (playing[7], C::hollow450Ch2NoPedalId);
    EXPECT_EQ (playing.back(), C::hollow450Ch2NoPedalPerfId);
    ASSERT_EQ (firstRamp.size(), 1u);
    EXPECT_NEAR (firstRamp[0], 1.0f / 480.0f, 1.0e-6f); // floor (96000 * 0.005) = 480 positions
}

// A switch of channel or pedal while a loud note sustains must not click. The equal-power mix of two
// signals that move together can step up to sqrt 2 times as far as the larger of them, but never more;
// a click (a jump between the two models' waveforms) would step far further.
class AmpSwitchClicks : public ::testing::TestWithParam<double> {};

TEST_P (AmpSwitchClicks, CrossfadeHasNoStep)
{
    const double rate = GetParam();
    constexpr int block = 128;
    // The block containing 0.3 s; at 44.1 kHz that is 13230 / 128 = block 103. n adds about 50 ms
    // of blocks plus two: (103 + 17 + 2) · 128 = 15616 samples.
    const int switchBlock = (int) (0.3 * rate) / block;
    const int n = (switchBlock + (int) (0.05 * rate) / block + 2) * block;

    struct Switch { int from, to; };
    // Switches cover a channel change without pedal, a pedal change and a channel change with
    // pedal.
    for (const auto& s : { Switch { 0, 2 }, Switch { 2, 3 }, Switch { 3, 1 } })
    {
        AmpRig rig;
        rig.config->knobValue = 0.6f;
        rig.config->modelSelector = s.from;
        rig.prepare (rate, block);
        rig.amp->setDelvinParam (0.6f, true);

        const auto x = ta::test::sineVector (196.0, rate, n, 0.5f);
        // −1 until the first block after the switch at which isCrossfading is false.
        int fadeEndBlock = -1;
        bool sawFade = false;
        const auto y = rig.render (x, block, [&] (int b)
        {
            if (b == switchBlock)
                rig.config->modelSelector = s.to;
            // Recorded before block b: the fade started in switchBlock and has ended once the flag falls.
            if (b > switchBlock && fadeEndBlock < 0)
            {
                // Records whether the fade was ever seen running, so a switch with no fade at all
                // fails.
                sawFade = sawFade || rig.amp->isCrossfading();
                if (! rig.amp->isCrossfading())
                    fadeEndBlock = b;
            }
        });

        // The fade must have both started and ended within the rendered length.
        ASSERT_GT (fadeEndBlock, switchBlock);
        EXPECT_TRUE (sawFade); // 5 ms outlast one block
        EXPECT_EQ (rig.amp->getPlayingModelId(), rig.config->getCurrentModelId());

        // Largest absolute difference between neighbouring output samples over [from, to).
        const auto maxStep = [&] (size_t from, size_t to)
        {
            float m = 0.0f;
            for (size_t i = from + 1; i < to; ++i)
                m = std::max (m, std::abs (y[i] - y[i - 1]));
            return m;
        };

        // Windows: 100 ms before the switch, the fade itself, and 20 ms after it. At 44.1 kHz the
        // first spans samples 8774 to 13184.
        const size_t fadeFrom = (size_t) switchBlock * block;
        const size_t fadeTo = (size_t) fadeEndBlock * block + 32; // plus the conversion delay
        const float before = maxStep (fadeFrom - (size_t) (0.1 * rate), fadeFrom);
        const float during = maxStep (fadeFrom, fadeTo);
        const float after = maxStep (fadeTo, fadeTo + (size_t) (0.02 * rate));
        // A zero step before the switch would mean silence and make the bound meaningless.
        EXPECT_GT (before, 0.0f);
        EXPECT_LE (during, std::sqrt (2.0f) * std::max (before, after)) << rate << " Hz, selector " << s.from << " -> " << s.to;
    }
}

// Runs the click test at 44.1, 48 and 96 kHz, since fade lengths in samples depend on the rate.
INSTANTIATE_TEST_SUITE_P (HostRates, AmpSwitchClicks, ::testing::Values (44100.0, 48000.0, 96000.0));
