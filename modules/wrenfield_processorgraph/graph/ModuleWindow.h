#pragma once

namespace Wrenfield
{
// The window of one graph node in the developer graph view: the module's own editor, the
// framework's generic parameter editor, its programs, or a live log of its parameter changes.
// The graph editor panel owns it through its list of active windows; the node remembers, in its
// properties, whether a window of each type was open and where it stood.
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

    ModuleWindow (juce::AudioProcessorGraph::Node::Ptr node, Type type, juce::OwnedArray<ModuleWindow>& activeWindowList);
    ~ModuleWindow() override;

    void moved() override;
    // Marks the window closed on its node and removes it from the list, which deletes it.
    void closeButtonPressed() override;
    float getDesktopScaleFactor() const override { return 1.0f; }

    // "Normal", "Generic", "Programs", "Debug"; empty for any other value.
    static juce::String getTypeName (Type type);

    // "uiopen_", "uiLastX_" or "uiLastY_" followed by the type's name.
    static juce::String getOpenProp (Type type);
    static juce::String getLastXProp (Type type);
    static juce::String getLastYProp (Type type);

    // The content for a type; null for a type that has none.
    static std::unique_ptr<juce::AudioProcessorEditor> createProcessorEditor (juce::AudioProcessor& processor, Type type);

    // Keeps the window's size within its editor's limits, borders included: the editor's own
    // constrainer judges the window's bounds less the window's borders.
    class DecoratorConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit DecoratorConstrainer (juce::DocumentWindow& windowToUse) : window (windowToUse) {}
        juce::ComponentBoundsConstrainer* getWrappedConstrainer() const;
        juce::BorderSize<int> getAdditionalBorder() const;

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                          bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;

    private:
        juce::DocumentWindow& window;
    };

    // The module's programs in a list; choosing a row makes it the current program.
    class ProgramAudioProcessorEditor : public juce::AudioProcessorEditor
    {
    public:
        explicit ProgramAudioProcessorEditor (juce::AudioProcessor& processor);
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::grey); }
        void resized() override { list.setBounds (getLocalBounds()); }

        static constexpr int maxHeight = 400;

        class Model : public juce::ListBoxModel
        {
        public:
            Model (juce::Component& ownerToUse, juce::AudioProcessor& processorToUse) : owner (ownerToUse), processor (processorToUse) {}
            int getNumRows() override { return processor.getNumPrograms(); }
            void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
            void selectedRowsChanged (int row) override;

        private:
            juce::Component& owner;
            juce::AudioProcessor& processor;
        };

        Model model;
        juce::ListBox list { "Programs", &model };
    };

    juce::OwnedArray<ModuleWindow>& activeWindowList;
    const juce::AudioProcessorGraph::Node::Ptr node;
    const Type type;

private:
    DecoratorConstrainer constrainer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleWindow)
};

// A live log of one module's parameter changes and gestures. Parameters may change on any thread
// (the audio thread under automation): their lines queue under a lock and reach the list on the
// message thread.
class ModuleDebugWindow : public juce::AudioProcessorEditor,
                          private juce::AudioProcessorParameter::Listener,
                          public juce::ListBoxModel,
                          private juce::AsyncUpdater
{
public:
    explicit ModuleDebugWindow (juce::AudioProcessor& processor);
    ~ModuleDebugWindow() override;

    void resized() override { list.setBounds (getLocalBounds()); }

    int getNumRows() override { return log.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;

    // Delivers the queued lines now (the asynchronous update does the same).
    void handleAsyncUpdate() override;

    // Before queued lines are appended, a log longer than this is cut back to its last trimmedLines.
    static constexpr int maxLines = 400;
    static constexpr int trimmedLines = 300;

    juce::ListBox list { "Log", this };
    juce::StringArray log;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void appendToLog (const juce::String& action, const juce::AudioProcessorParameter& parameter, const juce::String& value);

    juce::StringArray pendingLogEntries;
    juce::CriticalSection pendingLogLock;
    juce::AudioProcessor& audioProc;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleDebugWindow)
};
} // namespace Wrenfield
