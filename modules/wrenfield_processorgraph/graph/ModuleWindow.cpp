/*
 * Hosts one editor for a graph node in a floating window of a chosen type (the module's own
 * editor, a generic one, a program list or a parameter debug log). It keeps each type's last
 * position and open flag in the node's properties. Closing the window removes it from the shared
 * owning list, which deletes it. A decorator constrainer applies the editor's own size limits to
 * the editor area inside the window frame. The debug editor gathers parameter events under a lock
 * and moves them into its visible log on the message thread.
 */
namespace Wrenfield
{
// When the node or its processor is null, the title falls back to "Module" and no editor is
// installed.
ModuleWindow::ModuleWindow (juce::AudioProcessorGraph::Node::Ptr n, Type t, juce::OwnedArray<ModuleWindow>& list)
    : juce::DocumentWindow (n != nullptr && n->getProcessor() != nullptr ? n->getProcessor()->getName() : juce::String ("Module"),
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      activeWindowList (list),
      node (std::move (n)),
      type (t)
{
    // This default size stays only when no editor is set; setContentOwned with resize-to-fit then
    // sizes the window to the editor.
    setSize (400, 300);

    if (node != nullptr && node->getProcessor() != nullptr)
        if (auto editor = createProcessorEditor (*node->getProcessor(), type))
        {
            const auto resizable = editor->isResizable();
            setContentOwned (editor.release(), true);
            setResizable (resizable, false);
        }

    // Without this, resizing would ignore the editor's own limits; see DecoratorConstrainer.
    setConstrainer (&constrainer);

    if (node != nullptr)
    {
        // Position keys carry the type name, so each window type of a node remembers its own spot.
        // With none stored, each axis gets a random 0 to 499.
        const auto x = node->properties.getWithDefault (getLastXProp (type), juce::Random::getSystemRandom().nextInt (500));
        const auto y = node->properties.getWithDefault (getLastYProp (type), juce::Random::getSystemRandom().nextInt (500));
        setTopLeftPosition ((int) x, (int) y);
        // Stays true until closeButtonPressed sets it false.
        node->properties.set (getOpenProp (type), true);
    }

    setVisible (true);
}

ModuleWindow::~ModuleWindow()
{
    // The processor is told before the content is cleared, so it stops referring to an editor that
    // is about to be destroyed.
    if (node != nullptr && node->getProcessor() != nullptr)
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent()))
            node->getProcessor()->editorBeingDeleted (editor);
    clearContentComponent();
}

void ModuleWindow::moved()
{
    if (node != nullptr)
    {
        node->properties.set (getLastXProp (type), getX());
        node->properties.set (getLastYProp (type), getY());
    }
}

void ModuleWindow::closeButtonPressed()
{
    if (node != nullptr)
        node->properties.set (getOpenProp (type), false);
    // removeObject deletes this window, so nothing may touch members after this line.
    activeWindowList.removeObject (this);
}

juce::String ModuleWindow::getTypeName (Type t)
{
    switch (t)
    {
        case Normal: return "Normal";
        case Generic: return "Generic";
        case Programs: return "Programs";
        case Debug: return "Debug";
        case NumTypes:
        // NumTypes and unknown values give an empty name, so the property keys shrink to bare
        // prefixes such as "uiopen_".
        default: return {};
    }
}

// e.g. Debug gives "uiopen_Debug", "uiLastX_Debug" and "uiLastY_Debug".
juce::String ModuleWindow::getOpenProp (Type t) { return "uiopen_" + getTypeName (t); }
juce::String ModuleWindow::getLastXProp (Type t) { return "uiLastX_" + getTypeName (t); }
juce::String ModuleWindow::getLastYProp (Type t) { return "uiLastY_" + getTypeName (t); }

std::unique_ptr<juce::AudioProcessorEditor> ModuleWindow::createProcessorEditor (juce::AudioProcessor& processor, Type t)
{
    // Normal falls back to Generic when the processor has no editor or createEditorIfNeeded
    // returns null.
    if (t == Normal)
    {
        if (processor.hasEditor())
            if (auto* editor = processor.createEditorIfNeeded())
                return std::unique_ptr<juce::AudioProcessorEditor> (editor);
        t = Generic;
    }

    switch (t)
    {
        case Generic:
        {
            auto editor = std::make_unique<juce::GenericAudioProcessorEditor> (processor);
            // The window's width may range 200 to 1000 and its height 300 to 10000.
            editor->setResizeLimits (200, 300, 1000, 10000);
            return editor;
        }
        case Programs: return std::make_unique<ProgramAudioProcessorEditor> (processor);
        case Debug: return std::make_unique<ModuleDebugWindow> (processor);
        case Normal:
        case NumTypes:
        default: return nullptr;
    }
}

//==============================================================================
juce::ComponentBoundsConstrainer* ModuleWindow::DecoratorConstrainer::getWrappedConstrainer() const
{
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (window.getContentComponent()))
        return editor->getConstrainer();
    return nullptr;
}

void ModuleWindow::DecoratorConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                                     const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                                     bool isStretchingBottom, bool isStretchingRight)
{
    auto* wrapped = getWrappedConstrainer();
    // With no editor constrainer, this object's own limits apply to the whole window.
    if (wrapped == nullptr)
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft, isStretchingBottom,
                                                       isStretchingRight);
        return;
    }

    // Worked case: a 30-pixel title border and a 400x330 window give a 400x300 editor area. The
    // editor's constrainer adjusts that area, then the border is added back.
    const auto border = getAdditionalBorder();
    auto inner = border.subtractedFrom (bounds);
    wrapped->checkBounds (inner, border.subtractedFrom (previousBounds), limits, isStretchingTop, isStretchingLeft, isStretchingBottom,
                          isStretchingRight);
    bounds = border.addedTo (inner);
}

juce::BorderSize<int> ModuleWindow::DecoratorConstrainer::getAdditionalBorder() const
{
    // Adds the native frame only when the peer reports one.
    auto border = window.getContentComponentBorder();
    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            border = border.addedTo (*frame);
    return border;
}

//==============================================================================
ModuleWindow::ProgramAudioProcessorEditor::ProgramAudioProcessorEditor (juce::AudioProcessor& p)
    : juce::AudioProcessorEditor (p), model (*this, p)
{
    setOpaque (true);
    addAndMakeVisible (list);
    list.updateContent();
    // Zero programs still reserve one row. E.g. row height 22 and 5 programs give a height of 110,
    // clamped to maxHeight.
    const auto rows = juce::jmax (1, p.getNumPrograms());
    setSize (400, juce::jlimit (list.getRowHeight(), maxHeight, list.getRowHeight() * rows));
}

void ModuleWindow::ProgramAudioProcessorEditor::Model::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto textColour = owner.findColour (juce::ListBox::textColourId);
    if (selected)
        g.fillAll (owner.findColour (juce::ListBox::backgroundColourId).interpolatedWith (textColour, 0.5f));
    g.setColour (textColour);
    g.drawText (processor.getProgramName (row), 2, 2, width - 4, height - 4, juce::Justification::centredLeft, true);
}

void ModuleWindow::ProgramAudioProcessorEditor::Model::selectedRowsChanged (int row)
{
    // A cleared selection reports -1, which must not change the program.
    if (row >= 0)
        processor.setCurrentProgram (row);
}

//==============================================================================
ModuleDebugWindow::ModuleDebugWindow (juce::AudioProcessor& processor) : juce::AudioProcessorEditor (processor), audioProc (processor)
{
    setSize (500, 200);
    addAndMakeVisible (list);
    // The destructor removes the listener from this same parameter list.
    for (auto* parameter : audioProc.getParameters())
        parameter->addListener (this);
    log.add ("Parameter debug log started");
}

ModuleDebugWindow::~ModuleDebugWindow()
{
    // Cancels any queued update first, so no handleAsyncUpdate runs on a half-destroyed editor.
    cancelPendingUpdate();
    for (auto* parameter : audioProc.getParameters())
        parameter->removeListener (this);
}

void ModuleDebugWindow::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // The list may ask for rows outside the log while it is being trimmed or refilled.
    if (! juce::isPositiveAndBelow (row, log.size()))
        return;
    g.setColour (getLookAndFeel().findColour (juce::TextEditor::textColourId));
    g.drawText (log[row], 0, 0, width, height, juce::Justification::centredLeft, true);
}

void ModuleDebugWindow::parameterValueChanged (int parameterIndex, float newValue)
{
    const auto& parameters = audioProc.getParameters();
    // Skips indices outside the processor's parameter list.
    if (! juce::isPositiveAndBelow (parameterIndex, parameters.size()))
        return;
    auto* parameter = parameters[parameterIndex];
    appendToLog ("parameter change", *parameter,
                 parameter->getCurrentValueAsText().quoted() + " (" + juce::String (newValue, 4) + ")");
}

void ModuleDebugWindow::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    const auto& parameters = audioProc.getParameters();
    if (! juce::isPositiveAndBelow (parameterIndex, parameters.size()))
        return;
    appendToLog ("gesture", *parameters[parameterIndex], gestureIsStarting ? "start" : "end");
}

void ModuleDebugWindow::appendToLog (const juce::String& action, const juce::AudioProcessorParameter& parameter, const juce::String& value)
{
    // e.g. gesture "Gain" [3]: start
    const auto line = action + " " + parameter.getName (30).quoted() + " [" + juce::String (parameter.getParameterIndex()) + "]: " + value;
    {
        // Parameter callbacks may come from any thread, so only the pending list is touched here
        // under the lock. The visible log is changed only in handleAsyncUpdate.
        const juce::ScopedLock sl (pendingLogLock);
        pendingLogEntries.add (line);
    }
    triggerAsyncUpdate();
}

void ModuleDebugWindow::handleAsyncUpdate()
{
    // Trims before appending: once over maxLines, the oldest lines go so that trimmedLines remain.
    // The new batch can push the log above maxLines again until the next update.
    if (log.size() > maxLines)
        log.removeRange (0, log.size() - trimmedLines);
    {
        const juce::ScopedLock sl (pendingLogLock);
        log.addArray (pendingLogEntries);
        pendingLogEntries.clear();
    }
    list.updateContent();
    // Keeps the newest entry in view.
    list.scrollToEnsureRowIsOnscreen (log.size() - 1);
}
} // namespace Wrenfield
