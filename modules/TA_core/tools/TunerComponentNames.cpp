// Fills the three text rows; the tuner face applies row 0 to its mute button and row 1 to its
// pitch slider.
TunerComponentNames::TunerComponentNames()
{
    rows = {
        { "Mute", "Mutes audio", "Mutes the audio while tuning the instrument" },
        { "Tuner Pitch", "Tuner Pitch value", "Set referefence pitch for the tuner." },
        { "Tuner", "Open tuner window", "Opens a floating tuner window." },
    };
}
