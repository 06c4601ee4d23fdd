#pragma once

#include "FakeResourceTable.h"
#include "TestLogCapture.h"

#include <gtest/gtest.h>

#include "MessageLoop.h"

namespace ta::test
{
using TarvikAudio::UILoading::BinaryAssetImageLoader;
using TarvikAudio::UILoading::UILoader;

// A fake resource table, an image loader over it, a root and a loader on both. The process-wide
// image cache is emptied first, because tests reuse file names with different contents.
struct LoaderFixture : public ::testing::Test
{
    LoaderFixture() { juce::ImageCache::releaseUnusedImages(); }

    void addFrames (const juce::String& prefix, int count, const juce::String& suffix = ".png", int w = 8, int h = 6)
    {
        for (int i = 0; i < count; ++i)
            table.addPng (prefix + juce::String (i) + suffix, juce::Colour ((juce::uint8) (i * 2), 40, 50), w, h);
    }

    UILoader& makeLoader()
    {
        imageLoader = std::make_unique<BinaryAssetImageLoader> (table.makeLoader<BinaryAssetImageLoader>());
        loader = std::make_unique<UILoader> (root, *imageLoader);
        return *loader;
    }

    void TearDown() override
    {
        loader.reset();
        imageLoader.reset();
    }

    FakeResourceTable table;
    juce::Component root;
    std::unique_ptr<BinaryAssetImageLoader> imageLoader;
    std::unique_ptr<UILoader> loader;
};

// A solid image with its alpha set per row band.
inline juce::Image solidImage (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace ta::test
