// What ui_snapshot can show on top of (or instead of) the face. Each group of windows keeps its
// views in a file of its own under views/ and registers them with a static ViewRegistration, so
// adding a window never touches the tool's main program.
#pragma once

#include <TorvaneEditor.h>

#include <functional>
#include <map>

namespace ta::snapshot
{
// `prepare` runs before the message loop settles; `beforeSnapshot`, when set, right before the
// picture is taken (for what the settling loop would close, such as an open pop-up list).
// `target`, when set, names the component to draw instead of the editor (a window of its own);
// it is asked right before the picture is taken.
struct View
{
    std::function<void (TorvaneEditor&)> prepare;
    std::function<void (TorvaneEditor&)> beforeSnapshot = {};
    std::function<juce::Component* (TorvaneEditor&)> target = {};
};

std::map<juce::String, View>& viewRegistry();

struct ViewRegistration
{
    ViewRegistration (std::initializer_list<std::pair<const juce::String, View>> views)
    {
        for (const auto& v : views)
            viewRegistry().insert (v);
    }
};

// The arguments after --view NAME that the tool did not recognise (e.g. a module name), for
// views that take one.
juce::StringArray& viewArguments();
} // namespace ta::snapshot
