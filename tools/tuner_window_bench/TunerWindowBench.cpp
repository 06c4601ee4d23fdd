// What the tuner costs the message thread while a guitarist tunes, at 48 kHz.
//
// 1. Part by part, on a simulated schedule: notes played through the processor block by block,
//    the editor's 30 Hz analysis and the face's 60 Hz timer run as the real timers would run
//    between the blocks; thread CPU time of each per second of audio.
// 2. As it runs: the editor in a window of its own on the display, the notes played through the
//    processor on an audio thread at real-time pace, the message loop left to run its timers and
//    repaints; the message thread's CPU time with the tuner window open and with it closed. The
//    difference is everything the tuner costs it, repaints and their transfer to the display
//    included.
//
// Needs a display (run under xvfb-run -a).
//
//     tuner_window_bench [SECONDS]
#include <TorvaneProcessor.h>
#include <TorvaneEditor.h>

#include "GuitarPluck.h"
#include "MessageLoop.h"
#include "RealTimeBench.h"
#include "TestSignals.h"

#include <X11/Xlib.h>

#include <ctime>
#include <iostream>
#include <iomanip>

namespace
{
using ta::bench::threadCpuSeconds;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct Costs
{
    double analysis = 0.0, faceTimer = 0.0, audioFeed = 0.0;
    int ticks = 0, analyses = 0;
};

// A note every two seconds, each a different string, so the face keeps moving as when tuning.
std::vector<float> tuningSession (double seconds)
{
    const double strings[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    std::vector<float> out ((size_t) (seconds * rate), 0.0f);
    for (int n = 0; n * 2.0 < seconds; ++n)
    {
        const auto note = ta::test::guitarPluck (strings[n % 6] * std::pow (2.0, ((n % 5) - 2) * 0.1 / 12.0), rate, 2.0, 0.5f, (unsigned) n + 1);
        const auto offset = (size_t) (n * 2.0 * rate);
        for (size_t i = 0; i < note.size() && offset + i < out.size(); ++i)
            out[offset + i] = note[i];
    }
    return out;
}

Costs run (TorvaneEditor& editor, TorvaneProcessor& processor, const std::vector<float>& signal)
{
    auto& face = editor.tunerPopupWindow.getTunerComponent();
    auto& tuner = processor.getTuner();

    Costs c;
    Tuner feedProbe;
    feedProbe.prepare (rate);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    double nextFrame = 0.0;
    int frame = 0;
    for (size_t start = 0; start + blockSize <= signal.size(); start += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, signal.data() + start, blockSize);
        {
            // What the block costs the tuner on the audio thread, measured on a twin engine in
            // the same state (the processor feeds its own).
            feedProbe.isEnabled = tuner.isEnabled.load();
            const auto t0 = threadCpuSeconds();
            feedProbe.addData (block);
            c.audioFeed += threadCpuSeconds() - t0;
            feedProbe.processPitchIfReady();

            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, signal.data() + start, blockSize);
            const juce::ScopedLock audioCallback (processor.getCallbackLock());
            processor.processBlock (block, midi);
        }

        // The message thread's frames at 60 Hz; the editor's timer runs on every second one.
        const auto now = (double) (start + blockSize) / rate;
        while (nextFrame <= now)
        {
            if (frame % 2 == 0)
            {
                const auto pending = tuner.hasPendingBuffer();
                const auto t0 = threadCpuSeconds();
                editor.getTunerPitch();
                c.analysis += threadCpuSeconds() - t0;
                c.analyses += pending && ! tuner.hasPendingBuffer() ? 1 : 0;
                ++c.ticks;
            }
            const auto t0 = threadCpuSeconds();
            face.timerCallback();
            c.faceTimer += threadCpuSeconds() - t0;
            ++frame;
            nextFrame += 1.0 / 60.0;
        }
    }
    return c;
}

// Plays a signal through the processor on its own thread at real-time pace, over and over.
class AudioThread : public juce::Thread
{
public:
    AudioThread (TorvaneProcessor& p, const std::vector<float>& s) : juce::Thread ("bench audio"), processor (p), signal (s) {}

    void run() override
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const auto blockMs = 1000.0 * blockSize / rate;
        auto next = juce::Time::getMillisecondCounterHiRes();
        size_t start = 0;
        while (! threadShouldExit())
        {
            if (start + blockSize > signal.size())
                start = 0;
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, signal.data() + start, blockSize);
            start += blockSize;
            {
                const juce::ScopedLock audioCallback (processor.getCallbackLock());
                processor.processBlock (block, midi);
            }
            next += blockMs;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0)
                juce::Thread::sleep ((int) wait);
        }
    }

private:
    TorvaneProcessor& processor;
    const std::vector<float>& signal;
};

// Runs the message loop for that long, sleeping while no message waits, as a host's event loop
// does; the message thread's CPU time over it, as a share of one core.
double messageThreadShare (double seconds)
{
    bool done = false;
    juce::Timer::callAfterDelay ((int) (seconds * 1000.0), [&done] { done = true; });
    const auto cpu0 = threadCpuSeconds();
    while (! done)
        juce::dispatchNextMessageOnSystemQueue (false);
    return 100.0 * (threadCpuSeconds() - cpu0) / seconds;
}

void print (const char* label, const Costs& c, double seconds)
{
    const auto percent = [seconds] (double s) { return 100.0 * s / seconds; };
    std::cout << std::fixed << std::setprecision (3);
    std::cout << label << "\n"
              << "  analysis (30 Hz editor tick, " << c.analyses << " detections, "
              << (c.analyses > 0 ? 1000.0 * c.analysis / c.analyses : 0.0) << " ms each): " << percent (c.analysis) << " % of one core\n"
              << "  face timer (60 Hz): " << percent (c.faceTimer) << " %\n"
              << "  audio thread, the tuner's feed: " << percent (c.audioFeed) << " % of one core\n";
}
// A virtual display with no window manager lacks the window-manager names the framework sets on a
// window, and the framework only looks them up; naming them first lets it open a real window there.
// The connection stays open: a virtual display forgets its names when its last client leaves.
void nameWindowManagerAtoms()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN", "_MOTIF_WM_HINTS", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_FULLSCREEN",
                              "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_STATE_ABOVE",
                              "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_NET_WM_STATE_FULLSCREEN", "_WIN_HINTS",
                              "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "XdndAware", "_XEMBED", "_XEMBED_INFO" })
        XInternAtom (display, name, False);
    XSync (display, False);
}
} // namespace

int main (int argc, char** argv)
{
    nameWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI gui;
    const auto seconds = argc > 1 ? juce::jlimit (2.0, 120.0, std::atof (argv[1])) : 20.0;

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<TorvaneProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor->setPlayConfigDetails (2, 2, rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    std::unique_ptr<TorvaneEditor> editor (dynamic_cast<TorvaneEditor*> (processor->createEditorIfNeeded()));
    if (editor == nullptr)
        return 1;
    const auto session = tuningSession (seconds);
    std::vector<float> held ((size_t) (seconds * rate));
    for (size_t i = 0; i < held.size(); ++i)
        held[i] = 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * (double) i / rate);

    std::cout << "editor " << editor->getWidth() << " x " << editor->getHeight() << ", 48 kHz, " << blockSize << "-sample blocks\n\n";

    // 1. Part by part, the editor's own timer stopped: the benchmark keeps the schedule.
    editor->stopTimer();
    std::cout << "Part by part, " << seconds << " s of audio:\n";
    editor->tunerButton.onClick();
    print ("window open, a string plucked every 2 s:", run (*editor, *processor, session), seconds);
    print ("window open, one note held in tune:", run (*editor, *processor, held), seconds);
    editor->onVeilClicked();
    print ("window closed, the same plucks:", run (*editor, *processor, session), seconds);

    // What one repaint costs: everything under the area drawn as the window draws it.
    {
        editor->tunerButton.onClick();
        editor->setVisible (true);
        auto& face = editor->tunerPopupWindow.getTunerComponent();
        const auto origin = face.getPosition() + editor->tunerPopupWindow.getPosition();
        const auto inEditor = [origin] (juce::Rectangle<float> r) { return r.getSmallestIntegerContainer().expanded (1) + origin; };
        juce::Image window (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        const auto costOf = [&] (juce::Rectangle<int> area)
        {
            const int rounds = 300;
            const auto t0 = threadCpuSeconds();
            for (int i = 0; i < rounds; ++i)
            {
                juce::Graphics g (window);
                g.reduceClipRegion (area);
                editor->paintEntireComponent (g, false);
            }
            return 1000.0 * (threadCpuSeconds() - t0) / rounds;
        };
        std::cout << std::setprecision (3) << "\nOne repaint (everything under it drawn):\n"
                  << "  two diodes: " << costOf (inEditor (face.diodeBounds[9].getUnion (face.diodeBounds[10]))) << " ms\n"
                  << "  the note name: " << costOf (inEditor ({ 0.4f * face.localFloatBounds.getWidth(), 0.65f * face.localFloatBounds.getHeight(), 0.2f * face.localFloatBounds.getWidth(), 0.2f * face.localFloatBounds.getHeight() })) << " ms\n"
                  << "  the whole face: " << costOf (face.getBounds() + editor->tunerPopupWindow.getPosition()) << " ms\n";
        editor->onVeilClicked();
    }

    // 2. As it runs, in a window on the display.
    std::cout << "\nAs it runs, " << seconds << " s each, message thread (every timer, repaint and transfer to the display):\n";
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->startTimerHz (30);
    ta::test::runMessageLoopFor (1500);

    double shares[3] {};
    {
        AudioThread audio (*processor, session);
        audio.startThread (juce::Thread::Priority::high);
        ta::test::runMessageLoopFor (500);
        shares[0] = messageThreadShare (seconds);
        editor->tunerButton.onClick();
        ta::test::runMessageLoopFor (500); // the window's first full picture is not the steady cost
        shares[1] = messageThreadShare (seconds);
        audio.stopThread (-1);
    }
    {
        AudioThread audio (*processor, held);
        audio.startThread (juce::Thread::Priority::high);
        ta::test::runMessageLoopFor (500);
        shares[2] = messageThreadShare (seconds);
        audio.stopThread (-1);
    }
    editor->onVeilClicked();

    std::cout << std::fixed << std::setprecision (2)
              << "  tuner window closed, strings plucked: " << shares[0] << " % of one core\n"
              << "  tuner window open, strings plucked:   " << shares[1] << " % (the tuner: " << shares[1] - shares[0] << " %)\n"
              << "  tuner window open, one note held:     " << shares[2] << " % (the tuner: " << shares[2] - shares[0] << " %)\n";

    editor.reset();
    processor->releaseResources();
    return 0;
}
