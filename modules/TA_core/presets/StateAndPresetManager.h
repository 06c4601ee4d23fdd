#pragma once

class CendraBuffer;

// The maker's state and preset manager as the processor base would connect it. This product
// compiles it in and never creates one; its shared statics still exist for the whole process.
class StateAndPresetManager
{
public:
    StateAndPresetManager() = default;
    virtual ~StateAndPresetManager() = default;

    std::function<void()> onStateLoadStarted;
    std::function<void()> onStateLoadFinished;

    void setIsStandalone (bool shouldBeStandalone) noexcept { isStandalone = shouldBeStandalone; }
    void connectCustomIrBuffers (std::array<CendraBuffer*, 2>* buffers) noexcept { customIrBuffers = buffers; }
    void connectSectionStates (std::array<std::atomic<bool>, 5>* states) noexcept { sectionStates = states; }
    void connectProToolsFirstLoadValue (bool* value) noexcept { proToolsFirstLoadValue = value; }
    void connectCurrentlyChosenSection (int* section) noexcept { currentlyChosenSection = section; }

    virtual void initDefaultPreset() {}
    virtual void modifiedCurrentPreset() { presetWasModified = true; }

    static const juce::Identifier presetStateID;
    static const juce::Identifier currentPresetIdID;
    static const juce::Identifier presetNameID;
    static const juce::Identifier presetWasModifiedID;
    static const juce::Identifier aSnapshotPresetNameID;
    static const juce::Identifier bSnapshotPresetNameID;
    static const juce::Identifier aSnapshotWasModifiedID;
    static const juce::Identifier bSnapshotWasModifiedID;
    inline static const juce::Identifier isPresetBeingLoadedId { "isPresetBeingLoaded" };

    static const juce::File presetDirectory;
    static juce::Array<juce::StringArray> userPresetNamesByFolders;
    static juce::Array<juce::File> userPresetFolders;
    static juce::StringArray userPresetFolderNames;
    static juce::Array<juce::File> allPresetFilesAvailable;
    static juce::Array<StateAndPresetManager*> allManagers;
    // Held while the shared lists are rebuilt and while a preset is stored.
    static juce::CriticalSection sharedResourcesLock;

protected:
    bool isStandalone = false;
    bool presetWasModified = false;
    std::array<CendraBuffer*, 2>* customIrBuffers = nullptr;
    std::array<std::atomic<bool>, 5>* sectionStates = nullptr;
    bool* proToolsFirstLoadValue = nullptr;
    int* currentlyChosenSection = nullptr;
};
