#pragma once

#include "GuiTestSupport.h"
#include <TorvaneEditor.h>

namespace editortest
{
using facetest::dispatchPendingMessages;

// A processor made as the given wrapper would make it, with its editor open.
struct OpenEditor
{
    explicit OpenEditor (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = std::make_unique<TorvaneProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        open();
    }

    ~OpenEditor() { close(); }

    void open()
    {
        editor.reset (dynamic_cast<TorvaneEditor*> (processor->createEditorIfNeeded()));
        // The tests tick the editor themselves: a real tick inside a message dispatch would
        // move a fade one step ahead of the test's count.
        if (editor != nullptr)
            editor->stopTimer();
        dispatchPendingMessages();
    }

    void close() { editor.reset(); }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->getParameterState().getParameter (id); }

    void set (const char* id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); }

    juce::Component* face (const char* name) { return processor->getUILoader().findComponent (name); }

    // What the asynchronous parameter listeners would deliver on their next ticks, and the
    // message-thread work they post.
    void deliverParameterChanges()
    {
        for (auto* l : { editor->powerListener.get(), editor->powerListenerForPedalLamp.get(), editor->pedalListener.get(),
                         editor->powerListenerForChannelLamp.get(), editor->channelListener.get() })
            if (l != nullptr)
                l->timerCallback();
        dispatchPendingMessages();
    }

    int lampFrame (const char* name) { return dynamic_cast<LampComponent&> (*face (name)).getActiveImageIndex(); }

    std::unique_ptr<TorvaneProcessor> processor;
    std::unique_ptr<TorvaneEditor> editor;
};

inline void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const char* what, float tolerance = 2.0e-3f)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
}

// The float rectangle a kit widget was placed at, in editor coordinates.
inline juce::Rectangle<float> placedAt (const juce::Component& c, const FloatPrecisionPositioner& p)
{
    return p.localFloatBounds.translated ((float) c.getX(), (float) c.getY());
}
} // namespace editortest
