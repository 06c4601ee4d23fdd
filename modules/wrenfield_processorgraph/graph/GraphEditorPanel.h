#pragma once

namespace Wrenfield
{
class GraphEditor;

// The module graph as boxes and wires, for developers: one box per node with a pin per audio
// channel and MIDI port, one wire per connection. Wires are drawn by dragging from pin to pin; a
// box's menu deletes, disconnects, bypasses or tests its module and opens its windows; a
// right-click on the background offers every module of the factory (inside a GraphEditor only).
// Every change goes through the ProcessorGraph on the message thread, whose inner graph hands the
// rebuilt rendering sequence to the audio thread without stopping it.
class GraphEditorPanel : public juce::Component,
                         public juce::ChangeListener,
                         public ProcessorGraph::Listener
{
public:
    using NodeID = juce::AudioProcessorGraph::NodeID;
    using NodeAndChannel = juce::AudioProcessorGraph::NodeAndChannel;
    using Connection = juce::AudioProcessorGraph::Connection;

    explicit GraphEditorPanel (ProcessorGraph& graph);
    ~GraphEditorPanel() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override { updateComponents(); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void graphIsAboutToBeCleared() override { closeAnyOpenModuleWindows(); }

    void updateComponents();
    void showPopupMenu (juce::Point<int> position);
    // Adds the factory's module names as items 1, 2, 3, ...
    void addPluginsToMenu (juce::PopupMenu& m) const;
    // The background menu's answer: item r creates module r - 1 at the click position.
    void handleModuleMenuResult (int result, juce::Point<int> position);

    bool closeAnyOpenModuleWindows();
    ModuleWindow* getOrCreateWindowFor (const juce::AudioProcessorGraph::Node::Ptr& node, ModuleWindow::Type type);

    class PluginComponent;
    class PinComponent;
    class ConnectorComponent;

    PluginComponent* getComponentForPlugin (NodeID id) const;
    ConnectorComponent* getComponentForConnection (const Connection& c) const;
    PinComponent* findPinAt (juce::Point<float> panelPosition) const;

    void beginConnectorDrag (NodeAndChannel source, NodeAndChannel dest, const juce::MouseEvent& e);
    void dragConnector (const juce::MouseEvent& e);
    void endDraggingConnector (const juce::MouseEvent& e);

    ProcessorGraph& graph;
    juce::OwnedArray<PluginComponent> nodes;
    juce::OwnedArray<ConnectorComponent> connectors;
    std::unique_ptr<ConnectorComponent> draggingConnector;
    std::unique_ptr<juce::PopupMenu> menu;
    juce::OwnedArray<ModuleWindow> activeModuleWindows;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphEditorPanel)
};

// One node: a box named after its module, input pins along the top, output pins along the bottom.
class GraphEditorPanel::PluginComponent : public juce::Component,
                                          private juce::AudioProcessorParameter::Listener,
                                          private juce::AsyncUpdater
{
public:
    PluginComponent (GraphEditorPanel& panel, NodeID id);
    ~PluginComponent() override;

    void update();
    void resized() override;
    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // The node menu's entries, by item id.
    enum MenuItem
    {
        deleteItem = 1,
        disconnectItem,
        toggleBypassItem,
        showGuiItem = 10,
        showProgramsItem,
        showParametersItem,
        showDebugLogItem,
        testStateItem = 20,
        saveStateItem = 30,
        loadStateItem
    };
    void showPopupMenu();
    juce::PopupMenu createNodeMenu() const;
    void performMenuAction (int itemId);

    bool isNodeBypassed() const;
    juce::AudioProcessor* getProcessor() const;

    GraphEditorPanel& panel;
    ProcessorGraph& graph;
    const NodeID pluginID;
    juce::OwnedArray<PinComponent> pins;
    int numInputs = 0, numOutputs = 0;
    int pinSize = 16;
    juce::Point<int> dragStartPos;
    juce::Font font { 13.0f, juce::Font::bold };
    int numIns = 0, numOuts = 0;
    juce::DropShadowEffect shadow;
    std::unique_ptr<juce::PopupMenu> menu;
    std::unique_ptr<juce::FileChooser> fileChooser;

    static constexpr int minWidth = 100;
    static constexpr int height = 60;
    static constexpr int tallHeight = 100;
    static constexpr int maxNameWidth = 300;

private:
    void parameterValueChanged (int, float) override { triggerAsyncUpdate(); }
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override { repaint(); }
    // Asks for a file and hands it with the node's processor to `useFile`.
    void chooseStateFile (const juce::String& title, int flags, std::function<void (juce::AudioProcessor&, const juce::File&)> useFile);
    // Moves the bypass listener to this node's processor. The box holds the node it listens to:
    // a node can leave the graph (removed, cleared, replaced by a restored one of the same id)
    // well before the panel's next update drops or refreshes the box, and its processor must
    // outlive the listener.
    void listenToBypassOf (juce::AudioProcessorGraph::Node::Ptr newNode);
    juce::AudioProcessorGraph::Node::Ptr listenedNode;
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    bool dragged = false;
};

// One audio channel or MIDI port of a node.
class GraphEditorPanel::PinComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    PinComponent (GraphEditorPanel& panel, NodeAndChannel pin, bool isInput);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override { panel.dragConnector (e); }
    void mouseUp (const juce::MouseEvent& e) override { panel.endDraggingConnector (e); }

    bool isMidi() const noexcept { return pin.isMIDI(); }

    GraphEditorPanel& panel;
    ProcessorGraph& graph;
    const NodeAndChannel pin;
    const bool isInput;
    int busIdx = 0;
};

// One connection, drawn as a curve with an arrow from source to destination.
class GraphEditorPanel::ConnectorComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit ConnectorComponent (GraphEditorPanel& panel);

    void setInput (NodeAndChannel newSource);
    void setOutput (NodeAndChannel newDest);
    void dragStart (juce::Point<float> position);
    void dragEnd (juce::Point<float> position);
    void update();
    void resizeToFit();
    void getPoints (juce::Point<float>& p1, juce::Point<float>& p2) const;

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override { dragging = false; }
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;

    GraphEditorPanel& panel;
    ProcessorGraph& graph;
    Connection connection { { {}, 0 }, { {}, 0 } };
    juce::Point<float> lastInputPos, lastOutputPos;
    juce::Path linePath, hitPath;
    bool dragging = false;
};
} // namespace Wrenfield
