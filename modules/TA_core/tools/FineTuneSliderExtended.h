#pragma once

// The tuner's reference-pitch slider (400..480 Hz in steps of 1) with the whole-number value its
// label shows.
class FineTuneSliderExtended : public FloatPrecisionHorizontalSlider
{
public:
    FineTuneSliderExtended()
    {
        setRange (400.0, 480.0, 1.0);
        setValue (440.0, juce::dontSendNotification);
    }

    void setValueLabelValue (int value) { valueLabelValue = value; }
    int getValueLabelValue() const noexcept { return valueLabelValue; }

private:
    int valueLabelValue = 440;
};
