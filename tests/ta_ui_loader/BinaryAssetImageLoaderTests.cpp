/*
 * Checks the image loader against a fake resource table: single images by file or resource name,
 * pixel sharing through the image cache, and sequences loaded by count, frame numbers, name parts
 * or explicit file names. Frames are coloured by index, so the red channel shows the order of the
 * returned images. A log capture shows which loads report a missing file. The thread pool tests
 * cover waiting for queued tasks and the size of the shared instance.
 */
#include "FakeResourceTable.h"
#include "TestLogCapture.h"

#include <gtest/gtest.h>

#include <atomic>

using TarvikAudio::UILoading::BinaryAssetImageLoader;
using TarvikAudio::UILoading::SharedImageLoadingThreadPool;

namespace
{
// Frames "Frame_i.png" in colours that tell them apart (red channel = i * 6), with `missing` left out.
void addFrames (ta::test::FakeResourceTable& table, const juce::String& prefix, int count, int missing = -1)
{
    // Red is i * 6 cast to a byte, which stays distinct only up to i = 42 (252); the largest count
    // used here is 40.
    for (int i = 0; i < count; ++i)
        if (i != missing)
            table.addPng (prefix + juce::String (i) + ".png", juce::Colour ((juce::uint8) (i * 6), 40, 50));
}

// Reads only the top-left pixel, which is enough because every frame is one solid colour.
int redOf (const juce::Image& image) { return image.getPixelAt (0, 0).getRed(); }
} // namespace

TEST (BinaryAssetImageLoader, LoadsSingleImagesByFilename)
{
    ta::test::FakeResourceTable table;
    table.addPng ("Knob Face-1.png", juce::Colours::red, 5, 3);
    table.addText ("broken.png", "not an image");
    const auto loader = table.makeLoader<BinaryAssetImageLoader>();

    const auto image = loader.loadImageByFilename ("Knob Face-1.png");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 5);
    EXPECT_EQ (image.getHeight(), 3);
    // Knob Face-1.png can also be reached by its resource name: the hyphen is dropped, and the
    // space and dot become underscores.
    EXPECT_TRUE (loader.loadImageFromBinaryData ("Knob_Face1_png").isValid());

    EXPECT_FALSE (loader.loadImageByFilename ("").isValid());
    EXPECT_FALSE (loader.loadImageByFilename ("missing.png").isValid());
    // A resource that holds text fails to decode and gives an invalid image.
    EXPECT_FALSE (loader.loadImageByFilename ("broken.png").isValid());
}

TEST (BinaryAssetImageLoader, SecondLoadSharesTheCachedPixels)
{
    ta::test::FakeResourceTable table;
    table.addPng ("Shared Image.png", juce::Colours::green);
    const auto loader = table.makeLoader<BinaryAssetImageLoader>();

    const auto first = loader.loadImageByFilename ("Shared Image.png");
    const auto second = loader.loadImageByFilename ("Shared Image.png");
    ASSERT_TRUE (first.isValid());
    // Both loads share one pixel buffer, and it is the image cached under the 64-bit hash of the
    // resource name.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
    EXPECT_EQ (juce::ImageCache::getFromHashCode (juce::String ("Shared_Image_png").hashCode64()).getPixelData(),
               first.getPixelData());
}

TEST (BinaryAssetImageLoader, SequencesKeepOrderAndLogOnlyOnThePoolPath)
{
    struct Case
    {
        int count;
        int missing;
        bool logs;
    };
    // A count of 10 loads without logging; counts of 11 and 40 log the missing frame 3 exactly
    // once; 11 with nothing missing logs nothing.
    const Case cases[] = { { 10, 3, false }, { 11, 3, true }, { 40, 3, true }, { 11, -1, false } };

    for (const auto& c : cases)
    {
        // Each case gets its own prefix, so images cached by an earlier case cannot answer for
        // this one.
        const juce::String prefix = "Seq" + juce::String (c.count) + "_" + juce::String (c.missing) + " Frame_";
        ta::test::FakeResourceTable table;
        addFrames (table, prefix, c.count, c.missing);
        const auto loader = table.makeLoader<BinaryAssetImageLoader>();

        ta::test::LogCapture log;
        const auto images = loader.loadImageSequence (prefix, c.count, ".png");

        const auto expected = c.count - (c.missing >= 0 ? 1 : 0);
        ASSERT_EQ (images.size(), expected) << c.count;
        // frame steps over the missing index: with frame 3 missing, image 3 must be frame 4, with
        // red 24.
        for (int i = 0, frame = 0; i < images.size(); ++i, ++frame)
        {
            if (frame == c.missing)
                ++frame;
            EXPECT_EQ (redOf (*images[i]), frame * 6) << c.count << " " << i;
        }

        const auto line = "Could not load " + prefix + "3.png";
        EXPECT_EQ (log.hasLine (line), c.logs) << c.count;
        // Exactly one such line overall, so no other frame was reported.
        EXPECT_EQ (log.countStartingWith ("Could not load "), c.logs ? 1 : 0) << c.count;
    }
}

TEST (BinaryAssetImageLoader, EmptyNameInALongListIsLoggedAndSkipped)
{
    ta::test::FakeResourceTable table;
    addFrames (table, "Empty Frame_", 11);
    const auto loader = table.makeLoader<BinaryAssetImageLoader>();

    std::vector<juce::String> names;
    for (int i = 0; i < 11; ++i)
        names.push_back (i == 5 ? juce::String() : "Empty Frame_" + juce::String (i) + ".png");

    ta::test::LogCapture log;
    const auto images = loader.loadImageSequenceFromFilenames (names);
    // The empty name at index 5 is dropped, leaving 10 of 11, and the failure is logged with an
    // empty file name.
    EXPECT_EQ (images.size(), 10);
    EXPECT_TRUE (log.hasLine ("Could not load "));
}

TEST (BinaryAssetImageLoader, FrameNumbersPartsAndEmptyCounts)
{
    ta::test::FakeResourceTable table;
    addFrames (table, "Parts_", 5);
    const auto loader = table.makeLoader<BinaryAssetImageLoader>();

    // Frame numbers load in the given order, not sorted: 4, 0 and 2 give reds 24, 0 and 12.
    const auto byNumbers = loader.loadImageSequence ("Parts_", juce::Array<int> { 4, 0, 2 }, ".png");
    ASSERT_EQ (byNumbers.size(), 3);
    EXPECT_EQ (redOf (*byNumbers[0]), 24);
    EXPECT_EQ (redOf (*byNumbers[1]), 0);
    EXPECT_EQ (redOf (*byNumbers[2]), 12);

    const auto byParts = loader.loadImageSequence ("Parts_", juce::Array<juce::String> { "1", "3" }, ".png");
    ASSERT_EQ (byParts.size(), 2);
    // The parts 1 and 3 are used as text; the second image is frame 3, with red 18.
    EXPECT_EQ (redOf (*byParts[1]), 18);

    EXPECT_EQ (loader.loadImageSequence ("Parts_", 0, ".png").size(), 0);
    // Zero and negative counts give empty sequences.
    EXPECT_EQ (loader.loadImageSequence ("Parts_", -3, ".png").size(), 0);
    EXPECT_EQ (loader.loadImageSequenceFromFilenames ({}).size(), 0);
}

TEST (SharedImageLoadingThreadPool, WaitReturnsOnceEveryTaskHasRun)
{
    // Three workers run 200 counting tasks plus one empty task; wait returns only after all 200
    // increments.
    SharedImageLoadingThreadPool pool (3);
    EXPECT_EQ (pool.getNumThreads(), 3);

    std::atomic<int> done { 0 };
    for (int i = 0; i < 200; ++i)
        pool.detach_task ([&done] { done.fetch_add (1); });
    pool.detach_task ({});

    pool.wait();
    EXPECT_EQ (done.load(), 200);

    pool.wait(); // nothing queued: returns at once
}

TEST (SharedImageLoadingThreadPool, SharedInstanceHasOneWorkerPerCpu)
{
    auto& first = SharedImageLoadingThreadPool::getShared();
    auto& second = SharedImageLoadingThreadPool::getShared();
    // getShared hands back the same wrapped pool on each call, with one worker per CPU.
    EXPECT_EQ (&first.get(), &second.get());
    EXPECT_EQ (first->getNumThreads(), juce::SystemStats::getNumCpus());
}
