/*
 * Builds, wires, saves and restores the modules of a juce::AudioProcessorGraph while keeping its
 * listeners informed. Nodes come from the module factory by module id and carry their position,
 * module id and window state as node properties. createXml writes each node as a "FILTER" element
 * (window attributes, typed "PROPERTY" children, encoded state, bus layout) followed by all
 * connections. restoreFromXml reads the connections first, clears the graph, rebuilds nodes one by
 * one through createNodeFromXml, and only then adds the connections, because they refer to nodes
 * by their saved ids. Every mutator works on the inner graph with synchronous updates and notifies
 * listeners only afterwards.
 */
namespace Wrenfield
{
namespace
{
using UpdateKind = juce::AudioProcessorGraph::UpdateKind;
using PG = ProcessorGraph;

// Tags are matched without regard to case, so "layout" finds a "LAYOUT" child; the first match
// wins and null means none.
const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

std::unique_ptr<juce::XmlElement> createBusLayoutXml (const juce::AudioProcessor::BusesLayout& layout, bool isInput)
{
    // Each bus index gets its own "BUS" child; a disabled set is written as the disabled marker,
    // never as an empty arrangement.
    const auto& buses = isInput ? layout.inputBuses : layout.outputBuses;
    auto xml = std::make_unique<juce::XmlElement> (isInput ? PG::inputsAttrName : PG::outputsAttrName);

    for (int i = 0; i < buses.size(); ++i)
    {
        const auto& set = buses.getReference (i);
        auto* bus = xml->createNewChildElement (PG::busAttrName);
        bus->setAttribute (PG::indexAttrName, i);
        bus->setAttribute (PG::layoutAttrName, set.isDisabled() ? PG::disabledAttrValue : set.getSpeakerArrangementAsString());
    }
    return xml;
}

// Adjusts one side of `layout` (and the module's bus count) from the "INPUTS" or "OUTPUTS" child
// of a "LAYOUT" element.
void readBusLayoutFromXml (juce::AudioProcessor::BusesLayout& layout,
                           juce::AudioProcessor& processor,
                           const juce::XmlElement& layoutXml,
                           bool isInput)
{
    // maxNumBuses ends as one past the highest valid saved index, so saved indices 0 and 2 give 3
    // buses; with no matching side element it stays 0 and the trim below removes buses until the
    // module refuses.
    auto& target = isInput ? layout.inputBuses : layout.outputBuses;
    int maxNumBuses = 0;

    if (const auto* buses = findChildIgnoringCase (layoutXml, isInput ? PG::inputsAttrName : PG::outputsAttrName))
    {
        for (auto* bus : buses->getChildIterator())
        {
            if (! bus->getTagName().equalsIgnoreCase (PG::busAttrName))
                continue;

            const auto busIdx = bus->getIntAttribute (PG::indexAttrName, 0);
            // Indices outside 0 to maxBusesPerSide - 1 would make the loops below add buses
            // without bound.
            if (! juce::isPositiveAndBelow (busIdx, PG::maxBusesPerSide))
            {
                juce::Logger::writeToLog ("Error: skipping bus with index " + juce::String (busIdx) + " in saved layout");
                continue;
            }

            maxNumBuses = juce::jmax (maxNumBuses, busIdx + 1);

            // A refused bus ends the whole side early, skipping the trim; the caller then sees the
            // layout and the bus counts disagree.
            while (processor.getBusCount (isInput) <= busIdx)
                if (! processor.addBus (isInput))
                    return;

            // Pads the layout's list up to the saved index so getReference below stays in range.
            while (target.size() <= busIdx)
                target.add (processor.getChannelLayoutOfBus (isInput, busIdx));

            const auto text = bus->getStringAttribute (PG::layoutAttrName);
            // An empty or missing layout attribute keeps the module's current set for that bus.
            if (text.isNotEmpty())
                target.getReference (busIdx) = juce::AudioChannelSet::fromAbbreviatedString (text);
        }
    }

    // Drops buses beyond the saved count from both the module and the layout, stopping at the
    // first bus the module will not remove.
    while (target.size() > maxNumBuses)
    {
        if (! processor.removeBus (isInput))
            break;
        target.removeLast();
    }
}

juce::var readPropertyValue (const juce::XmlElement& property)
{
    // A float is read as a double; a missing or unknown type yields a void var, which is what
    // createXml writes for values of other kinds.
    const auto type = property.getStringAttribute (PG::typeTag);

    if (type == PG::intValue)
        return property.getIntAttribute (PG::valueTag, 0);
    if (type == PG::floatValue)
        return property.getDoubleAttribute (PG::valueTag, 0.0);
    if (type == PG::stringValue)
        return property.getStringAttribute (PG::valueTag);
    if (type == PG::boolValue)
        return property.getBoolAttribute (PG::valueTag, false);
    return {};
}
} // namespace

ProcessorGraph::ProcessorGraph (ModuleFactory& moduleFactory, GuiConfig config)
    : factory (moduleFactory),
      guiConfig (config)
{
}

ProcessorGraph::~ProcessorGraph()
{
    clear();
}

void ProcessorGraph::clear()
{
    // Listeners hear this while the nodes still exist, before the synchronous clear removes them.
    listeners.call ([] (Listener& l) { l.graphIsAboutToBeCleared(); });
    graph.clear (UpdateKind::sync);
}

ProcessorGraph::Node::Ptr ProcessorGraph::createModule (int moduleId, double x, double y)
{
    auto processor = factory.createProcessor (moduleId);
    if (processor == nullptr)
        return nullptr;

    auto node = graph.addNode (std::move (processor), {}, UpdateKind::sync);
    if (node == nullptr)
        return nullptr;

    // Positions given here are stored as they are; only setNodePosition clamps them.
    node->getProcessor()->enableAllBuses();
    node->properties.set (xPosId, x);
    node->properties.set (yPosId, y);
    node->properties.set (factoryId, moduleId);

    const auto id = node->nodeID;
    listeners.call ([id] (Listener& l) { l.nodeAdded (id); });
    return node;
}

void ProcessorGraph::setNodePosition (NodeID id, juce::Point<double> position) const
{
    if (auto* node = graph.getNodeForId (id))
    {
        // Each coordinate is clamped to 0..1, so 1.4 is stored as 1.0 and -0.2 as 0.0.
        node->properties.set (xPosId, juce::jlimit (0.0, 1.0, position.x));
        node->properties.set (yPosId, juce::jlimit (0.0, 1.0, position.y));
    }
}

juce::Point<double> ProcessorGraph::getNodePosition (NodeID id) const
{
    if (auto* node = graph.getNodeForId (id))
        return { (double) node->properties.getWithDefault (xPosId, 0.0), (double) node->properties.getWithDefault (yPosId, 0.0) };
    return {};
}

void ProcessorGraph::addConnection (const Connection& connection)
{
    graph.addConnection (connection, UpdateKind::sync);
    listeners.call ([&connection] (Listener& l) { l.connectionAdded (connection); });
}

void ProcessorGraph::removeConnection (const Connection& connection)
{
    graph.removeConnection (connection, UpdateKind::sync);
    listeners.call ([&connection] (Listener& l) { l.connectionRemoved (connection); });
}

void ProcessorGraph::removeNode (NodeID id)
{
    // An unknown id is ignored without notifying anyone.
    if (graph.getNodeForId (id) == nullptr)
        return;

    graph.removeNode (id, UpdateKind::sync);
    listeners.call ([id] (Listener& l) { l.nodeRemoved (id); });
}

void ProcessorGraph::removeNode (const Node::Ptr& node)
{
    if (node != nullptr)
        removeNode (node->nodeID);
}

void ProcessorGraph::disconnectNode (NodeID id)
{
    if (graph.getNodeForId (id) == nullptr)
        return;

    // The connections are copied first because after disconnecting the graph no longer lists them;
    // each one that touched the node is then reported as removed.
    const auto before = graph.getConnections();
    graph.disconnectNode (id, UpdateKind::sync);

    for (const auto& c : before)
        if (c.source.nodeID == id || c.destination.nodeID == id)
            listeners.call ([&c] (Listener& l) { l.connectionRemoved (c); });
}

void ProcessorGraph::disconnectNode (const Node::Ptr& node)
{
    if (node != nullptr)
        disconnectNode (node->nodeID);
}

void ProcessorGraph::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void ProcessorGraph::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

std::unique_ptr<juce::XmlElement> ProcessorGraph::createXml() const
{
    auto xml = std::make_unique<juce::XmlElement> (graphAttrName);

    for (auto* node : graph.getNodes())
    {
        auto* filter = xml->createNewChildElement (filterAttrName);

        // Window attributes are written only for types whose open flag exists on the node, and
        // every value goes out as text.
        for (int t = 0; t < ModuleWindow::NumTypes; ++t)
        {
            const auto type = (ModuleWindow::Type) t;
            if (! node->properties.contains (ModuleWindow::getOpenProp (type)))
                continue;

            for (const auto& name : { ModuleWindow::getLastXProp (type), ModuleWindow::getLastYProp (type), ModuleWindow::getOpenProp (type) })
                filter->setAttribute (name, node->properties[name].toString());
        }

        // The node id is written first as its own int property under "uid", which
        // createNodeFromXml needs to rebuild the node with the same id.
        auto* uid = filter->createNewChildElement (propertyAttrName);
        uid->setAttribute (nameTag, nodeId);
        uid->setAttribute (typeTag, intValue);
        uid->setAttribute (valueTag, (int) node->nodeID.uid);

        for (const auto& property : node->properties)
        {
            auto* e = filter->createNewChildElement (propertyAttrName);
            e->setAttribute (nameTag, property.name.toString());

            const auto& v = property.value;
            // Values of other kinds still get a PROPERTY element, but with only its name, so they
            // read back as void.
            const juce::String* type = v.isInt()      ? &intValue
                                     : v.isDouble()   ? &floatValue
                                     : v.isString()   ? &stringValue
                                     : v.isBool()     ? &boolValue
                                                      : nullptr;
            if (type != nullptr)
            {
                e->setAttribute (typeTag, *type);
                e->setAttribute (valueTag, v.toString());
            }
        }

        auto* processor = node->getProcessor();

        juce::MemoryBlock state;
        if (processor != nullptr)
            processor->getStateInformation (state);
        // A node without a processor writes an empty state and an empty layout.
        filter->createNewChildElement (stateAttrName)->addTextElement (ta::ByteBlockText::encode (state));

        auto* layout = filter->createNewChildElement (layoutAttrName);
        const auto buses = processor != nullptr ? processor->getBusesLayout() : juce::AudioProcessor::BusesLayout {};
        layout->addChildElement (createBusLayoutXml (buses, true).release());
        layout->addChildElement (createBusLayoutXml (buses, false).release());
    }

    for (const auto& c : graph.getConnections())
    {
        auto* e = xml->createNewChildElement (connectionAttrName);
        e->setAttribute (srcFilterAttrName, (int) c.source.nodeID.uid);
        e->setAttribute (srcChannelAttrName, c.source.channelIndex);
        e->setAttribute (dstFilterAttrName, (int) c.destination.nodeID.uid);
        e->setAttribute (dstChannelAttrName, c.destination.channelIndex);
    }

    return xml;
}

void ProcessorGraph::restoreFromXml (const juce::XmlElement& xml, const NodeFilter& shouldRestoreNode)
{
    if (! xml.getTagName().equalsIgnoreCase (graphAttrName))
        return;

    std::vector<Connection> connections;
    for (auto* e : xml.getChildIterator())
    {
        if (! e->getTagName().equalsIgnoreCase (connectionAttrName))
            continue;

        // At most maxConnectionsToRead connections are kept; the rest are ignored with a logged
        // error.
        if ((int) connections.size() >= maxConnectionsToRead)
        {
            juce::Logger::writeToLog ("Error: saved graph holds too many connections, reading stops at " + juce::String (maxConnectionsToRead));
            break;
        }

        connections.push_back ({ { NodeID ((juce::uint32) e->getIntAttribute (srcFilterAttrName, 0)), e->getIntAttribute (srcChannelAttrName, 0) },
                                 { NodeID ((juce::uint32) e->getIntAttribute (dstFilterAttrName, 0)), e->getIntAttribute (dstChannelAttrName, 0) } });
    }

    // Clearing happens only after the tag check and the connection scan, so an element of another
    // tag leaves the graph untouched.
    clear();

    int numFilters = 0;
    for (auto* e : xml.getChildIterator())
    {
        if (! e->getTagName().equalsIgnoreCase (filterAttrName))
            continue;

        // Every FILTER element counts, including ones that fail to build, so the 257th stops
        // reading.
        if (++numFilters > maxFiltersToRead)
        {
            juce::Logger::writeToLog ("Error: saved graph holds too many nodes, reading stops at " + juce::String (maxFiltersToRead));
            break;
        }

        if (auto node = createNodeFromXml (*e, shouldRestoreNode))
        {
            const auto id = node->nodeID;
            listeners.call ([id] (Listener& l) { l.nodeAdded (id); });
        }
    }

    for (const auto& c : connections)
    {
        // Connections are added only once all nodes exist; those naming missing nodes or channels
        // are left to the graph and to the removal of illegal connections below.
        graph.addConnection (c, UpdateKind::sync);
        listeners.call ([&c] (Listener& l) { l.connectionAdded (c); });
    }

    graph.removeIllegalConnections (UpdateKind::sync);
}

ProcessorGraph::Node::Ptr ProcessorGraph::createNodeFromXml (const juce::XmlElement& filter, const NodeFilter& shouldRestoreNode)
{
    // Property elements are gathered once here and reused after the node is added, capped at
    // maxPropertiesPerFilter.
    std::vector<const juce::XmlElement*> properties;
    for (auto* e : filter.getChildIterator())
    {
        if (! e->getTagName().equalsIgnoreCase (propertyAttrName))
            continue;

        if ((int) properties.size() >= maxPropertiesPerFilter)
        {
            juce::Logger::writeToLog ("Error: saved node holds too many properties, reading stops at " + juce::String (maxPropertiesPerFilter));
            break;
        }
        properties.push_back (e);
    }

    if (properties.empty())
        return nullptr;

    std::optional<int> uid, moduleId;
    // Of repeated "uid" or "factoryId" properties the last one wins; a missing value attribute
    // reads as 0.
    for (auto* p : properties)
    {
        const auto name = p->getStringAttribute (nameTag);
        if (name == nodeId)
            uid = p->getIntAttribute (valueTag, 0);
        else if (name == factoryId)
            moduleId = p->getIntAttribute (valueTag, 0);
    }

    if (! uid.has_value() || ! moduleId.has_value())
        return nullptr;

    // Id 0 means "no node" to the framework, which would quietly hand out a fresh id instead.
    if (*uid <= 0)
    {
        juce::Logger::writeToLog ("Error: saved node has the invalid id " + juce::String (*uid));
        return nullptr;
    }

    const NodeID id ((juce::uint32) *uid);
    // A saved id already in the graph is skipped, so of two FILTER elements with one id only the
    // first is built.
    if (graph.getNodeForId (id) != nullptr)
        return nullptr;

    // The filter is consulted before the factory, so refused nodes never build a module.
    if (shouldRestoreNode && ! shouldRestoreNode (id))
        return nullptr;

    auto processor = factory.createProcessor (*moduleId);
    if (processor == nullptr)
        return nullptr;

    // The layout starts from the module's own and is adjusted input side first, then output side.
    auto layout = processor->getBusesLayout();
    if (const auto* layoutXml = findChildIgnoringCase (filter, layoutAttrName))
    {
        readBusLayoutFromXml (layout, *processor, *layoutXml, true);
        readBusLayoutFromXml (layout, *processor, *layoutXml, false);
    }

    // The framework indexes the layout by the module's bus counts; a reader stopped by a refused
    // bus can leave the two apart.
    if (layout.inputBuses.size() == processor->getBusCount (true) && layout.outputBuses.size() == processor->getBusCount (false))
        processor->setBusesLayout (layout);

    if (const auto* stateXml = findChildIgnoringCase (filter, stateAttrName))
    {
        // The framework's own decoder would allocate whatever byte count a damaged text claims.
        juce::MemoryBlock state;
        if (ta::ByteBlockText::decode (stateXml->getAllSubText().trim(), state))
            processor->setStateInformation (state.getData(), (int) state.getSize());
        else
            juce::Logger::writeToLog ("Error: saved state of node " + juce::String (*uid) + " cannot be decoded, the module keeps its defaults");
    }

    // The node keeps its saved id, which the saved connections refer to.
    auto node = graph.addNode (std::move (processor), id, UpdateKind::sync);
    if (node == nullptr)
        return nullptr;

    for (auto* p : properties)
    {
        const auto name = p->getStringAttribute (nameTag);
        if (name.isEmpty())
            continue; // not a valid property name

        // All saved properties, the "uid" one included, become node properties, with types read by
        // readPropertyValue.
        node->properties.set (name, readPropertyValue (*p));
    }

    for (int t = 0; t < ModuleWindow::NumTypes; ++t)
    {
        const auto type = (ModuleWindow::Type) t;
        const auto openProp = ModuleWindow::getOpenProp (type);
        if (! filter.hasAttribute (openProp))
            continue;

        // Window attributes are stored as ints and override any PROPERTY element of the same name.
        for (const auto& name : { ModuleWindow::getLastXProp (type), ModuleWindow::getLastYProp (type), openProp })
            node->properties.set (name, filter.getIntAttribute (name, 0));

        // The window is opened only for a nonzero saved open flag and only when a window opener
        // has been set.
        if ((int) node->properties[openProp] != 0 && moduleWindowOpener)
            if (auto* window = moduleWindowOpener (node, type))
                window->toFront (true);
    }

    return node;
}
} // namespace Wrenfield
