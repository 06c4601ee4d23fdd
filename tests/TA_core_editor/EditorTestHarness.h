#pragma once

#include <TorvaneProcessor.h>
#include <gtest/gtest.h>

#include "MessageLoop.h"

#include <string>
#include <vector>

namespace ta::test
{
// The wrapper type of the processors made while it exists.
struct ScopedWrapperType
{
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    ~ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

// A product editor in miniature: one marker component per adding hook, a record of the hooks in
// the order the frame runs them, and counts of the veil's rises and falls.
class TestEditor : public TarvikEditorBase
{
public:
    static constexpr float productAspect = 1733.0f / 2430.0f;

    explicit TestEditor (TorvaneProcessor& p, bool showGate = true)
        : TarvikEditorBase (p, p.getParameterState(), showGate, true)
    {
        alwaysVisibleMarker.setName ("alwaysVisibleMarker");
        hiddenMarker.setName ("hiddenMarker");
        onTopMarker.setName ("onTopMarker");
        popupMarker.setName ("popupMarker");
        initEditor();
        aspectRatio = productAspect;
    }

    void setBitmapSizeAndOffset() override { calls.push_back ("setBitmapSizeAndOffset"); bitmapWidth = 2430; }
    void connectComponents() override { calls.push_back ("connectComponents"); }
    void setLambdas() override
    {
        calls.push_back ("setLambdas");
        // The base's callbacks exist before the product's setLambdas runs.
        aboutCallbacksWereSet = static_cast<bool> (aboutWindow.onWindowOpen);
    }
    void addAlwaysVisibleComponents() override { calls.push_back ("addAlwaysVisibleComponents"); addAndMakeVisible (alwaysVisibleMarker); }
    void addHiddenComponents() override { calls.push_back ("addHiddenComponents"); addChildComponent (hiddenMarker); }
    void addAlwaysVisibleComponentsOnTop() override { calls.push_back ("addAlwaysVisibleComponentsOnTop"); addAndMakeVisible (onTopMarker); }
    void addPopupComponents() override { calls.push_back ("addPopupComponents"); addChildComponent (popupMarker); }
    void getUIState() override { calls.push_back ("getUIState"); }
    void onPopupOpenOrClose (bool shown) override { ++(shown ? rises : falls); }
    void setRetinaValueForAllComponents() override { ++retinaRefreshes; }
    void setDisplayScaleForAllComponents() override { ++scaleRefreshes; }
    void setWebsiteNewsUpdateIndicator (bool visible) override { newsDots = visible; }

    int indexOf (const juce::Component& c) const { return getIndexOfChildComponent (&c); }

    juce::Component alwaysVisibleMarker, hiddenMarker, onTopMarker, popupMarker;
    std::vector<std::string> calls;
    bool aboutCallbacksWereSet = false;
    int rises = 0, falls = 0;
    int retinaRefreshes = 0, scaleRefreshes = 0;
    bool newsDots = false;
};

// Replaces the desktop's displays for a test (the framework's list is a public member), putting
// the real ones back afterwards.
class ScopedDisplays
{
public:
    ScopedDisplays() : saved (displays().displays) {}
    ~ScopedDisplays() { displays().displays = saved; }

    // One display at the origin whose user area is w x h, at the given scale.
    void useSingleDisplay (int w, int h, double scale = 1.0)
    {
        juce::Displays::Display d;
        d.isMain = true;
        d.totalArea = d.userArea = { 0, 0, w, h };
        d.scale = scale;
        d.dpi = 96.0 * scale;
        displays().displays = { d };
    }

    void useNoDisplay() { displays().displays.clear(); }

private:
    static juce::Displays& displays() { return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()); }
    juce::Array<juce::Displays::Display> saved;
};

// The float position of a kit widget in its parent: whole-pixel bounds plus the sub-pixel offset.
inline juce::Rectangle<float> floatBoundsOf (const juce::Component& c, const FloatPrecisionPositioner& p)
{
    return { (float) c.getX() + p.localFloatBounds.getX(), (float) c.getY() + p.localFloatBounds.getY(),
             p.localFloatBounds.getWidth(), p.localFloatBounds.getHeight() };
}

template <typename Widget>
juce::Rectangle<float> floatBoundsOf (const Widget& w)
{
    return floatBoundsOf (static_cast<const juce::Component&> (w), static_cast<const FloatPrecisionPositioner&> (w));
}

// A processor of the given wrapper type with an editor of the frame, sized 1000 x 713 on a
// display large enough not to limit it.
struct EditorFixture
{
    explicit EditorFixture (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_VST3, bool showGate = true)
        : wrapper (type), processor (std::make_unique<TorvaneProcessor>())
    {
        displays.useSingleDisplay (1920, 1080);
        editor = std::make_unique<TestEditor> (*processor, showGate);
        editor->setSize (1000, 713);
    }

    ~EditorFixture()
    {
        editor.reset();
        processor.reset();
    }

    ScopedDisplays displays;
    ScopedWrapperType wrapper;
    std::unique_ptr<TorvaneProcessor> processor;
    std::unique_ptr<TestEditor> editor;
};

// Runs the framework's click sequence of a button at once (triggerClick would post it).
inline void click (juce::Button& b)
{
    if (b.onClick)
        b.onClick();
}
} // namespace ta::test
