#pragma once

#include "EditorTestHarness.h"

#include <TorvaneEditor.h>
#include <TemporaryFolder.h>
#include <TestLogCapture.h>

#include <string>
#include <vector>

namespace ta::paneltest
{
using ta::test::dispatchPendingMessages;

// Records what the opener would have started instead of starting anything.
struct RecordingLauncher
{
    std::vector<juce::StringArray> calls;

    ta::SystemOpener makeOpener()
    {
        return ta::SystemOpener ([this] (const juce::StringArray& args)
                                 {
                                     calls.push_back (args);
                                     return true;
                                 });
    }
};

// The product's processor, made as the given wrapper makes it, with the product's editor open.
struct ProductEditor
{
    explicit ProductEditor (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_VST3)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        processor = std::make_unique<TorvaneProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        editor.reset (dynamic_cast<TorvaneEditor*> (processor->createEditorIfNeeded()));
        // The tests tick the editor themselves.
        if (editor != nullptr)
            editor->stopTimer();
        dispatchPendingMessages();
    }

    ~ProductEditor()
    {
        editor.reset();
        processor.reset();
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->getParameterState().getParameter (id); }
    void set (const char* id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); }
    float get (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    std::unique_ptr<TorvaneProcessor> processor;
    std::unique_ptr<TorvaneEditor> editor;
};

// What the host hears of one parameter: gesture starts, value changes and gesture ends, in order.
struct HostRecord : juce::AudioProcessorParameter::Listener
{
    explicit HostRecord (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostRecord() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { events.push_back ("value"); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
    std::vector<std::string> events;
};

// A mouse event on a component at a position, pressed at another, with the given modifiers.
inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downPosition, now, clicks, position != downPosition);
}

inline void expectRectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance = 1.0e-3f)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance);
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance);
}

// A component drawn alone, at its own size, into an image.
inline juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}
} // namespace ta::paneltest
