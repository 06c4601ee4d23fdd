// The tuner window over the face, with a note played into the processor.
//
//   --view tuner [HZ]    the note's pitch in Hz (110, the A string, when left out)
#include "../SnapshotViews.h"

#include "MessageLoop.h"
#include "TestSignals.h"

namespace
{
using ta::snapshot::View;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

double requestedPitch()
{
    const auto& args = ta::snapshot::viewArguments();
    const auto hz = args.isEmpty() ? 0.0 : args[0].getDoubleValue();
    return hz > 0.0 ? hz : 110.0;
}

// Opens the tuner as the user does and plays a second of the note through the processor, with the
// editor's analysis run after each block as its timer would.
void playNoteIntoTheTuner (TorvaneEditor& editor)
{
    auto& processor = editor.processorBase;
    processor.prepareToPlay (rate, blockSize);
    editor.tunerButton.onClick();

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    const auto hz = requestedPitch();
    for (int start = 0; start < (int) rate; start += blockSize)
    {
        ta::test::fillSine (block, hz, rate, 0.3f, start);
        {
            const juce::ScopedLock audioCallback (processor.getCallbackLock());
            processor.processBlock (block, midi);
        }
        editor.getTunerPitch();
    }
}

// The shown deviation reaches its target, as it would a second or two after the note.
void letTheArcSettle (TorvaneEditor& editor)
{
    auto& face = editor.tunerPopupWindow.getTunerComponent();
    for (int tick = 0; tick < 600 && face.displayedCents != face.targetCents; ++tick)
        face.timerCallback();
    ta::test::dispatchPendingMessages();
}

const ta::snapshot::ViewRegistration tunerViews {
    { "tuner", { playNoteIntoTheTuner, letTheArcSettle } },
};
} // namespace
