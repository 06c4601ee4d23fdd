// The audio block allocates nothing while a guitarist plays and moves the controls: counted on the
// thread that runs the blocks, after the first blocks (which load the selected cabinet).

#include "ProcessorTestHelpers.h"
#include "TestSignals.h"

#include <AllocationCounter.h>
#include <TemporaryFolder.h>

#include <functional>

namespace
{
using proctest::Probe;
using ta::test::AllocationCounter;
using namespace TarvikAudio::Core;

// Plays a looping plucked note through the probe block by block, the way a host feeds it, so that
// tests can count what the audio path allocates.
struct Player
{
    Probe& p;
    std::vector<float> note;
    int position = 0;
    juce::AudioBuffer<float> block { 2, 256 };
    juce::MidiBuffer midi;

    // The note is 48000 samples of a 110 Hz pluck at 48 kHz, made once here so that building it
    // never falls inside a counted stretch.
    explicit Player (Probe& probe) : p (probe), note (ta::test::pluckedString (110.0, 48000.0, 48000, 0.5f)) {}

    void play (int numBlocks)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (ch, i, note[(size_t) ((position + i) % (int) note.size())]);
            position += block.getNumSamples();
            // The callback lock is held around processBlock, as a host does.
            const juce::ScopedLock audioCallback (p.getCallbackLock());
            p.processBlock (block, midi);
        }
    }
};

TEST (AudioThreadAllocations, PlayingAndMovingTheControlsAllocatesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void (Probe&)> change;
        bool silence = false; // what is played after the change
    };
    const Case cases[] = {
        { "steady playing", [] (Probe&) {} },
        { "gain knob", [] (Probe& p) { p.setParameter (MAIN_GAIN_ID, 9.0f); } },
        { "channel and pedal (model crossfades)", [] (Probe& p) { p.setParameter (CHANNEL_ID, 0.0f); p.setParameter (PEDAL_ID, 0.0f); } },
        { "input and output volume", [] (Probe& p) { p.setParameter (Params::INPUT_GAIN_ID, 6.0f); p.setParameter (Params::OUTPUT_GAIN_ID, -12.0f); } },
        { "gate threshold and mode", [] (Probe& p) { p.setParameter (Params::GATE_THRESHOLD_ID, -30.0f); p.setParameter (Params::GATE_MODE_ID, 1.0f); } },
        { "power off", [] (Probe& p) { p.setParameter (PLUGIN_BYPASS_INVERSE_ID, 0.0f); } },
        { "normal DSP quality (lighter models)", [] (Probe& p) { p.setParameter (TarvikProcessorBase::DspQualityParamId, 0.0f); } },
        { "silence (the modules fade out and skip)", [] (Probe&) {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case gets a fresh probe, so a parameter change from one case cannot leak into the
        // next.
        Probe p;
        p.prepareToPlay (48000.0, 256);
        Player player (p);
        // The 40 warm-up blocks (10240 samples, about 0.21 s) stay outside the counter.
        player.play (40);

        c.change (p);
        if (c.silence)
            std::fill (player.note.begin(), player.note.end(), 0.0f);
        // The counter is created after the change, so only the playing that follows is counted,
        // not the change itself.
        AllocationCounter counter;
        // A silent case plays 200 blocks (about 1.07 s) instead of 100, giving the modules time to
        // fade out and reach their skipping state.
        player.play (c.silence ? 200 : 100);
        EXPECT_EQ (counter.count(), 0);
    }
}

// The standalone application with every practice tool running: the tuner collecting (and muting),
// the metronome clicking while its settings change and tempo is tapped, the recorder writing.
TEST (AudioThreadAllocations, PracticeToolsAllocateNothing)
{
    struct Case
    {
        const char* what;
        std::function<void (Probe&)> change;
    };
    const Case cases[] = {
        { "steady", [] (Probe&) {} },
        { "another click sound, tempo, notes value and accents", [] (Probe& p) {
              auto& m = p.getMetronome();
              m.switchChosenSound();
              m.setBpm (173);
              m.switchNotesValue();
              m.switchDotAccent (2);
              m.setNumberOfBeats (7);
              m.setGainValue (-9.0f);
          } },
        { "speed trainer and tap tempo", [] (Probe& p) {
              p.getMetronome().setTrainerIsOn (true);
              p.getMetronome().clickTapTempo();
          } },
        { "tuner muted", [] (Probe& p) { p.getTuner().isMuted = true; } },
        { "amp powered off", [] (Probe& p) { p.setParameter (PLUGIN_BYPASS_INVERSE_ID, 0.0f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ta::test::TemporaryFolder temp;
        std::unique_ptr<Probe> probe;
        {
            // The wrapper type reads Standalone only while the probe is built. That is what gives
            // it the practice tools used below.
            proctest::ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
            probe = std::make_unique<Probe>();
        }
        auto& p = *probe;
        p.prepareToPlay (48000.0, 256);
        p.getTuner().isEnabled = true;
        p.getMetronome().setBpm (200);
        p.getMetronome().startPlaying();
        // If recording cannot start, ASSERT_TRUE leaves the whole test, so the remaining cases do
        // not run.
        ASSERT_TRUE (p.getRecorder().startRecording (temp.folder.getChildFile ("take.wav")));

        Player player (p);
        player.play (40);

        c.change (p);
        {
            // The inner scope ends counting before the recorder is stopped and the tuner is asked
            // for a pitch.
            AllocationCounter counter;
            for (int b = 0; b < 100; ++b)
            {
                player.play (1);
                // Tempo is tapped at blocks 10, 30, 50, 70 and 90, each tap 5120 samples apart,
                // while the counter runs.
                if (b % 20 == 10)
                    p.getMetronome().clickTapTempo();
            }
            EXPECT_EQ (counter.count(), 0);
        }
        // Recording must still be running after the counted blocks.
        EXPECT_TRUE (p.getRecorder().isRecording());
        p.getRecorder().stopRecording();
        // The tuner's collected audio is analysed here, outside the counted audio blocks.
        p.getTuner().processPitchIfReady();
    }
}
} // namespace
