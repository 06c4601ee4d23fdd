// Holds the processor's parameter state together with two A/B snapshots, each with its own preset
// name and modified flag, and makes preset loads undoable. getStateInformation writes a "STATE"
// element with the parameters and, for host state, both snapshots and the bar's attributes;
// setStateInformation reads that same shape back and checks it before anything changes. Edits
// arrive as undo manager change broadcasts, which mark the active snapshot modified and update the
// attached bar when there is one. Preset loads run as LoadNewPresetAction, so undo either reloads
// the earlier preset or restores the state captured just before the load. stateLock guards the
// parameter and snapshot trees, and isPresetBeingLoadedId together with ignoreUndoManagerChanges
// keeps the changes a load makes from counting as edits.
const juce::Identifier StateAndPresetManager::presetStateID { "PARAMETERS" };
const juce::Identifier StateAndPresetManager::currentPresetIdID { "PresetID" };
const juce::Identifier StateAndPresetManager::presetNameID { "PresetName" };
const juce::Identifier StateAndPresetManager::presetWasModifiedID { "presetWasModified" };
const juce::Identifier StateAndPresetManager::aSnapshotPresetNameID { "aSnapshotPresetName" };
const juce::Identifier StateAndPresetManager::bSnapshotPresetNameID { "bSnapshotPresetName" };
const juce::Identifier StateAndPresetManager::aSnapshotWasModifiedID { "aSnapshotWasModified" };
const juce::Identifier StateAndPresetManager::bSnapshotWasModifiedID { "bSnapshotWasModified" };

namespace
{
// Tag and attribute names used only inside the serialised XML; stateTagId is the root, and
// setStateInformation rejects a block whose root has any other tag.
const juce::Identifier stateTagId { "STATE" };
const juce::Identifier paramIdId { "id" };
const juce::Identifier paramValueId { "value" };
const juce::Identifier lastUIWidthId { "lastUIWidth" };
const juce::Identifier currentSnapshotIsAId { "currentSnapshotIsA" };
const juce::Identifier aSnapshotTagId { "aSnapshot" };
const juce::Identifier bSnapshotTagId { "bSnapshot" };
// A preset never moves the gate threshold: it belongs to the player's room and guitar.
const juce::String gateThresholdParamId { "Gate-Threshold" };

// start must come from the same hi-res millisecond counter, otherwise the difference means
// nothing.
double millisecondsSince (double start)
{
    return juce::Time::getMillisecondCounterHiRes() - start;
}

void logTiming (const juce::String& what, double start)
{
    juce::Logger::writeToLog (what + juce::String (millisecondsSince (start)) + " ms.");
}
} // namespace

StateAndPresetManager::StateAndPresetManager (juce::AudioProcessor& processorToUse,
                                              juce::AudioProcessorValueTreeState& parametersToUse,
                                              juce::StringArray&,
                                              juce::UndoManager& undoManagerToUse,
                                              juce::ValueTree stateTreeToUse)
    : stateTree (stateTreeToUse),
      processor (processorToUse),
      undoManager (undoManagerToUse),
      parameters (parametersToUse)
{
    // Both snapshots start as copies of the current parameters, so switching before any preset
    // load swaps identical states.
    initSnapshots();
    stateTree.setProperty (isPresetBeingLoadedId, false, nullptr);
    // From here every undo manager change reaches changeListenerCallback, which is how edits get
    // marked as modifications.
    undoManager.addChangeListener (this);
}

StateAndPresetManager::~StateAndPresetManager()
{
    // Stops listening first, so the undo manager cannot call back into an object that is half
    // destroyed.
    undoManager.removeChangeListener (this);

    const juce::ScopedLock sl (sharedResourcesLock);
    allManagers.removeAllInstancesOf (this);
}

bool StateAndPresetManager::loadDefaultPreset()
{
    // The base version loads nothing: it only opens a transaction named loadPresetTransactionName,
    // which changeListenerCallback does not count as an edit, and then reports false.
    undoManager.beginNewTransaction (loadPresetTransactionName);
    return false;
}

bool StateAndPresetManager::loadZeroPreset()
{
    undoManager.beginNewTransaction (loadPresetTransactionName);
    return false;
}

bool StateAndPresetManager::loadStockPreset (const juce::String&)
{
    // The base version knows no stock presets, so every name fails.
    return false;
}

void StateAndPresetManager::saveStateAdditional (std::unique_ptr<juce::XmlElement>&, bool) {}
void StateAndPresetManager::loadStateAdditional (std::unique_ptr<juce::XmlElement>&, bool) {}

juce::String& StateAndPresetManager::activeSnapshotName() noexcept
{
    // Returns a reference, so assigning through it changes A's or B's name, whichever is active at
    // the moment of the call.
    return currentSnapshotIsA.load() ? aSnapshotPresetName : bSnapshotPresetName;
}

bool& StateAndPresetManager::activeSnapshotModified() noexcept
{
    return currentSnapshotIsA.load() ? aSnapshotWasModified : bSnapshotWasModified;
}

//==============================================================================
void StateAndPresetManager::initSnapshots()
{
    const juce::ScopedLock sl (stateLock);
    aSnapshot = parameters.copyState();
    bSnapshot = parameters.copyState();
}

void StateAndPresetManager::initDefaultPreset()
{
    // After the default load, both snapshots take the resulting parameters and the default name,
    // so A and B start identical and unmodified.
    undoManager.beginNewTransaction (loadPresetTransactionName);
    loadDefaultPreset();

    {
        const juce::ScopedLock sl (stateLock);
        aSnapshot = parameters.copyState();
    }
    {
        const juce::ScopedLock sl (stateLock);
        bSnapshot = parameters.copyState();
    }

    aSnapshotPresetName = defaultPresetName;
    bSnapshotPresetName = defaultPresetName;
}

void StateAndPresetManager::copyParametersTo (juce::ValueTree& dest)
{
    const juce::ScopedLock sl (stateLock);
    dest = parameters.copyState();
}

juce::String StateAndPresetManager::getCurrentPresetName() const
{
    return currentSnapshotIsA.load() ? aSnapshotPresetName : bSnapshotPresetName;
}

juce::String StateAndPresetManager::getDisplayPresetName() const
{
    // Appends "*" when the active snapshot is modified, e.g. "Lead" edited shows as "Lead*".
    const auto isA = currentSnapshotIsA.load();
    const auto modified = isA ? aSnapshotWasModified : bSnapshotWasModified;
    return getCurrentPresetName() + (modified ? "*" : "");
}

//==============================================================================
void StateAndPresetManager::getStateInformation (juce::MemoryBlock& dest, bool isHostState)
{
    juce::ValueTree copy;
    {
        const juce::ScopedLock sl (stateLock);
        // The copy is taken under stateLock, so a snapshot switch cannot replace the state halfway
        // through the copy.
        copy = parameters.copyState();
    }

    copy.setProperty (presetNameID, getCurrentPresetName(), nullptr);

    // Preset files leave out the parameters listed in excludedFromSaving. The loop counts down so
    // that removing child i does not shift the children still to be visited.
    if (! isHostState)
    {
        for (int i = copy.getNumChildren(); --i >= 0;)
        {
            const auto child = copy.getChild (i);
            if (child.isValid() && child.hasProperty (paramIdId)
                && excludedFromSaving.contains (child.getProperty (paramIdId).toString()))
                copy.removeChild (i, nullptr);
        }
    }

    // setStateInformation and loadState both expect this root with a "PARAMETERS" child.
    auto xml = std::make_unique<juce::XmlElement> (stateTagId);

    if (auto parametersXml = copy.createXml())
    {
        parametersXml->setTagName (presetStateID);
        xml->addChildElement (parametersXml.release());
    }

    if (isHostState)
    {
        // Deep copies are made under the lock, and serialisation then runs outside it.
        juce::ValueTree a, b;
        {
            const juce::ScopedLock sl (stateLock);
            a = aSnapshot.createCopy();
            b = bSnapshot.createCopy();
        }

        for (auto [tree, tag] : { std::pair { a, aSnapshotTagId }, std::pair { b, bSnapshotTagId } })
        {
            if (auto snapshotXml = tree.createXml())
            {
                snapshotXml->setTagName (tag);
                xml->addChildElement (snapshotXml.release());
            }
        }

        // These attributes are written only for host state; a preset file carries just the
        // parameters and the name property.
        xml->setAttribute (currentPresetIdID, currentPresetId);
        xml->setAttribute (lastUIWidthId, lastUIWidth);
        xml->setAttribute (presetWasModifiedID, presetWasModified ? 1 : 0);
        xml->setAttribute (currentSnapshotIsAId, currentSnapshotIsA.load() ? 1 : 0);
        xml->setAttribute (aSnapshotPresetNameID, aSnapshotPresetName);
        xml->setAttribute (bSnapshotPresetNameID, bSnapshotPresetName);
        xml->setAttribute (aSnapshotWasModifiedID, aSnapshotWasModified ? 1 : 0);
        xml->setAttribute (bSnapshotWasModifiedID, bSnapshotWasModified ? 1 : 0);
    }

    // Products add their own data here before the XML is packed into the binary block.
    saveStateAdditional (xml, isHostState);
    juce::AudioProcessor::copyXmlToBinary (*xml, dest);
}

juce::ValueTree StateAndPresetManager::snapshotFromXml (const juce::XmlElement& element) const
{
    // Stored under its own tag; the live state's type keeps a later replaceState consistent.
    juce::XmlElement copy (element);
    copy.setTagName (parameters.state.getType().toString());
    return juce::ValueTree::fromXml (copy);
}

void StateAndPresetManager::applyParameterValues (const juce::ValueTree& incoming, const juce::StringArray* excluded)
{
    // Walks the live parameters, not the incoming ones: ids missing from the incoming tree keep
    // their current values, and unknown incoming ids are ignored. Values are plain (denormalised),
    // so each is converted to 0..1. For example, 0 on a linear range of -24 to 24 becomes 0.5.
    const auto live = parameters.state;

    for (int i = 0; i < live.getNumChildren(); ++i)
    {
        const auto id = live.getChild (i).getProperty (paramIdId).toString();
        if (id.isEmpty() || (excluded != nullptr && excluded->contains (id)))
            continue;

        const auto stored = incoming.getChildWithProperty (paramIdId, id);
        if (! stored.isValid())
            continue;

        const auto& value = stored.getProperty (paramValueId);
        if (value.isVoid())
            continue;

        auto* parameter = parameters.getParameter (id);
        const auto plain = (float) value;
        if (parameter == nullptr || ! std::isfinite (plain))
            continue;

        const auto normalised = parameter->convertTo0to1 (plain);
        // The begin and end gesture calls let a host record each value as one discrete change.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
}

bool StateAndPresetManager::setStateInformation (const void* data, int sizeInBytes, bool isHostState, juce::String presetName)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    bool applied = false;

    // The label passed here is only for the parser's own messages.
    auto xml = ta::CheckedXml::parseBinary (data, sizeInBytes, isHostState ? "preset manager state" : "preset data");

    // The whole element is checked before anything changes, so a damaged block cannot leave a
    // snapshot switched without its parameters.
    const auto* parametersXml = (xml != nullptr && xml->hasTagName (stateTagId.toString()))
                                    ? xml->getChildByName (presetStateID.toString())
                                    : nullptr;

    // On failure nothing is changed, but the code still falls through to the common ending: flags
    // are cleared, the bar is refreshed and, for host state, the undo history is cleared. The
    // result is false.
    if (parametersXml == nullptr)
    {
        juce::Logger::writeToLog (xml == nullptr ? "Error: Preset manager state could not be parsed; nothing was loaded."
                                                 : "Error: Preset manager state has no \"STATE\" with \"PARAMETERS\"; nothing was loaded.");
    }
    else
    {
        // Set before anything moves, so modifiedCurrentPreset treats every change during the load
        // as busy and ignores it.
        isLoadingHostState = isHostState;
        const juce::ScopedLock sl (stateLock);

        if (isHostState)
        {
            // The attribute is absent in preset files and other states that lack it, so A becomes
            // active in that case.
            currentSnapshotIsA = xml->getBoolAttribute (currentSnapshotIsAId, true);
            refreshSnapshotButtons();

            // Only the inactive snapshot is restored from its tag. The active one's contents come
            // from PARAMETERS, applied below, because the active snapshot tree is written only
            // when a switch happens.
            const auto& inactiveTag = currentSnapshotIsA.load() ? bSnapshotTagId : aSnapshotTagId;
            if (const auto* inactive = xml->getChildByName (inactiveTag.toString()))
                (currentSnapshotIsA.load() ? bSnapshot : aSnapshot) = snapshotFromXml (*inactive);
        }

        isLoadingPreset = ! isHostState;
        if (! isHostState)
        {
            onStateLoadingStart();
            // With this property set, changeListenerCallback returns early for every change the
            // preset load makes.
            stateTree.setProperty (isPresetBeingLoadedId, true, nullptr);
        }

        loadStateAdditional (xml, isHostState);

        if (isHostState && xml != nullptr)
        {
            // 1350 is the width used when the state has no lastUIWidth.
            lastUIWidth = xml->getIntAttribute (lastUIWidthId, 1350);
            if (xml->hasAttribute (aSnapshotPresetNameID.toString()))
                aSnapshotPresetName = xml->getStringAttribute (aSnapshotPresetNameID);
            aSnapshotWasModified = xml->getBoolAttribute (aSnapshotWasModifiedID, false);
            if (xml->hasAttribute (bSnapshotPresetNameID.toString()))
                bSnapshotPresetName = xml->getStringAttribute (bSnapshotPresetNameID);
            bSnapshotWasModified = xml->getBoolAttribute (bSnapshotWasModifiedID, false);
            currentPresetId = xml->getIntAttribute (currentPresetIdID, 0);

            if (presetBar != nullptr)
            {
                // The button of the active snapshot is disabled and the other is enabled; with A
                // active, A is disabled and B can be clicked.
                presetBar->snapshotAButton.setEnabled (! currentSnapshotIsA.load());
                presetBar->snapshotBButton.setEnabled (currentSnapshotIsA.load());
            }
        }
        else if (! isHostState)
        {
            // An empty name falls back to "Default". A preset load names and clears only the
            // active snapshot; the inactive snapshot keeps its name and flag.
            if (presetName.isEmpty())
                presetName = "Default";
            presetWasModified = false;
            activeSnapshotModified() = false;
            activeSnapshotName() = presetName;
        }

        // loadStateAdditional may have replaced the element; look the parameters up again.
        auto incoming = xml != nullptr ? xml->getChildByName (presetStateID.toString()) : nullptr;
        auto incomingTree = incoming != nullptr ? juce::ValueTree::fromXml (*incoming) : juce::ValueTree();

        if (! isHostState)
        {
            // The gate threshold is dropped only from preset loads; a host state restores it like
            // any other parameter.
            const auto threshold = incomingTree.getChildWithProperty (paramIdId, gateThresholdParamId);
            if (threshold.isValid())
                incomingTree.removeChild (threshold, nullptr);
        }

        // Host loads apply every parameter, and preset loads skip those in excludedFromLoading.
        applyParameterValues (incomingTree, isHostState ? nullptr : &excludedFromLoading);
        applied = true;
    }

    // Cleared on both the success and the failure path, so a failed load cannot leave modification
    // marking switched off.
    isLoadingHostState = false;
    isLoadingPreset = false;
    refreshBarAfterStateLoad();

    if (isHostState)
    {
        // A restored host state starts a fresh history, so undo cannot step back past it.
        undoManager.clearUndoHistory();
        refreshBarUndoRedo();
    }
    else
    {
        onStateLoadingEnd();
        stateTree.setProperty (isPresetBeingLoadedId, false, nullptr);
    }

    logTiming ("StateAndPresetManager::setStateInformation took ", start);
    return applied;
}

//==============================================================================
void StateAndPresetManager::switchToSnapshot (SnapshotID target)
{
    // Any target other than A counts as B. The outgoing snapshot first stores the live parameters;
    // then the live state is replaced by a copy of the target, so later edits never write into the
    // stored snapshot.
    const auto toB = target != A;
    {
        const juce::ScopedLock sl (stateLock);
        (toB ? aSnapshot : bSnapshot) = parameters.copyState();
    }
    {
        const juce::ScopedLock sl (stateLock);
        parameters.replaceState ((toB ? bSnapshot : aSnapshot).createCopy());
        currentSnapshotIsA = ! toB;
    }
}

void StateAndPresetManager::duplicateSnapshot (SnapshotID source)
{
    // The source first takes the live parameters, so the copy includes unsaved edits; its name and
    // modified flag travel with it.
    const auto fromA = source == A;
    {
        const juce::ScopedLock sl (stateLock);
        (fromA ? aSnapshot : bSnapshot) = parameters.copyState();
    }

    if (fromA)
    {
        // createCopy makes the two snapshots independent trees, so editing one after the copy
        // leaves the other unchanged.
        bSnapshot = aSnapshot.createCopy();
        bSnapshotPresetName = aSnapshotPresetName;
        bSnapshotWasModified = aSnapshotWasModified;
    }
    else
    {
        aSnapshot = bSnapshot.createCopy();
        aSnapshotPresetName = bSnapshotPresetName;
        aSnapshotWasModified = bSnapshotWasModified;
    }
}

//==============================================================================
void StateAndPresetManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Ignores other broadcasters, changes during loadState (ignoreUndoManagerChanges), and changes
    // made while a preset is being loaded.
    if (source != &undoManager || ignoreUndoManagerChanges || (bool) stateTree.getProperty (isPresetBeingLoadedId))
        return;

    // Changes inside a load transaction are not edits; any other transaction marks the preset
    // modified.
    if (undoManager.getCurrentTransactionName() != loadPresetTransactionName)
        modifiedCurrentPreset();
}

void StateAndPresetManager::modifiedCurrentPreset()
{
    // Trace: after a load both flags are false, so the first edit sets both and tells the bar,
    // which shows "*". A second edit only refreshes undo/redo. After switching to an unmodified B
    // while presetWasModified is still true, undo/redo is refreshed and then B is marked and the
    // bar notified.
    const auto busy = isSwitchingSnapshot || isLoadingHostState || isLoadingPreset;

    // Already marked: only the undo history moved on.
    if (presetWasModified && ! busy)
        refreshBarUndoRedo();

    if ((activeSnapshotModified() && presetWasModified) || busy)
        return;

    presetWasModified = true;
    activeSnapshotModified() = true;
    if (presetBar != nullptr)
        presetBar->modifiedCurrentPreset();
}

void StateAndPresetManager::refreshBarAfterStateLoad()
{
    // Without an attached bar, a load updates only the manager's own state.
    if (presetBar == nullptr)
        return;

    presetBar->onStateLoaded();
    presetBar->previousPresetButton.setEnabled (true);
    presetBar->nextPresetButton.setEnabled (true);
    presetBar->updatePresetName();
}

void StateAndPresetManager::refreshBarUndoRedo()
{
    if (presetBar != nullptr)
        presetBar->updateUndoRedo();
}

std::unique_ptr<PresetManagerComponent> StateAndPresetManager::createPresetManagerComponent (juce::Component& popupParent, bool withUndoRedo)
{
    // The caller owns the bar; the manager keeps only a non-owning pointer to it, set under
    // presetsLock.
    auto bar = std::make_unique<PresetManagerComponent> (popupParent, this, withUndoRedo);
    const juce::ScopedLock sl (presetsLock);
    presetBar = bar.get();
    return bar;
}

void StateAndPresetManager::switchPreset (bool next)
{
    // With no bar attached, a switch request does nothing.
    if (presetBar != nullptr)
        presetBar->switchPreset (next);
}

//==============================================================================
bool StateAndPresetManager::LoadNewPresetAction::perform()
{
    // Redo goes through this path as well, reloading the same id and name captured when the action
    // was created.
    loadPreset (newPresetIndex, newPresetName);
    return true;
}

bool StateAndPresetManager::LoadNewPresetAction::undo()
{
    // An edited sound, or one that no preset can bring back, is restored from the state taken
    // before the load; the user never loses edits through undo.
    if (previousWasModified || previousPresetName.endsWith ("*")
        || ! canReloadPreset (previousPresetIndex, previousPresetName))
        loadLastState (previousState, previousPresetIndex, previousPresetName);
    else
        loadPreset (previousPresetIndex, previousPresetName);

    return true;
}

bool StateAndPresetManager::canReloadPreset (int id, const juce::String& name) const
{
    // Ids 1 and 2 (default and reset) can always be reloaded. Ids from 3 to the number of entries
    // + 2 are user presets whose file must still exist; any other id is treated as a stock preset
    // and looked up by name. With 4 entries, ids 3 to 6 are files and id 7 is a stock lookup.
    if (id == 1 || id == 2)
        return true;

    const auto numEntries = (int) presetEntries.size();
    if (id >= 3 && id <= numEntries + 2)
        return findPresetFile (name).existsAsFile();

    return stockPresetNames.contains (name);
}

void StateAndPresetManager::startLoadPresetAction (int id, const juce::String& name)
{
    auto action = std::make_unique<LoadNewPresetAction>();
    action->previousPresetIndex = currentPresetId;
    action->previousPresetName = getCurrentPresetName();
    action->previousWasModified = activeSnapshotModified();
    action->newPresetIndex = id;
    action->newPresetName = name;
    // Captured as host state, so undo gets both snapshots, their names and every parameter, with
    // no exclusions.
    getStateInformation (action->previousState, true);

    // The property wraps the load so its parameter changes are not counted as edits. The list
    // selection is set without notification, so the bar does not start a second load.
    action->loadPreset = [this] (int presetId, juce::String presetName)
    {
        stateTree.setProperty (isPresetBeingLoadedId, true, nullptr);
        loadPreset (presetId, presetName);
        if (presetBar != nullptr)
            presetBar->presetList.setSelectedId (presetId, juce::dontSendNotification);
        stateTree.setProperty (isPresetBeingLoadedId, false, nullptr);
    };

    const auto wasModified = action->previousWasModified;
    // wasModified is captured when the action is created, so undo brings back the flag as it was
    // before this load; an edited "Lead" returns as "Lead*".
    action->loadLastState = [this, wasModified] (juce::MemoryBlock state, int presetId, juce::String presetName)
    {
        stateTree.setProperty (isPresetBeingLoadedId, true, nullptr);
        loadState (state.getData(), (int) state.getSize());
        currentPresetId = presetId;
        activeSnapshotName() = presetName;
        presetWasModified = wasModified;
        activeSnapshotModified() = wasModified;
        if (presetBar != nullptr)
            presetBar->presetList.setSelectedId (presetId, juce::dontSendNotification);
        stateTree.setProperty (isPresetBeingLoadedId, false, nullptr);
    };

    action->canReloadPreset = [this] (int presetId, juce::String presetName)
    {
        return canReloadPreset (presetId, presetName);
    };

    // The transaction name groups everything the action changes as a load, which
    // changeListenerCallback then ignores.
    undoManager.beginNewTransaction (loadPresetTransactionName);
    undoManager.perform (action.release());
    refreshBarUndoRedo();
}

void StateAndPresetManager::loadState (const void* data, int sizeInBytes)
{
    const juce::ScopedLock presetsGuard (presetsLock);
    // Restored automatically on every return, including the early return after a parse failure.
    const juce::ScopedValueSetter<bool> ignoreChanges (ignoreUndoManagerChanges, true);

    // Expects a block written by getStateInformation with host state. It restores parameters and
    // additional data only; snapshots, names and the id are left to the caller.
    auto xml = ta::CheckedXml::parseBinary (data, sizeInBytes, "earlier preset manager state");
    if (xml == nullptr)
    {
        juce::Logger::writeToLog ("Error: Earlier state could not be parsed; nothing was restored.");
        return;
    }

    const juce::ScopedLock stateGuard (stateLock);
    onStateLoadingStart();
    // The undo history is not cleared here, unlike setStateInformation, because this runs inside
    // an undo step.
    loadStateAdditional (xml, true);

    const auto* incoming = xml != nullptr ? xml->getChildByName (presetStateID.toString()) : nullptr;
    if (incoming != nullptr)
        applyParameterValues (juce::ValueTree::fromXml (*incoming), nullptr);

    // Both flags are cleared here as well, so modification marking works again once the restore
    // ends.
    isLoadingHostState = false;
    isLoadingPreset = false;
    if (presetBar != nullptr)
    {
        presetBar->onStateLoaded();
        presetBar->previousPresetButton.setEnabled (true);
        presetBar->nextPresetButton.setEnabled (true);
    }
    onStateLoadingEnd();
    refreshBarUndoRedo();
}
