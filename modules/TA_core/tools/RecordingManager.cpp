// Keeps one take file between a Recorder and the recordings folder: startRecording records into
// temporaryFile, stopRecording marks the take unsaved, and saveToFile or discardRecording clear
// that mark. Saving cleans the user's name, finds a free name in the folder, picks WAV or Ogg from
// the settings and writes through a temporary file beside the target, so a failed save leaves no
// partial file.
RecordingManager::RecordingManager (SettingsManager* settingsToUse, const juce::File& temporaryFileToUse)
    : temporaryFile (temporaryFileToUse == juce::File() ? getDefaultTemporaryFile() : temporaryFileToUse),
      settings (settingsToUse)
{
    // WAV is among the basic formats, so encodeAndSaveToOggFile can read the temporary take back.
    formatManager.registerBasicFormats();
}

SettingsManager& RecordingManager::getSettings() const
{
    return settings != nullptr ? *settings : *SettingsManager::singletonHolder.get();
}

juce::File RecordingManager::getDefaultTemporaryFile()
{
    return SettingsManager::getUserConfigFolder().getChildFile ("TmpRec.wav");
}

juce::File RecordingManager::getDefaultRecordingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Tarvik Audio")
        .getChildFile ("_Riff ideas");
}

juce::String RecordingManager::makeLegalRecordingName (const juce::String& name)
{
    juce::String kept;
    // Drops control characters below 0x20 and DEL before the framework's cleaning, e.g.
    // "riff\tone" becomes "riffone".
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p >= 0x20 && *p != 0x7f)
            kept << juce::String::charToString (*p);

    // Removes the separators and every character a file name may not hold.
    auto legal = juce::File::createLegalFileName (kept);
    // No leading dots (hidden files, "..") and no leading tilde, which the framework reads as a
    // home folder.
    legal = legal.trimCharactersAtStart (". \t~").trimEnd();
    return legal;
}

juce::File RecordingManager::getRecordingsFolder() const
{
    const auto stored = getSettings().getStringSettingFor (recordingsFolderKey).trim();
    if (stored.isNotEmpty() && juce::File::isAbsolutePath (stored))
        return juce::File (stored);
    return getDefaultRecordingsFolder();
}

bool RecordingManager::startRecording()
{
    if (recorder == nullptr)
        return false;

    // Only a take that still exists on disk blocks the new one; if the temporary file is gone, the
    // flag is overridden.
    if (takeIsUnsaved && temporaryFile.existsAsFile())
    {
        juce::Logger::writeToLog ("Warning: the last recording is neither saved nor discarded; a new one does not start.");
        return false;
    }

    takeIsUnsaved = false;
    temporaryFile.getParentDirectory().createDirectory();
    return recorder->startRecording (temporaryFile);
}

void RecordingManager::stopRecording()
{
    if (recorder == nullptr)
        return;

    // Read before stopping, because stopping clears the active writer; a stop with nothing
    // recording leaves the unsaved mark as it was.
    const auto wasRecording = recorder->isRecording();
    recorder->stopRecording();
    if (wasRecording)
        takeIsUnsaved = true;
}

void RecordingManager::discardRecording()
{
    if (temporaryFile.existsAsFile() && ! temporaryFile.deleteFile())
        juce::Logger::writeToLog ("Warning: could not delete the recording " + temporaryFile.getFullPathName());
    // Cleared even when the delete failed, so the next startRecording is not refused.
    takeIsUnsaved = false;
}

bool RecordingManager::saveToFile (juce::StringRef name)
{
    const auto legalName = makeLegalRecordingName (juce::String (name));
    if (legalName.isEmpty())
    {
        juce::Logger::writeToLog ("Warning: \"" + juce::String (name) + "\" holds nothing usable as a file name; the recording was not saved.");
        return false;
    }

    const auto folder = getRecordingsFolder();
    if (! folder.isDirectory())
    {
        if (const auto result = folder.createDirectory(); result.failed())
        {
            juce::Logger::writeToLog ("Error: could not create the recordings folder " + folder.getFullPathName()
                                      + ": " + result.getErrorMessage());
            return false;
        }
    }

    const auto ogg = getSettings().getBoolSettingFor (oggFormatKey);
    const juce::String extension = ogg ? ".ogg" : ".wav";

    auto target = folder.getChildFile (legalName + extension);
    // Numbers from 1 until a name is free: with "take.wav" and "take_1.wav" present, the save goes
    // to "take_2.wav".
    for (int n = 1; target.exists(); ++n)
        target = folder.getChildFile (legalName + "_" + juce::String (n) + extension);

    // Whatever the name held, the file lands in the folder itself.
    if (target.getParentDirectory() != folder)
    {
        juce::Logger::writeToLog ("Warning: \"" + juce::String (name) + "\" does not name a file in the recordings folder; the recording was not saved.");
        return false;
    }

    bool saved = false;
    // The Ogg branch reads the temporary file itself and fails when it is missing; the WAV branch
    // checks for it here.
    if (ogg)
    {
        saved = encodeAndSaveToOggFile (target);
    }
    else if (temporaryFile.existsAsFile())
    {
        // Written beside the target and renamed into place, so a failed copy leaves nothing.
        juce::TemporaryFile partial (target);
        // The temporary WAV is copied into the partial file and renamed over target only when the
        // copy succeeds; otherwise TemporaryFile's destructor deletes the partial file.
        saved = temporaryFile.copyFileTo (partial.getFile()) && partial.overwriteTargetFileWithTemporary();
    }

    if (saved)
        takeIsUnsaved = false;
    else
        juce::Logger::writeToLog ("Error: could not save the recording as " + target.getFullPathName());
    return saved;
}

bool RecordingManager::encodeAndSaveToOggFile (const juce::File& target)
{
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (temporaryFile));
    if (reader == nullptr)
        return false;

    // Encoded into a sibling temporary file, which every early return below leaves to be deleted
    // along with partial.
    juce::TemporaryFile partial (target);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (partial.getFile(), (size_t) oggStreamBufferBytes);
        if (stream->failedToOpen())
            return false;

        juce::OggVorbisAudioFormat oggFormat;
        // One channel, 16 bits, at the take's own rate, with quality index 0 of the Ogg format.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            oggFormat.createWriterFor (stream.get(), reader->sampleRate, 1, 16, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // owned by the writer

        // Start 0 and length -1 copy the whole take.
        if (! writer->writeFromAudioReader (*reader, 0, -1))
            return false;
    } // the writer finishes and closes the file here

    // Reached only after the writer is destroyed, so the file being renamed is complete.
    return partial.overwriteTargetFileWithTemporary();
}
