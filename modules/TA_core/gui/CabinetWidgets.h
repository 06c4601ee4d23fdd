#pragma once

// The face's cabinet selector button ("CabMenu"): one of ten pictures by cabinet state and hover.
class CabMenuButton : public FloatPrecisionComponent
{
public:
    // 0 first stock cabinet, 1 no cabinet, 2 user response, 3 second stock cabinet, 4 third.
    static constexpr int numPictures = 10;
    static const std::array<const char*, numPictures> pictureResources;

    CabMenuButton();

    // The picture index for a state and hover; states outside 0..4 show picture 0.
    static int pictureIndexFor (int state, bool hovered);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> additionalOnMouseEnter = [] {};
    std::function<void()> additionalOnMouseExit = [] {};
    int cabState = 0;
    bool isHovered = false;
    juce::OwnedArray<juce::Drawable> cabImages;
};

// Caption label of the product line ("IN", "OUT").
class DelvinLabel : public CendraLabel
{
public:
    DelvinLabel (juce::String name, juce::String text, juce::Justification justificationToUse)
        : CendraLabel (std::move (name), std::move (text), justificationToUse)
    {
    }
};
