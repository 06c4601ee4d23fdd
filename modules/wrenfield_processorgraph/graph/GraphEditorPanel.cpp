/*
 * Edits a processor graph visually: one box per node, with input pins on top and output pins
 * below, and curved wires between pins. The panel listens to the graph and rebuilds boxes and
 * wires in updateComponents. Boxes keep their centres in the graph as fractions of the panel size.
 * A drag from a pin or a wire creates a dragging connector, owned apart from the wires list, which
 * snaps to compatible pins and is added to the graph on release. The panel also owns the module
 * windows it opens, whether the graph or a box menu asks for them.
 */
namespace Wrenfield
{
GraphEditorPanel::GraphEditorPanel (ProcessorGraph& g) : graph (g)
{
    graph.addListener (this);
    graph.graph.addChangeListener (this);
    setOpaque (true);
    // The graph opens module windows through this closure. It returns null when module windows are
    // disabled in the GUI config, or when getOrCreateWindowFor makes none.
    graph.moduleWindowOpener = [this] (juce::AudioProcessorGraph::Node::Ptr node, ModuleWindow::Type type) -> ModuleWindow*
    {
        return graph.getGuiConfig().moduleWindowsEnabled ? getOrCreateWindowFor (node, type) : nullptr;
    };
}

GraphEditorPanel::~GraphEditorPanel()
{
    // Cleared first, so the graph can no longer call into this panel through a closure that
    // captures this.
    graph.moduleWindowOpener = nullptr;
    graph.graph.removeChangeListener (this);
    graph.removeListener (this);
    draggingConnector = nullptr;
    activeModuleWindows.clear();
    menu = nullptr;
    connectors.clear();
    nodes.clear();
}

void GraphEditorPanel::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void GraphEditorPanel::mouseDown (const juce::MouseEvent& e)
{
    // A popup-menu click on empty panel space opens the module menu, but only if the graph menu is
    // enabled.
    if (e.mods.isPopupMenu() && graph.getGuiConfig().graphMenuEnabled)
        showPopupMenu (e.position.toInt());
}

void GraphEditorPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Windows whose node has left the graph are closed. The loop walks backwards so that removals
    // don't shift indices not yet visited.
    updateComponents();

    for (int i = activeModuleWindows.size(); --i >= 0;)
        if (graph.graph.getNodeForId (activeModuleWindows.getUnchecked (i)->node->nodeID) == nullptr)
            activeModuleWindows.remove (i);
}

void GraphEditorPanel::updateComponents()
{
    // Boxes for removed nodes, and wires whose connection is gone, are deleted before anything is
    // refreshed, so no update looks up a vanished node.
    for (int i = nodes.size(); --i >= 0;)
        if (graph.graph.getNodeForId (nodes.getUnchecked (i)->pluginID) == nullptr)
            nodes.remove (i);

    for (int i = connectors.size(); --i >= 0;)
        if (! graph.graph.isConnected (connectors.getUnchecked (i)->connection))
            connectors.remove (i);

    for (auto* box : nodes)
        box->update();
    for (auto* wire : connectors)
        wire->update();

    // New boxes are made before new wires, because a wire finds its end points through
    // getComponentForPlugin and the box's pins.
    for (auto* node : graph.graph.getNodes())
    {
        if (getComponentForPlugin (node->nodeID) == nullptr)
        {
            auto* box = nodes.add (new PluginComponent (*this, node->nodeID));
            addAndMakeVisible (box);
            box->update();
        }
    }

    for (const auto& c : graph.graph.getConnections())
    {
        if (auto* existing = getComponentForConnection (c))
        {
            existing->update();
            continue;
        }
        // setInput and setOutput each call update, which places the wire on the pins of boxes that
        // already exist.
        auto* wire = connectors.add (new ConnectorComponent (*this));
        addAndMakeVisible (wire);
        wire->setInput (c.source);
        wire->setOutput (c.destination);
    }
}

void GraphEditorPanel::addPluginsToMenu (juce::PopupMenu& m) const
{
    // Item ids start at 1 because 0 means the menu was dismissed; handleModuleMenuResult subtracts
    // 1 to get the factory index.
    int id = 1;
    for (const auto& name : graph.getFactory().getNames())
        m.addItem (id++, name, true, false);
}

void GraphEditorPanel::showPopupMenu (juce::Point<int> position)
{
    // Only one menu at a time: any open menu is dismissed before a new one replaces it.
    if (menu != nullptr)
        juce::PopupMenu::dismissAllActiveMenus();
    menu = std::make_unique<juce::PopupMenu>();

    // The module menu is shown only when the panel sits inside a GraphEditor; in a GraphWindow, a
    // right-click does nothing.
    if (findParentComponentOfClass<GraphEditor>() == nullptr)
        return;

    addPluginsToMenu (*menu);
    // The callback holds a SafePointer, so a result that arrives after the panel has been deleted
    // is ignored.
    menu->showMenuAsync ({}, juce::ModalCallbackFunction::create ([safe = juce::Component::SafePointer<GraphEditorPanel> (this), position] (int r)
                                                                  {
                                                                      if (auto* panel = safe.getComponent())
                                                                          panel->handleModuleMenuResult (r, position);
                                                                  }));
}

void GraphEditorPanel::handleModuleMenuResult (int result, juce::Point<int> position)
{
    if (findParentComponentOfClass<GraphEditor>() == nullptr || result < 1)
        return;
    // The position is passed as fractions of the panel: a click at (300, 100) in a 600 by 400
    // panel gives (0.5, 0.25). jmax keeps a zero-sized panel from dividing by zero.
    graph.createModule (result - 1, position.x / (double) juce::jmax (1, getWidth()), position.y / (double) juce::jmax (1, getHeight()));
}

bool GraphEditorPanel::closeAnyOpenModuleWindows()
{
    // Reports whether any window was open, then deletes them all.
    const auto any = ! activeModuleWindows.isEmpty();
    activeModuleWindows.clear();
    return any;
}

ModuleWindow* GraphEditorPanel::getOrCreateWindowFor (const juce::AudioProcessorGraph::Node::Ptr& node, ModuleWindow::Type type)
{
    if (node == nullptr)
        return nullptr;

    // An existing window for the same node and type is returned, so a repeated request never opens
    // a second one.
    for (auto* w : activeModuleWindows)
        if (w->node.get() == node.get() && w->type == type)
            return w;

    auto* processor = node->getProcessor();
    // A node with no processor, or a processor without an editor, gets no window of any type.
    if (processor == nullptr || ! processor->hasEditor())
        return nullptr;

    return activeModuleWindows.add (new ModuleWindow (node, type, activeModuleWindows));
}

GraphEditorPanel::PluginComponent* GraphEditorPanel::getComponentForPlugin (NodeID id) const
{
    for (auto* box : nodes)
        if (box->pluginID == id)
            return box;
    return nullptr;
}

GraphEditorPanel::ConnectorComponent* GraphEditorPanel::getComponentForConnection (const Connection& c) const
{
    for (auto* wire : connectors)
        if (wire->connection == c)
            return wire;
    return nullptr;
}

GraphEditorPanel::PinComponent* GraphEditorPanel::findPinAt (juce::Point<float> position) const
{
    // Each box whose bounds contain the point is asked for its child there; a hit on a child that
    // is not a pin doesn't count, and where boxes overlap the first in list order wins.
    for (auto* box : nodes)
        if (box->getBounds().toFloat().contains (position))
            if (auto* pin = dynamic_cast<PinComponent*> (box->getComponentAt (position.toInt() - box->getPosition())))
                return pin;
    return nullptr;
}

void GraphEditorPanel::beginConnectorDrag (NodeAndChannel source, NodeAndChannel dest, const juce::MouseEvent& e)
{
    // When the drag starts on an existing wire, that wire is taken out of connectors without being
    // deleted and becomes the dragging connector, so updateComponents, which deletes wires not in
    // the graph, cannot delete it mid-drag.
    auto* wire = dynamic_cast<ConnectorComponent*> (e.originalComponent);
    if (wire != nullptr && connectors.contains (wire))
    {
        connectors.removeObject (wire, false);
        draggingConnector.reset (wire);
    }
    else
    {
        // A drag that starts from a pin gets a fresh connector.
        draggingConnector = std::make_unique<ConnectorComponent> (*this);
    }

    draggingConnector->setInput (source);
    draggingConnector->setOutput (dest);
    addAndMakeVisible (draggingConnector.get());
    draggingConnector->toFront (false);
    // Puts the loose end at the mouse straight away.
    dragConnector (e);
}

void GraphEditorPanel::dragConnector (const juce::MouseEvent& e)
{
    if (draggingConnector == nullptr)
        return;

    draggingConnector->setTooltip ({});
    auto position = e.getEventRelativeTo (this).position;

    if (auto* pin = findPinAt (position))
    {
        // The pin under the mouse fills the open end only if it is the opposite kind: an output
        // for a missing source, an input for a missing destination.
        auto c = draggingConnector->connection;
        if (c.source.nodeID == NodeID() && ! pin->isInput)
            c.source = pin->pin;
        else if (c.destination.nodeID == NodeID() && pin->isInput)
            c.destination = pin->pin;

        // When the graph would accept the completed connection, the loose end snaps to the pin's
        // centre and the wire shows that pin's tooltip.
        if (graph.graph.canConnect (c))
        {
            position = getLocalPoint (pin->getParentComponent(), pin->getBounds().getCentre()).toFloat();
            draggingConnector->setTooltip (pin->getTooltip());
        }
    }

    // The open end is the one still without a node, so a missing source means the input end
    // follows the mouse.
    if (draggingConnector->connection.source.nodeID == NodeID())
        draggingConnector->dragStart (position);
    else
        draggingConnector->dragEnd (position);
}

void GraphEditorPanel::endDraggingConnector (const juce::MouseEvent& e)
{
    if (draggingConnector == nullptr)
        return;

    draggingConnector->setTooltip ({});
    auto c = draggingConnector->connection;
    // The dragging wire is deleted either way. Only a drop that completes a connection adds it to
    // the graph, so an existing wire dragged off into empty space stays removed.
    draggingConnector = nullptr;

    if (auto* pin = findPinAt (e.getEventRelativeTo (this).position))
    {
        if (c.source.nodeID == NodeID())
        {
            // Dropping on a pin of the same kind as the fixed end adds nothing.
            if (pin->isInput)
                return;
            c.source = pin->pin;
        }
        else
        {
            if (! pin->isInput)
                return;
            c.destination = pin->pin;
        }
        graph.addConnection (c);
    }
}

//==============================================================================
GraphEditorPanel::PluginComponent::PluginComponent (GraphEditorPanel& p, NodeID id) : panel (p), graph (p.graph), pluginID (id)
{
    shadow.setShadowProperties (juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 3, { 0, 1 }));
    setComponentEffect (&shadow);

    // Starts listening to the node's bypass parameter, if its processor has one.
    listenToBypassOf (graph.graph.getNodeForId (pluginID));
    setSize (150, 60);
}

GraphEditorPanel::PluginComponent::~PluginComponent()
{
    // Drops any queued asynchronous update and detaches the bypass listener before the box is
    // destroyed.
    cancelPendingUpdate();
    listenToBypassOf (nullptr);
}

void GraphEditorPanel::PluginComponent::listenToBypassOf (juce::AudioProcessorGraph::Node::Ptr newNode)
{
    // For the same node there is nothing to change, so the listener is never added twice.
    if (newNode == listenedNode)
        return;

    // Detaches from the old parameter while listenedNode still holds the processor that owns it.
    if (bypassParameter != nullptr)
        bypassParameter->removeListener (this);
    bypassParameter = nullptr;

    // The old node, and with it its processor, may be freed here.
    listenedNode = std::move (newNode);

    if (listenedNode != nullptr)
        if (auto* processor = listenedNode->getProcessor())
            if ((bypassParameter = processor->getBypassParameter()) != nullptr)
                bypassParameter->addListener (this);
}

juce::AudioProcessor* GraphEditorPanel::PluginComponent::getProcessor() const
{
    if (auto node = graph.graph.getNodeForId (pluginID))
        return node->getProcessor();
    return nullptr;
}

bool GraphEditorPanel::PluginComponent::isNodeBypassed() const
{
    // A processor's bypass parameter takes precedence over the node flag, and any nonzero value
    // counts as bypassed.
    if (auto* processor = getProcessor())
        if (auto* bypass = processor->getBypassParameter())
            return ! juce::approximatelyEqual (bypass->getValue(), 0.0f);
    if (auto node = graph.graph.getNodeForId (pluginID))
        return node->isBypassed();
    return false;
}

void GraphEditorPanel::PluginComponent::update()
{
    const auto node = graph.graph.getNodeForId (pluginID);
    // Rebinds the bypass listener to whatever node now has this id, or to nothing if it was
    // removed.
    listenToBypassOf (node);
    if (node == nullptr || node->getProcessor() == nullptr)
        return;
    auto& processor = *node->getProcessor();

    // MIDI adds one pin on its side: a stereo synth with MIDI in has numIns 3 and numOuts 2.
    numIns = processor.getTotalNumInputChannels() + (processor.acceptsMidi() ? 1 : 0);
    numOuts = processor.getTotalNumOutputChannels() + (processor.producesMidi() ? 1 : 0);

    const auto nameWidth = font.getStringWidth (processor.getName());
    // The width is the largest of minWidth, 20 pixels per pin slot plus one, and the capped name
    // width plus 16; with 3 inputs, the middle term is (3 + 1) × 20 = 80.
    const auto w = juce::jmax (minWidth, (juce::jmax (numIns, numOuts) + 1) * 20, 16 + juce::jmin (nameWidth, maxNameWidth));
    // A name wider than maxNameWidth gets the taller box, so drawFittedText can use its two lines.
    const auto h = nameWidth > maxNameWidth ? tallHeight : height;
    setSize (w, h);
    setName (processor.getName());

    const auto position = graph.getNodePosition (pluginID);
    // The graph stores the node's centre as fractions of the parent's size; (0.5, 0.5) centres the
    // box.
    setCentreRelative ((float) position.x, (float) position.y);

    // Pins are rebuilt only when a count changes. The list order is audio inputs, the MIDI input,
    // audio outputs, then the MIDI output; resized() then places them.
    if (numIns != numInputs || numOuts != numOutputs)
    {
        numInputs = numIns;
        numOutputs = numOuts;
        pins.clear();

        for (int i = 0; i < processor.getTotalNumInputChannels(); ++i)
            addAndMakeVisible (pins.add (new PinComponent (panel, { pluginID, i }, true)));
        if (processor.acceptsMidi())
            addAndMakeVisible (pins.add (new PinComponent (panel, { pluginID, juce::AudioProcessorGraph::midiChannelIndex }, true)));
        for (int i = 0; i < processor.getTotalNumOutputChannels(); ++i)
            addAndMakeVisible (pins.add (new PinComponent (panel, { pluginID, i }, false)));
        if (processor.producesMidi())
            addAndMakeVisible (pins.add (new PinComponent (panel, { pluginID, juce::AudioProcessorGraph::midiChannelIndex }, false)));

        resized();
    }
}

void GraphEditorPanel::PluginComponent::resized()
{
    auto* processor = getProcessor();
    if (processor == nullptr)
        return;

    for (auto* pin : pins)
    {
        const auto isInput = pin->isInput;
        int busIdx = 0;
        // Fills busIdx with the bus that holds this channel; the returned offset is not needed
        // here.
        processor->getOffsetInBusBufferForAbsoluteChannelIndex (isInput, pin->pin.channelIndex, busIdx);

        const auto total = isInput ? numIns : numOuts;
        // The MIDI pin takes the last slot on its side.
        const auto index = pin->isMidi() ? total - 1 : pin->pin.channelIndex;
        // Each extra bus adds half a slot of gap. With two one-channel input buses, spaces = 2 +
        // 0.5 = 2.5, so channel 0 sits at 1/3.5 of the width and channel 1 at (1 + 1 + 0.5)/3.5,
        // each centred by subtracting pinSize / 2.
        const auto spaces = (float) total + 0.5f * (float) juce::jmax (0, processor->getBusCount (isInput) - 1);
        const auto x = proportionOfWidth ((1.0f + (float) index + 0.5f * (float) busIdx) / (spaces + 1.0f)) - pinSize / 2;
        // Inputs sit on the top edge and outputs on the bottom edge.
        pin->setBounds (x, isInput ? 0 : getHeight() - pinSize, pinSize, pinSize);
    }
}

void GraphEditorPanel::PluginComponent::paint (juce::Graphics& g)
{
    // The body leaves a pin row free above and below, and 4 pixels at each side.
    const auto area = getLocalBounds().reduced (4, pinSize);
    auto colour = findColour (juce::TextEditor::backgroundColourId);
    // A bypassed node is drawn lighter.
    if (isNodeBypassed())
        colour = colour.brighter (0.4f);
    g.setColour (colour);
    g.fillRect (area);

    g.setColour (findColour (juce::TextEditor::textColourId));
    g.setFont (font);
    g.drawFittedText (getName(), area, juce::Justification::centred, 2);
}

bool GraphEditorPanel::PluginComponent::hitTest (int x, int y)
{
    for (auto* pin : pins)
        if (pin->getBounds().contains (x, y))
            return true;
    // Besides pins, only the body counts: x from 3 to width - 6, and y between the two pin rows.
    // Clicks in the gaps between pins therefore pass to the panel.
    return x >= 3 && x < getWidth() - 6 && y >= pinSize && y < getHeight() - pinSize;
}

void GraphEditorPanel::PluginComponent::mouseDown (const juce::MouseEvent& e)
{
    // Remembers the box's top-left in screen coordinates; mouseDrag adds the mouse offset to it.
    dragStartPos = localPointToGlobal (juce::Point<int>());
    dragged = false;
    toFront (true);
    if (e.mods.isPopupMenu() && graph.getGuiConfig().moduleMenuEnabled)
        showPopupMenu();
}

void GraphEditorPanel::PluginComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || getParentComponent() == nullptr)
        return;

    auto position = getParentComponent()->getLocalPoint (nullptr, dragStartPos + e.getOffsetFromDragStart());
    // The centre, not the top-left, is stored, to match setCentreRelative in update. A centre of
    // (300, 100) in a 600 by 400 parent becomes (0.5, 0.25).
    position += juce::Point<int> (getWidth() / 2, getHeight() / 2);
    const auto* parent = getParentComponent();
    graph.setNodePosition (pluginID, { position.x / (double) juce::jmax (1, parent->getWidth()), position.y / (double) juce::jmax (1, parent->getHeight()) });
    dragged = true;
    // Updating straight away moves this box and its wires while the drag goes on.
    panel.updateComponents();
}

void GraphEditorPanel::PluginComponent::mouseUp (const juce::MouseEvent& e)
{
    if (dragged || e.mouseWasDraggedSinceMouseDown())
    {
        // After a drag, a change message lets the graph's change listeners, this panel among them,
        // refresh once the move is over. A press that moved never counts as a double-click.
        graph.graph.sendChangeMessage();
        return;
    }

    // A double-click opens or raises the node's plugin editor window, if module windows are
    // enabled.
    if (e.getNumberOfClicks() >= 2 && graph.getGuiConfig().moduleWindowsEnabled)
        if (auto* w = panel.getOrCreateWindowFor (graph.graph.getNodeForId (pluginID), ModuleWindow::Normal))
            w->toFront (true);
}

juce::PopupMenu GraphEditorPanel::PluginComponent::createNodeMenu() const
{
    juce::PopupMenu m;
    m.addItem (deleteItem, "Delete this filter");
    m.addItem (disconnectItem, "Disconnect all pins");
    m.addItem (toggleBypassItem, "Toggle Bypass");
    m.addSeparator();
    // Show GUI appears only for processors that have an editor.
    if (auto* processor = getProcessor(); processor != nullptr && processor->hasEditor())
        m.addItem (showGuiItem, "Show GUI");
    m.addItem (showProgramsItem, "Show all programs");
    m.addItem (showParametersItem, "Show all parameters");
    m.addItem (showDebugLogItem, "Show debug log");
    m.addSeparator();
    m.addItem (testStateItem, "Test state save/load");
    m.addSeparator();
    m.addItem (saveStateItem, "Save plugin state");
    m.addItem (loadStateItem, "Load plugin state");
    return m;
}

void GraphEditorPanel::PluginComponent::showPopupMenu()
{
    if (menu != nullptr)
        juce::PopupMenu::dismissAllActiveMenus();
    menu = std::make_unique<juce::PopupMenu> (createNodeMenu());
    // A choice that arrives after the box has been deleted is ignored through the SafePointer.
    menu->showMenuAsync ({}, juce::ModalCallbackFunction::create ([safe = juce::Component::SafePointer<PluginComponent> (this)] (int r)
                                                                  {
                                                                      if (auto* box = safe.getComponent())
                                                                          box->performMenuAction (r);
                                                                  }));
}

void GraphEditorPanel::PluginComponent::chooseStateFile (const juce::String& title, int flags,
                                                         std::function<void (juce::AudioProcessor&, const juce::File&)> useFile)
{
    // The chooser is kept as a member so that it lives until its asynchronous callback runs.
    fileChooser = std::make_unique<juce::FileChooser> (title);
    fileChooser->launchAsync (flags, [safe = juce::Component::SafePointer<PluginComponent> (this), useFile] (const juce::FileChooser& chooser)
                              {
                                  // Nothing when the box went meanwhile or nothing was chosen.
                                  auto* box = safe.getComponent();
                                  const auto file = chooser.getResult();
                                  if (box != nullptr && file != juce::File())
                                      if (auto* p = box->getProcessor())
                                          useFile (*p, file);
                              });
}

void GraphEditorPanel::PluginComponent::performMenuAction (int itemId)
{
    // Each action looks the node up again and does nothing if the node or its processor has gone.
    const auto node = graph.graph.getNodeForId (pluginID);
    if (node == nullptr || node->getProcessor() == nullptr)
        return;
    auto& processor = *node->getProcessor();

    // Opens or raises a module window of the given type; a null result, as for a processor without
    // an editor, is ignored.
    const auto openWindow = [this, &node] (ModuleWindow::Type type)
    {
        if (auto* w = panel.getOrCreateWindowFor (node, type))
            w->toFront (true);
    };

    switch (itemId)
    {
        case deleteItem: graph.removeNode (pluginID); break;
        case disconnectItem: graph.disconnectNode (pluginID); break;
        case toggleBypassItem:
        {
            // The new state is the inverse of what isNodeBypassed reports. It is written to the
            // bypass parameter, if there is one, and to the node flag, so that both agree.
            const auto bypass = ! isNodeBypassed();
            if (auto* parameter = processor.getBypassParameter())
                parameter->setValueNotifyingHost (bypass ? 1.0f : 0.0f);
            node->setBypassed (bypass);
            repaint();
            break;
        }
        case showGuiItem: openWindow (ModuleWindow::Normal); break;
        case showProgramsItem: openWindow (ModuleWindow::Programs); break;
        case showParametersItem: openWindow (ModuleWindow::Generic); break;
        case showDebugLogItem: openWindow (ModuleWindow::Debug); break;
        case testStateItem:
        {
            // Round-trips the processor's own state by saving it and loading it straight back.
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            processor.setStateInformation (state.getData(), (int) state.getSize());
            break;
        }
        case saveStateItem:
            chooseStateFile ("Save plugin state", juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                             [] (juce::AudioProcessor& p, const juce::File& file)
                             {
                                 juce::MemoryBlock state;
                                 p.getStateInformation (state);
                                 // The file holds exactly the bytes from getStateInformation and
                                 // replaces any earlier content.
                                 file.replaceWithData (state.getData(), state.getSize());
                             });
            break;
        case loadStateItem:
            chooseStateFile ("Load plugin state", juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [] (juce::AudioProcessor& p, const juce::File& file)
                             {
                                 juce::MemoryBlock state;
                                 // A file that can't be read leaves the processor state unchanged.
                                 if (file.loadFileAsData (state))
                                     p.setStateInformation (state.getData(), (int) state.getSize());
                             });
            break;
        default: break;
    }
}

//==============================================================================
GraphEditorPanel::PinComponent::PinComponent (GraphEditorPanel& p, NodeAndChannel pinToUse, bool input)
    : panel (p), graph (p.graph), pin (pinToUse), isInput (input)
{
    if (auto node = graph.graph.getNodeForId (pin.nodeID))
    {
        auto* processor = node->getProcessor();
        juce::String tip;
        // MIDI pins are named plainly. Audio pins get their bus name and abbreviated channel type,
        // or Main Input/Output with a 1-based channel number when no bus is found.
        if (pin.isMIDI())
        {
            tip = isInput ? "MIDI Input" : "MIDI Output";
        }
        else if (processor != nullptr)
        {
            busIdx = 0;
            // Converts the absolute channel index to one within its bus and records that bus in
            // busIdx, which paint uses for the hue.
            const auto channel = processor->getOffsetInBusBufferForAbsoluteChannelIndex (isInput, pin.channelIndex, busIdx);
            if (auto* bus = processor->getBus (isInput, busIdx))
                tip = bus->getName() + ": "
                    + juce::AudioChannelSet::getAbbreviatedChannelTypeName (bus->getCurrentLayout().getTypeOfChannel (channel));
            else
                tip = (isInput ? "Main Input: " : "Main Output: ") + juce::String (pin.channelIndex + 1);
        }
        setTooltip (tip);
    }
    setSize (16, 16);
}

void GraphEditorPanel::PinComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    juce::Path p;
    // Draws a dot in the middle with a stem pointing into the box body: down for inputs on the top
    // edge, up for outputs on the bottom edge.
    p.addEllipse (0.25f * w, 0.25f * h, 0.5f * w, 0.5f * h);
    p.addRectangle (0.4f * w, isInput ? 0.5f * h : 0.0f, 0.2f * w, 0.5f * h);
    const auto colour = isMidi() ? juce::Colours::red : juce::Colours::green;
    // Each bus turns the hue a further fifth of the colour wheel, so bus 1 is green rotated by
    // 0.2.
    g.setColour (colour.withRotatedHue ((float) busIdx / 5.0f));
    g.fillPath (p);
}

void GraphEditorPanel::PinComponent::mouseDown (const juce::MouseEvent& e)
{
    // The pin supplies the fixed end. The open end has an empty node id, which dragConnector reads
    // as the end that follows the mouse.
    const NodeAndChannel none { {}, 0 };
    if (isInput)
        panel.beginConnectorDrag (none, pin, e);
    else
        panel.beginConnectorDrag (pin, none, e);
}

//==============================================================================
GraphEditorPanel::ConnectorComponent::ConnectorComponent (GraphEditorPanel& p) : panel (p), graph (p.graph)
{
    // Kept on top, so wires draw over the boxes.
    setAlwaysOnTop (true);
}

void GraphEditorPanel::ConnectorComponent::setInput (NodeAndChannel newSource)
{
    // Only a real change triggers a reposition.
    if (connection.source != newSource)
    {
        connection.source = newSource;
        update();
    }
}

void GraphEditorPanel::ConnectorComponent::setOutput (NodeAndChannel newDest)
{
    if (connection.destination != newDest)
    {
        connection.destination = newDest;
        update();
    }
}

void GraphEditorPanel::ConnectorComponent::dragStart (juce::Point<float> position)
{
    // Moves the input end to the mouse; getPoints keeps this point for as long as the source has
    // no box.
    lastInputPos = position;
    resizeToFit();
}

void GraphEditorPanel::ConnectorComponent::dragEnd (juce::Point<float> position)
{
    lastOutputPos = position;
    resizeToFit();
}

void GraphEditorPanel::ConnectorComponent::update()
{
    juce::Point<float> p1, p2;
    getPoints (p1, p2);
    // Repositions only when an end point has moved since resized() last stored them.
    if (lastInputPos != p1 || lastOutputPos != p2)
        resizeToFit();
}

void GraphEditorPanel::ConnectorComponent::resizeToFit()
{
    juce::Point<float> p1, p2;
    getPoints (p1, p2);
    // The bounds span both ends, grown by 4 pixels each way and rounded outward.
    const auto newBounds = juce::Rectangle<float> (p1, p2).expanded (4.0f).getSmallestIntegerContainer();
    // Unchanged bounds would not call resized() by themselves, so the path is rebuilt explicitly
    // in that case.
    if (newBounds != getBounds())
        setBounds (newBounds);
    else
        resized();
    repaint();
}

void GraphEditorPanel::ConnectorComponent::getPoints (juce::Point<float>& p1, juce::Point<float>& p2) const
{
    // Ends with no box keep their last stored position; this is how the loose end of a drag
    // follows the mouse.
    p1 = lastInputPos;
    p2 = lastOutputPos;

    const auto pinCentre = [this] (NodeAndChannel end, bool wantInputPin, juce::Point<float>& point)
    {
        if (auto* box = panel.getComponentForPlugin (end.nodeID))
        {
            point = {};
            for (auto* pin : box->pins)
                if (pin->isInput == wantInputPin && pin->pin.channelIndex == end.channelIndex)
                {
                    // The pin's centre, converted from the box into panel coordinates.
                    point = panel.getLocalPoint (box, pin->getBounds().getCentre()).toFloat();
                    break;
                }
        }
    };
    pinCentre (connection.source, false, p1);
    pinCentre (connection.destination, true, p2);
}

void GraphEditorPanel::ConnectorComponent::paint (juce::Graphics& g)
{
    const auto midi = connection.source.isMIDI() || connection.destination.isMIDI();
    g.setColour (midi ? juce::Colours::red : juce::Colours::green);
    g.fillPath (linePath);
}

bool GraphEditorPanel::ConnectorComponent::hitTest (int x, int y)
{
    const auto pos = juce::Point<int> (x, y).toFloat();
    // Only points inside the 8-pixel-wide stroke around the curve can hit.
    if (! hitPath.contains (pos))
        return false;
    juce::Point<float> p1, p2;
    getPoints (p1, p2);
    const auto local1 = getLocalPoint (&panel, p1), local2 = getLocalPoint (&panel, p2);
    // Points within 7 pixels of either end fall through to the pin beneath, so a click at a pin
    // starts a new wire instead of grabbing this one.
    return local1.getDistanceFrom (pos) > 7.0f && local2.getDistanceFrom (pos) > 7.0f;
}

void GraphEditorPanel::ConnectorComponent::mouseDrag (const juce::MouseEvent& e)
{
    // Once dragging, every move goes to the panel.
    if (dragging)
    {
        panel.dragConnector (e);
        return;
    }
    if (! e.mouseWasDraggedSinceMouseDown())
        return;

    dragging = true;
    // The connection leaves the graph as soon as the drag begins, and returns only if
    // endDraggingConnector completes one.
    graph.removeConnection (connection);

    juce::Point<float> p1, p2;
    getPoints (p1, p2);
    const auto position = e.getEventRelativeTo (&panel).position;
    const NodeAndChannel none { {}, 0 };
    // The end nearer the mouse comes loose and the far end stays fixed, so grabbing near the
    // source detaches the source.
    if (position.getDistanceFrom (p1) < position.getDistanceFrom (p2))
        panel.beginConnectorDrag (none, connection.destination, e);
    else
        panel.beginConnectorDrag (connection.source, none, e);
}

void GraphEditorPanel::ConnectorComponent::mouseUp (const juce::MouseEvent& e)
{
    // Ends the drag, which deletes this wire, since it is now the dragging connector.
    if (dragging)
        panel.endDraggingConnector (e);
}

void GraphEditorPanel::ConnectorComponent::resized()
{
    juce::Point<float> p1, p2;
    getPoints (p1, p2);
    // Stored so that update() can tell whether the pins have moved.
    lastInputPos = p1;
    lastOutputPos = p2;
    p1 -= getPosition().toFloat();
    p2 -= getPosition().toFloat();

    linePath.clear();
    linePath.startNewSubPath (p1);
    // Both control points sit vertically above or below their own end, a third and two thirds of
    // the way down, so the wire leaves and enters pins vertically.
    linePath.cubicTo (p1.x, p1.y + (p2.y - p1.y) * 0.33f, p2.x, p1.y + (p2.y - p1.y) * 0.66f, p2.x, p2.y);

    juce::PathStrokeType wideStroke (8.0f);
    // The hit path is built from the centre line before that line is replaced by its 2.5-pixel
    // stroke.
    wideStroke.createStrokedPath (hitPath, linePath);

    juce::PathStrokeType stroke (2.5f);
    stroke.createStrokedPath (linePath, linePath);

    const auto arrowW = 5.0f, arrowL = 4.0f;
    juce::Path arrow;
    arrow.addTriangle (-arrowL, arrowW, -arrowL, -arrowW, arrowL, 0.0f);
    // The triangle points along +x; it is turned to follow p1 to p2 and moved to the midpoint. For
    // a wire straight down, halfPi - atan2(0, dy) = halfPi, so the arrow points down.
    arrow.applyTransform (juce::AffineTransform()
                              .rotated (juce::MathConstants<float>::halfPi - (float) std::atan2 (p2.x - p1.x, p2.y - p1.y))
                              .translated ((p1 + p2) * 0.5f));
    linePath.addPath (arrow);
    // Non-zero winding fills the overlapping arrow and stroke as one shape.
    linePath.setUsingNonZeroWinding (true);
}
} // namespace Wrenfield
