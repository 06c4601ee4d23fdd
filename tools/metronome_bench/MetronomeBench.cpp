// Prints what the metronome costs the standalone application's message thread, with audio
// running at real-time pace: first the editor at rest (metronome stopped, pop-up closed), then
// with the metronome playing 300 BPM sixteenths and its pop-up open (the manager's 60 Hz timer,
// the icon's blink and the accent dots). The virtual display has no window manager to hold a real
// window, so the repaints each beat asks for (the dots and the icon, with everything under them)
// are drawn here as the window would draw them and counted at the beat rate.
// Needs a display (run under xvfb-run -a).
//
//     metronome_bench [--seconds S]
#include <TorvaneProcessor.h>
#include <TorvaneEditor.h>

#include "MessageLoop.h"
#include "RealTimeBench.h"

#include <ctime>
#include <cstring>
#include <iostream>

namespace
{
using ta::bench::runIdleLoopFor;
using ta::bench::threadCpuSeconds;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// The message thread's share of one core over `seconds`, in percent.
double messageThreadPercent (double seconds)
{
    const auto cpu0 = threadCpuSeconds();
    runIdleLoopFor ((int) (seconds * 1000.0));
    return 100.0 * (threadCpuSeconds() - cpu0) / seconds;
}

void click (juce::Button& b)
{
    if (b.onClick)
        b.onClick();
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    double seconds = 10.0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp (argv[i], "--seconds") == 0)
            seconds = juce::jmax (1.0, std::atof (argv[i + 1]));

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<TorvaneProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor->setPlayConfigDetails (2, 2, rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    auto editor = std::unique_ptr<TorvaneEditor> (dynamic_cast<TorvaneEditor*> (processor->createEditorIfNeeded()));
    if (editor == nullptr)
    {
        std::cerr << "the processor made no TorvaneEditor\n";
        return 1;
    }
    editor->setSize (1000, 713);
    editor->setVisible (true);
    ta::test::runMessageLoopFor (3000); // the face's bitmaps are resampled

    ta::bench::RealTimeAudioThread audio (*processor, rate, blockSize);
    audio.startThread (juce::Thread::Priority::high);
    ta::test::runMessageLoopFor (1000);

    const auto atRest = messageThreadPercent (seconds);
    std::cout << "editor at rest (metronome stopped, pop-up closed): message thread " << atRest << " % of one core\n";

    auto& popup = editor->metronomePopupWindow;
    click (editor->metronomeButton);
    popup.bpmSlider.setValue (300.0, juce::sendNotificationAsync);
    click (popup.noteButton);
    click (popup.noteButton);
    popup.beatsButtonClicked (13);
    click (popup.playButton);
    ta::test::runMessageLoopFor (500);
    auto& engine = processor->getMetronome();
    std::cout << "metronome: " << engine.getBpm() << " BPM, notes value " << engine.getNotesValue() << " (sixteenths), "
              << engine.getNumberOfBeats() << " beats, pop-up " << (popup.isVisible() ? "open" : "closed") << "\n";

    int flips = 0;
    const auto previous = editor->metronomeManager.onMetronomeClick;
    editor->metronomeManager.onMetronomeClick = [&flips, previous] (int beat)
    {
        ++flips;
        previous (beat);
    };
    const auto previousAccent = editor->metronomeManager.onMetronomeClickAccent;
    editor->metronomeManager.onMetronomeClickAccent = [&flips, previousAccent] (int beat)
    {
        ++flips;
        previousAccent (beat);
    };
    const auto playing = messageThreadPercent (seconds);
    audio.stopThread (-1);

    std::cout << "metronome playing, pop-up open: message thread " << playing << " % of one core (" << flips << " beats shown in "
              << seconds << " s, " << 300.0 / 60.0 * seconds << " expected)\n";

    // What one beat repaints: the accent dots (each dot asks for its own repaint; the window
    // joins them into the row's area) and the main window's icon.
    const auto areaOf = [&editor] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };
    const juce::Rectangle<int> areas[] = { areaOf (popup.dotsComponent), areaOf (editor->metronomeButton) };
    const int rounds = 300;
    double paintSeconds = 0.0;
    for (const auto& area : areas)
    {
        juce::Image picture (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        const auto paint0 = threadCpuSeconds();
        for (int i = 0; i < rounds; ++i)
        {
            juce::Graphics g (picture);
            g.setOrigin (-area.getX(), -area.getY());
            g.reduceClipRegion (area);
            editor->paintEntireComponent (g, false);
        }
        paintSeconds += (threadCpuSeconds() - paint0) / rounds;
    }
    const auto beatsPerSecond = 300.0 / 60.0;
    const auto paintPercent = 100.0 * paintSeconds * beatsPerSecond;
    std::cout << "repaint of one beat (dots " << areas[0].getWidth() << " x " << areas[0].getHeight() << " px, icon " << areas[1].getWidth()
              << " x " << areas[1].getHeight() << " px): " << 1000.0 * paintSeconds << " ms, at " << beatsPerSecond << " beats a second "
              << paintPercent << " % of one core\n";
    std::cout << "metronome playing, pop-up open, total: " << playing + paintPercent << " % of one core; the metronome's own share "
              << playing - atRest + paintPercent << " %\n";

    editor.reset();
    processor->releaseResources();
    return 0;
}
