#pragma once

// Horizontal bar meter: a dark track, a grey bar on a decibel scale from -60 dB and a red clip
// lamp at the right end. It only draws what its owner writes (level, clip lamp); it has no timer
// and no ballistics of its own. Message thread only.
template <typename ColourTable>
class LevelMeter : public FloatPrecisionComponent
{
public:
    explicit LevelMeter (bool shouldDrawTrack) : drawTrack (shouldDrawTrack) {}

    // The share of the bar length a linear peak level fills: empty at -60 dB and below, 1.6 % per
    // dB above, 96 % at 0 dB and full from +2.5 dB. Zero and negative levels count as -100 dB.
    static float barFractionFor (float linearLevel)
    {
        const auto dB = linearLevel > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (linearLevel)) : -100.0f;
        return juce::jlimit (0.0f, 1.0f, (dB + 60.0f) * 0.96f / 60.0f);
    }

    float getClipWidth() const noexcept { return 0.04f * localFloatBounds.getWidth(); }
    float getBarLength() const noexcept { return localFloatBounds.getWidth() - 2.3f * getClipWidth(); }

    void paint (juce::Graphics& g) override
    {
        const auto& c = *colours;
        const auto r = localFloatBounds;
        const auto barLength = getBarLength();
        const auto corner = 0.25f * r.getHeight();

        if (drawTrack)
        {
            g.setColour (active ? c[14] : c[15]);
            g.fillRoundedRectangle (r.getX(), r.getY(), barLength, r.getHeight(), corner);
        }
        if (! active)
            return;

        g.setColour (c[16]);
        g.fillRoundedRectangle (r.getX(), r.getY(), barFractionFor (level) * barLength, r.getHeight(), corner);

        if (clipLit)
        {
            const auto clipWidth = getClipWidth();
            g.setColour (c[17]);
            g.fillRoundedRectangle (r.getWidth() - clipWidth, r.getY(), clipWidth, r.getHeight(), corner);
        }

        if (glossVisible)
        {
            g.setGradientFill (gloss);
            g.fillRoundedRectangle (r.getX() + 0.17f * barLength, r.getY(), barLength - 0.34f * barLength, r.getHeight(), corner);
        }
    }

    void resized() override
    {
        const auto r = localFloatBounds;
        const auto barLength = getBarLength();
        const auto colour = (*colours)[26];
        const auto y = r.getY() + 0.55f * r.getHeight();
        gloss = juce::ColourGradient (colour.withAlpha (0.0f), r.getX() + 0.17f * barLength, y,
                                      colour.withAlpha (0.0f), r.getX() + barLength - 0.17f * barLength, y, true);
        gloss.addColour (0.5, colour.withAlpha (0.65f));
    }

private:
    juce::SharedResourcePointer<ColourTable> colours;

public:
    bool active = true;
    float level = 0.0f;
    bool clipLit = false;
    juce::int64 clipLitTime = 0;
    bool drawTrack;
    bool glossVisible = false;
    juce::ColourGradient gloss;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
};
