// The tuner as a guitarist uses it: the product's editor with the tuner window open, a plucked
// string played through the processor block by block, and the editor's 30 Hz timer and the face's
// 60 Hz timer ticked as the message thread would tick them between the blocks.
#include "EditorTestSupport.h"
#include <GuitarPluck.h>
#include <TestSignals.h>

using namespace editortest;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Plays a signal through the processor and ticks the timers on the way; returns the note time
// (seconds from the first sample) at which the face first showed `name`, or -1.
double secondsUntilTheFaceShows (OpenEditor& e, const std::vector<float>& signal, const juce::String& name)
{
    auto& face = e.editor->tunerPopupWindow.getTunerComponent();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    double nextEditorTick = 0.0, nextFaceTick = 0.0;
    for (size_t start = 0; start + blockSize <= signal.size(); start += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, signal.data() + start, blockSize);
        {
            const juce::ScopedLock audioCallback (e.processor->getCallbackLock());
            e.processor->processBlock (block, midi);
        }

        const auto now = (double) (start + blockSize) / rate;
        while (nextFaceTick <= now)
        {
            if (nextEditorTick <= nextFaceTick)
            {
                e.editor->timerCallback();
                nextEditorTick += 1.0 / 30.0;
            }
            face.timerCallback();
            nextFaceTick += 1.0 / 60.0;
        }
        if (face.noteName == name)
            return now;
    }
    return -1.0;
}

std::vector<float> play (TorvaneProcessor& p, const std::vector<float>& input)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> out;
    for (size_t start = 0; start + blockSize <= input.size(); start += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input.data() + start, blockSize);
        {
            const juce::ScopedLock audioCallback (p.getCallbackLock());
            p.processBlock (block, midi);
        }
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }
    return out;
}
} // namespace

TEST (TunerWindow, APluckedStringIsNamedWithinHalfASecond)
{
    struct Case
    {
        double hz;
        const char* name;
    };
    const Case cases[] = {
        { 82.41, "E" }, { 110.0, "A" }, { 146.83, "D" }, { 196.0, "G" }, { 246.94, "B" }, { 329.63, "E" },
        { 73.42, "D" }, { 466.16, "Asharp" }, { 659.26, "E" },
    };
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.hz) + " Hz, " + (wrapper == juce::AudioProcessor::wrapperType_VST3 ? "plug-in" : "standalone"));
            OpenEditor e (wrapper);
            e.processor->prepareToPlay (rate, blockSize);
            e.editor->tunerButton.onClick();
            ASSERT_TRUE (e.processor->getTuner().isEnabled.load());

            const auto seconds = secondsUntilTheFaceShows (e, ta::test::guitarPluck (c.hz, rate, 1.5, 0.5f, (unsigned) c.hz), c.name);
            EXPECT_GT (seconds, 0.0);
            EXPECT_LE (seconds, 0.5);

            // The arc follows the note towards its deviation (a string rings a little sharp).
            auto& face = e.editor->tunerPopupWindow.getTunerComponent();
            EXPECT_FALSE (face.isResting);
            EXPECT_LT (std::abs (face.targetCents), 15.0f);
            e.processor->releaseResources();
        }
}

TEST (TunerWindow, WithTheWindowClosedTheTunerHearsNothing)
{
    OpenEditor e;
    e.processor->prepareToPlay (rate, blockSize);
    auto& tuner = e.processor->getTuner();
    EXPECT_EQ (secondsUntilTheFaceShows (e, ta::test::guitarPluck (110.0, rate, 1.0, 0.5f, 3), "A"), -1.0);
    EXPECT_FALSE (tuner.hasPendingBuffer());
    EXPECT_EQ (tuner.getWriteIndex(), 0);
    EXPECT_EQ (tuner.stablePitch.load(), -1.0f);
    EXPECT_EQ (e.editor->tunerPopupWindow.getTunerComponent().noteName, "-");
}

TEST (TunerWindow, MuteSilencesLoudBlocksAndLeavesQuietOnesAlone)
{
    struct Case
    {
        const char* what;
        float amplitude;
        bool silenced;
    };
    const Case cases[] = {
        { "a loud note", 0.5f, true },
        { "a note at -40 dBFS", 0.01f, true },
        { "a hum below -72 dBFS", 0.9f * std::pow (10.0f, -3.6f), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Two processors alike but for the tuner's mute, each with its editor and tuner window
        // open; the gate is off so that a quiet input still reaches the output.
        OpenEditor muted, open;
        for (auto* e : { &muted, &open })
        {
            e->set ("Gate-Enable", 0.0f);
            e->processor->prepareToPlay (rate, blockSize);
            e->editor->tunerButton.onClick();
        }
        muted.editor->tunerPopupWindow.getTunerComponent().muteButton.triggerClick();
        dispatchPendingMessages();
        ASSERT_TRUE (muted.processor->getTuner().isMuted.load());
        ASSERT_FALSE (open.processor->getTuner().isMuted.load());

        const auto input = ta::test::sineVector (110.0, rate, 40 * blockSize, c.amplitude);
        const auto fromMuted = play (*muted.processor, input);
        const auto fromOpen = play (*open.processor, input);
        float mutedPeak = 0.0f, openPeak = 0.0f, largestDifference = 0.0f;
        for (size_t i = 0; i < fromMuted.size(); ++i)
        {
            mutedPeak = std::max (mutedPeak, std::abs (fromMuted[i]));
            openPeak = std::max (openPeak, std::abs (fromOpen[i]));
            largestDifference = std::max (largestDifference, std::abs (fromMuted[i] - fromOpen[i]));
        }
        EXPECT_GT (openPeak, 1.0e-4f);
        if (c.silenced)
        {
            EXPECT_LT (mutedPeak, 1.0e-5f);
        }
        else
        {
            // The same sound from both. Two amp instances agree closely but not to the bit, so
            // the figure is loose; a cleared input would leave the muted one near silence.
            EXPECT_LT (largestDifference, 0.05f * openPeak);
            EXPECT_GT (mutedPeak, 0.9f * openPeak);
        }
    }
}
