// Prints how long the amplifier face takes to build (decode and layout), to build again for a
// second processor of the same process (decoded images reused), and to resample every bitmap
// after a resize once the debounce has ended. Needs a display (run under xvfb-run -a).
#include <TorvaneProcessor.h>

#include <iostream>

namespace
{
struct FaceProbe : TorvaneProcessor
{
    using TorvaneProcessorBase::uiRootComponent;
};

double msSince (double startMs) { return juce::Time::getMillisecondCounterHiRes() - startMs; }

std::vector<TarvikAudio::ImageResampler::DeferredImageResampler*> bitmapsOf (TarvikAudio::UILoading::UILoader& loader)
{
    std::vector<TarvikAudio::ImageResampler::DeferredImageResampler*> out;
    for (auto* c : loader.getComponents())
    {
        if (auto* r = dynamic_cast<TarvikAudio::ImageResampler::DeferredImageResampler*> (c))
            out.push_back (r);
        if (auto* lamp = dynamic_cast<LampComponent*> (c))
            for (int i = 0; i < lamp->getNumFrames(); ++i)
                out.push_back (lamp->getFrame (i));
    }
    return out;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    auto first = std::make_unique<FaceProbe>();
    auto t0 = juce::Time::getMillisecondCounterHiRes();
    auto& loader = first->getUILoader();
    std::cout << "face built (decode and layout), first processor: " << msSince (t0) << " ms, "
              << loader.getComponents().size() << " components\n";

    auto second = std::make_unique<FaceProbe>();
    t0 = juce::Time::getMillisecondCounterHiRes();
    second->getUILoader();
    std::cout << "face built, second processor (cached images): " << msSince (t0) << " ms\n";
    second.reset();

    for (int width : { 1215, 903, 1000, 1215 })
    {
        first->uiRootComponent.setBounds (0, 0, width, width);
        loader.applyLayout();
        auto bitmaps = bitmapsOf (loader);
        int frames = 0;

        // The moment the debounce ends for every component.
        t0 = juce::Time::getMillisecondCounterHiRes();
        for (auto* r : bitmaps)
        {
            r->timerCallback();
            frames += r->images.size();
        }
        for (auto* r : bitmaps)
            r->waitForPendingJob();
        const auto elapsed = msSince (t0);

        bool allDone = true;
        for (auto* r : bitmaps)
            allDone = allDone && r->isResamplingFinished();
        std::cout << "resampled " << frames << " frames of " << bitmaps.size() << " components at width " << width
                  << ": " << elapsed << " ms after the debounce" << (allDone ? "" : " (NOT all finished)") << "\n";
    }
    return 0;
}
