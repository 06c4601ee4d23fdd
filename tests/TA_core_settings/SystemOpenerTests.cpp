/*
 * Checks the rules `ta::SystemOpener` applies before it launches anything. It does this by handing
 * the opener a launcher callback that only records the argument list it was given and returns a
 * chosen result. Each case builds a fresh recorder, calls `openFolder`, `openDocument` or
 * `openWebPage`, and then expects one of two outcomes: exactly one recorded call of "xdg-open"
 * plus the path or address, or no call at all. Real folders, files, symbolic links, a FIFO and
 * /dev/null give on-disk targets of each kind, all under a per-test temporary folder.
 */
#include <gtest/gtest.h>
#include <TA_core/TA_core.h>
#include <TemporaryFolder.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Records what would have been started instead of starting anything.
struct RecordingLauncher
{
    // One element per launch the opener asked for, in call order, each holding the full argument
    // list; its size is the launch count the tests check.
    std::vector<juce::StringArray> calls;
    // Returned by every recorded launch, so a test can make the launch itself report failure.
    bool result = true;

    // The lambda captures `this`, so the recorder must outlive the returned opener; every test
    // keeps both in the same scope.
    ta::SystemOpener makeOpener()
    {
        return ta::SystemOpener ([this] (const juce::StringArray& args) { calls.push_back (args); return result; });
    }
};

class SystemOpenerTest : public ::testing::Test
{
protected:
    // Aborts the test before any case runs if the temporary folder could not be made, since every
    // target below lives inside it.
    void SetUp() override { ASSERT_TRUE (temp.isValid()); }

    ta::test::TemporaryFolder temp { "ta_opener_tests" };
    // Declared after `temp` so that `temp` is built first; the reference stays valid for the
    // fixture's lifetime.
    const juce::File& root = temp.folder;
};

TEST_F (SystemOpenerTest, FoldersAndDocumentsOnlyOfTheRightKind)
{
    const auto folder = root.getChildFile ("Recordings");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto document = root.getChildFile ("Torvane - KRV 450 - User Manual.pdf");
    ASSERT_TRUE (document.replaceWithText ("%PDF-1.4"));
    const auto linkToDocument = root.getChildFile ("manual-link.pdf");
    // Links are made after their targets exist, so they resolve to a real file and a real folder.
    ASSERT_TRUE (document.createSymbolicLink (linkToDocument, true));
    const auto linkToFolder = root.getChildFile ("folder-link");
    ASSERT_TRUE (folder.createSymbolicLink (linkToFolder, true));
    const auto fifo = root.getChildFile ("a-pipe");
    // `mkfifo` returns 0 on success; the pipe exists on disk but is neither a directory nor a
    // regular file.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // Never created, so this path does not exist.
    const auto missing = root.getChildFile ("gone");

    enum Kind { Folder, Document };
    struct Case { Kind kind; juce::File target; bool opens; const char* what; };
    const Case cases[] = {
        { Folder, folder, true, "existing folder" },
        { Folder, linkToFolder, true, "link to a folder" },
        { Folder, document, false, "a file is not a folder" },
        { Folder, missing, false, "missing folder" },
        { Folder, juce::File(), false, "no path" },
        { Document, document, true, "existing document" },
        { Document, linkToDocument, true, "link to a document" },
        { Document, folder, false, "a folder is not a document" },
        { Document, missing, false, "missing document" },
        { Document, fifo, false, "a pipe is not a regular file" },
        { Document, juce::File ("/dev/null"), false, "a device is not a regular file" },
        { Document, juce::File(), false, "no path" },
    };

    for (const auto& c : cases)
    {
        // A new recorder per case keeps one case's calls out of the next case's count.
        RecordingLauncher launcher;
        const auto opener = launcher.makeOpener();
        const bool opened = c.kind == Folder ? opener.openFolder (c.target) : opener.openDocument (c.target);

        EXPECT_EQ (opened, c.opens) << c.what;
        if (c.opens)
        {
            ASSERT_EQ (launcher.calls.size(), 1u) << c.what;
            // Exactly two items, the command and the full path, so nothing else is passed along.
            EXPECT_EQ (launcher.calls[0], juce::StringArray ("xdg-open", c.target.getFullPathName())) << c.what;
        }
        else
        {
            // A refused target must never reach the launcher, not merely return false.
            EXPECT_TRUE (launcher.calls.empty()) << c.what;
        }
    }
}

TEST_F (SystemOpenerTest, ShellCharactersInANameStayOneArgument)
{
    // A folder name that a shell would turn into commands.
    const auto hostile = root.getChildFile ("takes $(touch pwned) `id` \"q\" 'x'; rm -rf ~ & | > <");
    ASSERT_TRUE (hostile.createDirectory().wasOk());

    RecordingLauncher launcher;
    EXPECT_TRUE (launcher.makeOpener().openFolder (hostile));
    ASSERT_EQ (launcher.calls.size(), 1u);
    // Two items means the name, with its spaces, quotes and shell operators, arrives as one
    // argument rather than being split or interpreted.
    ASSERT_EQ (launcher.calls[0].size(), 2);
    EXPECT_EQ (launcher.calls[0][1], hostile.getFullPathName());
}

TEST_F (SystemOpenerTest, WebAddressesOnlyOverHttpOrHttps)
{
    struct Case { const char* address; bool opens; };
    const Case cases[] = {
        { "https://tarvikaudio.example/torvane", true },
        { "http://tarvikaudio.example", true },
        { "HTTPS://tarvikaudio.example/a?b=c#d", true },
        { "https://user@tarvikaudio.example:8443/x", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://tarvikaudio.example", false },
        { "tarvikaudio.example", false },
        { "https://", false },
        { "https:///path-only", false },
        { "https://tarvik audio.example", false },
        { "https://tarvikaudio.example/\nrm", false },
        { "-https://tarvikaudio.example", false },
        { "https://tarvikaudio.example/\xc3\xa9", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        RecordingLauncher launcher;
        // Decoded as UTF-8 so the non-ASCII case holds its real character rather than separate
        // bytes.
        const juce::String address (juce::CharPointer_UTF8 (c.address));
        EXPECT_EQ (launcher.makeOpener().openWebPage (address), c.opens) << c.address;
        if (c.opens)
        {
            ASSERT_EQ (launcher.calls.size(), 1u) << c.address;
            // The address is passed on unchanged, including the upper-case scheme.
            EXPECT_EQ (launcher.calls[0], juce::StringArray ("xdg-open", address)) << c.address;
        }
        else
        {
            EXPECT_TRUE (launcher.calls.empty()) << c.address;
        }
    }
}

TEST_F (SystemOpenerTest, ALauncherThatFailsIsReported)
{
    RecordingLauncher launcher;
    // The launch is attempted but reports failure.
    launcher.result = false;
    EXPECT_FALSE (launcher.makeOpener().openFolder (root));
    // One call shows the opener tried once and did not retry after the failure.
    EXPECT_EQ (launcher.calls.size(), 1u);

    // With a null launcher, opening fails instead of calling anything.
    EXPECT_FALSE (ta::SystemOpener (nullptr).openFolder (root));
    EXPECT_NE (ta::SystemOpener::systemLauncher(), nullptr);
}
} // namespace
