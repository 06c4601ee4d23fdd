#pragma once

// The message-thread side of the recorder: records into one temporary file and saves a finished
// take under the user's name in the recordings folder, as a copy of the WAV or encoded to Ogg
// Vorbis. Without a recorder (the plug-in) starting and stopping do nothing.
//
// A take stays in the temporary file until it is saved or discarded: while it is neither, a new
// recording does not start, so a take whose save failed is never overwritten unnoticed.
class RecordingManager
{
public:
    inline static const juce::String recordingsFolderKey { "rec-folder-dir" };
    inline static const juce::String oggFormatKey { "rec-ogg-format" };
    static constexpr int oggStreamBufferBytes = 16384;

    // `settings`: the store the folder and format are read from; the product's when null.
    // `temporaryFile`: where takes are recorded; the user's application-data folder when empty.
    explicit RecordingManager (SettingsManager* settings = nullptr, const juce::File& temporaryFile = {});

    void setup (Recorder* recorderToUse) { recorder = recorderToUse; }

    // False when there is no recorder, the recorder could not start, or the last take is still
    // unsaved (see above).
    bool startRecording();
    // The temporary file is complete when this returns.
    void stopRecording();

    // Saves the last take as `name` + ".wav" or ".ogg" in the recordings folder, adding "_1",
    // "_2", ... while that name exists. The name becomes one legal file name inside the folder.
    // True only when the file was written completely; on failure nothing is left behind and the
    // take stays in the temporary file.
    bool saveToFile (juce::StringRef name);
    bool encodeAndSaveToOggFile (const juce::File& target);

    // Deletes the temporary file: the user chose not to keep the take.
    void discardRecording();

    bool hasUnsavedRecording() const noexcept { return takeIsUnsaved; }
    const juce::File& getTemporaryFile() const noexcept { return temporaryFile; }

    // The folder saves go to: the setting when it holds an absolute path, else the default.
    juce::File getRecordingsFolder() const;

    // "TmpRec.wav" in the user's application-data folder ("Application Support" on macOS, the
    // XDG configuration folder on Linux).
    static juce::File getDefaultTemporaryFile();
    // "Tarvik Audio/_Riff ideas" in the user's documents folder.
    static juce::File getDefaultRecordingsFolder();
    // The user's text as one file name without folders: separators, characters that are not
    // allowed in file names, control characters and leading dots, blanks and tildes removed. Empty when
    // nothing usable is left.
    static juce::String makeLegalRecordingName (const juce::String& name);

private:
    SettingsManager& getSettings() const;

    juce::AudioFormatManager formatManager;
    Recorder* recorder = nullptr;
    juce::File temporaryFile;
    SettingsManager* settings = nullptr;
    bool takeIsUnsaved = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordingManager)
};
