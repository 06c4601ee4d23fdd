/*
 * Checks the resource-name rule and the loader's lookups by original filename: text with and
 * without a byte order mark, raw bytes with their size, the reverse lookup from resource name to
 * filename, and iteration over resources whose filenames start with a prefix. The last test builds
 * a loader with null lookup functions, and every call on it reports nothing.
 */
#include "FakeResourceTable.h"

#include <gtest/gtest.h>

using TarvikAudio::BinaryAssetUtilities::BinaryAssetLoader;

TEST (BinaryAssetLoader, ResourceNameRule)
{
    // Hyphens are dropped, and spaces and dots become underscores: a-b c.d gives ab_c_d, and an
    // empty name stays empty.
    const std::pair<const char*, const char*> cases[] = {
        { "Gain Dial_0.png", "Gain_Dial_0_png" },
        { "accessibility_properties.xml", "accessibility_properties_xml" },
        { "Power Switch_1.png", "Power_Switch_1_png" },
        { "Montserrat_Bold.ttf", "Montserrat_Bold_ttf" },
        { "a-b c.d", "ab_c_d" },
        { "Mute button_198x77px.png", "Mute_button_198x77px_png" },
        { "", "" },
    };
    for (auto& [file, resource] : cases)
        EXPECT_EQ (BinaryAssetLoader::getResourceName (file), juce::String (resource)) << file;
}

TEST (BinaryAssetLoader, TextAndBytesByFilename)
{
    ta::test::FakeResourceTable table;
    table.addText ("with bom.txt", "\xEF\xBB\xBFhello");
    table.addText ("plain-text.txt", "plain");
    table.addText ("empty.txt", "");
    const auto loader = table.makeLoader<BinaryAssetLoader>();

    // The leading byte order mark is stripped from the text.
    EXPECT_EQ (loader.getStringFromAsset ("with bom.txt"), "hello");
    EXPECT_EQ (loader.getStringFromAsset ("plain-text.txt"), "plain");
    EXPECT_EQ (loader.getStringFromAsset ("empty.txt"), "");
    EXPECT_EQ (loader.getStringFromAsset ("missing.txt"), "");

    int size = -1;
    const auto* data = loader.getBinaryDataForFile ("plain-text.txt", size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (std::string (data, (size_t) size), "plain");

    size = -1;
    EXPECT_EQ (loader.getBinaryDataForFile ("missing.txt", size), nullptr);
    // A missing file returns null and also sets size to 0, overwriting the -1 placed there before
    // the call.
    EXPECT_EQ (size, 0);

    size = -1;
    // An empty resource is treated like a missing one: null, and size 0.
    EXPECT_EQ (loader.getBinaryDataForFile ("empty.txt", size), nullptr);
    EXPECT_EQ (size, 0);

    // The reverse lookup takes the resource name, which for plain-text.txt has no hyphen.
    EXPECT_EQ (loader.getResourceFilename ("plaintext_txt"), "plain-text.txt");
    EXPECT_EQ (loader.getResourceFilename ("nothing_txt"), "");
    EXPECT_EQ (loader.getResourceFilename (nullptr), "");
}

TEST (BinaryAssetLoader, IteratesNonEmptyResourcesByFilenamePrefix)
{
    ta::test::FakeResourceTable table;
    table.addText ("Led_0.png", "a");
    table.addText ("Led_1.png", "bb");
    table.addText ("Led_2.png", "");
    table.addText ("led_3.png", "ccc");
    table.addText ("Other.png", "dddd");
    const auto loader = table.makeLoader<BinaryAssetLoader>();

    juce::StringArray seen;
    loader.iterateResources ("Led_", [&] (const char* name, const char* data, int size, const juce::String& file)
    {
        seen.add (juce::String (name) + "|" + juce::String (data, (size_t) size) + "|" + file);
    });

    // Led_2 is empty and skipped, and led_3 fails the case-sensitive prefix, so only Led_0 and
    // Led_1 reach the callback, each with its name, bytes and original filename.
    EXPECT_EQ (seen.joinIntoString (","), "Led_0_png|a|Led_0.png,Led_1_png|bb|Led_1.png");
}

TEST (BinaryAssetLoader, EmptyCallbacksAndLookUpsAreNoOps)
{
    ta::test::FakeResourceTable table;
    table.addText ("Led_0.png", "a");
    const auto loader = table.makeLoader<BinaryAssetLoader>();
    // An empty callback is accepted even though resources match the empty prefix.
    EXPECT_NO_THROW (loader.iterateResources ("", {}));

    const char* const names[] = { "Led_0_png" };
    // The table has one resource name but null data and filename functions, so every lookup comes
    // back empty and iteration never calls the callback.
    const BinaryAssetLoader empty (names, 1, nullptr, nullptr);
    int size = -1;
    EXPECT_EQ (empty.getBinaryDataForFile ("Led_0.png", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (empty.getStringFromAsset ("Led_0.png"), "");
    EXPECT_EQ (empty.getResourceFilename ("Led_0_png"), "");

    int calls = 0;
    empty.iterateResources ("", [&] (const char*, const char*, int, const juce::String&) { ++calls; });
    EXPECT_EQ (calls, 0);
}
