/*
 * Tests three parts of the processor's support code: which logger is current as processors come
 * and go, the log message queue's capacity and order, and the texts and version hints of its
 * identifiers.
 */
#include <gtest/gtest.h>
#include <TorvaneProcessor.h>

namespace
{
// The newest processor's logger becomes current; destroying an older one leaves it, and destroying
// the last one sets the current logger back to null.
TEST (Logger, InstalledByNewestProcessorAndRemovedWithIt)
{
    auto older = std::make_unique<TorvaneProcessor>();
    auto newer = std::make_unique<TorvaneProcessor>();
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &newer->getLogger());

    juce::Logger::writeToLog ("Warning: dspQualityParam is nullptr"); // dropped silently

    older.reset();
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &newer->getLogger());
    newer.reset();
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
}

TEST (Logger, QueueKeepsOneFreeSlot)
{
    // With capacity 2, two pushes succeed and a third is refused until a pop frees room; pop
    // returns the oldest message first.
    ta::LogMessageQueue q (2);
    EXPECT_TRUE (q.push ("a"));
    EXPECT_TRUE (q.push ("b"));
    EXPECT_FALSE (q.push ("c"));
    juce::String s;
    ASSERT_TRUE (q.pop (s));
    EXPECT_EQ (s, "a");
    EXPECT_TRUE (q.push ("c"));
}

TEST (Identifiers, TextsAndKinds)
{
    EXPECT_EQ (juce::Identifier (TarvikProcessorBase::channelConfigPropertyId), juce::Identifier ("channelConfig"));
    EXPECT_EQ (TarvikAudio::Core::Params::GATE_THRESHOLD_ID.getParamID(), "Gate-Threshold");
    EXPECT_EQ (PLUGIN_BYPASS_INVERSE_ID.getVersionHint(), 2);
    EXPECT_EQ (TarvikProcessorBase::DspQualityParamId.getVersionHint(), 3);
    EXPECT_EQ (TorvaneProcessorBase::postGatePeakRId.toString(), "postGatePeakR");
    EXPECT_EQ (StateAndPresetManager::presetStateID.toString(), "PARAMETERS");
    EXPECT_TRUE (StateAndPresetManager::presetDirectory.getFullPathName().endsWith ("Tarvik Audio/Torvane - KRV 450/My Presets"));
    // The Japanese option's UTF-8 form must be exactly 10 bytes long.
    EXPECT_EQ (ta::LocalizationOptions::japanese.toUTF8().sizeInBytes(), 10u);
    EXPECT_EQ (REC_FOLDER_DIR, "rec-folder-dir");
}
} // namespace
