#pragma once

// Opens the recordings folder; after a save it blinks: blinkTickCount toggles of its picture,
// then one more tick switches the highlight off and stops.
class RecordingFolderButton : public SVGToggleButton, public juce::Timer
{
public:
    RecordingFolderButton();
    ~RecordingFolderButton() override { stopTimer(); }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void timerCallback() override;

    bool blinkOn = false;
    int blinkTicks = 0;
    int blinkTickCount = 6;
};
