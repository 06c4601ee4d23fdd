/*
 * Scans the user preset folder into lists shared by every manager in the process, keeps preset
 * files in newest-first order, maps preset names to files, loads a preset through
 * setStateInformation and writes one through a hidden temporary sibling. The static folder, name
 * and file lists are rebuilt under sharedResourcesLock, while each manager's own presetEntries are
 * read and rebuilt under presetsLock. setupAllPresets registers its manager in allManagers, and
 * whenever the scanned file set differs from the stored one, every registered manager rebuilds its
 * entries. Loading and storing both resolve names through findPresetFile, so both depend on
 * presetEntries being current.
 */
#if JUCE_LINUX || JUCE_BSD
 #include <sys/stat.h>
#endif

// Root of all user presets: setupAllPresets creates it when missing, new named presets go directly
// inside it, and isInPresetFolder tests against it.
const juce::File StateAndPresetManager::presetDirectory =
    juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Tarvik Audio")
        .getChildFile ("Torvane - KRV 450")
        .getChildFile ("My Presets");

// These lists are static, so every manager instance in the process shares one copy;
// setupAllPresets and storePreset change them under sharedResourcesLock.
juce::Array<juce::File> StateAndPresetManager::userPresetFolders;
juce::Array<juce::StringArray> StateAndPresetManager::userPresetNamesByFolders;
juce::StringArray StateAndPresetManager::userPresetFolderNames;
juce::Array<juce::File> StateAndPresetManager::allPresetFilesAvailable;
juce::Array<StateAndPresetManager*> StateAndPresetManager::allManagers;
juce::CriticalSection StateAndPresetManager::sharedResourcesLock;

namespace
{
const juce::String presetWildcard { "*.xml" };
const juce::String presetExtension { ".xml" };
constexpr int presetWriteBufferBytes = 16384;

// A symbolic link that points back up the tree must not make a scan run forever.
constexpr auto followLinks = juce::File::FollowSymlinks::noCycles;
} // namespace

//==============================================================================
juce::int64 StateAndPresetManager::DateSorter::creationTimeNanoseconds (const juce::File& file)
{
#if JUCE_LINUX || JUCE_BSD
    // The framework reports this time in whole seconds here; the file system keeps more.
    struct stat info;
    // If stat fails, the time is 0, and such a file sorts after every file with a real time
    // because the order is newest first.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
        return (juce::int64) info.st_ctim.tv_sec * 1000000000 + (juce::int64) info.st_ctim.tv_nsec;
    return 0;
#else
    // Milliseconds are scaled to nanoseconds so that both branches give keys in the same unit.
    return file.getCreationTime().toMilliseconds() * 1000000;
#endif
}

// Larger times come first. Equal times fall back to ascending full path, so the order is
// deterministic. Example: times 5 and 3 give -1, so the first file sorts first; equal times with
// paths "a" and "b" also give -1.
int StateAndPresetManager::DateSorter::compareKeys (juce::int64 firstTime, const juce::String& firstPath,
                                                    juce::int64 secondTime, const juce::String& secondPath) noexcept
{
    if (firstTime != secondTime)
        return firstTime > secondTime ? -1 : 1;

    const auto byPath = firstPath.compare (secondPath);
    return byPath < 0 ? -1 : (byPath > 0 ? 1 : 0);
}

// Reads both files' times again on every call, which costs a stat per file per comparison.
int StateAndPresetManager::DateSorter::compareElements (const juce::File& first, const juce::File& second)
{
    return compareKeys (creationTimeNanoseconds (first), first.getFullPathName(),
                        creationTimeNanoseconds (second), second.getFullPathName());
}

// Reads each file's time and path once before sorting. This avoids repeated stat calls and keeps
// the keys fixed while std::sort runs, which a consistent ordering needs.
void StateAndPresetManager::DateSorter::sort (juce::Array<juce::File>& files)
{
    struct Keyed
    {
        juce::int64 time;
        juce::String path;
        juce::File file;
    };

    std::vector<Keyed> keyed;
    keyed.reserve ((size_t) files.size());
    for (const auto& f : files)
        keyed.push_back ({ creationTimeNanoseconds (f), f.getFullPathName(), f });

    std::sort (keyed.begin(), keyed.end(), [] (const Keyed& a, const Keyed& b)
               { return compareKeys (a.time, a.path, b.time, b.path) < 0; });

    // clearQuick empties the array but keeps its storage for the re-adds.
    files.clearQuick();
    for (const auto& k : keyed)
        files.add (k.file);
}

//==============================================================================
void StateAndPresetManager::setupAllPresets()
{
    // The whole rebuild runs under the shared lock, so readers of the folder lists never see a
    // half-built set.
    const juce::ScopedLock sl (sharedResourcesLock);

    stockPresetNames.clear();
    addStockPresetData();

    if (! presetDirectory.isDirectory())
        presetDirectory.createDirectory();

    // Only top-level folders are listed, and they are sorted only when there are at least two.
    auto folders = presetDirectory.findChildFiles (juce::File::findDirectories, false, "*", followLinks);
    if (folders.size() > 1)
        DateSorter::sort (folders);
    userPresetFolders = folders;

    userPresetNamesByFolders.clear();
    userPresetFolderNames.clear();
    for (const auto& folder : userPresetFolders)
    {
        userPresetFolderNames.add (folder.getFileName());

        // The search is recursive, so presets in nested subfolders are listed under their
        // top-level folder's name. Index i of userPresetNamesByFolders matches index i of
        // userPresetFolderNames.
        auto files = folder.findChildFiles (juce::File::findFiles, true, presetWildcard, followLinks);
        DateSorter::sort (files);

        juce::StringArray names;
        for (const auto& f : files)
            names.add (f.getFileNameWithoutExtension());
        userPresetNamesByFolders.add (names);
    }

    // This list also includes loose files at the root and every nested file, so it is the full set
    // that loading draws from.
    auto allFiles = presetDirectory.findChildFiles (juce::File::findFiles, true, presetWildcard, followLinks);

    // Only a differing scan replaces the shared list and makes every registered manager rebuild
    // its entries. This manager is not registered yet, so it is not in that loop.
    if (allFiles != allPresetFilesAvailable)
    {
        DateSorter::sort (allFiles);
        allPresetFilesAvailable = allFiles;

        for (auto* manager : allManagers)
            manager->presetFilesAvailableChanged();
    }

    // This manager joins the registry and then always rebuilds its own entries, even when the file
    // set was unchanged.
    allManagers.add (this);
    presetFilesAvailableChanged();
}

void StateAndPresetManager::presetFilesAvailableChanged()
{
    const juce::ScopedLock sl (presetsLock);

    // Each entry pairs the file name without extension with its file, in the shared newest-first
    // order. Names can repeat across folders.
    presetEntries.clear();
    for (const auto& file : allPresetFilesAvailable)
        presetEntries.emplace_back (file.getFileNameWithoutExtension(), file);

    if (presetBar != nullptr)
        presetBar->presetsAvailableChanged (false);
}

// The returned names keep the entry order, so name i is presetEntries[i]. loadPreset refers to
// that entry as id i + 3.
juce::StringArray StateAndPresetManager::getPresetList() const
{
    const juce::ScopedLock sl (presetsLock);

    juce::StringArray names;
    for (const auto& entry : presetEntries)
        names.add (entry.first);
    return names;
}

juce::Array<juce::StringArray> StateAndPresetManager::getUserPresetsInFoldersList() const
{
    const juce::ScopedLock sl (sharedResourcesLock);
    return userPresetNamesByFolders;
}

juce::StringArray StateAndPresetManager::getUserPresetFolderNames() const
{
    const juce::ScopedLock sl (sharedResourcesLock);
    return userPresetFolderNames;
}

// A linear search that returns the first entry with the name, which is the newest of any
// duplicates, or an empty File when there is none. presetsLock is a re-entrant CriticalSection, so
// callers that already hold it can call this.
juce::File StateAndPresetManager::findPresetFile (const juce::String& name) const
{
    const juce::ScopedLock sl (presetsLock);

    for (const auto& entry : presetEntries)
        if (entry.first == name)
            return entry.second;

    return {};
}

//==============================================================================
bool StateAndPresetManager::loadPreset (int id, const juce::String& name)
{
    // The id is recorded before loading, whatever the result. Ids 3 through numEntries + 2 load
    // files. Example: with 4 entries, ids 3 to 6 load files, while ids 2 or 7 go to the stock
    // loader.
    currentPresetId = id;
    const auto start = juce::Time::getMillisecondCounterHiRes();

    const auto numEntries = (int) presetEntries.size();
    const auto result = (id >= 3 && id <= numEntries + 2) ? loadExternalPreset (name)
                                                          : loadStockPreset (name);

    juce::Logger::writeToLog ("StateAndPresetManager::loadPreset took "
                              + juce::String (juce::Time::getMillisecondCounterHiRes() - start) + " ms.");
    return result;
}

bool StateAndPresetManager::loadUserPreset (const juce::String& name)
{
    return loadExternalPreset (name);
}

bool StateAndPresetManager::loadExternalPreset (const juce::String& name)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const juce::ScopedLock sl (presetsLock);
    // The wait for presetsLock is logged on its own, apart from the total time logged at the end.
    juce::Logger::writeToLog ("Acquiring lock in StateAndPresetManager::loadExternalPreset took "
                              + juce::String (juce::Time::getMillisecondCounterHiRes() - start) + " ms.");

    bool result = false;
    const auto file = findPresetFile (name);

    // An unknown name yields an empty File, which does not exist, so the result stays false.
    if (file.existsAsFile())
    {
        juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly, false);

        // setStateInformation takes an int size, so a mapping larger than int's range is rejected
        // and logged.
        if (mapped.getData() != nullptr && mapped.getSize() <= (size_t) std::numeric_limits<int>::max())
        {
            // ignoreUndoManagerChanges is true only for this call and is restored when the setter
            // leaves scope.
            const juce::ScopedValueSetter<bool> ignoreChanges (ignoreUndoManagerChanges, true);
            result = setStateInformation (mapped.getData(), (int) mapped.getSize(), false, name);
        }
        else
        {
            juce::Logger::writeToLog ("Error: Preset file could not be read: " + file.getFullPathName());
        }
    }

    juce::Logger::writeToLog ("StateAndPresetManager::loadExternalPreset took "
                              + juce::String (juce::Time::getMillisecondCounterHiRes() - start) + " ms.");
    return result;
}

//==============================================================================
juce::String StateAndPresetManager::legalPresetName (const juce::String& typedName)
{
    // The framework's legal-name rule drops path separators; a leading '~' would still be read
    // as someone's home folder, and "." or ".." name no file of their own.
    auto name = juce::File::createLegalFileName (typedName).trim();
    // Example: " ~ My Tone " trims to "~ My Tone", and dropping the '~' with trimStart gives "My
    // Tone".
    while (name.startsWithChar ('~'))
        name = name.substring (1).trimStart();

    // An empty result tells the caller that no usable file name is left.
    if (name.isEmpty() || name == "." || name == "..")
        return {};

    return name;
}

bool StateAndPresetManager::isInPresetFolder (const juce::File& file)
{
    // isAChildOf is true for files at any depth below the root, not only direct children.
    return file.isAChildOf (presetDirectory);
}

bool StateAndPresetManager::writePresetFile (const juce::File& target, const juce::MemoryBlock& block)
{
    // The write is refused for an empty target, for a directory, or when the parent folder cannot
    // be created.
    if (target == juce::File() || target.isDirectory() || ! target.getParentDirectory().createDirectory().wasOk())
        return false;

    // Not "*.xml", so a scan never lists a half-written preset.
    const auto partial = target.getSiblingFile ("." + target.getFileName() + ".part").getNonexistentSibling();
    // getNonexistentSibling keeps an existing ".part" file from being reused. The TemporaryFile
    // deletes its file if the move onto the target never happens.
    juce::TemporaryFile temporary (target, partial);

    bool written = false;
    {
        // The stream lives in this scope so that it is closed before the size check and the move.
        juce::FileOutputStream out (temporary.getFile(), presetWriteBufferBytes);
        if (out.openedOk())
        {
            written = out.write (block.getData(), block.getSize());
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    // The file on disk must hold exactly the block's bytes; for example, a 2048-byte block must
    // leave a 2048-byte file before the target is replaced.
    written = written && temporary.getFile().getSize() == (juce::int64) block.getSize();
    return written && temporary.overwriteTargetFileWithTemporary();
}

bool StateAndPresetManager::storePreset (const juce::String& typedName, bool keepExisting)
{
    const juce::ScopedLock sl (presetsLock);

    // Nothing is stored while presetWasModified is set.
    if (presetWasModified)
        return false;

    const auto name = legalPresetName (typedName);
    if (name.isEmpty())
    {
        juce::Logger::writeToLog ("Error: \"" + typedName + "\" leaves nothing to name a preset file with.");
        return false;
    }

    const auto previousName = activeSnapshotName();
    // The name is set before getStateInformation so that the saved state carries it. Every failure
    // path below puts the previous name back.
    activeSnapshotName() = name;

    juce::MemoryBlock block;
    getStateInformation (block, false);

    const auto listed = findPresetFile (name);
    const auto wasListed = listed != juce::File();

    // With keepExisting, a listed preset is never overwritten.
    if (wasListed && keepExisting)
    {
        activeSnapshotName() = previousName;
        return false;
    }

    // A listed preset is overwritten where it lives, which may be a subfolder. A new one must land
    // directly in the root.
    const auto target = wasListed ? listed : presetDirectory.getChildFile (name + presetExtension);
    if (! wasListed && target.getParentDirectory() != presetDirectory)
    {
        activeSnapshotName() = previousName;
        return false;
    }

    if (! writePresetFile (target, block))
    {
        juce::Logger::writeToLog ("Error: Preset could not be written: " + target.getFullPathName());
        activeSnapshotName() = previousName;
        return false;
    }

    // A new file is appended to the end of the shared list without sorting, and only this
    // manager's entries are rebuilt.
    if (! wasListed)
    {
        const juce::ScopedLock shared (sharedResourcesLock);
        allPresetFilesAvailable.add (target);
        presetFilesAvailableChanged();
    }

    return true;
}

bool StateAndPresetManager::storePreset (const juce::File& file, bool inPresetFolder)
{
    const juce::ScopedLock sl (presetsLock);

    if (presetWasModified)
        return false;

    const auto name = file.getFileNameWithoutExtension();
    // Both snapshot names are saved because restore puts both back, whichever one
    // activeSnapshotName points at.
    const auto previousA = aSnapshotPresetName;
    const auto previousB = bSnapshotPresetName;
    const auto previousId = currentPresetId;
    const auto restore = [&]
    {
        aSnapshotPresetName = previousA;
        bSnapshotPresetName = previousB;
    };

    activeSnapshotName() = name;

    juce::MemoryBlock block;
    getStateInformation (block, false);
    // The id is cleared only after the state is captured, and it is put back if the write fails.
    currentPresetId = -1;

    const auto wasListed = findPresetFile (name) != juce::File();

    if (! writePresetFile (file, block))
    {
        juce::Logger::writeToLog ("Error: Preset could not be written: " + file.getFullPathName());
        restore();
        currentPresetId = previousId;
        return false;
    }

    // A file counts as a preset only when the caller says so and it lies under the root.
    const auto inside = inPresetFolder && isInPresetFolder (file);

    if (! wasListed && inside)
    {
        const juce::ScopedLock shared (sharedResourcesLock);
        allPresetFilesAvailable.add (file);
        // setupAllPresets rescans the folders and rebuilds the entries, which is why the id search
        // follows it.
        setupAllPresets();

        // The id is entry index + 3, matching loadPreset's mapping. With duplicate names, the last
        // matching entry wins. A file that was already listed leaves the id at -1.
        for (size_t i = 0; i < presetEntries.size(); ++i)
            if (presetEntries[i].first == name)
                currentPresetId = (int) i + 3;
    }

    // A file written outside the preset folder leaves the manager's snapshot names as they were,
    // even though the written state carries the new name.
    if (! inside)
        restore();

    return true;
}
