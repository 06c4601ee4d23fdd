#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cstdlib>

namespace ta::test
{
// True when every channel of two colours (alpha included) differs by at most tolerance steps.
inline bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}
} // namespace ta::test
