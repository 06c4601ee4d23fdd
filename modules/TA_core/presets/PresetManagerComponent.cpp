/*
 * Builds and runs the preset bar: a list of the default, reset, user and stock presets, arrows
 * that step through it, A/B snapshot buttons with copy arrows, optional undo and redo, and SAVE
 * and DELETE buttons that open dialogs on the pop-up parent. The bar and StateAndPresetManager
 * share flags (isLoadingHostState, isLoadingPreset, isSwitchingSnapshot, isRebuildingMenu,
 * ignoreUndoManagerChanges) that keep changes made by the code from being taken as a user's choice
 * of preset. The constructor adds the components, then sets the first button states, then wires
 * the callbacks. presetsAvailableChanged rebuilds the menu and restores the selection, and resized
 * places both the bar and any open dialog.
 */
namespace
{
// The bar's drawings when the product carries none of its own: strokes in a 24 x 24 box, grey at
// rest, light when hovered, amber when on.
std::unique_ptr<juce::Drawable> barDrawing (const char* pathData, bool framed, juce::Colour colour)
{
    auto group = std::make_unique<juce::DrawableComposite>();
    // Only the joint and end styles are reused; each stroke gets its own thickness.
    const juce::PathStrokeType stroke (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    auto addStroke = [&] (const juce::Path& path, float thickness)
    {
        auto d = std::make_unique<juce::DrawablePath>();
        d->setPath (path);
        // A transparent fill, so only the outline of each path is drawn.
        d->setFill (juce::Colours::transparentBlack);
        d->setStrokeFill (colour);
        d->setStrokeType (juce::PathStrokeType (thickness, stroke.getJointStyle(), stroke.getEndStyle()));
        group->addAndMakeVisible (d.release());
    };

    if (framed)
    {
        juce::Path frame;
        // The frame spans 2 to 22 across and 3 to 21 down inside the 24 box, with corners of
        // radius 4.
        frame.addRoundedRectangle (2.0f, 3.0f, 20.0f, 18.0f, 4.0f);
        addStroke (frame, 1.6f);
    }
    // Framed glyphs are stroked thinner (2.0) than bare icons (2.4).
    addStroke (juce::Drawable::parseSVGPath (pathData), framed ? 2.0f : 2.4f);

    // A fixed box, so every drawing of the set scales alike.
    group->setBoundingBox (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 24.0f, 24.0f)));
    return group;
}

void giveDrawings (SvgButton& button, const char* pathData, bool framed = false)
{
    // Three drawings of the same path in grey, light grey and amber; each is built on its own
    // because each is handed over as a separate unique_ptr.
    button.useDrawingsIfMissing (barDrawing (pathData, framed, juce::Colour (154, 154, 154)),
                                 barDrawing (pathData, framed, juce::Colour (220, 220, 220)),
                                 barDrawing (pathData, framed, juce::Colour (242, 169, 59)));
}
} // namespace

PresetManagerComponent::PresetManagerComponent (juce::Component& parentForPopups, StateAndPresetManager* managerToUse, bool shouldHaveUndoRedo)
    : withUndoRedo (shouldHaveUndoRedo), popupParent (parentForPopups), manager (managerToUse)
{
    // A precondition: every method below dereferences manager without a check.
    jassert (manager != nullptr);
    giveDrawings (previousPresetButton, "M15 4 L8 12 L15 20");
    giveDrawings (nextPresetButton, "M9 4 L16 12 L9 20");
    giveDrawings (undoButton, "M9 5 L4 10 L9 15 M4 10 L14 10 C18 10 20 12.5 20 15.5 C20 18.5 18 20 15 20");
    giveDrawings (redoButton, "M15 5 L20 10 L15 15 M20 10 L10 10 C6 10 4 12.5 4 15.5 C4 18.5 6 20 9 20");
    giveDrawings (snapshotAButton, "M8 17 L12 7 L16 17 M9.6 13.2 L14.4 13.2", true);
    giveDrawings (snapshotBButton, "M9 7 L9 17 L13.2 17 C16.6 17 16.6 12 13.2 12 L9 12 M9 7 L12.8 7 C15.8 7 15.8 12 12.8 12", true);
    giveDrawings (abCopyButton, "M4 12 L19 12 M14 7 L19 12 L14 17");
    giveDrawings (baCopyButton, "M20 12 L5 12 M10 7 L5 12 L10 17");

    // Components first, then the first button states, then the callbacks.
    addAllComponents();
    setInitialButtonState();
    setButtonLamdas();
}

PresetManagerComponent::~PresetManagerComponent()
{
    // Open dialogs live in popupParent, not in the bar, so they are removed and deleted before the
    // bar goes.
    closeSavePopup();
    closeDeletePopup();

    // The link is cleared under presetsLock, and only while it still points to this bar, so a bar
    // that replaced this one keeps its link.
    const juce::ScopedLock sl (manager->presetsLock);
    if (manager->presetBar == this)
        manager->presetBar = nullptr;
    // The callback captures this, so it is replaced with a no-op that the manager can still call
    // safely.
    manager->refreshSnapshotButtons = [] {};
}

void PresetManagerComponent::addAllComponents()
{
    for (auto* c : std::initializer_list<juce::Component*> { &presetList, &saveButton, &deleteButton, &previousPresetButton,
                                                             &nextPresetButton, &previousPresetOverlay, &nextPresetOverlay })
        addAndMakeVisible (c);

    if (withUndoRedo)
    {
        addAndMakeVisible (undoButton);
        addAndMakeVisible (redoButton);
    }

    addAndMakeVisible (snapshotAButton);
    addAndMakeVisible (abCopyButton);
    // Added hidden: setabArrowDirection keeps exactly one of the two copy arrows visible.
    addChildComponent (baCopyButton);
    addAndMakeVisible (snapshotBButton);
    // In the radio group, turning one button on turns the other off.
    snapshotAButton.setRadioGroupId (snapshotRadioGroup);
    snapshotBButton.setRadioGroupId (snapshotRadioGroup);

    // The two fixed entries show the manager's own names for the default and the reset preset.
    defaultPresetButton.setTxt (manager->defaultPresetName);
    resetAllButton.setTxt (manager->resetPresetName);
}

void PresetManagerComponent::setABButtonInitialState (StateAndPresetManager* m, juce::Button& a, juce::Button& b)
{
    // Only the snapshot that is not current can be clicked: with A current, B is the only enabled
    // button of the pair.
    const auto aIsCurrent = m->currentSnapshotIsA.load();
    a.setToggleState (aIsCurrent, juce::dontSendNotification);
    b.setToggleState (! aIsCurrent, juce::dontSendNotification);
    a.setEnabled (! aIsCurrent);
    b.setEnabled (aIsCurrent);
}

void PresetManagerComponent::setInitialButtonState()
{
    // DELETE stays disabled: confirming it would remove nothing.
    deleteButton.setEnabled (false);
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);
    setABButtonInitialState (manager, snapshotAButton, snapshotBButton);
    setabArrowDirection();
}

void PresetManagerComponent::setabArrowDirection()
{
    // The copy arrow points away from the current snapshot: A on shows A to B, B on shows B to A.
    const auto aIsOn = snapshotAButton.getToggleState();
    abCopyButton.setVisible (aIsOn);
    baCopyButton.setVisible (! aIsOn);
}

void PresetManagerComponent::setButtonLamdas()
{
    // The list, both arrow keys and both arrow buttons all lead to the same two actions,
    // switchPreset and onListChanged.
    presetList.onChange = [this] { onListChanged(); };
    presetList.onLeftKeyPress = [this] { switchPreset (false); };
    presetList.onRightKeyPress = [this] { switchPreset (true); };
    previousPresetButton.onClick = [this] { switchPreset (false); };
    nextPresetButton.onClick = [this] { switchPreset (true); };
    // The arrows step; they do not stay lit.
    previousPresetButton.setClickingTogglesState (false);
    nextPresetButton.setClickingTogglesState (false);

    defaultPresetButton.onClick = [this] { setDefaultPreset(); };
    resetAllButton.onClick = [this] { resetAll(); };
    // The pop-up is closed first so the file chooser does not open behind it.
    saveAsButton.onClick = [this]
    {
        presetList.hidePopup();
        openSavePresetBrowser();
    };
    openFolderButton.onClick = [this] { openPresetFolder(); };

    saveButton.onClick = [this]
    {
        // The dialog adds itself to popupParent and is deleted later by closeSavePopup or by its
        // own destroyLater; savePopup only watches it. The bar's resized() places it, and only
        // once isSaveWindowOpen is true.
        savePopup = new SaveComponent (this);
        isSaveWindowOpen = true;
        onSaveWindowOpened();
        resized();
    };
    deleteButton.onClick = [this]
    {
        // Handled in the same way as the save dialog, with its own flag and callback.
        deletePopup = new DeleteComponent (this);
        isDeleteWindowOpen = true;
        onDeleteWindowOpened();
        resized();
    };

    if (withUndoRedo)
    {
        undoButton.setClickingTogglesState (false);
        redoButton.setClickingTogglesState (false);
        const auto step = [this] (bool isUndo)
        {
            // The flag is raised around the step so that the list change the undo causes makes
            // onListChanged return early instead of loading a preset.
            manager->isLoadingHostState = true;
            if (isUndo)
                manager->getUndoManager().undo();
            else
                manager->getUndoManager().redo();
            updateUndoRedo();
            manager->isLoadingHostState = false;
            // The name is shown only after the flag is lowered, so it reflects the state after the
            // step.
            updatePresetName();
        };
        undoButton.onClick = [step] { step (true); };
        redoButton.onClick = [step] { step (false); };
    }

    // Only A carries the callback: the radio group turns A off (with its click message) when B is
    // clicked, and on when A is clicked.
    snapshotAButton.setClickingTogglesState (true);
    // Both buttons toggle on click so the radio group can switch them.
    snapshotBButton.setClickingTogglesState (true);
    snapshotAButton.onClick = [this] { abButtonClicked(); };
    // The copy arrows act without staying lit; both go to the same handler, which reads the
    // direction from A's state.
    abCopyButton.setClickingTogglesState (false);
    baCopyButton.setClickingTogglesState (false);
    abCopyButton.onClick = [this] { abArrowButtonClicked(); };
    baCopyButton.onClick = [this] { abArrowButtonClicked(); };

    // dontSendNotification keeps this refresh from running abButtonClicked again.
    manager->refreshSnapshotButtons = [this]
    {
        const auto aIsCurrent = manager->currentSnapshotIsA.load();
        snapshotAButton.setToggleState (aIsCurrent, juce::dontSendNotification);
        snapshotBButton.setToggleState (! aIsCurrent, juce::dontSendNotification);
        setabArrowDirection();
    };
}

//==============================================================================
void PresetManagerComponent::selectById (int id, juce::NotificationType notification)
{
    // The notification decides whether onListChanged runs: sendNotificationAsync loads the preset,
    // dontSendNotification only shows it.
    presetList.setSelectedId (id, notification);
}

void PresetManagerComponent::showDisplayName()
{
    // Shown without a notification, so showing a name never loads a preset.
    presetList.setText (manager->getDisplayPresetName(), juce::dontSendNotification);
}

void PresetManagerComponent::updatePresetName()
{
    showDisplayName();
    updatePresetMenuHighlighting();
}

void PresetManagerComponent::updateUndoRedo()
{
    // Undo and redo are enabled only while the manager's history allows each step.
    undoButton.setEnabled (manager->getUndoManager().canUndo());
    redoButton.setEnabled (manager->getUndoManager().canRedo());
}

void PresetManagerComponent::presetsAvailableChanged (bool guardSelection)
{
    // Cleared without a notification so the rebuild does not load anything; the fixed order below
    // (default, reset, heading, user presets, stock presets, heading, Save As, Open Folder) is the
    // one lastPresetItemId counts on.
    presetList.clear (juce::dontSendNotification);
    presetList.addButton (defaultPresetId, defaultPresetButton, manager->defaultPresetName);
    presetList.addButton (resetAllId, resetAllButton, manager->resetPresetName);
    presetList.addSectionHeading (separatorText);
    presetList.resetCategories();

    juce::StringArray folderNames;
    juce::Array<juce::StringArray> namesByFolder;
    {
        // The folder lists are static and shared between instances, so they are copied under the
        // lock and used outside it.
        const juce::ScopedLock sl (StateAndPresetManager::sharedResourcesLock);
        folderNames = StateAndPresetManager::userPresetFolderNames;
        namesByFolder = StateAndPresetManager::userPresetNamesByFolders;
    }
    addUserPresetsInFolders (folderNames, namesByFolder, manager->getPresetList());

    addStockPresets();

    presetList.addSectionHeading (separatorText);
    presetList.addButton (saveAsId, saveAsButton, "Save As");
    presetList.addButton (openFolderId, openFolderButton, "Open Folder");

    // isRebuildingMenu makes the next onListChanged a no-op, so a change event raised by restoring
    // the selection loads nothing.
    if (guardSelection)
        isRebuildingMenu = true;

    // The stored name may stand more than once (the same name in two folders): then the id
    // decides, not the first item of that name.
    const auto name = manager->currentSnapshotIsA.load() ? manager->aSnapshotPresetName : manager->bSnapshotPresetName;
    const auto index = manager->currentPresetId;
    // The count finds how often the stored name appears: "Clean" in two folders gives 2, and the
    // stored id is then selected; a default or reset name adds one more, since those names also
    // stand on the fixed entries.
    int count = 0;
    if (index >= 0)
    {
        for (int p = 1; p <= presetList.getNumItems(); ++p)
            if (presetList.getItemText (p) == name)
                ++count;
        if (name == manager->defaultPresetName || name == manager->resetPresetName)
            ++count;
    }

    // Only ids from firstUserPresetId on are selected by id; otherwise the list just shows the
    // display name.
    if (count >= 2 && index >= firstUserPresetId)
    {
        selectById (index, juce::dontSendNotification);
    }
    else
    {
        showDisplayName();
        updatePresetMenuHighlighting();
    }

    if (guardSelection)
        updatePresetMenuHighlighting();
    // Cleared here as well, so a rebuild that raised no change event leaves no guard behind.
    isRebuildingMenu = false;
}

void PresetManagerComponent::addUserPresetsInFolders (juce::StringArray folderNames, juce::Array<juce::StringArray> namesByFolder,
                                                      juce::StringArray allNames)
{
    // User ids start again from firstUserPresetId on every rebuild; nextItemId ends one past the
    // last user id.
    nextItemId = firstUserPresetId;

    if (allNames.isEmpty())
    {
        // With no presets at all, the user menu holds only the disabled placeholder.
        presetList.addUserPresets ({}, firstUserPresetId, {});
        return;
    }

    if (folderNames.isEmpty())
    {
        // Without folders the presets form one flat list.
        addUserPresets (allNames);
        return;
    }

    juce::PopupMenu menu;
    juce::StringArray inFolders;
    // Ids run through the folders in order, then through the presets outside them: folders X {a,
    // b} and Y {c} plus a loose d, starting from 10, give a 10, b 11, c 12 and d 13. A folder with
    // no name list gets an empty submenu.
    for (int f = 0; f < folderNames.size(); ++f)
    {
        auto names = f < namesByFolder.size() ? namesByFolder.getReference (f) : juce::StringArray();
        juce::PopupMenu folderMenu;
        for (const auto& n : names)
        {
            folderMenu.addItem (nextItemId++, n, true, false);
            inFolders.add (n);
        }
        menu.addSubMenu (folderNames[f] + "_category", folderMenu, true);
    }

    // Names are matched exactly, so a loose preset that shares its name with one in a folder is
    // not listed at the top level.
    for (const auto& n : allNames)
        if (! inFolders.contains (n))
            menu.addItem (nextItemId++, n, true, false);

    presetList.addCategory (PresetList::userPresetsCategory, menu);
}

void PresetManagerComponent::addUserPresets (juce::StringArray names)
{
    nextItemId = firstUserPresetId;
    presetList.addUserPresets (names, firstUserPresetId, {});
    // The list numbers these from firstUserPresetId, so nextItemId moves on by their count.
    nextItemId += names.size();
}

void PresetManagerComponent::addStockPresetsToMenu (juce::StringRef category, juce::StringArray& names, int& nextId)
{
    presetList.addItemListForCategory (juce::String (category) + "_category", names, nextId);
    // nextId is passed by reference so that the next category continues the numbering.
    nextId += names.size();
}

void PresetManagerComponent::addSubCategory (juce::PopupMenu& parent, juce::String name, juce::StringArray& names, int& nextId)
{
    juce::PopupMenu sub;
    // Each submenu item takes the next id and moves nextId on, just as the top-level lists do.
    for (const auto& n : names)
        sub.addItem (nextId++, n, true, false);
    parent.addSubMenu (name, sub, true);
}

//==============================================================================
void PresetManagerComponent::onListChanged()
{
    // The guard is read and cleared before anything else, so it swallows exactly one change event.
    const auto wasRebuilding = isRebuildingMenu;
    isRebuildingMenu = false;

    const auto id = presetList.getSelectedId();
    // Id 0 means nothing is selected; the loading and switching flags mark changes made by the
    // code, and these must not start a load.
    if (id == 0 || manager->isLoadingHostState || manager->isLoadingPreset || manager->isSwitchingSnapshot || wasRebuilding)
        return;

    manager->startLoadPresetAction (id, presetList.getText());
    // Refreshed after the load, since the load may change what can be undone.
    updateUndoRedo();
    updatePresetMenuHighlighting();
}

int PresetManagerComponent::lastPresetItemId() const
{
    // Two less than the item count, and one less again when the manager has no presets: 20 items
    // with no presets give 17.
    return presetList.getNumItems() - (manager->getPresetList().isEmpty() ? 1 : 0) - 2;
}

void PresetManagerComponent::switchPreset (bool next)
{
    const auto last = lastPresetItemId();
    const auto sel = presetList.getSelectedId();

    if (sel != 0)
    {
        // Stepping wraps: with a last id of 17, next from 17 goes to 1 and previous from 1 goes to
        // 17.
        auto candidate = next ? (sel >= last ? 1 : sel + 1) : (sel >= 2 ? sel - 1 : last);
        if (candidate <= 0)
            candidate = 1;
        if (candidate > last)
            candidate = last;

        // The first two ids are the fixed entries, which load through their own calls rather than
        // through a list selection.
        if (candidate == resetAllId)
            resetAll();
        else if (candidate == defaultPresetId)
            setDefaultPreset();
        else
            selectById (candidate, juce::sendNotificationAsync);
        return;
    }

    // Nothing selected: a modified name ("*") or a name that is no item.
    auto text = presetList.getText();
    // A trailing "*" marks a modified preset; it is cut off before the names are compared.
    if (text.containsChar ('*'))
        text = text.upToLastOccurrenceOf ("*", false, true);

    // In the cycle, default sits between the last preset and reset: next from default goes to
    // reset and previous to the last item, while next from reset goes to the first user id.
    if (text.equalsIgnoreCase (manager->defaultPresetName))
    {
        if (next)
            resetAll();
        else
            selectById (last, juce::sendNotificationAsync);
    }
    else if (text.equalsIgnoreCase (manager->resetPresetName))
    {
        if (next)
            selectById (firstUserPresetId, juce::sendNotificationAsync);
        else
            setDefaultPreset();
    }
    else
    {
        // Any other name steps from the manager's stored id, without wrapping.
        selectById (manager->currentPresetId + (next ? 1 : -1), juce::sendNotificationAsync);
    }
}

void PresetManagerComponent::updatePresetMenuHighlighting()
{
    const auto selected = presetList.getSelectedId();
    // A negative id, such as the placeholder's -1, leaves the ticks as they are.
    if (selected < 0)
        return;

    for (juce::PopupMenu::MenuItemIterator it (*presetList.getRootMenu(), false); it.next();)
    {
        auto& item = it.getItem();
        item.isTicked = TickSelectedItemPath (selected, &item);
    }
}

void PresetManagerComponent::modifiedCurrentPreset()
{
    // Posted to the message thread, so this can be called from any thread; the SafePointer turns
    // the update into nothing once the bar is gone.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<PresetManagerComponent> (this)]
    {
        if (auto* bar = safe.getComponent())
        {
            bar->updatePresetName();
            bar->updateUndoRedo();
        }
    });
}

//==============================================================================
void PresetManagerComponent::setDefaultPreset()
{
    // The id is set before loading so that stepping and the menu treat the default entry as
    // current.
    manager->currentPresetId = defaultPresetId;
    manager->loadDefaultPreset();
    presetList.hidePopup();
    showDisplayName();
    updatePresetMenuHighlighting();
    updatePresetMenuHighlighting();
}

void PresetManagerComponent::resetAll()
{
    // The reset entry is handled like the default one: its id is set first, then the load runs.
    manager->currentPresetId = resetAllId;
    manager->loadZeroPreset();
    presetList.hidePopup();
    showDisplayName();
    updatePresetMenuHighlighting();
    updatePresetMenuHighlighting();
}

void PresetManagerComponent::openPresetFolder()
{
    const auto& folder = StateAndPresetManager::presetDirectory;
    // The pop-up closes whether or not the folder exists.
    if (folder.isDirectory())
        openFolderWithSystem (folder);
    presetList.hidePopup();
}

juce::File PresetManagerComponent::saveAsStartFile() const
{
    auto startName = manager->getCurrentPresetName();
    // The fixed presets are not offered as a file name; "My Preset" is proposed instead.
    if (startName == manager->defaultPresetName || startName == manager->resetPresetName)
        startName = "My Preset";
    return StateAndPresetManager::presetDirectory.getChildFile (startName);
}

void PresetManagerComponent::openSavePresetBrowser()
{
    // Kept in a member so it lives until the asynchronous callback; the native dialog is used and
    // only .xml files are listed.
    fileChooser = std::make_unique<juce::FileChooser> (saveAsChooserTitle, saveAsStartFile(), "*.xml", true, false, this);
    launchFileChooser (*fileChooser, juce::FileBrowserComponent::saveMode,
                       [safe = juce::Component::SafePointer<PresetManagerComponent> (this)] (const juce::FileChooser& chooser)
                       {
                           // An empty URL result means the user cancelled; the SafePointer drops
                           // the result if the bar closed in the meantime.
                           if (auto* bar = safe.getComponent(); bar != nullptr && ! chooser.getURLResult().isEmpty())
                               bar->handleSaveAsResult (chooser.getResult());
                       });
}

void PresetManagerComponent::handleSaveAsResult (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // A child of the preset folder, not merely a path that starts with the folder's.
    const auto inPresetFolder = StateAndPresetManager::isInPresetFolder (chosen);
    // Changes made while storing stay out of the undo history, and the modified flag is cleared
    // only during the store, then put back.
    const juce::ScopedValueSetter<bool> ignoreChanges (manager->ignoreUndoManagerChanges, true);
    const auto wasModified = manager->presetWasModified;
    manager->presetWasModified = false;
    const auto stored = manager->storePreset (chosen, inPresetFolder);
    manager->presetWasModified = wasModified;

    // Nothing was written: the preset stays modified and the history stays usable.
    if (stored && inPresetFolder)
    {
        // A file saved outside the preset folder is written, but the preset stays marked modified
        // and the menu stays as it was.
        manager->presetWasModified = false;
        (manager->currentSnapshotIsA.load() ? manager->aSnapshotWasModified : manager->bSnapshotWasModified) = false;
        // Rebuilt with the guard, so restoring the selection does not load the preset again.
        presetsAvailableChanged (true);
        onSaveWindowClosed();
        undoButton.setEnabled (false);
        redoButton.setEnabled (false);
    }
}

void PresetManagerComponent::dialogClosed (juce::Component& dialog, bool& openFlag, const std::function<void()>& onClosed, bool historyReset)
{
    // Removes the dialog from popupParent but does not delete it; the dialog deletes itself
    // through destroyLater.
    popupParent.removeChildComponent (&dialog);
    openFlag = false;
    onClosed();
    // historyReset is true after a save or a delete and false after a cancel.
    if (historyReset)
    {
        undoButton.setEnabled (false);
        redoButton.setEnabled (false);
    }
}

void PresetManagerComponent::closeSavePopup()
{
    // Deleted at once, since this runs from the bar rather than from a click on the dialog's own
    // buttons; the SafePointer makes a second call do nothing.
    if (auto* popup = savePopup.getComponent())
    {
        popupParent.removeChildComponent (popup);
        isSaveWindowOpen = false;
        delete popup;
    }
    savePopup = nullptr;
}

void PresetManagerComponent::closeDeletePopup()
{
    if (auto* popup = deletePopup.getComponent())
    {
        popupParent.removeChildComponent (popup);
        isDeleteWindowOpen = false;
        delete popup;
    }
    deletePopup = nullptr;
}

//==============================================================================
void PresetManagerComponent::abButtonClicked()
{
    // Arrows are updated before the switch, and the name and ticks after it.
    abButtonClicked (
        manager, snapshotAButton, snapshotBButton, onSnapshotButtonClicked, [this] { setabArrowDirection(); },
        [this]
        {
            showDisplayName();
            updatePresetMenuHighlighting();
            updatePresetMenuHighlighting();
        });
}

void PresetManagerComponent::abButtonClicked (StateAndPresetManager* m, juce::Button& a, juce::Button& b, std::function<void()> onDone,
                                              std::function<void()> before, std::function<void()> after)
{
    // The flag stays raised for the whole switch, so list changes during it do not load a preset.
    const juce::ScopedValueSetter<bool> switching (m->isSwitchingSnapshot, true);
    before();
    // The radio group has already applied the click, so A's state names the snapshot to switch to.
    const auto id = a.getToggleState() ? StateAndPresetManager::A : StateAndPresetManager::B;
    m->switchToSnapshot (id);
    m->switchToSnapshotAdditional (id);
    // Only the snapshot that is not current stays clickable.
    a.setEnabled (! a.getToggleState());
    b.setEnabled (a.getToggleState());
    after();
    // onDone may be empty, hence the check.
    if (onDone)
        onDone();
}

void PresetManagerComponent::abArrowButtonClicked()
{
    abArrowButtonClicked (manager, snapshotAButton, snapshotBButton);
}

void PresetManagerComponent::abArrowButtonClicked (StateAndPresetManager* m, juce::Button& a, juce::Button& b)
{
    // Copies the current snapshot into the other one; the other one's button blinks when it is an
    // SvgButtonWithBlinking.
    const auto source = a.getToggleState() ? StateAndPresetManager::A : StateAndPresetManager::B;
    auto& other = source == StateAndPresetManager::A ? b : a;
    if (auto* blinking = dynamic_cast<SvgButtonWithBlinking*> (&other))
    {
        blinking->blinkCount = copyBlinkTicks;
        blinking->startTimerHz (copyBlinkHz);
    }
    m->duplicateSnapshot (source);
    m->duplicateSnapshotAdditional (source);
}

//==============================================================================
void PresetManagerComponent::resized()
{
    const auto W = localFloatBounds.isEmpty() ? (float) getWidth() : localFloatBounds.getWidth();
    const auto H = localFloatBounds.isEmpty() ? (float) getHeight() : localFloatBounds.getHeight();
    // All sizes follow from u, 80 % of the bar's height: a height of 50 gives u = 40 and a list
    // 389.5 wide, centred.
    const auto u = 0.8f * H;
    const auto cx = 0.5f * W, cy = 0.5f * H;

    const auto listWidth = 9.7368421f * u;
    presetList.setBoundsFloat (cx - 0.5f * listWidth, cy - 0.5f * u, listWidth, u);

    const auto arrowW = 0.18f * u, arrowH = 0.4f * u;
    // The arrows sit inside the list, 45 % of its width either side of the centre.
    previousPresetButton.setBoundsFloat (cx - 0.45f * listWidth - 0.5f * arrowW, cy - 0.5f * arrowH, arrowW, arrowH);
    nextPresetButton.setBoundsFloat (cx + 0.45f * listWidth - 0.5f * arrowW, cy - 0.5f * arrowH, arrowW, arrowH);
    // The overlays are 10 pixels larger on each side and centred on the arrows.
    previousPresetOverlay.setBounds (previousPresetButton.getBounds().expanded (10));
    nextPresetOverlay.setBounds (nextPresetButton.getBounds().expanded (10));

    // The snapshot row runs from the left: A, the copy arrow, then B, their centres 1.4 s apart.
    // With a height of 50, s = 16.4 and j = 22.1, which puts A at 16.05, the arrow at 39.01 and B
    // at 61.97.
    const auto s = 0.41f * u;
    const auto j = 0.5526316f * u;
    const auto aCentre = 0.1f * H + 0.5f * j;
    const auto copyCentre = aCentre + 1.4f * s;
    const auto bCentre = copyCentre + 1.4f * s;
    snapshotAButton.setBoundsFloat (aCentre - 0.75f * s, cy - 0.5f * s, 1.5f * s, s);
    abCopyButton.setBoundsFloat (copyCentre - 0.5f * s, cy - 0.5f * s, s, s);
    // The B to A arrow is nudged left by 5 % of s.
    baCopyButton.setBoundsFloat (copyCentre - 0.05f * s - 0.5f * s, cy - 0.5f * s, s, s);
    snapshotBButton.setBoundsFloat (bCentre - 0.75f * s, cy - 0.5f * s, 1.5f * s, s);

    // Redo sits at the right edge with undo 1.85 j to its left, mirroring the snapshot row's
    // margin.
    const auto redoCentre = W - 0.1f * H - 0.5f * j;
    const auto undoCentre = redoCentre - 1.85f * j;
    redoButton.setBoundsFloat (redoCentre - 0.5f * j, cy - 0.25f * u, j, 0.5f * u);
    undoButton.setBoundsFloat (undoCentre - 0.5f * j, cy - 0.25f * u, j, 0.5f * u);

    // SAVE and DELETE sit between B and the list, one above the other.
    const auto listLeft = cx - 0.5f * listWidth;
    const auto bRight = bCentre + 0.75f * s;
    // The gap is held at 0 when B overlaps the list; the buttons take 80 % of it, at most 2.2 s,
    // and are centred in it.
    const auto gap = juce::jmax (0.0f, listLeft - bRight);
    const auto buttonW = juce::jmin (2.2f * s, 0.8f * gap);
    const auto buttonX = bRight + 0.5f * (gap - buttonW);
    saveButton.setBoundsFloat (buttonX, cy - 0.5f * u, buttonW, 0.47f * u);
    deleteButton.setBoundsFloat (buttonX, cy + 0.03f * u, buttonW, 0.47f * u);

    // Dialogs are sized from popupParent's height: a height of 600 gives a 288 by 144 save dialog
    // at y = 204 and a centred 266.4 by 144 delete dialog.
    const auto P = (float) popupParent.getHeight();
    const auto PW = (float) popupParent.getWidth();
    if (isSaveWindowOpen)
        if (auto* popup = savePopup.getComponent())
            popup->setBoundsFloat (0.5f * (PW - 0.48f * P), 0.34f * P, 0.48f * P, 0.24f * P);
    if (isDeleteWindowOpen)
        if (auto* popup = deletePopup.getComponent())
        {
            const auto h = 0.24f * P, w = 1.85f * h;
            popup->setBoundsFloat (0.5f * (PW - w), 0.5f * (P - h), w, h);
        }
}

//==============================================================================
PresetManagerComponent::SaveComponent::SaveComponent (PresetManagerComponent* owner) : bar (owner)
{
    // Return saves, Escape runs the cancel button's click, and typing hides any earlier error.
    nameField.onReturnKey = [this] { save(); };
    nameField.onEscapeKey = [this] { cancelButton.triggerClick(); };
    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { cancel(); };
    nameField.onTextChange = [this] { clearError(); };
    saveButton.setColor (juce::Colours::white);
    errorLabel.setColour (juce::Label::textColourId, (*taColours)[17]);

    for (auto* c : std::initializer_list<juce::Component*> { &title, &nameField, &saveButton, &cancelButton })
        addAndMakeVisible (c);
    addChildComponent (errorLabel);
    // The dialog adds itself to popupParent; the bar places it once its open flag is set.
    owner->popupParent.addAndMakeVisible (this);
    owner->resized();

    // The name field starts with the name shown, less the modified marker, all selected so that
    // typing replaces it.
    auto text = owner->presetList.getText();
    if (text.endsWithChar ('*'))
        text = text.dropLastCharacters (1);
    nameField.setText (text, true);
    nameField.grabKeyboardFocus();
    nameField.selectAll();
}

void PresetManagerComponent::SaveComponent::save()
{
    const auto name = nameField.getText();
    // An empty name does nothing and leaves the dialog open.
    if (name.isEmpty())
        return;

    if (auto* owner = bar.getComponent())
    {
        auto* m = owner->manager;
        // Same guard as in handleSaveAsResult: storing stays out of the history, and the modified
        // flag is cleared only while storing.
        const juce::ScopedValueSetter<bool> ignoreChanges (m->ignoreUndoManagerChanges, true);
        const auto wasModified = m->presetWasModified;
        m->presetWasModified = false;
        // The manager turns the typed name into one legal file name inside the preset folder.
        const auto legalName = StateAndPresetManager::legalPresetName (name);
        // storePreset gets the name as typed; legalName is the name the manager derives from it,
        // and that is the one loaded afterwards.
        if (! m->storePreset (name, false))
        {
            // Nothing was written: the current preset, its marker and the history stay, and the
            // user can pick another name or cancel.
            m->presetWasModified = wasModified;
            // An empty legal name means nothing in the typed name could be used.
            showError (legalName.isEmpty() ? unusableNameMessage : saveFailedMessage);
            return;
        }
        // The new file becomes the current preset, the menu is rebuilt without the guard, and the
        // dialog leaves the parent with the history marked as reset.
        m->loadExternalPreset (legalName);
        owner->presetsAvailableChanged (false);
        owner->dialogClosed (*this, owner->isSaveWindowOpen, owner->onSaveWindowClosed, true);
    }
    // Deleted one message later whether or not the bar still exists.
    destroyLater();
}

void PresetManagerComponent::SaveComponent::showError (const juce::String& message)
{
    errorLabel.setText (message, juce::dontSendNotification);
    errorLabel.setVisible (true);
}

void PresetManagerComponent::SaveComponent::clearError()
{
    // Hidden and emptied together, so a later showError starts from a blank label.
    errorLabel.setVisible (false);
    errorLabel.setText ({}, juce::dontSendNotification);
}

void PresetManagerComponent::SaveComponent::cancel()
{
    if (auto* owner = bar.getComponent())
        owner->dialogClosed (*this, owner->isSaveWindowOpen, owner->onSaveWindowClosed, false);
    destroyLater();
}

void PresetManagerComponent::SaveComponent::resized()
{
    const auto w = localFloatBounds.isEmpty() ? (float) getWidth() : localFloatBounds.getWidth();
    const auto h = localFloatBounds.isEmpty() ? (float) getHeight() : localFloatBounds.getHeight();
    const auto cx = 0.5f * w;

    // A dialog 144 high gives a title 18.7 high, a name field 17.3 high and 224.6 wide, and
    // buttons 109.2 wide centred at 30 % and 70 % of the width.
    const auto t = 0.13f * h;
    title.setFont ((*fonts)[1].withHeight (t));
    title.setBoundsFloat (cx - 3.5f * t, 0.28f * h - 0.5f * t, 7.0f * t, t);

    const auto e = 0.12f * h;
    nameField.setBoundsFloat (cx - 6.5f * e, 0.57f * h - 0.5f * e, 13.0f * e, e);
    nameField.applyFontToAllText ((*fonts)[0].withHeight (0.8f * e));

    const auto bw = 6.32f * e;
    saveButton.setBoundsFloat (0.3f * w - 0.5f * bw, 0.81f * h - 0.5f * e, bw, e);
    cancelButton.setBoundsFloat (0.7f * w - 0.5f * bw, 0.81f * h - 0.5f * e, bw, e);

    // Below the buttons, where nothing else is, about as large on screen as the recording pop-up's.
    const auto r = 0.085f * h;
    // The error label spans 90 % of the width so a long message still fits on one line.
    errorLabel.setBoundsFloat (0.05f * w, 0.93f * h - 0.5f * r, 0.9f * w, r);
    errorLabel.setFont ((*popupFonts)[0].withHeight (r));
}

//==============================================================================
PresetManagerComponent::DeleteComponent::DeleteComponent (PresetManagerComponent* owner) : bar (owner)
{
    // Only the two buttons are wired; the dialog has no Return or Escape handling of its own.
    deleteButton.onClick = [this] { confirm(); };
    cancelButton.onClick = [this] { cancel(); };

    for (auto* c : std::initializer_list<juce::Component*> { &title, &deleteButton, &cancelButton })
        addAndMakeVisible (c);
    owner->popupParent.addAndMakeVisible (this);
    owner->resized();
}

void PresetManagerComponent::DeleteComponent::confirm()
{
    if (auto* owner = bar.getComponent())
    {
        // Confirming rebuilds the menu and closes the dialog with the history marked as reset.
        owner->presetsAvailableChanged (false);
        owner->dialogClosed (*this, owner->isDeleteWindowOpen, owner->onDeleteWindowClosed, true);
    }
    destroyLater();
}

void PresetManagerComponent::DeleteComponent::cancel()
{
    if (auto* owner = bar.getComponent())
        owner->dialogClosed (*this, owner->isDeleteWindowOpen, owner->onDeleteWindowClosed, false);
    // Deleted one message later in every case, as with the save dialog.
    destroyLater();
}

void PresetManagerComponent::DeleteComponent::resized()
{
    const auto w = localFloatBounds.isEmpty() ? (float) getWidth() : localFloatBounds.getWidth();
    const auto h = localFloatBounds.isEmpty() ? (float) getHeight() : localFloatBounds.getHeight();
    const auto cx = 0.5f * w;

    // The title is 22 % of the height and the buttons 17 %; each button is 3.5 b wide and centred
    // at a third and two thirds of the width.
    const auto t = 0.22f * h;
    title.setFont ((*fonts)[1].withHeight (t));
    title.setBoundsFloat (cx - 3.5f * t, 0.25f * h - 0.5f * t, 7.0f * t, t);

    const auto b = 0.17f * h;
    deleteButton.setBoundsFloat (0.33f * w - 1.75f * b, 0.7f * h - 0.5f * b, 3.5f * b, b);
    cancelButton.setBoundsFloat (0.67f * w - 1.75f * b, 0.7f * h - 0.5f * b, 3.5f * b, b);
}
