#pragma once

// Gives the selector's pop-up window a rounded frame: a grey border, a dark inner body, and the
// window's own image clipped to that body.
template <typename ColourTable>
class RoundedCornersImageEffectFilter : public juce::ImageEffectFilter
{
public:
    // Corner size for an image of that size: 7.5 for narrow images, else growing with the area.
    static float cornerSizeFor (int width, int height)
    {
        const auto w = (float) width, h = (float) height;
        if (h <= 0.0f || w / h < 2.0f)
            return 7.5f;
        return juce::jmax (4.0f, 1.5f * std::sqrt ((w / 200.0f) * (h / 40.0f)));
    }

    void applyEffect (juce::Image& image, juce::Graphics& g, float /*scaleFactor*/, float alpha) override
    {
        const auto w = (float) image.getWidth(), h = (float) image.getHeight();
        const auto r = cornerSizeFor (image.getWidth(), image.getHeight());

        g.setColour ((*colours)[8]);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, r);

        const juce::Rectangle<float> inner (2.0f, 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f));
        g.setColour ((*colours)[3]);
        g.fillRoundedRectangle (inner, r);

        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (inner, r);
        g.reduceClipRegion (clip);
        g.setOpacity (alpha);
        g.drawImageAt (image, 0, 0);
    }

    // The one frame filter of the process.
    static RoundedCornersImageEffectFilter& getShared()
    {
        static RoundedCornersImageEffectFilter filter;
        return filter;
    }

private:
    juce::SharedResourcePointer<ColourTable> colours;
};
