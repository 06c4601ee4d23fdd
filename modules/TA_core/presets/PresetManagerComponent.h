#pragma once

// The horizontal preset bar of a product editor: the preset drop-down with previous/next arrows,
// the A/B snapshot pair with its copy button, Undo and Redo, SAVE and DELETE with their small
// in-editor dialogs, and four action entries inside the drop-down (default, reset, Save As, open
// the preset folder). A thin view over one StateAndPresetManager: every load, store, snapshot
// switch and undo goes through the manager; the bar keeps its widgets in step. Message thread only.
class PresetManagerComponent : public FloatPrecisionComponent
{
public:
    PresetManagerComponent (juce::Component& popupParent, StateAndPresetManager* manager, bool withUndoRedo);
    ~PresetManagerComponent() override;

    // Products with factory presets add them to the menu here.
    virtual void addStockPresets() {}

    void paint (juce::Graphics&) override {}
    void resized() override;

    // Called by the manager.
    void presetsAvailableChanged (bool guardSelection);
    void switchPreset (bool next);
    void modifiedCurrentPreset();
    void updatePresetMenuHighlighting();

    void updatePresetName();
    void updateUndoRedo();
    juce::String getCurrentPresetName() const { return presetList.getText(); }
    void setDefaultPreset();
    void resetAll();
    void openPresetFolder();
    void openSavePresetBrowser();
    void closeSavePopup();
    void closeDeletePopup();

    void abButtonClicked();
    void abArrowButtonClicked();
    static void abButtonClicked (StateAndPresetManager* manager, juce::Button& a, juce::Button& b, std::function<void()> onDone,
                                 std::function<void()> before, std::function<void()> after);
    static void abArrowButtonClicked (StateAndPresetManager* manager, juce::Button& a, juce::Button& b);
    static void setABButtonInitialState (StateAndPresetManager* manager, juce::Button& a, juce::Button& b);
    void setInitialButtonState();
    void setabArrowDirection();

    // Menu building.
    void addUserPresetsInFolders (juce::StringArray folderNames, juce::Array<juce::StringArray> namesByFolder, juce::StringArray allNames);
    void addUserPresets (juce::StringArray names);
    void addStockPresetsToMenu (juce::StringRef category, juce::StringArray& names, int& nextId);
    static void addSubCategory (juce::PopupMenu& parent, juce::String name, juce::StringArray& names, int& nextId);
    void resetCategories() { presetList.resetCategories(); }

    // Hands the Save-As chooser to the system; tests replace it to answer directly.
    std::function<void (juce::FileChooser&, int, std::function<void (const juce::FileChooser&)>)> launchFileChooser =
        [] (juce::FileChooser& chooser, int flags, std::function<void (const juce::FileChooser&)> callback)
    { chooser.launchAsync (flags, std::move (callback)); };
    // Opens a folder with the system's file manager; tests replace it.
    std::function<void (const juce::File&)> openFolderWithSystem = [] (const juce::File& folder) { folder.startAsProcess(); };
    void handleSaveAsResult (const juce::File& chosen);
    // Where the Save-As chooser starts: the current preset's name in the preset folder ("My
    // Preset" instead of the default and reset names).
    juce::File saveAsStartFile() const;
    inline static const juce::String saveAsChooserTitle { "Save Preset" };

    class SaveComponent;
    class DeleteComponent;

    // Owners' callbacks. They default to doing nothing, so a bar whose owner forgot one works.
    std::function<void()> onSnapshotButtonClicked = [] {};
    int nextItemId = 5;
    std::function<void()> onSaveWindowOpened = [] {};
    std::function<void()> onDeleteWindowOpened = [] {};
    std::function<void()> onSaveWindowClosed = [] {};
    std::function<void()> onDeleteWindowClosed = [] {};
    std::function<void()> onStateLoaded = [] {};
    bool isSaveWindowOpen = false;
    bool isDeleteWindowOpen = false;
    bool isRebuildingMenu = false;
    const bool withUndoRedo;

    PresetList presetList { "presets" };
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::Component& popupParent;
    StateAndPresetManager* manager;
    SvgButton previousPresetButton { "Previous Preset", "preset_arrow_icon_l" };
    SvgButton nextPresetButton { "Next Preset", "preset_arrow_icon_r" };
    ExpandedButtonOverlay previousPresetOverlay { previousPresetButton };
    ExpandedButtonOverlay nextPresetOverlay { nextPresetButton };
    PresetManagerPopupWindowButton saveButton { "SAVE" };
    PresetManagerPopupWindowButton deleteButton { "DELETE" };
    SvgButton undoButton { "Undo", "undo_icon" };
    SvgButton redoButton { "Redo", "redo_icon" };
    SvgButtonWithBlinking snapshotAButton { "Snapshot A", "a_button" };
    SvgButtonWithBlinking snapshotBButton { "Snapshot B", "b_button" };
    SvgButton abCopyButton { "AB Copy", "copy_button" };
    SvgButton baCopyButton { "BA Copy", "copy_button2" };
    juce::Component::SafePointer<SaveComponent> savePopup;
    juce::Component::SafePointer<DeleteComponent> deletePopup;
    PresetManagerDropdownButton defaultPresetButton { "Default Preset Button" };
    PresetManagerDropdownButton resetAllButton { "Reset All Button" };
    PresetManagerDropdownButton saveAsButton { "Save As Button", "Save As..." };
    PresetManagerDropdownButton openFolderButton { "Open Folder Button", "Open Preset Folder" };
    juce::String separatorText { "---" };

    static constexpr int defaultPresetId = 1;
    static constexpr int resetAllId = 2;
    static constexpr int firstUserPresetId = 3;
    static constexpr int saveAsId = -2;
    static constexpr int openFolderId = -3;
    static constexpr int snapshotRadioGroup = 191;
    static constexpr int copyBlinkTicks = 4;
    static constexpr int copyBlinkHz = 6;

private:
    void addAllComponents();
    void setButtonLamdas();
    void onListChanged();
    // A dialog has closed itself: out of the pop-up parent, its open flag cleared, the owner told;
    // after a store or delete the undo history no longer applies to the bar's buttons.
    void dialogClosed (juce::Component& dialog, bool& openFlag, const std::function<void()>& onClosed, bool historyReset);
    void selectById (int id, juce::NotificationType notification);
    void showDisplayName();
    int lastPresetItemId() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerComponent)
};

// The save dialog: a title, the name field prefilled with the current preset's name, SAVE and
// CANCEL. Destroys itself when it is done. A store that fails keeps it open with a short red line
// under the buttons (the next edit of the name clears it) and changes nothing else.
class PresetManagerComponent::SaveComponent : public PresetPopupWindow
{
public:
    explicit SaveComponent (PresetManagerComponent* bar);

    void resized() override;

    inline static const juce::String unusableNameMessage { "This name cannot be used for a file." };
    inline static const juce::String saveFailedMessage { "Could not save the preset." };

    juce::Component::SafePointer<PresetManagerComponent> bar;
    CendraCentredLabel title { "title", "Save preset" };
    PresetTextEditor nameField { false };
    PresetManagerPopupWindowButton saveButton { "SAVE" };
    PresetManagerPopupWindowButton cancelButton { "CANCEL" };
    CendraCentredLabel errorLabel { "errorLabel", {} };

private:
    void save();
    void cancel();
    void showError (const juce::String& message);
    void clearError();

    // The recording pop-up's error look: its red and its light face.
    juce::SharedResourcePointer<TAColors> taColours;
    juce::SharedResourcePointer<PopupFonts> popupFonts;
};

// "ARE YOU SURE?" with DELETE and CANCEL. The bar keeps its DELETE button disabled: confirming
// removes no file, it only rebuilds the menu.
class PresetManagerComponent::DeleteComponent : public PresetPopupWindow
{
public:
    explicit DeleteComponent (PresetManagerComponent* bar);

    void resized() override;

    juce::Component::SafePointer<PresetManagerComponent> bar;
    CendraCentredLabel title { "title", "ARE YOU SURE?" };
    PresetManagerPopupWindowButton deleteButton { "DELETE", juce::Colours::crimson };
    PresetManagerPopupWindowButton cancelButton { "CANCEL" };

private:
    void confirm();
    void cancel();
};
