#pragma once

namespace Wrenfield
{
// A juce::AudioProcessorGraph whose nodes are made by module id through a ModuleFactory. Every
// node carries its normalised position ("x", "y") and its module id ("factoryId") as node
// properties; listeners hear about nodes and connections changed through this class; the whole
// graph saves and restores itself as one "FILTERGRAPH" element.
//
// No lock of its own: one thread at a time (the message thread, or the host's thread while the
// owning processor is built, loaded or rewired). The inner graph hands its rendering sequence to
// the audio thread under its own protection.
class ProcessorGraph
{
public:
    using NodeID = juce::AudioProcessorGraph::NodeID;
    using Node = juce::AudioProcessorGraph::Node;
    using Connection = juce::AudioProcessorGraph::Connection;

    // Node-property keys and the names of the XML format.
    inline static const juce::String xPosId { "x" };
    inline static const juce::String yPosId { "y" };
    inline static const juce::String factoryId { "factoryId" };
    inline static const juce::String nodeId { "uid" };
    inline static const juce::String graphAttrName { "FILTERGRAPH" };
    inline static const juce::String filterAttrName { "FILTER" };
    inline static const juce::String propertyAttrName { "PROPERTY" };
    inline static const juce::String nameTag { "name" };
    inline static const juce::String typeTag { "type" };
    inline static const juce::String valueTag { "value" };
    inline static const juce::String boolValue { "bool" };
    inline static const juce::String intValue { "int" };
    inline static const juce::String floatValue { "float" };
    inline static const juce::String stringValue { "string" };
    inline static const juce::String stateAttrName { "STATE" };
    inline static const juce::String layoutAttrName { "LAYOUT" };
    inline static const juce::String inputsAttrName { "INPUTS" };
    inline static const juce::String outputsAttrName { "OUTPUTS" };
    inline static const juce::String busAttrName { "BUS" };
    inline static const juce::String indexAttrName { "index" };
    inline static const juce::String disabledAttrValue { "disabled" };
    inline static const juce::String connectionAttrName { "CONNECTION" };
    inline static const juce::String srcFilterAttrName { "srcFilter" };
    inline static const juce::String srcChannelAttrName { "srcChannel" };
    inline static const juce::String dstFilterAttrName { "dstFilter" };
    inline static const juce::String dstChannelAttrName { "dstChannel" };

    // Limits of the reader. A saved graph of this family holds a handful of nodes with a handful
    // of properties and one bus each way; anything far beyond that is damage, and reading it in
    // full could build thousands of modules or grow a bus list without bound.
    static constexpr int maxFiltersToRead = 256;
    static constexpr int maxConnectionsToRead = 4096;
    static constexpr int maxPropertiesPerFilter = 256;
    static constexpr int maxBusesPerSide = 64;

    // Only concern the developer graph view.
    struct GuiConfig
    {
        bool graphMenuEnabled = true;
        bool moduleMenuEnabled = true;
        bool moduleWindowsEnabled = true;
    };

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void nodeAdded (NodeID) {}
        virtual void nodeRemoved (NodeID) {}
        virtual void connectionAdded (const Connection&) {}
        virtual void connectionRemoved (const Connection&) {}
        virtual void graphIsAboutToBeCleared() {}
    };

    // Decides, from a saved node id, whether a saved node is worth building at all.
    using NodeFilter = std::function<bool (NodeID)>;

    // The factory must outlive the graph.
    ProcessorGraph (ModuleFactory& factory, GuiConfig config);
    ~ProcessorGraph();

    // Opens (or finds) the window of a node; set by the developer graph view. Called only while
    // restoring a node whose saved window was open.
    std::function<ModuleWindow* (Node::Ptr, ModuleWindow::Type)> moduleWindowOpener;

    // Changes made directly on it bypass the listeners.
    juce::AudioProcessorGraph graph;

    void clear();

    // Null when the factory knows no such module or the graph refuses it.
    Node::Ptr createModule (int moduleId, double x, double y);

    void setNodePosition (NodeID, juce::Point<double>) const;
    juce::Point<double> getNodePosition (NodeID) const;

    // Listeners hear about the connection whether or not the graph took it.
    void addConnection (const Connection&);
    void removeConnection (const Connection&);

    void removeNode (NodeID);
    void removeNode (const Node::Ptr&);
    void disconnectNode (NodeID);
    void disconnectNode (const Node::Ptr&);

    void addListener (Listener*);
    void removeListener (Listener*);

    const GuiConfig& getGuiConfig() const noexcept { return guiConfig; }
    const ModuleFactory& getFactory() const noexcept { return factory; }

    std::unique_ptr<juce::XmlElement> createXml() const;

    // Replaces the whole graph by the one described; an element of another tag changes nothing.
    // With a filter, saved nodes it refuses are skipped before their modules are built.
    void restoreFromXml (const juce::XmlElement& xml, const NodeFilter& shouldRestoreNode = {});

    // Builds and adds one node from a "FILTER" element; null when it cannot.
    Node::Ptr createNodeFromXml (const juce::XmlElement& filter, const NodeFilter& shouldRestoreNode = {});

private:
    ModuleFactory& factory;
    const GuiConfig guiConfig;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorGraph)
};
} // namespace Wrenfield
