// The tuner, recorder and metronome as the processor drives them: the tuner sees the input before
// the chain, the recorder takes the finished output, and the clicks are mixed in after it.

#include "ProcessorTestHelpers.h"
#include "TestSignals.h"

#include <TemporaryFolder.h>

namespace
{
using proctest::Probe;
using proctest::ScopedWrapperType;

std::unique_ptr<Probe> makeProbe (juce::AudioProcessor::WrapperType type)
{
    // The override must be active while the Probe is built, and it ends when this function
    // returns.
    ScopedWrapperType wrapper (type);
    return std::make_unique<Probe>();
}

// Plays `numBlocks` blocks of the given input (silence when empty) and returns output channel 0.
std::vector<float> play (Probe& p, int blockSize, int numBlocks, double sineHz = 0.0, float amplitude = 0.0f, double rate = 48000.0)
{
    std::vector<float> out;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        // The start-sample offset b × blockSize keeps the sine continuous across blocks.
        if (sineHz > 0.0)
            ta::test::fillSine (block, sineHz, rate, amplitude, b * blockSize);
        else
            block.clear();
        {
            // processBlock runs under the callback lock, as it would in a host's audio callback.
            const juce::ScopedLock audioCallback (p.getCallbackLock());
            p.processBlock (block, midi);
        }
        // Only channel 0 is collected.
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }
    return out;
}

float peakOf (const std::vector<float>& x)
{
    float peak = 0.0f;
    for (auto v : x)
        peak = std::max (peak, std::abs (v));
    return peak;
}

TEST (PracticeTools, TheRecordingOfTheStandaloneHoldsNoClicks)
{
    ta::test::TemporaryFolder temp;
    auto p = makeProbe (juce::AudioProcessor::wrapperType_Standalone);
    p->prepareToPlay (48000.0, 256);
    EXPECT_EQ (p->getRecorder().getSampleRate(), 48000.0);
    EXPECT_EQ (p->getMetronome().getSampleRate(), 48000.0);

    auto& metronome = p->getMetronome();
    // 240 bpm is a beat every 0.25 s, or 12000 samples at 48 kHz; the 80 blocks of 256 (20480
    // samples) span more than one beat.
    metronome.setBpm (240);
    metronome.startPlaying();
    const auto file = temp.folder.getChildFile ("take.wav");
    ASSERT_TRUE (p->getRecorder().startRecording (file));

    const auto output = play (*p, 256, 80); // silence in, clicks out
    p->getRecorder().stopRecording();

    // Clicks reach the output with a peak over 0.2, yet the recorded file stays below 1e-3.
    EXPECT_GT (peakOf (output), 0.2f);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    // Every processed sample is written: 256 × 80 = 20480.
    ASSERT_EQ (reader->lengthInSamples, 256 * 80);
    juce::AudioBuffer<float> recorded (1, 256 * 80);
    reader->read (&recorded, 0, 256 * 80, 0, true, false);
    EXPECT_LT (recorded.getMagnitude (0, 0, recorded.getNumSamples()), 1.0e-3f);
}

TEST (PracticeTools, TheMetronomeClicksWithTheAmpPoweredOff)
{
    auto p = makeProbe (juce::AudioProcessor::wrapperType_Standalone);
    p->prepareToPlay (48000.0, 128);
    p->setParameter (PLUGIN_BYPASS_INVERSE_ID, 0.0f);
    // 100 blocks of 128 are 12800 samples, about 0.27 s at 48 kHz.
    play (*p, 128, 100); // the power fade runs out
    p->getMetronome().setBpm (120);
    p->getMetronome().startPlaying();
    EXPECT_GT (peakOf (play (*p, 128, 50)), 0.2f);
}

TEST (PracticeTools, ThePlugInNeitherPreparesNorFeedsTheStandaloneTools)
{
    ta::test::TemporaryFolder temp;
    auto p = makeProbe (juce::AudioProcessor::wrapperType_VST3);
    p->prepareToPlay (48000.0, 256);
    // Under VST3 the recorder keeps rate 0 after prepareToPlay and refuses to start recording.
    EXPECT_EQ (p->getRecorder().getSampleRate(), 0.0);
    EXPECT_FALSE (p->getRecorder().startRecording (temp.folder.getChildFile ("take.wav")));

    p->getMetronome().startPlaying();
    p->getMetronome().clickTapTempo();
    const auto output = play (*p, 256, 80);
    EXPECT_LT (peakOf (output), 1.0e-3f);
    // Start and tap tempo leave the beat at 0, so the metronome never advances.
    EXPECT_EQ (p->getMetronome().getCurrentBeat(), 0);
}

TEST (PracticeTools, TheStandaloneTempoFollowsTheMetronome)
{
    auto p = makeProbe (juce::AudioProcessor::wrapperType_Standalone);
    p->prepareToPlay (44100.0, 64);
    // Each tempo must show in the processor's bpm after a single block.
    for (const auto bpm : { 97, 300, 40 })
    {
        p->getMetronome().setBpm (bpm);
        play (*p, 64, 1);
        EXPECT_EQ (p->bpm.load(), (double) bpm);
    }
}

TEST (PracticeTools, TheTunerHearsTheInputAndItsMuteSilencesTheChain)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        Probe p;
        p.prepareToPlay (rate, 512);
        auto& tuner = p.getTuner();
        // The no-pitch limit is 0.7 s of samples: 30870 at 44.1 kHz, 33600 at 48 kHz and 67200 at
        // 96 kHz.
        EXPECT_EQ (tuner.noPitchLimit, (int) ((float) rate * 0.7f));

        tuner.isEnabled = true;
        tuner.isMuted = true;

        // The message thread analyses whatever is ready after each block.
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        // Enough 512-sample blocks to fill five tuner collections.
        for (int b = 0; b < 5 * Tuner::collectSize / 512; ++b)
        {
            ta::test::fillSine (block, 146.83, rate, 0.4f, b * 512);
            {
                const juce::ScopedLock audioCallback (p.getCallbackLock());
                p.processBlock (block, midi);
            }
            peak = std::max (peak, block.getMagnitude (0, 512));
            tuner.processPitchIfReady();
        }
        // The muted tuner silences the output, yet still finds 146.83 Hz within 0.05 Hz.
        EXPECT_LT (peak, 1.0e-3f);
        EXPECT_NEAR (tuner.getPitchToShow(), 146.83f, 0.05f);

        tuner.isEnabled = false; // window closed: the input passes again
        EXPECT_GT (peakOf (play (p, 512, 40, 146.83, 0.4f, rate)), 1.0e-2f);
    }
}
} // namespace
