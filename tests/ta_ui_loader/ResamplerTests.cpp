/*
 * Tests DeferredImageResampler through KnobComponent. A resize starts a debounce timer,
 * timerCallback queues a background job, waitForPendingJob blocks until it ends, and
 * getResampledImages then holds one frame per source frame at the component size. Further tests
 * cover masks, painting before resampling or with a bad index, jobs cancelled on destruction, and
 * sets shared through ResampledFrameCache by source pixel data, mask and size. HitBoxMaskTester's
 * alpha threshold is tested last. Tests call timerCallback directly instead of waiting, and
 * several end with dispatchPendingMessages so messages posted by jobs are handled while the test
 * still runs.
 */
#include "LoaderTestHelpers.h"

using namespace TarvikAudio::UILoading;
using TarvikAudio::ImageResampler::DeferredImageResampler;

namespace
{
// A knob of `count` frames of w x h, each a different colour.
std::unique_ptr<KnobComponent> makeKnob (int count, int w, int h, juce::Image mask = {}, juce::Image hitBox = {})
{
    juce::OwnedArray<juce::Image> frames;
    for (int i = 0; i < count; ++i)
        frames.add (new juce::Image (ta::test::solidImage (juce::Colour ((juce::uint8) (i * 3), 100, 200), w, h)));
    return std::make_unique<KnobComponent> ("knob", frames, UILoader::ComponentMetadata {}, mask, hitBox);
}

// Resizes, lets the debounce timer fire and waits for the job.
void resizeAndResample (DeferredImageResampler& r, juce::Component& c, int w, int h)
{
    c.setSize (w, h);
    // Fails if setSize did not start the debounce; calling timerCallback by hand then skips the
    // wait itself.
    EXPECT_TRUE (r.isTimerRunning());
    r.timerCallback();
    r.waitForPendingJob();
}

// Paints the component with its children into a transparent ARGB image of its own size.
juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}
} // namespace

TEST (DeferredImageResampler, ResamplesToTheComponentSizeAfterTheDebounce)
{
    auto knob = makeKnob (3, 64, 48);
    // No resize has happened yet, so nothing is resampled.
    EXPECT_FALSE (knob->isResamplingFinished());
    resizeAndResample (*knob, *knob, 32, 20);
    ASSERT_TRUE (knob->isResamplingFinished());
    const auto resampled = knob->getResampledImages();
    ASSERT_EQ (resampled.size(), 3u);
    for (const auto& image : resampled)
    {
        EXPECT_EQ (image.getWidth(), 32);
        EXPECT_EQ (image.getHeight(), 20);
    }
    // The timer stops after firing once, so it does not queue the same job again.
    EXPECT_FALSE (knob->isTimerRunning());

    // The resampled frame is what paints: frame 1 of 3 at the middle of the range.
    knob->setRange (0.0, 1.0, 0.0);
    // Halfway through 0 to 1 picks the middle of three frames, index 1, as the comment above
    // states.
    knob->setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (paintOf (*knob).getPixelAt (5, 5), resampled[1].getPixelAt (5, 5));
}

TEST (DeferredImageResampler, MovesAloneChangeNothingAndResizesRestartTheDebounce)
{
    auto knob = makeKnob (2, 20, 20);
    resizeAndResample (*knob, *knob, 10, 10);
    ASSERT_TRUE (knob->isResamplingFinished());

    // A move keeps the size, so the finished set stays and no timer starts.
    knob->setTopLeftPosition (7, 3);
    EXPECT_TRUE (knob->isResamplingFinished());
    EXPECT_FALSE (knob->isTimerRunning());

    // A size change drops the finished state at once and restarts the debounce.
    knob->setSize (12, 12);
    EXPECT_FALSE (knob->isResamplingFinished());
    EXPECT_TRUE (knob->isTimerRunning());
    EXPECT_FALSE (knob->isJobPending()); // nothing is queued before the debounce ends
}

TEST (DeferredImageResampler, WidthZeroQueuesNothing)
{
    auto knob = makeKnob (2, 20, 20);
    // Width 0 with height 10: the timer callback queues no job and the set stays unfinished.
    knob->setSize (0, 10);
    knob->timerCallback();
    EXPECT_FALSE (knob->isJobPending());
    EXPECT_FALSE (knob->isResamplingFinished());
}

TEST (DeferredImageResampler, MaskCutsTheResampledFrames)
{
    auto mask = ta::test::solidImage (juce::Colours::white, 40, 40);
    // The bottom half, rows 20 to 39, is cleared to transparent.
    mask.clear ({ 0, 20, 40, 20 }, juce::Colours::transparentBlack);
    auto knob = makeKnob (1, 40, 40, mask);
    resizeAndResample (*knob, *knob, 20, 20);
    const auto resampled = knob->getResampledImages();
    ASSERT_EQ (resampled.size(), 1u);
    // At 20 x 20 the mask edge falls at row 10; rows 9 and 10 are not checked because filtering
    // blends across the edge, while rows from 11 down are fully cut and rows above 9 are near
    // opaque.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (y >= 11)
                ASSERT_EQ (resampled[0].getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
            else if (y < 9)
                ASSERT_GE (resampled[0].getPixelAt (x, y).getAlpha(), 250) << x << "," << y;
}

TEST (DeferredImageResampler, OutOfRangeIndexPaintsTheGreyNotice)
{
    auto knob = makeKnob (2, 20, 20);
    knob->setSize (30, 30);
    // With two frames only 0 and 1 are valid, so -1 and 2 each fall on either side of the range.
    for (int index : { -1, 2 })
    {
        juce::Image image (juce::Image::ARGB, 30, 30, true);
        juce::Graphics g (image);
        knob->drawImage (g, index);
        const auto corner = image.getPixelAt (0, 0);
        // 0.3 of 255 is about 77.
        EXPECT_NEAR (corner.getAlpha(), 77, 2) << index; // dark grey at 0.3
        EXPECT_NEAR (corner.getRed(), juce::Colours::darkgrey.getRed(), 3) << index;
    }
}

TEST (DeferredImageResampler, UnresampledFramesDrawIntoTheFloatRectangle)
{
    auto knob = makeKnob (1, 10, 10);
    knob->setSize (20, 20);
    auto& p = knob->getProperties();
    p.set ("floatX", 0.0);
    p.set ("floatY", 0.0);
    p.set ("floatW", 10.0);
    // floatH is still unset, so the full 20 x 20 bounds are used.
    EXPECT_EQ (knob->getFloatRect(), juce::Rectangle<float> (0, 0, 20, 20)); // needs all four
    p.set ("floatH", 10.0);
    EXPECT_EQ (knob->getFloatRect(), juce::Rectangle<float> (0, 0, 10, 10));

    // No resampling has run, so the 10 x 10 frame is drawn into the float rectangle: (5, 5) is
    // covered and (15, 15) stays empty.
    const auto painted = paintOf (*knob);
    EXPECT_EQ (painted.getPixelAt (5, 5).getAlpha(), 255);
    EXPECT_EQ (painted.getPixelAt (15, 15).getAlpha(), 0);
}

// Races: run these under the sanitizers as well (see tools/sanitizer_build.sh).
TEST (DeferredImageResampler, DestroyingAComponentWhileItsJobRunsIsClean)
{
    for (int round = 0; round < 5; ++round)
    {
        // Forty 400 x 300 frames keep the job busy long enough that reset usually meets it
        // running; five rounds repeat the race.
        auto knob = makeKnob (40, 400, 300);
        knob->setSize (123, 97);
        knob->timerCallback();
        EXPECT_TRUE (knob->isJobPending());
        knob.reset(); // cancels and waits for its own job
    }
    ta::test::dispatchPendingMessages(); // posted repaints find nothing
}

TEST (DeferredImageResampler, OneResizeCancelsOnlyItsOwnJob)
{
    // Thirty large frames, so the busy knob's job is still queued or running when the other knob
    // resizes.
    auto busy = makeKnob (30, 400, 300);
    auto other = makeKnob (1, 20, 20);
    busy->setSize (150, 110);
    busy->timerCallback();
    ASSERT_TRUE (busy->isJobPending());

    other->setSize (10, 10); // would have dropped every queued job of the pool
    busy->waitForPendingJob();
    EXPECT_TRUE (busy->isResamplingFinished());
    // All 30 frames arrive, so the other knob's resize did not cancel this job.
    EXPECT_EQ (busy->getResampledImages().size(), 30u);
}

TEST (DeferredImageResampler, ManyComponentsResizedAtOnceAllReachTheirSize)
{
    std::vector<std::unique_ptr<KnobComponent>> knobs;
    // Sixteen knobs queue jobs together, so several run or wait at once.
    for (int i = 0; i < 16; ++i)
        knobs.push_back (makeKnob (4, 80, 60));

    for (int pass = 0; pass < 3; ++pass)
    {
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            // Each pass gives each knob a new size, so a newer job replaces an older one; the last
            // pass, 2, leaves 22 + i by 17.
            knobs[i]->setSize (20 + (int) i + pass, 15 + pass);
            knobs[i]->timerCallback();
        }
        // Paint while jobs run: the painted list is always a whole one.
        for (auto& k : knobs)
            paintOf (*k);
    }
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i]->waitForPendingJob();
        ASSERT_TRUE (knobs[i]->isResamplingFinished()) << i;
        for (const auto& image : knobs[i]->getResampledImages())
        {
            // Only the last pass counts: 20 + i + 2 wide and 15 + 2 high.
            EXPECT_EQ (image.getWidth(), 22 + (int) i);
            EXPECT_EQ (image.getHeight(), 17);
        }
    }
    // Knobs go first, so repaint messages their jobs posted find no component when dispatched.
    knobs.clear();
    ta::test::dispatchPendingMessages();
}

namespace
{
// `count` frames of w x h, each a different colour, to hand to several knobs.
std::vector<juce::Image> makeFrames (int count, int w, int h, juce::uint8 blue = 200)
{
    std::vector<juce::Image> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back (ta::test::solidImage (juce::Colour ((juce::uint8) (i * 3), 100, blue), w, h));
    return frames;
}

// A knob showing these very frames (the same pixel data, as the image cache hands them out).
std::unique_ptr<KnobComponent> makeKnobOf (const std::vector<juce::Image>& frames, juce::Image mask = {})
{
    // Copying a juce::Image shares its reference-counted pixel data, so every knob made from these
    // frames sees the same source pixels.
    juce::OwnedArray<juce::Image> copies;
    for (const auto& frame : frames)
        copies.add (new juce::Image (frame));
    return std::make_unique<KnobComponent> ("knob", copies, UILoader::ComponentMetadata {}, mask, juce::Image {});
}

// Compares pixel-data objects rather than pixel values: true only when every frame at each index
// is the very same object, and two empty lists never count as shared.
bool sharePixels (const std::vector<juce::Image>& a, const std::vector<juce::Image>& b)
{
    if (a.empty() || a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].getPixelData() != b[i].getPixelData())
            return false;
    return true;
}
} // namespace

TEST (DeferredImageResampler, ResamplersOfTheSameFramesMaskAndSizeShareOneSet)
{
    const auto frames = makeFrames (4, 64, 48);
    auto mask = ta::test::solidImage (juce::Colours::white, 64, 48);
    auto first = makeKnobOf (frames);
    resizeAndResample (*first, *first, 32, 20);
    const auto shown = first->getResampledImages();
    ASSERT_EQ (shown.size(), 4u);

    struct Case
    {
        const char* what;
        std::vector<juce::Image> frames;
        juce::Image mask;
        int w, h;
        bool shares;
    };
    // Only the first case matches every part of the key; each other case changes one part, and
    // "equal frames of their own" has the same colours in new pixel data, so matching goes by
    // pixel-data identity, not by content.
    const Case cases[] = {
        { "same frames and size", frames, {}, 32, 20, true },
        { "another width", frames, {}, 40, 20, false },
        { "another height", frames, {}, 32, 21, false },
        { "a mask", frames, mask, 32, 20, false },
        { "equal frames of their own", makeFrames (4, 64, 48), {}, 32, 20, false },
        { "one frame fewer", std::vector<juce::Image> (frames.begin(), frames.end() - 1), {}, 32, 20, false },
    };
    for (const auto& k : cases)
    {
        auto other = makeKnobOf (k.frames, k.mask);
        resizeAndResample (*other, *other, k.w, k.h);
        ASSERT_TRUE (other->isResamplingFinished()) << k.what;
        const auto resampled = other->getResampledImages();
        EXPECT_EQ (sharePixels (resampled, shown), k.shares) << k.what;
        ASSERT_EQ (resampled.size(), k.frames.size()) << k.what;
        for (const auto& image : resampled)
            EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, k.w, k.h)) << k.what;

        // Whatever it shares, each knob paints its own frame.
        other->setRange (0.0, 1.0, 0.0);
        // At the top of the range the last frame is painted.
        other->setValue (1.0, juce::dontSendNotification);
        EXPECT_EQ (paintOf (*other).getPixelAt (5, 5), resampled.back().getPixelAt (5, 5)) << k.what;
    }
    ta::test::dispatchPendingMessages();
}

TEST (DeferredImageResampler, ASharedSetIsFreedWhenItsLastResamplerLetsGo)
{
    // Holding the shared cache here keeps it alive between knobs and gives the test the same
    // instance they use.
    juce::SharedResourcePointer<TarvikAudio::ImageResampler::ResampledFrameCache> cache;
    const auto frames = makeFrames (3, 40, 30);
    auto a = makeKnobOf (frames);
    auto b = makeKnobOf (frames);
    resizeAndResample (*a, *a, 20, 15);
    resizeAndResample (*b, *b, 20, 15);
    ASSERT_TRUE (sharePixels (a->getResampledImages(), b->getResampledImages()));
    // Two knobs with the same frames and size hold a single set between them.
    EXPECT_EQ (cache->getNumLiveSets(), 1);

    // Held here as well: the set's own reference and this one, however many knobs show it.
    const auto kept = a->getResampledImages().front();
    EXPECT_EQ (kept.getReferenceCount(), 2);

    // One knob moves to another size: the first set lives on for the other knob.
    resizeAndResample (*a, *a, 10, 8);
    // a's new size makes a second set; the first stays alive because b still shows it.
    EXPECT_EQ (cache->getNumLiveSets(), 2);
    EXPECT_EQ (kept.getReferenceCount(), 2);
    EXPECT_EQ (b->getResampledImages().front().getPixelData(), kept.getPixelData());

    b.reset();
    EXPECT_EQ (kept.getReferenceCount(), 1); // only this copy is left
    // Freeing b dropped the first set, leaving only a's 10 x 8 set.
    EXPECT_EQ (cache->getNumLiveSets(), 1);
    a.reset();
    // With a gone no set remains.
    EXPECT_EQ (cache->getNumLiveSets(), 0);
    ta::test::dispatchPendingMessages();
}

TEST (DeferredImageResampler, AResamplerOfTheSameKeyAfterEveryOtherWentAwayMakesAFreshSet)
{
    const auto frames = makeFrames (2, 30, 30);
    auto a = makeKnobOf (frames);
    resizeAndResample (*a, *a, 15, 15);
    const auto before = a->getResampledImages();
    // before still holds the images, but with no knob left the cache has let the set go.
    a.reset();

    auto b = makeKnobOf (frames);
    resizeAndResample (*b, *b, 15, 15);
    const auto after = b->getResampledImages();
    ASSERT_EQ (after.size(), 2u);
    // Still held by `before` only, so the cache had forgotten it; the pixels are made again alike.
    EXPECT_FALSE (sharePixels (before, after));
    // Made anew, the pixels still come out equal to the earlier set's.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ (after[i].getPixelAt (7, 7), before[i].getPixelAt (7, 7)) << i;
    ta::test::dispatchPendingMessages();
}

TEST (HitBoxMaskTester, AlphaThresholdScalingAndEdges)
{
    // A 200 x 100 component over a 100 x 50 hit box, so each hit-box pixel covers 2 x 2 component
    // pixels.
    juce::Component c;
    c.setSize (200, 100);
    juce::Image hitBox (juce::Image::ARGB, 100, 50, true);
    // With threshold 127, alpha 127 misses and 128 hits, so (0, 0) to (1, 1) miss and (2, 0) to
    // (3, 1) hit.
    hitBox.setPixelAt (0, 0, juce::Colours::white.withAlpha ((juce::uint8) 127));
    hitBox.setPixelAt (1, 0, juce::Colours::white.withAlpha ((juce::uint8) 128));
    hitBox.setPixelAt (99, 49, juce::Colours::white);

    struct Case
    {
        int x, y;
        bool hits;
    };
    // (199, 99) scales to the opaque (99, 49) and (197, 97) to the empty (98, 48); (200, 50), x =
    // -1 and y = 100 lie outside the component and miss.
    const Case cases[] = { { 0, 0, false }, { 1, 1, false }, { 2, 0, true }, { 3, 1, true },
                           { 199, 99, true }, { 197, 97, false }, { 200, 50, false }, { -1, 0, false }, { 5, 100, false } };
    for (const auto& k : cases)
        EXPECT_EQ (HitBoxMaskTester::hitTest (c, k.x, k.y, hitBox, 127), k.hits) << k.x << "," << k.y;

    // An empty hit box hits anywhere inside the component but still misses outside it.
    EXPECT_TRUE (HitBoxMaskTester::hitTest (c, 10, 10, {}, 127));
    EXPECT_FALSE (HitBoxMaskTester::hitTest (c, 200, 10, {}, 127));
    // Once the component stops taking clicks itself, even an opaque hit-box pixel misses.
    c.setInterceptsMouseClicks (false, true);
    EXPECT_FALSE (HitBoxMaskTester::hitTest (c, 199, 99, hitBox, 127));
}
