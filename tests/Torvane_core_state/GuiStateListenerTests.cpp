/*
 * Tests GuiStateListener, which maps property names of a ValueTree to update functions. Only
 * mapped keys call their function, with the tree's new value. A write of an unchanged value calls
 * nothing. Calls happen on the thread that writes the tree, and none arrive once the listener is
 * destroyed.
 */
#include <gtest/gtest.h>
#include <TorvaneProcessor.h>

namespace
{
TEST (GuiStateListener, CallsOnlyMappedKeysWithTheValueFromItsTree)
{
    juce::ValueTree tree ("GuiState");
    std::vector<std::pair<juce::String, juce::var>> calls;
    GuiStateListener::UpdateFunctions functions {
        { "monoInputMode", [&] (const juce::var& v) { calls.push_back ({ "monoInputMode", v }); } },
        { "showReferenceImage", [&] (const juce::var& v) { calls.push_back ({ "showReferenceImage", v }); } },
    };
    GuiStateListener listener (tree, functions);

    tree.setProperty ("monoInputMode", true, nullptr);
    tree.setProperty ("inputPeakL", 0.5, nullptr); // no entry: ignored
    tree.setProperty ("showReferenceImage", 3, nullptr);
    // ValueTree sends no change message when the new value equals the old one, so only two calls
    // are recorded.
    tree.setProperty ("showReferenceImage", 3, nullptr); // unchanged: nobody is told

    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0].first, "monoInputMode");
    EXPECT_TRUE ((bool) calls[0].second);
    EXPECT_EQ (calls[1].first, "showReferenceImage");
    EXPECT_EQ ((int) calls[1].second, 3);
}

TEST (GuiStateListener, RunsOnTheWritingThreadAndStopsWhenItGoes)
{
    juce::ValueTree tree ("GuiState");
    std::thread::id caller;
    int calls = 0;
    GuiStateListener::UpdateFunctions functions {
        { "numInputChannels", [&] (const juce::var&) { caller = std::this_thread::get_id(); ++calls; } },
    };
    {
        GuiStateListener listener (tree, functions);
        std::thread::id writerId;
        std::thread writer ([&]
        {
            writerId = std::this_thread::get_id();
            tree.setProperty ("numInputChannels", 2, nullptr);
        });
        writer.join();
        EXPECT_EQ (caller, writerId);
    }
    // The listener went out of scope above, so this write must not reach the function and calls
    // stays 1.
    tree.setProperty ("numInputChannels", 1, nullptr);
    EXPECT_EQ (calls, 1);
}
} // namespace
