/*
 * Tests a recorder that writes the first channel of incoming blocks to a 16-bit mono WAV file, and
 * a recording manager that records a take into a temporary file and saves it into a chosen folder,
 * either as a byte copy in WAV or encoded as Ogg. recordTake feeds a stereo signal through
 * Recorder::addSamples in blocks, and openAudio reads the results back. ManagerRig builds
 * settings, a recorder and a manager inside a fresh temporary folder and connects them. The
 * recorder must have a sample rate before startRecording can succeed, and the manager must be
 * given the recorder through setup before it can record. When saving, the manager picks an unused
 * numbered file name, strips path parts from typed names and refuses names that reduce to nothing.
 */
#include <gtest/gtest.h>
#include <TorvaneProcessor.h>
#include <TemporaryFolder.h>
#include <TestSignals.h>

#include <cstdlib>

namespace
{
using ta::test::TemporaryFolder;

// createReaderFor returns null when none of the registered formats can read the file. The tests
// either check for that or read files they expect to be valid audio.
std::unique_ptr<juce::AudioFormatReader> openAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    // The Ogg checks further down open their files through this same manager, so the Ogg reader
    // has to be among the basic formats.
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

// Records `numSamples` of a two-channel signal (a sine left, noise right) in blocks.
juce::AudioBuffer<float> recordTake (Recorder& recorder, int numSamples, int blockSize = 64)
{
    // Channel 0 holds the sine that the written file is compared against. Channel 1 holds noise,
    // so any right-channel audio leaking into the file would show up as a large error.
    juce::AudioBuffer<float> signal (2, numSamples);
    ta::test::fillSine (signal, 330.0, 48000.0, 0.5f);
    // The fixed seed makes the noise identical on every run.
    juce::Random random (3);
    for (int i = 0; i < numSamples; ++i)
        signal.setSample (1, i, random.nextFloat() - 0.5f);

    // The last block can be shorter than the rest. For example, 20000 samples in blocks of 37 give
    // 540 full blocks covering 19980 samples, then a final block of 20.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, numSamples - start);
        // Both pointers are offset by start, so each call receives the next slice of each channel.
        const float* channels[] = { signal.getReadPointer (0, start), signal.getReadPointer (1, start) };
        recorder.addSamples (channels, n);
    }
    return signal;
}

TEST (Recorder, NothingIsRecordedBeforeARateIsKnown)
{
    TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("take.wav");
    // Writing known text first lets the test prove that a refused start neither truncated nor
    // replaced the file.
    file.replaceWithText ("keep me");

    Recorder recorder;
    EXPECT_EQ (recorder.getSampleRate(), 0.0);
    EXPECT_FALSE (recorder.startRecording (file));
    EXPECT_FALSE (recorder.isRecording());
    EXPECT_EQ (file.loadFileAsString(), "keep me");
    recorder.stopRecording(); // idle: nothing happens
    EXPECT_FALSE (recorder.isRecording());
}

TEST (Recorder, TheFileIsCompleteAfterStopAndHoldsChannelZero)
{
    TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("take.wav");
    // The old text is 13 × 5000 = 65000 bytes, more than the 40000 bytes of audio that 20000
    // 16-bit samples need. A file written over in place without truncation would therefore keep a
    // tail of old text.
    file.replaceWithText (juce::String::repeatedString ("old contents ", 5000)); // replaced

    Recorder recorder;
    recorder.setSampleRate (48000.0);
    ASSERT_TRUE (recorder.startRecording (file));
    EXPECT_TRUE (recorder.isRecording());
    // A block size of 37 does not divide 20000, so the odd-sized final block is exercised as well.
    const auto signal = recordTake (recorder, 20000, 37);
    recorder.stopRecording();
    EXPECT_FALSE (recorder.isRecording());
    EXPECT_EQ (recorder.getNumDroppedBlocks(), 0);

    const auto reader = openAudio (file);
    ASSERT_NE (reader, nullptr);
    // The input had two channels but only channel zero is written, so the file is mono.
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    ASSERT_EQ (reader->lengthInSamples, 20000);

    juce::AudioBuffer<float> recorded (1, 20000);
    reader->read (&recorded, 0, 20000, 0, true, false);
    float worst = 0.0f;
    for (int i = 0; i < 20000; ++i)
        worst = std::max (worst, std::abs (recorded.getSample (0, i) - signal.getSample (0, i)));
    // The tolerance is one 16-bit quantisation step.
    EXPECT_LE (worst, 1.0f / 32768.0f); // 16-bit precision
}

TEST (Recorder, ASecondStartEndsTheFirstFile)
{
    TemporaryFolder temp;
    const auto first = temp.folder.getChildFile ("a.wav"), second = temp.folder.getChildFile ("b.wav");
    Recorder recorder;
    recorder.setSampleRate (44100.0);
    ASSERT_TRUE (recorder.startRecording (first));
    recordTake (recorder, 1000);
    // Starting again while already recording must close the first file after its 1000 samples, so
    // the next 3000 samples go only into the second file.
    ASSERT_TRUE (recorder.startRecording (second));
    recordTake (recorder, 3000);
    recorder.stopRecording();

    EXPECT_EQ (openAudio (first)->lengthInSamples, 1000);
    EXPECT_EQ (openAudio (second)->lengthInSamples, 3000);
}

TEST (Recorder, AnUnwritableFileRecordsNothing)
{
    TemporaryFolder temp;
    Recorder recorder;
    recorder.setSampleRate (48000.0);
    // The parent folder does not exist, so no writer can be opened and the recorder stays idle.
    EXPECT_FALSE (recorder.startRecording (temp.folder.getChildFile ("missing folder").getChildFile ("x.wav")));
    EXPECT_FALSE (recorder.isRecording());
    const float zero = 0.0f;
    // One channel holding a single sample. Only the absence of a crash is checked.
    const float* channels[] = { &zero };
    recorder.addSamples (channels, 1); // idle: nothing happens
}

//==============================================================================
struct ManagerRig
{
    TemporaryFolder temp;
    // The manager holds pointers to the settings and the recorder. It is declared after them, so
    // it is destroyed first.
    std::unique_ptr<SettingsManager> settings;
    Recorder recorder;
    std::unique_ptr<RecordingManager> manager;
    juce::File recordings;

    ManagerRig()
    {
        // The settings file lives inside the temporary folder, so nothing outside the test's
        // folder is touched.
        settings = std::make_unique<SettingsManager> (temp.folder.getChildFile ("Settings.xml"));
        recordings = temp.folder.getChildFile ("Recordings");
        recordings.createDirectory();
        // The setting points at the folder that savedNames lists, so every save is visible to the
        // checks.
        settings->setStringSetting (RecordingManager::recordingsFolderKey, recordings.getFullPathName());
        manager = std::make_unique<RecordingManager> (settings.get(), temp.folder.getChildFile ("TmpRec.wav"));
        // setup comes before the sample rate is set, and startRecording is only called later, in
        // recordOneTake, when the recorder can already start.
        manager->setup (&recorder);
        recorder.setSampleRate (48000.0);
    }

    // The default of 4800 samples is 0.1 s at 48 kHz. ASSERT_TRUE inside a void function returns
    // from it on failure, so no samples are fed when the start was refused.
    void recordOneTake (int numSamples = 4800)
    {
        ASSERT_TRUE (manager->startRecording());
        recordTake (recorder, numSamples);
        manager->stopRecording();
    }

    juce::StringArray savedNames() const
    {
        juce::StringArray names;
        for (const auto& f : recordings.findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        // Sorting makes the comparisons independent of the order in which the directory lists its
        // files.
        names.sort (true);
        return names;
    }
};

TEST (RecordingManager, TakesAreNumberedAndNeverOverwritten)
{
    struct Case
    {
        bool ogg;
        const char* name;
        juce::StringArray expected;
    };
    const Case cases[] = {
        { false, "take", { "take.wav", "take_1.wav", "take_2.wav" } },
        { true, "take", { "take.ogg", "take_1.ogg", "take_2.ogg" } },
        { false, "riff_2024_03_05_07-42PM_", { "riff_2024_03_05_07-42PM_.wav", "riff_2024_03_05_07-42PM__1.wav", "riff_2024_03_05_07-42PM__2.wav" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ManagerRig rig;
        rig.settings->setBoolSetting (RecordingManager::oggFormatKey, c.ogg);
        rig.recordOneTake();
        // Each repeated save under the same name takes the first free numbered suffix rather than
        // overwriting an earlier file.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE (rig.manager->saveToFile (c.name));
            EXPECT_FALSE (rig.manager->hasUnsavedRecording());
        }
        EXPECT_EQ (rig.savedNames(), c.expected);
        // Saving copies or encodes from the temporary take and leaves that file in place.
        EXPECT_TRUE (rig.manager->getTemporaryFile().existsAsFile()); // kept after saving
    }
}

TEST (RecordingManager, WavIsAByteCopyAndOggIsMonoAtTheRate)
{
    ManagerRig rig;
    // 9600 samples at 48 kHz is 0.2 s.
    rig.recordOneTake (9600);
    rig.recordings.getChildFile ("take.wav").replaceWithText ("another take"); // no suffix for the Ogg
    rig.settings->setBoolSetting (RecordingManager::oggFormatKey, true);
    ASSERT_TRUE (rig.manager->saveToFile ("take"));

    const auto ogg = rig.recordings.getChildFile ("take.ogg");
    const auto reader = openAudio (ogg);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "Ogg-Vorbis file");
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    // The one-sample tolerance allows the decoded Ogg length to differ slightly from what was
    // recorded.
    EXPECT_NEAR ((double) reader->lengthInSamples, 9600.0, 1.0);

    rig.settings->setBoolSetting (RecordingManager::oggFormatKey, false);
    ASSERT_TRUE (rig.manager->saveToFile ("copy"));
    juce::MemoryBlock original, copy;
    rig.manager->getTemporaryFile().loadFileAsData (original);
    rig.recordings.getChildFile ("copy.wav").loadFileAsData (copy);
    // Saving as WAV reproduces the temporary file byte for byte.
    EXPECT_EQ (original, copy);
}

TEST (RecordingManager, HostileNamesStayInsideTheFolder)
{
    struct Case
    {
        const char* typed;
        const char* savedAs; // nullptr: refused
    };
    // Leading dots, spaces and tildes are dropped, as are separators, characters that are invalid
    // in file names, and line breaks. A tilde inside a name is kept. Names that end up empty are
    // refused.
    const Case cases[] = {
        { "../x", "x.wav" },
        { "/tmp/x", "tmpx.wav" },
        { "a/b", "ab.wav" },
        { "~/x", "x.wav" },
        { "~root", "root.wav" },
        { "a~b", "a~b.wav" },
        { "..\\..\\y", "y.wav" },
        { "bad:name?*", "badname.wav" },
        { "  .hidden", "hidden.wav" },
        { "line\nbreak", "linebreak.wav" },
        { "..", nullptr },
        { ".", nullptr },
        { "/", nullptr },
        { "", nullptr },
        { "   ", nullptr },
        { "?*<>|", nullptr },
    };
    for (const auto& c : cases)
    {
        // Quoting makes empty, blank and multi-line names readable in the failure output.
        SCOPED_TRACE (juce::String (c.typed).quoted().toStdString());
        ManagerRig rig;
        rig.recordOneTake();
        const auto saved = rig.manager->saveToFile (c.typed);
        EXPECT_EQ (saved, c.savedAs != nullptr);
        EXPECT_EQ (rig.savedNames(), c.savedAs != nullptr ? juce::StringArray { c.savedAs } : juce::StringArray());
        // Nothing appeared anywhere else in the test's folder.
        EXPECT_EQ (rig.temp.folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 3);
        // The take counts as unsaved exactly when the save was refused.
        EXPECT_EQ (rig.manager->hasUnsavedRecording(), ! saved);
    }
}

TEST (RecordingManager, FolderFaults)
{
    // A folder deleted since it was chosen is made again.
    {
        ManagerRig rig;
        rig.recordOneTake();
        // The folder is removed after the take exists, so saving has to create it again.
        rig.recordings.deleteRecursively();
        EXPECT_TRUE (rig.manager->saveToFile ("take"));
        EXPECT_TRUE (rig.recordings.getChildFile ("take.wav").existsAsFile());
    }

    // An empty or relative folder setting means the default folder (under a test home).
    TemporaryFolder home;
    // HOME is replaced so that the default folder lands under the test's own temporary home. It is
    // restored after the loop. setenv is POSIX, so this part runs only on such systems.
    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    ::setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    for (const auto* stored : { "", "relative/folder", "  " })
    {
        SCOPED_TRACE (stored);
        ManagerRig rig;
        rig.settings->setStringSetting (RecordingManager::recordingsFolderKey, stored);
        const auto folder = RecordingManager::getDefaultRecordingsFolder();
        EXPECT_TRUE (folder.isAChildOf (home.folder));
        EXPECT_EQ (rig.manager->getRecordingsFolder(), folder);
        rig.recordOneTake();
        EXPECT_TRUE (rig.manager->saveToFile ("default"));
        EXPECT_TRUE (folder.getChildFile ("default.wav").existsAsFile());
        // Deleting the folder means the next stored value saves "default.wav" again instead of
        // "default_1.wav".
        folder.deleteRecursively();
    }
    ::setenv ("HOME", previousHome.toRawUTF8(), 1);

    // A folder that cannot be made: failure, the take stays and is not overwritten by a new one.
    {
        ManagerRig rig;
        const auto blocker = rig.temp.folder.getChildFile ("file");
        blocker.replaceWithText ("x");
        // A regular file sits where a parent folder would be needed, so the folder can never be
        // created.
        rig.settings->setStringSetting (RecordingManager::recordingsFolderKey, blocker.getChildFile ("sub").getFullPathName());
        rig.recordOneTake (4800);
        EXPECT_FALSE (rig.manager->saveToFile ("take"));
        EXPECT_TRUE (rig.manager->hasUnsavedRecording());
        // While a take is unsaved, a new recording is refused so that the take is not overwritten.
        EXPECT_FALSE (rig.manager->startRecording()); // the unsaved take is kept
        EXPECT_EQ (openAudio (rig.manager->getTemporaryFile())->lengthInSamples, 4800);

        // Saved elsewhere, it no longer blocks.
        rig.settings->setStringSetting (RecordingManager::recordingsFolderKey, rig.recordings.getFullPathName());
        EXPECT_TRUE (rig.manager->saveToFile ("take"));
        EXPECT_TRUE (rig.manager->startRecording());
        rig.manager->stopRecording();
        // Discarding deletes the temporary take, which is what allows the next start.
        rig.manager->discardRecording();
        EXPECT_FALSE (rig.manager->getTemporaryFile().existsAsFile());
        EXPECT_TRUE (rig.manager->startRecording());
        rig.manager->stopRecording();
    }
}

TEST (RecordingManager, AMissingTakeWritesNothing)
{
    for (const auto ogg : { false, true })
    {
        ManagerRig rig;
        rig.settings->setBoolSetting (RecordingManager::oggFormatKey, ogg);
        // No take was ever recorded, so the temporary file does not exist and neither format
        // writes anything.
        EXPECT_FALSE (rig.manager->saveToFile ("take"));
        EXPECT_TRUE (rig.savedNames().isEmpty());
    }
}

TEST (RecordingManager, AnUnreadableTakeLeavesNoFile)
{
    ManagerRig rig;
    rig.settings->setBoolSetting (RecordingManager::oggFormatKey, true);
    // The text starts like a WAV header but holds no audio. Encoding to Ogg must read it, that
    // read fails, and nothing is written.
    rig.manager->getTemporaryFile().replaceWithText ("RIFF....WAVEfmt this is not audio");
    EXPECT_FALSE (rig.manager->saveToFile ("take"));
    EXPECT_TRUE (rig.savedNames().isEmpty());
}

TEST (RecordingManager, AnEncodeThatCannotBeWrittenLeavesNothing)
{
    ManagerRig rig;
    rig.recordOneTake();
    const auto nowhere = rig.temp.folder.getChildFile ("missing").getChildFile ("take.ogg");
    // The target's parent folder is missing. A failed encode must not create it.
    EXPECT_FALSE (rig.manager->encodeAndSaveToOggFile (nowhere));
    EXPECT_FALSE (nowhere.getParentDirectory().exists());

    const auto target = rig.recordings.getChildFile ("take.ogg");
    EXPECT_TRUE (rig.manager->encodeAndSaveToOggFile (target));
    // After a successful encode, only the Ogg file itself is in the folder.
    EXPECT_EQ (rig.savedNames(), juce::StringArray { "take.ogg" }); // no temporary sibling left
}

TEST (RecordingManager, WithoutARecorderStartAndStopDoNothing)
{
    TemporaryFolder temp;
    SettingsManager settings (temp.folder.getChildFile ("Settings.xml"));
    RecordingManager manager (&settings, temp.folder.getChildFile ("TmpRec.wav"));
    // The manager was never given a recorder through setup.
    EXPECT_FALSE (manager.startRecording());
    manager.stopRecording();
    EXPECT_FALSE (manager.getTemporaryFile().exists());
    EXPECT_FALSE (manager.hasUnsavedRecording());
}

TEST (RecordingManager, DefaultTemporaryFileIsInTheUsersApplicationData)
{
    const auto file = RecordingManager::getDefaultTemporaryFile();
    EXPECT_EQ (file.getFileName(), "TmpRec.wav");
    // Only the fixed file name and that the path is absolute are checked here.
    EXPECT_TRUE (juce::File::isAbsolutePath (file.getFullPathName()));
}
} // namespace
