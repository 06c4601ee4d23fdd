// Built with ThreadSanitizer: a host loads states into the processor from a thread of its own
// while an editor is open, and the editor's state-load hook is replaced while a host thread runs
// it. The editor's reactions must reach its components on the message thread only; any data race
// makes the sanitizer fail the run.

#include <TorvaneProcessor.h>
#include <gtest/gtest.h>

#include "MessageLoop.h"

#include <atomic>
#include <memory>
#include <thread>

namespace
{
struct ScopedWrapperType
{
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    ~ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

// Installs a state-load hook as a product editor does: the hook only posts its work, which
// refreshes the settings page and re-lays the editor on the message thread.
class StateLoadEditor : public TarvikEditorBase
{
public:
    explicit StateLoadEditor (TorvaneProcessor& p) : TarvikEditorBase (p, p.getParameterState(), true, true), processor (p)
    {
        initEditor();
        aspectRatio = 1733.0f / 2430.0f;
        setSize (1000, 713);
        processor.onSetStateUpdate = [this]
        {
            ++hookCalls;
            runOnMessageThread ([] (TarvikEditorBase& e) { static_cast<StateLoadEditor&> (e).stateLoaded(); });
        };
    }

    ~StateLoadEditor() override { processor.onSetStateUpdate = [] {}; }

    void stateLoaded()
    {
        noteComponentAccess();
        refreshSettingsComponent (getCurrentSettingsComponent());
        resized();
        repaint();
        ++reactions;
    }

    void placePopupComponents() override { noteComponentAccess(); }

    void noteComponentAccess()
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++offThreadComponentAccesses;
    }

    TorvaneProcessor& processor;
    std::atomic<int> hookCalls { 0 };
    std::atomic<int> offThreadComponentAccesses { 0 };
    int reactions = 0;
};

juce::MemoryBlock stateWith (TorvaneProcessor& p, bool mono, float quality)
{
    p.setMonoOn (mono);
    p.getParameterState().getParameter ("DSP-Quality")->setValueNotifyingHost (quality);
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

TEST (EditorStateLoadTsan, HostThreadStateLoadsReachComponentsOnlyOnTheMessageThread)
{
    ScopedWrapperType wrapper (juce::AudioProcessor::wrapperType_VST3);
    TorvaneProcessor processor;
    const auto monoNormal = stateWith (processor, true, 0.0f);
    const auto stereoHigh = stateWith (processor, false, 1.0f);

    auto editor = std::make_unique<StateLoadEditor> (processor);
    ta::test::dispatchPendingMessages();

    constexpr int loads = 40;
    std::atomic<bool> done { false };
    std::thread host ([&]
                      {
                          for (int i = 0; i < loads; ++i)
                          {
                              const auto& state = (i % 2 == 0) ? stereoHigh : monoNormal;
                              processor.setStateInformation (state.getData(), (int) state.getSize());
                          }
                          done = true;
                      });

    while (! done.load())
        ta::test::runMessageLoopFor (5);
    host.join();
    ta::test::dispatchPendingMessages();

    EXPECT_EQ (editor->hookCalls.load(), loads);
    EXPECT_GT (editor->reactions, 0);
    EXPECT_EQ (editor->offThreadComponentAccesses.load(), 0);

    // The last state loaded was "Normal": the page shows it once the message thread has run.
    auto* quality = editor->preferencesWindow.getSettingsComponent().getToggleRow ("DSP quality:");
    ASSERT_NE (quality, nullptr);
    EXPECT_FALSE (quality->onButton.getToggleState());
    EXPECT_TRUE (quality->offButton.getToggleState());

    editor.reset();
    ta::test::dispatchPendingMessages();
}

TEST (EditorStateLoadTsan, ReplacingTheHookWhileAHostThreadRunsItIsSafe)
{
    ScopedWrapperType wrapper (juce::AudioProcessor::wrapperType_VST3);
    TorvaneProcessor processor;

    std::atomic<bool> stop { false };
    std::atomic<int> calls { 0 };
    std::thread host ([&]
                      {
                          while (! stop.load())
                          {
                              processor.onSetStateUpdate();
                              ++calls;
                          }
                      });

    // Each installed function owns state that dies as soon as it has been replaced, as an editor
    // does when it closes.
    for (int i = 0; i < 2000; ++i)
    {
        auto owned = std::make_shared<std::vector<int>> (16, i);
        processor.onSetStateUpdate = [owned] { (*owned)[0] += 1; };
        processor.onSetStateUpdate = [] {};
    }

    while (calls.load() < 100)
        std::this_thread::yield();
    stop = true;
    host.join();
    SUCCEED();
}
} // namespace
