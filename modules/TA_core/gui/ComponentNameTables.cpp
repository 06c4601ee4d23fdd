// Fills the accessibility text tables: one name, description and help row per kind of component,
// each at a fixed position that callers index. TAComponentNames and DelvinComponentNames each
// assign a whole brace-initialised list, then assert its length against numRows in debug builds.
// TorvaneComponentNames starts from the finished line rows, because the base constructor runs
// first, then appends one row and renames two. ComponentNameRow::applyTo copies a row's three
// texts into a component, so an empty row would clear all three.
TAComponentNames::TAComponentNames()
{
    // Position is identity: inserting or removing a row shifts every later index, so a new row
    // belongs at the end. Repeated rows, such as 20 and 21, 49 and 50, or 51 and 52, are still
    // separate positions, so editing one leaves the component that reads the other unchanged. Row
    // 18 is an empty row that only holds its place.
    rows = {
        { "Close", "Close Window", "Press to close the current window." },
        { "Open Tarvik Audio dot com", "Opens Tarvik Audio dot com website", "Open Tarvik Audio dot com to see our latest releases." },
        { "Mono", "Mono mode", "Output audio as a mono signal." },
        { "Stereo", "Stereo mode", "Output audio as a stereo signal. Useful when input is two different DI signals in stereo." },
        { "High", "High Quality", "Use highest quality audio processing" },
        { "Normal (low CPU)", "Normal Quality", "Use normal quality for processing and lower the CPU use" },
        { "Tooltips on", "Enable tooltips", "Enable tooltips for all controls" },
        { "Tooltips off", "Disable tooltips", "Disable tooltips for all controls" },
        { "Value Popups on", "Enable Value Popups", "Enable Value Popups for all controls" },
        { "Value Popups off", "Disable Value Popups", "Disable Value Popups for all controls" },
        { "ogg", "Save as ogg", "Save recordings in ogg format" },
        { "wav", "Save as wav", "Save recordings in wav format" },
        { "Recording folder", "Pick recording folder", "Choose where to save recordings" },
        { "Gate On/Off", "Toggle gate on/off", "Switches the input gate on or off" },
        { "Gate Mode", "Toggle gate mode", "Switches the gate between Soft and Hard mode" },
        { "Gate Threshold", "Gate Threshold value", "Set at which point the gate is activated. Left is more relaxed, right is more aggressive." },
        { "Gate Reset", "Reset gate to default", "Resets the gate threshold to factory setting." },
        { "Mute", "Mute output", "Mutes output to prevent feedback loop if I/O is not set up properly." },
        {}, // reserved
        { "Input / Output", "Adjust input, output settings", "Adjust input and output settings, sampling rate, and buffer size" },
        { "Settings", "Adjust general settings", "Adjust general audio settings" },
        { "Settings", "Adjust general settings", "Adjust general audio settings" },
        { "Gate Settings", "Adjust gate settings", "Set up input gate threshold" },
        { "See our products", "Check the latest releases from Tarvik Audio", "Open Tarvik Audio dot com in a new browser window." },
        { "User Manual", "Open user manual", "Open the user manual in the default pdf reader." },
        { "About", "About window", "Genereal plugin information" },
        { "Start recording", "Start recording audio", "Press the 'rec' button to start recording the plugin audio. Press again to turn recording." },
        { "Stop recording", "Stop recording audio", "Stop recording the audio signal and save it to file or delete it." },
        { "Open folder with recordings", "Open folder with recorded ideas", "Open recordings folder in file browser." },
        { "Save recording", "Save the recorded audio", "Save the recorded audio to a local file. The default path can be changed in application preferences." },
        { "Don't save recording", "Dob't save the recorded idea", "Discard the recorded idea and delete forever." },
        { "Cancel", "Cancel delete", "Cancel deleting recorded audio." },
        { "Confirm", "Confirm deletion of the recording", "Do not save this idea and delete the recorded audio forever." },
        { "File name", "Input file name", "Choose a file name for the recording." },
        { "Metronome", "Open metronome", "Open the metronome window." },
        { "BPM", "Metronome BPM value", "Metronome beats per minut (BPM) value. This sets the metronome tempo." },
        { "Accent", "Toggle accent beat", "Toggle between accented and normal beat" },
        { "Increase BPM", "Increase metronome BPM", "Increase metronome BPM value." },
        { "Decrease BPM", "Decrease metronome BPM", "Decrease metronome BPM value." },
        { "Tap tempo", "Metronome tap tempo", "Tap the tempo by clicking repeatedly." },
        { "Start", "Start metronome", "Start metronome playback." },
        { "Stop", "Stop metronome", "Stop metronome playback." },
        { "Increase beats", "Increase the number of beats", "Add extra beats to construct a different rhythm pattern." },
        { "Decrease BPM", "Decrease the number of beats", "Remove beats to construct a different rhythm pattern" },
        { "Metronome volume", "Change the metronome volume", "Adjust the metronome playback volume relative to the plugin sound." },
        { "Note", "Metronome note value", "Select the note value for the metronome. This will determine how many clicks per beat you hear." },
        { "Speed Trainer", "Metronome Speed Trainer", "Show the Speed Trainer window." },
        { "Metronome tone", "Change the metronome tone", "Choose between three different metronome sounds." },
        { "Metronome volume", "Show the metronome volume slider", "Show the metronome volume slider to adjust how loud it plays back." },
        { "Speed Trainer BPM increase value", "Number of additional BPM to add with each increase", "Set the value of BPM increase every time the Speed Trainer speeds up." },
        { "Speed Trainer BPM increase value", "Number of additional BPM to add with each increase", "Set the value of BPM increase every time the Speed Trainer speeds up." },
        { "Speed Trainer Interval", "The number of bars to play before speeding up", "Set the number of bars that the metronome should play before the BPM gets increased." },
        { "Speed Trainer Interval", "The number of bars to play before speeding up", "Set the number of bars that the metronome should play before the BPM gets increased." },
        { "Speed Trainer Enabled", "Enable or disabled the Speed Trainer", "Enable or disabled the Speed Trainer." },
    };
    // numRows is the size callers rely on when indexing. The assertion ties the literal list to
    // it, but it is compiled out of release builds, so a miscounted list there goes unnoticed.
    jassert (rows.size() == numRows);
}

namespace
{
// The producer who matched the stock cabinets to the amp.
const juce::String cabinetProducer { "Halvard Quenby" };
} // namespace

// This layout differs from the core table past row 1: the same texts sit at other positions, for
// example Mono is row 8 here and row 2 in TAComponentNames. Indices therefore cannot be carried
// from one table to the other.
DelvinComponentNames::DelvinComponentNames()
{
    // Built once before the list, so rows 24, 25 and 26 share one help string: the fixed sentence
    // followed by cabinetProducer.
    const auto matched = "Use the cab perfectly matched by producer " + cabinetProducer;
    // Rows 4 and 17 are both named Mute but carry different texts. Rows 34 and 35 are identical
    // Pedal rows, yet each stays its own position.
    rows = {
        { "Close", "Close Window", "Press to close the current window." },
        { "Open Tarvik Audio dot com", "Opens Tarvik Audio dot com website", "Open Tarvik Audio dot com to see our latest releases." },
        { "Input / Output", "Open input output tab", "Press to open the input and output settings." },
        { "Settings", "Open settings tab", "Press to open the plugin settings." },
        { "Mute", "Mutes audio", "Mutes the audio while tuning the instrument" },
        { "Tuner Pitch", "Tuner Pitch value", "Set referefence pitch for the tuner." },
        { "Gate Threshold", "Gate Threshold value", "Set at which point the gate is activated. Left is more relaxed, right is more aggressive." },
        { "Gate Reset", "Reset gate to default", "Resets the gate threshold to factory setting." },
        { "Mono", "Mono mode", "Output audio as a mono signal." },
        { "Stereo", "Stereo mode", "Output audio as a stereo signal. Useful when input is two different DI signals in stereo." },
        { "High", "High Quality", "Use highest quality audio processing" },
        { "Normal (low CPU)", "Normal Quality", "Use normal quality for processing and lower the CPU use" },
        { "ogg", "Save as ogg", "Save recordings in ogg format" },
        { "wav", "Save as wav", "Save recordings in wav format" },
        { "Recording folder", "Pick recording folder", "Choose where to save recordings" },
        { "Gate On", "Enable gate", "Switches the input gate on" },
        { "Gate off", "Disable gate", "Switches the input gate off" },
        { "Mute", "Mute output", "Mutes output to prevent feedback loop if I/O is not set up properly." },
        {}, // reserved
        { "Input / Output", "Adjust input, output settings", "Adjust input and output settings, sampling rate, and buffer size" },
        { "Settings", "Adjust general settings", "Adjust general audio settings" },
        { "Gate Settings", "Adjust gate settings", "Set up input gate threshold" },
        { "See our products", "Check the latest releases from Tarvik Audio", "Open Tarvik Audio dot com in a new browser window." },
        { "About", "About window", "Genereal plugin information" },
        { "Cab 1", "Use the first cab", matched },
        { "Cab 2", "Use the second cab", matched },
        { "Cab 3", "Use the third cab", matched },
        { "No Cab", "No cab ir", "Don't use cab ir" },
        { "Load Custom IR", "Load a custom cab ir", "Load custom ir file from disk" },
        { "Input Level", "Input Level setting", "Set the level of your input signal." },
        { "Output Level", "Output Level setting", "Set the level of your output signal." },
        { "Gain", "Set the amount of amp gain", "Settgs the amount of amp gain and distortion." },
        { "Power", "Toggle amp power switch", "Turns the amp on or off." },
        { "Menu", "Menu button", "Menu button with various options." },
        { "Pedal", "Pedal On/Off", "Switch the pedal on or off." },
        { "Pedal", "Pedal On/Off", "Switch the pedal on or off." },
        { "Tuner", "Open tuner window", "Opens a floating tuner window." },
        { "Cab Menu", "Open cab menu", "Open cab menu to pick from stock cab, no cab, or custom IR." },
    };
    // Checked before TorvaneComponentNames appends its row. The derived table therefore ends with
    // numRows + 1 rows, since numRows is inherited unchanged. Code indexing a Torvane table can
    // reach row 38, which numRows does not count.
    jassert (rows.size() == numRows);
}

// When this body runs, the base has already filled and checked its 38 rows.
TorvaneComponentNames::TorvaneComponentNames()
{
    // Appended rather than inserted, so rows 0 to 37 keep the positions the line's components use,
    // and the channel switch becomes row 38.
    rows.push_back ({ "Channel", "Channel Switch", "Switch between Channel 1 and Channel 2." });
    // Only the name and description of rows 24 and 25 change. Their help text stays the shared
    // producer sentence, and row 26 keeps its Cab 3 texts.
    rows[24].name = "Modern Cab";
    rows[24].description = "Use the modern cab";
    rows[25].name = "Vintage Cab";
    rows[25].description = "Use the vintage cab";
}
