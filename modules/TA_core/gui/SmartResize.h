#pragma once

// Proportional sizing against a reference size (usually the editor's), keeping a margin free.
struct SmartResize
{
    float marginRatio = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // The reference less the margin while that is below the threshold; otherwise the proposed
    // size, never below the threshold.
    float calculateAdjustedWidth (float proposed, float threshold) const { return adjust (width, proposed, threshold); }
    float calculateAdjustedHeight (float proposed, float threshold) const { return adjust (height, proposed, threshold); }

    // Where an object of size c must start to end where one of size a starting at b ends.
    float calculateRelativeXPosition (float a, float b, float c) const { return width - (width - (a + b) + c); }
    float calculateRelativeYPosition (float a, float b, float c) const { return height - (height - (a + b) + c); }

private:
    float adjust (float reference, float proposed, float threshold) const
    {
        const auto f = marginRatio < 0.0f ? 1.0f : 1.0f - juce::jmin (1.0f, marginRatio);
        const auto usable = f * reference;
        return usable < threshold ? usable : juce::jmax (proposed, threshold);
    }
};
