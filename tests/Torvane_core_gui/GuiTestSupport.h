/*
 * Shared helpers for the GUI tests: the facetest namespace re-exports message dispatch and
 * UILoader, and builds solid images, frame arrays and synthetic mouse releases.
 */
#pragma once

#include <gtest/gtest.h>

#include "MessageLoop.h"
#include <TorvaneProcessor.h>

namespace facetest
{
using ta::test::dispatchPendingMessages;
using TarvikAudio::UILoading::UILoader;

inline juce::Image solidImage (juce::Colour colour, int w, int h)
{
    // The final true clears the new image, and then the whole of it is filled with the colour.
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

inline juce::OwnedArray<juce::Image> framesOf (int count, int w = 8, int h = 8)
{
    juce::OwnedArray<juce::Image> frames;
    for (int i = 0; i < count; ++i)
        frames.add (new juce::Image (solidImage (juce::Colour ((juce::uint8) (10 * i), 0, 0), w, h)));
    return frames;
}

// A release at `up` of a press at `down`, with modifiers.
inline juce::MouseEvent releaseOn (juce::Component& c, juce::Point<float> down, juce::Point<float> up, juce::ModifierKeys mods = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // The event and its originator are both c. The press and the release share one time, with one
    // click and no drag.
    return juce::MouseEvent (source, up, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, false);
}
} // namespace facetest
