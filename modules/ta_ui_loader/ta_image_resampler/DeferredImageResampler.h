#pragma once

namespace TarvikAudio::ImageResampler
{
// Mix-in for bitmap components: keeps the unscaled frames, and 500 ms after the component last
// changed size has a background worker resample every frame to the component's pixel size
// (Lanczos), cut to an optional mask. Until the resampled set is ready (and always on displays
// whose scale is not 1) painting scales the unscaled frame in the graphics context.
//
// Threading: everything here runs on the message thread except the job. A job works only on the
// size, frames and mask copied when it was queued, builds its results aside and swaps them in
// under imageLock, which painting also takes. A resize or the destructor cancels this resampler's
// own job and waits for it, so no job outlives its resampler or publishes a superseded size.
//
// Resampled sets are shared through the process's ResampledFrameCache: a job first asks it for
// a set of the same frames, mask and size that another resampler already shows (the same face in
// a second editor) and takes that one instead of making its own.
class DeferredImageResampler : public juce::ComponentListener, public juce::Timer
{
public:
    static constexpr int debounceMs = 500;

    DeferredImageResampler (juce::Component& componentToServe, juce::Image maskImage);
    ~DeferredImageResampler() override;

    // Paints frame index into the component; from paint or look-and-feel code.
    void drawImage (juce::Graphics& g, int index);

    // Queues a job for the component's current size when it has one and sits on a display of scale 1.
    void handleResampling();

    // The display the component is on (or would be on); null when no display is known at all.
    const juce::Displays::Display* getComponentDisplay() const;
    juce::Rectangle<float> getFloatRect() const;

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void timerCallback() override;

    bool isResamplingFinished() const noexcept { return resamplingFinished.load(); }
    // True while this resampler's job is queued or running.
    bool isJobPending() const;
    // Blocks until this resampler's job (if any) has finished; for tools and tests.
    void waitForPendingJob() const;
    // The current resampled frames, taken under the painting lock: handles on pixel data that other
    // resamplers of the same frames and size may show too, so they are to be read, never drawn into.
    std::vector<juce::Image> getResampledImages() const;

    // The unscaled frames, filled by the owning component at construction.
    juce::OwnedArray<juce::Image> images;

    // One worker for every resampler of the process; exists while any resampler does. The worker
    // is waited for when the pool goes, however long that takes (see WaitingThreadPool).
    class ImageResamplingThreadPool : public WaitingThreadPool
    {
    public:
        ImageResamplingThreadPool();
        ~ImageResamplingThreadPool();
    };

private:
    class ResamplingJob;

    void cancelPendingJob();
    static bool isUnitScale (double scale) noexcept;
    static juce::Image resampleOne (const juce::Image& source, const juce::Image& mask, int width, int height);
    void drawNotice (juce::Graphics& g, const juce::String& text) const;

    ResampledFrameCache::SharedSet resampled; // null until the first job has published
    mutable juce::CriticalSection imageLock;  // guards resampled
    juce::Image mask;
    std::atomic<bool> resamplingFinished { false };
    juce::Component& component;
    juce::SharedResourcePointer<ResampledFrameCache> frameCache;
    juce::SharedResourcePointer<ImageResamplingThreadPool> threadPool;
    std::unique_ptr<ResamplingJob> job; // owned here, never by the pool

    JUCE_DECLARE_WEAK_REFERENCEABLE (DeferredImageResampler)
    JUCE_DECLARE_NON_COPYABLE (DeferredImageResampler)
};
} // namespace TarvikAudio::ImageResampler
