#pragma once

class CendraBuffer;
class PresetManagerComponent;

// The maker's state and preset manager. It keeps a product's parameter state in one place that
// can be written to and restored from the host project (the full "STATE" form with the two A/B
// snapshots), preset files (the same element without snapshot data) and the undo history of
// preset loads, and it tracks whether the loaded preset was edited since it was loaded.
//
// A product derives from it and supplies at least the stock-preset loader; this product compiles
// it in and never creates one. Preset-file work, the undo manager's change messages and the
// preset bar run on the message thread; the state operations run on the caller's thread.
// Lock order where both are held: presetsLock, then stateLock. A store holds presetsLock and
// then takes sharedResourcesLock; a rescan holds sharedResourcesLock and then takes each
// manager's presetsLock. All three are recursive and only ever taken on the message thread
// together, so the two orders never meet.
class StateAndPresetManager : public juce::ChangeListener
{
public:
    enum SnapshotID
    {
        A = 0,
        B = 1 // every value other than A means B
    };

    // Newest first by file creation time. Equal times (whole seconds on some systems) fall back
    // to the finest creation time the file system keeps, then to the full path, so the order
    // never depends on the order of a directory scan.
    struct DateSorter
    {
        static int compareElements (const juce::File& first, const juce::File& second);
        // The comparison itself on keys taken beforehand (creation time in nanoseconds).
        static int compareKeys (juce::int64 firstTime, const juce::String& firstPath,
                                juce::int64 secondTime, const juce::String& secondPath) noexcept;
        static juce::int64 creationTimeNanoseconds (const juce::File& file);
        // Takes every file's key once, then sorts: a file touched during the sort cannot make
        // the comparison inconsistent.
        static void sort (juce::Array<juce::File>& files);
    };

    // One preset load as a step of the undo history. It carries the state from before the load,
    // so undo can bring back a sound that belongs to no preset file or was edited.
    class LoadNewPresetAction : public juce::UndoableAction
    {
    public:
        bool perform() override;
        bool undo() override;

        std::function<void (int, juce::String)> loadPreset = [] (int, juce::String) {};
        std::function<void (juce::MemoryBlock, int, juce::String)> loadLastState = [] (juce::MemoryBlock, int, juce::String) {};
        // Whether loadPreset (previousPresetIndex, previousPresetName) would bring the earlier
        // sound back; asked at undo time, because presets come and go on disk.
        std::function<bool (int, juce::String)> canReloadPreset = [] (int, juce::String) { return true; };
        int newPresetIndex = 0;
        int previousPresetIndex = 0;
        juce::String newPresetName;
        juce::String previousPresetName;
        juce::MemoryBlock previousState;
        // The active snapshot's modified flag before the load: an edited sound is restored from
        // previousState, never from the file it started from.
        bool previousWasModified = false;
    };

    // `parameterList` is not used; it is kept for products that pass their parameter IDs.
    StateAndPresetManager (juce::AudioProcessor& processor,
                           juce::AudioProcessorValueTreeState& parameters,
                           juce::StringArray& parameterList,
                           juce::UndoManager& undoManager,
                           juce::ValueTree stateTree);
    ~StateAndPresetManager() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Hooks for products, in slot order.
    virtual void addStockPresetData() {}
    virtual bool loadDefaultPreset();
    virtual bool loadZeroPreset();
    // Default, reset and the product's own stock presets. Must not copy the parameter state
    // (copyState): it can run inside an undo step.
    virtual bool loadStockPreset (const juce::String& name) = 0;
    virtual void saveStateAdditional (std::unique_ptr<juce::XmlElement>& xml, bool isHostState);
    virtual void loadStateAdditional (std::unique_ptr<juce::XmlElement>& xml, bool isHostState);
    virtual void switchToSnapshotAdditional (SnapshotID) {}
    virtual void duplicateSnapshotAdditional (SnapshotID) {}

    // State and snapshots.
    void initSnapshots();
    void initDefaultPreset();
    void getStateInformation (juce::MemoryBlock& dest, bool isHostState);
    // False when nothing was applied: the block does not parse, its root is not "STATE" or it
    // has no "PARAMETERS". Such a block changes no parameter, snapshot or name.
    bool setStateInformation (const void* data, int sizeInBytes, bool isHostState, juce::String presetName);
    void copyParametersTo (juce::ValueTree& dest);
    juce::String getCurrentPresetName() const;
    juce::String getDisplayPresetName() const;
    void switchToSnapshot (SnapshotID target);
    void duplicateSnapshot (SnapshotID source);
    void modifiedCurrentPreset();

    // Preset files and the shared list.
    void setupAllPresets();
    void presetFilesAvailableChanged();
    juce::StringArray getPresetList() const;
    juce::Array<juce::StringArray> getUserPresetsInFoldersList() const;
    juce::StringArray getUserPresetFolderNames() const;
    juce::File findPresetFile (const juce::String& name) const;
    bool loadPreset (int id, const juce::String& name);
    bool loadUserPreset (const juce::String& name);
    // False when the preset is not listed, its file is gone or it does not parse.
    bool loadExternalPreset (const juce::String& name);
    // False when nothing was written: a refused name, a listed name with keepExisting, a
    // modified preset, or a failed write (which leaves any earlier file untouched).
    bool storePreset (const juce::String& name, bool keepExisting);
    bool storePreset (const juce::File& file, bool inPresetFolder);

    // The typed name as one legal file name (no folders, no home or parent references);
    // empty when nothing legal is left.
    static juce::String legalPresetName (const juce::String& typedName);
    // True for files below the preset folder (not merely sharing the start of its path).
    static bool isInPresetFolder (const juce::File& file);

    // The preset bar for an editor; the caller owns it, the manager keeps a plain pointer that
    // the bar clears when it goes.
    virtual std::unique_ptr<PresetManagerComponent> createPresetManagerComponent (juce::Component& popupParent, bool withUndoRedo);
    // Steps to the previous or next preset through the bar, when there is one.
    void switchPreset (bool next);
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

    // Undoable preset loads.
    void startLoadPresetAction (int id, const juce::String& name);
    void loadState (const void* data, int sizeInBytes);

    // Connection points of the processor base; none is read here, derived classes use them.
    void setIsStandalone (bool shouldBeStandalone) noexcept { isStandalone = shouldBeStandalone; }
    void connectCustomIrBuffers (std::array<CendraBuffer*, 2>* buffers) noexcept { customIrBuffers = buffers; }
    void connectMonoInputValue (std::atomic<bool>* value) noexcept { monoInputValue = value; }
    void connectProToolsFirstLoadValue (bool* value) noexcept { proToolsFirstLoadValue = value; }
    void connectCurrentlyChosenSection (int* section) noexcept { currentlyChosenSection = section; }
    void connectSectionStates (std::array<std::atomic<bool>, 5>* states) noexcept { sectionStates = states; }

    bool isLoadingHostState = false;
    bool isLoadingPreset = false;
    bool isSwitchingSnapshot = false;
    juce::StringArray stockPresetNames;
    int lastUIWidth = 1350;
    PresetManagerComponent* presetBar = nullptr; // not owned; the bar clears it when it goes
    juce::CriticalSection presetsLock;
    juce::ValueTree stateTree;
    int currentPresetId = 0;
    juce::String aSnapshotPresetName { "DEFAULT" };
    juce::String bSnapshotPresetName { "DEFAULT" };
    bool presetWasModified = false;
    bool aSnapshotWasModified = false;
    bool bSnapshotWasModified = false;
    juce::StringArray excludedFromSaving;
    juce::StringArray excludedFromLoading;
    juce::CriticalSection stateLock;
    bool ignoreUndoManagerChanges = false;
    juce::ValueTree aSnapshot, bSnapshot;
    std::vector<std::pair<juce::String, const juce::File>> presetEntries;
    std::function<void()> onStateLoadingStart = [] {};
    std::function<void()> onStateLoadingEnd = [] {};
    std::function<void()> refreshSnapshotButtons = [] {};
    std::atomic<bool> currentSnapshotIsA { true };
    juce::String defaultPresetName { "Default Preset" };
    juce::String resetPresetName { "Reset Everything" };

    // Shared by every manager of the process.
    static const juce::File presetDirectory;
    static juce::Array<juce::File> userPresetFolders;
    static juce::Array<juce::StringArray> userPresetNamesByFolders;
    static juce::StringArray userPresetFolderNames;
    static juce::Array<juce::File> allPresetFilesAvailable;
    static juce::Array<StateAndPresetManager*> allManagers;
    static juce::CriticalSection sharedResourcesLock;

    static const juce::Identifier presetStateID;
    static const juce::Identifier currentPresetIdID;
    static const juce::Identifier presetNameID;
    static const juce::Identifier presetWasModifiedID;
    static const juce::Identifier aSnapshotPresetNameID;
    static const juce::Identifier bSnapshotPresetNameID;
    static const juce::Identifier aSnapshotWasModifiedID;
    static const juce::Identifier bSnapshotWasModifiedID;
    inline static const juce::Identifier isPresetBeingLoadedId { "isPresetBeingLoaded" };

    inline static const juce::String loadPresetTransactionName { "Load preset" };

protected:
    juce::AudioProcessor& processor;
    juce::UndoManager& undoManager;
    juce::AudioProcessorValueTreeState& parameters;
    std::array<CendraBuffer*, 2>* customIrBuffers = nullptr;
    std::atomic<bool>* monoInputValue = nullptr;
    bool* proToolsFirstLoadValue = nullptr;
    int* currentlyChosenSection = nullptr;
    bool isStandalone = false;
    std::array<std::atomic<bool>, 5>* sectionStates = nullptr;
    juce::WavAudioFormat wavFormat;

private:
    // The active snapshot's name and modified flag.
    juce::String& activeSnapshotName() noexcept;
    bool& activeSnapshotModified() noexcept;

    // Sets every live parameter that the incoming tree holds a value for, inside a change
    // gesture; parameters without a stored value keep theirs, unknown ids are ignored.
    void applyParameterValues (const juce::ValueTree& incoming, const juce::StringArray* excluded);
    juce::ValueTree snapshotFromXml (const juce::XmlElement& element) const;
    // What every state load tells the bar: arrows on, the name shown, the menu ticked.
    void refreshBarAfterStateLoad();
    void refreshBarUndoRedo();

    // Whether undo can bring a preset back by loading it again.
    bool canReloadPreset (int id, const juce::String& name) const;
    // Writes beside the target and moves into place: the target is either the old file or the
    // complete new one.
    static bool writePresetFile (const juce::File& target, const juce::MemoryBlock& block);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateAndPresetManager)
};
