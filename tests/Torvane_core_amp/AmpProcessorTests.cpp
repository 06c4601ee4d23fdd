/*
 * Exercises the amp module end to end. A test configuration registers three small generated models
 * with their gain and equaliser records, and a rig hands that configuration and a SkipGate to an
 * AmpProcessor. The render helpers then push a mono signal through the processor in host-sized
 * stereo blocks. Tests steer it through the shared configuration (model selector, knob, trims),
 * the gate's flags and the processor's setters, mostly from a per-block callback that runs before
 * each block is processed. They then read back the output, the module tree, the crossfader and the
 * per-model states. The rig is prepared before rendering, and its prepare clears the gate flags
 * again afterwards.
 */
#include <Torvane_core/Torvane_core.h>
#include <gtest/gtest.h>

#include "TestModels.h"
#include "TestSignals.h"

namespace
{
// Two small models A and B (and a third, C), selected by modelSelector 0, 1, 2.
class TestConfig : public TorvaneConfigBase
{
public:
    inline static const juce::Identifier modelA { "testModelA" };
    inline static const juce::Identifier modelB { "testModelB" };
    inline static const juce::Identifier modelC { "testModelC" };

    // breakModelC cuts the third model's text to its first 100 characters so it fails to parse
    // while the other two still load, giving a configuration in which one model has a state but no
    // container.
    explicit TestConfig (bool breakModelC = false)
    {
        texts[0] = ta::test::makeLighterModel (11).dump();
        texts[1] = ta::test::makeLighterModel (22).dump();
        texts[2] = ta::test::makeLighterModel (33).dump();
        if (breakModelC)
            texts[2] = texts[2].substr (0, 100);

        const juce::Identifier* ids[] = { &modelA, &modelB, &modelC };
        for (size_t i = 0; i < 3; ++i)
        {
            addModel<NeuralAudio::NeuralModel> (*ids[i], texts[i].data(), (int) texts[i].size());
            AmpModelState::Params p;
            // Input-gain floors of -20, -25 and -30 dB for i = 0, 1, 2 give each model its own
            // gain law, so the three records differ.
            p.inGainMinDb = -20.0f - 5.0f * (float) i;
            p.inGainMaxDb = 6.0f;
            p.outGainMinDb = 0.0f;
            p.outGainMaxDb = -1.0f;
            p.postEqOn = true;
            p.postBands[0] = { FilterType::peak, 200.0f, 1.0f, 0.7f };
            modelParams[*ids[i]] = p;
        }
    }

    juce::Identifier getCurrentModelId() const override
    {
        // Any selector value other than 1 or 2, out-of-range ones included, falls back to model A.
        switch (modelSelector.load())
        {
            case 1: return modelB;
            case 2: return modelC;
            default: return modelA;
        }
    }

    std::array<std::string, 3> texts;
};

struct Rig
{
    SkipGate<float> gate;
    std::unique_ptr<AmpProcessor> amp;
    // Non-owning: taken from the unique_ptr before ownership moves into the processor, so tests
    // can still change the selector, knob and trims after construction.
    TestConfig* config = nullptr;

    explicit Rig (bool breakModelC = false)
    {
        auto c = std::make_unique<TestConfig> (breakModelC);
        config = c.get();
        amp = std::make_unique<AmpProcessor> (gate, std::move (c));
        // Both flags are cleared so the gate neither skips the amp nor scales its output unless a
        // test asks for it; prepare clears them again after preparing the gate.
        gate.skip = false;
        gate.applyGain = false;
    }

    void prepare (double rate, int block)
    {
        amp->prepareToPlay (rate, block);
        gate.prepare (rate, block, 2);
        gate.skip = false;
        gate.applyGain = false;
    }
};

// Renders x through the amp in blocks whose sizes cycle through blockSizes; onBlock (blockIndex)
// runs before each block. Returns channel 0.
template <typename OnBlock>
std::vector<float> render (AmpProcessor& amp, const std::vector<float>& x, const std::vector<int>& blockSizes, OnBlock&& onBlock)
{
    std::vector<float> y (x.size());
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    size_t pos = 0;
    for (int index = 0; pos < x.size(); ++index)
    {
        // Block sizes repeat cyclically and the last block is cut to what remains: 1000 samples
        // with sizes {1, 37, 511, 3} run as 1, 37, 511, 3, 1, 37 and then 410.
        const int n = (int) std::min ((size_t) blockSizes[(size_t) index % blockSizes.size()], x.size() - pos);
        // Stereo buffer resized per block with reallocation avoided; both channels get the same
        // input samples.
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            std::copy (x.begin() + (std::ptrdiff_t) pos, x.begin() + (std::ptrdiff_t) pos + n, buffer.getWritePointer (ch));
        // The callback runs after the input is copied and before processing, so a selector, knob
        // or gate change made there already applies to this block.
        onBlock (index);
        amp.processBlock (buffer, midi);
        // Only channel 0 is copied out, so the returned vector matches x sample for sample.
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, y.begin() + (std::ptrdiff_t) pos);
        pos += (size_t) n;
    }
    return y;
}

template <typename OnBlock>
std::vector<float> render (AmpProcessor& amp, const std::vector<float>& x, int blockSize, OnBlock&& onBlock)
{
    return render (amp, x, std::vector<int> { blockSize }, std::forward<OnBlock> (onBlock));
}

std::vector<float> render (AmpProcessor& amp, const std::vector<float>& x, int blockSize)
{
    return render (amp, x, blockSize, [] (int) {});
}
} // namespace

TEST (AmpProcessor, ConstructionWritesTheTrimsAndRegistersEveryModel)
{
    Rig rig;
    auto tree = rig.amp->getModuleTree();
    EXPECT_EQ (tree.getType().toString(), "Amp");
    // Construction writes default trims of 0 dB clipper in, -1 dB clipper out and -0.5 dB DSP
    // output into the tree, the last stored as a double.
    EXPECT_EQ ((double) tree[AmpProcessor::ampClipperInId], 0.0);
    EXPECT_EQ ((double) tree[AmpProcessor::ampClipperOutId], -1.0);
    EXPECT_EQ ((double) tree[AmpProcessor::ampDspOutId], -0.5);
    EXPECT_TRUE (tree[AmpProcessor::ampDspOutId].isDouble());
    EXPECT_EQ (rig.amp->getName(), "Amp");
    EXPECT_TRUE (rig.amp->hasEditor());
    // Each of the three models gets both a container and a state.
    EXPECT_EQ (rig.amp->getModelsManager().getContainers().size(), 3u);
    for (auto* id : { &TestConfig::modelA, &TestConfig::modelB, &TestConfig::modelC })
        EXPECT_NE (rig.amp->getModelState (*id), nullptr);
}

TEST (AmpProcessor, ModelThatFailsToParseKeepsAStateUnderTheNullKeyAndIsNeverPlayed)
{
    ta::test::LogCapture log;
    Rig rig (true);
    // The truncated JSON for C is reported in the log; C gets no container but still has a state.
    EXPECT_TRUE (log.mentions ("Error: Failed to parse JSON binary data for testModelC: "));
    EXPECT_EQ (rig.amp->getModelsManager().getContainer (TestConfig::modelC), nullptr);
    EXPECT_NE (rig.amp->getModelState (TestConfig::modelC), nullptr); // the null-key state

    rig.prepare (48000.0, 256);
    // Selecting C, which has no container, must neither start a fade nor silence the amp: A keeps
    // playing and every output sample stays finite.
    rig.config->modelSelector = 2;
    const auto y = render (*rig.amp, ta::test::sineVector (220.0, 48000.0, 4096, 0.3f), 256);
    EXPECT_FALSE (rig.amp->isCrossfading());
    EXPECT_EQ (rig.amp->getPlayingModelId(), TestConfig::modelA);
    for (auto v : y)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (AmpProcessor, BypassAndSkipLeaveTheBlockBitIdentical)
{
    for (int mode : { 0, 1 })
    {
        Rig rig;
        rig.prepare (44100.0, 512);
        const auto x = ta::test::pluckedString (110.0, 44100.0, 512);
        // Read before processing to show that neither bypass path writes into the resampler's
        // input.
        const auto writeIndexBefore = rig.amp->getResampler().getInputBuffer().writeIndex;

        // Mode 0 uses the host bypass parameter, mode 1 the gate's skip flag; both must return the
        // input unchanged.
        if (mode == 0)
            rig.amp->bypassParameter->setValueNotifyingHost (1.0f);
        else
            rig.gate.skip = true;

        rig.config->modelSelector = 1; // would start a fade if anything ran
        const auto y = render (*rig.amp, x, 512);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ (y[i], x[i]) << "mode " << mode << " sample " << i;

        EXPECT_EQ (rig.amp->getResampler().getInputBuffer().writeIndex, writeIndexBefore);
        EXPECT_FALSE (rig.amp->isCrossfading());
        EXPECT_EQ (rig.amp->getPlayingModelId(), TestConfig::modelA);
    }
}

TEST (AmpProcessor, SelectorChangeFadesOverFiveMillisecondsThenPlaysOnlyTheNewModel)
{
    Rig rig;
    rig.prepare (96000.0, 128);
    auto& xf = rig.amp->getModelsManager().getCrossfader();
    const auto x = ta::test::sineVector (220.0, 96000.0, 128 * 12, 0.3f);

    std::vector<bool> fading;
    std::vector<float> firstRamp;
    render (*rig.amp, x, 128, [&] (int block)
    {
        if (block == 2)
            rig.config->modelSelector = 1;
        if (block == 3)
            firstRamp.push_back (xf.rampBuffer[0]);
        fading.push_back (rig.amp->isCrossfading());
    });

    // Recorded before each block: the fade starts in block 2 and its 480 positions end inside block 5.
    EXPECT_FALSE (fading[2]);
    // Blocks of 128 at 96 kHz: the fade begun in block 2 writes positions 1 to 128 there, 129 to
    // 256 in block 3, 257 to 384 in block 4 and 385 to 480 in block 5.
    EXPECT_TRUE (fading[3]);
    EXPECT_TRUE (fading[5]);
    EXPECT_FALSE (fading[6]);
    EXPECT_EQ (rig.amp->getPlayingModelId(), TestConfig::modelB);
    ASSERT_EQ (firstRamp.size(), 1u);
    // 96000 × 0.005 = 480 positions; the value read before block 3 is the first position block 2
    // wrote, 1/480.
    EXPECT_NEAR (firstRamp[0], 1.0f / 480.0f, 1.0e-6f);
}

TEST (AmpProcessor, SwitchingBackMidFadeEndsTheFadeOnTheCurrentModel)
{
    Rig rig;
    rig.prepare (96000.0, 128);
    const auto x = ta::test::sineVector (220.0, 96000.0, 128 * 16, 0.3f);
    std::vector<bool> fading;
    // After blocks 2 and 3 the fade towards B stands at 256/480; switching back to A in block 4
    // must turn it round and leave A playing with no fade by the last block.
    const auto y = render (*rig.amp, x, 128, [&] (int block)
    {
        if (block == 2)
            rig.config->modelSelector = 1;
        if (block == 4)
            rig.config->modelSelector = 0;
        fading.push_back (rig.amp->isCrossfading());
    });

    EXPECT_TRUE (fading[4]);
    EXPECT_FALSE (fading.back());
    EXPECT_FALSE (rig.amp->isCrossfading());
    EXPECT_EQ (rig.amp->getPlayingModelId(), TestConfig::modelA);
    for (auto v : y)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (AmpProcessor, TreeAndSettersKeepTrimsInStep)
{
    Rig rig;
    // The second argument becomes the DSP output trim in both the configuration and the tree; the
    // first is not checked here.
    rig.amp->setGainParameters (12.0f, -2.0f);
    EXPECT_EQ (rig.config->dspOutputDb.load(), -2.0f);
    EXPECT_EQ ((double) rig.amp->getModuleTree()[AmpProcessor::ampDspOutId], -2.0);

    rig.amp->setClipperIOParams (1.5f, -4.0f);
    EXPECT_EQ (rig.config->clipperInputDb.load(), 1.5f);
    EXPECT_EQ (rig.config->clipperOutputDb.load(), -4.0f);

    // A loaded module state reaches the configuration through the tree.
    auto state = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Amp ampClipperIn=\"0.5\" ampClipperOut=\"-3.0\" ampDspOut=\"-1.0\"/>");
    // Loading state goes through the module tree, and all three trims in the configuration follow
    // the XML attributes.
    rig.amp->setStateInformation (state.toRawUTF8(), (int) state.getNumBytesAsUTF8());
    EXPECT_EQ (rig.config->clipperOutputDb.load(), -3.0f);
    EXPECT_EQ (rig.config->clipperInputDb.load(), 0.5f);
    EXPECT_EQ (rig.config->dspOutputDb.load(), -1.0f);

    juce::MemoryBlock saved;
    rig.amp->getStateInformation (saved);
    // Saving writes the loaded value back out as the same attribute text.
    EXPECT_TRUE (saved.toString().contains ("ampClipperOut=\"-3.0\""));

    // The editor writes the same properties.
    std::unique_ptr<juce::AudioProcessorEditor> editor (rig.amp->createEditor());
    ASSERT_NE (editor, nullptr);
}

TEST (AmpProcessor, DelvinParamStoresTheKnobAndResetsTheCurrentState)
{
    Rig rig;
    rig.prepare (48000.0, 256);
    // Afterwards the current model's smoothed input gain is flat at the 0.75 value over a whole
    // block, so the state was reset to the new knob instead of ramping towards it.
    rig.amp->setDelvinParam (0.75f, true);
    EXPECT_EQ (rig.config->knobValue.load(), 0.75f);

    auto* state = rig.amp->getModelState (TestConfig::modelA);
    ASSERT_NE (state, nullptr);
    state->processSmoothers (0.75f, 64);
    const float expected = state->getInputGain (0.75f);
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR (state->inGain.getSmoothedBuffer()[i], expected, 1.0e-6f);

    // A configuration whose current model has no state: nothing is reset, nothing thrown.
    Rig broken (true);
    // With C selected there is no container for the current model, and the call must still return
    // without throwing.
    broken.config->modelSelector = 2;
    EXPECT_NO_THROW (broken.amp->setDelvinParam (0.2f, true));
}

TEST (AmpProcessor, HandlesOddBlocksMonoAndBlocksLongerThanPrepared)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int block : { 1, 37, 512, 700 })
        {
            Rig rig;
            // The 700-sample block exceeds the 512 prepared; the other sizes are prepared exactly.
            rig.prepare (rate, block == 700 ? 512 : block);
            const auto x = ta::test::pluckedString (110.0, rate, 3000, 0.4f);
            const auto y = render (*rig.amp, x, block);
            float peak = 0.0f;
            for (auto v : y)
            {
                ASSERT_TRUE (std::isfinite (v));
                peak = std::max (peak, std::abs (v));
            }
            // The peak bounds show that sound comes out and that nothing runs away, at every rate
            // and block size.
            EXPECT_GT (peak, 1.0e-4f) << rate << " / " << block;
            EXPECT_LT (peak, 4.0f) << rate << " / " << block;
        }

        // Mono host block.
        Rig rig;
        rig.prepare (rate, 64);
        // A one-channel host buffer, processed in 20 blocks of 64 with a new sine segment each
        // time.
        juce::AudioBuffer<float> mono (1, 64);
        juce::MidiBuffer midi;
        for (int b = 0; b < 20; ++b)
        {
            for (int i = 0; i < 64; ++i)
                mono.setSample (0, i, 0.3f * std::sin (0.05f * (float) (b * 64 + i)));
            rig.amp->processBlock (mono, midi);
        }
        EXPECT_TRUE (std::isfinite (mono.getSample (0, 63)));
    }
}

// Any split of the host signal into blocks, also blocks longer than prepared, plays the same
// signal. The warm-up's random burst is left out (engines rebuilt unwarmed) so two rigs can match.
TEST (AmpProcessor, OutputDoesNotDependOnHowTheHostSplitsTheSignal)
{
    struct Case { double rate; int prepared; std::vector<int> blocks; };
    const Case cases[] = {
        { 44100.0, 512, { 512 } }, { 44100.0, 512, { 700 } }, { 44100.0, 512, { 1, 37, 511, 3 } },
        { 48000.0, 64, { 64 } },   { 48000.0, 64, { 1000 } }, { 96000.0, 128, { 128 } }, { 96000.0, 128, { 7, 300 } },
    };

    // Each case builds a fresh rig and re-prepares the models manager at its own rate and block
    // size with false as the last argument, which per the note above rebuilds the engines without
    // the warm-up burst.
    auto run = [] (const Case& c, const std::vector<float>& x)
    {
        Rig rig;
        rig.prepare (c.rate, c.prepared);
        auto& models = rig.amp->getModelsManager();
        models.prepare ({ models.getSampleRate(), (juce::uint32) models.getMaximumBlockSize(), 2 }, false);
        return render (*rig.amp, x, c.blocks, [] (int) {});
    };

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto x = ta::test::pluckedString (110.0, rate, 6000, 0.4f);
        std::vector<float> reference;
        for (const auto& c : cases)
        {
            if (c.rate != rate)
                continue;
            const auto y = run (c, x);
            // The first case at each rate becomes the reference and must itself be audible above
            // 1e-3.
            if (reference.empty())
            {
                reference = y;
                float peak = 0.0f;
                for (auto v : y)
                    peak = std::max (peak, std::abs (v));
                ASSERT_GT (peak, 1.0e-3f) << rate;
                continue;
            }
            // Vectorised stages round a little differently where a block boundary falls (about 5e-7
            // here); a ramp restarting or a sample lost at a boundary would be thousands of times more.
            for (size_t i = 0; i < y.size(); ++i)
                ASSERT_NEAR (y[i], reference[i], 1.0e-5f) << rate << " Hz, first block " << c.blocks[0] << ", sample " << i;
        }
    }
}

TEST (AmpProcessor, SkipGateFadeGainIsAppliedAfterTheModel)
{
    Rig a, b;
    a.prepare (48000.0, 256);
    b.prepare (48000.0, 256);
    const auto x = ta::test::sineVector (220.0, 48000.0, 256 * 8, 0.3f);
    const auto ref = render (*a.amp, x, 256);
    // The callback fills the gate's gain buffer with 0.5 before every block; the output must then
    // be half the ungated render within 1e-6, matching a gain that scales the model's output.
    const auto y = render (*b.amp, x, 256, [&] (int)
    {
        b.gate.applyGain = true;
        std::fill (b.gate.gainBuffer.begin(), b.gate.gainBuffer.end(), 0.5f);
    });
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (y[i], 0.5f * ref[i], 1.0e-6f);
}

TEST (AmpProcessor, WithoutConfigurationTheModulePassesAudioThrough)
{
    ta::test::LogCapture log;
    SkipGate<float> gate;
    gate.skip = false;
    AmpProcessor amp (gate, nullptr);
    EXPECT_TRUE (log.mentions ("Error: "));
    amp.prepareToPlay (48000.0, 128);
    amp.reset();
    amp.setDelvinParam (0.5f, true);
    amp.setClipperIOParams (1.0f, 1.0f);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    buffer.setSample (0, 5, 0.7f);
    amp.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 5), 0.7f);
}

TEST (AmpProcessor, InputTrimAtMinus100dBFeedsSilence)
{
    Rig a, b;
    // -100 dB maps to a gain of exactly 0 (see AmpModelState.GainLawFromTheKnob), so rig b's model
    // sees silence and must match rig a rendering zeros.
    b.config->clipperInputDb = -100.0f;
    a.prepare (48000.0, 256);
    b.prepare (48000.0, 256);
    const auto x = ta::test::pluckedString (110.0, 48000.0, 256 * 8, 0.5f);
    const auto silentOut = render (*a.amp, std::vector<float> (x.size(), 0.0f), 256);
    const auto trimmedOut = render (*b.amp, x, 256);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (trimmedOut[i], silentOut[i], 1.0e-7f) << i; // both only carry the warm-up's decaying residue
}

TEST (AmpProcessor, MonoBlockUsesOnlyChannelZeroOfTheModel)
{
    Rig rig;
    rig.prepare (48000.0, 128);
    auto* container = rig.amp->getModelsManager().getContainer (TestConfig::modelA);
    ASSERT_NE (container, nullptr);
    // Channel 1's high-pass state is captured so the check can show that mono blocks leave it
    // untouched while channel 0's state moves.
    const float s1 = container->highPass.s1[1], s2 = container->highPass.s2[1];
    const float s1Zero = container->highPass.s1[0];

    juce::AudioBuffer<float> mono (1, 128);
    juce::MidiBuffer midi;
    for (int b = 0; b < 10; ++b)
    {
        for (int i = 0; i < 128; ++i)
            mono.setSample (0, i, 0.3f * std::sin (0.05f * (float) (b * 128 + i)));
        rig.amp->processBlock (mono, midi);
    }

    EXPECT_EQ (container->highPass.s1[1], s1);
    EXPECT_EQ (container->highPass.s2[1], s2);
    EXPECT_NE (container->highPass.s1[0], s1Zero);
}

TEST (AmpProcessor, SecondChangeMidFadeReplacesTheTargetWithoutResettingIt)
{
    Rig rig;
    rig.config->knobValue = 0.6f;
    rig.prepare (96000.0, 128);
    auto* stateC = rig.amp->getModelState (TestConfig::modelC);
    ASSERT_NE (stateC, nullptr);
    auto& xf = rig.amp->getModelsManager().getCrossfader();

    float rampBefore = 0.0f;
    const auto x = ta::test::sineVector (220.0, 96000.0, 128 * 10, 0.3f);
    // The selector goes to B in block 1 (positions 1 to 128) and block 2 adds 129 to 256, so
    // rampBefore is 256/480; block 3 runs towards C and must continue at 257/480, which block 4's
    // check reads.
    render (*rig.amp, x, 128, [&] (int block)
    {
        if (block == 1)
            rig.config->modelSelector = 1;
        if (block == 3)
        {
            rampBefore = xf.rampBuffer[127];
            stateC->reset (0.9f); // a state apart from the knob, to see whether the switch resets it
            rig.config->modelSelector = 2;
        }
        if (block == 4)
        {
            EXPECT_EQ (xf.targetId, TestConfig::modelC);
            EXPECT_NEAR (xf.rampBuffer[0], rampBefore + 1.0f / 480.0f, 1.0e-5f);
            // Ramping from the knob-0.9 gain towards the knob-0.6 gain, not jumped to it.
            EXPECT_GT (std::abs (stateC->inGain.getSmoothedBuffer()[0] - stateC->getInputGain (0.6f)), 1.0e-3f);
        }
    });
    EXPECT_EQ (rig.amp->getPlayingModelId(), TestConfig::modelC);
}
