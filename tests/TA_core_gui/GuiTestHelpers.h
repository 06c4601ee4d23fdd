#pragma once

#include <TA_core/TA_core.h>
#include <gtest/gtest.h>

#include "MessageLoop.h"

namespace ta::test
{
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
