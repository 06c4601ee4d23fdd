/*
 * Builds each audio unit and, where it takes a block size, prepares it for 64-sample blocks of one
 * or two channels; some units are used without any preparation. It then feeds blocks of 4096
 * samples and up to five channels, so that any access outside a unit's buffers aborts the run.
 * Each test also checks that the unit's own storage kept its prepared size, or that its output
 * stayed finite. A unit that resized silently or produced non-finite values therefore fails as
 * well. Signal supplies the input for every test.
 */
#include <gtest/gtest.h>

#include <TA_dsp_modules/TA_dsp_modules.h>
#include <Torvane_core/Torvane_core.h>
#include "TestSignals.h"

// Every unit is prepared for blocks of 64 samples and one or two channels, then handed far longer and
// wider blocks. Built with AddressSanitizer: any read or write outside a unit's buffers aborts the run.
namespace
{
// The length every unit is prepared for; hugeBlock is 64 times longer, so a buffer sized at
// prepare time is overrun by 4032 samples if it is indexed by the incoming length.
constexpr int preparedBlock = 64;
constexpr int hugeBlock = 4096;
constexpr double rate = 48000.0;

struct Signal
{
    // Copies one 110 Hz note from the test helper into every channel, so all channels carry
    // identical, non-silent audio of the requested length.
    explicit Signal (int channels, int samples) : buffer (channels, samples)
    {
        const auto note = ta::test::pluckedString (110.0, rate, samples, 0.99f);
        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, note.data(), samples);
    }
    juce::AudioBuffer<float> buffer;
};

TEST (OversizedBlockAsan, EnvelopeFollower)
{
    for (const bool prepared : { true, false })
    {
        EnvelopeFollower<float> f;
        if (prepared)
            f.prepare (rate, preparedBlock, 2);
        Signal s (4, hugeBlock);
        f.analyzeBlock (s.buffer.getArrayOfReadPointers(), 4, hugeBlock);
        // Analysing the wide block must not grow maxEnvelope: it stays at the prepared 64 entries,
        // or at 0 when prepare was never called.
        EXPECT_EQ (f.maxEnvelope.size(), prepared ? (size_t) preparedBlock : 0u);
    }
}

TEST (OversizedBlockAsan, AdaptiveGate)
{
    for (const bool prepared : { true, false })
    {
        AdaptiveGate<float> gate;
        if (prepared)
        {
            gate.prepare (rate, preparedBlock, 2);
            gate.setThresholdsDb (-60.0f, 7.0f);
            gate.setMode (1);
            gate.reset();
        }
        Signal s (4, hugeBlock);
        const auto channels = s.buffer.getArrayOfReadPointers();
        // Three passes run both envelopes and both gain paths repeatedly, with four channels
        // against the two the gate was prepared for.
        for (int pass = 0; pass < 3; ++pass)
        {
            gate.fastEnvelope.analyzeBlock (channels, 4, hugeBlock);
            gate.slowEnvelope.analyzeBlock (channels, 4, hugeBlock);
            gate.computeGainsLinkedStereo (4, hugeBlock);
            gate.computeGainsUnlinkedStereo (4, hugeBlock);
        }
        // One gain buffer per prepared channel (2), or none without prepare; the four-channel
        // passes must not add more.
        EXPECT_EQ (gate.gainBuffers.size(), prepared ? 2u : 0u);
    }
}

TEST (OversizedBlockAsan, SkipGate)
{
    for (const bool useMaximum : { true, false })
    {
        SkipGate<float> detector;
        detector.prepare (rate, preparedBlock, 1);
        // With this tiny threshold and the audible note, the prepared detector returns false with
        // and without useChannelMaximum.
        detector.threshold = 1.0e-6f;
        detector.holdMs = 200.0f;
        detector.useChannelMaximum = useMaximum;
        detector.updateCoefficients();
        detector.reset();

        Signal s (3, hugeBlock);
        EXPECT_FALSE (detector.analyzeBlock (s.buffer.getArrayOfReadPointers(), 3, hugeBlock));
        // gainBuffer keeps its prepared 64 entries after a three-channel, 4096-sample block.
        EXPECT_EQ (detector.gainBuffer.size(), (size_t) preparedBlock);
    }

    SkipGate<float> unprepared;
    Signal s (2, hugeBlock);
    // Without prepare, analyzeBlock on the same kind of signal returns true instead.
    EXPECT_TRUE (unprepared.analyzeBlock (s.buffer.getArrayOfReadPointers(), 2, hugeBlock));
}

TEST (OversizedBlockAsan, LevelMeter)
{
    ta::TreeConnectedLevelMeterProcessor<2> meter (true, 60.0f);
    juce::ValueTree tree ("GuiState");
    // peakL and peakR are bound to properties of a local tree, so the result of timerCallback can
    // be read back from the tree.
    meter.peakL.referTo (tree, "left", nullptr, 0.0f);
    meter.peakR.referTo (tree, "right", nullptr, 0.0f);

    Signal wide (5, hugeBlock);
    wide.buffer.setSample (0, hugeBlock - 1, 0.995f); // past the prepared length
    meter.process (juce::dsp::AudioBlock<float> (wide.buffer)); // before any preparation
    // Prepared first for one channel and then for two, each time still handed the five-channel,
    // 4096-sample block.
    meter.prepare ({ rate, (juce::uint32) preparedBlock, 1 });
    meter.process (juce::dsp::AudioBlock<float> (wide.buffer));
    meter.prepare ({ rate, (juce::uint32) preparedBlock, 2 });
    meter.process (juce::dsp::AudioBlock<float> (wide.buffer));
    // The timer step publishes the peaks to the tree; the 0.995 sample at the last index must
    // count as a clip on channel 0 and give a non-zero left value.
    meter.timerCallback();
    EXPECT_TRUE (meter.clipped[0].load());
    EXPECT_GT ((float) tree["left"], 0.0f);
}

// The speaker network's two interleaved channels, the amp's IIR cascades and the cabinet's
// convolution keep their state per channel and section, not per sample: any block length works.
TEST (OversizedBlockAsan, SpeakerNetworkPair)
{
    // Both instances are prepared with the sample rate only; processPair runs them together on the
    // two channels, then left processes its channel once more alone.
    VEXA1DSP left, right;
    left.prepareToPlay (rate);
    right.prepareToPlay (rate);
    Signal s (2, hugeBlock);
    VEXA1DSP::processPair (left, s.buffer.getWritePointer (0), right, s.buffer.getWritePointer (1), hugeBlock);
    left.process (s.buffer.getWritePointer (0), hugeBlock);
    // The only output check is that the right channel's last sample is finite after 4096 samples.
    EXPECT_TRUE (std::isfinite (s.buffer.getSample (1, hugeBlock - 1)));
}

TEST (OversizedBlockAsan, IirCascades)
{
    TarvikAudio::AntiAliasingFilter<false> cascade;
    cascade.prepare (21609.0f, 96000.0, 8, 1);
    MultibandEQ<5> eq;
    eq.prepare ({ rate, (juce::uint32) preparedBlock, 1 });
    // Band 2 becomes an 800 Hz peak, so the EQ filters the long block instead of passing it
    // through.
    eq.setFilterState (2, FilterType::peak, 800.0f, 1.0f, 6.0f);

    Signal s (2, hugeBlock);
    cascade.process (0, s.buffer.getWritePointer (0), hugeBlock);
    cascade.process (1, s.buffer.getWritePointer (1), hugeBlock); // a channel it was not prepared for
    eq.process (s.buffer.getWritePointer (0), hugeBlock);
    // Channel 0 went through both the cascade and the EQ; its last sample must be finite.
    EXPECT_TRUE (std::isfinite (s.buffer.getSample (0, hugeBlock - 1)));
}

TEST (OversizedBlockAsan, CabinetConvolution)
{
    ta::ConvolutionEngine engine;
    engine.prepare (rate, preparedBlock);
    juce::AudioBuffer<float> response (1, 2000);
    // A 2000-sample response decaying as exp(-0.003 i), alternating between 1 and -0.5 on even and
    // odd samples; at i = 1999 the envelope is about 0.0025.
    for (int i = 0; i < response.getNumSamples(); ++i)
        response.setSample (0, i, std::exp (-0.003f * (float) i) * (i % 2 == 0 ? 1.0f : -0.5f));
    engine.setImpulseResponse (ta::toAudioFileData (response, rate), true, juce::dsp::Convolution::Trim::no,
                               juce::dsp::Convolution::Normalise::yes);

    Signal s (1, hugeBlock);
    // Three 4096-sample blocks, each far longer than the 64 the engine was prepared for.
    for (int round = 0; round < 3; ++round)
        engine.process (juce::dsp::AudioBlock<float> (s.buffer));
    EXPECT_TRUE (std::isfinite (s.buffer.getSample (0, hugeBlock - 1)));
}

TEST (OversizedBlockAsan, BypassMixerDuringARamp)
{
    // Runs once with no latency and once with an 8-sample delay line.
    for (const int latency : { 0, 8 })
    {
        juce::AudioParameterBool parameter ("bypass", "Bypass", false);
        ta::BypassMixer<float> mixer (latency, &parameter);
        mixer.prepare ({ rate, (juce::uint32) preparedBlock, 1 });
        mixer.updateBufferChannelCount (2); // wider than the delay line was prepared for
        // Switching bypass on starts the ramp that the following oversized and mismatched blocks
        // are mixed through.
        parameter.setValueNotifyingHost (1.0f);

        // s is long and two channels wide, wide has four channels at the prepared length, and fits
        // has the two channels set above; the last pair pushes fits but mixes into wide.
        Signal s (2, hugeBlock), wide (4, preparedBlock), fits (2, preparedBlock);
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (s.buffer)));
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (s.buffer));
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (wide.buffer)));
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wide.buffer));
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (fits.buffer)));
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wide.buffer));
        // After all three blocks the ramp must still be running.
        EXPECT_TRUE (mixer.isSmoothing());
    }
}

TEST (OversizedBlockAsan, DryWetMixer)
{
    for (const int latency : { 0, 8 })
    {
        ta::dsp::DryWetMixer<float> mixer (latency);
        // Prepared for one channel and 64 samples, then given three channels of 4096.
        mixer.prepare ({ rate, (juce::uint32) preparedBlock, 1 });
        mixer.setWetMixProportion (0.5f);
        Signal s (3, hugeBlock);
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (s.buffer)));
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (s.buffer));
        // After the change of wet proportion, the mixer must still be smoothing at the end of the
        // long block.
        EXPECT_TRUE (mixer.getIsSmoothing());
    }
}

// Minimal stereo module whose processing only halves the gain, so the base class's bypass ramps
// and skip fades can be driven directly.
class PlainModule : public TarvikProcessorModuleBase
{
public:
    explicit PlainModule (EffectType t)
        : TarvikProcessorModuleBase ("Cab", 0, BusesProperties()
                                                   .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                                   .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          type (t)
    {
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // Routes the block through processWithBypassChecks with the chosen effect type; the lambda
        // is the wet processing.
        processWithBypassChecks (type, buffer, [] (juce::AudioBuffer<float>& b) { b.applyGain (0.5f); });
    }

    EffectType type;
};

TEST (OversizedBlockAsan, ModuleBaseWithRampsAndFades)
{
    // Both effect types, insert and wetOnly, go through the same sequence.
    for (const auto type : { TarvikProcessorModuleBase::EffectType::insert, TarvikProcessorModuleBase::EffectType::wetOnly })
    {
        PlainModule module (type);
        std::atomic<bool> flag { false };
        // skipFlag points at a local atomic that the test raises later to start the fade.
        module.skipFlag = &flag;
        module.skipFadeTime = 0.1;
        module.prepareToPlay (rate, preparedBlock);

        juce::MidiBuffer midi;
        Signal s (2, hugeBlock), wide (4, hugeBlock);
        module.bypassParameter->setValueNotifyingHost (1.0f);
        module.processBlock (s.buffer, midi);    // ramp with a block the store cannot take
        module.processBlock (wide.buffer, midi); // and a wider one
        // Raising the flag and turning bypass off start the fade that the next four oversized
        // blocks run through.
        flag = true;
        module.bypassParameter->setValueNotifyingHost (0.0f);
        for (int i = 0; i < 4; ++i)
            module.processBlock (s.buffer, midi); // fade over oversized blocks
        EXPECT_TRUE (std::isfinite (s.buffer.getSample (0, hugeBlock - 1)));
    }
}
} // namespace
