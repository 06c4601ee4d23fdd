#pragma once

// The red dot beside the record button: blinks (one toggle per timer tick) while recording.
class RecRedCircleIndicator : public SVGImage, public juce::Timer
{
public:
    RecRedCircleIndicator();
    ~RecRedCircleIndicator() override { stopTimer(); }

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    bool isLit = true;
};
