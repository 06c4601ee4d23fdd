/*
 * Exercises the preset manager's file side against a throwaway HOME. It covers where the preset
 * folder lies, how scans list and sort files, how ids split between user files and the stock
 * loader, and how external loads report failures. It also covers how stores write files, clean up
 * typed names, survive a failed write and share their list between managers. The fixture empties
 * the preset folder and the shared lists before each test, so every test seeds its own files with
 * writePreset and calls setupAllPresets before asking for a list. Creation time is the sort key,
 * so tests that depend on order call waitUntilNewerThan between writes.
 */
#include "PresetHarness.h"

#include <csignal>
#include <sys/resource.h>

namespace
{
using namespace ta::test;
using PresetFiles = PresetTest;
using Manager = StateAndPresetManager;

// Collects every regular file under the folder, recursively and without following symlinks, as
// paths relative to the folder. The paths are sorted case-sensitively, so two listings compare
// equal whatever order the scan returned them in. Tests use this to prove that no stray or
// temporary file was left behind.
juce::StringArray allFilesBelow (const juce::File& folder)
{
    juce::StringArray paths;
    for (auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        paths.add (f.getRelativePathFrom (folder));
    paths.sort (false);
    return paths;
}

// Makes every write past `bytes` fail for its lifetime (for root too), as a full disk would.
struct FileSizeLimit
{
    // Ignores SIGXFSZ before lowering the soft file-size limit. Without that, the first write past
    // the limit would kill the test process instead of just failing. The hard limit is copied
    // unchanged from the previous setting, and ok reports whether setrlimit accepted the new one.
    explicit FileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        ok = ::setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }
    // Restores the limit before the handler, so no write made between the two steps can raise
    // SIGXFSZ under the default action.
    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    // Callers assert this: if the limit was not set, writes would not fail and the test would
    // prove nothing.
    bool ok = false;
    // Both the soft and the hard limit in force before construction, put back as a pair by the
    // destructor.
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

// HOME is the temporary folder, so the expected path is built from temporaryHome() rather than
// from the user's real home.
TEST_F (PresetFiles, PresetFolderLiesInTheDocumentsFolderOfHome)
{
    EXPECT_EQ (Manager::presetDirectory,
               temporaryHome().getChildFile ("Documents/Tarvik Audio/Torvane - KRV 450/My Presets"));
}

TEST_F (PresetFiles, ListsNewestFirstAtAnyDepthWithCategories)
{
    // SetUp deleted the preset folder, so this first scan must create it and find no presets.
    manager.setupAllPresets();
    EXPECT_TRUE (Manager::presetDirectory.isDirectory()) << "created on demand";
    EXPECT_TRUE (manager.getPresetList().isEmpty());

    // Each file is written after a clock tick, so the newest-first list is the reverse of this
    // order. Hidden names and files nested two folders deep are listed like any other.
    const char* const order[] = { "a.xml", "Amps/Clean.xml", "b.xml", "Amps/Deep/Lead.xml", ".Hidden.xml", "c.xml" };
    juce::File last;
    for (auto* path : order)
    {
        // From the second file on, each write waits until the clock has passed the previous file's
        // creation time, so no two files tie.
        if (last != juce::File())
        {
            ASSERT_TRUE (waitUntilNewerThan (last));
        }
        last = writePreset (path, { { "Amp-Gain", 1.0f } });
    }
    // Neither a non-.xml file nor an empty folder yields a preset entry, but the empty folder
    // still counts as a user folder below.
    presetFile ("notes.txt").replaceWithText ("not a preset");
    presetFile ("Empty").createDirectory();

    manager.setupAllPresets();
    // Entries are bare names, with no extension and no folder part.
    EXPECT_EQ (manager.getPresetList(), (juce::StringArray { "c", ".Hidden", "Lead", "b", "Clean", "a" }));
    EXPECT_EQ (manager.findPresetFile ("Lead"), presetFile ("Amps/Deep/Lead.xml"));
    EXPECT_EQ (manager.findPresetFile ("lead"), juce::File()) << "names compare case-sensitively";

    // Only top-level folders are named: Amps counts once even though Lead lies in Amps/Deep. The
    // test does not rely on the order of the folders, so it looks up their positions with indexOf.
    const auto folders = manager.getUserPresetFolderNames();
    ASSERT_EQ (folders.size(), 2);
    EXPECT_TRUE (folders.contains ("Amps") && folders.contains ("Empty"));
    const auto byFolder = manager.getUserPresetsInFoldersList();
    // Within Amps the presets keep newest-first order and include the one nested in Deep.
    EXPECT_EQ (byFolder[folders.indexOf ("Amps")], (juce::StringArray { "Lead", "Clean" }));
    EXPECT_TRUE (byFolder[folders.indexOf ("Empty")].isEmpty());

    // Ids follow the entries: 3 for the newest.
    EXPECT_TRUE (manager.loadPreset (3, "c"));
    EXPECT_EQ (manager.getCurrentPresetName(), "c");
    // Six entries take ids 3 to 8 in list order, so "a", the sixth entry, has id 3 + 5 = 8.
    EXPECT_TRUE (manager.loadPreset (8, "a"));
    // Both loads used user ids, so the stock loader must not have been called at all.
    EXPECT_TRUE (manager.stockLoads.isEmpty());
}

TEST_F (PresetFiles, EqualCreationTimesSortByPathWhateverTheScanOrder)
{
    struct Case
    {
        juce::int64 t1;
        const char* p1;
        juce::int64 t2;
        const char* p2;
        int expected;
    };
    // A negative result puts the first key first. A newer time wins, equal times fall back to
    // comparing paths, and identical keys compare 0.
    const Case cases[] = {
        { 2'000'000'000, "/a", 1'000'000'000, "/b", -1 }, // newer first
        { 1'000'000'000, "/a", 2'000'000'000, "/b", 1 },
        { 5'000'000'000, "/a", 5'000'000'000, "/b", -1 }, // a tie: by path
        { 5'000'000'000, "/b", 5'000'000'000, "/a", 1 },
        { 5'000'000'000, "/a", 5'000'000'000, "/a", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Manager::DateSorter::compareKeys (c.t1, c.p1, c.t2, c.p2), c.expected) << c.p1 << " vs " << c.p2;

    // The four files are written without waiting, so their creation times may tie. Sorting the
    // list and its reverse must still give the same order, which holds only if ties are settled by
    // path.
    juce::Array<juce::File> files;
    for (auto* name : { "x.xml", "y.xml", "z.xml", "w.xml" })
        files.add (writePreset (name, {}));
    auto reversed = files;
    std::reverse (reversed.begin(), reversed.end());
    Manager::DateSorter::sort (files);
    Manager::DateSorter::sort (reversed);
    EXPECT_EQ (files, reversed);
    // No adjacent pair compares positive, so the sorted result agrees with compareElements itself.
    for (int i = 1; i < files.size(); ++i)
        EXPECT_LE (Manager::DateSorter::compareElements (files[i - 1], files[i]), 0);
}

TEST_F (PresetFiles, LoadPresetRoutesIdsOutsideTheUserRangeToTheStockLoader)
{
    writePreset ("One.xml", { { "Amp-Gain", 2.0f } });
    manager.setupAllPresets();
    // With one user file the only user id is 3. Ids 0 to 2, negative ids and anything past 3 go to
    // the stock loader.
    ASSERT_EQ (manager.getPresetList().size(), 1);

    struct Case
    {
        int id;
        const char* name;
        bool stock, result;
    };
    // The stock loader accepts its own names and refuses "One", so id 4 reaches the stock loader
    // and fails. Id -1 is routed there as well and succeeds with "Crunch".
    const Case cases[] = { { 0, "Crunch", true, true },       { 1, "Default Preset", true, true },
                           { 2, "Reset Everything", true, true }, { 4, "One", true, false }, // past the last user id
                           { -1, "Crunch", true, true },      { 3, "One", false, true } };
    for (const auto& c : cases)
    {
        // Both values are reset for each case. stockLoads records every stock call, and gain is
        // moved off 2, so a load from the file shows as gain returning to 2.
        manager.stockLoads.clear();
        processor.set ("Amp-Gain", 5.0f);
        EXPECT_EQ (manager.loadPreset (c.id, c.name), c.result) << c.id;
        // The requested id is stored even when the load fails, as it does for id 4.
        EXPECT_EQ (manager.currentPresetId, c.id);
        EXPECT_EQ (manager.stockLoads, c.stock ? juce::StringArray { c.name } : juce::StringArray()) << c.id;
        if (! c.stock)
        {
            EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 2.0f);
        }
    }
}

TEST_F (PresetFiles, LoadExternalPresetReportsWhatHappened)
{
    writePreset ("Good.xml", { { "Amp-Gain", 2.0f } });
    presetFile ("Broken.xml").replaceWithText ("<STATE><PARAMETERS/></STATE>"); // plain text, not the wrapper
    presetFile ("Empty.xml").create();
    // Wraps text whose malformed tag ends parsing early, followed by 50000 nested levels. Loading
    // it must fail without changing anything.
    const auto deep = wrapXmlText (malformedTagBeforeDeepNesting());
    presetFile ("Deep.xml").replaceWithData (deep.getData(), deep.getSize());
    // Gone is listed by the scan and then deleted, so the list names a file that no longer exists.
    // Missing was never written at all.
    writePreset ("Gone.xml", {});
    manager.setupAllPresets();
    presetFile ("Gone.xml").deleteFile();

    struct Case
    {
        const char* name;
        bool loaded;
    };
    const Case cases[] = { { "Good", true },  { "Broken", false },  { "Empty", false },
                           { "Deep", false }, { "Gone", false },    { "Missing", false } };
    for (const auto& c : cases)
    {
        // Before each case gain is 5 and A's name is Before, so a failed load shows as both
        // staying unchanged.
        processor.set ("Amp-Gain", 5.0f);
        manager.aSnapshotPresetName = "Before";
        EXPECT_EQ (manager.loadExternalPreset (c.name), c.loaded) << c.name;
        EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), c.loaded ? 2.0f : 5.0f) << c.name;
        EXPECT_EQ (manager.aSnapshotPresetName, c.loaded ? juce::String (c.name) : "Before") << c.name;
        // loadUserPreset must agree with loadExternalPreset for each name.
        EXPECT_EQ (manager.loadUserPreset (c.name), c.loaded) << c.name;
    }
}

TEST_F (PresetFiles, StoreWritesThePresetFormAndRespectsKeepExisting)
{
    manager.setupAllPresets();
    processor.set ("Amp-Gain", 2.0f);
    // Mine.xml does not exist yet, so keepExisting does not stop this first store.
    ASSERT_TRUE (manager.storePreset ("Mine", true));

    const auto file = presetFile ("Mine.xml");
    juce::MemoryBlock expected;
    // The preset form, with host form false, is exactly what a stored file must hold byte for
    // byte.
    manager.getStateInformation (expected, false);
    EXPECT_EQ (fileBytes (file), expected) << "exactly the preset form";
    EXPECT_EQ (manager.getPresetList(), (juce::StringArray { "Mine" }));
    EXPECT_EQ (manager.getCurrentPresetName(), "Mine");

    processor.set ("Amp-Gain", 9.0f);
    // Mine.xml now exists, so keepExisting makes the store refuse and return false.
    EXPECT_FALSE (manager.storePreset ("Mine", true));
    EXPECT_EQ (fileBytes (file), expected) << "keepExisting writes nothing";

    // Overwriting an existing name replaces the file without adding a second list entry.
    EXPECT_TRUE (manager.storePreset ("Mine", false));
    EXPECT_NE (fileBytes (file), expected);
    EXPECT_EQ (manager.getPresetList(), (juce::StringArray { "Mine" }));
    processor.set ("Amp-Gain", 1.0f);
    // Loading the rewritten file brings back the 9 saved by the second write.
    EXPECT_TRUE (manager.loadExternalPreset ("Mine"));
    EXPECT_FLOAT_EQ (processor.get ("Amp-Gain"), 9.0f);

    manager.presetWasModified = true;
    EXPECT_FALSE (manager.storePreset ("Other", true)) << "nothing happens while modified";
    EXPECT_FALSE (presetFile ("Other.xml").exists());
    EXPECT_EQ (allFilesBelow (Manager::presetDirectory), (juce::StringArray { "Mine.xml" })) << "no temporary files left";
}

TEST_F (PresetFiles, TypedNamesNeverLeaveThePresetFolder)
{
    struct Case
    {
        const char* typed;
        const char* stored; // nullptr: refused
    };
    // Slashes, backslashes and tildes are dropped, spaces at either end are trimmed, and dots are
    // kept: "../x" becomes "..x" and "..\\..\\y" becomes "....y". A name that ends up empty, only
    // dots, or built only of dropped characters is refused, and legalPresetName returns an empty
    // string for it.
    const Case cases[] = {
        { "../x", "..x" }, { "/x", "x" },   { "~/x", "x" },    { "a/b", "ab" },      { "..\\..\\y", "....y" },
        { "~root", "root" }, { " Lead ", "Lead" }, { "", nullptr },  { "   ", nullptr },    { "/", nullptr },
        { "..", nullptr },   { ".", nullptr }, { "~", nullptr }, { "~/", nullptr },  { "?*:", nullptr },
    };

    // Taken before any store, so the loop at the end can pick out every file the stores added
    // anywhere under HOME.
    const auto homeBefore = allFilesBelow (temporaryHome());
    manager.setupAllPresets();

    for (const auto& c : cases)
    {
        EXPECT_EQ (Manager::legalPresetName (c.typed), juce::String (c.stored != nullptr ? c.stored : "")) << c.typed;

        // A refused name must leave the current name at Before, while an accepted one replaces it
        // with the stored name.
        manager.aSnapshotPresetName = "Before";
        const auto stored = manager.storePreset (c.typed, false);
        EXPECT_EQ (stored, c.stored != nullptr) << c.typed;
        if (c.stored != nullptr)
        {
            EXPECT_TRUE (presetFile (juce::String (c.stored) + ".xml").existsAsFile()) << c.typed;
            EXPECT_EQ (manager.getCurrentPresetName(), c.stored);
        }
        else
        {
            EXPECT_EQ (manager.getCurrentPresetName(), "Before") << c.typed;
        }
    }

    // Everything new lies directly in the preset folder.
    for (auto& path : allFilesBelow (temporaryHome()))
    {
        if (! homeBefore.contains (path))
        {
            // Each new file's parent is the preset folder itself, not a subfolder and not anything
            // above it.
            EXPECT_EQ (temporaryHome().getChildFile (path).getParentDirectory(), Manager::presetDirectory) << path;
        }
    }
}

TEST_F (PresetFiles, FailedWriteLeavesTheOldPresetIntact)
{
    manager.setupAllPresets();
    processor.set ("Amp-Gain", 2.0f);
    ASSERT_TRUE (manager.storePreset ("Keep", false));
    const auto file = presetFile ("Keep.xml");
    const auto before = fileBytes (file);
    // The stored file must be larger than the 32-byte limit used below, so rewriting it is certain
    // to fail.
    ASSERT_GT (before.getSize(), 64u);

    processor.set ("Amp-Gain", 9.0f);
    // The name is changed here so the test can check that the failed stores put it back.
    manager.aSnapshotPresetName = "Edited";
    {
        // Writes past 32 bytes fail only inside this scope. The three stores cover overwriting an
        // existing name, a new name, and an explicit file inside the folder.
        FileSizeLimit diskFull (32);
        ASSERT_TRUE (diskFull.ok);
        EXPECT_FALSE (manager.storePreset ("Keep", false));
        EXPECT_FALSE (manager.storePreset ("Brand New", false));
        EXPECT_FALSE (manager.storePreset (presetFile ("Chosen.xml"), true));
    }

    // Once the limit is lifted, the old bytes are intact and no partial or temporary file remains,
    // so the failed stores left the folder as it was.
    EXPECT_EQ (fileBytes (file), before);
    EXPECT_EQ (allFilesBelow (Manager::presetDirectory), (juce::StringArray { "Keep.xml" }))
        << "no truncated preset, no temporary file";
    EXPECT_EQ (manager.getPresetList(), (juce::StringArray { "Keep" }));
    EXPECT_EQ (manager.aSnapshotPresetName, "Edited") << "a failed store restores the name";
    // The failure is logged with the Error: prefix.
    EXPECT_TRUE (log.has ("Error: "));
}

TEST_F (PresetFiles, FailedStoreToAFileRestoresNamesAndId)
{
    manager.currentPresetId = 4;
    manager.aSnapshotPresetName = "A name";
    manager.bSnapshotPresetName = "B name";

    // A directory named Folder.xml makes writing that file fail. A default juce::File, whose path
    // is empty, is the second failing target.
    const auto blocker = presetFile ("Folder.xml");
    ASSERT_TRUE (blocker.createDirectory().wasOk()); // a folder where the file should go
    const juce::File targets[] = { blocker, juce::File() };

    for (const auto& target : targets)
    {
        // Even when the caller claims the target is inside the preset folder, a failed store
        // leaves both names and the id as they were.
        EXPECT_FALSE (manager.storePreset (target, true));
        EXPECT_EQ (manager.aSnapshotPresetName, "A name");
        EXPECT_EQ (manager.bSnapshotPresetName, "B name");
        EXPECT_EQ (manager.currentPresetId, 4);
    }
}

TEST_F (PresetFiles, InsideThePresetFolderMeansBelowIt)
{
    const auto folder = Manager::presetDirectory;
    struct Case
    {
        juce::File file;
        bool inside;
    };
    // Only files strictly below the folder count as inside. The folder itself, a sibling folder
    // whose name starts with the folder's name, a file named like the folder plus a suffix, and
    // files in the parent are all outside, so a plain string-prefix test on the path would not
    // pass.
    const Case cases[] = {
        { folder.getChildFile ("x.xml"), true },
        { folder.getChildFile ("Amps/x.xml"), true },
        { folder, false },
        { folder.getSiblingFile ("My Presets Backup").getChildFile ("x.xml"), false },
        { folder.getSiblingFile ("My Presetsx.xml"), false },
        { folder.getParentDirectory().getChildFile ("x.xml"), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Manager::isInPresetFolder (c.file), c.inside) << c.file.getFullPathName();
}

TEST_F (PresetFiles, StoreToAFileInsideListsItAndOutsideKeepsTheNames)
{
    writePreset ("Old.xml", {});
    manager.setupAllPresets();
    manager.aSnapshotPresetName = "A name";
    manager.bSnapshotPresetName = "B name";

    const auto backup = Manager::presetDirectory.getSiblingFile ("My Presets Backup").getChildFile ("Saved.xml");
    struct Case
    {
        juce::File file;
        bool claimedInside;
    };
    // Outside targets are written, but they change neither the names nor the list, and they set
    // the id to -1. This holds even when the caller claims the look-alike backup folder is inside.
    const Case outside[] = { { temporaryHome().getChildFile ("Elsewhere.xml"), false },
                             { backup, true } }; // a look-alike folder counts as outside
    for (const auto& c : outside)
    {
        EXPECT_TRUE (manager.storePreset (c.file, c.claimedInside));
        EXPECT_TRUE (c.file.existsAsFile());
        EXPECT_EQ (manager.aSnapshotPresetName, "A name");
        EXPECT_EQ (manager.bSnapshotPresetName, "B name");
        EXPECT_EQ (manager.currentPresetId, -1);
        EXPECT_EQ (manager.getPresetList(), (juce::StringArray { "Old" }));
    }

    // New must be newer than Old to be listed first.
    ASSERT_TRUE (waitUntilNewerThan (presetFile ("Old.xml")));
    const auto inside = presetFile ("Amps/New.xml");
    // The Amps subfolder does not exist before this store, and it shows up as a user folder
    // afterwards.
    EXPECT_TRUE (manager.storePreset (inside, true));
    EXPECT_EQ (manager.getPresetList(), (juce::StringArray { "New", "Old" }));
    // Inside the folder the file joins the list as the newest entry and takes id 3, and A's name
    // becomes the file name without its extension.
    EXPECT_EQ (manager.currentPresetId, 3);
    EXPECT_EQ (manager.aSnapshotPresetName, "New");
    EXPECT_EQ (manager.getUserPresetFolderNames(), (juce::StringArray { "Amps" }));
}

TEST_F (PresetFiles, TwoManagersShareTheListAfterARescan)
{
    // A second processor and manager that share the static preset lists with the fixture's pair.
    HarnessProcessor otherProcessor;
    HarnessManager other (otherProcessor);
    manager.setupAllPresets();
    other.setupAllPresets();

    ASSERT_TRUE (manager.storePreset ("Shared", false));
    EXPECT_EQ (manager.getPresetList(), (juce::StringArray { "Shared" }));
    EXPECT_TRUE (other.getPresetList().isEmpty()) << "until its own rescan";

    other.setupAllPresets();
    EXPECT_EQ (other.getPresetList(), (juce::StringArray { "Shared" }));
    EXPECT_TRUE (other.loadExternalPreset ("Shared"));

    // A rescan by one refreshes every manager that has joined the list.
    ASSERT_TRUE (waitUntilNewerThan (presetFile ("Shared.xml")));
    // Later is written after the clock passes Shared's creation time. Only other rescans, yet the
    // list seen by manager changes too.
    writePreset ("Later.xml", {});
    other.setupAllPresets();
    EXPECT_EQ (manager.getPresetList(), (juce::StringArray { "Later", "Shared" }));
}

TEST_F (PresetFiles, ManagersLeaveTheSharedListWhenDestroyed)
{
    {
        HarnessProcessor p;
        HarnessManager m (p);
        // After two scans by m the shared list holds two entries. It is empty once m is destroyed,
        // so every entry came from m and is removed with it, and the fixture's manager joins only
        // through its own scan below.
        m.setupAllPresets();
        m.setupAllPresets();
        EXPECT_EQ (Manager::allManagers.size(), 2);
    }
    EXPECT_TRUE (Manager::allManagers.isEmpty());
    manager.setupAllPresets();
    EXPECT_EQ (Manager::allManagers.size(), 1);
}

TEST_F (PresetFiles, PresetOperationsLogTheirTimes)
{
    writePreset ("Timed.xml", {});
    manager.setupAllPresets();
    log.clear();
    // One load by user id logs four timing lines, innermost first: acquiring the lock, the state
    // load, the external load, then loadPreset itself.
    manager.loadPreset (3, "Timed");

    const juce::StringArray prefixes { "Acquiring lock in StateAndPresetManager::loadExternalPreset took ",
                                       "StateAndPresetManager::setStateInformation took ",
                                       "StateAndPresetManager::loadExternalPreset took ",
                                       "StateAndPresetManager::loadPreset took " };
    ASSERT_EQ (log.lines.size(), prefixes.size()) << log.lines.joinIntoString ("\n");
    for (int i = 0; i < prefixes.size(); ++i)
    {
        const auto& line = log.lines[i];
        EXPECT_TRUE (line.startsWith (prefixes[i])) << line;
        EXPECT_TRUE (line.endsWith (" ms.")) << line;
        // The text between the prefix and " ms." must be a non-empty, non-negative number. The
        // characters e and - are allowed, so values in exponent form also pass.
        const auto number = line.fromFirstOccurrenceOf (prefixes[i], false, false).upToLastOccurrenceOf (" ms.", false, false);
        EXPECT_TRUE (number.containsOnly ("0123456789.e-") && number.isNotEmpty()) << line;
        EXPECT_GE (number.getDoubleValue(), 0.0);
    }
}
} // namespace
