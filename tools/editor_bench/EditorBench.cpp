// Prints what the product's editor costs, as the standalone application runs it: the time to open
// it the first time (the processor builds its face then) and again, the resident memory with one
// editor open and what a second instance with its editor adds, and the message thread's share of
// one core while the editor rests with audio running (timers, meter feed and repaints).
// Needs a display (run under xvfb-run -a).
#include <TorvaneProcessor.h>
#include <TorvaneEditor.h>

#include "MessageLoop.h"
#include "RealTimeBench.h"

#include <ctime>
#include <malloc.h>
#include <fstream>
#include <set>
#include <iostream>

namespace
{
using ta::bench::runIdleLoopFor;
using ta::bench::threadCpuSeconds;

double msSince (double startMs) { return juce::Time::getMillisecondCounterHiRes() - startMs; }

double residentMegabytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0;
    return 0.0;
}

// Bytes the allocator has handed out and not had back, every thread's arena counted. Unlike the
// resident figure it falls as soon as memory is freed: glibc keeps freed pages of its arenas mapped.
double heapInUseMegabytes()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The pixel data of every resampled frame a processor's face holds, by identity.
std::set<const juce::ImagePixelData*> resampledFramesOf (TorvaneProcessor& processor)
{
    std::set<const juce::ImagePixelData*> frames;
    const auto collect = [&frames] (juce::Component* c)
    {
        if (auto* r = dynamic_cast<TarvikAudio::ImageResampler::DeferredImageResampler*> (c))
            for (const auto& image : r->getResampledImages())
                if (image.isValid())
                    frames.insert (image.getPixelData());
    };
    for (auto* c : processor.getUILoader().getComponents())
    {
        collect (c);
        if (auto* lamp = dynamic_cast<LampComponent*> (c))
            for (int i = 0; i < lamp->getNumFrames(); ++i)
                collect (lamp->getFrame (i));
    }
    return frames;
}

double megabytesOf (const std::set<const juce::ImagePixelData*>& frames)
{
    double bytes = 0.0;
    for (auto* data : frames)
        bytes += 4.0 * data->width * data->height; // ARGB
    return bytes / (1024.0 * 1024.0);
}

struct Instance
{
    Instance()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<TorvaneProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->setPlayConfigDetails (2, 2, 48000.0, 256);
        processor->prepareToPlay (48000.0, 256);
    }

    ~Instance() { close(); }

    void close()
    {
        closeEditor();
        if (processor != nullptr)
            processor->releaseResources();
        processor.reset();
    }

    // Milliseconds from the request until the editor has drawn its first picture (the virtual
    // display has no window manager, so the editor draws into an image as into its window).
    double openEditor()
    {
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        editor.reset (processor->createEditorIfNeeded());
        editor->setVisible (true);
        firstPicture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        return msSince (t0);
    }

    void closeEditor() { editor.reset(); }

    // Draws the editor as a repaint of the whole window would.
    void paintAll()
    {
        juce::Graphics g (firstPicture);
        editor->paintEntireComponent (g, false);
    }

    std::unique_ptr<TorvaneProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Image firstPicture;
};

} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::cout << "resident before any processor: " << residentMegabytes() << " MB\n";

    Instance first;
    ta::test::runMessageLoopFor (200);
    std::cout << "resident with one processor, no editor: " << residentMegabytes() << " MB\n";

    // What the first opening costs, part by part: the face, then the editor around it.
    auto t0 = juce::Time::getMillisecondCounterHiRes();
    first.processor->getUILoader();
    const auto firstFaceMs = msSince (t0);

    const auto firstEditorMs = first.openEditor();
    std::cout << "open editor, first time: " << firstFaceMs + firstEditorMs << " ms (face built " << firstFaceMs << " ms, editor "
              << firstEditorMs << " ms)\n";
    ta::test::runMessageLoopFor (1500);
    std::cout << "resident with the editor open: " << residentMegabytes() << " MB\n";

    for (int i = 0; i < 3; ++i)
    {
        first.closeEditor();
        ta::test::runMessageLoopFor (200);
        std::cout << "open editor again: " << first.openEditor() << " ms\n";
        ta::test::runMessageLoopFor (200);
    }
    ta::test::runMessageLoopFor (1500);

    const auto before = residentMegabytes();
    const auto heapBefore = heapInUseMegabytes();
    const auto heapAbove = [heapBefore] { return heapInUseMegabytes() - heapBefore; };
    {
        Instance second;
        ta::test::runMessageLoopFor (200);
        const auto withSecondProcessor = residentMegabytes();
        std::cout << "second processor, no editor: adds " << withSecondProcessor - before << " MB\n";
        auto t1 = juce::Time::getMillisecondCounterHiRes();
        second.processor->getUILoader();
        const auto faceMs = msSince (t1);
        const auto openMs = faceMs + second.openEditor();
        ta::test::runMessageLoopFor (1500);
        const auto withSecondEditor = residentMegabytes();
        std::cout << "second instance: editor opened in " << openMs << " ms (face " << faceMs << " ms), adds "
                  << withSecondEditor - before << " MB, the editor " << withSecondEditor - withSecondProcessor << " MB (heap in use: "
                  << heapAbove() << " MB above one editor)\n";

        const auto firstFrames = resampledFramesOf (*first.processor);
        const auto secondFrames = resampledFramesOf (*second.processor);
        std::set<const juce::ImagePixelData*> shared;
        for (auto* data : secondFrames)
            if (firstFrames.count (data) != 0)
                shared.insert (data);
        std::cout << "resampled face frames: first face " << megabytesOf (firstFrames) << " MB, second face " << megabytesOf (secondFrames)
                  << " MB, of which shared with the first " << megabytesOf (shared) << " MB\n";

        second.closeEditor();
        ta::test::runMessageLoopFor (1500);
        std::cout << "second editor closed: " << residentMegabytes() - before << " MB above one editor (heap in use: " << heapAbove()
                  << " MB above)\n";
    }
    ta::test::runMessageLoopFor (1500);
    std::cout << "second processor gone too: " << residentMegabytes() - before << " MB above one editor (heap in use: " << heapAbove()
              << " MB above)\n";
    first.closeEditor();
    ta::test::runMessageLoopFor (1500);
    std::cout << "every editor closed, one processor left: resident " << residentMegabytes() << " MB, heap in use " << heapInUseMegabytes()
              << " MB\n";
    first.openEditor();
    ta::test::runMessageLoopFor (500);

    ta::bench::RealTimeAudioThread audio (*first.processor, 48000.0, 256);
    audio.startThread (juce::Thread::Priority::high);
    ta::test::runMessageLoopFor (1000);
    const auto seconds = 5.0;
    const auto cpu0 = threadCpuSeconds();
    runIdleLoopFor ((int) (seconds * 1000.0));
    const auto cpu = threadCpuSeconds() - cpu0;
    audio.stopThread (-1);
    std::cout << "editor at rest with audio running: message thread (timers, meter feed) " << 100.0 * cpu / seconds
              << " % of one core\n";

    // With no window the repaints the meters ask for are not drawn: draw the area they cover (every
    // component under the four meters) as the window would, and count it at the meters' 60 updates a second.
    auto& editor = dynamic_cast<TorvaneEditor&> (*first.editor);
    auto area = editor.inputMeterL.getBounds().getUnion (editor.inputMeterR.getBounds());
    area = area.getUnion (editor.outputMeterL.getBounds()).getUnion (editor.outputMeterR.getBounds());
    juce::Image picture (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    const int rounds = 600;
    const auto paint0 = threadCpuSeconds();
    for (int i = 0; i < rounds; ++i)
    {
        juce::Graphics g (picture);
        g.setOrigin (-area.getX(), -area.getY());
        g.reduceClipRegion (area);
        editor.paintEntireComponent (g, false);
    }
    const auto perPaintMs = 1000.0 * (threadCpuSeconds() - paint0) / rounds;
    std::cout << "meter repaint (" << area.getWidth() << " x " << area.getHeight() << " px): " << perPaintMs << " ms, at 60 Hz "
              << perPaintMs * 60.0 / 10.0 << " % of one core\n";
    std::cout << "editor at rest, total: " << 100.0 * cpu / seconds + perPaintMs * 6.0 << " % of one core\n";

    // Everything closed: what the process gives back. The heap figure falls to what is still
    // allocated; the resident one stays higher, as glibc keeps freed pages of its arenas mapped,
    // and trimming returns only part of them (not the free tops of the worker threads' arenas).
    first.close();
    juce::ImageCache::releaseUnusedImages();
    ta::test::runMessageLoopFor (500);
    std::cout << "every editor and processor closed: resident " << residentMegabytes() << " MB, heap in use " << heapInUseMegabytes() << " MB";
    malloc_trim (0);
    std::cout << "; resident " << residentMegabytes() << " MB once the allocator has returned what it can\n";
    return 0;
}
