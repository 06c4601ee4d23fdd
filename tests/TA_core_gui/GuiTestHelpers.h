#pragma once

#include <TA_core/TA_core.h>
#include <gtest/gtest.h>

namespace juce
{
// The framework's own step of its message loop (declared in its sources, not its headers).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace ta::test
{
// Delivers every message already posted to the message thread, without waiting for more.
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// A mouse event on a component, as the framework would deliver it, with the given modifiers.
inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::Point<float> pos = {}, juce::ModifierKeys mods = {},
                                      int clicks = 1, bool dragged = false, juce::Component* originator = nullptr)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, pos, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                             originator != nullptr ? originator : &c, now, pos, now, clicks, dragged);
}

inline const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };
inline const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };

// A solid image, for widgets that would otherwise draw embedded art.
inline juce::Image solidImage (juce::Colour colour, int w = 8, int h = 8)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Paints a component on its own into an image of its size.
inline juce::Image snapshotOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}
} // namespace ta::test
