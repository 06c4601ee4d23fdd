/*
 * Resamples a component's frames on one shared background worker once resizing has settled,
 * publishes the result under imageLock, and paints either the resampled frame or a scaled
 * fallback. A resize cancels the current job, clears resamplingFinished and restarts the 500 ms
 * timer. The timer, or the call the constructor defers, runs handleResampling, which queues a
 * ResamplingJob holding copies of the size, frames and mask. The job takes a matching set from the
 * frame cache or builds one, swaps it into resampled, sets resamplingFinished and asks for a
 * repaint on the message thread. drawImage uses resampled only while resamplingFinished is set and
 * the display scale is 1.
 */
namespace TarvikAudio::ImageResampler
{
DeferredImageResampler::ImageResamplingThreadPool::ImageResamplingThreadPool()
    : WaitingThreadPool (1, 0, juce::Thread::Priority::normal)
{
}

DeferredImageResampler::ImageResamplingThreadPool::~ImageResamplingThreadPool()
{
    // Interrupts any remaining job and waits up to 500 ms for it.
    removeAllJobs (true, 500);
}

//==============================================================================
class DeferredImageResampler::ResamplingJob : public juce::ThreadPoolJob
{
public:
    // Copies Image handles rather than pixels. A null entry becomes an invalid image, which
    // resampleOne turns into an invalid frame that drawImage paints as "Resampling Failed".
    ResamplingJob (DeferredImageResampler& ownerToFill, int w, int h)
        : juce::ThreadPoolJob ("Image Resampling job"),
          owner (ownerToFill),
          target (&ownerToFill.component),
          width (w),
          height (h),
          mask (ownerToFill.mask)
    {
        sources.reserve ((size_t) owner.images.size());
        for (auto* image : owner.images)
            sources.push_back (image != nullptr ? *image : juce::Image());
    }

    JobStatus runJob() override
    {
        // The owner waits for this job before it changes size or goes away, so it is safe to
        // reach it here; the component itself is only touched on the message thread.
        if (shouldExit())
            return jobHasFinished;

        // Clearing the flag makes painting fall back to the unscaled frames while this job works.
        owner.resamplingFinished.store (false);

        // A set with the same sources, mask and size is taken as it is, with no resampling.
        auto set = owner.frameCache->find (sources, mask, width, height);
        if (set == nullptr)
        {
            auto made = std::make_shared<ResampledFrameCache::FrameSet>();
            made->sources = sources;
            made->mask = mask;
            made->width = width;
            made->height = height;
            made->frames.reserve (sources.size());
            for (const auto& source : sources)
            {
                // Leaving here publishes nothing: the partial set is freed and resamplingFinished
                // stays false.
                if (shouldExit())
                    return jobHasFinished;
                made->frames.push_back (resampleOne (source, mask, width, height));
            }
            set = owner.frameCache->add (std::move (made));
        }

        {
            const juce::ScopedLock sl (owner.imageLock);
            // After the swap, set holds the previously shown set.
            owner.resampled.swap (set);
            owner.resamplingFinished.store (true);
        }
        set.reset(); // the superseded set, freed here if no other resampler shows it

        // Only the component's SafePointer is captured, because the repaint runs later and the
        // component may be gone by then.
        juce::MessageManager::callAsync ([safe = target]
                                         {
                                             if (auto* c = safe.getComponent())
                                                 c->repaint();
                                         });
        return jobHasFinished;
    }

private:
    DeferredImageResampler& owner;
    juce::Component::SafePointer<juce::Component> target;
    const int width, height;
    std::vector<juce::Image> sources;
    const juce::Image mask;
};

//==============================================================================
DeferredImageResampler::DeferredImageResampler (juce::Component& componentToServe, juce::Image maskImage)
    : mask (std::move (maskImage)),
      component (componentToServe)
{
    component.addComponentListener (this);
    // The first resample happens after construction, once the message loop runs; the weak
    // reference turns the call into a no-op if the resampler has been destroyed first.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<DeferredImageResampler> (this)]
                                     {
                                         if (auto* r = weak.get())
                                             r->handleResampling();
                                     });
}

DeferredImageResampler::~DeferredImageResampler()
{
    // No new job can start once the listener is removed and the timer stopped. The current job is
    // then cancelled and waited for, and clearing the weak references disarms the deferred
    // constructor call.
    component.removeComponentListener (this);
    stopTimer();
    cancelPendingJob();
    masterReference.clear();
}

bool DeferredImageResampler::isUnitScale (double scale) noexcept
{
    // NaN and infinities count as not unit, and so does 2.0; such displays always paint the scaled
    // fallback.
    return std::isfinite (scale) && juce::approximatelyEqual (scale, 1.0);
}

void DeferredImageResampler::cancelPendingJob()
{
    if (job == nullptr)
        return;
    // Interrupts the job and waits without a time limit; the pool does not delete it because it
    // was added with deletion off, so the reset below is its only owner.
    threadPool->removeJob (job.get(), true, -1);
    job.reset();
}

bool DeferredImageResampler::isJobPending() const
{
    // A finished job is still held but no longer in the pool, so this returns false for it.
    return job != nullptr && threadPool->contains (job.get());
}

void DeferredImageResampler::waitForPendingJob() const
{
    if (job != nullptr)
        threadPool->waitForJobToFinish (job.get(), -1);
}

std::vector<juce::Image> DeferredImageResampler::getResampledImages() const
{
    const juce::ScopedLock sl (imageLock);
    if (resampled == nullptr)
        return {};
    return resampled->frames;
}

void DeferredImageResampler::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // Moves alone neither cancel nor restart resampling.
    if (! wasResized)
        return;
    // Cancel first: a job finishing after the flag is cleared would otherwise mark a stale size as ready.
    cancelPendingJob();
    resamplingFinished.store (false);
    startTimer (debounceMs);
}

void DeferredImageResampler::timerCallback()
{
    // Stopping here makes the timer one-shot; each resize restarts it, so the job starts 500 ms
    // after the last resize.
    stopTimer();
    handleResampling();
}

void DeferredImageResampler::handleResampling()
{
    // With no size, no display or a non-unit scale no job is queued; after a resize the flag stays
    // false, so painting keeps the fallback.
    if (component.getWidth() < 1 || component.getHeight() < 1)
        return;
    const auto* display = getComponentDisplay();
    if (display == nullptr || ! isUnitScale (display->scale))
        return;

    // The old job must leave the pool before the unique_ptr is reassigned, or the pool would keep
    // running a destroyed job.
    cancelPendingJob();
    job = std::make_unique<ResamplingJob> (*this, component.getWidth(), component.getHeight());
    threadPool->addJob (job.get(), false);
}

juce::Image DeferredImageResampler::resampleOne (const juce::Image& source, const juce::Image& mask, int width, int height)
{
    // An invalid source or an empty size gives an invalid frame.
    if (width <= 0 || height <= 0 || ! source.isValid())
        return {};

    auto resized = gin::applyResize (source, width, height, gin::ResizeAlgorirm::lanczos);
    if (! mask.isValid() || ! resized.isValid())
        return resized;

    // The mask is stretched to the resized frame and converted to ARGB so each of its pixels can
    // be read as PixelARGB.
    const auto scaledMask = mask.rescaled (resized.getWidth(), resized.getHeight(), juce::Graphics::lowResamplingQuality)
                                .convertedToFormat (juce::Image::ARGB);
    juce::Image out (juce::Image::ARGB, resized.getWidth(), resized.getHeight(), true);
    out.clear (out.getBounds(), juce::Colours::transparentBlack);

    const juce::Image::BitmapData src (resized, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData m (scaledMask, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (out, juce::Image::BitmapData::writeOnly);
    // Any mask alpha of 1 or more copies the resampled pixel unchanged, and alpha 0 leaves it
    // transparent, so the mask acts as a cut-out with no partial blending.
    for (int y = 0; y < out.getHeight(); ++y)
        for (int x = 0; x < out.getWidth(); ++x)
            if (reinterpret_cast<const juce::PixelARGB*> (m.getPixelPointer (x, y))->getAlpha() >= 1)
                *reinterpret_cast<juce::PixelARGB*> (dst.getPixelPointer (x, y))
                    = *reinterpret_cast<const juce::PixelARGB*> (src.getPixelPointer (x, y));
    return out;
}

void DeferredImageResampler::drawNotice (juce::Graphics& g, const juce::String& text) const
{
    g.setColour (juce::Colours::darkgrey.withAlpha (0.3f));
    g.fillAll();
    g.setColour (juce::Colours::white);
    g.drawText (text, component.getLocalBounds(), juce::Justification::centred, true);
}

void DeferredImageResampler::drawImage (juce::Graphics& g, int index)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The index is checked against the unscaled frames, which also decide how many resampled
    // frames there are.
    if (index < 0 || index >= images.size())
    {
        drawNotice (g, "Invalid Image Index");
        return;
    }

    const auto* display = getComponentDisplay();
    // The flag and the scale are checked before the lock, so painting only blocks on imageLock
    // while a job swaps its result in.
    if (display != nullptr && resamplingFinished.load() && isUnitScale (display->scale))
    {
        const juce::ScopedLock sl (imageLock);
        // The resampled frame already has the component's pixel size, so it is drawn at the origin
        // without scaling.
        if (resampled != nullptr && index < (int) resampled->frames.size() && resampled->frames[(size_t) index].isValid())
            g.drawImageAt (resampled->frames[(size_t) index], 0, 0, false);
        else
            drawNotice (g, "Resampling Failed");
        return;
    }

    // The fallback stretches the unscaled frame into getFloatRect().
    g.drawImage (*images[index], getFloatRect(), juce::RectanglePlacement::stretchToFit, false);
}

juce::Rectangle<float> DeferredImageResampler::getFloatRect() const
{
    const auto& props = component.getProperties();
    // All four properties must be present; if any is missing, the component's local bounds are
    // used.
    if (props.contains ("floatX") && props.contains ("floatY") && props.contains ("floatW") && props.contains ("floatH"))
        return { (float) (double) props["floatX"], (float) (double) props["floatY"],
                 (float) (double) props["floatW"], (float) (double) props["floatH"] };
    return component.getLocalBounds().toFloat();
}

const juce::Displays::Display* DeferredImageResampler::getComponentDisplay() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    // For a visible component, the display under its centre is tried first, then any display its
    // bounds overlap.
    if (component.isShowing())
    {
        const auto screen = component.getScreenBounds();
        if (screen.getWidth() > 0)
        {
            if (auto* d = displays.getDisplayForPoint (screen.getCentre()))
                return d;
            if (auto* d = displays.getDisplayForRect (screen))
                return d;
        }
    }

    // The display a component off screen would appear on. Asked of the displays themselves: the
    // component's own monitor-area call assumes a display exists, and a host without one (a
    // render server asking whether there is an editor) knows none.
    if (auto* d = displays.getDisplayForRect (component.getScreenBounds()))
        if (d->userArea.getWidth() > 0 && d->userArea.getHeight() > 0)
            return d;

    // As a last resort, the display under the centre of the top-level window is used when that
    // window is on the desktop.
    if (auto* top = component.getTopLevelComponent())
        if (top->isOnDesktop() && top->getScreenBounds().getWidth() > 0)
            if (auto* d = displays.getDisplayForPoint (top->getScreenBounds().getCentre()))
                return d;

    juce::Logger::writeToLog ("DeferredImageResampler: Failed to detect display!");
    return nullptr;
}
} // namespace TarvikAudio::ImageResampler
