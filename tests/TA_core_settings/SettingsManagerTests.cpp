/*
 * Tests SettingsManager, which keeps settings as attributes on the root element of one XML file
 * and notifies registered callbacks when a key changes. A global test environment points
 * XDG_CONFIG_HOME at a fresh temporary folder for the whole program; at the end it deletes the
 * singleton and restores the old value. Each SettingsStore test builds its own settings file path
 * under a subfolder named after the test, and removes that subfolder afterwards. The tests cover
 * where the default file lies, first creation, typed round trips, how booleans are parsed, and
 * defaults for missing keys. They also cover corrupt and unwritable files, removal, callback
 * order, callbacks that re-enter the store, and two threads writing at once.
 */
#include <gtest/gtest.h>
#include <TA_core/TA_core.h>
#include <TestLogCapture.h>
#include <TemporaryFolder.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace
{
// A key with none of the named constants, used to test integer settings.
const juce::String lastStoreVersionKey { "last_store_version_checked" };

// Every test of this program runs with the user's configuration folder redirected to a fresh
// temporary folder, so nothing touches the real settings.
class TemporaryConfigHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        temp = std::make_unique<ta::test::TemporaryFolder> ("ta_settings_tests");
        ASSERT_TRUE (temp->isValid());
        folder = temp->folder;

        // The old value is kept so TearDown can restore it; if there was none, TearDown unsets the
        // variable instead.
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        // The singleton is deleted before the temporary folder goes, so no instance is left
        // holding a path inside a folder that no longer exists.
        SettingsManager::singletonHolder.deleteInstance();
        if (previous.isNotEmpty())
            ::setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");
        temp.reset();
    }

    // The folder is static so that every SettingsStore test can build its paths under it.
    static inline juce::File folder;

private:
    std::unique_ptr<ta::test::TemporaryFolder> temp;
    juce::String previous;
};

// The returned pointer is kept only so registration runs during static initialisation; GoogleTest
// owns the environment and deletes it.
const auto* const configHome = ::testing::AddGlobalTestEnvironment (new TemporaryConfigHome());

using ta::test::LogCapture;

class SettingsStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Only letters, digits and underscores are kept from the test name to make the folder
        // name, and giving each test its own folder keeps one test from seeing another's file.
        folder = TemporaryConfigHome::folder.getChildFile (juce::String (info->name()).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"))
                     .getChildFile ("Tarvik Audio").getChildFile ("Torvane - KRV 450");
        file = folder.getChildFile ("Settings.xml");
    }

    // Going up two levels from the product folder reaches the per-test folder, so the whole tree
    // this test made is removed.
    void TearDown() override { folder.getParentDirectory().getParentDirectory().deleteRecursively(); }

    void writeFile (const juce::String& text)
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
        // The text is written as plain bytes with no Unicode header and "\n" line ends, so tests
        // can later compare the file byte for byte with what they wrote.
        ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
    }

    juce::File folder, file;
};

TEST_F (SettingsStore, ProductFileLiesUnderTheConfigurationFolder)
{
    const auto expected = TemporaryConfigHome::folder.getChildFile ("Tarvik Audio")
                              .getChildFile ("Torvane - KRV 450")
                              .getChildFile ("Settings.xml");
    EXPECT_EQ (SettingsManager::getDefaultSettingsFile(), expected);

    // The first get builds the instance and creates its file; a second get must return the same
    // pointer.
    auto* store = SettingsManager::singletonHolder.get();
    ASSERT_NE (store, nullptr);
    EXPECT_EQ (SettingsManager::singletonHolder.get(), store);
    EXPECT_EQ (store->getSettingsFile(), expected);
    EXPECT_TRUE (expected.existsAsFile());

    // Deleting the instance clears the holder, and the next access builds a new one.
    SettingsManager::singletonHolder.deleteInstance();
    auto* again = SettingsManager::singletonHolder.get();
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getSettingsFile(), expected);
    SettingsManager::singletonHolder.deleteInstance();
}

TEST_F (SettingsStore, FirstUseCreatesTheFoldersAndAnEmptyRoot)
{
    ASSERT_FALSE (folder.exists());
    SettingsManager store (file);

    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // The root tag is written with no spaces or hyphen, and a fresh file carries no attributes or
    // children.
    EXPECT_EQ (xml->getTagName(), "TorvaneKRV450");
    EXPECT_EQ (xml->getNumAttributes(), 0);
    EXPECT_EQ (xml->getNumChildElements(), 0);
    EXPECT_FALSE (store.hasXmlError());
}

TEST_F (SettingsStore, TypedValuesAreStoredAsAttributesAndSurviveARestart)
{
    {
        SettingsManager store (file);
        store.setBoolSetting (REC_OGG_FORMAT, true);
        store.setBoolSetting (VALUE_POPUPS_OFF, false);
        store.setStringSetting (REC_FOLDER_DIR, "/home/player/Recordings & Takes <1>");
        store.setIntSetting (lastStoreVersionKey, 246);
        store.setDoubleSetting ("some-double", -0.125);

        EXPECT_TRUE (store.getBoolSettingFor (REC_OGG_FORMAT));
        EXPECT_FALSE (store.getBoolSettingFor (VALUE_POPUPS_OFF));
        EXPECT_TRUE (store.settingExists (VALUE_POPUPS_OFF));
    }

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // Booleans are stored as "1" and "0" and integers as their decimal text.
    EXPECT_EQ (xml->getStringAttribute (REC_OGG_FORMAT), "1");
    EXPECT_EQ (xml->getStringAttribute (VALUE_POPUPS_OFF), "0");
    EXPECT_EQ (xml->getStringAttribute (lastStoreVersionKey), "246");
    // Attributes in the order they were first written.
    EXPECT_EQ (xml->getAttributeName (0), REC_OGG_FORMAT);
    // Index 2 is the third key written, which shows attributes keep the order they were first set.
    EXPECT_EQ (xml->getAttributeName (2), REC_FOLDER_DIR);

    SettingsManager reopened (file);
    EXPECT_TRUE (reopened.getBoolSettingFor (REC_OGG_FORMAT));
    EXPECT_EQ (reopened.getStringSettingFor (REC_FOLDER_DIR), "/home/player/Recordings & Takes <1>");
    EXPECT_EQ (reopened.getIntSettingFor (lastStoreVersionKey), 246);
    // An exact comparison is fine here because -0.125 is exactly representable in binary and
    // survives the text round trip.
    EXPECT_EQ (reopened.getDoubleSettingFor ("some-double"), -0.125);
}

TEST_F (SettingsStore, BooleansReadLikeTheFrameworksBoolAttribute)
{
    struct Case { const char* text; bool expected; };
    // The rule is that a value is true when its first non-space character is 1, t, T, y or Y. So "
    // y" and "Yikes" read true, while "2" and the empty string read false.
    const Case cases[] = { { "1", true },  { "0", false },  { "yes", true },  { "no", false },   { "true", true },
                           { "True", true }, { "false", false }, { "  y", true }, { "Yikes", true }, { "", false },
                           { "2", false } };

    for (const auto& c : cases)
    {
        writeFile ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TorvaneKRV450 dont-show-tooltips=\""
                   + juce::String (c.text) + "\"/>\n");
        SettingsManager store (file);
        EXPECT_EQ (store.getBoolSettingFor (TOOLTIPS_OFF), c.expected) << "'" << c.text << "'";
    }
}

TEST_F (SettingsStore, KeysNeverWrittenReadAsDefaults)
{
    SettingsManager store (file);
    // Every getter returns its type's empty value for a key that was never written, and
    // settingExists reports false.
    for (const auto& key : { REC_OGG_FORMAT, REC_FOLDER_DIR, TOOLTIPS_OFF, TOOLTIPS_LANGUAGE, VALUE_POPUPS_OFF, lastStoreVersionKey })
    {
        EXPECT_EQ (store.getStringSettingFor (key), "") << key;
        EXPECT_FALSE (store.getBoolSettingFor (key)) << key;
        EXPECT_EQ (store.getIntSettingFor (key), 0) << key;
        EXPECT_EQ (store.getDoubleSettingFor (key), 0.0) << key;
        EXPECT_FALSE (store.settingExists (key)) << key;
    }
}

TEST_F (SettingsStore, ACorruptFileIsLeftAloneAndAnswersDefaults)
{
    const juce::String corruptFiles[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TorvaneKRV450 rec-folder-dir=\"/music\"><a>",  // cut short
        "<TorvaneKRV450 rec-folder-dir \"/music\"/>",
        "rec-folder-dir=/music",
        "",
        // A tag the framework's parser ends at its quote, and thousands of levels after it.
        "<TorvaneKRV450><a\" b=\"1\"/>" + juce::String::repeatedString ("<a>", 50000) + "</TorvaneKRV450>",
    };

    for (const auto& corrupt : corruptFiles)
    {
        // Only the first 60 characters are used in failure messages, because the last case is
        // about 150000 characters long.
        const auto text = corrupt.substring (0, 60);
        writeFile (corrupt);

        SettingsManager store (file);
        EXPECT_TRUE (store.hasXmlError()) << text;

        int calls = 0;
        SettingsManager::Listener owner;
        // While the file has an XML error, the setters and removeSetting change nothing, run no
        // callback, and leave the file exactly as it was written.
        store.addOnSettingsChangeCallback (&owner, REC_FOLDER_DIR, [&] { ++calls; });

        store.setStringSetting (REC_FOLDER_DIR, "/elsewhere");
        store.setBoolSetting (REC_OGG_FORMAT, false);
        store.removeSetting (REC_FOLDER_DIR);

        EXPECT_EQ (store.getStringSettingFor (REC_FOLDER_DIR), "") << text;
        EXPECT_FALSE (store.getBoolSettingFor (REC_OGG_FORMAT)) << text;
        EXPECT_FALSE (store.settingExists (REC_FOLDER_DIR)) << text;
        EXPECT_EQ (calls, 0) << text;
        EXPECT_EQ (file.loadFileAsString(), corrupt) << text;
    }
}

TEST_F (SettingsStore, ARootOfAnotherNameIsAcceptedAndKept)
{
    // A root with a different tag is read as usual, and later writes keep that tag instead of
    // renaming it.
    writeFile ("<OlderRoot tooltips-language=\"Deutsch\"/>");
    SettingsManager store (file);
    EXPECT_FALSE (store.hasXmlError());
    EXPECT_EQ (store.getStringSettingFor (TOOLTIPS_LANGUAGE), "Deutsch");

    store.setIntSetting (lastStoreVersionKey, 3);
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OlderRoot");
    EXPECT_EQ (xml->getStringAttribute (TOOLTIPS_LANGUAGE), "Deutsch");
    EXPECT_EQ (xml->getIntAttribute (lastStoreVersionKey), 3);
}

TEST_F (SettingsStore, RemovingRewritesOnlyWhenTheKeyExistsAndRunsNoCallback)
{
    // Hand-written layout: any rewrite by the store would change these bytes.
    const juce::String handWritten ("<TorvaneKRV450   rec-folder-dir='/a'   tooltips-language='English' />");
    writeFile (handWritten);

    SettingsManager store (file);
    int calls = 0;
    SettingsManager::Listener owner;
    store.addOnSettingsChangeCallback (&owner, REC_FOLDER_DIR, [&] { ++calls; });

    store.removeSetting (VALUE_POPUPS_OFF);
    EXPECT_EQ (file.loadFileAsString(), handWritten);

    // Removing a key that exists rewrites the file without it, keeps the other attributes, and
    // runs no callback.
    store.removeSetting (REC_FOLDER_DIR);
    EXPECT_FALSE (store.settingExists (REC_FOLDER_DIR));
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->hasAttribute (REC_FOLDER_DIR));
    EXPECT_EQ (xml->getStringAttribute (TOOLTIPS_LANGUAGE), "English");
    EXPECT_EQ (calls, 0);
}

TEST_F (SettingsStore, CallbacksRunInRegistrationOrderAndInitialUpdateInKeyOrder)
{
    SettingsManager store (file);
    SettingsManager::Listener first, second;
    juce::StringArray log;

    // Several callbacks for one key run in the order they were added, even when two of them belong
    // to the same listener.
    store.addOnSettingsChangeCallback (&first, REC_OGG_FORMAT, [&] { log.add ("first:ogg"); });
    store.addOnSettingsChangeCallback (&second, REC_OGG_FORMAT, [&] { log.add ("second:ogg"); });
    store.addOnSettingsChangeCallback (&first, REC_OGG_FORMAT, [&] { log.add ("first:ogg2"); });
    store.addOnSettingsChangeCallback (&first, lastStoreVersionKey, [&] { log.add ("first:version"); });
    store.addOnSettingsChangeCallback (&first, TOOLTIPS_OFF, [&] { log.add ("first:tooltips"); });
    store.addOnSettingsChangeCallback (&second, TOOLTIPS_OFF, [&] { log.add ("second:tooltips"); });

    store.setBoolSetting (REC_OGG_FORMAT, true);
    EXPECT_EQ (log, juce::StringArray ({ "first:ogg", "second:ogg", "first:ogg2" }));

    // Keys in ascending order: "dont-show-tooltips" < "last_store_version_checked" < "rec-ogg-format".
    log.clear();
    // Only the given listener's callbacks run, grouped by key in ascending key order and in
    // registration order within a key.
    store.doInitialCallbacksUpdate (&first);
    EXPECT_EQ (log, juce::StringArray ({ "first:tooltips", "first:version", "first:ogg", "first:ogg2" }));

    log.clear();
    // After first's callbacks are removed, only second's remain. notifyCallbacks runs them without
    // any value changing, and the version key now has nobody listening.
    store.removeCallbacks (&first);
    store.setBoolSetting (REC_OGG_FORMAT, false);
    store.notifyCallbacks (TOOLTIPS_OFF);
    store.setIntSetting (lastStoreVersionKey, 1);
    EXPECT_EQ (log, juce::StringArray ({ "second:ogg", "second:tooltips" }));

    // A key nobody registered for is notified without effect.
    store.notifyCallbacks ("nobody-listens");
    EXPECT_EQ (log.size(), 2);
}

TEST_F (SettingsStore, ACallbackMayUseTheStoreItself)
{
    SettingsManager store (file);
    SettingsManager::Listener owner;
    juce::String seen;
    // The callback reads, writes another key and registers a new callback while it is being
    // notified; the outer set must still complete, and the write must take effect.
    store.addOnSettingsChangeCallback (&owner, REC_FOLDER_DIR, [&]
    {
        seen = store.getStringSettingFor (REC_FOLDER_DIR);
        store.setBoolSetting (REC_OGG_FORMAT, true);
        store.addOnSettingsChangeCallback (&owner, TOOLTIPS_LANGUAGE, [] {});
    });

    store.setStringSetting (REC_FOLDER_DIR, "/takes");
    EXPECT_EQ (seen, "/takes");
    EXPECT_TRUE (store.getBoolSettingFor (REC_OGG_FORMAT));
}

TEST_F (SettingsStore, TwoThreadsWritingAndReadingLeaveAConsistentFile)
{
    SettingsManager store (file);
    constexpr int rounds = 100;

    // One thread writes the integer while the main thread writes a string and reads the integer;
    // the values read must never go down.
    std::thread writer ([&]
    {
        for (int i = 1; i <= rounds; ++i)
            store.setIntSetting (lastStoreVersionKey, i);
    });

    int lastSeen = 0;
    bool neverWentBack = true;
    for (int i = 1; i <= rounds; ++i)
    {
        store.setStringSetting (REC_FOLDER_DIR, "/take/" + juce::String (i));
        const auto v = store.getIntSettingFor (lastStoreVersionKey);
        neverWentBack = neverWentBack && v >= lastSeen;
        lastSeen = v;
    }
    writer.join();

    EXPECT_TRUE (neverWentBack);
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // Both threads' last writes must be in the file, so neither write overwrote the other with a
    // stale copy of the root.
    EXPECT_EQ (xml->getIntAttribute (lastStoreVersionKey), rounds);
    EXPECT_EQ (xml->getStringAttribute (REC_FOLDER_DIR), "/take/" + juce::String (rounds));

    // Every write went through a temporary file that was renamed; none is left over.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (SettingsStore, AnUnwritablePlaceIsLoggedAndTheValuesStillWorkForThisRun)
{
    // A folder (not empty) where the file should be: nothing can be written there.
    ASSERT_TRUE (file.getChildFile ("keep").create().wasOk());

    LogCapture logger;
    SettingsManager store (file);
    // Failing to create the file is logged but does not count as an XML error.
    EXPECT_TRUE (logger.has ("Error: could not create the settings file"));
    EXPECT_FALSE (store.hasXmlError());

    int calls = 0;
    SettingsManager::Listener owner;
    store.addOnSettingsChangeCallback (&owner, REC_OGG_FORMAT, [&] { ++calls; });
    store.setBoolSetting (REC_OGG_FORMAT, true);

    // The failed write is logged, yet the value is kept in memory for this run and the callback
    // still runs once.
    EXPECT_TRUE (logger.has ("Error: could not write the settings file"));
    EXPECT_TRUE (store.getBoolSettingFor (REC_OGG_FORMAT));
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (file.isDirectory());
}
} // namespace
