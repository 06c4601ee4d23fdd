#pragma once

namespace Wrenfield
{
// The graph editor panel above a one-line bar that shows the tooltip under the mouse.
class GraphDocumentComponent : public juce::Component
{
public:
    explicit GraphDocumentComponent (ProcessorGraph& graph);
    ~GraphDocumentComponent() override;

    void resized() override;

    // Shows the tooltip of whatever lies under the mouse, checked ten times a second.
    class TooltipBar : public juce::Component, public juce::Timer
    {
    public:
        TooltipBar() { startTimer (intervalMs); }
        void paint (juce::Graphics& g) override;
        void timerCallback() override;

        static constexpr int intervalMs = 100;
        juce::String tip;
    };

    static constexpr int statusBarHeight = 20;

    std::unique_ptr<GraphEditorPanel> graphPanel;
    ProcessorGraph& graph;
    std::unique_ptr<TooltipBar> statusBar;

private:
    void init();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphDocumentComponent)
};

// The graph view as a processor's editor; the only holder whose panel offers the module menu.
class GraphEditor : public juce::AudioProcessorEditor
{
public:
    GraphEditor (juce::AudioProcessor& processor, ProcessorGraph& graph);
    void resized() override { graphDocument.setBounds (getLocalBounds()); }

    juce::AudioProcessor& processor;
    GraphDocumentComponent graphDocument;
};

// The graph view in a desktop window of its own.
class GraphWindow : public juce::DocumentWindow
{
public:
    explicit GraphWindow (ProcessorGraph& graph);
    ~GraphWindow() override { clearContentComponent(); }

    GraphDocumentComponent graphDocument;
};
} // namespace Wrenfield
