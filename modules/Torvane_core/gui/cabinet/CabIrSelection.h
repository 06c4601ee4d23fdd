#pragma once

// The editor's side of choosing the cabinet stage: what each choice in the selector writes into
// the processor, how the selector's list is built and kept in step with the processor, the file
// chooser, stepping through the user response's folder, and turning load errors into messages.
// The widgets belong to the editor; this object wires them and keeps the list's state.
// Message thread only.
template <typename ComponentNames, typename ColourTable>
class CabIrSelection
{
public:
    using Panel = CabIRDropDownMenu<ComponentNames, ColourTable>;
    using PanelButton = CabIrMenuTextButton<ColourTable>;
    using Selector = OstrelMicSelectorCombobox<ColourTable>;
    using Row = CustomIrDropdownItem<ColourTable>;
    using ChooserHandler = std::function<void (const juce::FileChooser&)>;

    CabIrSelection (TorvaneProcessorBase& processorToUse, juce::Component& editorToUse, CabMenuButton& buttonToUse,
                    Panel& panelToUse, Selector& selectorToUse, Row& rowToUse,
                    DelvinInfoPopupWindow& unsupportedPopupToUse, DelvinInfoPopupWindow& errorPopupToUse)
        : processor (processorToUse),
          editor (editorToUse),
          cabMenuButton (buttonToUse),
          cabIrDropDownMenu (panelToUse),
          irSelector (selectorToUse),
          customIrItem (rowToUse),
          unsupportedFileTypePopup (unsupportedPopupToUse),
          irErrorPopup (errorPopupToUse)
    {
        formatManager.registerBasicFormats();
    }

    //==============================================================================
    // Wiring: the panel's buttons, the row's arrows, the selector's change and hover.
    void setLambdas()
    {
        auto& panel = cabIrDropDownMenu;
        panel.cab1Button->onClick = [this] { chooseStock (*cabIrDropDownMenu.cab1Button, 0, 1); };
        if (panel.cab2Button != nullptr)
            panel.cab2Button->onClick = [this] { chooseStock (*cabIrDropDownMenu.cab2Button, 3, 1); };
        if (panel.cab3Button != nullptr)
            panel.cab3Button->onClick = [this] { chooseStock (*cabIrDropDownMenu.cab3Button, 4, 1); };
        panel.noCabButton.onClick = [this] { chooseStock (cabIrDropDownMenu.noCabButton, 1, 3); };
        panel.loadIrButton.onClick = [this] { chooseLoadIr(); };

        customIrItem.nextButton.onClick = [this] { stepThroughFolder (true); };
        customIrItem.previousButton.onClick = [this] { stepThroughFolder (false); };
        customIrItem.onExitAfterArrowPress = [this] { reopenAfterStepping(); };
        customIrItem.setLambdas ([this] { return cabIrDropDownMenu.loadIrButton.getToggleState(); });

        irSelector.onChange = [this] { selectorChanged(); };
        irSelector.onMouseEnter = [this] { setCabButtonHovered (true); };
        irSelector.onMouseExit = [this] { setCabButtonHovered (false); };
    }

    // After a host-state load: the button, the list and the selection follow the processor.
    void stateLoaded()
    {
        updateIrButtonIcon();
        fetchIRNamesInDirectory();
        setupCabIrComboBox();
        irSelector.setSelectedId (selectorIdForCabinetValue (true), juce::dontSendNotification);
    }

    //==============================================================================
    void updateIrButtonIcon()
    {
        juce::Logger::writeToLog ("Updating IR button icon");
        const auto value = processor.cabIrValue.load();
        juce::Logger::writeToLog ("Cab IR value: " + juce::String (value));
        showCabStateOnButton (value);
        updateCabMenuComponents (panelButtonFor (value));
    }

    // Marks `chosen` (none when null) among the panel's buttons; the row follows the marks.
    void updateCabMenuComponents (PanelButton* chosen)
    {
        auto& panel = cabIrDropDownMenu;
        for (auto* b : { panel.cab1Button.get(), panel.cab2Button.get(), panel.cab3Button.get(), &panel.noCabButton, &panel.loadIrButton })
            if (b != nullptr)
                b->setToggleState (b == chosen, juce::dontSendNotification);
        customIrItem.repaint();
        customIrItem.previousButton.repaint();
        customIrItem.nextButton.repaint();
    }

    void updateCabMenuComponents (PanelButton& chosen) { updateCabMenuComponents (&chosen); }

    void fetchIRNamesInDirectory()
    {
        const auto stored = processor.getCustomIRPath();
        if (stored.isEmpty())
            return;

        const auto file = fileFor (stored);
        customIrItem.toggleButton.setButtonText (file.getFileName());
        customIrFileExists = file.existsAsFile();
        if (! customIrFileExists)
            return;

        const auto folder = file.getParentDirectory();
        irFolderPath = folder.getFullPathName();
        irFileNames.clear();
        // Names are matched by the platform's file-name rule: on Linux "*.wav" does not match
        // "A.WAV". (The framework's own listing ignores case there, so the match is made here.)
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            if (const auto name = entry.getFile().getFileName(); name.matchesWildcard ("*.wav", ! juce::File::areFileNamesCaseSensitive()))
                irFileNames.add (name);
        irFileNames.sort (true);
    }

    void setupCabIrComboBox()
    {
        if (irSelector.isPopupActive() && ! rebuildIrListWhileShowing)
            return;
        rebuildIrListWhileShowing = false;

        irSelector.clear (juce::dontSendNotification);
        irSelector.addCustomItem (1, cabIrDropDownMenu, "Dropdown", false, 0.1f);
        addExternalDropdownSection();
        irSelector.getRootMenu()->addSectionHeader ("SEPARATOR");
        irSelector.addCustomItem (3, cabIrDropDownMenu.noCabButton, "No Cab", false, 0.1f);
    }

    void addExternalDropdownSection()
    {
        // A stored file that has disappeared leaves the row out and disabled.
        customIrItem.setEnabled (customIrFileExists);
        if (processor.getCustomIRPath().isEmpty() || ! customIrFileExists)
            return;

        irFolderMenu.clear();
        const auto loadedName = customIrItem.toggleButton.getButtonText();
        for (int i = 0; i < irFileNames.size(); ++i)
        {
            const auto& name = irFileNames[i];
            irFolderMenu.addItem (4 + i, name == loadedName ? name + "*" : name, true, false);
        }
        irSelector.getRootMenu()->addSubMenu (lastPathComponent (irFolderPath), irFolderMenu, true);
        irSelector.addCustomItem (2, customIrItem, "Custom IR", false, 0.1f);
    }

    // Loads a user response (unless it is the stored one already) and, when that worked or was
    // not needed, selects it everywhere. Returns whether the response is now the selected one.
    bool loadExternalIR (const juce::String& path, bool keepList)
    {
        juce::Logger::writeToLog ("Loading external IR (base editor): " + path);

        const auto stored = processor.getCustomIRPath();
        const auto changed = stored != path;
        const auto storedFile = fileFor (stored);
        const auto newFile = fileFor (path);
        auto newFolder = true;
        if (storedFile.existsAsFile())
            newFolder = storedFile.getParentDirectory() != newFile.getParentDirectory();

        auto ok = false;
        if (changed)
        {
            // Remembered for the error message: on failure the processor keeps the old path.
            lastAttemptedIrPath = path;
            ok = processor.setCustomIRPath (path);
        }

        const auto applied = ! changed || ok;
        // The list marks the loaded file by the row's text, so the text names it before a rebuild.
        if (applied)
            customIrItem.toggleButton.setButtonText (newFile.getFileName());

        if (newFolder)
            fetchIRNamesInDirectory();
        if (! keepList)
            setupCabIrComboBox();

        if (! applied)
            return false;

        showCabStateOnButton (2);
        showCabinetInPanel (2);
        processor.cabIrValue.exchange (2);
        irSelector.setSelectedId (getSubmenuIdForIR(), juce::dontSendNotification);
        customIrItem.toggleButton.setButtonText (newFile.getFileName());
        customIrItem.toggleButton.setToggleState (true, juce::dontSendNotification);
        return true;
    }

    // The folder item of the stored file; -1 when the list is empty or does not hold it.
    int getSubmenuIdForIR() const
    {
        if (irFileNames.isEmpty())
            return -1;
        const auto index = irFileNames.indexOf (fileFor (processor.getCustomIRPath()).getFileName());
        return index < 0 ? -1 : 4 + index;
    }

    void openCustomIrFileBrowser()
    {
        const auto stored = processor.getCustomIRPath();
        const auto start = stored.isNotEmpty() ? fileFor (stored)
                                               : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        fileChooser = std::make_unique<juce::FileChooser> ("Choose a file to open...", start, "*.wav", true, false, &editor);
        launchFileChooser (*fileChooser, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                           [this] (const juce::FileChooser& chooser) { handleChooserResult (chooser.getResult()); });
    }

    // The chooser's result: an empty file when the user cancelled.
    void handleChooserResult (const juce::File& file)
    {
        if (file == juce::File())
        {
            restoreSelectionForCabinetValue();
            return;
        }

        if (std::unique_ptr<juce::AudioFormatReader> reader { formatManager.createReaderFor (file) })
        {
            reader.reset();
            rebuildIrListWhileShowing = true;
            // A failed load rebuilt the list all the same; the selection returns to what plays.
            if (! loadExternalIR (file.getFullPathName(), false))
                restoreSelectionForCabinetValue();
        }
        else
        {
            showMessagePopup (unsupportedFileTypePopup);
        }
    }

    // Every timer tick: the first raised error flag becomes a message, then all flags clear.
    void checkCustomIRErrors()
    {
        juce::String message;
        if (processor.customIrOpenError.load())
        {
            const auto attempted = lastAttemptedIrPath.isNotEmpty() ? lastAttemptedIrPath : processor.getCustomIRPath();
            message = "Unable to load external IR: " + fileFor (attempted).getFileName();
        }
        else if (processor.customIrReadError.load())
            message = "Couldn't read file";
        else if (processor.customIrTooLongError.load())
            message = "File too long";
        else
            return;

        showCustomIrErrorPopup (message);
        processor.resetNeedsToDisplayCustomIrError();
    }

    void showCustomIrErrorPopup (juce::String message)
    {
        irErrorPopup.messageLabel.setText (message, juce::dontSendNotification);
        showMessagePopup (irErrorPopup);
    }

    //==============================================================================
    // The selection the processor's cabinet value calls for: the folder item of the stored file
    // (`orRow`: the custom row when the list lacks it), "No Cab", or the panel.
    int selectorIdForCabinetValue (bool orRow) const
    {
        switch (processor.cabIrValue.load())
        {
            case 2:
            {
                const auto id = getSubmenuIdForIR();
                return (id == -1 && orRow) ? 2 : id;
            }
            case 1: return 3;
            default: return 1;
        }
    }

    // Back to what the processor plays: the cancelled chooser, or a load that failed.
    void restoreSelectionForCabinetValue()
    {
        updateIrButtonIcon();
        const auto isUserResponse = processor.cabIrValue.load() == 2;
        irSelector.setSelectedId (selectorIdForCabinetValue (false), juce::dontSendNotification);
        customIrItem.toggleButton.setToggleState (isUserResponse, juce::dontSendNotification);
    }

    void selectorChanged()
    {
        const auto id = irSelector.getSelectedId();
        if (id == 2 && customIrFileExists)
        {
            updateCabMenuComponents (cabIrDropDownMenu.loadIrButton);
            loadExternalIR (processor.getCustomIRPath(), false);
            customIrItem.toggleButton.setToggleState (true, juce::dontSendNotification);
            irSelector.setSelectedId (getSubmenuIdForIR(), juce::dontSendNotification);
        }
        else if (id >= 4 && id - 4 < irFileNames.size())
        {
            const auto name = irFileNames[id - 4];
            if (loadExternalIR (irFolderPath + juce::File::getSeparatorString() + name, false))
            {
                customIrItem.toggleButton.setButtonText (name);
                customIrItem.toggleButton.setToggleState (true, juce::dontSendNotification);
                updateCabMenuComponents (cabIrDropDownMenu.loadIrButton);
            }
            else
            {
                restoreSelectionForCabinetValue();
            }
        }
    }

    void stepThroughFolder (bool next)
    {
        if (irFileNames.isEmpty())
            return;

        updateCabMenuComponents (cabIrDropDownMenu.loadIrButton);
        const auto n = irFileNames.size();
        const auto p = irFileNames.indexOf (customIrItem.toggleButton.getButtonText());
        // A name no longer in the list counts as lying before the first file.
        const auto index = p < 0 ? (next ? 0 : n - 1) : (next ? (p + 1) % n : (p + n - 1) % n);
        if (! loadExternalIR (irFolderPath + juce::File::getSeparatorString() + irFileNames[index], true))
            restoreSelectionForCabinetValue();
    }

    void reopenAfterStepping()
    {
        irSelector.hidePopup();
        setupCabIrComboBox();
        irSelector.setSelectedId (getSubmenuIdForIR(), juce::dontSendNotification);
        juce::MessageManager::callAsync ([safeSelector = juce::Component::SafePointer<Selector> (&irSelector)]
        {
            if (safeSelector != nullptr)
                safeSelector->showPopup();
        });
    }

    void setCabButtonHovered (bool hovered)
    {
        if (cabMenuButton.cabState == 2)
        {
            auto& callback = hovered ? cabMenuButton.additionalOnMouseEnter : cabMenuButton.additionalOnMouseExit;
            if (callback)
                callback();
        }
        cabMenuButton.isHovered = hovered;
        cabMenuButton.repaint();
    }

    //==============================================================================
    juce::String irFolderPath { "Custom IR" };
    juce::StringArray irFileNames;
    juce::PopupMenu irFolderMenu;
    bool customIrFileExists = false;
    bool rebuildIrListWhileShowing = false;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::AudioFormatManager formatManager;
    // The path of the last load asked of the processor, named by the error message.
    juce::String lastAttemptedIrPath;

    // Called after a message pop-up was shown (the editor lays out its pop-ups).
    std::function<void()> placeComponents = [] {};
    // Shows the chooser; tests hand the result to handleChooserResult instead of opening a dialog.
    std::function<void (juce::FileChooser&, int, ChooserHandler)> launchFileChooser =
        [] (juce::FileChooser& chooser, int flags, ChooserHandler handler) { chooser.launchAsync (flags, std::move (handler)); };

private:
    void chooseStock (PanelButton& button, int value, int selectorId)
    {
        if (irSelector.isPopupActive())
            irSelector.hidePopup();
        processor.cabIrValue.exchange (value);
        showCabStateOnButton (value);
        showCabinetInPanel (value);
        irSelector.setSelectedId (selectorId, juce::dontSendNotification);
        customIrItem.toggleButton.setToggleState (false, juce::dontSendNotification);
        updateCabMenuComponents (button);
    }

    void chooseLoadIr()
    {
        if (irSelector.isPopupActive())
            irSelector.hidePopup();
        openCustomIrFileBrowser();
        showCabinetInPanel (2);
        updateCabMenuComponents (cabIrDropDownMenu.loadIrButton);
    }

    void showCabStateOnButton (int value)
    {
        cabMenuButton.cabState = value;
        cabMenuButton.repaint();
    }

    // The panel's logo and layout follow the chosen cabinet.
    void showCabinetInPanel (int value)
    {
        cabIrDropDownMenu.selectedCabinet = value;
        cabIrDropDownMenu.repaint();
        cabIrDropDownMenu.resized();
    }

    // A message pop-up shown over the editor, which then lays out its pop-ups.
    void showMessagePopup (DelvinInfoPopupWindow& popup)
    {
        popup.setVisible (true);
        if (popup.onWindowOpen)
            popup.onWindowOpen();
        if (placeComponents)
            placeComponents();
    }

    PanelButton* panelButtonFor (int value) const
    {
        auto& panel = cabIrDropDownMenu;
        switch (value)
        {
            case 0: return panel.cab1Button.get();
            case 1: return &panel.noCabButton;
            case 2: return &panel.loadIrButton;
            case 3: return panel.numberOfCabs >= 2 ? panel.cab2Button.get() : nullptr;
            case 4: return panel.numberOfCabs == 3 ? panel.cab3Button.get() : nullptr;
            default: return value > 4 ? &panel.loadIrButton : nullptr;
        }
    }

    // Stored paths are absolute; anything else names no file.
    static juce::File fileFor (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    static juce::String lastPathComponent (const juce::String& path)
    {
        return path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    }

    TorvaneProcessorBase& processor;
    juce::Component& editor;
    CabMenuButton& cabMenuButton;
    Panel& cabIrDropDownMenu;
    Selector& irSelector;
    Row& customIrItem;
    DelvinInfoPopupWindow& unsupportedFileTypePopup;
    DelvinInfoPopupWindow& irErrorPopup;
};
