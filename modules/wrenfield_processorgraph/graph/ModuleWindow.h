#pragma once

namespace Wrenfield
{
// The window of one graph node in the developer graph view. The graph itself only names it: as
// the result of its window opener, and through the property names under which a node remembers
// whether a window of a given type was open and where it stood.
class ModuleWindow : public juce::DocumentWindow
{
public:
    enum Type
    {
        Normal = 0,
        Generic,
        Programs,
        Debug,
        NumTypes
    };

    ModuleWindow (juce::AudioProcessorGraph::Node::Ptr node, Type type);
    ~ModuleWindow() override;

    void closeButtonPressed() override;

    // "Normal", "Generic", "Programs", "Debug"; empty for any other value.
    static juce::String getTypeName (Type type);

    // "uiopen_", "uiLastX_" or "uiLastY_" followed by the type's name.
    static juce::String getOpenProp (Type type);
    static juce::String getLastXProp (Type type);
    static juce::String getLastYProp (Type type);

    const juce::AudioProcessorGraph::Node::Ptr node;
    const Type type;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleWindow)
};
} // namespace Wrenfield
