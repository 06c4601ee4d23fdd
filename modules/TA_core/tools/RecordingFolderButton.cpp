// Blinks its hover picture after a save: each timer tick flips blinkOn, which paintButton passes
// on as the highlighted state.
RecordingFolderButton::RecordingFolderButton() : SVGToggleButton ("RecordingFolderButton", "folder_svg", "folder_hover_svg")
{
}

void RecordingFolderButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    SVGToggleButton::paintButton (g, highlighted || blinkOn, down);
}

void RecordingFolderButton::timerCallback()
{
    // Once blinkTickCount toggles are done, the next tick forces the highlight off and resets the
    // count for the next blink.
    if (blinkTicks < blinkTickCount)
    {
        ++blinkTicks;
        blinkOn = ! blinkOn;
    }
    else
    {
        blinkOn = false;
        stopTimer();
        blinkTicks = 0;
    }
    repaint();
}
