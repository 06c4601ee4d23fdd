#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Finds the controls of a developer module editor by the text of their labels and drives them as a
// user does: a double-click, an Alt-click, a typed value, a drag, a click on a toggle or a combo item.
namespace ta::test
{
// The control a label belongs to: the component it is attached to, else the child added right
// after it (editors whose labels sit in a row above their control without being attached).
inline juce::Component* controlLabelled (juce::Component& editor, const juce::String& text, int occurrence = 0)
{
    const auto children = editor.getChildren();
    for (int i = 0; i < children.size(); ++i)
    {
        auto* label = dynamic_cast<juce::Label*> (children[i]);
        if (label == nullptr || label->getText() != text || occurrence-- > 0)
            continue;
        if (auto* attached = label->getAttachedComponent())
            return attached;
        return i + 1 < children.size() ? children[i + 1] : nullptr;
    }
    return nullptr;
}

inline juce::Slider& sliderLabelled (juce::Component& editor, const juce::String& text)
{
    auto* slider = dynamic_cast<juce::Slider*> (controlLabelled (editor, text));
    if (slider == nullptr)
        throw std::runtime_error (("no slider labelled " + text).toStdString());
    return *slider;
}

inline juce::Label* labelWithText (juce::Component& editor, const juce::String& text)
{
    for (auto* child : editor.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == text)
            return label;
    return nullptr;
}

inline juce::MouseEvent eventOnControl (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = {}, int clicks = 1,
                                        juce::Point<float> downPos = {}, bool dragged = false)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, pos, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, dragged ? downPos : pos, now, clicks, dragged);
}

inline void doubleClick (juce::Slider& slider)
{
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    slider.mouseDoubleClick (eventOnControl (slider, centre, juce::ModifierKeys::leftButtonModifier, 2));
}

inline void altClick (juce::Slider& slider)
{
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys mods (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    slider.mouseDown (eventOnControl (slider, centre, mods));
    slider.mouseUp (eventOnControl (slider, centre, juce::ModifierKeys::altModifier));
}

inline juce::String valueBoxText (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box->getText();
    return {};
}

// A press and release in the middle of a component (a toggle, a button).
inline void clickOn (juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (eventOnControl (c, centre, juce::ModifierKeys::leftButtonModifier));
    c.mouseUp (eventOnControl (c, centre, {}));
}

// Types text into the slider's value box and presses return.
inline bool typeInto (juce::Slider& slider, const juce::String& text)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            if (! box->isEditable())
                return false;
            box->setText (text, juce::sendNotificationSync);
            return true;
        }
    return false;
}

// A press at `from`, moves through `to` (x positions in the slider's own pixels), then a release.
// `onMove` runs after each move, while the button is still down.
template <typename OnMove>
void dragAcross (juce::Slider& slider, float from, const std::vector<float>& to, OnMove&& onMove)
{
    const auto y = (float) slider.getHeight() * 0.5f;
    const juce::Point<float> down { from, y };
    slider.mouseDown (eventOnControl (slider, down, juce::ModifierKeys::leftButtonModifier));
    for (auto x : to)
    {
        slider.mouseDrag (eventOnControl (slider, { x, y }, juce::ModifierKeys::leftButtonModifier, 1, down, true));
        onMove();
    }
    slider.mouseUp (eventOnControl (slider, { to.empty() ? from : to.back(), y }, {}, 1, down, true));
}

// Records every change of a tree's properties, in order, as the module's own listener sees them.
struct TreeWrites : juce::ValueTree::Listener
{
    explicit TreeWrites (juce::ValueTree t) : tree (t) { tree.addListener (this); }
    ~TreeWrites() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override
    {
        writes.push_back ({ property, changed[property] });
    }

    // The values written to `property`, first write first.
    std::vector<juce::var> of (const juce::Identifier& property) const
    {
        std::vector<juce::var> values;
        for (const auto& w : writes)
            if (w.property == property)
                values.push_back (w.value);
        return values;
    }

    struct Write
    {
        juce::Identifier property;
        juce::var value;
    };

    juce::ValueTree tree;
    std::vector<Write> writes;
};
} // namespace ta::test

#include <TA_dsp_modules/TA_dsp_modules.h>

namespace ta::test
{
// A module with nothing but a tree that keeps what is written into it, to host an editor on its own
// and see exactly what the editor writes.
class TreeOnlyModule : public TarvikProcessorModuleBase
{
public:
    TreeOnlyModule() : TarvikProcessorModuleBase ("TreeOnly", 0, BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}

    using TarvikProcessorModuleBase::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    juce::ValueTree tree() const { return moduleTree; }
};
} // namespace ta::test
